// Designs within the particle bound played frame by frame at 60 updates a
// second, in every kind: a burst is born in the update it is due, a
// particle dies in the update its life ends, a dense system keeps alive the
// share a small one does, and every particle moves in every update. A
// design whose values are subnormal floats plays as the same design of
// zeros, and the host's callbacks keep the host's arithmetic.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "effects/particles/C3StateParticleSystem.h"
#include "effects/particles/CExtParticleSystem.h"
#include "effects/particles/CGCompositeParticleSystem.h"
#include "foundation/SubnormalsFlushed.h"
#include "tests/effects/particles/ParticleSystemTestSupport.h"

namespace KV3::particleplaytest {
namespace {

using namespace particletest;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int32_t kBound = CParticleSystem::kMaxParticles;

// A system's design: its count, lives and waits, and a speed along x with no
// dispersion, acceleration or force.
struct SDesign {
    int32_t count;
    CGVector2 lives;
    CGVector2 waits{0.0f, 0.0f};
    float speed = 0.0f;
    // The kind's own born area unless given.
    std::optional<CGRect> bornArea{};
};

template <class System>
Held<CParticleSystem> Make(CGERenderer* renderer, const SDesign& d) {
    Held<System> system(new System(renderer));
    auto& p = system->m_Params;
    p.m_nParticlesCount = d.count;
    p.m_fLifeTime = d.lives;
    p.m_fBornWaiting = d.waits;
    p.m_vInitVelocity = {d.speed, 0.0f, 0.0f};
    p.m_vInitVelocityDisp = {0.0f, 0.0f, 0.0f};
    p.m_vInitAccel = {0.0f, 0.0f, 0.0f};
    p.m_vInitAccelDisp = {0.0f, 0.0f, 0.0f};
    p.m_vGlobalForce = {0.0f, 0.0f, 0.0f};
    if constexpr (requires { p.m_nEnableSmallSizeDead; }) p.m_nEnableSmallSizeDead = 0;
    if (d.bornArea) p.m_rcBornArea = *d.bornArea;
    plat::Random::Seed(3);
    system->Reset();
    return Held<CParticleSystem>(system.release());
}

// What a system's records show after an update: the living particles, those
// of them past their life, and each record's x (NaN unless alive).
struct SLook {
    int32_t alive = 0;
    int32_t pastLife = 0;
    std::vector<float> x;
    std::vector<float> y;
};

template <class System>
SLook Look(CParticleSystem& system) {
    auto& kind = static_cast<System&>(system);
    SLook look;
    for (int32_t i = 0; i < kind.GetParticleCount(); ++i) {
        const auto& q = kind.GetParticle(i);
        const bool alive = q.nState == q.kAlive;
        look.alive += alive ? 1 : 0;
        look.pastLife += alive && q.fAge > q.fLife ? 1 : 0;
        look.x.push_back(alive ? q.vPos.x : NAN);
        look.y.push_back(alive ? q.vPos.y : NAN);
    }
    return look;
}

struct SKind {
    const char* name;
    Held<CParticleSystem> (*make)(CGERenderer*, const SDesign&);
    SLook (*look)(CParticleSystem&);
};

const SKind kKinds[] = {
    {"general", &Make<CGeneralParticleSystem>, &Look<CGeneralParticleSystem>},
    {"three-state", &Make<C3StateParticleSystem>, &Look<C3StateParticleSystem>},
    {"extended", &Make<CExtParticleSystem>, &Look<CExtParticleSystem>},
    {"composite", &Make<CGCompositeParticleSystem>, &Look<CGCompositeParticleSystem>},
};

class ParticlePlayTest : public ::testing::Test {
protected:
    void SetUp() override { renderer.p = new CGERenderer(); }
    Held<CGERenderer> renderer;
};

// Particles due all at once (no wait, no burst schedule) are all born in
// the first update, however many the bound allows.
TEST_F(ParticlePlayTest, ABurstIsBornInTheUpdateItIsDue) {
    for (const SKind& kind : kKinds) {
        for (const int32_t count : {513, 4096, 8193, kBound}) {
            SCOPED_TRACE(testing::Message() << kind.name << ", " << count);
            Held<CParticleSystem> system = kind.make(renderer.get(), {count, {10.0f, 10.0f}});
            EventLog log;
            system->Update(kFrame, &EventLog::Record, &log);
            EXPECT_EQ(log.Count(kParticleBorn), count);
            EXPECT_EQ(kind.look(*system).alive, count);
        }
    }
}

// A particle dies in the update its life ends: no update leaves a living
// particle older than its life, however many die at once.
TEST_F(ParticlePlayTest, NoParticleLivesPastItsLife) {
    for (const SKind& kind : kKinds) {
        for (const int32_t count : {4000, kBound}) {
            SCOPED_TRACE(testing::Message() << kind.name << ", " << count);
            Held<CParticleSystem> system = kind.make(renderer.get(), {count, {0.05f, 0.4f}});
            int64_t pastLife = 0;
            int64_t alive = 0;
            for (int update = 0; update < 120; ++update) {
                system->Update(kFrame, nullptr, nullptr);
                const SLook look = kind.look(*system);
                pastLife += look.pastLife;
                alive += look.alive;
            }
            EXPECT_EQ(pastLife, 0);
            EXPECT_GT(alive, 0);
        }
    }
}

// Lives of 0.25 to 0.5 s with no wait: at any count the share of living
// particles is the one a system of 4,096 keeps, steady from update to
// update (no thinning, no pulse).
TEST_F(ParticlePlayTest, ADenseSystemKeepsTheShareAliveASmallOneDoes) {
    constexpr int kSettle = 60;
    constexpr int kWatched = 120;
    for (const SKind& kind : kKinds) {
        if (std::string(kind.name) == "composite") continue;
        double reference = 0.0;
        for (const int32_t count : {4096, 8192, 8193, kBound}) {
            SCOPED_TRACE(testing::Message() << kind.name << ", " << count);
            Held<CParticleSystem> system = kind.make(renderer.get(), {count, {0.25f, 0.5f}});
            for (int update = 0; update < kSettle; ++update) system->Update(kFrame, nullptr, nullptr);
            double sum = 0.0;
            double least = 1.0;
            for (int update = 0; update < kWatched; ++update) {
                system->Update(kFrame, nullptr, nullptr);
                const double share = static_cast<double>(kind.look(*system).alive) / count;
                sum += share;
                least = std::min(least, share);
            }
            const double mean = sum / kWatched;
            if (count == 4096) reference = mean;
            EXPECT_GT(reference, 0.9);
            EXPECT_NEAR(mean, reference, 0.03);
            EXPECT_GT(least, reference - 0.05);
        }
    }
}

// At 60 px/s every living particle of a system at the bound moves 1 px in
// every update.
TEST_F(ParticlePlayTest, EveryParticleMovesInEveryUpdate) {
    for (const SKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Held<CParticleSystem> system = kind.make(renderer.get(), {kBound, {100.0f, 100.0f}, {0.0f, 0.0f}, 60.0f});
        system->Update(kFrame, nullptr, nullptr);  // the births
        SLook before = kind.look(*system);
        ASSERT_EQ(before.alive, kBound);
        for (int update = 0; update < 4; ++update) {
            system->Update(kFrame, nullptr, nullptr);
            const SLook after = kind.look(*system);
            int32_t moved = 0;
            for (int32_t i = 0; i < kBound; ++i) moved += std::fabs(after.x[i] - before.x[i] - 1.0f) < 1e-3f ? 1 : 0;
            EXPECT_EQ(moved, kBound) << update;
            before = after;
        }
    }
}

// A born area, a speed and a life of subnormal floats (about 2e-41, as a
// damaged record reads) play as zeros: the particles stand at exactly 0,
// where arithmetic on such floats would leave them at subnormal places (and
// take the processor's slow path in every step).
TEST_F(ParticlePlayTest, SubnormalValuesPlayAsZeros) {
    const float tiny = 2e-41f;
    ASSERT_EQ(std::fpclassify(tiny), FP_SUBNORMAL);
    const CGRect area{-tiny, -tiny, tiny, tiny, 0.0f};
    for (const SKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Held<CParticleSystem> system = kind.make(renderer.get(), {64, {100.0f, 100.0f}, {0.0f, 0.0f}, tiny, area});
        for (int update = 0; update < 4; ++update) system->Update(kFrame, nullptr, nullptr);
        const SLook look = kind.look(*system);
        ASSERT_EQ(look.alive, 64);
        int32_t atZero = 0;
        for (int32_t i = 0; i < 64; ++i) atZero += look.x[i] == 0.0f && look.y[i] == 0.0f ? 1 : 0;
        EXPECT_EQ(atZero, 64);
    }
}

// The births and deaths reach the host's callback in the host's own
// floating-point mode, and the update hands the mode back as it found it.
TEST_F(ParticlePlayTest, TheHostKeepsItsArithmeticInCallbacks) {
    struct SSeen {
        int32_t events = 0;
        int32_t flushing = 0;
        static void Note(const SParticleEvent*, void* user) {
            auto* seen = static_cast<SSeen*>(user);
            ++seen->events;
            seen->flushing += CSubnormalsFlushed::IsOn() ? 1 : 0;
        }
    };
    ASSERT_FALSE(CSubnormalsFlushed::IsOn());
    for (const SKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Held<CParticleSystem> system = kind.make(renderer.get(), {16, {0.01f, 0.01f}});
        SSeen seen;
        for (int update = 0; update < 4; ++update) system->Update(kFrame, &SSeen::Note, &seen);
        EXPECT_GT(seen.events, 16);
        EXPECT_EQ(seen.flushing, 0);
        EXPECT_FALSE(CSubnormalsFlushed::IsOn());
    }
}

}  // namespace
}  // namespace KV3::particleplaytest
