/*
 * Checks the particle system of kind 2, which takes its colour from a line of keys over the life
 * and draws every particle with the whole texture rectangle. Births are compared with predicted
 * random draws, and updates with hand-worked sizes, colours, states and events, including the
 * points where waiting and emission follow other rules than in the other kinds. Two helpers that
 * change and compare the full parameter block serve the file and clone tests. The last test goes
 * on to the renderer and compares the recorded vertices with those of BuildQuad.
 */
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/effects/particles/ParticleSystemTestSupport.h"
#include "effects/particles/CExtParticleSystem.h"
#include "foundation/CEditParamValue.h"
#include "foundation/DataFiles.h"
#include "platform/gfx/Device.h"
#include "platform/os/Random.h"
#include "render/CGExpMaterial.h"
#include "tests/foundation/LogCapture.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3 {
namespace {

using namespace particletest;

// The two colours differ in all four channels, so one fade between them exercises each channel.
const CGColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const CGColor kClear{0.0f, 0.0f, 0.0f, 0.0f};

using ExtParticleTest = ParticleSystemTest<CExtParticleSystem>;

// Every parameter away from its default, the colour line with two keys.
void ChangeExtParams(SExtParticleParams& p) {
    // Expects a colour line that is still empty: the two keys below are added to what is there,
    // and the record size worked out further down counts on exactly two.
    ChangeSharedParams(p);
    // Four different channel values, so that a swapped pair of channels does not pass as equal.
    p.m_vColorLine.Insert(0.0f, CGColor{0.5f, 0.25f, 0.125f, 1.0f});
    p.m_vColorLine.Insert(1.0f, CGColor{0.0f, 1.0f, 0.0f, 0.5f});
}

// The key counts are compared first and end the helper if they differ, because the loop uses the
// count of one track to index both.
void ExpectSameTrack(const CGKeyTrack& a, const CGKeyTrack& b) {
    ASSERT_EQ(a.GetCount(), b.GetCount());
    for (int32_t i = 0; i < a.GetCount(); ++i) {
        // Exact comparison is right here: a copy or a file record carries the floats over
        // unchanged, with no arithmetic in between.
        EXPECT_EQ(a.GetKey(i)->time, b.GetKey(i)->time) << i;
        EXPECT_EQ(a.GetKey(i)->value, b.GetKey(i)->value) << i;
    }
}

// Each field is compared on its own, so a failure names the field that was lost. A parameter added
// to the block needs a line here, or the file and clone tests will not notice when it is dropped.
void ExpectSameExtParams(const SExtParticleParams& a, const SExtParticleParams& b) {
    EXPECT_EQ(a.m_nParticlesCount, b.m_nParticlesCount);
    EXPECT_EQ(a.m_fLifeTime, b.m_fLifeTime);
    EXPECT_EQ(a.m_fBornWaiting, b.m_fBornWaiting);
    EXPECT_EQ(a.m_nMaxLifeCycles, b.m_nMaxLifeCycles);
    EXPECT_EQ(a.m_fMass, b.m_fMass);
    EXPECT_EQ(a.m_fViscosity, b.m_fViscosity);
    EXPECT_EQ(a.m_fStartSize, b.m_fStartSize);
    EXPECT_EQ(a.m_fMidSize, b.m_fMidSize);
    EXPECT_EQ(a.m_fEndSize, b.m_fEndSize);
    EXPECT_EQ(a.m_fSizeMidPercent, b.m_fSizeMidPercent);
    ExpectSameTrack(a.m_vColorLine, b.m_vColorLine);
    EXPECT_EQ(a.m_fInitAngelVelocity, b.m_fInitAngelVelocity);
    EXPECT_EQ(a.m_vInitVelocity, b.m_vInitVelocity);
    EXPECT_EQ(a.m_vInitVelocityDisp, b.m_vInitVelocityDisp);
    EXPECT_EQ(a.m_vInitAccel, b.m_vInitAccel);
    EXPECT_EQ(a.m_vInitAccelDisp, b.m_vInitAccelDisp);
    EXPECT_EQ(a.m_rcBornArea, b.m_rcBornArea);
    EXPECT_EQ(a.m_nClipRectEnable, b.m_nClipRectEnable);
    EXPECT_EQ(a.m_rcClipRect, b.m_rcClipRect);
    EXPECT_EQ(a.m_vGlobalForce, b.m_vGlobalForce);
}

TEST_F(ExtParticleTest, DefaultsAndIdentity) {
    const SExtParticleParams& p = system->m_Params;
    EXPECT_EQ(p.m_nParticlesCount, 32);
    EXPECT_EQ(p.m_fLifeTime, (CGVector2{7.0f, 16.0f}));
    EXPECT_EQ(p.m_fStartSize, (CGVector2{10.0f, 12.0f}));
    EXPECT_EQ(p.m_fEndSize, (CGVector2{32.0f, 32.0f}));
    // The line starts out without keys, which makes the particles fully transparent until a key is
    // added.
    EXPECT_EQ(p.m_vColorLine.GetCount(), 0);
    EXPECT_EQ(p.m_vGlobalForce, (CGVector3{0.0f, 80.0f, 0.0f}));
    EXPECT_EQ(system->GetKind(), 2);
    EXPECT_EQ(system->GetClassID(), 3);
    // The factory is given the kind, 2, while the object it makes reports class ID 3.
    Held<CParticleSystem> made(CParticleSystem::CreateByKind(2, renderer.get()));
    ASSERT_NE(made.get(), nullptr);
    EXPECT_EQ(made->GetClassID(), 3);
}

// Born point y then x, velocity and acceleration z, y, x, angle and its
// speed, mass, viscosity, start, mid and end size, the size middle point and
// the lifetime: 17 draws, no atlas cell and no colour middle point.
TEST_F(ExtParticleTest, BirthDrawsInOrderAndTakesTheLineStart) {
    // The mass and the middle size get ranges with two different ends, so that the checks below
    // depend on the draw and not only on the default.
    SExtParticleParams& p = system->m_Params;
    p.m_fMass = {1.0f, 3.0f};
    p.m_fMidSize = {20.0f, 30.0f};
    p.m_fSizeMidPercent = {0.2f, 0.4f};
    p.m_vColorLine.Insert(0.0f, CGColor{1.0f, 0.5f, 0.0f, 1.0f});
    p.m_vColorLine.Insert(1.0f, kClear);
    system->m_vColor = {1.0f, 1.0f, 1.0f, 0.5f};
    // The birth uses d[0] to d[16]; d[17] is kept to check how far the generator has moved.
    const std::vector<int> d = Draws(777, 18);
    plat::Random::Seed(777);
    SExtParticle q;
    q.nState = SExtParticle::kAlive;
    CExtParticleSystem::BornParticle(*system.get(), q);
    // No atlas cell is drawn, so the born point already starts at d[0]. Up to the size middle
    // point each index is one lower than in the three-state birth, and the lifetime is two lower,
    // since the colour middle point is missing as well.
    EXPECT_NEAR(q.vPos.y, -8 + 16 * U(d[0]), 1e-3);
    EXPECT_NEAR(q.vPos.x, -8 + 16 * U(d[1]), 1e-3);
    EXPECT_NEAR(q.vVelocity.x, 80 * S(d[4]), 1e-3);
    EXPECT_NEAR(q.vAccel.y, 16 + 8 * S(d[6]), 1e-4);
    EXPECT_NEAR(q.fAngle, U(d[8]) * 6.2831855, 1e-4);
    EXPECT_NEAR(q.fAngleVelocity, 12 * S(d[9]), 1e-4);
    EXPECT_NEAR(q.fMass, 1 + 2 * U(d[10]), 1e-5);
    // Index 12 follows the mass at 10, because the viscosity takes d[11] in between.
    EXPECT_NEAR(q.fStartSize, 10 + 2 * U(d[12]), 1e-4);
    EXPECT_EQ(q.fSize, q.fStartSize);
    EXPECT_NEAR(q.fMidSize, 20 + 10 * U(d[13]), 1e-4);
    EXPECT_NEAR(q.fSizeMidPercent, 0.2 + 0.2 * U(d[15]), 1e-5);
    EXPECT_NEAR(q.fLife, 7 + 9 * U(d[16]), 1e-4);
    // The key at 0 is (1, 0.5, 0, 1), and the modulation halves its alpha. Packed as alpha, red,
    // green, blue and cut down, that is 7F, FF, 7F, 00.
    EXPECT_EQ(q.nColor, 0x7FFF7F00u) << "the line at 0 times the modulation";
    EXPECT_EQ(plat::Random::Next(), d[17]) << "exactly 17 draws";
}

// Life 8: a step of 2 puts the particle at a quarter of its life.
TEST_F(ExtParticleTest, ColourLineIsSampledAtTheLifeFraction) {
    // A fade from all ones to all zeros leaves 1 - t in every channel, so the expected colour can
    // be read straight from the age.
    system->m_Params.m_vColorLine.Insert(0.0f, kWhite);
    system->m_Params.m_vColorLine.Insert(1.0f, kClear);
    system->m_vColor = kClear;  // the modulation is not applied while alive
    SExtParticle& q = OneParticle();
    // The size middle point is put where the first step ends, at 2 / 8, so the size has to be
    // exactly the middle size.
    q.fSizeMidPercent = 0.25f;
    q.fStartSize = 10.0f;
    q.fMidSize = 30.0f;
    q.fEndSize = 0.0f;
    system->Update(2.0f, nullptr, nullptr);
    // At t = 0.25 each channel is 0.75, and 0.75 * 255 = 191.25 is cut down to 0xBF.
    EXPECT_EQ(q.nColor, 0xBFBFBFBFu);
    EXPECT_FLOAT_EQ(q.fSize, 30.0f) << "the three-state size curve";
    system->Update(4.0f, nullptr, nullptr);
    // The steps add up to an age of 6, so t = 0.75 leaves 0.25 in each channel, and 63.75 is cut
    // down to 0x3F.
    EXPECT_EQ(q.nColor, 0x3F3F3F3Fu);
}

TEST_F(ExtParticleTest, EmptyColourLineGivesTransparentParticles) {
    system->m_Params.m_nParticlesCount = 4;
    plat::Random::Seed(9);
    system->Reset();
    // The step of 0 lets no time pass, while the next one ages the particles. Half a second is far
    // below the shortest default life of 7, so all four have to be alive when their colour is
    // read.
    system->Update(0.0f, nullptr, nullptr);
    system->Update(0.5f, nullptr, nullptr);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(system->GetParticle(i).nState, SExtParticle::kAlive);
        EXPECT_EQ(system->GetParticle(i).nColor, 0u);
    }
}

// Bursts, their sizes and the emission delay belong to the other kinds.
TEST_F(ExtParticleTest, EveryWaitThatRanOutEndsInABirth) {
    // The burst limits of 1 to 3 and the delay of 5 would hold back most of the six births if they
    // counted here. All six have to come in a single step of 0.01.
    system->m_Params.m_nParticlesCount = 6;
    system->m_nMinBornParticlesCount = 1;
    system->m_nMaxBornParticlesCount = 3;
    system->m_vEmissionDelay = {5.0f, 5.0f};
    plat::Random::Seed(11);
    system->Reset();
    // Makes sure that an emission delay is really pending. Without this the six births would not
    // show that the timer is ignored.
    ASSERT_GT(system->m_fEmissionTimer, 0.0f);
    EventLog log;
    EXPECT_FALSE(system->Update(0.01f, &EventLog::Record, &log));
    EXPECT_EQ(log.Count(kParticleBorn), 6);
    for (int32_t i = 0; i < 6; ++i) {
        const SExtParticle& q = system->GetParticle(i);
        EXPECT_EQ(q.nState, SExtParticle::kAlive);
        // Events come in the order of the particles, so event i belongs to particle i. The
        // positions match exactly because a particle is not moved in the update that gives birth
        // to it.
        const SParticleEvent& born = log.events[i];
        EXPECT_EQ(born.x, q.vPos.x);
        EXPECT_EQ(born.y, q.vPos.y);
        EXPECT_EQ(born.z, q.vPos.z);
    }
}

TEST_F(ExtParticleTest, NoWaitMeansRebirthInTheSameUpdateWithoutBornEvent) {
    // Rebirth draws the new lifetime from this range. With both ends at 1 the result is known in
    // advance and differs from a waiting time of 0.
    system->m_Params.m_fLifeTime = {1.0f, 1.0f};
    SExtParticle& q = OneParticle();
    q.fLife = 1.0f;
    q.vVelocity = {2.0f, 0.0f, 0.0f};
    q.vAccel = {0.0f, 0.0f, 0.0f};
    system->m_Params.m_vGlobalForce = {0.0f, 0.0f, 0.0f};
    // Kept before the update, because the rebirth gives the particle a new position.
    const float x = q.vPos.x;
    EventLog log;
    EXPECT_FALSE(system->Update(1.5f, &EventLog::Record, &log));
    // One event alone: the death is reported, the immediate rebirth is not.
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].event, kParticleDead);
    // The particle moves for the whole step before its age is judged, although its life ended
    // after 1: 2 * 1.5 = 3.
    EXPECT_FLOAT_EQ(log.events[0].x, x + 3.0f) << "the death reports where the particle died";
    EXPECT_EQ(q.nState, SExtParticle::kAlive);
    EXPECT_EQ(q.nLifeCycles, 1);
    // The 0.5 left over from the step is not carried into the new life.
    EXPECT_EQ(q.fAge, 0.0f);
    EXPECT_EQ(q.fLife, 1.0f) << "a lifetime, not a waiting time";

    // With a waiting time the same death leads to the waiting state instead. The step of 1 just
    // reaches the life of 1, which is enough to die.
    system->m_Params.m_fBornWaiting = {0.5f, 0.5f};
    system->Update(1.0f, nullptr, nullptr);
    EXPECT_EQ(q.nState, SExtParticle::kWaiting);
    // The field has two uses: it holds the lifetime of a living particle and the waiting time of a
    // waiting one.
    EXPECT_EQ(q.fLife, 0.5f);
}

// The dead-if-no-alive rule of the other kinds does not apply: a particle
// left waiting with births disabled keeps the system running.
TEST_F(ExtParticleTest, RunsWhileAParticleWaitsEvenWithBirthsDisabled) {
    system->m_Params.m_nParticlesCount = 2;
    system->m_Params.m_fBornWaiting = {100.0f, 100.0f};
    system->Reset();
    // Ends the wait of the first particle only. It is born in the next update, while the second
    // goes on waiting out its 100.
    system->EditParticle(0).fLife = 0.0f;
    EXPECT_FALSE(system->Update(0.5f, nullptr, nullptr));
    ASSERT_EQ(system->GetParticle(0).nState, SExtParticle::kAlive);
    // Births are switched off only now, after the first particle has come to life; earlier the
    // test would have had no living particle to lose.
    system->SetParticleBornEnabled(false);
    system->SetDeadIfNoAliveParticles(true);
    // A step of 20 is longer than the longest default life of 16, so the first particle dies. The
    // second has waited 20.5 of 100 and stays as it is.
    EXPECT_FALSE(system->Update(20.0f, nullptr, nullptr));
    // With births disabled, a particle that dies goes to the dead state and not back to waiting.
    EXPECT_EQ(system->GetParticle(0).nState, SExtParticle::kDead);
    EXPECT_EQ(system->GetParticle(1).nState, SExtParticle::kWaiting);
    EXPECT_TRUE(system->m_blRunning);
}

// Size 2.7 draws a half side of 2; the corners take the system's texture
// rectangle, whatever it was when the particle was born.
TEST_F(ExtParticleTest, QuadsUseTheWholeTextureRectangle) {
    SExtParticle q;
    q.vPos = {10.0f, 20.0f, 3.0f};
    q.fSize = 2.7f;
    q.nColor = 0x80FF0000u;
    // The rectangle is set on the system after the particle was made. The particle has no texture
    // coordinates of its own to fall back on, so BuildQuad has to read the present ones.
    system->m_fULeft = 0.25f;
    system->m_fURight = 0.75f;
    system->m_fVTop = 0.5f;
    system->m_fVBottom = 1.0f;
    SParticleVertex v[6];
    system->BuildQuad(q, v, v + 3);
    struct Corner {
        int index;
        float x, y, u, v;
    };
    // Vertices 3 and 5 repeat 1 and 2, the ends of the diagonal the two triangles share, and both
    // triangles turn the same way round. The larger y goes with the bottom texture edge.
    const Corner corners[] = {
        {0, 8.5f, 22.5f, 0.25f, 1.0f},  {1, 8.5f, 18.5f, 0.25f, 0.5f}, {2, 12.5f, 22.5f, 0.75f, 1.0f},
        {3, 8.5f, 18.5f, 0.25f, 0.5f},  {4, 12.5f, 18.5f, 0.75f, 0.5f}, {5, 12.5f, 22.5f, 0.75f, 1.0f},
    };
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.index);
        EXPECT_FLOAT_EQ(v[c.index].x, c.x);
        EXPECT_FLOAT_EQ(v[c.index].y, c.y);
        EXPECT_EQ(v[c.index].u, c.u);
        EXPECT_EQ(v[c.index].v, c.v);
        EXPECT_EQ(v[c.index].z, 3.0f);
        EXPECT_EQ(v[c.index].color, 0x80FF0000u);
    }
}

// Each test in this group starts with changed parameters and a changed rectangle, so the tests
// themselves only write, read and compare.
class ExtParticleFileTest : public ExtParticleTest {
protected:
    void SetUp() override {
        ExtParticleTest::SetUp();
        FileScramble_SetVersion();
        ASSERT_TRUE(FileScramble_InitKey());
        ASSERT_TRUE(FileScramble_InitSignature());
        // The base SetUp has to run first, since it provides the system changed here.
        ChangeExtParams(system->m_Params);
        system->m_fULeft = 0.125f;
        system->m_fVBottom = 0.5f;
    }
    void TearDown() override { DataFiles_Shutdown(); }
    // The flag goes on before the header is written; a plain file gets neither.
    static void Open(CGMemFile& file, bool scrambled) {
        if (!scrambled) return;
        file.SetScrambled(true);
        ASSERT_TRUE(file.WriteHeader());
    }
    // Checking the header after the rewind brings a scrambled file to the start of its record.
    static void Reopen(CGMemFile& file, bool scrambled) {
        Rewind(file);
        if (scrambled) {
            ASSERT_TRUE(file.CheckHeader());
        }
    }
    // Compares with the system of the fixture, which has to keep its values until then. The null
    // and kind checks come first because the cast below relies on both.
    void ExpectLoaded(CParticleSystem* loaded) {
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->GetKind(), 2);
        auto* e = static_cast<CExtParticleSystem*>(loaded);
        ExpectSameExtParams(e->m_Params, system->m_Params);
        EXPECT_EQ(e->m_fULeft, 0.125f);
        // The right edge is not changed by SetUp, so it has to come back as the default 1 next to
        // the two changed edges.
        EXPECT_EQ(e->m_fURight, 1.0f);
        EXPECT_EQ(e->m_fVBottom, 0.5f);
    }
};

TEST_F(ExtParticleFileTest, RecordRoundTripsPlainAndScrambled) {
    for (const bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        CGMemFile file(256, kReadWrite);
        Open(file, scrambled);
        ASSERT_TRUE(CParticleSystem::WriteToStream(system.get(), &file));
        // The line makes the record variable in length. With two keys the sum is 33 + 24 + 184 +
        // 44 = 285 bytes, and each further key would add 20: its time and four channels.
        if (!scrambled) {
            // base record of 33 bytes; version, 4 floats, material flag; the
            // block of 46 words besides the line, whose record is a count and
            // two keys of 5 words.
            EXPECT_EQ(file.GetSize(false), 33u + 4 * (1 + 4 + 1) + 4 * 46 + 4 * (1 + 2 * 5));
        }
        Reopen(file, scrambled);
        Held<CParticleSystem> loaded(CParticleSystem::ReadFromStream(&file, renderer.get(), false));
        ExpectLoaded(loaded.get());
        EXPECT_EQ(file.Tell(), file.GetSize(false));
    }
}

// Saving splits the state over two streams and loading takes them in the same roles. Both have to
// be read to the end, which catches data written to one and looked for in the other.
TEST_F(ExtParticleFileTest, StateRoundTripsThroughTwoStreams) {
    for (const bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        CGMemFile first(64, kReadWrite);
        CGMemFile second(256, kReadWrite);
        Open(first, scrambled);
        Open(second, scrambled);
        ASSERT_TRUE(CParticleSystem::SaveStateChecked(system.get(), &first, &second));
        Reopen(first, scrambled);
        Reopen(second, scrambled);
        Held<CParticleSystem> loaded(CParticleSystem::CreateAndLoadState(&first, renderer.get(), &second, false));
        ExpectLoaded(loaded.get());
        EXPECT_EQ(first.Tell(), first.GetSize(false));
        EXPECT_EQ(second.Tell(), second.GetSize(false));
    }
}

TEST_F(ExtParticleFileTest, CutOrAbsurdRecordsDoNotLoad) {
    // Runs before the loop, while the particle count is still valid. The loop leaves a negative
    // one behind in the system.
    ExpectParticleRecordKit(*system.get(), renderer.get(), "CExtParticleSystem::Load: the record is cut short");
    for (const int32_t count : {-1, INT32_MIN}) {
        SCOPED_TRACE(count);
        system->m_Params.m_nParticlesCount = count;
        CGMemFile file(512, kReadWrite);
        // Saving accepts the negative count and writes it as it stands, so it is the reader that
        // has to refuse it.
        ASSERT_TRUE(system->Save(&file));
        Rewind(file);
        // The capture begins after the saving, so the text found below comes from the read.
        LogCapture log;
        EXPECT_EQ(CParticleSystem::ReadFromStream(&file, renderer.get(), false), nullptr);
        EXPECT_NE(log.Text().find("particles cannot be made"), std::string::npos);
    }
}

TEST_F(ExtParticleTest, CloneCopiesEverything) {
    ChangeExtParams(system->m_Params);
    system->m_fURight = 0.5f;
    // Besides the parameter block, the clone has to take over the fields of the system itself: the
    // rectangle, the modulation and the burst limit.
    system->m_vColor = {0.5f, 0.5f, 0.5f, 0.25f};
    system->m_nMaxBornParticlesCount = 7;
    Held<CEditParams> copy(system->Clone());
    auto* e = static_cast<CExtParticleSystem*>(copy.get());
    ExpectSameExtParams(e->m_Params, system->m_Params);
    EXPECT_EQ(e->m_fURight, 0.5f);
    EXPECT_EQ(e->m_vColor, system->m_vColor);
    EXPECT_EQ(e->m_nMaxBornParticlesCount, 7);
    EXPECT_EQ(e->GetParticleCount(), 5) << "the clone is reset";
}

TEST_F(ExtParticleTest, PropertyBlockFollowsTheBaseBlock) {
    // The base block fills indexes 0 to 10 and this class 11 to 41, so index 42 has no name.
    EXPECT_EQ(system->GetPropertyCount(), 42);
    struct Row {
        int32_t index;
        const char16_t* name;
        int32_t type;
        const char16_t* caption;
    };
    // The property names differ from the fields in places: m_vLifeTime stands for the field
    // m_fLifeTime, and the size pairs are offered as separate Min and Max floats instead of one
    // range.
    const Row rows[] = {
        {11, u"ExtParticleSystem", nEPT_GroupBegin, u"ExtParticleSystem"},
        {13, u"m_pMaterial", nEPT_Object, u"Material"},
        {15, u"btnResetSystem", nEPT_Command, u"Reset system"},
        {17, u"m_vLifeTime", nEPT_Range, u"Life Time"},
        {20, u"m_vMass", nEPT_Range, u"Particle Mass"},
        {22, u"m_fStartSizeMin", nEPT_Float, u"Start Size Min"},
        {29, u"m_fSizeMidPercentMax", nEPT_Float, u"MidSize point Max"},
        {30, u"m_vColorLine", nEPT_KeyTrack, u"Color"},
        {39, u"m_vGlobalForce", nEPT_Vector3, u"GlobalForce"},
        {41, u"__ExtParticleSystem", nEPT_GroupEnd, u"__ExtParticleSystem"},
    };
    for (const Row& r : rows) {
        ASSERT_NE(system->GetPropertyName(r.index), nullptr) << r.index;
        EXPECT_EQ(std::u16string(system->GetPropertyName(r.index)), r.name);
        EXPECT_EQ(system->GetPropertyType(r.name), r.type) << r.index;
        EXPECT_EQ(std::u16string(system->GetPropertyCaption(r.name)), r.caption) << r.index;
    }
    EXPECT_EQ(system->GetPropertyName(42), nullptr);
    // The field name is not accepted in place of the property name; an unknown name gives
    // nEPT_None.
    EXPECT_EQ(system->GetPropertyType(u"m_fLifeTime"), nEPT_None) << "no three-state names";
}

TEST_F(ExtParticleTest, PropertiesWriteTheBlock) {
    CEditParamValue value;
    CGKeyTrack track;
    track.Insert(0.0f, kWhite);
    track.Insert(0.5f, kClear);
    value.SetKeyTrack(track);
    ASSERT_TRUE(system->SetProperty(u"m_vColorLine", value));
    // Changes the caller's track after the write. Had the system kept a link to it instead of its
    // own keys, the count below would be 3.
    value.m_KeyTrack.Insert(1.0f, kWhite);
    EXPECT_EQ(system->m_Params.m_vColorLine.GetCount(), 2) << "the line is a copy";
    CEditParamValue read;
    ASSERT_TRUE(system->GetProperty(u"m_vColorLine", read));
    EXPECT_EQ(read.m_nType, nEPT_KeyTrack);
    ExpectSameTrack(read.m_KeyTrack, system->m_Params.m_vColorLine);

    value.SetFloat(3.0f);
    ASSERT_TRUE(system->SetProperty(u"m_fEndSizeMax", value));
    // Only the second half of the pair is written. The minimum keeps its default of 32 even though
    // the new maximum of 3 lies below it; the pair is neither sorted nor clamped.
    EXPECT_EQ(system->m_Params.m_fEndSize, (CGVector2{32.0f, 3.0f}));
    value.SetRange(0.25f, 0.75f);
    ASSERT_TRUE(system->SetProperty(u"m_vBornWaiting", value));
    EXPECT_EQ(system->m_Params.m_fBornWaiting, (CGVector2{0.25f, 0.75f}));
    // The value still holds the range from above, while this property is a single float.
    EXPECT_FALSE(system->SetProperty(u"m_fStartSizeMin", value)) << "wrong tag";
    value.SetInt(3);
    ASSERT_TRUE(system->SetProperty(u"m_nParticlesCount", value));
    EXPECT_EQ(system->GetParticleCount(), 3) << "the count takes effect through a reset";
    // A command entry holds no value, so the write is turned down.
    EXPECT_FALSE(system->SetProperty(u"btnResetSystem", value));
    // The four numbers are left, top, width and height in units of 1 / 1024 of the texture: left
    // 256 / 1024 = 0.25, right (256 + 512) / 1024 = 0.75, bottom 1024 / 1024 = 1.
    value.SetPixelRect(256, 0, 512, 1024);
    ASSERT_TRUE(system->SetProperty(u"m_fImgTURect", value));
    EXPECT_EQ(system->m_fULeft, 0.25f);
    EXPECT_EQ(system->m_fURight, 0.75f);
    EXPECT_EQ(system->m_fVBottom, 1.0f);
}

// Texture coordinates far outside the texture (a file can hold any) read and
// write as pixels without an int32 overflow: sums and differences clamp.
TEST_F(ExtParticleTest, PixelRectangleAtTheInt32Limits) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // 3.0e6 * 1024 is about 3.07e9, beyond the int32 maximum of about 2.15e9, so each edge already
    // clamps when it is turned into pixels. Top and bottom are swapped to make the height negative
    // as well.
    system->m_fULeft = -3.0e6f;
    system->m_fURight = 3.0e6f;
    system->m_fVTop = 3.0e6f;
    system->m_fVBottom = -3.0e6f;
    CEditParamValue value;
    ASSERT_TRUE(system->GetProperty(u"m_fImgTURect", value));
    EXPECT_EQ(value.m_arrPixelRect[0], kMin);
    EXPECT_EQ(value.m_arrPixelRect[1], kMax);
    // Width is right minus left, here the largest value minus the smallest. The difference does
    // not fit into an int32 and has to be limited instead of wrapping round.
    EXPECT_EQ(value.m_arrPixelRect[2], kMax) << "INT32_MAX - INT32_MIN clamps";
    EXPECT_EQ(value.m_arrPixelRect[3], kMin) << "INT32_MIN - INT32_MAX clamps";

    // The reverse direction: left and width are both the maximum, and their sum has to be formed
    // in a wider type before it is divided by 1024. Top and height give (1024 + 1024) / 1024 = 2.
    value.SetPixelRect(kMax, 1024, kMax, 1024);
    ASSERT_TRUE(system->SetProperty(u"m_fImgTURect", value));
    EXPECT_FLOAT_EQ(system->m_fURight, 2.0f * 2147483647.0f / 1024.0f) << "the sum taken wide";
    EXPECT_EQ(system->m_fVBottom, 2.0f);
}

// Drawing on the null backend through a particle material.
class ExtParticleDrawTest : public kv3test::MaterialTest {};

TEST_F(ExtParticleDrawTest, LivingParticlesDrawWithTheCurrentRectangle) {
    Held<CExtParticleSystem> system(new CExtParticleSystem(renderer.get()));
    kv3test::Counted<CGParticleExpMaterial> record(new CGParticleExpMaterial());
    record->m_pTexDiffuse.Assign(u"diffuse.png");
    kv3test::Counted<CGERMaterial> material(CGERMaterial::CreateFromExpMaterial(true, record.get(), renderer.get()));
    ASSERT_TRUE(material);
    system->SetMaterial(material.get());
    system->m_Params.m_nParticlesCount = 3;
    plat::Random::Seed(3);
    // The new particle count takes effect with the reset, so the update after it works on three
    // particles.
    system->Reset();
    system->Update(0.01f, nullptr, nullptr);
    // Takes the first particle out of the drawing, so the output shows that particles which are
    // not alive are skipped and leave no gap in the vertices.
    system->EditParticle(0).nState = SExtParticle::kWaiting;
    // The rectangle changes after the last update. The drawn corners can only show it if the quads
    // are built while rendering.
    system->m_fULeft = 0.5f;
    system->m_fVTop = 0.25f;
    ASSERT_TRUE(renderer->BeginScene());
    // Drops whatever was recorded before, so that the first recorded draw comes from this Render
    // call.
    Device().ClearRecord();
    ASSERT_TRUE(system->Render());
    const std::vector<plat::gfx::cmd::Draw> draws = Draws();
    ASSERT_FALSE(draws.empty());
    // Two triangles for each of the two living particles.
    EXPECT_EQ(draws.front().primitiveCount, 4u) << "two living particles";
    SParticleVertex expected[6];
    // Particle 0 is skipped, so the first six vertices drawn belong to particle 1.
    system->BuildQuad(system->GetParticle(1), expected, expected + 3);
    // Vertex 1 is the top left corner. Checking it first shows that the expected quad itself uses
    // the new rectangle and not the old one.
    EXPECT_EQ(expected[1].u, 0.5f);
    EXPECT_EQ(expected[1].v, 0.25f);
    // The comparison below reads six whole vertices, so the recorded data has to be at least that
    // long.
    ASSERT_GE(draws.front().vertices.size(), sizeof(expected));
    EXPECT_EQ(std::memcmp(draws.front().vertices.data(), expected, sizeof(expected)), 0);
}

}  // namespace
}  // namespace KV3
