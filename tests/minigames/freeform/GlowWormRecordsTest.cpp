// The glow-worm feeding sequence's kind, property block, records and saved
// states: the byte layout, older versions, cuts and bad counts, the restored
// puzzle that waits for "start", and the log line of scattered groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "minigames/freeform/CGGameGlowWormLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGEventArray.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleFrameKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RecordVersionKit.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/StateKit.h"

namespace KV3::glowwormrecordstest {
namespace {

using GlowWorm = CGGameGlowWormLevelObject;
using Creature = GlowWorm::CGlowWormElement;
using eventtest::Narrow;
using kv3test::MiniGameDriver;
constexpr int32_t kKind = GlowWorm::kKind;

// Dereferences the cast without a check, so the driver must hold a puzzle made with kKind; every
// driver in these tests is made that way or from such a puzzle's record or state.
GlowWorm& Of(MiniGameDriver& play) { return *play.As<GlowWorm>(); }

// Creatures of the groups given, placed 50 apart, with a home each.
MiniGameDriver Worms(const std::vector<int32_t>& groups, bool stepExample = true) {
    // The fields are written straight into the creatures, past the property interface, and Reset
    // comes last so that the puzzle is set up from the finished groups and places rather than from
    // the element defaults.
    MiniGameDriver play(kKind);
    play.Set(u"m_blUseStepExample", kv3test::BoolValue(stepExample));
    for (size_t i = 0; i < groups.size(); ++i) {
        const int32_t e = play.AddElement(u"m_arrElements");
        Creature& c = *Of(play).m_arrElements.GetItems()[e];
        c.m_nGroup = groups[i];
        // Creature 0 stands at x 0, creature 1 at 50, creature 2 at 100, all at y -20. Later tests
        // rely on this: they click at the origin's x and y - 20 to hit creature 0, and compare
        // heights with -20.
        c.m_v2PlacePos = {50.0f * static_cast<float>(i), -20.0f};
        c.m_v2InitialPos = {50.0f * static_cast<float>(i), 400.0f};
    }
    play->Reset();
    return play;
}

// A puzzle with every field off its default: animations on one creature,
// an event in each array, a tongue geometry.
MiniGameDriver Furnished() {
    // Two creatures share group 0, so eating one of them leaves the group unfinished and the
    // puzzle can be saved in the middle of it. m_fDelayBeforeEating is left alone, because the
    // record test expects it back at its default.
    MiniGameDriver play = Worms({0, 0, 1});
    GlowWorm& g = Of(play);
    g.SetName(u"worms");
    g.m_vPos = {10.0f, 20.0f, 0.25f};
    g.m_fExampleDelay = 2.0f;
    g.m_fElementRadius = 22.0f;
    g.m_strTexTongueFilename.Assign(u"tongue.png");
    g.m_clrTongue = {0.5f, 0.25f, 1.0f, 0.75f};
    g.m_fTongueWidth = 7.0f;
    g.m_v2TongueCenter = {1.0f, 300.0f};
    g.m_fEatingTime = 0.4f;
    g.m_fShuffleDelay = 3.0f;
    g.m_blRecallGlowworms = false;
    g.m_strGlowingSnd.Assign(u"glow.wav");
    g.m_pGeomTongue.Assign(kv3test::QuadGeometry({-4.0f, -4.0f, 4.0f, 4.0f, 0.0f}).get());
    Creature& c = *g.m_arrElements.GetItems()[1];
    // The two looks have different frame counts, two for the normal one and one for the hovered
    // one, so a reader that swapped them would fail the frame count checks after a load.
    c.m_pAnimNorm.Adopt(spritetest::MakeAnimation({0.1f, 0.2f}, 0x10));
    c.m_pAnimOver.Adopt(spritetest::MakeAnimation({0.3f}, 0x10));
    c.m_fFlyDelay = 0.5f;
    c.m_fDeadDelay = 0.3f;
    g.m_pOnGlowWormDead->Add(kv3test::PuzzleFrame::CounterEvent(u"dead", 1).get());
    g.m_pOnChangeGroup->Add(kv3test::PuzzleFrame::CounterEvent(u"group", 2).get());
    g.m_pOnStartEating->Add(kv3test::PuzzleFrame::CounterEvent(u"start", 3).get());
    return play;
}

// Returns a new object which the caller has to own, or null when the record is refused; the
// callers wrap it in Counted at once for that reason.
CGLevelObject* LoadRecord(const std::vector<uint8_t>& bytes) {
    CGMemFile file(256, testing_support::kRecordKitAccess);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    return CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false);
}

// The state begins with a four-byte kind that LoadState expects to be consumed already, so it is
// read first. The copy is thrown away and only the success counts. With a cut inside the kind
// itself, LoadState starts at the end of the stream and has to fail there.
bool LoadsState(CGFile& state, CGFile* second) {
    int32_t kind = 0;
    state.Read(&kind, 4);
    MiniGameDriver copy(kKind);
    return copy->LoadState(&state, second, kv3test::DevicelessRenderer(), nullptr, false);
}

TEST(GlowWormKinds, FactoryAndPropertyBlock) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Glowworm");
    MiniGameDriver play(kKind);
    EXPECT_EQ(play->GetClassID(), 0x472);
    EXPECT_EQ(Narrow(play->GetName()), "mg_glowworm_");
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    // The available flags are the set flags plus bit 0: 0x60000007 against 0x60000006.
    EXPECT_EQ(play->m_nAvailableFlags, 0x60000007u);
    EXPECT_FALSE(play->CapturesMouse());
    // The first 42 properties come ahead of the puzzle's own block of 24, so own property i sits
    // at index 42 + i. The block is bracketed by two caption entries, the closing one with two
    // leading underscores, and both count towards the 24.
    ASSERT_EQ(play->GetPropertyCount(), 42 + 24);
    const char* names[] = {"GlowWorm Level Object", "m_vPos", "m_rcGame", "m_arrElements", "m_fExampleDelay",
                           "m_fElementRadius", "m_pOnGlowWormDead", "m_pOnChangeGroup", "m_pOnStartEating",
                           "m_strTexTongueFilename", "m_clrTongue", "m_fTongueWidth", "m_pGeomTongue",
                           "m_v2TongueCenter", "m_fEatingTime", "m_fDelayBeforeEating", "m_fShuffleDelay",
                           "m_blUseStepExample", "m_strGlowingSnd", "m_blRecallGlowworms", "m_blEditMode",
                           "m_btnInit", "m_btnSkip", "__GlowWorm Level Object"};
    for (int32_t i = 0; i < 24; ++i) EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), names[i]);
    for (const char16_t* events : {u"m_pOnGlowWormDead", u"m_pOnChangeGroup", u"m_pOnStartEating"}) {
        EXPECT_EQ(play->GetPropertyClassID(events), 0x438);
    }
    EXPECT_EQ(play->GetPropertyClassID(u"m_pGeomTongue"), 0x300);
    // A plain number holds no object, so its class ID is 0, in contrast to the event arrays and
    // the geometry above.
    EXPECT_EQ(play->GetPropertyClassID(u"m_fTongueWidth"), 0);
    EXPECT_EQ(play->GetPropertyType(u"m_strGlowingSnd"), nEPT_String);
    EXPECT_EQ(play->GetPropertyType(u"m_strTexTongueFilename"), nEPT_FileName);
    // The tongue's image filter: four texts and a closing NUL, 116 bytes.
    const CEditParamValue file = play.Get(u"m_strTexTongueFilename");
    // The length counts two-byte characters, so 58 of them make the 116 bytes. The NULs between
    // the texts must be part of the length; a count that stopped at the first NUL would come out
    // shorter.
    EXPECT_EQ(file.m_strFilter.GetLength() * 2, 116);
    testing_support::EditParamsConformanceOptions options;
    // The buttons act when they are set instead of storing a value, so reading one and writing it
    // back would set off its action in the middle of the check.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_pOnGlowWormDead", u"m_pOnChangeGroup",
                             u"m_pOnStartEating"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
    // Elements: six listed properties, the dying time answered by name.
    EXPECT_EQ(play.AddElement(u"m_arrElements"), 0);
    EXPECT_EQ(play->GetArrayElementType(u"m_arrElements"), nEPT_Object);
    CEditParamValue value;
    ASSERT_TRUE(play->GetArrayElement(u"m_arrElements", 0, value));
    kv3test::Counted<CEditParams> creature(value.GetObjectRef());
    EXPECT_EQ(creature->GetClassID(), 0);
    ASSERT_EQ(creature->GetPropertyCount(), 6);
    EXPECT_EQ(Narrow(creature->GetPropertyName(5)), "m_fFlyDelay");
    EXPECT_EQ(creature->GetPropertyType(u"m_fDeadDelay"), nEPT_Float);
    EXPECT_TRUE(creature->SetProperty(u"m_fDeadDelay", kv3test::FloatValue(0.7f)));
    // Reading the dying time from the puzzle's own array shows that the property interface handed
    // out the creature itself: a write to a copy would leave this field at its default.
    EXPECT_FLOAT_EQ(Of(play).m_arrElements.GetItems()[0]->m_fDeadDelay, 0.7f);
    EXPECT_EQ(creature->GetPropertyClassID(u"m_pAnimOver"), 0x102);
    testing_support::EditParamsConformanceOptions plain;
    plain.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*creature, plain);
}

TEST(GlowWormRecords, TheLayoutOfASmallRecord) {
    // One creature of group 2 with distinct values in each coordinate, so that two fields written
    // in the wrong order change the bytes. What is not set here is expected at its default.
    MiniGameDriver play = Worms({2});
    GlowWorm& g = Of(play);
    g.SetName(u"g");
    g.m_vPos = {1.0f, 2.0f, 0.5f};
    Creature& c = *g.m_arrElements.GetItems()[0];
    c.m_v2PlacePos = {3.0f, 4.0f};
    c.m_v2InitialPos = {5.0f, 6.0f};
    c.m_fFlyDelay = 1.5f;
    const std::vector<uint8_t> bytes = play.Record();
    eventtest::RecordBuilder own;
    // The puzzle's own part opens with its version, 3 for a sequence that has not been started,
    // and then the position.
    own.Int(3).Vec({1.0f, 2.0f, 0.5f});
    for (float f : {-256.0f, -256.0f, 256.0f, 256.0f, 0.0f}) own.Float(f);
    own.Str(u"g");
    // One creature: count, present, version 1, no animations, group, place,
    // home, fly time, dying time.
    own.Int(1).Int(1).Int(1).Int(0).Int(0).Int(2).Float(3.0f).Float(4.0f).Float(5.0f).Float(6.0f).Float(1.5f).Float(
        0.2f);
    // The example delay and the creature radius, both at their defaults.
    own.Float(5.0f).Float(15.0f);
    for (int32_t i = 0; i < 3; ++i) own.Int(1).Int(1).Int(0);  // three empty event arrays
    own.Str(u"");
    // The tongue's colour takes the first four floats, then come its width of 10, the two
    // coordinates of its centre and the eating time of 0.2. The delay before eating is not among
    // them.
    for (float f : {1.0f, 1.0f, 1.0f, 1.0f, 10.0f, 0.0f, 0.0f, 0.2f}) own.Float(f);
    own.Int(0);  // no tongue geometry
    // The shuffle delay, the two switches at one byte each and the empty sound name close the
    // record. Version 2 and version 1 records stop inside this line, which is what the cuts in the
    // next test depend on.
    own.Float(1.0f).Byte(true).Byte(true).Str(u"");
    const std::vector<uint8_t> expected = own.Bytes();
    // Must hold before the comparison below, since stepping back further than the record is long
    // would form an iterator ahead of its beginning.
    ASSERT_GE(bytes.size(), expected.size());
    // Only the tail is compared. The bytes ahead of it are the kind and the common object fields,
    // which this test leaves open.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<long>(expected.size()), bytes.end()), expected);
}

TEST(GlowWormRecords, RecordRoundTripsOlderVersionsAndEveryCutFails) {
    MiniGameDriver play = Furnished();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    // Equal bytes show that the reader and the writer agree on each field written. They can't show
    // a field that both leave out, so the checks below look into the loaded objects.
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_EQ(Of(back).m_pOnChangeGroup->GetCount(), 1);
    EXPECT_EQ(Of(back).m_arrElements.GetItems()[1]->m_pAnimNorm->GetFrameCount(), 2);
    EXPECT_FLOAT_EQ(Of(back).m_fDelayBeforeEating, 0.1f) << "in no record";
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
    // Version 2 ends before the sound's name, version 1 before the shuffle
    // delay: those keep their defaults.
    eventtest::RecordBuilder mark;
    // The version followed by the position is a 16-byte pattern that marks where the puzzle's own
    // part starts, whatever length the common fields have. Because the version comes first in it,
    // the place found is also the version's low byte.
    mark.Int(3).Vec({10.0f, 20.0f, 0.25f});
    const std::vector<uint8_t> m = mark.Bytes();
    const size_t versionAt =
        static_cast<size_t>(std::search(bytes.begin(), bytes.end(), m.begin(), m.end()) - bytes.begin());
    ASSERT_LT(versionAt, bytes.size());
    // A text is stored as a four-byte length and two bytes a character, so "glow.wav" takes 4 + 2
    // * 8 = 20 bytes.
    const size_t soundBytes = 4 + 2 * std::u16string(u"glow.wav").size();
    for (int32_t v : {2, 1}) {
        SCOPED_TRACE(v);
        // Version 2 loses the 20 bytes of the sound name. Version 1 loses 26: the name, the
        // four-byte shuffle delay and the two one-byte switches.
        std::vector<uint8_t> old(bytes.begin(), bytes.end() - static_cast<long>(v == 2 ? soundBytes : soundBytes + 6));
        // Changing one byte is enough, as the version is stored low byte first and its upper three
        // bytes are 0.
        old[versionAt] = static_cast<uint8_t>(v);
        MiniGameDriver loaded = MiniGameDriver::FromRecord(old);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(Of(loaded).m_strGlowingSnd.GetLength(), 0);
        // Furnished set 3.0 and turned the recall off, so version 2 brings those values back while
        // version 1 shows the defaults of 1.0 and true.
        EXPECT_FLOAT_EQ(Of(loaded).m_fShuffleDelay, v == 2 ? 3.0f : 1.0f);
        EXPECT_EQ(Of(loaded).m_blRecallGlowworms, v == 1);
        EXPECT_EQ(Of(loaded).m_arrElements.GetCount(), 3);
    }
}

TEST(GlowWormRecords, BadCreatureCountsAreRefused) {
    MiniGameDriver play = Worms({0});
    play->SetName(u"n");
    const std::vector<uint8_t> bytes = play.Record();
    eventtest::RecordBuilder mark;
    // The name, a count of 1 and a present word of 1, which is how the creature array begins in a
    // record with one creature.
    mark.Str(u"n").Int(1).Int(1);
    const std::vector<uint8_t> m = mark.Bytes();
    const size_t at = static_cast<size_t>(std::search(bytes.begin(), bytes.end(), m.begin(), m.end()) - bytes.begin());
    ASSERT_LT(at, bytes.size());
    // The name "n" takes 6 bytes, a four-byte length and one two-byte character, and the creature
    // count follows it directly.
    const size_t countAt = at + 6;
    // A negative count, two that promise more creatures than the single one stored, and the
    // largest signed value. Each must be refused without an object coming back.
    for (int32_t count : {-1, 1000, 65537, 0x7FFFFFFF}) {
        SCOPED_TRACE(count);
        std::vector<uint8_t> bad = bytes;
        // Writes the count low byte first. The cast to unsigned comes before the shift, so -1
        // turns into four bytes of 0xFF.
        for (size_t b = 0; b < 4; ++b) bad[countAt + b] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * b));
        kv3test::Counted<CGLevelObject> object(LoadRecord(bad));
        EXPECT_FALSE(object);
    }
    // A count of 0, and a present word of 0 (no creature, no record after
    // it), read no creature.
    constexpr long kCreatureRecord = 40;
    std::vector<uint8_t> noCount = bytes;
    // The count was 1, so clearing its low byte makes it 0. The present word and the creature go
    // too, 44 bytes in all, because the reader would otherwise take them for the fields that
    // follow the array.
    noCount[countAt] = 0;
    noCount.erase(noCount.begin() + static_cast<long>(countAt) + 4,
                  noCount.begin() + static_cast<long>(countAt) + 8 + kCreatureRecord);
    std::vector<uint8_t> absent = bytes;
    // Here the count stays 1 and only the 40 bytes after the present word go. The loaded array is
    // still empty, so an absent creature leaves no null entry behind.
    absent[countAt + 4] = 0;
    absent.erase(absent.begin() + static_cast<long>(countAt) + 8,
                 absent.begin() + static_cast<long>(countAt) + 8 + kCreatureRecord);
    for (const std::vector<uint8_t>* record : {&noCount, &absent}) {
        kv3test::Counted<CGLevelObject> empty(LoadRecord(*record));
        ASSERT_TRUE(empty);
        EXPECT_EQ(dynamic_cast<GlowWorm*>(empty.get())->m_arrElements.GetCount(), 0);
    }
}

TEST(GlowWormRecords, StateRoundTripsCutsAndRestoresThePuzzleAsPlayed) {
    MiniGameDriver play = Furnished();
    // Mid-game: group 0's first creature eaten.
    ASSERT_TRUE(play.CommandText(u"start"));
    // Ten seconds in half-second updates, enough for the example and the shuffle with the delays
    // set in Furnished. The assertion on the state guards the click below, which means something
    // only during play.
    play.Step(0.5f, 20);
    ASSERT_EQ(Of(play).m_nState, GlowWorm::kPlay);
    play.Click(Of(play).Origin().x, Of(play).Origin().y - 20.0f);
    // Half a second is longer than the eating time of 0.4 s, so the clicked creature is no longer
    // alive when the state is saved.
    play.Step(0.5f);
    ASSERT_FALSE(Of(play).m_arrElements.GetItems()[0]->IsAlive());
    play->m_nStatePos = 0;
    // Saving, loading into a fresh puzzle and saving again must give the same two streams. The
    // loader takes the kind off the first stream itself, as LoadState starts after it.
    testing_support::ExpectStateRoundTrip(
        [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); },
        [](CGFile& stateIn, CGFile& secondIn, CGFile& stateOut, CGFile& secondOut) {
            int32_t kind = 0;
            stateIn.Read(&kind, 4);
            MiniGameDriver copy(kKind);
            return copy->LoadState(&stateIn, &secondIn, kv3test::DevicelessRenderer(), nullptr, false) &&
                   copy->SaveState(&stateOut, &secondOut);
        });
    const testing_support::StateBytes saved = testing_support::StateRecordBytes(
        [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); });
    testing_support::ExpectEveryStateCutFails(saved.first, saved.second,
                                              [](CGFile& state, CGFile& second) { return LoadsState(state, &second); });
    CGMemFile state(256, testing_support::kRecordKitAccess);
    CGMemFile second(256, testing_support::kRecordKitAccess);
    testing_support::RecordKitFill(state, saved.first, saved.first.size());
    testing_support::RecordKitFill(second, saved.second, saved.second.size());
    int32_t kind = 0;
    state.Read(&kind, 4);
    MiniGameDriver copy(kKind);
    ASSERT_TRUE(copy->LoadState(&state, &second, kv3test::DevicelessRenderer(), nullptr, false));
    EXPECT_EQ(Of(copy).m_nState, GlowWorm::kPlay);
    EXPECT_EQ(Of(copy).m_nGroup, 0);
    EXPECT_EQ(Of(copy).m_nExpected, Of(play).m_nExpected);
    // The creatures are compared with the ones still in play and not with fixed numbers, since
    // their states and heights depend on how far the sequence has run.
    for (int32_t i = 0; i < Of(copy).m_arrElements.GetCount(); ++i) {
        const Creature* c = Of(copy).m_arrElements.GetItems()[i];
        EXPECT_EQ(c->m_nState, Of(play).m_arrElements.GetItems()[i]->m_nState);
        EXPECT_FLOAT_EQ(c->m_vPosition.y, Of(play).m_arrElements.GetItems()[i]->m_vPosition.y);
    }
    EXPECT_FALSE(Of(copy).m_arrElements.GetItems()[0]->IsAlive()) << "the eaten creature came back";
    // A version 3 state (without the play: eight board words and 40 bytes a
    // creature) loads idle at group 0 with every creature at its place.
    const size_t added = 32 + 40 * static_cast<size_t>(Of(play).m_arrElements.GetCount());
    MiniGameDriver older = kv3test::GameFromState({kv3test::OlderState(play, saved.first, 3, added), saved.second},
                                                  kKind, kv3test::DevicelessRenderer());
    ASSERT_TRUE(older);
    EXPECT_EQ(Of(older).m_nState, GlowWorm::kIdle);
    EXPECT_EQ(Of(older).m_nGroup, 0);
    for (const Creature* c : Of(older).m_arrElements) {
        EXPECT_EQ(c->m_nState, Creature::kAtPlace);
        EXPECT_FLOAT_EQ(c->m_vPosition.y, -20.0f);
    }
    EXPECT_TRUE(Of(copy).m_pGeomTongue);
    EXPECT_EQ(Of(copy).m_arrElements.GetItems()[1]->m_pAnimOver->GetFrameCount(), 1);
    // Without the second stream the tongue and the looks held stay.
    state.Seek(4, FILE_BEGIN);
    ASSERT_TRUE(copy->LoadState(&state, nullptr, kv3test::DevicelessRenderer(), nullptr, false));
    EXPECT_TRUE(Of(copy).m_pGeomTongue);
    EXPECT_EQ(Of(copy).m_arrElements.GetItems()[1]->m_pAnimNorm->GetFrameCount(), 2);
}

// A sequence started is written as version 4 and goes on after a load; the
// same record as version 3 (without the sequence: eight words, then ten
// words a creature) loads idle, and nothing moves until "start".
TEST(GlowWormRecords, AfterLoadNothingMovesUntilStart) {
    MiniGameDriver play = Worms({0, 1});
    EXPECT_EQ(kv3test::OwnRecordVersion(play), GlowWorm::kVersion);
    ASSERT_TRUE(play.CommandText(u"start"));
    // One and a half seconds stop the sequence part way, with a step and a timer worth comparing
    // after the load.
    play.Step(0.5f, 3);
    EXPECT_EQ(kv3test::OwnRecordVersion(play), GlowWorm::kUnderWayVersion);
    const std::vector<uint8_t> record = play.Record();
    MiniGameDriver going = MiniGameDriver::FromRecord(record);
    ASSERT_TRUE(going);
    EXPECT_EQ(going.Record(), record);
    EXPECT_EQ(Of(going).m_nState, Of(play).m_nState);
    EXPECT_EQ(Of(going).m_nStep, Of(play).m_nStep);
    EXPECT_FLOAT_EQ(Of(going).m_fTimer, Of(play).m_fTimer);
    MiniGameDriver back = MiniGameDriver::FromRecord(
        kv3test::OlderRecord(play, record, GlowWorm::kVersion, 32 + 40 * 2));
    ASSERT_TRUE(back);
    // Ten seconds of updates, a click on creature 0's place and two more seconds would carry a
    // started sequence along. Here they must change neither the state nor a creature.
    back.Step(0.5f, 20);
    back.Click(Of(back).Origin().x, Of(back).Origin().y - 20.0f);
    back.Step(0.5f, 4);
    EXPECT_EQ(Of(back).m_nState, GlowWorm::kIdle);
    for (const Creature* c : Of(back).m_arrElements) {
        EXPECT_EQ(c->m_nState, Creature::kAtPlace);
        EXPECT_FLOAT_EQ(c->m_vPosition.y, -20.0f);
    }
    // Shows that the puzzle was waiting and not stuck: the command takes it straight into the
    // step-by-step example.
    EXPECT_TRUE(back.CommandText(u"start"));
    EXPECT_EQ(Of(back).m_nState, GlowWorm::kStepExample);
}

TEST(GlowWormRecords, ScatteredGroupsInStepModeLogOneLineAtLoad) {
    struct Case {
        std::vector<int32_t> groups;
        bool stepExample;
        bool logs;
    };
    // The first case splits both groups and still expects a single line. In the third, group 0 is
    // split but the step example is off. In the fourth, only the creatures of group -1 stand
    // apart, and they don't count. In the last, group 1 is split by the creature of group 2.
    const Case cases[] = {
        {{0, 1, 0, 1}, true, true},  {{0, 0, 1, 1}, true, false},   {{0, 1, 0}, false, false},
        {{-1, 0, -1, 1}, true, false}, {{0, 1, 1, 2, 1}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // The record is made before the log is captured, so that only messages from the load are
        // counted.
        const std::vector<uint8_t> bytes = Worms(c.groups, c.stepExample).Record();
        LogCapture log;
        MiniGameDriver back = MiniGameDriver::FromRecord(bytes);
        ASSERT_TRUE(back);
        const std::string text = log.Text();
        size_t lines = 0;
        // Counts each occurrence of the phrase, moving on one character after a hit. A plain
        // search would not tell one line from two.
        for (size_t at = text.find("do not stand together"); at != std::string::npos;
             at = text.find("do not stand together", at + 1)) {
            ++lines;
        }
        EXPECT_EQ(lines, c.logs ? 1u : 0u) << text;
    }
}

}  // namespace
}  // namespace KV3::glowwormrecordstest
