// A game's particle effect: copies of the template started at points, run
// until they finish, and the property value of the template.
#include <gtest/gtest.h>

#include "effects/particles/CGeneralParticleSystem.h"
#include "foundation/CEditParamValue.h"
#include "minigames/placement/CGameParticleEffects.h"
#include "scene/CGCmdEvent.h"
#include "tests/support/Counted.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

// A particle effect that runs for `life` seconds of updates, then stops;
// its copies keep the time left.
class TimedParticles : public CGeneralParticleSystem {
public:
    explicit TimedParticles(float life) : CGeneralParticleSystem(nullptr), m_fLife(life) {}
    bool Update(float dt, ParticleEventCallback, void*) override {
        // Time is taken off first, so a life of exactly zero counts as finished. The result is
        // true at the end: with 1.0 left, 0.5 gives false, and a further 0.6 leaves about -0.1 and
        // gives true.
        m_fLife -= dt;
        m_blRunning = m_fLife > 0.0f;
        return !m_blRunning;
    }
    // Passes on the time left now, not the first value, so a template that had itself been updated
    // would give shortened copies.
    CEditParams* Clone() override { return new TimedParticles(m_fLife); }
    float m_fLife;
};

TEST(CGameParticleEffects, CopiesOfTheTemplateRunAtTheirPointsUntilTheyFinish) {
    CGameParticleEffects effects;
    EXPECT_FALSE(effects.Start({1.0f, 2.0f, 0.0f})) << "no template";
    kv3test::Counted<TimedParticles> system(new TimedParticles(1.0f));
    ASSERT_TRUE(effects.SetTemplate(kv3test::ObjectValue(system.get())));
    EXPECT_TRUE(effects.Start({1.0f, 2.0f, 0.0f}));
    // The first copy goes 1.0, 0.5, -0.1. The second, started after this update, goes 1.0, 0.4,
    // -0.1, so they end one update apart.
    effects.Update(0.5f);
    EXPECT_TRUE(effects.Start({3.0f, 4.0f, 0.0f}));
    EXPECT_EQ(effects.GetRunning(), 2);
    EXPECT_EQ(system->m_fLife, 1.0f) << "the template itself does not run";
    effects.Update(0.6f);
    EXPECT_EQ(effects.GetRunning(), 1) << "the first copy finished";
    effects.Update(0.5f);
    EXPECT_EQ(effects.GetRunning(), 0);
    // A third copy gives Clear something to drop; Clear also lets go of the template.
    effects.Start({0.0f, 0.0f, 0.0f});
    effects.Clear();
    EXPECT_EQ(effects.GetRunning(), 0);
    EXPECT_FALSE(effects.m_pTemplate);
}

TEST(CGameParticleEffects, TheTemplateTakesParticleSystemsOrNothing) {
    CGameParticleEffects effects;
    kv3test::Counted<TimedParticles> system(new TimedParticles(1.0f));
    kv3test::Counted<CGCmdEvent> other(new CGCmdEvent());
    EXPECT_TRUE(effects.SetTemplate(kv3test::ObjectValue(system.get())));
    // A refused object leaves the earlier template in place, whereas null is accepted further down
    // and removes it.
    EXPECT_FALSE(effects.SetTemplate(kv3test::ObjectValue(other.get())));
    EXPECT_EQ(effects.m_pTemplate.Peek(), system.get());
    CEditParamValue value;
    effects.GetTemplate(value);
    EXPECT_EQ(value.m_nType, nEPT_Object);
    EXPECT_EQ(value.m_Object.Peek(), system.get());
    EXPECT_TRUE(effects.SetTemplate(kv3test::ObjectValue(nullptr)));
    EXPECT_FALSE(effects.m_pTemplate);
}

}  // namespace
}  // namespace KV3
