// The fly fighters records: the fly record (version 2 and the older one
// without events), the game's record (version 2 and the older one without
// the appear system), round trips with every part present, every cut, the
// saved state on two streams and the records refused whole.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGMemFile.h"
#include "foundation/CRecordTransfer.h"
#include "scene/CGEventArray.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/minigames/tilegrids/FlyFightersTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleFrameKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::flytest {
namespace {

using eventtest::RecordBuilder;
using Part = std::function<void(RecordBuilder&)>;

void EmptyEvents(RecordBuilder& b) { b.Int(1).Int(1).Int(0); }

// A fly record of the version: initial place (1, 2, 3), scale (2, 2, 1),
// angle 0.5, offset (4, 5, 6), click area {-10, -11, 12, 13, 0}, the trail
// fixed in place, attacking, hover speed 7, attack speed 80, factors
// (1.5, 2.5, 3.5), active, target 0, phase 0.25, hover copy 7, fading out,
// fade speeds 2 and 3, alpha 0.75, visible, countdown 33; then `looks`
// (the three present words and their records) and, from version 2,
// `events` (present word and array).
void WriteFly(RecordBuilder& b, int32_t version, const Part& looks, const Part& events) {
    b.Int(version).Vec({1.0f, 2.0f, 3.0f}).Vec({2.0f, 2.0f, 1.0f}).Float(0.5f).Vec({4.0f, 5.0f, 6.0f});
    b.Float(-10.0f).Float(-11.0f).Float(12.0f).Float(13.0f).Float(0.0f);
    b.Byte(false).Byte(true).Float(7.0f).Float(80.0f).Vec({1.5f, 2.5f, 3.5f}).Byte(true);
    b.Vec({0.0f, 0.0f, 0.0f}).Float(0.25f).Float(7.0f).Int(-1).Float(2.0f).Float(3.0f).Float(0.75f).Byte(true);
    b.Float(33.0f);
    looks(b);
    if (version >= 2) events(b);
}
void NoLooks(RecordBuilder& b) { b.Int(0).Int(0).Int(0); }

// A memory file holding the bytes, read from the start.
struct BytesFile : CGMemFile {
    explicit BytesFile(const std::vector<uint8_t>& bytes) : CGMemFile(256, eventtest::kReadWrite) {
        testing_support::RecordKitFill(*this, bytes, bytes.size());
    }
};

TEST(FlyFightersRecords, TheFlyRecord) {
    kv3test::Counted<Fly> bare(new Fly());
    bare->SetStartAttackEvents(nullptr);
    CGMemFile written(256, eventtest::kReadWrite);
    ASSERT_TRUE(bare->Save(&written));
    EXPECT_EQ(written.Tell(), Fly::kRecordBytes) << "a fly without looks and events";

    RecordBuilder b;
    WriteFly(b, 2, NoLooks, EmptyEvents);
    const std::vector<uint8_t> bytes = b.Bytes();
    BytesFile file(bytes);
    kv3test::Counted<Fly> fly(Fly::Read(&file, nullptr, nullptr, false));
    ASSERT_TRUE(fly);
    EXPECT_EQ(file.Tell(), bytes.size());
    EXPECT_EQ(fly->m_vInitPos, (CGVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(fly->m_vInitScale, (CGVector3{2.0f, 2.0f, 1.0f}));
    EXPECT_FLOAT_EQ(fly->m_fInitAngleZ, 0.5f);
    EXPECT_EQ(fly->m_vPos, (CGVector3{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(fly->m_rcCollis, (CGRect{-10.0f, -11.0f, 12.0f, 13.0f, 0.0f}));
    EXPECT_FALSE(fly->m_blTrailPS_MoveEmitterPos);
    EXPECT_TRUE(fly->m_blStateAttack);
    EXPECT_FLOAT_EQ(fly->m_fWaitingSpeed, 7.0f);
    EXPECT_FLOAT_EQ(fly->m_fAttackSpeed, 80.0f);
    EXPECT_EQ(fly->m_vWaitingSinFactors, (CGVector3{1.5f, 2.5f, 3.5f}));
    EXPECT_FLOAT_EQ(fly->m_fPhase, 0.25f);
    EXPECT_EQ(fly->m_nFade, Fly::kFadingOut);
    EXPECT_FLOAT_EQ(fly->m_fAlphaSpeedIn, 2.0f);
    EXPECT_FLOAT_EQ(fly->m_fAlphaSpeedOut, 3.0f);
    EXPECT_FLOAT_EQ(fly->m_fAlpha, 0.75f);
    EXPECT_FLOAT_EQ(fly->m_fAttackCountdown, 33.0f);
    CGMemFile again(256, eventtest::kReadWrite);
    ASSERT_TRUE(fly->Save(&again));
    EXPECT_EQ(testing_support::RecordKitBytes(again), bytes);

    // Version 1 has no events: the fly gets an empty list.
    RecordBuilder old;
    WriteFly(old, 1, NoLooks, EmptyEvents);
    BytesFile oldFile(old.Bytes());
    kv3test::Counted<Fly> older(Fly::Read(&oldFile, nullptr, nullptr, false));
    ASSERT_TRUE(older);
    ASSERT_TRUE(older->m_pOnStartAttackEvents);
    EXPECT_EQ(older->m_pOnStartAttackEvents->GetCount(), 0);
}

// A game whose every part is present: a model fly with both animations, a
// trail and start-attack events, both event lists and the appear system.
MiniGameDriver Designed() {
    MiniGameDriver play = Game3D(2);
    play.Set(u"m_strSndMoveFilename", kv3test::FileValue(u"buzz.wav"));
    play.Set(u"m_fFarZ", kv3test::FloatValue(700.0f));
    play.Set(u"m_rcFlyEmitter", kv3test::RectValue({1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    Fly& model = Model(play);
    kv3test::Counted<CGSpriteAnimation> norm(new CGSpriteAnimation());
    kv3test::Counted<CGSpriteAnimation> attack(new CGSpriteAnimation());
    spritetest::AddFrame(*norm.get(), 0.1f);
    spritetest::AddFrame(*attack.get(), 0.2f);
    spritetest::AddFrame(*attack.get(), 0.3f);
    EXPECT_TRUE(model.SetProperty(u"m_pAnimNorm", kv3test::ObjectValue(norm.get())));
    EXPECT_TRUE(model.SetProperty(u"m_pAnimAttack", kv3test::ObjectValue(attack.get())));
    kv3test::Counted<CGeneralParticleSystem> trail(new CGeneralParticleSystem(nullptr));
    EXPECT_TRUE(model.SetProperty(u"m_pTrailPS", kv3test::ObjectValue(trail.get())));
    model.m_pOnStartAttackEvents->Add(kv3test::PuzzleFrame::CounterEvent(u"attacks", 1).get());
    Of(play).m_pOnFlyClickEvents->Add(kv3test::PuzzleFrame::CounterEvent(u"clicks", 1).get());
    Of(play).m_pOnFlyKickEvents->Add(kv3test::PuzzleFrame::VariableEvent(u"lost", true).get());
    kv3test::Counted<CGeneralParticleSystem> appear(new CGeneralParticleSystem(nullptr));
    EXPECT_TRUE(play.Set(u"m_pAppearFlyPS", kv3test::ObjectValue(appear.get())));
    return play;
}

TEST(FlyFightersRecords, TheGameRecordRoundTripsAndEveryCutFails) {
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    Fly& model = Model(back);
    ASSERT_TRUE(model.m_pAnimAttack);
    EXPECT_EQ(model.m_pAnimAttack->GetFrameCount(), 2);
    EXPECT_TRUE(model.m_pTrailPS);
    EXPECT_EQ(model.m_pOnStartAttackEvents->GetCount(), 1);
    EXPECT_EQ(model.m_rcCollis, (CGRect{-8.0f, -8.0f, 8.0f, 8.0f, 0.0f}));
    EXPECT_EQ(Of(back).m_pOnFlyKickEvents->GetCount(), 1);
    EXPECT_TRUE(Of(back).m_pAppearFlyPS);
    EXPECT_EQ(Of(back).m_boxWaitArea.vMin, (CGVector3{-200.0f, -200.0f, 100.0f}));
    EXPECT_FLOAT_EQ(Of(back).m_fFarZ, 700.0f);
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(
            CGLevelObject::CreateFromFile(&file, kv3test::DevicelessRenderer(), nullptr, false));
        return static_cast<bool>(object);
    });
    // A new game clones the model with its looks and starts one appear
    // effect per fly.
    back.NewGame(3);
    EXPECT_EQ(Of(back).m_arrEffects.GetCount(), 2);
    EXPECT_EQ(FlyOf(back, 1).m_pAnimAttack->GetFrameCount(), 2);
    EXPECT_EQ(Of(back).m_arrEffects.GetPosition(1), FlyOf(back, 1).m_vPos);
}

// A game record of the version, kind first: name "flies", sound
// "buzz.wav", position (1, 2, 3), the over byte, near 150 and far 900,
// 5 flies at attack speed 300, waits 10 to 20, hover speeds 0.5 to 1.5,
// then `model` (present word and fly record), two empty event lists,
// from version 2 `appear` and from version 3 an empty fly list.
std::vector<uint8_t> GameRecord(int32_t version, bool over, const Part& model, const Part& appear) {
    RecordBuilder b;
    b.Int(kKind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    b.Int(version).Str(u"flies").Str(u"buzz.wav").Vec({1.0f, 2.0f, 3.0f});
    b.Float(-50.0f).Float(-50.0f).Float(50.0f).Float(50.0f).Float(0.0f).Byte(over).Float(150.0f).Float(900.0f);
    b.Vec({-100.0f, -100.0f, -100.0f}).Vec({100.0f, 100.0f, 100.0f});
    b.Vec({-30.0f, -30.0f, 60.0f}).Vec({30.0f, 30.0f, 90.0f});
    b.Float(-32.0f).Float(-32.0f).Float(32.0f).Float(32.0f).Float(50.0f);
    b.Int(5).Float(300.0f).Float(10.0f).Float(20.0f).Float(0.5f).Float(1.5f);
    model(b);
    EmptyEvents(b);
    EmptyEvents(b);
    if (version >= 2) appear(b);
    if (version >= 3) b.Int(0);  // no flies
    return b.Bytes();
}
void AFly(RecordBuilder& b) {
    b.Int(1);
    WriteFly(b, 2, NoLooks, EmptyEvents);
}
void NoFly(RecordBuilder& b) { b.Int(0); }
void NoSystem(RecordBuilder& b) { b.Int(0); }

TEST(FlyFightersRecords, TheGameRecordAndItsOlderVersions) {
    const std::vector<uint8_t> bytes = GameRecord(3, true, AFly, NoSystem);
    MiniGameDriver play = MiniGameDriver::FromRecord(bytes);
    ASSERT_TRUE(play);
    Game& game = Of(play);
    EXPECT_EQ(eventtest::Narrow(play->GetName()), "flies");
    EXPECT_EQ(eventtest::Narrow(game.m_strSndMoveFilename.GetText()), "buzz.wav");
    EXPECT_EQ(game.m_vPos, (CGVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(game.IsOver());
    EXPECT_FLOAT_EQ(game.m_fNearZ, 150.0f);
    EXPECT_FLOAT_EQ(game.m_fFarZ, 900.0f);
    EXPECT_EQ(game.m_boxArea.vMax, (CGVector3{100.0f, 100.0f, 100.0f}));
    EXPECT_EQ(game.m_boxWaitArea.vMin, (CGVector3{-30.0f, -30.0f, 60.0f}));
    EXPECT_EQ(game.m_nInitFlyCount, 5);
    EXPECT_FLOAT_EQ(game.m_fAttackSpeed, 300.0f);
    EXPECT_EQ(game.m_vAttackWaitingMinMax, (CGVector2{10.0f, 20.0f}));
    EXPECT_EQ(game.m_vWaitingSpeedMinMax, (CGVector2{0.5f, 1.5f}));
    EXPECT_EQ(Model(play).m_vInitPos, (CGVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(play.Record(), bytes);
    // Version 2 ends with the appear system: no flies.
    MiniGameDriver second = MiniGameDriver::FromRecord(GameRecord(2, true, AFly, NoSystem));
    ASSERT_TRUE(second);
    EXPECT_TRUE(Of(second).IsOver());
    EXPECT_EQ(Of(second).m_arrFlies.GetCount(), 0);
    // Version 1 ends with the event lists; without a model fly in the
    // record the game keeps its own.
    MiniGameDriver older = MiniGameDriver::FromRecord(GameRecord(1, false, NoFly, NoSystem));
    ASSERT_TRUE(older);
    EXPECT_FALSE(Of(older).m_pAppearFlyPS);
    ASSERT_TRUE(Of(older).m_pFlyTemplate);
    EXPECT_EQ(Model(older).m_vInitPos, (CGVector3{}));
}

TEST(FlyFightersRecords, RefusedRecordsFailWhole) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"a trail of an unknown particle kind",
         GameRecord(2, false,
                    [](RecordBuilder& b) {
                        b.Int(1);
                        WriteFly(b, 2, [](RecordBuilder& l) { l.Int(0).Int(0).Int(1).Int(9); }, EmptyEvents);
                    },
                    NoSystem)},
        {"an appear system of an unknown kind",
         GameRecord(2, false, AFly, [](RecordBuilder& b) { b.Int(1).Int(-3); })},
        {"start-attack events past the bytes",
         GameRecord(2, false,
                    [](RecordBuilder& b) {
                        b.Int(1);
                        WriteFly(b, 2, NoLooks, [](RecordBuilder& e) { e.Int(1).Int(1).Int(1000); });
                    },
                    NoSystem)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(MiniGameDriver::FromRecord(c.bytes, kv3test::DevicelessRenderer()));
        MiniGameDriver play = Designed();
        BytesFile file(c.bytes);
        int32_t kind = 0;
        file.Read(&kind, 4);
        EXPECT_FALSE(play->Load(&file, kv3test::DevicelessRenderer(), nullptr, false));
        EXPECT_FALSE(Of(play).m_pFlyTemplate);
        EXPECT_FALSE(Of(play).m_pAppearFlyPS);
    }
}

TEST(FlyFightersRecords, TheStateGoesToTwoStreams) {
    MiniGameDriver play = Designed();
    play.NewGame(6);
    play.Step(0.1f);
    Model(play).m_fAttackCountdown = 12.5f;
    play->m_nStatePos = 0;
    const testing_support::StateBytes bytes =
        kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    // The restored game has the model's state and goes on with its flies
    // where they flew.
    BytesFile state(bytes.first);
    BytesFile second(bytes.second);
    MiniGameDriver copy(kKind);
    ASSERT_TRUE(kv3test::LoadGameState(copy, state, second, kv3test::DevicelessRenderer()));
    EXPECT_EQ(Model(copy).m_pAnimNorm->GetFrameCount(), 1);
    EXPECT_FLOAT_EQ(Model(copy).m_fAttackCountdown, 12.5f);
    ASSERT_EQ(Of(copy).m_arrFlies.GetCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(FlyOf(copy, i).m_vPos, FlyOf(play, i).m_vPos) << i;
        EXPECT_FLOAT_EQ(FlyOf(copy, i).m_fAttackCountdown, FlyOf(play, i).m_fAttackCountdown) << i;
    }
    // A version 1 state (without the flies: a count and each fly's fields)
    // makes new flies at its first update.
    const size_t fields = testing_support::RecordBytes([&](CGFile& file) {
                              CRecordTransfer t = CRecordTransfer::Writer(file, 1);
                              return FlyOf(play, 0).TransferFields(t);
                          }).size();
    const std::vector<uint8_t> flyless = kv3test::OlderState(play, bytes.first, 1, 4 + 2 * fields);
    MiniGameDriver older = kv3test::GameFromState({flyless, bytes.second}, kKind, kv3test::DevicelessRenderer());
    ASSERT_TRUE(older);
    EXPECT_EQ(Of(older).m_arrFlies.GetCount(), 0);
    older.Step(0.1f);
    EXPECT_EQ(Of(older).m_arrFlies.GetCount(), 2);
    // Without the second stream the model keeps its looks.
    BytesFile firstOnly(bytes.first);
    MiniGameDriver kept = Designed();
    int32_t kind = 0;
    firstOnly.Read(&kind, 4);
    ASSERT_TRUE(kept->LoadState(&firstOnly, nullptr, nullptr, nullptr, false));
    ASSERT_TRUE(Model(kept).m_pAnimNorm);
    EXPECT_EQ(Model(kept).m_pAnimNorm->GetFrameCount(), 1);
    EXPECT_FLOAT_EQ(Model(kept).m_fAttackCountdown, 12.5f);
}

// A game record brings each fly's play within what play carries on: a
// hover phase at the float range's end (which the hover multiplies into an
// angle) loads as the largest phase, an alpha beyond 1 as 1, an unknown
// fade as steady; the flies go on hovering at points that are numbers and
// the game's next record loads again.
TEST(FlyFightersRecords, AFlysPlayIsBoundedToWhatPlayCarries) {
    struct Case {
        const char* name;
        std::function<void(Fly&)> damage;
        std::function<bool(const Fly&)> bounded;
    };
    const Case cases[] = {
        {"phase", [](Fly& fly) { fly.m_fPhase = FLT_MAX; },
         [](const Fly& fly) { return fly.m_fPhase == Fly::kMaxPhase; }},
        {"alpha", [](Fly& fly) { fly.m_fAlpha = FLT_MAX; }, [](const Fly& fly) { return fly.m_fAlpha == 1.0f; }},
        {"fade", [](Fly& fly) { fly.m_nFade = 7; }, [](const Fly& fly) { return fly.m_nFade == Fly::kSteady; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MiniGameDriver play = Game3D(3);
        play.NewGame(2024);
        play.Step(0.1f);
        ASSERT_EQ(Of(play).m_arrFlies.GetCount(), 3);
        c.damage(FlyOf(play, 0));
        MiniGameDriver game = MiniGameDriver::FromRecord(play.Record(), kv3test::DevicelessRenderer());
        ASSERT_TRUE(game);
        EXPECT_TRUE(c.bounded(FlyOf(game, 0)));
        game.Step(0.25f, 4);
        const CGVector3 at = FlyOf(game, 0).m_vPos;
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        EXPECT_TRUE(MiniGameDriver::FromRecord(game.Record(), kv3test::DevicelessRenderer()))
            << "the record it wrote was refused";
    }
}

}  // namespace
}  // namespace KV3::flytest
