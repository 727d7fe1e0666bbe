// One fly of the fly fighters game on its own: the hover curve, what an
// update does while hovering and attacking, the fades, the start-attack
// events, the hit test under the game's perspective and the clone.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/sprites/CGSpriteAnimation.h"
#include "scene/CGEventArray.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/minigames/tilegrids/FlyFightersTestSupport.h"
#include "tests/support/PuzzleFrameKit.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3::flytest {
namespace {

constexpr float kHalfPi = 1.5707963f;
const Fly::SBox kWide{{-1000.0f, -1000.0f, -1000.0f}, {1000.0f, 1000.0f, 1000.0f}};
const Fly::SBox kWait{{-64.0f, -64.0f, -64.0f}, {64.0f, 64.0f, 64.0f}};

kv3test::Counted<Fly> NewFly() { return kv3test::Counted<Fly>(new Fly()); }

void ExpectNear(const CGVector3& a, const CGVector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// x = c.x + h.x sin(f.x t), y = c.y + h.y cos(f.y t), z = c.z + h.z sin(f.z t)
// about the wait box's centre c and half size h.
TEST(AttackingFly, HoverPositions) {
    struct Case {
        Fly::SBox wait;
        CGVector3 factors;
        float phase;
        CGVector3 expected;
    };
    const Fly::SBox offCentre{{0.0f, 10.0f, 100.0f}, {20.0f, 30.0f, 300.0f}};
    const Case cases[] = {
        {kWait, {1.0f, 2.0f, 3.0f}, 0.0f, {0.0f, 64.0f, 0.0f}},
        {kWait, {1.0f, 2.0f, 3.0f}, kHalfPi, {64.0f, -64.0f, -64.0f}},
        {offCentre, {1.0f, 1.0f, 1.0f}, kHalfPi, {20.0f, 20.0f, 300.0f}},
        {offCentre, {0.0f, 0.0f, 0.0f}, 5.0f, {10.0f, 30.0f, 200.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        kv3test::Counted<Fly> fly = NewFly();
        fly->m_vWaitingSinFactors = c.factors;
        fly->m_fPhase = c.phase;
        fly->m_fWaitingSpeed = 0.0f;
        fly->m_fAttackCountdown = 100.0f;
        EXPECT_FALSE(fly->Update(0.1f, c.wait, kWide, false, nullptr));
        ExpectNear(fly->m_vPos, c.expected);
        ExpectNear(fly->HoverPos(c.wait, c.phase), c.expected);
    }
    // The phase runs at the hover speed.
    kv3test::Counted<Fly> fly = NewFly();
    fly->m_fPhase = 0.0f;
    fly->m_fWaitingSpeed = 2.0f;
    fly->m_fAttackCountdown = 100.0f;
    fly->Update(0.25f, kWait, kWide, false, nullptr);
    EXPECT_FLOAT_EQ(fly->m_fPhase, 0.5f);
}

// An update of a hovering or an attacking fly, over flag given or not.
TEST(AttackingFly, UpdateOutcomes) {
    struct Case {
        const char* what;
        bool attacking;
        bool active;
        CGVector3 pos;
        float countdown;
        bool over;
        bool kick;
        bool attackingAfter;
        bool activeAfter;
        float countdownAfter;
    };
    const Case cases[] = {
        {"an attack that starts at depth 0", true, true, {100.0f, 0.0f, 0.0f}, -1.0f, false, true, false, false, -1.0f},
        {"an attack that starts below 0", true, true, {100.0f, 0.0f, -5.0f}, -1.0f, false, true, false, false, -1.0f},
        {"an attack while over", true, true, {0.0f, 0.0f, 100.0f}, -1.0f, true, true, false, false, -1.0f},
        {"an attack under way", true, true, {0.0f, 0.0f, 100.0f}, -1.0f, false, false, true, true, -1.0f},
        {"the countdown runs out", false, true, {}, 0.05f, false, false, true, true, -1.0f},
        {"the countdown runs out while over", false, true, {}, 0.05f, true, false, false, true, -1.0f},
        {"the countdown runs", false, true, {}, 1.0f, false, false, false, true, 0.9f},
        {"an inactive fly does not count down", false, false, {}, 0.05f, false, false, false, false, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kv3test::Counted<Fly> fly = NewFly();
        fly->m_blStateAttack = c.attacking;
        fly->m_blActive = c.active;
        fly->m_vPos = c.pos;
        fly->m_fAttackCountdown = c.countdown;
        EXPECT_EQ(fly->Update(0.1f, kWait, kWide, c.over, nullptr), c.kick);
        EXPECT_EQ(fly->m_blStateAttack, c.attackingAfter);
        EXPECT_EQ(fly->m_blActive, c.activeAfter);
        EXPECT_FLOAT_EQ(fly->m_fAttackCountdown, c.countdownAfter);
        if (c.kick) {
            EXPECT_EQ(fly->m_nFade, Fly::kFadingOut);
            EXPECT_FLOAT_EQ(fly->m_fAlpha, 1.0f);
            EXPECT_TRUE(fly->m_blVisible);
        }
    }
    // An attack moves straight at the front by speed x time, then is clamped
    // into the area box.
    kv3test::Counted<Fly> fly = NewFly();
    fly->m_blStateAttack = true;
    fly->m_vPos = {30.0f, 0.0f, 40.0f};
    fly->m_fAttackSpeed = 50.0f;
    fly->Update(0.5f, kWait, kWide, false, nullptr);
    ExpectNear(fly->m_vPos, {15.0f, 0.0f, 20.0f});
    fly->Update(0.0f, kWait, {{20.0f, -1.0f, 25.0f}, {40.0f, 1.0f, 30.0f}}, false, nullptr);
    ExpectNear(fly->m_vPos, {20.0f, 0.0f, 25.0f});
    EXPECT_EQ(fly->m_vAttackTarget, (CGVector3{}));
}

// Fading in stops at 1; fading out stops at 0 and hides the fly, which
// keeps its activity as it was.
TEST(AttackingFly, Fades) {
    kv3test::Counted<Fly> fly = NewFly();
    fly->m_fAlphaSpeedIn = 2.0f;
    fly->m_fAttackCountdown = 100.0f;
    fly->FadeIn();
    EXPECT_FLOAT_EQ(fly->m_fAlpha, 0.0f);
    fly->Update(0.25f, kWait, kWide, false, nullptr);
    EXPECT_FLOAT_EQ(fly->m_fAlpha, 0.5f);
    EXPECT_EQ(fly->m_nFade, Fly::kFadingIn);
    fly->Update(0.5f, kWait, kWide, false, nullptr);
    EXPECT_FLOAT_EQ(fly->m_fAlpha, 1.0f);
    EXPECT_EQ(fly->m_nFade, Fly::kSteady);
    for (bool active : {true, false}) {
        SCOPED_TRACE(active);
        kv3test::Counted<Fly> out = NewFly();
        out->m_fAlphaSpeedOut = 2.0f;
        out->m_fAttackCountdown = 100.0f;
        out->m_blActive = active;
        out->FadeOut();
        out->Update(0.25f, kWait, kWide, false, nullptr);
        EXPECT_TRUE(out->m_blVisible);
        out->Update(0.5f, kWait, kWide, false, nullptr);
        EXPECT_FALSE(out->m_blVisible);
        EXPECT_FLOAT_EQ(out->m_fAlpha, 0.0f);
        EXPECT_EQ(out->m_nFade, Fly::kSteady);
        EXPECT_EQ(out->m_blActive, active);
    }
}

// The start-attack events run for the frame handed in; without one the
// attack starts all the same.
TEST(AttackingFly, StartAttackEventsRunForTheFrame) {
    kv3test::PuzzleFrame scene;
    scene.AddCounter(u"attacks");
    for (bool withFrame : {true, false}) {
        SCOPED_TRACE(withFrame);
        kv3test::Counted<Fly> fly = NewFly();
        fly->m_pOnStartAttackEvents->Add(kv3test::PuzzleFrame::CounterEvent(u"attacks", 1).get());
        fly->m_fAttackCountdown = 0.05f;
        fly->Update(0.1f, kWait, kWide, false, withFrame ? &scene.Frame() : nullptr);
        EXPECT_TRUE(fly->m_blStateAttack);
        fly->Update(0.1f, kWait, kWide, false, withFrame ? &scene.Frame() : nullptr);
    }
    EXPECT_EQ(scene.Counter(u"attacks"), 1);
}

// The game's perspective scales the click area about the fly's place: 1 at
// depth 0, m_fNearZ / depth elsewhere (larger than 1 nearer than m_fNearZ).
TEST(AttackingFly, HitTestUnderThePerspective) {
    struct Case {
        CGVector3 at;
        CGVector3 scale;
        float angle;
        CGVector2 point;
        bool hit;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {1, 1, 1}, 0.0f, {10.0f, 10.0f}, true},
        {{0.0f, 0.0f, 0.0f}, {1, 1, 1}, 0.0f, {10.5f, 0.0f}, false},
        {{0.0f, 0.0f, 100.0f}, {1, 1, 1}, 0.0f, {-20.0f, 0.0f}, true},
        {{0.0f, 0.0f, 100.0f}, {1, 1, 1}, 0.0f, {0.0f, 20.5f}, false},
        {{0.0f, 0.0f, 400.0f}, {1, 1, 1}, 0.0f, {5.0f, 0.0f}, true},
        {{0.0f, 0.0f, 400.0f}, {1, 1, 1}, 0.0f, {5.5f, 0.0f}, false},
        {{50.0f, -30.0f, 400.0f}, {1, 1, 1}, 0.0f, {55.0f, -35.0f}, true},
        {{50.0f, -30.0f, 400.0f}, {1, 1, 1}, 0.0f, {44.0f, -30.0f}, false},
        {{0.0f, 0.0f, 0.0f}, {2, 1, 1}, 0.0f, {20.0f, 0.0f}, true},
        {{0.0f, 0.0f, 0.0f}, {1, 0.5f, 1}, kHalfPi, {0.0f, 9.5f}, true},
        {{0.0f, 0.0f, 0.0f}, {1, 0.5f, 1}, kHalfPi, {7.0f, 0.0f}, false},
    };
    MiniGameDriver play(kKind);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        kv3test::Counted<Fly> fly = NewFly();
        fly->m_rcCollis = {-10.0f, -10.0f, 10.0f, 10.0f, 0.0f};
        fly->m_vInitPos = {c.at.x, c.at.y, 0.0f};
        fly->m_vPos = {0.0f, 0.0f, c.at.z};
        fly->m_vInitScale = c.scale;
        fly->m_fInitAngleZ = c.angle;
        EXPECT_EQ(fly->HitTest(c.point.x, c.point.y, Of(play).Perspective(*fly)), c.hit);
    }
}

// A clone keeps the state and the looks (copied, not shared), starts with
// no countdown and without the outline.
TEST(AttackingFly, TheCloneOfAnAttackingFly) {
    MiniGameDriver play(kKind);
    play->SetResourceContext(kv3test::DevicelessRenderer(), nullptr);
    Fly& fly = Model(play);
    fly.m_blStateAttack = true;
    fly.m_vPos = {1.0f, 2.0f, 3.0f};
    fly.m_fPhase = 0.7f;
    fly.m_fAttackCountdown = 9.0f;
    fly.m_blDrawCollisRect = true;
    fly.m_pAnimNorm.Adopt(new CGSpriteAnimation());
    spritetest::AddFrame(*fly.m_pAnimNorm.Peek(), 0.1f);
    fly.m_pOnStartAttackEvents->Add(kv3test::PuzzleFrame::CounterEvent(u"attacks", 1).get());
    kv3test::Counted<Fly> copy(fly.Clone());
    EXPECT_TRUE(copy->m_blStateAttack);
    EXPECT_EQ(copy->m_vPos, fly.m_vPos);
    EXPECT_FLOAT_EQ(copy->m_fPhase, 0.7f);
    EXPECT_FLOAT_EQ(copy->m_fAttackCountdown, 0.0f);
    EXPECT_FALSE(copy->m_blDrawCollisRect);
    ASSERT_TRUE(copy->m_pAnimNorm);
    EXPECT_NE(copy->m_pAnimNorm.Peek(), fly.m_pAnimNorm.Peek());
    EXPECT_EQ(copy->m_pAnimNorm->GetFrameCount(), 1);
    EXPECT_FALSE(copy->m_pAnimAttack);
    EXPECT_NE(copy->m_pOnStartAttackEvents.Peek(), fly.m_pOnStartAttackEvents.Peek());
    EXPECT_EQ(copy->m_pOnStartAttackEvents->GetCount(), 1);
    EXPECT_EQ(copy->PeekRenderer(), kv3test::DevicelessRenderer());
}

}  // namespace
}  // namespace KV3::flytest
