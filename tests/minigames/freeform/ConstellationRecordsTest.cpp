// The constellation's level record and saved state: the layout, round
// trips, cuts, refused input, a saved game that goes on and a sky read from
// a level record that waits for its game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/CGMemFile.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/minigames/freeform/ConstellationTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::constellationtest {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;

// A look record: version, wave distance and speed, texture name, colour,
// then the three geometry words (a geometry of kind `kind` in the first
// slot when it is not 0).
void WriteLook(RecordBuilder& b, float distance, int32_t kind = 0) {
    b.Int(1).Float(distance).Float(4.0f).Str(u"wave.png");
    b.Float(1.0f).Float(0.5f).Float(0.25f).Float(1.0f);
    // Each geometry slot opens with a present word, and the kind follows only when that word is 1.
    // With kind 0 the slot is the single word 0, the same as the two empty slots written below.
    b.Int(kind ? 1 : 0);
    if (kind) b.Int(kind);
    b.Int(0).Int(0);
}

// A star record (16 bytes) after its present word.
void WriteStar(RecordBuilder& b, float x, float y) { b.Int(1).Int(1).Int(0).Float(x).Float(y); }

// A level record, kind first; `lists` writes everything after the looks
// (designed stars and edges, the counts, the fixed decoys).
std::vector<uint8_t> LevelRecord(const std::function<void(RecordBuilder&)>& lists, int32_t lookKind = 0) {
    RecordBuilder b;
    // The kind word comes first because the factory reads it to choose the class. Load itself
    // expects a stream that already stands behind it.
    b.Int(kKind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    // The vector ends up in m_vPos, and the five floats after it in m_rcGame as left, top, right,
    // bottom and a fifth value.
    b.Int(1).Vec({10.0f, 20.0f, 0.5f});
    b.Float(-64.0f).Float(-32.0f).Float(64.0f).Float(32.0f).Float(0.0f);
    // A texture name, then a colour as red, green, blue and alpha, then a width. The edge gets red
    // and 3, the marker on the next line green and 2, so swapped blocks would show in the field
    // checks.
    b.Str(u"edge.png").Float(1.0f).Float(0.0f).Float(0.0f).Float(1.0f).Float(3.0f);
    b.Str(u"marker.png").Float(0.0f).Float(1.0f).Float(0.0f).Float(1.0f).Float(2.0f);
    // Present word of the main look; the background look further down has 0 here and therefore no
    // body at all.
    b.Int(1);
    WriteLook(b, 30.0f, lookKind);
    b.Int(0);  // no background look: the held one stays
    lists(b);
    return b.Bytes();
}

// Two stars, an edge between them, counts 2 and 4, a fixed decoy.
void GoodLists(RecordBuilder& b) {
    b.Int(2);
    WriteStar(b, 5.0f, 6.0f);
    WriteStar(b, -5.0f, 8.0f);
    b.Int(1).Int(1).Int(1).Int(1).Int(0);  // count, present, version, stars 1 and 0
    // In order: the decoy count 2, the example delay 2, the play star factor 3, the background
    // factor -1 and the background star count 4.
    b.Int(2).Float(2.0f).Float(3.0f).Float(-1.0f).Int(4);
    // The count covers slots, not stars: one present entry and one absent one make 2, yet the
    // loaded list holds a single decoy.
    b.Int(2);
    WriteStar(b, 7.0f, 7.0f);
    b.Int(0);  // an absent entry is skipped
}

// A sky with everything a record holds.
MiniGameDriver Furnished() {
    SLayout layout = Corner();
    // One fixed decoy beside the three designed stars, which gives the 3 + 1 play stars expected
    // once a game starts.
    layout.decoys = {{-100.0f, 150.0f}};
    MiniGameDriver play = Designed(layout, 2.5f, 3.0f);
    play->SetName(u"named_sky");
    play.Set(u"m_strTexEdgeFilename", kv3test::FileValue(u"edge.png"));
    play.Set(u"m_strTexMarkerFilename", kv3test::FileValue(u"marker.png"));
    play.Set(u"m_fEdgeWidth", kv3test::FloatValue(7.0f));
    play.Set(u"m_nSlaveStarCount", kv3test::IntValue(12));
    Sky::CStarType& look = *Of(play).m_pMainStarExample.Peek();
    // One quad serves both the normal and the press slot while the over slot stays empty, so a
    // round trip covers filled and empty slots alike, including an empty one between two filled
    // ones.
    kv3test::Counted<CGExpSimpleGeometryR> quad = kv3test::QuadGeometry({-4.0f, -4.0f, 4.0f, 4.0f, 0.0f});
    look.SetProperty(u"m_pGeomNorm", kv3test::ObjectValue(quad.get()));
    look.SetProperty(u"m_pGeomPress", kv3test::ObjectValue(quad.get()));
    look.SetProperty(u"m_strTexWaveFilename", kv3test::FileValue(u"wave.png"));
    look.m_fWaveSpeed = 6.0f;
    return play;
}

TEST(ConstellationRecords, AHandMadeRecordLoadsFieldByField) {
    MiniGameDriver play = MiniGameDriver::FromRecord(LevelRecord(GoodLists));
    ASSERT_TRUE(play);
    Sky& sky = Of(play);
    EXPECT_EQ(Narrow(play->GetName()), "mg_consellation_") << "the record holds no name";
    EXPECT_EQ(sky.m_vPos, (CGVector3{10.0f, 20.0f, 0.5f}));
    EXPECT_EQ(sky.m_rcGame, (CGRect{-64.0f, -32.0f, 64.0f, 32.0f, 0.0f}));
    EXPECT_EQ(Narrow(sky.m_strTexEdgeFilename.GetText()), "edge.png");
    EXPECT_EQ(sky.m_oEdgeColor.r, 1.0f);
    EXPECT_EQ(sky.m_fEdgeWidth, 3.0f);
    EXPECT_EQ(Narrow(sky.m_strTexMarkerFilename.GetText()), "marker.png");
    EXPECT_EQ(sky.m_oMarkerColor.g, 1.0f);
    EXPECT_EQ(sky.m_fMarkerWidth, 2.0f);
    ASSERT_TRUE(sky.m_pMainStarExample && sky.m_pSlaveStarExample);
    EXPECT_EQ(sky.m_pMainStarExample->m_fWaveDistance, 30.0f);
    EXPECT_EQ(sky.m_pMainStarExample->m_fWaveSpeed, 4.0f);
    EXPECT_EQ(sky.m_pMainStarExample->m_oWaveColor.b, 0.25f);
    EXPECT_EQ(sky.m_pSlaveStarExample->m_fWaveDistance, 20.0f) << "an absent look keeps the held one";
    ASSERT_EQ(sky.m_arrStars.size(), 2u);
    EXPECT_EQ(sky.m_arrStars[1].x, -5.0f);
    EXPECT_EQ(sky.m_arrStars[1].y, 8.0f);
    // WriteStar supplies no timer, so a loaded star has to start out with no wave running.
    EXPECT_EQ(sky.m_arrStars[1].timer, Sky::kNoWave);
    ASSERT_EQ(sky.m_arrEdges.size(), 1u);
    // The ends keep the order they were written in, 1 before 0; loading does not sort them.
    EXPECT_EQ(sky.m_arrEdges[0].a, 1);
    EXPECT_EQ(sky.m_arrEdges[0].b, 0);
    EXPECT_EQ(sky.m_nFictivStarCount, 2);
    EXPECT_EQ(sky.m_fExampleDelay, 2.0f);
    EXPECT_EQ(sky.m_fMainStarTimeFactor, 3.0f);
    EXPECT_EQ(sky.m_fSlaveStarTimeFactor, -1.0f);
    EXPECT_EQ(sky.m_nSlaveStarCount, 4);
    // The absent second slot leaves no gap or placeholder in the list.
    ASSERT_EQ(sky.m_arrFixedStars.size(), 1u);
    EXPECT_EQ(sky.m_arrFixedStars[0].x, 7.0f);
}

TEST(ConstellationRecords, TheRecordRoundTripsWithoutTheNameAndEveryCutFails) {
    MiniGameDriver play = Furnished();
    play->m_nStatePos = 0;
    // A game is started before recording so that there are play stars in memory; the empty list
    // checked further down then shows that the record leaves them out.
    play.NewGame(5);
    const std::vector<uint8_t> record = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(record, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    // Recording the loaded sky again and comparing bytes catches a recorded field that is lost or
    // altered on the way, even one that has no check of its own below.
    EXPECT_EQ(back.Record(), record);
    EXPECT_EQ(Narrow(back->GetName()), "mg_consellation_");
    Sky& sky = Of(back);
    EXPECT_EQ(sky.m_arrStars.size(), 3u);
    EXPECT_EQ(sky.m_arrEdges.size(), 2u);
    EXPECT_EQ(sky.m_arrFixedStars.size(), 1u);
    EXPECT_TRUE(sky.m_pMainStarExample->m_pGeomNorm);
    EXPECT_FALSE(sky.m_pMainStarExample->m_pGeomOver);
    EXPECT_EQ(sky.m_pMainStarExample->m_fWaveSpeed, 6.0f);
    EXPECT_EQ(sky.m_nPhase, Sky::kIdle);
    EXPECT_TRUE(sky.m_arrPlayStars.empty()) << "the record holds no play";
    // Goes through the factory, so cuts inside the kind word are covered too. A refused record
    // comes back as a null object, which turns into false.
    testing_support::ExpectEveryTruncationFails(record, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(
            CGLevelObject::CreateFromFile(&file, kv3test::DevicelessRenderer(), nullptr, false));
        return static_cast<bool>(object);
    });
}

TEST(ConstellationRecords, RefusedRecordsFailWholeAndLeaveTheSkyAsItWas) {
    struct SCase {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Writes the fixed-size fields between the edge list and the fixed decoys, with harmless
    // values for the delay and both factors, so a case varies nothing but its two counts.
    auto counts = [](RecordBuilder& b, int32_t decoys, int32_t background) {
        b.Int(decoys).Float(1.0f).Float(0.0f).Float(0.0f).Int(background);
    };
    const SCase cases[] = {
        {"a designed edge naming a star past the list",
         LevelRecord([&](RecordBuilder& b) {
             // With one star the only valid index is 0, so the edge from 0 to 1 is just past the
             // end.
             b.Int(1);
             WriteStar(b, 0.0f, 0.0f);
             b.Int(1).Int(1).Int(1).Int(0).Int(1);
             counts(b, 0, 0);
             b.Int(0);
         })},
        {"a designed edge naming star -1",
         LevelRecord([&](RecordBuilder& b) {
             b.Int(1);
             WriteStar(b, 0.0f, 0.0f);
             // The lower bound needs its own case: a check against the list size alone, made on
             // signed numbers, would let -1 through.
             b.Int(1).Int(1).Int(1).Int(-1).Int(0);
             counts(b, 0, 0);
             b.Int(0);
         })},
        {"a star count past the bytes left",
         LevelRecord([&](RecordBuilder& b) {
             // One star is written where 1000 are announced, so the count cannot be met by the
             // bytes that remain.
             b.Int(1000);
             WriteStar(b, 0.0f, 0.0f);
             b.Int(0);
             counts(b, 0, 0);
             b.Int(0);
         })},
        {"a star count of -1", LevelRecord([&](RecordBuilder& b) {
             b.Int(-1).Int(0);
             counts(b, 0, 0);
             b.Int(0);
         })},
        {"a decoy count of -1", LevelRecord([&](RecordBuilder& b) {
             b.Int(0).Int(0);
             counts(b, -1, 0);
             b.Int(0);
         })},
        {"a background count of 65537", LevelRecord([&](RecordBuilder& b) {
             b.Int(0).Int(0);
             // One more than 65536, the figure the decoy count is allowed to reach at the end of
             // this test.
             counts(b, 0, 65537);
             b.Int(0);
         })},
        {"a look geometry of kind 2", LevelRecord(GoodLists, 2)},
    };
    // Each record is refused along two paths: through the factory, which must give no object, and
    // through Load on a sky that already holds a design.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(MiniGameDriver::FromRecord(c.bytes, kv3test::DevicelessRenderer()));
        MiniGameDriver play = Designed(Corner());
        CGMemFile file(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(file, c.bytes, c.bytes.size());
        int32_t kind = 0;
        // Takes the kind word off the stream as the factory would. Without this Load would start
        // four bytes early and could fail for a reason other than the one under test.
        file.Read(&kind, 4);
        EXPECT_FALSE(play->Load(&file, kv3test::DevicelessRenderer(), nullptr, false));
        EXPECT_EQ(Of(play).m_arrStars.size(), 3u);
        EXPECT_EQ(Of(play).m_arrEdges.size(), 2u);
        // The record carries a wave distance of 30 for this look, placed before the faulty lists.
        // Still finding 20 shows that values read ahead of the failure are not applied.
        EXPECT_EQ(Of(play).m_pMainStarExample->m_fWaveDistance, 20.0f);
    }
    MiniGameDriver fine = MiniGameDriver::FromRecord(LevelRecord([&](RecordBuilder& b) {
        b.Int(0).Int(0);
        counts(b, 65536, 0);
        b.Int(0);
    }));
    EXPECT_TRUE(fine) << "65536 decoys are allowed";
}

TEST(ConstellationRecords, TheStateGoesToTwoStreamsAndKeepsTheGameUnderWay) {
    MiniGameDriver play = Furnished();
    play->m_nStatePos = 0;
    play.NewGame(5);
    // Half a second into the example, so the saved phase and sky time differ from those of an idle
    // sky.
    play.Step(0.5f);
    // As with Load, the kind word has to be consumed from the first stream before LoadState; the
    // second stream is handed over as it is.
    auto load = [](CGFile& state, CGFile& second, MiniGameDriver& copy) {
        int32_t kind = 0;
        state.Read(&kind, 4);
        return copy->LoadState(&state, &second, kv3test::DevicelessRenderer(), nullptr, false);
    };
    testing_support::ExpectStateRoundTrip(
        [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); },
        [&](CGFile& stateIn, CGFile& secondIn, CGFile& stateOut, CGFile& secondOut) {
            MiniGameDriver copy(kKind);
            if (!load(stateIn, secondIn, copy)) return false;
            Sky& sky = Of(copy);
            EXPECT_EQ(sky.m_nPhase, Sky::kExample);
            EXPECT_EQ(sky.m_fSkyTime, 0.5f);
            EXPECT_EQ(sky.m_arrPlayStars.size(), Of(play).m_arrPlayStars.size());
            // Background stars are dealt at random, so equal positions show that they were
            // restored and not dealt anew.
            const std::vector<Sky::SStar>& dealt = Of(play).m_arrSlaveStars;
            EXPECT_EQ(sky.m_arrSlaveStars.size(), dealt.size());
            // The size check above does not stop the test, so the shorter length keeps the index
            // inside both lists.
            for (size_t i = 0; i < std::min(dealt.size(), sky.m_arrSlaveStars.size()); ++i) {
                EXPECT_EQ(sky.m_arrSlaveStars[i].x, dealt[i].x) << "background star " << i;
            }
            EXPECT_EQ(sky.m_arrStars.size(), 3u);
            EXPECT_TRUE(sky.m_pMainStarExample->m_pGeomPress) << "the geometries come from the second stream";
            EXPECT_EQ(Narrow(sky.m_pMainStarExample->m_strTexWaveFilename.GetText()), "wave.png");
            // The copy is saved again so that its two streams can be compared with the ones it was
            // loaded from.
            return copy->SaveState(&stateOut, &secondOut);
        });
    const testing_support::StateBytes bytes = testing_support::StateRecordBytes(
        [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); });
    testing_support::ExpectEveryStateCutFails(bytes.first, bytes.second, [&](CGFile& state, CGFile& second) {
        MiniGameDriver copy(kKind);
        return load(state, second, copy);
    });
    // A version 1 state (without the game: phase, sky time, solved byte,
    // selection, and the play stars, background stars and player edges as
    // lists of present words and entries) leaves the sky idle and empty.
    const Sky& sky = Of(play);
    const size_t stars = sky.m_arrPlayStars.size() + sky.m_arrSlaveStars.size();
    // 13 is phase 4, sky time 4, solved byte 1 and selection 4; 3 * 4 are the list counts. A star
    // takes 24 bytes. No player edges exist during the example, so their list adds its count
    // alone. With 4 play stars and 12 background stars this gives 13 + 12 + 384 = 409.
    const size_t added = 13 + 3 * 4 + stars * (4 + 16 + 4);
    MiniGameDriver older = kv3test::GameFromState({kv3test::OlderState(play, bytes.first, 1, added), bytes.second},
                                                  kKind, kv3test::DevicelessRenderer());
    ASSERT_TRUE(older);
    EXPECT_EQ(Of(older).m_nPhase, Sky::kIdle);
    EXPECT_TRUE(Of(older).m_arrPlayStars.empty());
    // The design belongs to the older layout as well, so it survives while the game is missing.
    EXPECT_EQ(Of(older).m_arrStars.size(), 3u);
}

// A restored sky is idle with an empty sky; updated without a new game it
// starts one at its first update, unless it is completed; a level started
// from its file runs Reset first, so its draws stay as they were.
TEST(ConstellationRecords, ARestoredSkyStartsItsGameAtTheFirstUpdate) {
    MiniGameDriver play = Furnished();
    const std::vector<uint8_t> record = play.Record();

    MiniGameDriver restored = MiniGameDriver::FromRecord(record);
    Sky& sky = Of(restored);
    EXPECT_EQ(sky.m_nPhase, Sky::kIdle);
    EXPECT_TRUE(sky.DrawnStars().empty()) << "an empty sky";
    // This one step both starts the game and counts towards it: the sky time below is already 0.5.
    restored.Step(0.5f);
    EXPECT_EQ(sky.m_nPhase, Sky::kExample);
    EXPECT_EQ(sky.m_arrPlayStars.size(), 3u + 1u);
    EXPECT_EQ(sky.m_arrSlaveStars.size(), 12u);
    EXPECT_EQ(sky.m_fSkyTime, 0.5f);
    // Emptying the list by hand is a probe: a second start would fill it again.
    sky.m_arrPlayStars.clear();
    restored.Step(0.5f);
    EXPECT_TRUE(sky.m_arrPlayStars.empty()) << "only once";

    MiniGameDriver completed = MiniGameDriver::FromRecord(record);
    // Completed before its first update, so that update must not start a game.
    completed->SetCompleted();
    completed.Step(0.5f);
    EXPECT_EQ(Of(completed).m_nPhase, Sky::kIdle);
    EXPECT_TRUE(Of(completed).m_arrPlayStars.empty());

    MiniGameDriver started = MiniGameDriver::FromRecord(record);
    started.NewGame(9);
    // Copied before the step: if the first update started another game, the stars would be dealt
    // again and the positions would differ.
    const std::vector<Sky::SStar> dealt = Of(started).m_arrSlaveStars;
    started.Step(0.25f);
    ASSERT_EQ(Of(started).m_arrSlaveStars.size(), dealt.size());
    for (size_t i = 0; i < dealt.size(); ++i) EXPECT_EQ(Of(started).m_arrSlaveStars[i].x, dealt[i].x) << i;
    EXPECT_EQ(Of(started).m_fSkyTime, 0.25f);
}

}  // namespace
}  // namespace KV3::constellationtest
