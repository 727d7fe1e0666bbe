// The liquid pouring puzzle's level record and saved state: the bottle
// record's layout, round trips with both animations, cuts and refused input.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGMemFile.h"
#include "scene/CGLevelFrame.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/minigames/tilegrids/PourTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/OwnRecordKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::pourtest {
namespace {

using eventtest::RecordBuilder;

// A level record of the puzzle, kind first: the common part, then the own
// fields (of `version`) up to the bottle count (no animations), then
// `bottles`.
template <class Bottles>
std::vector<uint8_t> LevelRecord(int32_t count, Bottles&& bottles, int32_t version = Pour::kRecordVersion) {
    RecordBuilder b;
    b.Int(kKind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    b.Int(version).Str(u"pour").Str(u"pour.wav").Str(u"no.wav").Vec({1.0f, 2.0f, 3.0f});
    b.Float(-10.0f).Float(-10.0f).Float(10.0f).Float(10.0f).Float(0.0f);
    b.Byte(false).Float(2.0f).Float(4.0f).Int(0).Int(0).Int(count);
    bottles(b);
    return b.Bytes();
}

// A bottle record: position (5, 6), animation position (7, 8), visible,
// capacity 5, volume 3, target 1, colour, display 2, `role`, `pour`
// (draining by default), fill rect, then `geometry` as the first present
// word (its kind after it when non-zero) and two absent ones.
void WriteBottle(RecordBuilder& b, int32_t geometry = 0, int32_t role = 1, int32_t pour = Pour::kDraining) {
    b.Int(1).Float(5.0f).Float(6.0f).Float(7.0f).Float(8.0f).Byte(true);
    b.Float(5.0f).Float(3.0f).Float(1.0f).Int(static_cast<int32_t>(0xFF00FF00u)).Int(2).Int(role).Int(pour);
    b.Float(-1.0f).Float(-2.0f).Float(3.0f).Float(4.0f).Float(0.0f);
    b.Int(geometry ? 1 : 0);
    if (geometry) b.Int(geometry);
    b.Int(0).Int(0);
}

// Three bottles with geometries, a pour running, both animations set.
MiniGameDriver Playing() {
    MiniGameDriver play = Puzzle({{5, 0}, {3, 3}, {1, 0}}, 2.0f);
    kv3test::Counted<CGSpriteAnimation> intake(new CGSpriteAnimation());
    kv3test::Counted<CGSpriteAnimation> outtake(new CGSpriteAnimation());
    spritetest::AddFrame(*intake.get(), 0.1f);
    spritetest::AddFrame(*outtake.get(), 0.2f);
    spritetest::AddFrame(*outtake.get(), 0.2f);
    EXPECT_TRUE(play.Set(u"m_pAnimIntake", kv3test::ObjectValue(intake.get())));
    EXPECT_TRUE(play.Set(u"m_pAnimOuttake", kv3test::ObjectValue(outtake.get())));
    EXPECT_TRUE(play.Set(u"m_strSndPourFilename", kv3test::FileValue(u"pour.wav")));
    EXPECT_TRUE(play.Set(u"m_strCantPourSndEffectFilename", kv3test::FileValue(u"no.wav")));
    ClickBottle(play, 1);
    ClickBottle(play, 2);
    play.Step(0.1f);
    return play;
}

// The same read back once.
MiniGameDriver Designed() { return Playing().Reloaded(kv3test::DevicelessRenderer()); }

TEST(PourRecords, TheBottleRecordAndWhatALoadSets) {
    const std::vector<uint8_t> one = LevelRecord(1, [](RecordBuilder& b) { WriteBottle(b); });
    const std::vector<uint8_t> none = LevelRecord(0, [](RecordBuilder&) {});
    EXPECT_EQ(one.size() - none.size(), 81u) << "a bottle without geometries";
    MiniGameDriver play = MiniGameDriver::FromRecord(one);
    ASSERT_TRUE(play);
    Pour& pour = Of(play);
    EXPECT_EQ(eventtest::Narrow(play->GetName()), "pour");
    EXPECT_EQ(eventtest::Narrow(pour.m_strSndPourFilename.GetText()), "pour.wav");
    EXPECT_EQ(eventtest::Narrow(pour.m_strCantPourSndEffectFilename.GetText()), "no.wav");
    ASSERT_EQ(pour.m_arrBottles.GetCount(), 1);
    const Bottle& bottle = BottleOf(play, 0);
    EXPECT_EQ(bottle.m_vPos, (CGVector2{5.0f, 6.0f}));
    EXPECT_EQ(bottle.m_vCheckAnimPos, (CGVector2{7.0f, 8.0f}));
    EXPECT_FLOAT_EQ(bottle.m_fCurVolume, 3.0f);
    EXPECT_FLOAT_EQ(bottle.m_fTargetVolume, 1.0f);
    EXPECT_EQ(bottle.m_nColor, 0xFF00FF00u);
    EXPECT_EQ(bottle.m_nDisplay, 2);
    EXPECT_EQ(bottle.m_nRole, Pour::kNoRole) << "the role is not kept";
    EXPECT_EQ(bottle.m_nPourDir, Pour::kDraining);
    EXPECT_EQ(bottle.m_rcFillRect, (CGRect{-1.0f, -2.0f, 3.0f, 4.0f, 0.0f}));
    EXPECT_EQ(play.Record(), LevelRecord(1, [](RecordBuilder& b) { WriteBottle(b, 0, 0); }))
        << "written back the same, role 0";
}

TEST(PourRecords, TheRecordRoundTripsWithBothAnimationsAndEveryCutFails) {
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_TRUE(Of(back).m_pAnimIntake);
    EXPECT_TRUE(Of(back).m_pAnimOuttake);
    EXPECT_EQ(Volumes(back), Volumes(play));
    EXPECT_TRUE(BottleOf(back, 1).m_pGeom[0]);
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(
            CGLevelObject::CreateFromFile(&file, kv3test::DevicelessRenderer(), nullptr, false));
        return static_cast<bool>(object);
    });
}

TEST(PourRecords, TheStateGoesToTwoStreams) {
    MiniGameDriver play = Designed();
    play->m_nStatePos = 0;
    const testing_support::StateBytes bytes =
        kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    // The restored game goes on pouring where it stood, with its roles.
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(state, bytes.first, bytes.first.size());
    testing_support::RecordKitFill(second, bytes.second, bytes.second.size());
    int32_t kind = 0;
    state.Read(&kind, 4);
    MiniGameDriver copy(kKind);
    ASSERT_TRUE(copy->LoadState(&state, &second, kv3test::DevicelessRenderer(), nullptr, false));
    EXPECT_EQ(Volumes(copy), Volumes(play));
    EXPECT_EQ(Roles(copy), (std::vector<int32_t>{0, 1, 2}));
    copy.Step(0.1f, 10);
    EXPECT_EQ(Volumes(copy), (std::vector<float>{0, 2, 1}));
    EXPECT_EQ(Roles(copy), (std::vector<int32_t>{0, 0, 0})) << "the pour is over";
}

// A source chosen: the record and the state take version 2 and load with the
// source chosen, so the next click pours into the bottle it names; with the
// choice undone the game writes version 1 again.
TEST(PourRecords, AChosenSourceIsKeptByTheRecordAndTheState) {
    MiniGameDriver play = Puzzle({{5, 0}, {3, 3}, {1, 0}}, 2.0f);
    EXPECT_EQ(kv3test::OwnRecordVersion(play.Record(), u"game_pour_"), Pour::kRecordVersion);
    ClickBottle(play, 1);
    const std::vector<uint8_t> record = play.Record();
    EXPECT_EQ(kv3test::OwnRecordVersion(record, u"game_pour_"), Pour::kPlayRecordVersion);
    const testing_support::StateBytes state = testing_support::StateRecordBytes(
        [&](CGFile& first, CGFile& second) { return play->SaveState(&first, &second); });
    MiniGameDriver fromRecord = MiniGameDriver::FromRecord(record, kv3test::DevicelessRenderer());
    MiniGameDriver fromState = kv3test::GameFromState(state, kKind, kv3test::DevicelessRenderer());
    for (MiniGameDriver* back : {&fromRecord, &fromState}) {
        ASSERT_TRUE(*back);
        EXPECT_EQ(Roles(*back), (std::vector<int32_t>{0, 1, 0}));
        ClickBottle(*back, 2);
        back->Step(0.1f, 10);
        EXPECT_EQ(Volumes(*back), (std::vector<float>{0, 2, 1}));
    }
    ClickBottle(play, 1);
    EXPECT_EQ(kv3test::OwnRecordVersion(play.Record(), u"game_pour_"), Pour::kRecordVersion);
}

// Version 2 keeps a role that play can leave: a source chosen while idle,
// or the role matching a running pour; any other role, and every role of
// version 1, reads as none.
TEST(PourRecords, Version2KeepsOnlyTheRolesPlayLeaves) {
    struct Case {
        int32_t version;
        int32_t role;
        int32_t pour;
        int32_t kept;
    };
    const Case cases[] = {
        {1, Pour::kSource, Pour::kIdle, Pour::kNoRole},
        {2, Pour::kSource, Pour::kIdle, Pour::kSource},
        {2, Pour::kSource, Pour::kDraining, Pour::kSource},
        {2, Pour::kDestination, Pour::kFilling, Pour::kDestination},
        {2, Pour::kDestination, Pour::kIdle, Pour::kNoRole},
        {2, Pour::kDestination, Pour::kDraining, Pour::kNoRole},
        {2, 7, Pour::kIdle, Pour::kNoRole},
        {2, 7, 7, Pour::kNoRole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << ", role " << c.role << ", pour " << c.pour);
        MiniGameDriver play = MiniGameDriver::FromRecord(
            LevelRecord(1, [&](RecordBuilder& b) { WriteBottle(b, 0, c.role, c.pour); }, c.version));
        ASSERT_TRUE(play);
        EXPECT_EQ(BottleOf(play, 0).m_nRole, c.kept);
    }
}

// A frame holding the game (as a level's scene holds it), written and read
// into a fresh frame: whether the frame reads back with the game in it. The
// game is let go of again, as played.
bool PourFrameKeepsGame(MiniGameDriver& play) {
    kv3test::Counted<CGLevelFrame> frame(new CGLevelFrame());
    frame->SetName(u"Puzzle");
    EXPECT_TRUE(frame->AddChild(play.get()));
    const std::vector<uint8_t> bytes = testing_support::RecordBytes([&](CGFile& file) { return frame->Write(&file); });
    EXPECT_TRUE(frame->RemoveChild(play.get()));
    kv3test::Counted<CGLevelFrame> back(new CGLevelFrame());
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    const bool read = back->Read(&file, kv3test::DevicelessRenderer(), nullptr);
    kv3test::Counted<CGLevelObject> game(back->FindChildByName(u"game_pour_"));
    back->CleanUp();
    return read && game;
}

// Skip fills the first bottle with the target as far as it holds it, so a
// target beyond its capacity (set by the property, or read from a record,
// with the first capacity as designed or damaged) or below 0 leaves volumes
// its readers take: the skipped game is solved, and its record, its state
// and a frame holding it read back.
TEST(PourRecords, ASkipFillsTheFirstBottleAsFarAsItHoldsTheTarget) {
    struct Case {
        float target;
        float firstCapacity;
        float filled;
    };
    const Case cases[] = {
        {5.5f, 5.0f, 5.0f}, {7.0f, 5.0f, 5.0f}, {4.0f, 0.5f, 0.5f}, {4.0f, 1e-30f, 1e-30f},
        {-2.0f, 5.0f, 0.0f}, {2.0f, 5.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target << ", first capacity " << c.firstCapacity);
        MiniGameDriver set = Puzzle({{c.firstCapacity, 0}, {3, 3}, {1, 0}}, c.target);
        MiniGameDriver read = MiniGameDriver::FromRecord(set.Record(), kv3test::DevicelessRenderer());
        ASSERT_TRUE(read) << "the reader takes the target and the capacity";
        for (MiniGameDriver* play : {&set, &read}) {
            play->Button(u"m_btnSkip");
            EXPECT_TRUE(play->Completed());
            EXPECT_EQ(BottleOf(*play, 0).m_fCurVolume, c.filled);
            const std::vector<uint8_t> record = play->Record();
            MiniGameDriver back = MiniGameDriver::FromRecord(record, kv3test::DevicelessRenderer());
            ASSERT_TRUE(back) << "the record of the skipped game was refused";
            EXPECT_EQ(back.Record(), record);
            EXPECT_TRUE(back.Completed());
            const testing_support::StateBytes state = testing_support::StateRecordBytes(
                [&](CGFile& first, CGFile& second) { return (*play)->SaveState(&first, &second); });
            EXPECT_TRUE(kv3test::GameFromState(state, kKind, kv3test::DevicelessRenderer()))
                << "the state of the skipped game was refused";
            EXPECT_TRUE(PourFrameKeepsGame(*play)) << "the frame lost the skipped game";
        }
    }
}

TEST(PourRecords, RefusedRecordsFailWhole) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"count -1", LevelRecord(-1, [](RecordBuilder&) {})},
        {"count 65537", LevelRecord(65537, [](RecordBuilder&) {})},
        {"count past the bytes", LevelRecord(2, [](RecordBuilder& b) { WriteBottle(b); })},
        {"a geometry of kind 2", LevelRecord(1, [](RecordBuilder& b) { WriteBottle(b, 2); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(MiniGameDriver::FromRecord(c.bytes, kv3test::DevicelessRenderer()));
        MiniGameDriver play = Designed();
        CGMemFile file(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(file, c.bytes, c.bytes.size());
        int32_t kind = 0;
        file.Read(&kind, 4);
        EXPECT_FALSE(play->Load(&file, kv3test::DevicelessRenderer(), nullptr, false));
        EXPECT_EQ(Of(play).m_arrBottles.GetCount(), 0);
        EXPECT_FALSE(Of(play).m_pAnimIntake);
    }
    EXPECT_TRUE(MiniGameDriver::FromRecord(LevelRecord(1, [](RecordBuilder& b) { WriteBottle(b); })));
}

}  // namespace
}  // namespace KV3::pourtest

namespace KV3::pourtest {
namespace {

// A state read without its second stream keeps the animations and gives
// each bottle the looks of the bottle it replaces.
TEST(PourRecords, AStateWithoutTheSecondStreamKeepsTheLooks) {
    using namespace pourtest;
    MiniGameDriver play = Puzzle({{5, 1}, {5, 2}}, 2.0f);
    play->m_nStatePos = 0;
    const std::vector<uint8_t> state =
        testing_support::StateRecordBytes([&](CGFile& first, CGFile&) { return play->SaveState(&first, nullptr); })
            .first;
    MiniGameDriver copy = Puzzle({{9, 9}}, 1.0f);
    CGExpSimpleGeometryR* look = BottleOf(copy, 0).m_pGeom[0].Peek();
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, state, state.size());
    int32_t kind = 0;
    file.Read(&kind, 4);
    ASSERT_TRUE(copy->LoadState(&file, nullptr, nullptr, nullptr, false));
    EXPECT_EQ(Volumes(copy), (std::vector<float>{1, 2}));
    EXPECT_EQ(BottleOf(copy, 0).m_pGeom[0].Peek(), look);
    EXPECT_FALSE(BottleOf(copy, 1).m_pGeom[0]) << "a new bottle has no look";
}

}  // namespace
}  // namespace KV3::pourtest
