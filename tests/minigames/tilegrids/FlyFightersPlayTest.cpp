// The fly fighters game played: the random draws that arm a fly, swatting,
// winning, the kick that loses, a restored game's first update, the edit
// mode, and a seeded play-through with its skip path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "effects/particles/CGeneralParticleSystem.h"
#include "foundation/CGFile.h"
#include "foundation/MathFunctions.h"
#include "platform/os/Random.h"
#include "scene/CGEventArray.h"
#include "tests/minigames/tilegrids/FlyFightersTestSupport.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleFrameKit.h"
#include "tests/support/StateKit.h"

namespace KV3::flytest {
namespace {

using kv3test::Held;

constexpr float kPi = 3.14159265f;

// The first n draws of the engine generator after seeding it.
std::vector<float> Draws(uint32_t seed, int32_t n) {
    plat::Random::Seed(seed);
    std::vector<float> r;
    for (int32_t i = 0; i < n; ++i) r.push_back(Math_Random01());
    return r;
}

// A game in a frame whose counters "clicks" and "kicks" count the click
// and kick events.
struct FramedGame {
    explicit FramedGame(int32_t flies) : play(Game3D(flies)) {
        scene.AddCounter(u"clicks");
        scene.AddCounter(u"kicks");
        scene.Hold(play.get());
        Of(play).m_pOnFlyClickEvents->Add(kv3test::PuzzleFrame::CounterEvent(u"clicks", 1).get());
        Of(play).m_pOnFlyKickEvents->Add(kv3test::PuzzleFrame::CounterEvent(u"kicks", 1).get());
    }
    kv3test::PuzzleFrame scene;
    MiniGameDriver play;
};

// What the draws give a fly, in the order each arming takes them: Init in
// edit mode (phase, z, y, x, speed, countdown), Init in play (z, y, x,
// phase, speed, countdown) and the model's re-arming after a kick in edit
// mode (phase, speed, countdown; factors kept).
TEST(FlyFightersPlay, TheDrawOrders) {
    enum Arming { kEdit, kPlay, kRearm };
    struct Case {
        Arming arming;
        int32_t phase, z, y, x, speed, countdown;  // index of each draw, -1: kept
    };
    const Case cases[] = {{kEdit, 0, 1, 2, 3, 4, 5}, {kPlay, 3, 0, 1, 2, 4, 5}, {kRearm, 0, -1, -1, -1, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        MiniGameDriver play = Game3D(1);
        CEditParamValue range;
        range.SetRange(1.0f, 3.0f);
        play.Set(u"m_vWaitingSpeedMinMax", range);
        range.SetRange(10.0f, 20.0f);
        play.Set(u"m_vAttackWaitingMinMax", range);
        play.Set(u"m_blEditMode", kv3test::BoolValue(c.arming != kPlay));
        const CGVector3 factors{4.0f, 5.0f, 6.0f};
        Model(play).m_vWaitingSinFactors = factors;
        if (c.arming == kRearm) {
            play.NewGame(1);
            Model(play).m_vWaitingSinFactors = factors;
            Model(play).m_blStateAttack = true;
            Model(play).m_vPos = {};
            Model(play).m_blActive = false;
            Model(play).m_fAlpha = 0.5f;
            MiniGameDriver::Seed(77);
            play.Step(0.1f);
        } else {
            play.NewGame(77);
        }
        const std::vector<float> r = Draws(77, 6);
        ASSERT_EQ(Of(play).m_arrFlies.GetCount(), c.arming == kPlay ? 1 : 0);
        Fly& fly = c.arming == kPlay ? FlyOf(play, 0) : Model(play);
        auto factor = [&](int32_t draw, float kept) { return draw < 0 ? kept : r[draw] * 10.0f; };
        EXPECT_FLOAT_EQ(fly.m_fPhase, r[c.phase] * kPi);
        EXPECT_FLOAT_EQ(fly.m_vWaitingSinFactors.z, factor(c.z, factors.z));
        EXPECT_FLOAT_EQ(fly.m_vWaitingSinFactors.y, factor(c.y, factors.y));
        EXPECT_FLOAT_EQ(fly.m_vWaitingSinFactors.x, factor(c.x, factors.x));
        EXPECT_FLOAT_EQ(fly.m_fWaitingSpeed, 1.0f + r[c.speed] * 2.0f);
        EXPECT_FLOAT_EQ(fly.m_fWaitingSpeedCopy, fly.m_fWaitingSpeed);
        EXPECT_FLOAT_EQ(fly.m_fAttackCountdown, 10.0f + r[c.countdown] * 10.0f);
        EXPECT_FLOAT_EQ(fly.m_fAttackSpeed, 450.0f);
        EXPECT_TRUE(fly.m_blActive && fly.m_blVisible);
        EXPECT_FALSE(fly.m_blStateAttack);
        EXPECT_EQ(fly.m_nFade, Fly::kFadingIn);
        EXPECT_FLOAT_EQ(fly.m_fAlpha, 0.0f);
        if (c.arming == kPlay) {
            const CGVector3 hover = fly.HoverPos(Of(play).m_boxWaitArea, fly.m_fPhase);
            EXPECT_EQ(fly.m_vPos, hover) << "a new fly starts on its hover curve";
        }
    }
}

// One click swats every active fly under it; the click that leaves none
// active wins, though the swatted flies still fade out.
TEST(FlyFightersPlay, OneClickSwatsTwoOverlappingFlies) {
    FramedGame game(3);
    MiniGameDriver& play = game.play;
    play.NewGame(5);
    Park(FlyOf(play, 0), {0.0f, 0.0f, 200.0f});
    Park(FlyOf(play, 1), {4.0f, 0.0f, 200.0f});
    Park(FlyOf(play, 2), {150.0f, 0.0f, 200.0f});
    EXPECT_TRUE(play.Click(400.0f, 384.0f).taken);
    EXPECT_EQ(game.scene.Counter(u"clicks"), 0) << "a miss runs no events";
    EXPECT_TRUE(play.Click(514.0f, 384.0f).captured);
    EXPECT_FALSE(FlyOf(play, 0).m_blActive);
    EXPECT_FALSE(FlyOf(play, 1).m_blActive);
    EXPECT_EQ(FlyOf(play, 1).m_nFade, Fly::kFadingOut);
    EXPECT_TRUE(FlyOf(play, 2).m_blActive);
    EXPECT_EQ(game.scene.Counter(u"clicks"), 1);
    EXPECT_EQ(play.CompletionBits(), 0u);
    play.Click(662.0f, 384.0f);
    EXPECT_EQ(play.CompletionBits(), 1u);
    EXPECT_TRUE(Of(play).IsOver());
    EXPECT_EQ(game.scene.Counter(u"clicks"), 2);
    EXPECT_EQ(FlyOf(play, 2).m_nFade, Fly::kFadingOut);
    // Over: clicks do nothing.
    Park(FlyOf(play, 0), {0.0f, 0.0f, 200.0f});
    FlyOf(play, 0).m_blActive = true;
    EXPECT_FALSE(play.Click(512.0f, 384.0f).taken);
    EXPECT_TRUE(FlyOf(play, 0).m_blActive);
}

TEST(FlyFightersPlay, AFlyCountOfZeroWinsAtTheNextClick) {
    MiniGameDriver play = Game3D(0);
    play.NewGame(1);
    EXPECT_EQ(Of(play).m_arrFlies.GetCount(), 0);
    play.Step(1.0f, 3);
    EXPECT_EQ(play.CompletionBits(), 0u) << "only a click wins";
    play.Click(0.0f, 0.0f);
    EXPECT_EQ(play.CompletionBits(), 1u);
}

// A fly count from data beyond 1,024 makes 1,024 flies; a negative one
// makes none.
TEST(FlyFightersPlay, TheFlyCountIsBounded) {
    struct Case {
        int32_t asked;
        int32_t made;
    };
    for (const Case& c : {Case{70000, 1024}, Case{1025, 1024}, Case{1024, 1024}, Case{-5, 0}}) {
        SCOPED_TRACE(c.asked);
        MiniGameDriver play = Game3D(c.asked);
        play.NewGame(1);
        EXPECT_EQ(Of(play).m_arrFlies.GetCount(), c.made);
    }
}

// A general system of `count` particles living 100 s whose reset runs a
// pre-run of `seconds` (a quarter of it simulated, in steps of 0.01 s).
Held<CParticleSystem> PreRunSystem(int32_t count, float seconds) {
    Held<CGeneralParticleSystem> system(new CGeneralParticleSystem(nullptr));
    system->m_Params.m_nParticlesCount = count;
    system->m_Params.m_fLifeTime = {100.0f, 100.0f};
    system->m_Params.m_nEnableSmallSizeDead = 0;
    system->m_fOnResetForceTimeUpdateTime = seconds;
    return Held<CParticleSystem>(system.release());
}

// The particles of a general system.
const std::vector<SGeneralParticle> Particles(CParticleSystem* system) {
    auto* general = dynamic_cast<CGeneralParticleSystem*>(system);
    std::vector<SGeneralParticle> particles;
    for (int32_t i = 0; general && i < general->GetParticleCount(); ++i) particles.push_back(general->GetParticle(i));
    return particles;
}

// Each fly has a trail and an appear effect of its own, cloned from the
// model's with their own run (their own draws, their own pre-run), not the
// particles of another fly; and what a new game makes is bounded by what
// the record names, not by its product with the flies: all the flies'
// trails together, and all their appear effects, hold and pre-run no more
// than one system may (2^14 particles, 2^22 particle steps). Counted over
// every fly: the particles made and the pre-run steps they ran (their age
// in steps of 0.01 s after the step of their birth).
TEST(FlyFightersPlay, EachFlyRunsEffectsOfItsOwnAndAllTogetherStayWithinOneSystem) {
    struct SCase {
        int32_t flies;
        int32_t particles;  // in the model's trail and appear effect
        float preRun;
        int32_t made;   // particles in each fly's trail and effect
        int32_t steps;  // pre-run steps each ran
    };
    const SCase cases[] = {
        {4, 3, 0.5f, 3, 12},
        // Each of 1,024 flies has a share of 16 particles (a count beyond
        // it is played at it) and 4,096 pre-run steps of one particle.
        {1024, 17, 0.5f, 16, 12},
        {1024, 16, 0.5f, 16, 12},
        {1024, 3, 60.0f, 3, 1365},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flies << " flies of " << c.particles);
        MiniGameDriver play = Game3D(c.flies);
        Model(play).m_pTrailPS.Adopt(PreRunSystem(c.particles, c.preRun).release());
        Of(play).m_pAppearFlyPS.Adopt(PreRunSystem(c.particles, c.preRun).release());
        play.NewGame(3);
        ASSERT_EQ(Of(play).m_arrFlies.GetCount(), c.flies);
        ASSERT_EQ(Of(play).m_arrEffects.GetCount(), c.flies);
        int64_t particles = 0;
        int64_t steps = 0;
        std::vector<SGeneralParticle> first;
        for (int32_t i = 0; i < c.flies; ++i) {
            Held<CParticleSystem> effect(Of(play).m_arrEffects.GetSystem(i));
            for (CParticleSystem* system : {FlyOf(play, i).m_pTrailPS.Peek(), effect.get()}) {
                ASSERT_NE(system, Model(play).m_pTrailPS.Peek());
                const std::vector<SGeneralParticle> own = Particles(system);
                ASSERT_EQ(static_cast<int32_t>(own.size()), c.made) << i;
                particles += c.made;
                for (const SGeneralParticle& particle : own) {
                    if (particle.nState == SGeneralParticle::kAlive) steps += std::lround(particle.fAge / 0.01f) + 1;
                }
                if (own.empty()) continue;
                EXPECT_NEAR(own[0].fAge, 0.01f * static_cast<float>(c.steps - 1), 0.05f) << i;
                if (first.empty()) {
                    first = own;
                } else {
                    EXPECT_NE(own[0].vPos, first[0].vPos) << i << ": a run of its own";
                }
            }
        }
        EXPECT_LE(particles, 2 * int64_t{CParticleSystem::kMaxParticles});
        EXPECT_LE(steps, 2 * CParticleSystem::kMaxPreRunParticleSteps);
    }
}

// The first fly to reach the front runs the kick events once and ends the
// game without completion; the lost game is not complete, so a skip after it
// completes it.
TEST(FlyFightersPlay, AKickLosesOnceAndSkipCompletesTheLostGame) {
    FramedGame game(2);
    MiniGameDriver& play = game.play;
    play.NewGame(9);
    for (int32_t i = 0; i < 2; ++i) {
        FlyOf(play, i).m_blStateAttack = true;
        FlyOf(play, i).m_vPos = {0.0f, 0.0f, i == 0 ? 0.0f : 30.0f};
    }
    play.Step(0.05f);
    EXPECT_TRUE(Of(play).IsOver());
    EXPECT_EQ(game.scene.Counter(u"kicks"), 1);
    EXPECT_TRUE(FlyOf(play, 1).m_blStateAttack) << "still on its way";
    play.Step(0.05f);
    EXPECT_FALSE(FlyOf(play, 1).m_blStateAttack) << "an attack ends at once while over";
    EXPECT_EQ(game.scene.Counter(u"kicks"), 1);
    EXPECT_EQ(play.CompletionBits(), 0u);
    play.Command(13);
    EXPECT_EQ(Of(play).m_arrFlies.GetCount(), 0) << "skip releases the flies";
    EXPECT_EQ(play.CompletionBits(), 0x1u);
    EXPECT_EQ(game.scene.Counter(u"kicks"), 1);
    // Without kick events a kick does not end the game.
    MiniGameDriver bare = Game3D(1);
    bare.NewGame(9);
    Of(bare).m_pOnFlyKickEvents.Release();
    FlyOf(bare, 0).m_blStateAttack = true;
    FlyOf(bare, 0).m_vPos = {};
    bare.Step(0.05f);
    EXPECT_FALSE(Of(bare).IsOver());
}

// A game of `flies` flies whose first fly has just kicked (or, with
// `won`, whose every fly is swatted), on seed 9.
MiniGameDriver Ended(int32_t flies, bool won) {
    MiniGameDriver play = Game3D(flies);
    play.NewGame(9);
    if (won) {
        for (int32_t i = 0; i < flies; ++i) {
            Park(FlyOf(play, i), {i * 60.0f - 60.0f, 0.0f, 200.0f});
            const CGVector2 at = Centre(ProjectedRect(play, FlyOf(play, i)));
            play.Click(at.x, at.y);
        }
    } else {
        FlyOf(play, 0).m_blStateAttack = true;
        FlyOf(play, 0).m_vPos = {};
        play.Step(0.05f);
    }
    EXPECT_TRUE(Of(play).IsOver());
    return play;
}

// A game as it stands, or loaded from its level record or its saved state.
enum class Kept { kNeverSaved, kRecord, kState };

MiniGameDriver KeptAs(MiniGameDriver& ended, Kept kept) {
    if (kept == Kept::kRecord) return MiniGameDriver::FromRecord(ended.Record());
    if (kept == Kept::kState) {
        auto save = [&](CGFile& state, CGFile& second) { return ended->SaveState(&state, &second); };
        return kv3test::GameFromState(testing_support::StateRecordBytes(save), kKind, nullptr);
    }
    return std::move(ended);
}

// What an ended game does: over and its completion bits after 260 s of play
// (past the longest attack countdown), whether a fly attacked meanwhile,
// the same after a click on each fly still active, and the completion bits
// after a skip.
struct Aftermath {
    bool over = false;
    uint32_t completion = 0;
    bool attacked = false;
    bool overAfterClicks = false;
    uint32_t completionAfterClicks = 0;
    uint32_t completionAfterSkip = 0;
    bool operator==(const Aftermath&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Aftermath& a) {
    return out << "over " << a.over << ", completion " << a.completion << ", attacked " << a.attacked
               << ", over after clicks " << a.overAfterClicks << ", completion after clicks "
               << a.completionAfterClicks << ", completion after skip " << a.completionAfterSkip;
}

Aftermath PlayedOn(int32_t flies, bool won, Kept kept) {
    Aftermath out;
    MiniGameDriver ended = Ended(flies, won);
    MiniGameDriver waited = KeptAs(ended, kept);
    EXPECT_TRUE(waited);
    if (!waited) return out;
    for (int32_t i = 0; i < 1040; ++i) {
        waited.Step(0.25f);
        for (const Fly* fly : Of(waited).m_arrFlies) out.attacked = out.attacked || fly->m_blStateAttack;
    }
    out.over = Of(waited).IsOver();
    out.completion = waited.CompletionBits();
    MiniGameDriver again = Ended(flies, won);
    MiniGameDriver clicked = KeptAs(again, kept);
    clicked.Step(0.05f);
    for (Fly* fly : Of(clicked).m_arrFlies) {
        if (!fly->m_blActive || !fly->m_blVisible) continue;
        const CGVector2 at = Centre(ProjectedRect(clicked, *fly));
        clicked.Click(at.x, at.y);
    }
    out.overAfterClicks = Of(clicked).IsOver();
    out.completionAfterClicks = clicked.CompletionBits();
    clicked.Command(13);
    out.completionAfterSkip = clicked.CompletionBits();
    return out;
}

// A game lost to a kick stays lost through its level record and its saved
// state, as the game never saved does: over, no fly attacks, clicks do
// nothing and a skip completes it; with three flies the two left are still
// active. A won game reads back won.
TEST(FlyFightersPlay, ALostGameStaysLostAndAWonGameWonThroughASave) {
    struct Case {
        const char* what;
        int32_t flies;
        bool won;
        Aftermath expected;
    };
    const Case cases[] = {
        {"one fly, lost", 1, false, {true, 0u, false, true, 0u, 1u}},
        {"three flies, lost", 3, false, {true, 0u, false, true, 0u, 1u}},
        {"three flies, won", 3, true, {true, 1u, false, true, 1u, 1u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Kept kept : {Kept::kNeverSaved, Kept::kRecord, Kept::kState}) {
            SCOPED_TRACE(static_cast<int>(kept));
            EXPECT_EQ(PlayedOn(c.flies, c.won, kept), c.expected);
        }
    }
}

// A game read back from its record (a restored saved game) goes on with
// its flies as they flew, the swatted ones included; one read without flies
// (not yet started) makes them at its first update, unless it is over; a
// level started from its file resets first and its first update draws
// nothing more.
TEST(FlyFightersPlay, ARestoredGameGoesOnWithItsFlies) {
    MiniGameDriver play = Game3D(3);
    play.NewGame(2024);
    play.Step(0.05f, 4);
    const CGVector2 at = Centre(ProjectedRect(play, FlyOf(play, 0)));
    play.Click(at.x, at.y);
    ASSERT_FALSE(FlyOf(play, 0).m_blActive);
    MiniGameDriver restored = play.Reloaded();
    ASSERT_TRUE(restored);
    ASSERT_EQ(Of(restored).m_arrFlies.GetCount(), 3);
    EXPECT_FALSE(FlyOf(restored, 0).m_blActive) << "the swatted fly came back";
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(FlyOf(restored, i).m_vPos, FlyOf(play, i).m_vPos) << i;
    const uint32_t before = plat::Random::State();
    restored.Step(0.01f);
    EXPECT_EQ(plat::Random::State(), before) << "no new game was dealt";
    EXPECT_EQ(Of(restored).m_arrFlies.GetCount(), 3);
    MiniGameDriver fresh = Game3D(3).Reloaded();
    EXPECT_EQ(Of(fresh).m_arrFlies.GetCount(), 0) << "a game not yet started has no flies";
    fresh.Step(0.01f);
    EXPECT_EQ(Of(fresh).m_arrFlies.GetCount(), 3);
    play.Command(13);
    MiniGameDriver over = play.Reloaded();
    over.Step(0.01f);
    EXPECT_TRUE(Of(over).IsOver());
    EXPECT_EQ(Of(over).m_arrFlies.GetCount(), 0);

    MiniGameDriver started = Game3D(3).Reloaded();
    started.NewGame(4);
    const Fly* first = &FlyOf(started, 0);
    const uint32_t drawn = plat::Random::State();
    started.Step(0.01f, 2);
    EXPECT_EQ(plat::Random::State(), drawn);
    EXPECT_EQ(&FlyOf(started, 0), first);
}

// In edit mode only the model fly lives; a click on it runs the click
// events and nothing else.
TEST(FlyFightersPlay, EditModeClicksRunOnlyTheClickEvents) {
    FramedGame game(3);
    MiniGameDriver& play = game.play;
    play.Set(u"m_blEditMode", kv3test::BoolValue(true));
    play.NewGame(2);
    EXPECT_EQ(Of(play).m_arrFlies.GetCount(), 0);
    Park(Model(play), {20.0f, 0.0f, 200.0f});
    play.Click(532.0f, 384.0f);
    play.Click(600.0f, 384.0f);
    EXPECT_EQ(game.scene.Counter(u"clicks"), 1);
    EXPECT_TRUE(Model(play).m_blActive);
    EXPECT_EQ(play.CompletionBits(), 0u);
}

// Seeded, three flies: the script clicks inside each fly's projected
// rectangle, the third click completes. Skip path: a skip on a new game.
TEST(FlyFightersPlay, PlayThroughAndSkip) {
    MiniGameDriver play = Game3D(3);
    play.NewGame(2024);
    ASSERT_EQ(Of(play).m_arrFlies.GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        play.Step(0.05f, 4);
        ASSERT_TRUE(FlyOf(play, i).m_blActive);
        const CGVector2 at = Centre(ProjectedRect(play, FlyOf(play, i)));
        for (int32_t j = i + 1; j < 3; ++j) ASSERT_FALSE(ProjectedRect(play, FlyOf(play, j)).Contains(at));
        EXPECT_EQ(play.CompletionBits(), 0u);
        play.Click(at.x, at.y);
        EXPECT_FALSE(FlyOf(play, i).m_blActive);
    }
    EXPECT_EQ(play.CompletionBits(), 1u);
    EXPECT_TRUE(play.Completed());

    MiniGameDriver skipped = Game3D(3);
    skipped.NewGame(2024);
    EXPECT_TRUE(skipped.CommandText(u"skip_btn"));
    EXPECT_TRUE(skipped.Completed());
    EXPECT_EQ(Of(skipped).m_arrFlies.GetCount(), 0);
}

}  // namespace
}  // namespace KV3::flytest
