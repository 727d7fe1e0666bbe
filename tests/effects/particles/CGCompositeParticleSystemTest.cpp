/*
 * Exercises the composite particle system, whose particles each own a clone of a randomly picked
 * palette source and draw through it. The tests fill a palette, reset or update the system from a
 * seeded generator, and compare particles, events, draw commands or reloaded copies with values
 * worked out by hand. Three fixtures share the work: one for behaviour in memory, one that adds a
 * three-kind palette and file scrambling for records and states, and one that draws on a recording
 * device. Raw pointers returned by the helpers are borrowed from the palette or from a particle,
 * so they hold good just while that owner keeps its reference. Since births consume random numbers
 * in a fixed order, the seed has to be set immediately before the step under test.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "tests/effects/particles/ParticleSystemTestSupport.h"
#include "effects/particles/C3StateParticleSystem.h"
#include "effects/particles/CExtParticleSystem.h"
#include "effects/particles/CGCompositeParticleSystem.h"
#include "effects/particles/CGPSParticleSource.h"
#include "effects/particles/CGSimpleParticleSource.h"
#include "effects/particles/CGSpriteAnimParticleSource.h"
#include "foundation/CEditParamValue.h"
#include "foundation/DataFiles.h"
#include "foundation/RecordIO.h"
#include "platform/gfx/Device.h"
#include "platform/os/Random.h"
#include "render/CGERMaterial.h"
#include "render/CGExpMaterial.h"
#include "tests/effects/particles/ParticleSourceTestSupport.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/foundation/LogCapture.h"

namespace KV3 {
namespace {

using namespace particletest;

// Appends a new source of the kind with the angle to the system's palette.
template <class Source>
Source* AddSource(CGCompositeParticleSystem& system, float angle) {
    // The palette takes its own reference, so the one from new is dropped and the returned pointer
    // is borrowed: it is valid until the entry is removed from the palette or the system goes.
    auto* source = new Source();
    source->SetAngle(angle);
    system.AddPaletteSource(source);
    source->Release();
    return source;
}

class CompositeTest : public ParticleSystemTest<CGCompositeParticleSystem> {
protected:
    // A PS source whose nested three-state system has `count` particles.
    CGPSParticleSource* AddNestedSystem(int32_t count, bool moveEmitter) {
        // The count is written as a parameter and nothing resets the nested system here; its
        // particles appear when a birth clones the source and restarts the clone. The local
        // reference to the nested system is released once the source holds it.
        auto* source = AddSource<CGPSParticleSource>(*system.get(), 0.0f);
        auto* nested = new C3StateParticleSystem(renderer.get());
        nested->m_Params.m_nParticlesCount = count;
        source->SetSystem(nested);
        nested->Release();
        source->SetMoveEmitter(moveEmitter);
        return source;
    }
};

// A source whose draws, and those of its clones, are counted in one tally.
class CountedDrawSource : public CGParticleSource {
public:
    // The tally is not owned and is touched in Render alone, so the fixture's system may outlive a
    // test's local counter as long as it does not render after the counter has gone.
    explicit CountedDrawSource(int* draws) : CGParticleSource(kKindSimple), m_pDraws(draws) {}
    // The clone gets the same pointer rather than a count of its own. Particles draw through
    // clones, never through the palette entry, so a separate count would leave the test's counter
    // at zero.
    CGParticleSource* Clone() override { return new CountedDrawSource(m_pDraws); }
    bool Render(CGERenderer*) override {
        ++*m_pDraws;
        return true;
    }

private:
    int* m_pDraws;
};

// A reset seeds every particle with a source, which it draws from then on,
// also after a reset to the same count (which keeps the records).
TEST_F(CompositeTest, EveryParticleIsSeededWithASourceAtItsReset) {
    constexpr int32_t kCount = 1000;
    int draws = 0;
    // The temporary Held drops the creator's reference at the end of the statement, after the
    // palette has taken its own.
    system->AddPaletteSource(Held<CGParticleSource>(new CountedDrawSource(&draws)).get());
    // A life of 100 keeps the 0.01 step below from killing a particle, so a later draw count can
    // change through the reset alone.
    system->m_Params.m_fLifeTime = {100.0f, 100.0f};
    system->SetParticleCount(kCount);
    // No update has run yet, so 1,000 draws here prove that setting the count already gave each
    // particle its source, before its birth.
    EXPECT_TRUE(system->Render());
    EXPECT_EQ(draws, kCount);
    system->Update(0.01f, nullptr, nullptr);
    system->Reset();
    // Cleared after the reset, so that the tally holds the second Render alone: 1,000 and not
    // 2,000.
    draws = 0;
    system->Render();
    EXPECT_EQ(draws, kCount);
}

TEST_F(CompositeTest, DefaultsAndIdentity) {
    const S3StateParticleParams& p = system->m_Params;
    EXPECT_EQ(p.m_nParticlesCount, 32);
    EXPECT_EQ(p.m_fStartSize, (CGVector2{1.0f, 1.0f}));
    EXPECT_EQ(p.m_fMidSize, (CGVector2{1.0f, 1.0f}));
    EXPECT_EQ(p.m_fEndSize, (CGVector2{1.0f, 1.0f}));
    EXPECT_EQ(p.m_fLifeTime, (CGVector2{7.0f, 16.0f}));
    EXPECT_EQ(p.m_vInitVelocityDisp, (CGVector3{80.0f, 80.0f, 0.0f}));
    EXPECT_EQ(system->m_blSpareFlag, 0);
    EXPECT_EQ(system->GetPaletteSize(), 0);
    // The kind and the class ID are separate numbers. The kind is what CreateByKind takes, and it
    // is also the first word of a saved record.
    EXPECT_EQ(system->GetKind(), 3);
    EXPECT_EQ(system->GetClassID(), 2);
    Held<CParticleSystem> made(CParticleSystem::CreateByKind(3, renderer.get()));
    ASSERT_NE(made.get(), nullptr);
    EXPECT_EQ(made->GetKind(), 3);
}

// The palette entry first, then the draws of the three-state kind without
// the atlas cell: 19 draws.
TEST_F(CompositeTest, BirthClonesARandomEntryThenDrawsInOrder) {
    AddSource<CGSimpleParticleSource>(*system.get(), 0.1f);
    AddSource<CGSimpleParticleSource>(*system.get(), 0.2f);
    S3StateParticleParams& p = system->m_Params;
    p.m_fMass = {1.0f, 3.0f};
    p.m_fEndSize = {4.0f, 5.0f};
    p.m_fColorMidPercent = {0.6f, 0.8f};
    p.m_vColorStart = {1.0f, 0.0f, 0.0f, 1.0f};
    system->m_vColor = {1.0f, 1.0f, 1.0f, 0.5f};
    system->m_vPos = {100.0f, 200.0f, 3.0f};
    // The expected numbers are drawn first and the generator is then seeded again, so the birth
    // sees the same sequence. One more than the birth needs is taken: d[19] must still be the next
    // draw afterwards, which catches a draw added or dropped anywhere, even one no field check
    // covers.
    const std::vector<int> d = Draws(777, 20);
    plat::Random::Seed(777);
    SCompositeParticle q;
    q.nState = SCompositeParticle::kAlive;
    CGCompositeParticleSystem::BornParticle(*system.get(), q);
    // Scaled by the palette size and cut to an index: a U of 0.7 gives 1.4 and so entry 1, whose
    // angle is 0.2.
    const int32_t pick = static_cast<int32_t>(U(d[0]) * 2);
    ASSERT_NE(q.pSource, nullptr);
    EXPECT_NE(q.pSource, system->PeekPaletteSource(pick)) << "a clone, not the entry";
    EXPECT_EQ(q.pSource->GetAngle(), pick == 0 ? 0.1f : 0.2f);
    // The y offset is drawn before the x offset, so d[1] belongs to y and d[2] to x. Both spread
    // the birth over 8 units either side of the emitter.
    EXPECT_NEAR(q.vPos.y, 200 - 8 + 16 * U(d[1]), 1e-3);
    EXPECT_NEAR(q.vPos.x, 100 - 8 + 16 * U(d[2]), 1e-3);
    EXPECT_EQ(q.vPos.z, 3.0f);
    EXPECT_NEAR(q.vVelocity.x, 80 * S(d[5]), 1e-3);
    EXPECT_NEAR(q.vAccel.x, 16 + 8 * S(d[8]), 1e-4);
    EXPECT_NEAR(q.fAngle, U(d[9]) * 6.2831855, 1e-4);
    EXPECT_NEAR(q.fAngleVelocity, 12 * S(d[10]), 1e-4);
    EXPECT_NEAR(q.fMass, 1 + 2 * U(d[11]), 1e-5);
    EXPECT_EQ(q.fSize, 1.0f);
    EXPECT_NEAR(q.fEndSize, 4 + U(d[15]), 1e-5);
    EXPECT_NEAR(q.fColorMidPercent, 0.6 + 0.2 * U(d[17]), 1e-5);
    // The default life range is 7 to 16, hence 7 plus up to 9.
    EXPECT_NEAR(q.fLife, 7 + 9 * U(d[18]), 1e-4);
    // Red {1, 0, 0, 1} times {1, 1, 1, 0.5} leaves an alpha of 0.5; 0.5 x 255 = 127.5 is cut to
    // 127, the 7F in the top byte, followed by FF for red.
    EXPECT_EQ(q.nColor, 0x7FFF0000u) << "start colour times the modulation";
    EXPECT_EQ(plat::Random::Next(), d[19]) << "exactly 19 draws";

    CGParticleSource* first = q.pSource;
    // The extra reference does two things. It keeps the first source allocated, so the second
    // cannot turn up at the same address, and it makes the source shared, so the birth has to
    // clone instead of reusing it in place. The count of 1 afterwards is this reference, which
    // shows that the particle gave up its own.
    first->AddRef();
    CGCompositeParticleSystem::BornParticle(*system.get(), q);
    EXPECT_NE(q.pSource, first) << "every birth takes a fresh clone";
    EXPECT_EQ(first->GetRefCount(), 1) << "and lets the old one go";
    first->Release();
    // This particle is a local outside the system's array, so the reference it holds is released
    // by hand.
    q.pSource->Release();
}

TEST_F(CompositeTest, EmptyPaletteParticlesMoveAndDieWithoutSources) {
    system->m_Params.m_nParticlesCount = 1;
    system->Reset();
    EventLog born;
    // A step of zero is enough to give birth: the particle count is 1, so exactly one event is
    // due, and it carries the birth position because no time has passed to move the particle.
    system->Update(0.0f, &EventLog::Record, &born);
    ASSERT_EQ(born.events.size(), 1u);
    const SCompositeParticle& first = system->GetParticle(0);
    EXPECT_EQ(born.events[0].event, kParticleBorn);
    EXPECT_EQ(born.events[0].x, first.vPos.x);
    EXPECT_EQ(born.events[0].y, first.vPos.y);
    EXPECT_EQ(born.events[0].z, first.vPos.z);

    SCompositeParticle& q = OneParticle();
    EXPECT_EQ(q.pSource, nullptr);
    const CGVector3 start = q.vPos;
    system->Update(1.0f, nullptr, nullptr);
    EXPECT_NE(q.vPos.x, start.x);
    EventLog log;
    // The first step of 1.0 is below the shortest default life of 7, so the particle moved and
    // lived. This one takes its age to 9, and it dies once, with the null source tolerated on the
    // way.
    system->Update(8.0f, &EventLog::Record, &log);
    EXPECT_EQ(log.Count(kParticleDead), 1);
    EXPECT_EQ(q.pSource, nullptr);
}

// The nested emitter takes the particle's position of before the update's
// motion, then the nested system advances and gives birth around it.
TEST_F(CompositeTest, NestedSystemsFollowTheirParticles) {
    AddNestedSystem(2, true);
    SCompositeParticle& q = OneParticle();
    ASSERT_NE(q.pSource, nullptr);
    // The palette holds a single PS source, so the cast needs no check of the kind. The pointer is
    // borrowed from the particle's clone, not from the palette entry.
    CParticleSystem* nested = static_cast<CGPSParticleSource*>(q.pSource)->PeekSystem();
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(nested->GetParticleCount(), 2) << "the clone was restarted";
    // A copy, because q refers to the particle inside the system and its position changes in the
    // update.
    const CGVector3 before = q.vPos;
    system->Update(0.5f, nullptr, nullptr);
    EXPECT_EQ(nested->m_vPos, before);
    EXPECT_NE(q.vPos, before);
    const S3StateParticle& child = static_cast<C3StateParticleSystem*>(nested)->GetParticle(0);
    EXPECT_EQ(child.nState, S3StateParticle::kAlive);
    // The child was born around the emitter's new place, within the same 8 units either way that
    // the birth test works out. This holds because the emitter is moved before the nested system
    // advances.
    EXPECT_LE(std::fabs(child.vPos.x - before.x), 8.0f);
    EXPECT_LE(std::fabs(child.vPos.y - before.y), 8.0f);

    system->m_Params.m_nParticlesCount = 1;
    // The flag is changed on the palette entry, which does not reach clones already made. The
    // particle has to be set up again below before it carries a source without the flag.
    static_cast<CGPSParticleSource*>(system->PeekPaletteSource(0))->SetMoveEmitter(false);
    SCompositeParticle& r = OneParticle();
    CParticleSystem* still = static_cast<CGPSParticleSource*>(r.pSource)->PeekSystem();
    system->Update(0.5f, nullptr, nullptr);
    EXPECT_EQ(still->m_vPos, (CGVector3{0.0f, 0.0f, 0.0f})) << "without the flag the emitter stays";
}

TEST_F(CompositeTest, SizeScalesDownTheLifeAndTheDeadStayWhereTheyDied) {
    S3StateParticleParams& p = system->m_Params;
    p.m_fStartSize = {2.0f, 2.0f};
    p.m_fMidSize = {1.0f, 1.0f};
    p.m_fEndSize = {0.0f, 0.0f};
    p.m_fSizeMidPercent = {0.5f, 0.5f};
    // With a single life cycle a death is not followed by a rebirth, so the particle stays dead
    // for the checks below and the system stops running.
    p.m_nMaxLifeCycles = 1;
    AddSource<CGSimpleParticleSource>(*system.get(), 0.0f);
    SCompositeParticle& q = OneParticle();
    EXPECT_EQ(q.fSize, 2.0f);
    system->Update(4.0f, nullptr, nullptr);
    // The size runs from 2 at birth through 1 at half the life to 0 at its end. At age 4 it is
    // 1.0, which is the halfway point of a life of 8; the next step of 4 reaches the end exactly,
    // where the size is 0.
    EXPECT_FLOAT_EQ(q.fSize, 1.0f);
    EventLog log;
    // The update that ends the last particle still returns true; that the system has finished
    // shows in m_blRunning.
    EXPECT_TRUE(system->Update(4.0f, &EventLog::Record, &log));
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].event, kParticleDead);
    EXPECT_EQ(log.events[0].x, q.vPos.x);
    EXPECT_EQ(log.events[0].y, q.vPos.y);
    EXPECT_EQ(q.nState, SCompositeParticle::kDead);
    EXPECT_EQ(q.fSize, 0.0f);
    EXPECT_NE(q.pSource, nullptr) << "a dead particle keeps its source";
    EXPECT_FALSE(system->m_blRunning);
}

TEST_F(CompositeTest, ClearDropsParticlesAndEmptiesThePalette) {
    AddNestedSystem(2, false);
    OneParticle();
    system->Clear();
    EXPECT_EQ(system->GetParticleCount(), 0);
    ASSERT_EQ(system->GetPaletteSize(), 1) << "the entries stay";
    // Clear reaches into the entries as well: the PS source is still in the palette but has let go
    // of its nested system.
    EXPECT_EQ(static_cast<CGPSParticleSource*>(system->PeekPaletteSource(0))->PeekSystem(), nullptr);
}

TEST_F(CompositeTest, CloneCopiesEverything) {
    ChangeParams(system->m_Params);
    system->m_blSpareFlag = 1;
    system->m_vColor = {0.5f, 0.5f, 0.5f, 0.25f};
    AddNestedSystem(2, true);
    AddSource<CGSimpleParticleSource>(*system.get(), 0.5f);
    // Clone returns a new reference, which Held takes over. It comes back typed as the base class,
    // so the cast is needed to reach the composite's own fields.
    Held<CEditParams> copy(system->Clone());
    auto* c = static_cast<CGCompositeParticleSystem*>(copy.get());
    ExpectSameParams(c->m_Params, system->m_Params);
    EXPECT_EQ(c->m_blSpareFlag, 1);
    EXPECT_EQ(c->m_vColor, system->m_vColor);
    ASSERT_EQ(c->GetPaletteSize(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        // The entries are cloned too, not shared, so a change to one system's palette source
        // leaves the other alone.
        EXPECT_NE(c->PeekPaletteSource(i), system->PeekPaletteSource(i));
        EXPECT_EQ(c->PeekPaletteSource(i)->GetKind(), system->PeekPaletteSource(i)->GetKind());
    }
    EXPECT_EQ(c->PeekPaletteSource(1)->GetAngle(), 0.5f);
    // The flag is copied here because the entry has a nested system. A PS source without one
    // leaves the flag behind when it is cloned, which MakeMixedComposite relies on.
    EXPECT_TRUE(static_cast<CGPSParticleSource*>(c->PeekPaletteSource(0))->GetMoveEmitter());
    // Nothing in this test resets the copy, so its particles must have been made by Clone itself.
    EXPECT_EQ(c->GetParticleCount(), 5) << "the clone is reset";
}

// Builds a palette with one source of each kind, in the order PS, sprite animation, simple, so
// that an entry's index equals its kind number. ExpectLoaded depends on that order and on the
// angles -1 and 2 given here.
class CompositeFileTest : public CompositeTest {
protected:
    void SetUp() override {
        // The base fixture goes first because it provides the system that is filled below.
        CompositeTest::SetUp();
        FileScramble_SetVersion();
        ASSERT_TRUE(FileScramble_InitKey());
        ASSERT_TRUE(FileScramble_InitSignature());
        ChangeParams(system->m_Params);
        system->m_blSpareFlag = 1;
        AddNestedSystem(3, true);
        auto* anim = AddSource<CGSpriteAnimParticleSource>(*system.get(), -1.0f);
        Held<CGSpriteAnimation> animation(spritetest::MakeAnimation({0.5f}, CGSpriteAnimation::kFlagPlayLooping));
        // The source keeps its own reference to the animation; the local Held lets go when the
        // set-up ends.
        anim->SetAnimation(animation.get());
        AddSource<CGSimpleParticleSource>(*system.get(), 2.0f);
    }
    void TearDown() override { DataFiles_Shutdown(); }
    static void Open(CGMemFile& file, bool scrambled) {
        if (!scrambled) return;
        // Scrambling is switched on before the first byte is written, so the header and what
        // follows go through it. Plain files get no header at all.
        file.SetScrambled(true);
        ASSERT_TRUE(file.WriteHeader());
    }
    static void Reopen(CGMemFile& file, bool scrambled) {
        // Checking the header also reads past it, which leaves the position at the start of the
        // record, the same place a plain file is in after the rewind.
        Rewind(file);
        if (scrambled) {
            ASSERT_TRUE(file.CheckHeader());
        }
    }
    // The saved palette read back behind `skip` entries the target had.
    void ExpectLoaded(CGCompositeParticleSystem* loaded, int32_t skip = 0) {
        ASSERT_NE(loaded, nullptr);
        ExpectSameParams(loaded->m_Params, system->m_Params);
        EXPECT_EQ(loaded->m_blSpareFlag, 1);
        ASSERT_EQ(loaded->GetPaletteSize(), skip + 3);
        const int32_t kinds[] = {0, 1, 2};
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(loaded->PeekPaletteSource(skip + i)->GetKind(), kinds[i]);
        auto* ps = static_cast<CGPSParticleSource*>(loaded->PeekPaletteSource(skip));
        // A fatal check, since the pointers from the palette are used straight after; it leaves
        // this helper but not the calling test.
        ASSERT_NE(ps->PeekSystem(), nullptr);
        EXPECT_TRUE(ps->GetMoveEmitter());
        auto* anim = static_cast<CGSpriteAnimParticleSource*>(loaded->PeekPaletteSource(skip + 1));
        ASSERT_NE(anim->PeekAnimation(), nullptr);
        EXPECT_EQ(anim->GetAngle(), -1.0f);
        EXPECT_EQ(loaded->PeekPaletteSource(skip + 2)->GetAngle(), 2.0f);
    }
};

TEST_F(CompositeFileTest, RecordRoundTripsPlainAndScrambled) {
    for (const bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        // The 256 is no limit on the record: even with an empty palette one takes 37 + 240 + 2 + 4
        // = 283 bytes.
        CGMemFile file(256, kReadWrite);
        Open(file, scrambled);
        ASSERT_TRUE(CParticleSystem::WriteToStream(system.get(), &file));
        Reopen(file, scrambled);
        Held<CParticleSystem> loaded(CParticleSystem::ReadFromStream(&file, renderer.get(), false));
        ASSERT_NE(loaded.get(), nullptr);
        ASSERT_EQ(loaded->GetKind(), 3);
        ExpectLoaded(static_cast<CGCompositeParticleSystem*>(loaded.get()));
        // The load must stop exactly where the save did. A field read too short or too long would
        // shift whatever follows the record in a larger file, even if the values compared above
        // happened to agree.
        EXPECT_EQ(file.Tell(), file.GetSize(false));
    }
}

// The palette of three kinds included; a cut anywhere fails the load.
TEST_F(CompositeFileTest, RecordKitHolds) {
    ExpectParticleRecordKit(*system.get(), renderer.get(), "CGCompositeParticleSystem::Load: the record is cut short");
}

TEST_F(CompositeFileTest, LoadingAppendsToThePalette) {
    CGMemFile file(256, kReadWrite);
    ASSERT_TRUE(system->Save(&file));
    Rewind(file);
    int32_t kind = -1;
    // Load starts behind the kind word, which ReadFromStream normally consumes to choose the
    // class. Calling Load directly means reading that word first; otherwise each later field would
    // be taken four bytes too early.
    ASSERT_TRUE(Record_ReadInt32(file, kind));
    Held<CGCompositeParticleSystem> target(new CGCompositeParticleSystem(renderer.get()));
    AddSource<CGSimpleParticleSource>(*target.get(), 9.0f);
    ASSERT_TRUE(target->Load(&file, false));
    // The entry the target already had stays at index 0, so the three loaded ones are expected at
    // 1 to 3.
    ExpectLoaded(target.get(), 1);
    EXPECT_EQ(target->PeekPaletteSource(0)->GetAngle(), 9.0f);
}

TEST_F(CompositeFileTest, StateRoundTripsThroughTwoStreams) {
    for (const bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        CGMemFile first(64, kReadWrite);
        CGMemFile second(256, kReadWrite);
        // Each stream is scrambled with a header of its own, so both have to be opened before
        // saving and both reopened before loading.
        Open(first, scrambled);
        Open(second, scrambled);
        ASSERT_TRUE(CParticleSystem::SaveStateChecked(system.get(), &first, &second));
        Reopen(first, scrambled);
        Reopen(second, scrambled);
        Held<CParticleSystem> loaded(CParticleSystem::CreateAndLoadState(&first, renderer.get(), &second, false));
        ASSERT_NE(loaded.get(), nullptr);
        ExpectLoaded(static_cast<CGCompositeParticleSystem*>(loaded.get()));
        EXPECT_EQ(first.Tell(), first.GetSize(false));
        EXPECT_EQ(second.Tell(), second.GetSize(false));
    }
}

// With the second stream alone, the entries present read their parts of it.
TEST_F(CompositeFileTest, SecondStreamAloneReloadsThePaletteEntries) {
    CGMemFile first(64, kReadWrite);
    CGMemFile second(256, kReadWrite);
    ASSERT_TRUE(system->SaveState(&first, &second));
    Rewind(second);
    // The entries of the target take their parts from the second stream by position, so the target
    // must have the same kinds in the same order as the saved system. A clone gives exactly that.
    Held<CEditParams> copy(system->Clone());
    auto* target = static_cast<CGCompositeParticleSystem*>(copy.get());
    // The target is now spoiled in three ways: the flag, the life cycles and the nested system.
    // The last two must come back from the second stream, while the flag must stay false.
    static_cast<CGPSParticleSource*>(target->PeekPaletteSource(0))->SetMoveEmitter(false);
    target->m_Params.m_nMaxLifeCycles = 1;
    auto* ps = static_cast<CGPSParticleSource*>(target->PeekPaletteSource(0));
    ps->Clear();
    ASSERT_TRUE(target->LoadState(nullptr, &second, false));
    EXPECT_EQ(target->m_Params.m_nMaxLifeCycles, 9);
    ASSERT_EQ(target->GetPaletteSize(), 3);
    ASSERT_NE(ps->PeekSystem(), nullptr);
    EXPECT_EQ(ps->PeekSystem()->GetKind(), 1);
    EXPECT_FALSE(ps->GetMoveEmitter()) << "the flag lives in the first stream";
    EXPECT_EQ(second.Tell(), second.GetSize(false));
}

// A block of version 1 has no spare flag byte: base record of 33 bytes and
// the version word, then the block's version at byte 37 and, 60 words and
// the one-direction byte later, the spare flag.
TEST_F(CompositeFileTest, BlockOfVersionOneKeepsTheSpareFlag) {
    // Without entries the record ends at a fixed place, which makes the size and the byte offsets
    // below predictable.
    system->ClearArray(u"m_arrPSPalette");
    CGMemFile saved(512, kReadWrite);
    ASSERT_TRUE(system->Save(&saved));
    std::vector<uint8_t> bytes(saved.GetData(), saved.GetData() + saved.GetSize(false));
    // 37 bytes ahead of the block, 60 words including the block's version, the two flag bytes and
    // a palette count of zero: 283 in all. If the layout changes, this check fails before the
    // wrong byte is patched.
    ASSERT_EQ(bytes.size(), 37u + 4 * 60 + 2 + 4);
    // Writing the low byte is enough, as the version is a small little-endian word.
    bytes[37] = 1;
    // Byte 277 is the one-direction flag and 278 the spare flag; the latter is removed. The
    // palette count moves up to 278, where a reader of version 1 expects it.
    bytes.erase(bytes.begin() + 37 + 4 * 60 + 1);
    CGMemFile file(512, kReadWrite);
    spritetest::Fill(file, bytes);
    Held<CParticleSystem> loaded(CParticleSystem::ReadFromStream(&file, renderer.get(), false));
    ASSERT_NE(loaded.get(), nullptr);
    auto* c = static_cast<CGCompositeParticleSystem*>(loaded.get());
    // The saved system had the flag at 1, so 0 is the value a new system starts with. The
    // one-direction flag next to the gap must still read as 1, and the end of the file must be met
    // exactly.
    EXPECT_EQ(c->m_blSpareFlag, 0);
    EXPECT_EQ(c->m_Params.m_blAngelVelocityOneDirection, 1);
    EXPECT_EQ(file.Tell(), file.GetSize(false));
}

TEST_F(CompositeFileTest, DamagedRecordsDoNotLoad) {
    CGMemFile saved(512, kReadWrite);
    ASSERT_TRUE(system->Save(&saved));
    const std::vector<uint8_t> good(saved.GetData(), saved.GetData() + saved.GetSize(false));
    // 37 + 240 + 2 = 279 is the palette count; the kind of the first entry follows at 283.
    const size_t paletteAt = 37 + 4 * 60 + 2;
    struct Case {
        const char* what;
        size_t at;       // where the word is put
        int32_t word;    // the word put there
        size_t keep;     // bytes kept (0: all)
        const char* log;
    };
    // Each row damages one thing in a record that is otherwise good. In the last row the word put
    // at 0 is the kind 3 that is already there, so the missing three bytes at the end are the sole
    // damage.
    const Case cases[] = {
        {"unknown source kind", paletteAt + 4, 9, 0, "no particle source of kind 9"},
        {"palette count past the bytes left", paletteAt, 1000000, 0, "CGCompositeParticleSystem::Load"},
        {"negative particle count", 41, -3, 0, "particles cannot be made"},
        {"record cut short", 0, 3, good.size() - 3, "CGCompositeParticleSystem::Load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        // A copy of bytes, because offsets such as 279 and 41 are not aligned for a 32-bit write.
        std::memcpy(bytes.data() + c.at, &c.word, 4);
        if (c.keep) bytes.resize(c.keep);
        CGMemFile file(512, kReadWrite);
        spritetest::Fill(file, bytes);
        LogCapture log;
        EXPECT_EQ(CParticleSystem::ReadFromStream(&file, renderer.get(), false), nullptr);
        // The null result would look the same for any failure; the log text shows that the load
        // stopped for the reason the row is about.
        EXPECT_NE(log.Text().find(c.log), std::string::npos) << log.Text();
    }
}

// A chain of `levels` composite systems of `particles` each, each drawing
// the next one.
CGCompositeParticleSystem* Chain(CGERenderer* renderer, int32_t levels, int32_t particles = 1) {
    // The caller receives the one reference to the top system. The innermost system has an empty
    // palette, and a chain of one level is the top system alone.
    auto* top = new CGCompositeParticleSystem(renderer);
    top->m_Params.m_nParticlesCount = particles;
    CGCompositeParticleSystem* inner = top;
    for (int32_t level = 1; level < levels; ++level) {
        auto* next = new CGCompositeParticleSystem(renderer);
        next->m_Params.m_nParticlesCount = particles;
        AddSource<CGPSParticleSource>(*inner, 0.0f)->SetSystem(next);
        // Released once the source above holds it. The pointer stays usable as inner, because the
        // chain built so far keeps the system alive.
        next->Release();
        inner = next;
    }
    return top;
}

TEST_F(CompositeTest, NestingIsBounded) {
    for (const int32_t levels : {CGCompositeParticleSystem::kMaxNesting, CGCompositeParticleSystem::kMaxNesting + 1}) {
        SCOPED_TRACE(levels);
        Held<CGCompositeParticleSystem> chain(Chain(renderer.get(), levels));
        CGMemFile file(4096, kReadWrite);
        // Saving has no such bound: both depths are written, and 17 levels are refused when they
        // are read.
        ASSERT_TRUE(chain->Save(&file));
        Rewind(file);
        LogCapture log;
        Held<CParticleSystem> loaded(CParticleSystem::ReadFromStream(&file, renderer.get(), false));
        EXPECT_EQ(loaded.get() != nullptr, levels <= CGCompositeParticleSystem::kMaxNesting);
        EXPECT_EQ(log.Text().find("nest deeper than 16 levels") != std::string::npos,
                  levels > CGCompositeParticleSystem::kMaxNesting);
    }
}

// Every particle carries a clone of a nested system, so the counts multiply
// down the nesting: a small file must not ask a reset for billions of them.
// A composite whose particles with those of its nested systems pass the
// bound loads, as a record and as a state, and plays as many of its own as
// fit: 2^14 = 128 x (1 + 127); 16,384 / 129 = 127; 16,384 / 257 = 63. In a
// chain each level plays what fits below the one above: 32, 32 x 33 = 1,056,
// then 15 x 1,057, 1 x 15,856 and 1.
TEST_F(CompositeTest, ParticlesOfNestedSystemsArePlayedWithinTheBound) {
    struct Case {
        const char* what;
        int32_t own;     // of each level of a chain too
        int32_t nested;  // particles of the nested three-state system
        int32_t levels;  // of composites of `own` particles, instead (0: none)
        int32_t played;  // particles of its own the loaded composite makes
        int32_t nestedPlayed = -1;  // by the nested system of its first particle
    };
    // One particle of its own always plays: a nested system that alone fills
    // the bound is played within what the particle leaves.
    const Case cases[] = {
        {"128 x (1 + 127) particles", 128, 127, 0, 128, 127},
        {"128 x (1 + 128) particles", 128, 128, 0, 127, 128},
        {"64 x (1 + 256) particles", 64, 256, 0, 63, 256},
        {"100 x (1 + 200) particles", 100, 200, 0, 81, 200},
        {"1 x (1 + 16,383) particles", 1, 16383, 0, 1, 16383},
        {"1 x (1 + 16,384) particles", 1, 16384, 0, 1, 16383},
        {"1 x (1 + 20,000) particles", 1, 20000, 0, 1, 16383},
        {"4 x (1 + 16,384) particles", 4, 16384, 0, 1, 16383},
        {"five levels of 32 particles", 32, 0, 5, 1},
        {"three levels of 32 particles", 32, 0, 3, 15},
        {"three levels of 16 particles", 16, 0, 3, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Held<CGCompositeParticleSystem> source(c.levels ? Chain(renderer.get(), c.levels, c.own)
                                                        : new CGCompositeParticleSystem(renderer.get()));
        if (!c.levels) {
            source->m_Params.m_nParticlesCount = c.own;
            auto* nested = new C3StateParticleSystem(renderer.get());
            nested->m_Params.m_nParticlesCount = c.nested;
            AddSource<CGPSParticleSource>(*source.get(), 0.0f)->SetSystem(nested);
            nested->Release();
        }
        // The same system goes through the record and through the two-stream state, since either
        // way of loading must end with the same bounded counts. The struct owns both systems for
        // the rest of the loop body.
        const ReadBothWays back = ReadBackBothWays(*source.get(), renderer.get());
        for (CParticleSystem* read : {back.record.get(), back.state.get()}) {
            ASSERT_NE(read, nullptr);
            read->Reset();
            auto* composite = static_cast<CGCompositeParticleSystem*>(read);
            ASSERT_EQ(composite->GetParticleCount(), c.played);
            // The bound limits what is played and leaves the parameter untouched.
            EXPECT_EQ(composite->m_Params.m_nParticlesCount, c.own) << "the count is kept as read";
            EXPECT_LE(composite->GetParticleLoad(), CParticleSystem::kMaxParticles);
            // The chain rows leave this field at -1 and end here; their nested system is another
            // composite, already covered by the load check.
            if (c.nestedPlayed < 0) continue;
            auto* first = static_cast<CGPSParticleSource*>(composite->GetParticle(0).pSource);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->PeekSystem()->GetParticleCount(), c.nestedPlayed);
        }
    }
}

TEST_F(CompositeTest, PropertyBlockAndPaletteArray) {
    EXPECT_EQ(system->GetPropertyCount(), 41);
    struct Row {
        int32_t index;
        const char16_t* name;
        int32_t type;
    };
    // A sample of the 41 properties, chosen at both ends of the composite's own group, which runs
    // from index 11 to 40. Inserting a property shifts the indices behind it.
    const Row rows[] = {
        {11, u"CompositeParticleSystem", nEPT_GroupBegin},
        {12, u"m_arrPSPalette", nEPT_Array},
        {13, u"CompositeParticleSystem_emitter", nEPT_GroupBegin},
        {14, u"btnResetSystem", nEPT_Command},
        {19, u"m_fMass", nEPT_Range},
        {30, u"m_blAngelVelocityOneDirection", nEPT_Bool},
        {38, u"m_vGlobalForce", nEPT_Vector3},
        {40, u"__CompositeParticleSystem", nEPT_GroupEnd},
    };
    for (const Row& r : rows) {
        // Fatal, because building a string from a null name is undefined.
        ASSERT_NE(system->GetPropertyName(r.index), nullptr) << r.index;
        EXPECT_EQ(std::u16string(system->GetPropertyName(r.index)), r.name);
        EXPECT_EQ(system->GetPropertyType(r.name), r.type) << r.index;
    }
    EXPECT_EQ(system->GetPropertyName(41), nullptr);
    EXPECT_EQ(std::u16string(system->GetPropertyCaption(u"m_arrPSPalette")), u"Palette");
    CEditParamValue value;
    value.SetInt(3);
    ASSERT_TRUE(system->SetProperty(u"m_nParticlesCount", value));
    // Setting the property changes the live particles at once; no reset is called here.
    EXPECT_EQ(system->GetParticleCount(), 3);

    const char16_t* palette = u"m_arrPSPalette";
    EXPECT_EQ(system->GetArrayElementType(palette), nEPT_Object);
    EXPECT_EQ(system->GetArrayElementKindCount(palette), 3);
    EXPECT_EQ(system->GetArrayElementKindByIndex(palette, 2), 2);
    EXPECT_EQ(std::u16string(system->GetArrayElementKindName(palette, 1)), u"Anim ParticleSource");
    EXPECT_TRUE(system->AddArrayElementOfKind(palette, CGParticleSource::kKindSimple));
    EXPECT_TRUE(system->AddArrayElementOfKind(palette, CGParticleSource::kKindPS));
    // Kinds run from 0 to 2, so 3 is refused, as is the unknown array name below. The size of 2
    // afterwards confirms that neither call added anything.
    EXPECT_FALSE(system->AddArrayElementOfKind(palette, 3));
    EXPECT_FALSE(system->AddArrayElementOfKind(u"m_arrOther", 0));
    ASSERT_EQ(system->GetArraySize(palette), 2);
    // The value now refers to the PS source at index 1. It is used below as the key for lookups,
    // first while the entry is present and then after its removal.
    ASSERT_TRUE(system->GetArrayElement(palette, 1, value));
    EXPECT_EQ(value.m_Object.Peek(), system->PeekPaletteSource(1));
    EXPECT_EQ(system->AddArrayValue(palette, value), 1) << "the lookup finds, adds nothing";
    EXPECT_FALSE(system->SetArrayElement(palette, 0, value));
    ASSERT_TRUE(system->SwapArrayElements(palette, 0, 1));
    EXPECT_EQ(system->PeekPaletteSource(0)->GetKind(), CGParticleSource::kKindPS);
    EXPECT_FALSE(system->SwapArrayElements(palette, 0, 2));
    // The swap moved the PS source to index 0, so this removes the very object held in value, and
    // the lookup that gave 1 before must now give -1.
    ASSERT_TRUE(system->RemoveArrayElement(palette, 0));
    EXPECT_EQ(system->AddArrayValue(palette, value), -1);
    ASSERT_TRUE(system->ClearArray(palette));
    EXPECT_EQ(system->GetArraySize(palette), 0);
}

// Drawing on the null backend with view, projection and world at the
// identity, so each pass's world-view-projection is the particle transform.
class CompositeDrawTest : public kv3test::MaterialTest {
protected:
    void SetUp() override {
        MaterialTest::SetUp();
        renderer->SetViewMatrix(CGMatrix::Identity());
        renderer->SetProjMatrix(CGMatrix::Identity());
        renderer->SetWorldMatrix(CGMatrix::Identity());
        // Assigning the raw pointer hands the reference from new to Held, which releases it with
        // the fixture.
        system.p = new CGCompositeParticleSystem(renderer.get());
        system->m_Params.m_nParticlesCount = 2;
    }
    void Draw() {
        ASSERT_TRUE(renderer->BeginScene());
        // Cleared after the scene has begun, so that the record holds the commands of this Render
        // and nothing from the set-up.
        Device().ClearRecord();
        EXPECT_TRUE(system->Render());
    }
    Held<CGCompositeParticleSystem> system;
};

TEST_F(CompositeDrawTest, EachParticleDrawsItsCloneUnderItsTransformAndColour) {
    Held<CGExpSimpleGeometryR> quad(sourcetest::MakeMaterialQuad(renderer.get()));
    ASSERT_NE(quad.get(), nullptr);
    AddSource<CGSimpleParticleSource>(*system.get(), 0.0f)->SetGeometry(quad.get());
    plat::Random::Seed(3);
    system->Reset();
    // Lets the births happen before the poses are written. A birth during or after that would
    // overwrite the fields set below.
    system->Update(0.01f, nullptr, nullptr);
    struct Pose {
        CGVector3 pos;
        float size, angle;
        uint32_t color;
        int32_t state;
    };
    // The two poses differ in each property the transform and colour depend on, so an exchange of
    // particles would show. The second is dead on purpose.
    const Pose poses[] = {
        {{10.0f, 20.0f, 0.5f}, 2.0f, 0.0f, 0x80FF0000u, SCompositeParticle::kAlive},
        {{-4.0f, 6.0f, 0.0f}, 0.5f, 1.5707964f, 0xFF00FF33u, SCompositeParticle::kDead},
    };
    for (int32_t i = 0; i < 2; ++i) {
        SCompositeParticle& q = system->EditParticle(i);
        q.vPos = poses[i].pos;
        q.fSize = poses[i].size;
        q.fAngle = poses[i].angle;
        q.nColor = poses[i].color;
        q.nState = poses[i].state;
    }
    Draw();
    const std::vector<sourcetest::SPassDraw> passes = sourcetest::FirstPasses(Device());
    ASSERT_EQ(passes.size(), 2u) << "a dead particle is drawn where it died";
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Pose& pose = poses[i];
        // The matrix is a uniform scale, a turn about z and a move, with the translation in the
        // fourth row. For the second pose, half the size and a quarter turn, the cosine terms are
        // about 0, m[0][1] is 0.5 and m[1][0] is -0.5.
        const float c = std::cos(pose.angle) * pose.size;
        const float s = std::sin(pose.angle) * pose.size;
        const CGMatrix& m = passes[i].wvp;
        EXPECT_NEAR(m.m[0][0], c, 1e-5f);
        EXPECT_NEAR(m.m[0][1], s, 1e-5f);
        EXPECT_NEAR(m.m[1][0], -s, 1e-5f);
        EXPECT_NEAR(m.m[1][1], c, 1e-5f);
        EXPECT_FLOAT_EQ(m.m[2][2], pose.size);
        EXPECT_FLOAT_EQ(m.m[3][0], pose.pos.x);
        EXPECT_FLOAT_EQ(m.m[3][1], pose.pos.y);
        EXPECT_FLOAT_EQ(m.m[3][2], pose.pos.z);
        CGColor expected;
        CGColor::FromARGB(expected, pose.color);
        ASSERT_EQ(passes[i].rgba.size(), 4u);
        EXPECT_FLOAT_EQ(passes[i].rgba[0], expected.r);
        EXPECT_FLOAT_EQ(passes[i].rgba[1], expected.g);
        EXPECT_FLOAT_EQ(passes[i].rgba[2], expected.b);
        EXPECT_FLOAT_EQ(passes[i].rgba[3], expected.a);
    }
    // Drawing sets a world transform for each particle, so the matrix must be back at the identity
    // and the stack empty, or whatever is drawn next would inherit the last particle's placement.
    EXPECT_TRUE(kv3test::SameMatrix(renderer->GetWorldMatrix(), CGMatrix::Identity()));
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
}

TEST_F(CompositeDrawTest, AnEmptyPaletteDrawsNothing) {
    plat::Random::Seed(3);
    system->Reset();
    system->Update(0.01f, nullptr, nullptr);
    // The two particles exist but have no source. Draw itself expects Render to return true, so an
    // empty palette counts as success.
    Draw();
    EXPECT_TRUE(Draws().empty());
}

// A composite system of short-lived particles over a palette that makes a
// reborn particle switch between nested kinds, particle counts, materials
// and source kinds: a textured three-state system in bursts that follows
// its particle, one without material, an extended one with a colour line,
// a general one whose reset pre-runs past the cut (one log line per
// system), a PS source without a system and a simple source.
Held<CGCompositeParticleSystem> MakeMixedComposite(CGERenderer* renderer) {
    Held<CGCompositeParticleSystem> system(new CGCompositeParticleSystem(renderer));
    system->m_Params.m_nParticlesCount = 6;
    // Lives of 0.1 to 0.4 against the 3 seconds of a MixedRun give a particle at least seven
    // lives, enough changes of source to make reuse happen often.
    system->m_Params.m_fLifeTime = {0.1f, 0.4f};
    // Takes over the caller's reference to the nested system: the source holds it first, then the
    // local one is released.
    auto nest = [&](CParticleSystem* nested, bool moveEmitter) {
        auto* source = AddSource<CGPSParticleSource>(*system.get(), 0.0f);
        source->SetSystem(nested);
        source->SetMoveEmitter(moveEmitter);
        nested->Release();
    };
    auto* textured = new C3StateParticleSystem(renderer);
    textured->m_Params.m_nParticlesCount = 3;
    textured->m_Params.m_fLifeTime = {0.05f, 0.2f};
    textured->m_nMinBornParticlesCount = 1;
    textured->m_nMaxBornParticlesCount = 2;
    textured->m_vEmissionDelay = {0.02f, 0.05f};
    Held<CGParticleExpMaterial> record(new CGParticleExpMaterial());
    record->m_pTexDiffuse.Assign(u"diffuse.png");
    Held<CGERMaterial> material(CGERMaterial::CreateFromExpMaterial(true, record.get(), renderer));
    // A non-fatal check, since a fatal one needs a function that returns void.
    EXPECT_TRUE(material);
    textured->SetMaterial(material.get());
    nest(textured, true);
    auto* plain = new C3StateParticleSystem(renderer);
    plain->m_Params.m_nParticlesCount = 4;
    nest(plain, false);
    auto* ext = new CExtParticleSystem(renderer);
    ext->m_Params.m_nParticlesCount = 2;
    ext->m_Params.m_fLifeTime = {0.05f, 0.1f};
    ext->m_Params.m_vColorLine.Insert(0.0f, CGColor{1.0f, 0.5f, 0.0f, 1.0f});
    ext->m_Params.m_vColorLine.Insert(1.0f, CGColor{0.0f, 0.5f, 1.0f, 0.25f});
    nest(ext, false);
    auto* general = new CGeneralParticleSystem(renderer);
    general->m_Params.m_nParticlesCount = 2;
    // One second more than the longest pre-run, so each reset of this system shortens it and
    // writes the log line that the comparison looks for.
    general->m_fOnResetForceTimeUpdateTime = CParticleSystem::kMaxPreRunTime + 1.0f;
    nest(general, true);
    // Its clones leave the move-emitter flag behind.
    AddSource<CGPSParticleSource>(*system.get(), 0.3f)->SetMoveEmitter(true);
    AddSource<CGSimpleParticleSource>(*system.get(), 0.7f);
    return system;
}

// The particles of a nested system of the kind, when it is one.
template <class Kind>
void AppendNestedParticles(CParticleSystem* nested, std::vector<double>& out) {
    // Other kinds, and null, give no result and add nothing, so Snapshot can simply try the three
    // kinds in turn.
    auto* system = dynamic_cast<Kind*>(nested);
    if (!system) return;
    for (int32_t i = 0; i < system->GetParticleCount(); ++i) {
        const auto& q = system->GetParticle(i);
        // Floats and 32-bit integers fit into a double without rounding, so comparing two of these
        // vectors compares the original values exactly.
        out.insert(out.end(), {q.vPos.x, q.vPos.y, q.vPos.z, q.fSize, q.fAngle, q.fAge, q.fLife,
                               static_cast<double>(q.nState), static_cast<double>(q.nColor)});
    }
}

// Everything a frame of the composite system holds: each particle, its
// source and the source's nested system with its particles.
std::vector<double> Snapshot(CGCompositeParticleSystem& system) {
    std::vector<double> out;
    for (int32_t i = 0; i < system.GetParticleCount(); ++i) {
        const SCompositeParticle& q = system.GetParticle(i);
        out.insert(out.end(), {q.vPos.x, q.vPos.y, q.fSize, q.fAngle, q.fAge, q.fLife,
                               static_cast<double>(q.nState), static_cast<double>(q.nColor)});
        if (!q.pSource) continue;
        // The angle helps to tell which palette entry the source came from: the two at the end
        // have 0.3 and 0.7, the nested ones 0.
        out.insert(out.end(), {static_cast<double>(q.pSource->GetKind()), q.pSource->GetAngle()});
        if (q.pSource->GetKind() != CGParticleSource::kKindPS) continue;
        auto* ps = static_cast<CGPSParticleSource*>(q.pSource);
        CParticleSystem* nested = ps->PeekSystem();
        out.insert(out.end(), {static_cast<double>(ps->GetMoveEmitter()), nested ? 1.0 : 0.0});
        if (!nested) continue;
        auto* three = dynamic_cast<C3StateParticleSystem*>(nested);
        // The timer, the burst remainder and the running flag are not visible in the particles
        // themselves, yet a system reused without a full restart would carry them over and drift
        // apart some frames later.
        out.insert(out.end(), {static_cast<double>(nested->GetKind()), nested->m_vPos.x, nested->m_vPos.y,
                               nested->m_fEmissionTimer, static_cast<double>(nested->m_nBurstRemaining),
                               static_cast<double>(nested->m_blRunning), three && three->PeekMaterial() ? 1.0 : 0.0});
        AppendNestedParticles<C3StateParticleSystem>(nested, out);
        AppendNestedParticles<CExtParticleSystem>(nested, out);
        AppendNestedParticles<CGeneralParticleSystem>(nested, out);
    }
    return out;
}

// The triangles a frame draws (their vertices hold the nested particles'
// positions, colours and texture coordinates).
std::vector<std::vector<uint8_t>> DrawnVertices(CGERenderer& renderer, CGCompositeParticleSystem& system) {
    plat::gfx::Device& device = *renderer.GetDevice();
    EXPECT_TRUE(renderer.BeginScene());
    device.ClearRecord();
    system.Render();
    renderer.EndScene();
    std::vector<std::vector<uint8_t>> out;
    for (const plat::gfx::Command& command : device.Record()) {
        // Commands that are not draws are passed over. The vertices are copied, because the record
        // is cleared for the next frame.
        if (const auto* draw = std::get_if<plat::gfx::cmd::Draw>(&command)) out.push_back(draw->vertices);
    }
    return out;
}

// A run of many births and deaths from one seed: each frame's state and
// drawing, the log and the generator's next draw. Holding every source a
// particle ever had makes each birth take a new clone; otherwise a dead
// particle's source is reused.
struct MixedRun {
    std::vector<std::vector<double>> frames;
    std::vector<std::vector<std::vector<uint8_t>>> drawn;
    std::string log;
    int nextDraw = 0;

    MixedRun(CGERenderer* renderer, bool holdSources) {
        // In place before the composite is made, so the log includes lines written while building
        // it.
        LogCapture capture;
        Held<CGCompositeParticleSystem> system = MakeMixedComposite(renderer);
        std::vector<Held<CGParticleSource>> held;
        // Seeded after the composite has been built, so both runs enter the reset with the
        // generator in the same state.
        plat::Random::Seed(2024);
        system->Reset();
        for (int frame = 0; frame < 90; ++frame) {
            // References are taken before the update, because births happen inside it. A source
            // held here is shared by the time its particle is reborn and therefore cannot be
            // reused.
            if (holdSources) Hold(*system, held);
            system->Update(1.0f / 30.0f, nullptr, nullptr);
            frames.push_back(Snapshot(*system));
            drawn.push_back(DrawnVertices(*renderer, *system));
        }
        // Matching frames could hide an extra draw at the very end; equal next numbers show that
        // both runs left the generator at the same point.
        nextDraw = plat::Random::Next();
        log = capture.Text();
    }
    static void Hold(CGCompositeParticleSystem& system, std::vector<Held<CGParticleSource>>& held) {
        for (int32_t i = 0; i < system.GetParticleCount(); ++i) {
            CGParticleSource* source = system.GetParticle(i).pSource;
            if (!source) continue;
            // Held takes over a reference without adding one, so it is added first. A source that
            // lives through several frames is entered several times, each entry with its own
            // reference.
            source->AddRef();
            held.emplace_back(source);
        }
    }
};

// Reusing a dead particle's source and nested system in place must be
// invisible: the same seed gives the same particles, nested particles,
// drawn triangles, random draws and log lines as new clones, frame by frame.
TEST_F(CompositeDrawTest, ReusedSourcesRunAsNewClones) {
    const MixedRun fresh(renderer.get(), true);
    const MixedRun reused(renderer.get(), false);
    ASSERT_EQ(reused.frames.size(), fresh.frames.size());
    for (size_t frame = 0; frame < fresh.frames.size(); ++frame) {
        // Fatal, since after the first difference the later frames would differ as well and bury
        // the frame where it began.
        ASSERT_EQ(reused.frames[frame], fresh.frames[frame]) << "frame " << frame;
        ASSERT_EQ(reused.drawn[frame], fresh.drawn[frame]) << "frame " << frame;
    }
    // Two runs that draw nothing would also compare equal, so at least one frame must contain
    // triangles. The search for the pre-run line guards the log comparison in the same way.
    const auto drawing = [](const std::vector<std::vector<uint8_t>>& frame) { return !frame.empty(); };
    EXPECT_TRUE(std::any_of(fresh.drawn.begin(), fresh.drawn.end(), drawing)) << "the textured systems draw";
    EXPECT_EQ(reused.nextDraw, fresh.nextDraw);
    EXPECT_NE(fresh.log.find("pre-run"), std::string::npos);
    EXPECT_EQ(reused.log, fresh.log);
}

}  // namespace
}  // namespace KV3
