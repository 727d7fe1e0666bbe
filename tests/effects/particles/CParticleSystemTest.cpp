/*
 * Exercises particle systems through their base class: creation by kind, emission timing, saving
 * and loading, cloning, the bound on particles, named properties and the array that plays placed
 * systems. A typical test builds a system on the fixture's renderer, sets public fields directly,
 * then either resets and updates it or writes it to a memory stream, rewinds and reads it into a
 * second system to compare. Records written word by word stand for older or broken input. Order
 * matters: a particle count set directly makes particles at the next reset, and a stream must be
 * rewound before it is read. The objects are reference counted, so new ones go into a Held that
 * releases them at scope end.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/effects/particles/ParticleSystemTestSupport.h"
#include "effects/particles/C3StateParticleSystem.h"
#include "effects/particles/CExtParticleSystem.h"
#include "effects/particles/CGCompositeParticleSystem.h"
#include "effects/particles/CGPSEntryArray.h"
#include "effects/particles/CGPSParticleSource.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGDiskFile.h"
#include "foundation/RecordIO.h"
#include "platform/os/Random.h"
#include "render/CGExpMaterial.h"
#include "tests/support/TempFolder.h"

namespace KV3 {
namespace {

using namespace particletest;

// Gives each test its own renderer. Held takes over the reference that `new` creates without
// adding one, so the raw pointer from Make must go straight into a Held or it leaks.
class ParticleBaseTest : public ::testing::Test {
protected:
    void SetUp() override { renderer.p = new CGERenderer(); }
    CGeneralParticleSystem* Make() { return new CGeneralParticleSystem(renderer.get()); }
    Held<CGERenderer> renderer;
};

// Valid kinds run from 0 to 3. A kind outside that range gives null from the factory and from the
// name lookup, while an index outside it gives the id 5.
TEST_F(ParticleBaseTest, FactoryMakesTheFourKindsOnly) {
    for (int32_t kind = 0; kind < 4; ++kind) {
        Held<CParticleSystem> made(CParticleSystem::CreateByKind(kind, renderer.get()));
        ASSERT_NE(made.get(), nullptr) << kind;
        EXPECT_EQ(made->GetKind(), kind);
    }
    // 5 is tried as well as the first value past the end because GetKindIdByIndex answers 5 for a
    // bad index, and that answer must not make a system.
    for (int32_t kind : {4, -1, 5}) {
        EXPECT_EQ(CParticleSystem::CreateByKind(kind, renderer.get()), nullptr) << kind;
    }
    EXPECT_EQ(std::u16string(CParticleSystem::GetKindName(1)), u"3-State particle system");
    EXPECT_EQ(std::u16string(CParticleSystem::GetKindName(3)), u"Composite particle system");
    EXPECT_EQ(CParticleSystem::GetKindName(4), nullptr);
    EXPECT_EQ(CParticleSystem::GetKindIdByIndex(3), 3);
    EXPECT_EQ(CParticleSystem::GetKindIdByIndex(4), 5);
    EXPECT_EQ(CParticleSystem::GetKindIdByIndex(-1), 5);
}

// Pins both the formulas and the order of the two random draws. With seed 7 the draws are 61 and
// 17422, so the timer is 1 + 2 * 0.00186 = 1.0037 and, for the range 2 to 5, the burst is 0.5317 *
// 3 + 2 = 3.595, cut to 3.
TEST_F(ParticleBaseTest, NextEmissionDrawsTimerThenBurst) {
    struct Case {
        int32_t min;
        int32_t max;
    };
    for (const Case& c : {Case{2, 5}, Case{3, 3}}) {
        for (uint32_t seed : {7u, 8u, 10000u}) {
            Held<CGeneralParticleSystem> s(Make());
            s->m_vEmissionDelay = {1.0f, 3.0f};
            s->m_nMinBornParticlesCount = c.min;
            s->m_nMaxBornParticlesCount = c.max;
            const std::vector<int> d = Draws(seed, 2);
            // Seeded right before the call, after the system is built, so that the first number
            // NextEmission draws is the first one in `d`.
            plat::Random::Seed(seed);
            s->NextEmission();
            EXPECT_NEAR(s->m_fEmissionTimer, 1 + 2 * U(d[0]), 1e-5);
            EXPECT_EQ(s->m_nBurstRemaining, static_cast<int>(U(d[1]) * (c.max - c.min) + c.min));
            EXPECT_GE(s->m_nBurstRemaining, c.min);
            // U stays below 1, so the upper count is exclusive: 2 to 5 yields 2, 3 or 4. Equal
            // counts leave no range and give that count itself.
            EXPECT_LE(s->m_nBurstRemaining, c.max == c.min ? c.min : c.max - 1);
        }
    }
}

TEST_F(ParticleBaseTest, RecordRoundTripKeepsEveryField) {
    Held<CGeneralParticleSystem> s(Make());
    s->m_fOnResetForceTimeUpdateTime = 0.25f;
    s->m_nMinBornParticlesCount = 2;
    s->m_nMaxBornParticlesCount = 6;
    s->m_vEmissionDelay = {0.5f, 1.5f};
    // Makes the record carry the run-time block. The position, colour, birth flags, burst and
    // timer set below travel in that block, so their checks after loading depend on this flag.
    s->m_blSaveDynamicParams = true;
    s->m_vPos = {1.0f, 2.0f, 3.0f};
    s->m_vColor = {0.1f, 0.2f, 0.3f, 0.4f};
    s->m_blEnableParticleBorn = false;
    s->m_blDeadIfNoAliveParticles = true;
    s->m_nBurstRemaining = 4;
    s->m_fEmissionTimer = 0.75f;
    s->SetTiles(6, 3, 2);
    s->m_fULeft = 0.125f;
    s->m_fVBottom = 0.5f;
    s->m_Params.m_nParticlesCount = 9;
    s->m_Params.m_fBornWaiting = {0.5f, 2.0f};
    s->m_Params.m_nEnableSmallSizeDead = 0;
    s->m_Params.m_vGlobalForce = {1.0f, -2.0f, 3.0f};
    s->m_Params.m_rcClipRect = {-1.0f, -2.0f, 3.0f, 4.0f, 5.0f};

    CGMemFile file(256, kReadWrite);
    ASSERT_TRUE(CParticleSystem::WriteToStream(s.get(), &file));
    // base: kind, version, time, counts, delay, region flag, flag byte and
    // the run-time block; general: version, 4 floats, 3 tiles, material flag,
    // then the parameter block of 51 words.
    EXPECT_EQ(file.GetSize(false), 4u * 8 + 1 + (1 + 12 + 16 + 1 + 1 + 4 + 4) + 4 * (1 + 4 + 3 + 1 + 51));
    Rewind(file);
    Held<CParticleSystem> loaded(CParticleSystem::ReadFromStream(&file, renderer.get(), false));
    ASSERT_NE(loaded.get(), nullptr);
    // The cast is sound because the kind word written first makes the reader build the same class
    // as was saved.
    auto* g = static_cast<CGeneralParticleSystem*>(loaded.get());
    EXPECT_EQ(g->m_fOnResetForceTimeUpdateTime, 0.25f);
    EXPECT_EQ(g->m_nMaxBornParticlesCount, 6);
    EXPECT_EQ(g->m_vEmissionDelay, (CGVector2{0.5f, 1.5f}));
    EXPECT_EQ(g->m_vColor, s->m_vColor);
    EXPECT_EQ(g->m_vPos, s->m_vPos);
    EXPECT_FALSE(g->m_blEnableParticleBorn);
    EXPECT_TRUE(g->m_blDeadIfNoAliveParticles);
    EXPECT_EQ(g->m_nBurstRemaining, 4);
    EXPECT_EQ(g->m_fEmissionTimer, 0.75f);
    EXPECT_EQ(g->m_nTilesCount, 6);
    EXPECT_EQ(g->m_nTilesW, 3);
    EXPECT_EQ(g->m_fULeft, 0.125f);
    EXPECT_EQ(g->m_fVBottom, 0.5f);
    // Compares the whole block, so parameters this test left at their defaults are covered too,
    // beyond the few it changed.
    EXPECT_EQ(std::memcmp(&g->m_Params, &s->m_Params, sizeof(SGeneralParticleParams)), 0);
    EXPECT_EQ(g->PeekMaterial(), nullptr);
}

// The general kind with the base record's every optional part: the
// dynamic block, a born region and a material.
TEST_F(ParticleBaseTest, GeneralRecordKitHolds) {
    Held<CGeneralParticleSystem> s(Make());
    s->m_nMinBornParticlesCount = 2;
    s->m_nMaxBornParticlesCount = 6;
    s->m_vEmissionDelay = {0.5f, 1.5f};
    s->m_blSaveDynamicParams = true;
    s->m_vPos = {1.0f, 2.0f, 3.0f};
    s->m_vColor = {0.1f, 0.2f, 0.3f, 0.4f};
    s->m_fEmissionTimer = 0.75f;
    s->SetTiles(6, 3, 2);
    s->m_fULeft = 0.125f;
    s->m_Params.m_nParticlesCount = 9;
    s->m_Params.m_fBornWaiting = {0.5f, 2.0f};
    s->m_Params.m_vGlobalForce = {1.0f, -2.0f, 3.0f};
    // A record cut just before its last field may still load, with that field at its default. Were
    // the default also the saved value, writing the cut copy again would give the full record and
    // the truncation check would fail.
    s->m_Params.m_nEnableSmallSizeDead = 0;  // the last field, away from its default
    ASSERT_TRUE(s->CreatePropertyObject(u"m_pBornRegion", CGPSBornRegion::kKindGeometry));
    ASSERT_TRUE(s->CreatePropertyObject(u"m_pMaterial", CGExpMaterial::kTypeParticle));
    ExpectParticleRecordKit(*s.get(), renderer.get());
}

// The state is split over two streams, and both must be rewound before loading. The closing checks
// that each position equals its stream's size prove that the reader consumes exactly what the
// writer produced, leaving nothing over in either.
TEST_F(ParticleBaseTest, StateRoundTripThroughTwoStreams) {
    Held<CGeneralParticleSystem> s(Make());
    s->m_nMinBornParticlesCount = 1;
    s->SetTiles(4, 2, 2);
    s->m_Params.m_fLifeTime = {1.0f, 2.0f};
    CGMemFile first(64, kReadWrite);
    CGMemFile second(256, kReadWrite);
    ASSERT_TRUE(CParticleSystem::SaveStateChecked(s.get(), &first, &second));
    Rewind(first);
    Rewind(second);
    Held<CParticleSystem> loaded(CParticleSystem::CreateAndLoadState(&first, renderer.get(), &second, false));
    ASSERT_NE(loaded.get(), nullptr);
    auto* g = static_cast<CGeneralParticleSystem*>(loaded.get());
    EXPECT_EQ(g->m_nMinBornParticlesCount, 1);
    EXPECT_EQ(g->m_nTilesH, 2);
    EXPECT_EQ(g->m_Params.m_fLifeTime, (CGVector2{1.0f, 2.0f}));
    EXPECT_EQ(first.Tell(), first.GetSize(false));
    EXPECT_EQ(second.Tell(), second.GetSize(false));
}

// A system read from its record or its state holds no particles of its
// play until a reset makes them, and says so until then; one made or
// cloned does not. Every kind, both readers.
TEST_F(ParticleBaseTest, ASystemReadSaysItIsNotResetUntilItsReset) {
    for (int32_t kind = 0; kind < CParticleSystem::kKindCount; ++kind) {
        SCOPED_TRACE(kind);
        Held<CParticleSystem> made(CParticleSystem::CreateByKind(kind, renderer.get()));
        EXPECT_FALSE(made->IsReadAndNotReset());
        const ReadBothWays back = ReadBackBothWays(*made.get(), renderer.get());
        for (CParticleSystem* read : {back.record.get(), back.state.get()}) {
            ASSERT_NE(read, nullptr);
            EXPECT_TRUE(read->IsReadAndNotReset());
            // Cloned while the source is still unreset: the clone resets itself and clears its own
            // flag, whereas the source keeps its flag until the explicit Reset below.
            Held<CEditParams> clone(read->Clone());
            EXPECT_FALSE(static_cast<CParticleSystem*>(clone.get())->IsReadAndNotReset());
            read->Reset();
            EXPECT_FALSE(read->IsReadAndNotReset());
        }
    }
}

// Hand-made records: version-1 base and version-1 general record.
TEST_F(ParticleBaseTest, OldVersionsKeepDefaultsAndClampTiles) {
    // Each version adds fields at its end, so the reader must stop where the stated version stops.
    // What an old record lacks keeps the constructor's value, here -1 for the counts and delays
    // and 32 for the particle count.
    CGMemFile file(256, kReadWrite);
    Record_WriteInt32(file, 0);     // kind
    Record_WriteInt32(file, 1);     // base version 1: only the forced time
    Record_WriteFloat(file, 0.5f);  // forced time
    Record_WriteInt32(file, 1);     // general version 1: no tiles
    for (float f : {0.0f, 0.0f, 1.0f, 1.0f}) Record_WriteFloat(file, f);
    Record_WriteInt32(file, 0);     // no material
    Rewind(file);
    Held<CParticleSystem> loaded(CParticleSystem::ReadFromStream(&file, renderer.get(), false));
    ASSERT_NE(loaded.get(), nullptr);
    EXPECT_EQ(loaded->m_fOnResetForceTimeUpdateTime, 0.5f);
    EXPECT_EQ(loaded->m_nMaxBornParticlesCount, -1);
    EXPECT_EQ(loaded->m_vEmissionDelay, (CGVector2{-1.0f, -1.0f}));
    EXPECT_EQ(static_cast<CGeneralParticleSystem*>(loaded.get())->m_Params.m_nParticlesCount, 32);

    CGMemFile tiles(256, kReadWrite);
    Record_WriteInt32(tiles, 0);
    Record_WriteInt32(tiles, 1);
    Record_WriteFloat(tiles, -1.0f);
    Record_WriteInt32(tiles, 2);  // general version 2
    for (float f : {0.0f, 0.0f, 1.0f, 1.0f}) Record_WriteFloat(tiles, f);
    // Tile numbers below 1 are raised to 1 on load. The record ends right after them, without even
    // a material flag, and still loads: a general record may stop early and keep defaults for the
    // rest.
    for (int32_t t : {0, -2, 0}) Record_WriteInt32(tiles, t);
    Rewind(tiles);
    Held<CParticleSystem> clamped(CParticleSystem::ReadFromStream(&tiles, renderer.get(), false));
    ASSERT_NE(clamped.get(), nullptr);
    auto* g = static_cast<CGeneralParticleSystem*>(clamped.get());
    EXPECT_EQ(g->m_nTilesCount, 1);
    EXPECT_EQ(g->m_nTilesW, 1);
    EXPECT_EQ(g->m_nTilesH, 1);
}

TEST_F(ParticleBaseTest, UnreadableInputsGiveNull) {
    CGMemFile empty(16, kReadWrite);
    EXPECT_EQ(CParticleSystem::ReadFromStream(&empty, renderer.get(), false), nullptr);
    EXPECT_EQ(CParticleSystem::ReadFromStream(nullptr, renderer.get(), false), nullptr);
    // A kind word alone is refused for kind 2, unlike the general kind, which accepts some short
    // records.
    CGMemFile extended(16, kReadWrite);
    Record_WriteInt32(extended, 2);
    Rewind(extended);
    EXPECT_EQ(CParticleSystem::ReadFromStream(&extended, renderer.get(), false), nullptr);
    // A record whose born region is cut short fails whole.
    CGMemFile region(64, kReadWrite);
    // Kind 0 with base version 3, the version that has a born region. The words that follow are
    // the time, the two counts and the two delays, then a flag of 1 that promises a region which
    // never comes.
    for (int32_t w : {0, 3}) Record_WriteInt32(region, w);
    Record_WriteFloat(region, -1.0f);
    for (int32_t w : {-1, -1}) Record_WriteInt32(region, w);
    for (float f : {-1.0f, -1.0f}) Record_WriteFloat(region, f);
    Record_WriteInt32(region, 1);
    Rewind(region);
    EXPECT_EQ(CParticleSystem::ReadFromStream(&region, renderer.get(), false), nullptr);
    EXPECT_EQ(CParticleSystem::LoadFromFile(u"no such emitter.pse", renderer.get()), nullptr);
    EXPECT_FALSE(CParticleSystem::WriteToStream(nullptr, &empty));
}

TEST_F(ParticleBaseTest, DamagedMaterialRecordFailsTheLoad) {
    CGMemFile file(256, kReadWrite);
    Record_WriteInt32(file, 0);
    Record_WriteInt32(file, 1);
    Record_WriteFloat(file, -1.0f);
    Record_WriteInt32(file, 2);
    for (float f : {0.0f, 0.0f, 1.0f, 1.0f}) Record_WriteFloat(file, f);
    for (int32_t t : {1, 1, 1}) Record_WriteInt32(file, t);
    // A missing material flag is tolerated, but a flag of 1 commits the reader to a material. When
    // that cannot be made the whole load gives null instead of a system without its material.
    Record_WriteInt32(file, 1);   // material present
    Record_WriteInt32(file, 42);  // of no known type
    Rewind(file);
    EXPECT_EQ(CParticleSystem::ReadFromStream(&file, renderer.get(), false), nullptr);
}

TEST_F(ParticleBaseTest, AnAbsurdParticleCountIsPlayedAtTheBoundAndANegativeOneMakesNone) {
    Held<CGeneralParticleSystem> s(Make());
    // The setter reports success even when it cannot make all the particles asked for, so a caller
    // has to read GetParticleCount to learn how many are played.
    EXPECT_TRUE(s->SetParticleCount(0x7FFFFFF0));
    EXPECT_EQ(s->GetParticleCount(), CParticleSystem::kMaxParticles);
    EXPECT_FALSE(s->Update(0.1f, nullptr, nullptr)) << "its particles wait to be born";
    EXPECT_TRUE(s->SetParticleCount(-3));
    EXPECT_EQ(s->GetParticleCount(), 0);
}

TEST_F(ParticleBaseTest, EmitterFileLoadsFromDisk) {
    const kv3test::TempFolder folder("kv3-particles-");
    ASSERT_TRUE(folder.Valid());
    const std::u16string name = folder.Sub16("spark.pse");
    {
        // The inner scope ends the writer's system and file object before the same file is opened
        // again for loading.
        Held<CGeneralParticleSystem> s(Make());
        s->m_Params.m_nParticlesCount = 7;
        CGDiskFile file;
        ASSERT_TRUE(file.Create(name.c_str(), kReadWrite));
        ASSERT_TRUE(s->Save(&file));
    }
    Held<CParticleSystem> loaded(CParticleSystem::LoadFromFile(name.c_str(), renderer.get()));
    ASSERT_NE(loaded.get(), nullptr);
    EXPECT_EQ(static_cast<CGeneralParticleSystem*>(loaded.get())->m_Params.m_nParticlesCount, 7);
}

TEST_F(ParticleBaseTest, BornRegionKindsAreListedAndMade) {
    Held<CGeneralParticleSystem> s(Make());
    EXPECT_EQ(s->GetObjectKindCount(u"m_pBornRegion"), 4);
    EXPECT_EQ(s->GetObjectKindByIndex(u"m_pBornRegion", 2), 2);
    EXPECT_EQ(std::u16string(s->GetObjectKindName(u"m_pBornRegion", 3)), u"SpriteAnim");
    EXPECT_TRUE(s->CreatePropertyObject(u"m_pBornRegion", 0));
    ASSERT_NE(s->PeekBornRegion(), nullptr);
    EXPECT_EQ(s->PeekBornRegion()->GetKind(), 0);
    // A refused kind is not a no-op: the region made just above is dropped, and the property is
    // left empty.
    EXPECT_FALSE(s->CreatePropertyObject(u"m_pBornRegion", 1)) << "the spline kind has no class";
    EXPECT_EQ(s->PeekBornRegion(), nullptr);
}

TEST_F(ParticleBaseTest, CloneCopiesParametersAndResets) {
    Held<CGeneralParticleSystem> s(Make());
    s->m_Params.m_nParticlesCount = 5;
    s->m_Params.m_fInitSizeAccel = -3.0f;
    s->SetTiles(2, 2, 1);
    s->m_fURight = 0.5f;
    s->m_nMaxBornParticlesCount = 4;
    Held<CEditParams> copy(s->Clone());
    auto* g = static_cast<CGeneralParticleSystem*>(copy.get());
    // The source was never reset after its count was set directly, so finding 5 particles here
    // shows that Clone resets the copy from the copied parameters.
    EXPECT_EQ(g->GetParticleCount(), 5);
    EXPECT_EQ(g->m_Params.m_fInitSizeAccel, -3.0f);
    EXPECT_EQ(g->m_nTilesCount, 2);
    EXPECT_EQ(g->m_fURight, 0.5f);
    EXPECT_EQ(g->m_nMaxBornParticlesCount, 4);
    EXPECT_EQ(g->PeekRenderer(), renderer.get());
}

// Copies made together share the bounds of one system: each makes its
// particles only when they fit in its share of the particle bound (a
// composite's nested ones with them, its palette entries being such copies
// too), and keeps that share through later resets; a clone of a copy has
// the bounds of a system of its own.
TEST_F(ParticleBaseTest, ACopyMadeAsOneOfManyTakesItsShareOfTheParticleBound) {
    struct SCase {
        int32_t copies;
        int32_t count;
        int32_t made;
    };
    // So many copies leave each a share of 4 particles; a count beyond it
    // is played at the share.
    constexpr int32_t kMany = CParticleSystem::kMaxParticles / 4;
    // A copy count of 0 acts like 1 and leaves the full bound. With kMany copies each share is 4
    // particles, so a count of 4 fits exactly and a count of 5 is cut to 4.
    const SCase cases[] = {{1, 5, 5}, {0, 5, 5}, {kMany, 4, 4}, {kMany, 5, 4}};
    for (int32_t kind = 0; kind < CParticleSystem::kKindCount; ++kind) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << c.copies << " copies of " << c.count);
            Held<CParticleSystem> s(CParticleSystem::CreateByKind(kind, renderer.get()));
            s->SetParticleCount(c.count);
            Held<CParticleSystem> copy(s->CloneAsOneOf(c.copies));
            ASSERT_TRUE(copy);
            EXPECT_EQ(copy->GetKind(), kind);
            EXPECT_EQ(copy->GetParticleCount(), c.made);
            copy->Reset();
            EXPECT_EQ(copy->GetParticleCount(), c.made) << "the share stays";
            Held<CEditParams> clone(copy->Clone());
            // The cut copy keeps the count it was asked for and limits only what it makes, so its
            // clone, free of the share, plays all 5 again.
            EXPECT_EQ(static_cast<CParticleSystem*>(clone.get())->GetParticleCount(), c.count);
        }
    }
    // A composite of one particle whose palette nests a system of 3: a load
    // of 4 fits a share of 4; a nested system of 4 alone fills the share,
    // so the copy plays one of its own and its nested clone the 3 left.
    for (const int32_t nested : {3, 4}) {
        Held<CGCompositeParticleSystem> composite(new CGCompositeParticleSystem(renderer.get()));
        Held<CGPSParticleSource> source(new CGPSParticleSource());
        // The temporary Held releases its reference at the end of this statement, so the source
        // must hold one of its own for PeekSystem to be usable on the next line.
        source->SetSystem(Held<CParticleSystem>(CParticleSystem::CreateByKind(0, renderer.get())).get());
        source->PeekSystem()->SetParticleCount(nested);
        composite->AddPaletteSource(source.get());
        composite->SetParticleCount(1);
        Held<CParticleSystem> copy(composite->CloneAsOneOf(kMany));
        auto* shared = static_cast<CGCompositeParticleSystem*>(copy.get());
        ASSERT_EQ(shared->GetParticleCount(), 1) << nested;
        auto* entry = static_cast<CGPSParticleSource*>(shared->PeekPaletteSource(0));
        EXPECT_EQ(entry->PeekSystem()->GetParticleCount(), nested) << "the entry's own share fits";
        // This is the nested clone that the composite's particle plays, a different object from
        // the palette entry above. The entry is measured against a share of its own, while this
        // clone gets what the composite has left: 4 minus its one particle is 3.
        auto* played = static_cast<CGPSParticleSource*>(shared->GetParticle(0).pSource);
        ASSERT_NE(played, nullptr);
        EXPECT_EQ(played->PeekSystem()->GetParticleCount(), 3) << nested;
        EXPECT_LE(shared->GetParticleLoad(), 4);
    }
}

// A copy's pre-run takes its share of kMaxPreRunParticleSteps: 60 s asked
// over 4 long-lived particles (whose age tells the steps run) is 1,500 steps
// alone, and 4,194,304 / 4,000 / 4 = 262 steps for one of 4,000 copies.
TEST_F(ParticleBaseTest, ACopyMadeAsOneOfManyPreRunsItsShareOfTheSteps) {
    Held<CGeneralParticleSystem> s(Make());
    s->m_Params.m_nParticlesCount = 4;
    // A life longer than the 60 s asked for, with death by small size switched off below, keeps
    // each particle in its first life. A rebirth would set the age back and it would no longer
    // tell the number of steps.
    s->m_Params.m_fLifeTime = {100.0f, 100.0f};
    s->m_Params.m_nEnableSmallSizeDead = 0;
    s->m_fOnResetForceTimeUpdateTime = 60.0f;
    static_assert(CParticleSystem::kMaxPreRunParticleSteps == 4194304);
    // The expected ages are 14.99 s and 2.61 s. Asking for 60 s in steps of 0.01 s would take
    // 6,000 steps, so the lone copy stops at a separate limit of 1,500, far below its share of
    // 4,194,304 / 4 = 1,048,576.
    for (const auto& [copies, steps] : {std::pair{1, 1500}, std::pair{4000, 262}}) {
        Held<CParticleSystem> copy(s->CloneAsOneOf(copies));
        const auto& first = static_cast<CGeneralParticleSystem*>(copy.get())->GetParticle(0);
        // Born in the first step, the particle ages through the others.
        EXPECT_NEAR(first.fAge, 0.01f * static_cast<float>(steps - 1), 0.05f) << copies;
    }
}

// A count above what a system plays, read from a record the engine wrote,
// loads in every kind and is played at the bound; the record keeps the count
// as read, so what is saved again reads back alike.
TEST_F(ParticleBaseTest, CountsAboveTheBoundArePlayedAtTheBound) {
    constexpr int32_t kBound = CParticleSystem::kMaxParticles;
    for (const int32_t count : {kBound, kBound + 1, 20000, 1 << 20}) {
        for (int32_t kind = 0; kind < CParticleSystem::kKindCount; ++kind) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << count);
            Held<CParticleSystem> written(CParticleSystem::CreateByKind(kind, renderer.get()));
            CEditParamValue value;
            value.SetInt(count);
            // Set by name because the parameter blocks belong to the derived classes, which lets
            // one loop cover every kind through the base pointer.
            ASSERT_TRUE(written->SetProperty(u"m_nParticlesCount", value));
            EXPECT_EQ(written->GetParticleCount(), kBound);
            CGMemFile file(1024, kReadWrite);
            ASSERT_TRUE(CParticleSystem::WriteToStream(written.get(), &file));
            Rewind(file);
            Held<CParticleSystem> read(CParticleSystem::ReadFromStream(&file, renderer.get(), false));
            ASSERT_NE(read.get(), nullptr) << "the record loads";
            // Needed before counting, since a system just read has not yet made the particles of
            // its play.
            read->Reset();
            EXPECT_EQ(read->GetParticleCount(), kBound);
            CEditParamValue kept;
            ASSERT_TRUE(read->GetProperty(u"m_nParticlesCount", kept));
            // The property gives the count as stored, not the number played. Writing the bound
            // back into it would change the record on the next save.
            EXPECT_EQ(kept.m_nValue, count);
            CGMemFile again(1024, kReadWrite);
            ASSERT_TRUE(CParticleSystem::WriteToStream(read.get(), &again));
            EXPECT_EQ(again.GetSize(false), file.GetSize(false));
            EXPECT_EQ(std::memcmp(again.GetData(), file.GetData(), file.GetSize(false)), 0);
        }
    }
}

TEST_F(ParticleBaseTest, BaseProperties) {
    Held<CGeneralParticleSystem> s(Make());
    // The qualified call skips the general kind's override, which would answer for its own
    // properties as well.
    EXPECT_EQ(s->CParticleSystem::GetPropertyCount(), 11);
    EXPECT_EQ(std::u16string(s->GetPropertyName(10)), u"cmd_BornRegion_delete");
    EXPECT_EQ(s->CParticleSystem::GetPropertyName(11), nullptr) << "the group end is reached by name only";
    EXPECT_EQ(s->GetPropertyType(u"__General params"), nEPT_GroupEnd);
    EXPECT_EQ(std::u16string(s->GetPropertyCaption(u"m_vEmissionDelay")), u"Emission Delay");
    CEditParamValue value;
    value.SetRange(0.5f, 2.0f);
    EXPECT_TRUE(s->SetProperty(u"m_vEmissionDelay", value));
    EXPECT_EQ(s->m_vEmissionDelay, (CGVector2{0.5f, 2.0f}));
    // The value still holds a range, and an integer property refuses it instead of converting. The
    // class id just below is refused because it can be read but not set.
    EXPECT_FALSE(s->SetProperty(u"m_nMaxBornParticlesCount", value)) << "wrong tag";
    EXPECT_FALSE(s->SetProperty(u"m_nClassID", value));
    CEditParamValue read;
    ASSERT_TRUE(s->GetProperty(u"m_nClassID", read));
    EXPECT_EQ(std::u16string(read.m_strValue.GetText()), u"General particle system");
    // A command has no value to read, so the call returns false, yet m_blValue is true afterwards.
    // Callers must not take false to mean that the output was left alone.
    EXPECT_FALSE(s->GetProperty(u"cmd_BornRegion_delete", read));
    EXPECT_TRUE(read.m_blValue);
}

TEST_F(ParticleBaseTest, EntryArrayDropsFinishedSystemsUnlessKept) {
    CGPSEntryArray entries;
    Held<CGeneralParticleSystem> a(Make());
    Held<CGeneralParticleSystem> b(Make());
    // One particle with a single life of 0.5 s gives each system a definite end: the first update
    // bears it, and the 1 s update outlasts it with no further life to come.
    for (CGeneralParticleSystem* s : {a.get(), b.get()}) {
        s->m_Params.m_nParticlesCount = 1;
        s->m_Params.m_nMaxLifeCycles = 1;
        s->m_Params.m_fLifeTime = {0.5f, 0.5f};
        s->Reset();
    }
    EXPECT_FALSE(entries.Add({}, nullptr, u"x", false));
    ASSERT_TRUE(entries.Add({1.0f, 2.0f, 3.0f}, a.get(), u"gone", false));
    ASSERT_TRUE(entries.Add({}, b.get(), u"kept", true));
    // One reference belongs to the Held and one to the entry, so the array shares ownership and
    // the count falls back to 1 when the entry goes.
    EXPECT_EQ(a->GetRefCount(), 2);
    entries.Update(0.01f);  // births
    EXPECT_EQ(entries.GetCount(), 2);
    entries.Update(1.0f);  // both die for good
    ASSERT_EQ(entries.GetCount(), 1);
    EXPECT_EQ(std::u16string(entries.GetName(0)), u"kept");
    EXPECT_EQ(a->GetRefCount(), 1) << "the removed entry released its system";
    EXPECT_EQ(entries.GetName(5), nullptr);
    // Positions out of range read as the origin, so this result alone cannot tell a bad index from
    // an entry placed there. Index 1 in the next checks was valid until the finished entry was
    // removed.
    EXPECT_EQ(entries.GetPosition(-1), (CGVector3{0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(entries.SetPosition(1, {}));
    EXPECT_FALSE(entries.RemoveAt(1));
}

TEST_F(ParticleBaseTest, FindByNameTakesAnUnnamedEntryFirst) {
    CGPSEntryArray entries;
    Held<CGeneralParticleSystem> s(Make());
    entries.Add({}, s.get(), u"spark", false);
    entries.Add({}, s.get(), nullptr, false);
    entries.Add({}, s.get(), u"smoke", false);
    EXPECT_EQ(entries.FindByName(u"spark"), 0);
    // "smoke" sits at index 2, but the search runs from the front and an entry without a name
    // matches any name, so index 1 wins. "spark" is found at 0 because it comes before the unnamed
    // entry. A null name finds nothing, not even that entry.
    EXPECT_EQ(entries.FindByName(u"smoke"), 1);
    EXPECT_EQ(entries.FindByName(nullptr), -1);
    // GetSystem hands out a new reference that the caller must release, hence the Held. The total
    // below is 1 for the test's own, 3 for the entries and 1 for this one.
    Held<CParticleSystem> held(entries.GetSystem(2));
    EXPECT_EQ(held.get(), s.get());
    EXPECT_EQ(s->GetRefCount(), 5);
}

}  // namespace
}  // namespace KV3
