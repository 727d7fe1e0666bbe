/*
 * Checks the particle system of kind 1, whose size and colour run from a start through a middle to
 * an end value over a particle's life. The tests drive the system held by the fixture: they set
 * its parameters, seed the generator or prepare one particle, call the birth, update or quad step,
 * and compare with values worked out by hand. The random generator is shared state, so a test that
 * predicts drawn values seeds it right before the birth. The later tests send the parameter block
 * through files, old block versions, cloning and the property interface, and expect the same
 * values back.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "tests/effects/particles/ParticleSystemTestSupport.h"
#include "effects/particles/C3StateParticleSystem.h"
#include "foundation/CEditParamValue.h"
#include "foundation/DataFiles.h"
#include "foundation/RecordIO.h"
#include "platform/os/Random.h"

namespace KV3 {
namespace {

using namespace particletest;

using ThreeStateTest = ParticleSystemTest<C3StateParticleSystem>;

// The kind and the class ID are separate numbers: kind 1 is what the factory takes, class ID 2 is
// what the object reports. A system from CreateByKind has to agree with one built directly.
TEST_F(ThreeStateTest, DefaultsAndIdentity) {
    const S3StateParticleParams& p = system->m_Params;
    EXPECT_EQ(p.m_nParticlesCount, 32);
    // Pairs like this one are a minimum and a maximum. The birth test below relies on these
    // defaults, for example 7 + 9 * U for the lifetime and 10 + 2 * U for the start size.
    EXPECT_EQ(p.m_fLifeTime, (CGVector2{7.0f, 16.0f}));
    EXPECT_EQ(p.m_fMass, (CGVector2{1.0f, 1.0f}));
    EXPECT_EQ(p.m_fStartSize, (CGVector2{10.0f, 12.0f}));
    EXPECT_EQ(p.m_fMidSize, (CGVector2{24.0f, 24.0f}));
    EXPECT_EQ(p.m_fEndSize, (CGVector2{32.0f, 32.0f}));
    EXPECT_EQ(p.m_fSizeMidPercent, (CGVector2{0.5f, 0.5f}));
    EXPECT_EQ(p.m_fColorMidPercent, (CGVector2{0.5f, 0.5f}));
    EXPECT_EQ(p.m_vColorMid, (CGColor{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(p.m_blAngelVelocityOneDirection, 0);
    EXPECT_EQ(p.m_vGlobalForce, (CGVector3{0.0f, 80.0f, 0.0f}));
    EXPECT_EQ(system->GetClassID(), 2);
    EXPECT_EQ(system->GetKind(), 1);
    Held<CParticleSystem> made(CParticleSystem::CreateByKind(1, renderer.get()));
    ASSERT_NE(made.get(), nullptr);
    EXPECT_EQ(made->GetClassID(), 2);
}

// Cell, born point y then x, velocity and acceleration z, y, x, angle and
// its speed, mass, viscosity, start, mid and end size, the two middle
// points and the lifetime: 19 draws.
TEST_F(ThreeStateTest, BirthDrawsInOrder) {
    // Ranges whose two ends are equal by default, such as the mass of 1 to 1, are opened up here.
    // With equal ends every draw would give the same value, and a wrong draw index would go
    // unnoticed.
    S3StateParticleParams& p = system->m_Params;
    p.m_fMass = {1.0f, 3.0f};
    p.m_fViscosity = {0.0f, 2.0f};
    p.m_fMidSize = {20.0f, 30.0f};
    p.m_fEndSize = {40.0f, 50.0f};
    p.m_fSizeMidPercent = {0.2f, 0.4f};
    p.m_fColorMidPercent = {0.6f, 0.8f};
    p.m_vColorStart = {1.0f, 0.0f, 0.0f, 1.0f};
    system->m_vColor = {1.0f, 1.0f, 1.0f, 0.5f};
    // One value more than a birth uses: d[0] to d[18] feed the particle and d[19] shows where the
    // generator stands afterwards.
    const std::vector<int> d = Draws(777, 20);
    // Seeding comes directly before the birth, so that its first draw is d[0]. Any other use of
    // the generator between the two lines would shift every index below.
    plat::Random::Seed(777);
    S3StateParticle q;
    q.nState = S3StateParticle::kAlive;
    C3StateParticleSystem::BornParticle(*system.get(), q);
    // Index 1 and not 0, because the atlas cell has already taken d[0]. The default born area runs
    // from -8 to 8, hence -8 + 16 * U.
    EXPECT_NEAR(q.vPos.y, -8 + 16 * U(d[1]), 1e-3);
    EXPECT_NEAR(q.vPos.x, -8 + 16 * U(d[2]), 1e-3);
    EXPECT_NEAR(q.vVelocity.x, 80 * S(d[5]), 1e-3);
    EXPECT_NEAR(q.vAccel.x, 16 + 8 * S(d[8]), 1e-4);
    EXPECT_NEAR(q.fAngle, U(d[9]) * 6.2831855, 1e-4);
    EXPECT_NEAR(q.fAngleVelocity, 12 * S(d[10]), 1e-4);
    EXPECT_NEAR(q.fMass, 1 + 2 * U(d[11]), 1e-5);
    EXPECT_NEAR(q.fViscosity, 2 * U(d[12]), 1e-5);
    EXPECT_NEAR(q.fStartSize, 10 + 2 * U(d[13]), 1e-4);
    // The current size has to be set at birth as well, so that a particle drawn before its first
    // ageing step already has its start size.
    EXPECT_EQ(q.fSize, q.fStartSize);
    EXPECT_NEAR(q.fMidSize, 20 + 10 * U(d[14]), 1e-4);
    EXPECT_NEAR(q.fEndSize, 40 + 10 * U(d[15]), 1e-4);
    EXPECT_NEAR(q.fSizeMidPercent, 0.2 + 0.2 * U(d[16]), 1e-5);
    EXPECT_NEAR(q.fColorMidPercent, 0.6 + 0.2 * U(d[17]), 1e-5);
    EXPECT_NEAR(q.fLife, 7 + 9 * U(d[18]), 1e-4);
    // The start colour (1, 0, 0, 1) times the modulation (1, 1, 1, 0.5) gives alpha 0.5 and red 1.
    // Channels are packed as alpha, red, green, blue and cut down, not rounded: 0.5 * 255 = 127.5
    // becomes 0x7F.
    EXPECT_EQ(q.nColor, 0x7FFF0000u) << "start colour times the modulation";
    // A draw added to or dropped from the birth would change every later particle made from the
    // same seed, so the count is pinned as well as the order.
    EXPECT_EQ(plat::Random::Next(), d[19]) << "exactly 19 draws";
}

// With the flag set, the angular speed comes from the same draw, d[10], but covers 0 up to 3
// instead of both signs. The order of the draws therefore does not depend on the flag.
TEST_F(ThreeStateTest, OneDirectionRotationTurnsOneWay) {
    system->m_Params.m_fInitAngelVelocity = 3.0f;
    system->m_Params.m_blAngelVelocityOneDirection = 1;
    const std::vector<int> d = Draws(31, 11);
    plat::Random::Seed(31);
    S3StateParticle first;
    first.nState = S3StateParticle::kAlive;
    C3StateParticleSystem::BornParticle(*system.get(), first);
    EXPECT_NEAR(first.fAngleVelocity, 3 * U(d[10]), 1e-5);
    // The generator runs on without a new seed, so these births see other draws. One birth could
    // give a positive speed by chance even if the sign were still random; 200 in a row make that
    // practically impossible.
    for (int i = 0; i < 200; ++i) {
        S3StateParticle q;
        q.nState = S3StateParticle::kAlive;
        C3StateParticleSystem::BornParticle(*system.get(), q);
        EXPECT_GE(q.fAngleVelocity, 0.0f);
        EXPECT_LT(q.fAngleVelocity, 3.0f);
    }
}

// Life 8; the step moves the age to step / 8 of the life.
TEST_F(ThreeStateTest, SizeFollowsThreeStatesThroughTheMiddle) {
    // The curve has two straight spans joined at the middle point. A row gives the middle point,
    // the three sizes, the step and the size expected after it.
    struct Case {
        float mid, start, middle, end, step, size;
    };
    // Row 1: t = 1 / 8 = 0.125 is half of the first span of 0.25, so the size is 10 + 0.5 * 20 =
    // 20. Row 2: (0.625 - 0.25) / 0.75 = 0.5 of the second span, so 30 falls to 15. With the
    // middle at 0 or 1 a single span covers the whole life, and t = 0.5 lies halfway along it.
    const Case cases[] = {
        {0.25f, 10.0f, 30.0f, 0.0f, 1.0f, 20.0f},  // t 0.125
        {0.25f, 10.0f, 30.0f, 0.0f, 5.0f, 15.0f},  // t 0.625
        {0.25f, 10.0f, 30.0f, 0.0f, 2.0f, 30.0f},  // exactly at the middle
        {0.5f, 10.0f, 24.0f, 32.0f, 6.0f, 28.0f},  // t 0.75
        {0.0f, 10.0f, 30.0f, 0.0f, 4.0f, 15.0f},   // no start span
        {1.0f, 10.0f, 30.0f, 0.0f, 4.0f, 20.0f},   // no end span
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mid " << c.mid << " step " << c.step);
        // Each row needs a fresh particle, because the age adds up over updates: a step of 5 after
        // the step of 1 would stand at 6 / 8 and not at 5 / 8. The four fields are set before the
        // update, which reads them to work out the size.
        S3StateParticle& q = OneParticle();
        q.fSizeMidPercent = c.mid;
        q.fStartSize = c.start;
        q.fMidSize = c.middle;
        q.fEndSize = c.end;
        system->Update(c.step, nullptr, nullptr);
        EXPECT_EQ(q.nState, S3StateParticle::kAlive);
        EXPECT_FLOAT_EQ(q.fSize, c.size);
    }
}

// The modulation is all zero, yet the colours come out non-zero: it is multiplied in at birth and
// left out when a living particle is recoloured.
TEST_F(ThreeStateTest, ColourFollowsThreeStatesWithoutModulation) {
    system->m_Params.m_vColorStart = {1.0f, 0.0f, 0.0f, 1.0f};
    system->m_Params.m_vColorMid = {0.0f, 0.0f, 0.0f, 0.0f};
    system->m_Params.m_vColorEnd = {1.0f, 1.0f, 1.0f, 1.0f};
    system->m_vColor = {0.0f, 0.0f, 0.0f, 0.0f};
    S3StateParticle& q = OneParticle();
    q.fColorMidPercent = 0.5f;
    system->Update(6.0f, nullptr, nullptr);  // t 0.75
    // t = 0.75 is halfway from the middle colour of all zeros to the end colour of all ones, so
    // each channel is 0.5, cut down to 0x7F.
    EXPECT_EQ(q.nColor, 0x7F7F7F7Fu);
    S3StateParticle& r = OneParticle();
    r.fColorMidPercent = 0.5f;
    system->Update(2.0f, nullptr, nullptr);  // t 0.25
    // t = 0.25 is halfway from the opaque red start to the all-zero middle: alpha and red are 0.5,
    // while green and blue are 0 at both ends.
    EXPECT_EQ(r.nColor, 0x7F7F0000u);
}

// Middle points at the ends of the life divide by nothing: the empty span
// is taken as already crossed.
TEST(ThreeStateBlend, MiddlePointsAtTheEndsStayFinite) {
    // The arguments are the life fraction, the middle point, then the start, middle and end value.
    // With the middle point at 0 and t = 0 the start span has no length, and the result is the
    // middle value 30 rather than a division 0 / 0.
    EXPECT_EQ(C3StateParticleSystem::ThreeState(0.0f, 0.0f, 10.0f, 30.0f, 0.0f), 30.0f);
    EXPECT_EQ(C3StateParticleSystem::ThreeState(1.0f, 1.0f, 10.0f, 30.0f, 0.0f), 30.0f);
    // Past a middle point of 1 the end span is the empty one. It too counts as crossed, so the end
    // value 0 comes back.
    EXPECT_EQ(C3StateParticleSystem::ThreeState(1.5f, 1.0f, 10.0f, 30.0f, 0.0f), 0.0f);
    EXPECT_EQ(C3StateParticleSystem::ThreeState(1.0f, 0.0f, 10.0f, 30.0f, 4.0f), 4.0f);
    // The colour form follows the same rule. The start, middle and end colours differ, so an
    // all-zero result can only be the middle one.
    const CGColor c = C3StateParticleSystem::ThreeState(0.0f, 0.0f, CGColor{1, 1, 1, 1}, CGColor{0, 0, 0, 0},
                                                        CGColor{1, 0, 1, 0});
    EXPECT_EQ(c, (CGColor{0.0f, 0.0f, 0.0f, 0.0f}));
}

// Three rules in turn: a size of 0 does not end a life, reaching the lifetime does, and so does
// leaving the clip rectangle once clipping is switched on.
TEST_F(ThreeStateTest, NoDeathBySizeButDeathByAgeAndClip) {
    S3StateParticle& q = OneParticle();
    q.fStartSize = 0.0f;
    q.fMidSize = 0.0f;
    q.fEndSize = 0.0f;
    system->Update(1.0f, nullptr, nullptr);
    EXPECT_EQ(q.nState, S3StateParticle::kAlive) << "a zero size lives on";
    EventLog log;
    // The steps of 1 and 7 add up to exactly the life of 8, so a particle dies when its age
    // reaches the lifetime and not only when it passes it.
    system->Update(7.0f, &EventLog::Record, &log);
    EXPECT_EQ(log.Count(kParticleDead), 1);
    EXPECT_EQ(q.nLifeCycles, 1);

    system->m_Params.m_nClipRectEnable = 1;
    S3StateParticle& r = OneParticle();
    // The start point and velocity are chosen so that one step takes the particle over the edge.
    // The acceleration is cleared and the default global force has no x part, which leaves x = 7 +
    // 4 * 0.5 = 9.
    r.vPos = {7.0f, 0.0f, 0.0f};
    r.vVelocity = {4.0f, 0.0f, 0.0f};
    r.vAccel = {0.0f, 0.0f, 0.0f};
    EventLog clipped;
    system->Update(0.5f, &EventLog::Record, &clipped);
    ASSERT_EQ(clipped.Count(kParticleDead), 1);
    // The event carries the position after the move, outside the rectangle, and not the last one
    // inside it.
    EXPECT_FLOAT_EQ(clipped.events[0].x, 9.0f);
}

// Size 2.7 draws a half side of 2 around the pixel centre.
TEST(ThreeStateQuad, CornersFollowTheTruncatedHalfSide) {
    // The size is cut down to 2 and used as half the side, so the quad is 4 wide. Half a pixel is
    // then added: left 10 - 2 + 0.5 = 8.5, right 12.5, top 18.5, bottom 22.5.
    S3StateParticle q;
    q.vPos = {10.0f, 20.0f, 3.0f};
    q.fSize = 2.7f;
    q.nColor = 0x80FF0000u;
    q.fUFrom = 0.25f;
    q.fUTo = 0.5f;
    q.fVFrom = 0.0f;
    q.fVTo = 1.0f;
    SParticleVertex v[6];
    // The two pointers take one triangle each, three vertices apiece. The texture rectangle comes
    // from the particle itself, since here each particle has its own atlas cell.
    C3StateParticleSystem::BuildQuad(q, v, v + 3);
    EXPECT_FLOAT_EQ(v[0].x, 8.5f);
    EXPECT_FLOAT_EQ(v[0].y, 22.5f);
    EXPECT_EQ(v[0].u, 0.25f);
    EXPECT_EQ(v[0].v, 1.0f);
    EXPECT_FLOAT_EQ(v[4].x, 12.5f);
    EXPECT_FLOAT_EQ(v[4].y, 18.5f);
    EXPECT_EQ(v[4].u, 0.5f);
    EXPECT_EQ(v[4].v, 0.0f);
    for (const SParticleVertex& corner : v) {
        EXPECT_EQ(corner.z, 3.0f);
        EXPECT_EQ(corner.color, 0x80FF0000u);
    }
}

// Adds what scrambled files need: version, key and signature are set up before a test writes or
// checks a header, and are shut down after it.
class ThreeStateFileTest : public ThreeStateTest {
protected:
    void SetUp() override {
        ThreeStateTest::SetUp();
        FileScramble_SetVersion();
        ASSERT_TRUE(FileScramble_InitKey());
        ASSERT_TRUE(FileScramble_InitSignature());
    }
    void TearDown() override { DataFiles_Shutdown(); }
    // The scrambled flag is set before the header is written. A plain file gets no header at all,
    // which is why its record can be measured to the byte.
    static void Open(CGMemFile& file, bool scrambled) {
        if (!scrambled) return;
        file.SetScrambled(true);
        ASSERT_TRUE(file.WriteHeader());
    }
    // After rewinding, a scrambled file stands at its header, which has to be checked first to
    // bring the reader to the record. A plain file starts with the record itself.
    static void Reopen(CGMemFile& file, bool scrambled) {
        Rewind(file);
        if (scrambled) {
            ASSERT_TRUE(file.CheckHeader());
        }
    }
};

TEST_F(ThreeStateFileTest, RecordRoundTripsPlainAndScrambled) {
    // A field that the writer or the reader skipped would come back with its default, so the round
    // trip has to carry changed values to show the loss.
    ChangeParams(system->m_Params);
    system->SetTiles(6, 3, 2);
    system->m_fULeft = 0.125f;
    system->m_fVBottom = 0.5f;
    for (const bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        CGMemFile file(256, kReadWrite);
        Open(file, scrambled);
        ASSERT_TRUE(CParticleSystem::WriteToStream(system.get(), &file));
        // Only the plain size is fixed here, as a scrambled file also holds its header. The sum is
        // 33 + 4 * 69 + 1 = 310 bytes.
        if (!scrambled) {
            // base record of 33 bytes, then version, 4 floats, 3 tiles,
            // material flag and the parameter block of 60 words and one byte.
            EXPECT_EQ(file.GetSize(false), 33u + 4 * (1 + 4 + 3 + 1 + 60) + 1);
        }
        Reopen(file, scrambled);
        Held<CParticleSystem> loaded(CParticleSystem::ReadFromStream(&file, renderer.get(), false));
        ASSERT_NE(loaded.get(), nullptr);
        // The kind is checked before the cast below, which by itself would not notice an object of
        // another class.
        ASSERT_EQ(loaded->GetKind(), 1);
        auto* t = static_cast<C3StateParticleSystem*>(loaded.get());
        ExpectSameParams(t->m_Params, system->m_Params);
        EXPECT_EQ(t->m_nTilesCount, 6);
        EXPECT_EQ(t->m_nTilesW, 3);
        EXPECT_EQ(t->m_fULeft, 0.125f);
        EXPECT_EQ(t->m_fVBottom, 0.5f);
        // The reader has to stop exactly at the end of the record: in a longer file, whatever
        // follows is read from there.
        EXPECT_EQ(file.Tell(), file.GetSize(false));
    }
}

// A short record loads what it holds; no prefix passes for the whole.
TEST_F(ThreeStateTest, RecordKitHolds) {
    ChangeParams(system->m_Params);
    system->SetTiles(6, 3, 2);
    system->m_fULeft = 0.125f;
    system->m_fVBottom = 0.5f;
    ExpectParticleRecordKit(*system.get(), renderer.get());
}

// The state is divided between two streams, and loading needs both in the same roles as saving.
// Each scrambled stream has its own header, so both are opened and reopened separately.
TEST_F(ThreeStateFileTest, StateRoundTripsThroughTwoStreams) {
    ChangeParams(system->m_Params);
    system->SetTiles(4, 2, 2);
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
        ASSERT_NE(loaded.get(), nullptr);
        auto* t = static_cast<C3StateParticleSystem*>(loaded.get());
        ExpectSameParams(t->m_Params, system->m_Params);
        EXPECT_EQ(t->m_nTilesH, 2);
        // Both streams have to be used up. Data written to one and expected in the other would
        // leave one of them short of its end.
        EXPECT_EQ(first.Tell(), first.GetSize(false));
        EXPECT_EQ(second.Tell(), second.GetSize(false));
    }
}

// A hand-made parameter block of the given version after the look of a
// saved system; the fields every version holds are set to known values.
void WriteBlock(CGFile& f, int32_t version) {
    // Later versions only add to the layout. Version 1 takes 55 words or 220 bytes; version 2 adds
    // two words of mass, 3 two of viscosity, 4 the alpha of the middle colour and 5 one byte for
    // the rotation flag, which makes 241 bytes.
    Record_WriteInt32(f, version);
    Record_WriteInt32(f, 3);                                     // particle count
    for (float v : {1.0f, 2.0f, 0.5f}) Record_WriteFloat(f, v);  // life, waiting max
    Record_WriteInt32(f, 4);                                     // max life cycles
    for (int i = 0; i < 4; ++i) Record_WriteFloat(f, 5.0f);      // start, end size
    for (int i = 0; i < 8; ++i) Record_WriteFloat(f, 0.5f);      // start, end colour
    Record_WriteFloat(f, 6.0f);                                  // angular velocity
    for (int i = 0; i < 12; ++i) Record_WriteFloat(f, 1.0f);     // four vectors
    for (int i = 0; i < 5; ++i) Record_WriteFloat(f, 2.0f);      // born area
    Record_WriteInt32(f, 0);                                     // clip off
    for (int i = 0; i < 5; ++i) Record_WriteFloat(f, 3.0f);      // clip rect
    for (int i = 0; i < 3; ++i) Record_WriteFloat(f, 4.0f);      // global force
    // The minimum waiting time lies far behind its maximum, written near the start. The loader has
    // to bring the two together as the pair (0.25, 0.5).
    Record_WriteFloat(f, 0.25f);                                 // waiting min
    // Before version 4 the middle colour was stored without alpha. Reading four floats from such a
    // block would take the next field as alpha and shift everything after it.
    const int midFloats = version < 4 ? 3 : 4;
    for (int i = 0; i < midFloats; ++i) Record_WriteFloat(f, 0.75f);  // mid colour
    // Three pairs: the colour middle point, the middle size and the size middle point. All six
    // values differ, so that swapped pairs show up.
    for (float v : {0.1f, 0.2f, 7.0f, 8.0f, 0.3f, 0.4f}) Record_WriteFloat(f, v);
    if (version >= 2) {
        Record_WriteFloat(f, 9.0f);  // mass
        Record_WriteFloat(f, 9.5f);
    }
    if (version >= 3) {
        Record_WriteFloat(f, 0.125f);  // viscosity
        Record_WriteFloat(f, 0.25f);
    }
    if (version >= 5) Record_WriteBool(f, false);
}

TEST_F(ThreeStateFileTest, OlderBlocksKeepTheFieldsTheyLack) {
    // Size of the block in its present form, 241 bytes. It has to grow with any field added to the
    // block, or the cut below falls in the wrong place.
    const uint32_t blockBytes = 4 * 60 + 1;
    CGMemFile saved(256, kReadWrite);
    ASSERT_TRUE(system->Save(&saved));
    // The block is the last part of the record, so what comes before it can be reused unchanged in
    // front of a hand-made block.
    const uint32_t lookEnd = saved.GetSize(false) - blockBytes;
    for (int32_t version = 1; version <= 5; ++version) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        CGMemFile file(256, kReadWrite);
        ASSERT_EQ(file.Write(saved.GetData(), lookEnd), lookEnd);
        WriteBlock(file, version);
        Rewind(file);
        // The record starts with the kind, which Load does not read itself. It has to be consumed
        // here first, as Load expects to start right after it.
        int32_t kind = -1;
        ASSERT_TRUE(Record_ReadInt32(file, kind));
        ASSERT_EQ(kind, 1);
        Held<C3StateParticleSystem> target(new C3StateParticleSystem(renderer.get()));
        S3StateParticleParams& p = target->m_Params;
        // Marker values that WriteBlock does not write. Whatever still holds its marker after
        // loading was left alone, and whatever lost it was read from the block.
        p.m_fMass = {-1.0f, -2.0f};
        p.m_fViscosity = {-3.0f, -4.0f};
        p.m_blAngelVelocityOneDirection = 1;
        p.m_vColorMid = {0.0f, 0.0f, 0.0f, 0.125f};
        ASSERT_TRUE(target->Load(&file, false));
        // Checks the length read for each version: a loader that took a field too many or too few
        // would stop elsewhere or fail.
        EXPECT_EQ(file.Tell(), file.GetSize(false));
        EXPECT_EQ(p.m_nParticlesCount, 3);
        EXPECT_EQ(p.m_fBornWaiting, (CGVector2{0.25f, 0.5f}));
        EXPECT_EQ(p.m_fColorMidPercent, (CGVector2{0.1f, 0.2f}));
        EXPECT_EQ(p.m_fMidSize, (CGVector2{7.0f, 8.0f}));
        EXPECT_EQ(p.m_fSizeMidPercent, (CGVector2{0.3f, 0.4f}));
        EXPECT_EQ(p.m_vColorMid.r, 0.75f);
        EXPECT_EQ(p.m_vColorMid.b, 0.75f);
        // Alpha is the one part of the colour that depends on the version. Below 4 the marker
        // 0.125 stays, while the other channels are read.
        EXPECT_EQ(p.m_vColorMid.a, version >= 4 ? 0.75f : 0.125f);
        EXPECT_EQ(p.m_fMass, version >= 2 ? (CGVector2{9.0f, 9.5f}) : (CGVector2{-1.0f, -2.0f}));
        EXPECT_EQ(p.m_fViscosity, version >= 3 ? (CGVector2{0.125f, 0.25f}) : (CGVector2{-3.0f, -4.0f}));
        EXPECT_EQ(p.m_blAngelVelocityOneDirection, version >= 5 ? 0 : 1);
    }
}

TEST_F(ThreeStateTest, CloneCopiesTheWholeBlock) {
    ChangeParams(system->m_Params);
    Held<CEditParams> copy(system->Clone());
    auto* t = static_cast<C3StateParticleSystem*>(copy.get());
    ExpectSameParams(t->m_Params, system->m_Params);
    // Only the parameters of the original were changed, so 5 particles in the copy mean that it
    // was sized from the copied block.
    EXPECT_EQ(t->GetParticleCount(), 5);
}

TEST_F(ThreeStateTest, PropertyBlockFollowsTheBaseBlock) {
    // Indexes 0 to 10 belong to the base block and 11 to 44 to this class, so index 45 is the
    // first without a name.
    EXPECT_EQ(system->GetPropertyCount(), 45);
    struct Row {
        int32_t index;
        const char16_t* name;
        int32_t type;
    };
    // Samples spread over the block. A property added or removed in between shifts the rows behind
    // it, even where the total is adjusted.
    const Row rows[] = {
        {11, u"3StateParticleSystem", nEPT_GroupBegin},
        {17, u"3StateParticleSystem_emitter", nEPT_GroupBegin},
        {23, u"m_fMass", nEPT_Range},
        {28, u"m_fSizeMidPercent", nEPT_Range},
        {30, u"m_vColorMid", nEPT_Color},
        {34, u"m_blAngelVelocityOneDirection", nEPT_Bool},
        {42, u"m_vGlobalForce", nEPT_Vector3},
        {44, u"__3StateParticleSystem", nEPT_GroupEnd},
    };
    for (const Row& r : rows) {
        ASSERT_NE(system->GetPropertyName(r.index), nullptr) << r.index;
        EXPECT_EQ(std::u16string(system->GetPropertyName(r.index)), r.name);
        EXPECT_EQ(system->GetPropertyType(r.name), r.type) << r.index;
    }
    EXPECT_EQ(system->GetPropertyName(45), nullptr);
    EXPECT_EQ(std::u16string(system->GetPropertyCaption(u"m_blAngelVelocityOneDirection")),
              u"Angel Velocity Single Direction");
    EXPECT_EQ(std::u16string(system->GetPropertyCaption(u"m_fColorMidPercent")), u"MidColor point");
    EXPECT_EQ(system->GetPropertyType(u"m_fMaxSize"), nEPT_None) << "no general-only names";
}

TEST_F(ThreeStateTest, PropertiesWriteTheBlock) {
    CEditParamValue value;
    value.SetBool(true);
    ASSERT_TRUE(system->SetProperty(u"m_blAngelVelocityOneDirection", value));
    EXPECT_EQ(system->m_Params.m_blAngelVelocityOneDirection, 1);
    // The value still holds the bool from above. The clip switch is set through a bool although
    // the block stores it as a number.
    ASSERT_TRUE(system->SetProperty(u"m_nClipRectEnable", value));
    EXPECT_EQ(system->m_Params.m_nClipRectEnable, 1);
    value.SetRange(0.25f, 0.75f);
    ASSERT_TRUE(system->SetProperty(u"m_fColorMidPercent", value));
    EXPECT_EQ(system->m_Params.m_fColorMidPercent, (CGVector2{0.25f, 0.75f}));
    value.SetColor(CGColor{0.5f, 0.25f, 0.0f, 1.0f});
    ASSERT_TRUE(system->SetProperty(u"m_vColorMid", value));
    EXPECT_EQ(system->m_Params.m_vColorMid, (CGColor{0.5f, 0.25f, 0.0f, 1.0f}));
    value.SetInt(3);
    ASSERT_TRUE(system->SetProperty(u"m_nParticlesCount", value));
    EXPECT_EQ(system->GetParticleCount(), 3) << "the count takes effect through a reset";
    // A single float is not widened to a range: the kind of the value has to match the property,
    // otherwise the write is refused.
    value.SetFloat(1.0f);
    EXPECT_FALSE(system->SetProperty(u"m_fMidSize", value)) << "wrong tag";
}

}  // namespace
}  // namespace KV3
