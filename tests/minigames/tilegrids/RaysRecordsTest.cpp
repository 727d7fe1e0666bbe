// The rays and mirrors puzzle's level record and saved state: the element
// records' layouts, the version gates, round trips with looks and events,
// cuts, refused input and a game restored while its rays ran.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/CGMemFile.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGEventArray.h"
#include "tests/minigames/tilegrids/RaysTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/PuzzleFrameKit.h"
#include "tests/support/OwnRecordKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::raystest {
namespace {

using eventtest::RecordBuilder;
using Writer = std::function<void(RecordBuilder&)>;

// A palette entry: Simple, radius 20, height 16, then `geometry` as the
// first present word (its kind after it when non-zero) and five absent ones.
void WriteType(RecordBuilder& b, int32_t geometry = 0) {
    b.Int(1).Int(BallType::kSimple).Float(20.0f).Float(16.0f);
    b.Int(geometry ? 1 : 0);
    if (geometry) b.Int(geometry);
    for (int32_t i = 0; i < 5; ++i) b.Int(0);
}

// A ball at (5, 6) of `type`, angle 0.5, aiming right, no hits, locked, hovered.
void WriteBall(RecordBuilder& b, int32_t type = 0) {
    b.Int(1).Float(5.0f).Float(6.0f).Int(type).Float(0.5f).Int(2).Int(0).Byte(true).Int(1);
}

// A level record of the puzzle, kind first, of `version`: an empty event
// array (present word 1, list version 1, count 0), the
// palette count and `types`, the ball count and `balls`, then the fields
// the version holds.
std::vector<uint8_t> LevelRecord(int32_t version, int32_t typeCount, const Writer& types, int32_t ballCount,
                                 const Writer& balls) {
    RecordBuilder b;
    b.Int(kKind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    b.Int(version).Str(u"rays").Str(u"ray.png").Vec({1.0f, 2.0f, 3.0f});
    b.Float(-100.0f).Float(-90.0f).Float(100.0f).Float(90.0f).Float(0.0f);
    b.Int(Rays::kArranging).Float(12.0f).Int(1).Int(1).Int(0);
    b.Int(typeCount);
    types(b);
    b.Int(ballCount);
    balls(b);
    if (version >= 2)
        b.Float(2.0f).Float(7.0f).Float(1.0f).Float(0.5f).Float(0.25f).Float(1.0f).Str(u"m.png").Float(3.0f);
    if (version >= 3) b.Str(u"ray.wav").Str(u"turn.wav").Str(u"send.wav");
    return b.Bytes();
}

std::vector<uint8_t> OneOfEach(int32_t version) {
    return LevelRecord(version, 1, [](RecordBuilder& b) { WriteType(b); }, 1, [](RecordBuilder& b) { WriteBall(b); });
}

const Writer kNone = [](RecordBuilder&) {};

// Three types with looks, an incorrect event, three balls, marker and
// sound settings.
MiniGameDriver Designed() {
    MiniGameDriver play =
        Puzzle({{BallType::kMainSource}, {BallType::kSimple}, {BallType::kMirror, 40.0f, 8.0f}},
               {{{0, 0}, 0, 2}, {{100, 0}, 1, 5, 0.25f, true}, {{-100, 0}, 2, 0, 1.0f}});
    kv3test::Counted<CGExpSimpleGeometryR> look = kv3test::QuadGeometry({-10.0f, -10.0f, 10.0f, 10.0f, 0.0f});
    EXPECT_TRUE(play.SetElement(u"m_arrBallPalette", 1, u"m_pGeomNorm", kv3test::ObjectValue(look.get())));
    EXPECT_TRUE(play.SetElement(u"m_arrBallPalette", 0, u"m_pGeomRaySource", kv3test::ObjectValue(look.get())));
    Of(play).m_pOnIncorrectEvents->Add(kv3test::PuzzleFrame::CounterEvent(u"wrong", 1).get());
    play.Set(u"m_fMarkerLength", kv3test::FloatValue(44.0f));
    play.Set(u"m_strSndRay", kv3test::StringValue(u"ray.wav"));
    play.Set(u"m_strSndEmmitter", kv3test::StringValue(u"send.wav"));
    return play;
}

bool LoadStateInto(MiniGameDriver& copy, CGFile& state, CGFile* second) {
    int32_t kind = 0;
    state.Read(&kind, 4);
    return copy->LoadState(&state, second, kv3test::DevicelessRenderer(), nullptr, false);
}

TEST(RaysRecords, ElementRecordsAndWhatALoadSets) {
    EXPECT_EQ(OneOfEach(3).size() - LevelRecord(3, 0, kNone, 1, [](RecordBuilder& b) { WriteBall(b); }).size(), 40u)
        << "a type without looks";
    EXPECT_EQ(OneOfEach(3).size() - LevelRecord(3, 1, [](RecordBuilder& b) { WriteType(b); }, 0, kNone).size(), 33u)
        << "a ball";
    MiniGameDriver play = MiniGameDriver::FromRecord(OneOfEach(3));
    ASSERT_TRUE(play);
    Rays& rays = Of(play);
    EXPECT_EQ(eventtest::Narrow(play->GetName()), "rays");
    EXPECT_EQ(rays.m_vPos, (CGVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(rays.m_rcGame, (CGRect{-100.0f, -90.0f, 100.0f, 90.0f, 0.0f}));
    EXPECT_FLOAT_EQ(rays.m_fRaySpeed, 12.0f);
    ASSERT_EQ(rays.m_arrBallPalette.GetCount(), 1);
    EXPECT_EQ(rays.m_arrBallPalette.GetItems()[0]->m_nType, BallType::kSimple);
    EXPECT_FLOAT_EQ(rays.m_arrBallPalette.GetItems()[0]->m_fR, 20.0f);
    ASSERT_EQ(rays.m_arrBalls.GetCount(), 1);
    const Ball& ball = BallOf(play, 0);
    EXPECT_EQ(ball.m_vPos, (CGVector2{5.0f, 6.0f}));
    EXPECT_FLOAT_EQ(ball.m_fAngle, 0.5f);
    EXPECT_EQ(ball.m_nSources, 2);
    EXPECT_TRUE(ball.m_blLocked);
    EXPECT_EQ(ball.m_nState, Ball::kHovered);
    EXPECT_EQ(play.Record(), OneOfEach(3)) << "written back the same";
}

TEST(RaysRecords, TheVersionGatesTheMarkerAndSoundFields) {
    struct Case {
        int32_t version;
        float markerLength;
        const char* markerTexture;
        const char* raySound;
    };
    const Case cases[] = {{1, 30.0f, "", ""}, {2, 7.0f, "m.png", ""}, {3, 7.0f, "m.png", "ray.wav"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        MiniGameDriver play = MiniGameDriver::FromRecord(OneOfEach(c.version));
        ASSERT_TRUE(play);
        EXPECT_FLOAT_EQ(Of(play).m_fMarkerLength, c.markerLength);
        EXPECT_EQ(eventtest::Narrow(Of(play).m_strTexMarkerFilename.GetText()), c.markerTexture);
        EXPECT_EQ(eventtest::Narrow(Of(play).m_strSndRay.GetText()), c.raySound);
        EXPECT_EQ(BallOf(play, 0).m_nSources, 2);
    }
    for (int32_t version : {0, 5}) EXPECT_FALSE(MiniGameDriver::FromRecord(OneOfEach(version))) << version;
}

TEST(RaysRecords, TheRecordRoundTripsWithLooksAndEventsAndEveryCutFails) {
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_EQ(Of(back).m_pOnIncorrectEvents->GetCount(), 1);
    EXPECT_TRUE(Of(back).m_arrBallPalette.GetItems()[1]->Look(BallType::kNorm));
    EXPECT_FLOAT_EQ(Of(back).m_fMarkerLength, 44.0f);
    EXPECT_TRUE(BallOf(back, 1).m_blLocked);
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(
            CGLevelObject::CreateFromFile(&file, kv3test::DevicelessRenderer(), nullptr, false));
        return static_cast<bool>(object);
    });
}

TEST(RaysRecords, TheStateGoesToTwoStreams) {
    MiniGameDriver play = Designed();
    play->m_nStatePos = 0;
    auto save = [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); };
    testing_support::ExpectStateRoundTrip(save, [](CGFile& stateIn, CGFile& secondIn, CGFile& stateOut,
                                                   CGFile& secondOut) {
        MiniGameDriver copy(kKind);
        return LoadStateInto(copy, stateIn, &secondIn) && copy->SaveState(&stateOut, &secondOut);
    });
    const testing_support::StateBytes bytes = testing_support::StateRecordBytes(save);
    testing_support::ExpectEveryStateCutFails(bytes.first, bytes.second, [](CGFile& state, CGFile& second) {
        MiniGameDriver copy(kKind);
        return LoadStateInto(copy, state, &second);
    });
    // Without the second stream the palette comes back without looks.
    CGMemFile state(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(state, bytes.first, bytes.first.size());
    MiniGameDriver copy(kKind);
    ASSERT_TRUE(LoadStateInto(copy, state, nullptr));
    ASSERT_EQ(Of(copy).m_arrBallPalette.GetCount(), 3);
    EXPECT_EQ(Of(copy).m_arrBallPalette.GetItems()[2]->m_nType, BallType::kMirror);
    EXPECT_FLOAT_EQ(Of(copy).m_arrBallPalette.GetItems()[2]->m_fMirrorH, 8.0f);
    EXPECT_FALSE(Of(copy).m_arrBallPalette.GetItems()[1]->Look(BallType::kNorm));
    EXPECT_EQ(Of(copy).m_pOnIncorrectEvents->GetCount(), 1);
}

// A game saved while its rays ran comes back running them again from the
// ball whose click started them, and ends as the run it was cut from.
TEST(RaysRecords, AGameRestoredWhileRaysRanRunsThemAgain) {
    MiniGameDriver play = Puzzle({{BallType::kMainSource}, {BallType::kSimple}}, {{{0, 0}, 0, 2}, {{100, 0}, 1}});
    ClickAt(play, {0, 0});
    play.Step(0.1f);
    play->m_nStatePos = 0;
    const testing_support::StateBytes bytes = testing_support::StateRecordBytes(
        [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); });
    CGMemFile state(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(state, bytes.first, bytes.first.size());
    MiniGameDriver copy(kKind);
    ASSERT_TRUE(LoadStateInto(copy, state, nullptr));
    EXPECT_EQ(Of(copy).GameState(), Rays::kRunning);
    EXPECT_EQ(Of(copy).Rays().size(), 1u) << "the source's ray starts again";
    RunOut(copy);
    EXPECT_EQ(Of(copy).GameState(), Rays::kOver);
    EXPECT_TRUE(copy.Completed());
    RunOut(play);
    EXPECT_EQ(HitCounts(copy), HitCounts(play)) << "the run lights what the unsaved run lights";
}

// A level record written while rays ran (version 4) keeps the ball that
// started them: the loaded game runs them again and ends as the unsaved
// run does. A game waiting or over writes version 3, and a version-3
// record of a run ends it at the first update without its rays, failed.
TEST(RaysRecords, ALevelRecordWrittenWhileRaysRanRunsThemAgain) {
    MiniGameDriver play = Puzzle({{BallType::kMainSource}, {BallType::kSimple}}, {{{0, 0}, 0, 2}, {{100, 0}, 1}});
    EXPECT_EQ(kv3test::OwnRecordVersion(play.Record(), u"mg_rays_"), Rays::kRecordVersion);
    ClickAt(play, {0, 0});
    const std::vector<uint8_t> record = play.Record();
    EXPECT_EQ(kv3test::OwnRecordVersion(record, u"mg_rays_"), Rays::kPlayRecordVersion);
    MiniGameDriver copy = MiniGameDriver::FromRecord(record);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Of(copy).GameState(), Rays::kRunning);
    EXPECT_EQ(Of(copy).Rays().size(), 1u) << "the source's ray starts again";
    EXPECT_EQ(copy.Record(), record);
    RunOut(copy);
    EXPECT_TRUE(copy.Completed());
    RunOut(play);
    EXPECT_EQ(HitCounts(copy), HitCounts(play)) << "the run lights what the unsaved run lights";
    EXPECT_EQ(kv3test::OwnRecordVersion(play.Record(), u"mg_rays_"), Rays::kRecordVersion) << "the run is over";

    MiniGameDriver older =
        MiniGameDriver::FromRecord(kv3test::OlderOwnRecord(record, u"mg_rays_", Rays::kRecordVersion, 4));
    ASSERT_TRUE(older);
    EXPECT_EQ(Of(older).GameState(), Rays::kRunning);
    EXPECT_TRUE(Of(older).Rays().empty());
    older.Step(1.0f / 60.0f);
    EXPECT_EQ(Of(older).GameState(), Rays::kOver);
    EXPECT_FALSE(older.Completed());
}

TEST(RaysRecords, RefusedRecordsFailWhole) {
    const Writer oneType = [](RecordBuilder& b) { WriteType(b); };
    const Writer oneBall = [](RecordBuilder& b) { WriteBall(b); };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"palette count -1", LevelRecord(3, -1, kNone, 0, kNone)},
        {"palette count 65537", LevelRecord(3, 65537, kNone, 0, kNone)},
        {"palette count past the bytes", LevelRecord(1, 2, oneType, 0, kNone)},
        {"ball count -1", LevelRecord(3, 1, oneType, -1, kNone)},
        {"ball count past the bytes", LevelRecord(1, 1, oneType, 2, oneBall)},
        {"a look of geometry kind 2", LevelRecord(3, 1, [](RecordBuilder& b) { WriteType(b, 2); }, 0, kNone)},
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
        EXPECT_EQ(Of(play).m_arrBallPalette.GetCount(), 0);
        EXPECT_EQ(Of(play).m_arrBalls.GetCount(), 0);
    }
}

// A ball whose type index lies past the palette loads, is no target and
// is found only at its exact centre.
TEST(RaysRecords, ABallOfNoPaletteEntry) {
    MiniGameDriver play = MiniGameDriver::FromRecord(
        LevelRecord(3, 1, [](RecordBuilder& b) { WriteType(b); }, 1, [](RecordBuilder& b) { WriteBall(b, 5); }));
    ASSERT_TRUE(play);
    EXPECT_EQ(Of(play).TypeOf(BallOf(play, 0)), nullptr);
    EXPECT_EQ(Of(play).BallAt({5.0f, 6.0f}), 0);
    EXPECT_EQ(Of(play).BallAt({5.0f, 6.5f}), -1);
    EXPECT_TRUE(Of(play).AllTargetsLit());
}

}  // namespace
}  // namespace KV3::raystest
