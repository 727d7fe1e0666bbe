#include <algorithm>
#include <cmath>

#include "tests/effects/particles/ParticleSystemTestSupport.h"
#include "platform/os/Random.h"
#include "tests/foundation/LogCapture.h"

namespace KV3 {
namespace {

using namespace particletest;

class GeneralParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer.p = new CGERenderer();
        system.p = new CGeneralParticleSystem(renderer.get());
    }
    Held<CGERenderer> renderer;
    Held<CGeneralParticleSystem> system;
};

TEST_F(GeneralParticleTest, DefaultsFillTheParameterBlock) {
    const SGeneralParticleParams& p = system->m_Params;
    EXPECT_EQ(p.m_nParticlesCount, 32);
    EXPECT_EQ(p.m_fLifeTime, (CGVector2{7.0f, 16.0f}));
    EXPECT_EQ(p.m_nMaxLifeCycles, 100000);
    EXPECT_EQ(p.m_fStartSize, (CGVector2{10.0f, 12.0f}));
    EXPECT_EQ(p.m_vInitVelocityDisp, (CGVector3{80.0f, 80.0f, 0.0f}));
    EXPECT_EQ(p.m_rcClipRect, (CGRect{-8.0f, -8.0f, 8.0f, 8.0f, 0.0f}));
    EXPECT_EQ(p.m_vGlobalForce, (CGVector3{0.0f, 80.0f, 0.0f}));
    EXPECT_EQ(p.m_nEnableSmallSizeDead, 1);
    EXPECT_EQ(system->GetClassID(), 1);
    EXPECT_EQ(system->GetKind(), 0);
}

// Atlas cell first, then y before x of the born area, velocity and
// acceleration z, y, x, angle and its speed, size speed, size acceleration
// (signed then uniform), start size, max size and the lifetime.
TEST_F(GeneralParticleTest, BirthDrawsInTheDocumentedOrder) {
    system->SetTiles(4, 2, 2);
    system->m_vPos = {100.0f, 200.0f, 5.0f};
    system->m_vColor = {1.0f, 1.0f, 1.0f, 0.5f};
    system->m_Params.m_vInitVelocityDisp = {80.0f, 80.0f, 10.0f};
    const std::vector<int> d = Draws(10000, 17);
    plat::Random::Seed(10000);
    SGeneralParticle q;
    q.nState = SGeneralParticle::kAlive;
    CGeneralParticleSystem::BornParticle(*system.get(), q);

    ASSERT_EQ(static_cast<int>(U(d[0]) * 4), 3);
    EXPECT_FLOAT_EQ(q.fUFrom, 0.5f);
    EXPECT_FLOAT_EQ(q.fUTo, 1.0f);
    EXPECT_FLOAT_EQ(q.fVFrom, 0.5f);
    EXPECT_FLOAT_EQ(q.fVTo, 1.0f);
    EXPECT_NEAR(q.vPos.y, -8 + 16 * U(d[1]) + 200, 1e-3);
    EXPECT_NEAR(q.vPos.x, -8 + 16 * U(d[2]) + 100, 1e-3);
    EXPECT_FLOAT_EQ(q.vPos.z, 5.0f);
    EXPECT_NEAR(q.vVelocity.z, 10 * S(d[3]), 1e-4);
    EXPECT_NEAR(q.vVelocity.y, 80 * S(d[4]), 1e-3);
    EXPECT_NEAR(q.vVelocity.x, 80 * S(d[5]), 1e-3);
    EXPECT_NEAR(q.vAccel.y, 16 + 8 * S(d[7]), 1e-4);
    EXPECT_NEAR(q.vAccel.x, 16 + 8 * S(d[8]), 1e-4);
    EXPECT_NEAR(q.fAngle, U(d[9]) * 6.2831855, 1e-4);
    EXPECT_NEAR(q.fAngleVelocity, 12 * S(d[10]), 1e-4);
    EXPECT_NEAR(q.fSizeVelocity, 48 + 16 * S(d[11]), 1e-4);
    EXPECT_NEAR(q.fSizeAccel, (8 + 4 * S(d[12])) * U(d[13]), 1e-4);
    EXPECT_NEAR(q.fSize, 10 + 2 * U(d[14]), 1e-4);
    EXPECT_EQ(q.fStartSize, q.fSize);
    EXPECT_FLOAT_EQ(q.fMaxSize, 32.0f);
    EXPECT_NEAR(q.fLife, 7 + 9 * U(d[16]), 1e-4);
    EXPECT_FLOAT_EQ(q.fSizeDirection, 1.0f);
    EXPECT_EQ(q.nColor, 0x7FFFFFFFu) << "start colour times the modulation";
    EXPECT_EQ(plat::Random::Next(), Draws(10000, 18)[17]) << "exactly 17 draws";
}

TEST_F(GeneralParticleTest, SlowRotationDrawsNoAngle) {
    system->m_Params.m_fInitAngelVelocity = 0.000005f;
    const std::vector<int> d = Draws(10000, 15);
    plat::Random::Seed(10000);
    SGeneralParticle q;
    q.nState = SGeneralParticle::kWaiting;
    system->m_Params.m_fBornWaiting = {1.0f, 3.0f};
    CGeneralParticleSystem::BornParticle(*system.get(), q);
    EXPECT_EQ(q.fAngle, 0.0f);
    EXPECT_EQ(q.fAngleVelocity, 0.0f);
    EXPECT_NEAR(q.fSizeVelocity, 48 + 16 * S(d[9]), 1e-4);
    EXPECT_NEAR(q.fSize, 10 + 2 * U(d[12]), 1e-4);
    EXPECT_NEAR(q.fLife, 1 + 2 * U(d[14]), 1e-4) << "a waiting particle draws a waiting time";
}

TEST_F(GeneralParticleTest, TileCountsBelowOneAreClamped) {
    system->SetTiles(0, -3, 0);
    EXPECT_EQ(system->m_nTilesCount, 1);
    EXPECT_EQ(system->m_nTilesW, 1);
    EXPECT_EQ(system->m_nTilesH, 1);
    plat::Random::Seed(10000);
    SGeneralParticle q;
    CGeneralParticleSystem::BornParticle(*system.get(), q);
    EXPECT_EQ(q.fUFrom, 0.0f);
    EXPECT_EQ(q.fUTo, 1.0f);
}

TEST(GeneralParticleQuad, CornersFollowTheTruncatedHalfSide) {
    struct Case {
        float size;
        float lo;
        float hi;
    };
    for (const Case& c : {Case{2.5f, -1.5f, 2.5f}, Case{0.9f, 0.5f, 0.5f}, Case{-1.7f, 1.5f, -0.5f}}) {
        SGeneralParticle q;
        q.vPos = {10.0f, 20.0f, 3.0f};
        q.fSize = c.size;
        q.nColor = 0x11223344u;
        q.fUFrom = 0.25f;
        q.fUTo = 0.5f;
        q.fVFrom = 0.0f;
        q.fVTo = 1.0f;
        SParticleVertex v[6];
        CGeneralParticleSystem::BuildQuad(q, v, v + 3);
        const float xs[6] = {c.lo, c.lo, c.hi, c.lo, c.hi, c.hi};
        const float ys[6] = {c.hi, c.lo, c.hi, c.lo, c.lo, c.hi};
        const float us[6] = {0.25f, 0.25f, 0.5f, 0.25f, 0.5f, 0.5f};
        const float vs[6] = {1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
        for (int i = 0; i < 6; ++i) {
            EXPECT_FLOAT_EQ(v[i].x, 10.0f + xs[i]) << c.size << " vertex " << i;
            EXPECT_FLOAT_EQ(v[i].y, 20.0f + ys[i]) << c.size << " vertex " << i;
            EXPECT_EQ(v[i].z, 3.0f);
            EXPECT_EQ(v[i].color, 0x11223344u);
            EXPECT_EQ(v[i].u, us[i]);
            EXPECT_EQ(v[i].v, vs[i]);
        }
    }
}

TEST(GeneralParticleQuad, RotationTurnsCornersAroundThePosition) {
    SGeneralParticle q;
    q.fSize = 1.0f;  // lo -0.5, hi 1.5
    q.fAngle = 1.5707964f;
    SParticleVertex v[6];
    CGeneralParticleSystem::BuildQuad(q, v, v + 3);
    // (lo, hi) turned a quarter: (-hi, lo).
    EXPECT_NEAR(v[0].x, -1.5f, 1e-5);
    EXPECT_NEAR(v[0].y, -0.5f, 1e-5);
}

TEST(GeneralParticleQuad, NaNSizeDrawsADegenerateSquare) {
    SGeneralParticle q;
    q.fSize = std::nanf("");
    SParticleVertex v[6];
    CGeneralParticleSystem::BuildQuad(q, v, v + 3);
    EXPECT_FLOAT_EQ(v[0].x, 0.5f);
    EXPECT_FLOAT_EQ(v[2].x, 0.5f);
}

TEST_F(GeneralParticleTest, FirstUpdateBornsEveryParticleAndReportsIt) {
    system->m_Params.m_nParticlesCount = 3;
    plat::Random::Seed(5);
    system->Reset();
    EventLog log;
    EXPECT_FALSE(system->Update(0.01f, &EventLog::Record, &log));
    ASSERT_EQ(log.Count(kParticleBorn), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(system->GetParticle(i).nState, SGeneralParticle::kAlive);
        EXPECT_EQ(log.events[i].x, system->GetParticle(i).vPos.x);
        EXPECT_EQ(log.events[i].y, system->GetParticle(i).vPos.y);
    }
    EXPECT_TRUE(system->m_blRunning);
}

TEST_F(GeneralParticleTest, MotionAndGlobalForceTakeOneStep) {
    system->m_Params.m_nParticlesCount = 1;
    system->m_Params.m_nEnableSmallSizeDead = 0;
    plat::Random::Seed(5);
    system->Reset();
    system->Update(0.0f, nullptr, nullptr);
    SGeneralParticle& q = system->EditParticle(0);
    q.vPos = {1.0f, 2.0f, 0.0f};
    q.vVelocity = {10.0f, 20.0f, 0.0f};
    q.vAccel = {0.0f, 0.0f, 0.0f};
    q.fAngle = 0.0f;
    q.fAngleVelocity = 2.0f;
    q.fSize = 5.0f;
    q.fStartSize = 5.0f;
    q.fMaxSize = 6.0f;
    q.fSizeVelocity = 4.0f;
    q.fSizeAccel = -2.0f;
    q.fAge = 0.0f;
    q.fLife = 100.0f;
    system->Update(0.5f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(q.fAngle, 1.0f);
    EXPECT_FLOAT_EQ(q.vPos.x, 6.0f);
    EXPECT_FLOAT_EQ(q.vPos.y, 12.0f);
    EXPECT_FLOAT_EQ(q.vVelocity.y, 20.0f) << "the force reaches the acceleration first";
    EXPECT_FLOAT_EQ(q.vAccel.y, 40.0f);
    EXPECT_FLOAT_EQ(q.fSize, 6.0f) << "7 is held at the max size";
    EXPECT_FLOAT_EQ(q.fSizeDirection, -1.0f);
    EXPECT_FLOAT_EQ(q.fSizeVelocity, 3.0f);
    // Shrinking below the start size turns it back up without small-size death.
    system->Update(0.5f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(q.fSize, 5.0f);
    EXPECT_FLOAT_EQ(q.fSizeDirection, 1.0f);
    EXPECT_EQ(q.nState, SGeneralParticle::kAlive);
}

TEST_F(GeneralParticleTest, SmallSizeDeathEndsAShrinkingParticle) {
    system->m_Params.m_nParticlesCount = 1;
    system->m_Params.m_nMaxLifeCycles = 1;
    plat::Random::Seed(5);
    system->Reset();
    system->Update(0.0f, nullptr, nullptr);
    SGeneralParticle& q = system->EditParticle(0);
    q.fSize = 1.0f;
    q.fSizeDirection = -1.0f;
    q.fSizeVelocity = 4.0f;
    q.fSizeAccel = 0.0f;
    q.fLife = 100.0f;
    EventLog log;
    EXPECT_TRUE(system->Update(0.5f, &EventLog::Record, &log)) << "one life only: all finished";
    EXPECT_EQ(q.nState, SGeneralParticle::kDead);
    EXPECT_EQ(q.nLifeCycles, 1);
    EXPECT_EQ(log.Count(kParticleDead), 1);
    EXPECT_FALSE(system->m_blRunning);
}

TEST_F(GeneralParticleTest, ClipDeathReportsTheOutsidePosition) {
    system->m_Params.m_nParticlesCount = 1;
    system->m_Params.m_nClipRectEnable = 1;
    plat::Random::Seed(5);
    system->Reset();
    system->Update(0.0f, nullptr, nullptr);
    SGeneralParticle& q = system->EditParticle(0);
    q.vPos = {7.0f, 0.0f, 0.0f};
    q.vVelocity = {4.0f, 0.0f, 0.0f};
    q.vAccel = {0.0f, 0.0f, 0.0f};
    q.fLife = 100.0f;
    EventLog log;
    system->Update(0.5f, &EventLog::Record, &log);
    ASSERT_EQ(log.Count(kParticleDead), 1);
    EXPECT_FLOAT_EQ(log.events[0].x, 9.0f);
    EXPECT_EQ(q.nState, SGeneralParticle::kWaiting) << "born again into a waiting period";
    EXPECT_EQ(q.nLifeCycles, 1);
}

TEST_F(GeneralParticleTest, BurstsLimitBirthsPerUpdate) {
    system->m_Params.m_nParticlesCount = 8;
    system->m_nMinBornParticlesCount = 3;
    system->m_nMaxBornParticlesCount = 3;
    system->m_vEmissionDelay = {0.5f, 0.5f};
    plat::Random::Seed(5);
    system->Reset();
    EXPECT_EQ(system->m_nBurstRemaining, 3);
    // The reset's timer of 0.5 keeps births closed until it has run down.
    system->Update(0.5f, nullptr, nullptr);
    EventLog log;
    system->Update(0.01f, &EventLog::Record, &log);
    EXPECT_EQ(log.Count(kParticleBorn), 3);
    EXPECT_EQ(system->m_nBurstRemaining, 3);
    EXPECT_FLOAT_EQ(system->m_fEmissionTimer, 0.5f);
}

TEST_F(GeneralParticleTest, ForcedPreRunRunsAQuarterOfItsTime) {
    struct Case {
        float forced;
        float age;
    };
    // 0.1 runs 2 steps of 0.01: births in the first, one step of age after.
    for (const Case& c : {Case{0.1f, 0.01f}, Case{0.03f, 0.0f}, Case{-1.0f, 0.0f}}) {
        Held<CGeneralParticleSystem> s(new CGeneralParticleSystem(renderer.get()));
        s->m_Params.m_nParticlesCount = 2;
        s->m_fOnResetForceTimeUpdateTime = c.forced;
        s->Reset();
        const int32_t state = c.forced > 0.05f ? SGeneralParticle::kAlive : SGeneralParticle::kWaiting;
        EXPECT_EQ(s->GetParticle(0).nState, state) << c.forced;
        EXPECT_FLOAT_EQ(s->GetParticle(0).fAge, c.age) << c.forced;
    }
}

// A general system that counts its updates and stops a run that goes past
// any sane bound, so an unbounded pre-run fails at once instead of hanging.
class CountingSystem : public CGeneralParticleSystem {
public:
    struct TooManySteps {};
    using CGeneralParticleSystem::CGeneralParticleSystem;
    bool Update(float dt, ParticleEventCallback callback, void* user) override {
        if (++updates > 100000) throw TooManySteps{};
        return CGeneralParticleSystem::Update(dt, callback, user);
    }
    int64_t updates = 0;
};

// The pre-run asked by a file is bounded in simulated time and in steps
// times particles, with one log line; a pre-run of a few seconds is not cut,
// and one that settles before its asked time ends there without a line.
TEST_F(GeneralParticleTest, ForcedPreRunIsBoundedInTimeAndWork) {
    struct Case {
        float forced;
        int32_t particles;
        float life;
        int64_t steps;
        bool logged;
    };
    static_assert(CParticleSystem::kMaxPreRunParticleSteps == 4194304);
    static_assert(CParticleSystem::kMaxPreRunBirthWork == 262144);
    const Case cases[] = {
        {3.0f, 32, 10.0f, 75, false},      // a real effect's value
        {60.0f, 1, 10.0f, 1500, false},    // the whole time bound
        {1e30f, 1, 10.0f, 1500, true},     // found by fuzzing: cut to the time bound
        {60.0f, 10000, 10.0f, 419, true},  // 1500 steps of 10000 particles: cut by the steps
        // Particles that live no time have settled after the births of the
        // first step, however many there are.
        {60.0f, 4096, 0.0f, 1, false},
        {60.0f, 32, 0.0f, 1, false},
        // 1 + 2 x 2 s of 0.01 s: two of the longest lives.
        {60.0f, 32, 2.0f, 401, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forced << " s over " << c.particles << " particles");
        // The record as the engine writes it, read back into the counting system.
        Held<CGeneralParticleSystem> written(new CGeneralParticleSystem(renderer.get()));
        written->m_Params.m_nParticlesCount = c.particles;
        written->m_Params.m_fLifeTime = {c.life, c.life};
        written->m_fOnResetForceTimeUpdateTime = c.forced;
        CGMemFile file(256, kReadWrite);
        ASSERT_TRUE(CParticleSystem::WriteToStream(written.get(), &file));
        file.Seek(sizeof(int32_t), FILE_BEGIN);  // past the kind word
        Held<CountingSystem> system(new CountingSystem(renderer.get()));
        ASSERT_TRUE(system->Load(&file, false));

        LogCapture log;
        try {
            system->Reset();
        } catch (const CountingSystem::TooManySteps&) {
            FAIL() << "the pre-run is not bounded";
        }
        EXPECT_EQ(system->updates, c.steps);
        EXPECT_EQ(log.Text().find("CParticleSystem::Reset: the pre-run of") != std::string::npos, c.logged)
            << log.Text();
        // Logged once per system.
        system->Reset();
        const std::string text = log.Text();
        EXPECT_EQ(text.find("pre-run of", text.find("pre-run of") + 1), std::string::npos);
    }
}

// A pre-run makes a large system open as it runs in play: of `count`
// particles living 1 to 2 s, none is still in the wait it began at the
// reset, and the oldest has lived longer than the shortest life. A pre-run
// costs no more steps than the bound of steps times particles allows.
void ExpectOpensRunning(CGERenderer* renderer, int32_t count, float forced) {
    plat::Random::Seed(1);
    Held<CountingSystem> s(new CountingSystem(renderer));
    s->m_Params.m_nParticlesCount = count;
    s->m_Params.m_fLifeTime = {1.0f, 2.0f};
    s->m_fOnResetForceTimeUpdateTime = forced;
    s->Reset();
    EXPECT_LE(s->updates, CParticleSystem::kMaxPreRunParticleSteps / count);
    EXPECT_TRUE(s->m_blRunning);
    int32_t firstWait = 0;
    float oldest = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const SGeneralParticle& q = s->GetParticle(i);
        firstWait += q.nState == SGeneralParticle::kWaiting && q.nLifeCycles == 0 ? 1 : 0;
        if (q.nState == SGeneralParticle::kAlive) oldest = std::max(oldest, q.fAge);
    }
    EXPECT_EQ(firstWait, 0);
    EXPECT_GT(oldest, 1.0f);
}

// So at 4,096 particles and at the bound, with 20 s, 60 s and 1e9 s asked.
TEST_F(GeneralParticleTest, APreRunOpensALargeSystemRunning) {
    for (const int32_t count : {4096, CParticleSystem::kMaxParticles}) {
        for (const float forced : {20.0f, 60.0f, 1e9f}) {
            SCOPED_TRACE(testing::Message() << forced << " s over " << count);
            ExpectOpensRunning(renderer.get(), count, forced);
        }
    }
}

TEST_F(GeneralParticleTest, RunStepsTreatsZeroAsATenth) {
    system->m_Params.m_nParticlesCount = 1;
    system->Reset();
    system->Update(0.0f, nullptr, nullptr);
    system->EditParticle(0).fLife = 100.0f;
    EXPECT_FALSE(system->RunSteps(2, 0.0f));
    EXPECT_FLOAT_EQ(system->GetParticle(0).fAge, 0.2f);
    EXPECT_TRUE(system->RunSteps(0, 1.0f));
}

TEST_F(GeneralParticleTest, DeadIfNoAliveParticlesWithBirthsOff) {
    system->m_Params.m_nParticlesCount = 2;
    system->Reset();
    system->SetParticleBornEnabled(false);
    system->SetDeadIfNoAliveParticles(true);
    EXPECT_FALSE(system->Update(0.1f, nullptr, nullptr)) << "still waiting";
    EXPECT_FALSE(system->m_blRunning) << "but nothing alive";
}

}  // namespace
}  // namespace KV3
