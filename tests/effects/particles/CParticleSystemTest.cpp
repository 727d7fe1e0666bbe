#include <algorithm>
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

class ParticleBaseTest : public ::testing::Test {
protected:
    void SetUp() override { renderer.p = new CGERenderer(); }
    CGeneralParticleSystem* Make() { return new CGeneralParticleSystem(renderer.get()); }
    Held<CGERenderer> renderer;
};

TEST_F(ParticleBaseTest, FactoryMakesTheFourKindsOnly) {
    for (int32_t kind = 0; kind < 4; ++kind) {
        Held<CParticleSystem> made(CParticleSystem::CreateByKind(kind, renderer.get()));
        ASSERT_NE(made.get(), nullptr) << kind;
        EXPECT_EQ(made->GetKind(), kind);
    }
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
            plat::Random::Seed(seed);
            s->NextEmission();
            EXPECT_NEAR(s->m_fEmissionTimer, 1 + 2 * U(d[0]), 1e-5);
            EXPECT_EQ(s->m_nBurstRemaining, static_cast<int>(U(d[1]) * (c.max - c.min) + c.min));
            EXPECT_GE(s->m_nBurstRemaining, c.min);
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
    s->m_Params.m_nEnableSmallSizeDead = 0;  // the last field, away from its default
    ASSERT_TRUE(s->CreatePropertyObject(u"m_pBornRegion", CGPSBornRegion::kKindGeometry));
    ASSERT_TRUE(s->CreatePropertyObject(u"m_pMaterial", CGExpMaterial::kTypeParticle));
    ExpectParticleRecordKit(*s.get(), renderer.get());
}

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

// Hand-made records: version-1 base and version-1 general record.
TEST_F(ParticleBaseTest, OldVersionsKeepDefaultsAndClampTiles) {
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
    CGMemFile extended(16, kReadWrite);
    Record_WriteInt32(extended, 2);
    Rewind(extended);
    EXPECT_EQ(CParticleSystem::ReadFromStream(&extended, renderer.get(), false), nullptr);
    // A record whose born region is cut short fails whole.
    CGMemFile region(64, kReadWrite);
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
    Record_WriteInt32(file, 1);   // material present
    Record_WriteInt32(file, 42);  // of no known type
    Rewind(file);
    EXPECT_EQ(CParticleSystem::ReadFromStream(&file, renderer.get(), false), nullptr);
}

TEST_F(ParticleBaseTest, AnAbsurdParticleCountIsPlayedAtTheBoundAndANegativeOneMakesNone) {
    Held<CGeneralParticleSystem> s(Make());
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
            EXPECT_EQ(static_cast<CParticleSystem*>(clone.get())->GetParticleCount(), c.count);
        }
    }
    // A composite of one particle whose palette nests a system of 3: a load
    // of 4 fits a share of 4; a nested system of 4 alone fills the share,
    // so the copy plays none of its own.
    for (const int32_t nested : {3, 4}) {
        Held<CGCompositeParticleSystem> composite(new CGCompositeParticleSystem(renderer.get()));
        Held<CGPSParticleSource> source(new CGPSParticleSource());
        source->SetSystem(Held<CParticleSystem>(CParticleSystem::CreateByKind(0, renderer.get())).get());
        source->PeekSystem()->SetParticleCount(nested);
        composite->AddPaletteSource(source.get());
        composite->SetParticleCount(1);
        Held<CParticleSystem> copy(composite->CloneAsOneOf(kMany));
        auto* shared = static_cast<CGCompositeParticleSystem*>(copy.get());
        EXPECT_EQ(shared->GetParticleCount(), nested == 3 ? 1 : 0) << nested;
        auto* entry = static_cast<CGPSParticleSource*>(shared->PeekPaletteSource(0));
        EXPECT_EQ(entry->PeekSystem()->GetParticleCount(), nested) << "the entry's own share fits";
    }
}

// A copy's pre-run takes its share of kMaxPreRunParticleSteps: 60 s asked
// over 4 long-lived particles (whose age tells the steps run) is 1,500 steps
// alone, and 1,048,576 / 1,000 / 4 = 262 steps for one of 1,000 copies.
TEST_F(ParticleBaseTest, ACopyMadeAsOneOfManyPreRunsItsShareOfTheSteps) {
    Held<CGeneralParticleSystem> s(Make());
    s->m_Params.m_nParticlesCount = 4;
    s->m_Params.m_fLifeTime = {100.0f, 100.0f};
    s->m_Params.m_nEnableSmallSizeDead = 0;
    s->m_fOnResetForceTimeUpdateTime = 60.0f;
    static_assert(CParticleSystem::kMaxPreRunParticleSteps == 1048576);
    for (const auto& [copies, steps] : {std::pair{1, 1500}, std::pair{1000, 262}}) {
        Held<CParticleSystem> copy(s->CloneAsOneOf(copies));
        const auto& first = static_cast<CGeneralParticleSystem*>(copy.get())->GetParticle(0);
        // Born in the first step, the particle ages through the others.
        EXPECT_NEAR(first.fAge, 0.01f * static_cast<float>(steps - 1), 0.05f) << copies;
    }
}

// Particles that are due all at once, born and dying at once in every
// update: one update gives at most kMaxBirthWorkPerUpdate births and rebirths
// (each of the extended kind's rebirths draws twice and reports only its
// death), the rest follow in later updates; a composite's birth takes the
// room of its nested particles too.
template <class System>
Held<CParticleSystem> DueAtOnce(CGERenderer* renderer, int32_t count, int32_t cycles, float life) {
    Held<System> system(new System(renderer));
    system->m_Params.m_nParticlesCount = count;
    system->m_Params.m_fLifeTime = {life, life};
    system->m_Params.m_fBornWaiting = {0.0f, 0.0f};
    system->m_Params.m_nMaxLifeCycles = cycles;
    system->Reset();
    return Held<CParticleSystem>(system.release());
}

TEST_F(ParticleBaseTest, OneUpdateGivesBoundedBirthsAndTheRestFollow) {
    constexpr int64_t kRoom = CParticleSystem::kMaxBirthWorkPerUpdate;
    constexpr int32_t kCount = 2 * kRoom + 5;
    using Make = Held<CParticleSystem> (*)(CGERenderer*, int32_t, int32_t, float);
    const Make kinds[] = {&DueAtOnce<CGeneralParticleSystem>, &DueAtOnce<C3StateParticleSystem>,
                          &DueAtOnce<CExtParticleSystem>, &DueAtOnce<CGCompositeParticleSystem>};
    for (const Make make : kinds) {
        // One life each: all are born, at most the room in each update.
        Held<CParticleSystem> once = make(renderer.get(), kCount, 1, 0.0f);
        SCOPED_TRACE(once->GetKind());
        int born = 0;
        for (int update = 0; update < 4; ++update) {
            EventLog log;
            once->Update(0.01f, &EventLog::Record, &log);
            EXPECT_LE(log.Count(kParticleBorn), kRoom) << update;
            born += log.Count(kParticleBorn);
        }
        EXPECT_EQ(born, kCount);
        // Endless lives: births and the rebirths of the dying share the room,
        // and the particles the first come back to do not keep the last
        // from being born.
        Held<CParticleSystem> endless = make(renderer.get(), kCount, 100000, 0.0f);
        born = 0;
        for (int update = 0; update < 4; ++update) {
            EventLog log;
            endless->Update(0.01f, &EventLog::Record, &log);
            EXPECT_LE(log.Count(kParticleBorn) + log.Count(kParticleDead), kRoom) << update;
            born += log.Count(kParticleBorn);
        }
        EXPECT_GE(born, kCount);
    }
    // Of four particles due whose births each make a nested system of
    // kRoom / 2 - 1 more, one update gives two births.
    Held<CParticleSystem> composite = DueAtOnce<CGCompositeParticleSystem>(renderer.get(), 4, 1, 0.0f);
    Held<CGPSParticleSource> source(new CGPSParticleSource());
    source->SetSystem(Held<CParticleSystem>(CParticleSystem::CreateByKind(0, renderer.get())).get());
    source->PeekSystem()->SetParticleCount(static_cast<int32_t>(kRoom / 2 - 1));
    static_cast<CGCompositeParticleSystem*>(composite.get())->AddPaletteSource(source.get());
    EventLog log;
    composite->Update(0.01f, &EventLog::Record, &log);
    EXPECT_EQ(log.Count(kParticleBorn), 2);
}

// How many records of a system of the kind are in a state (kAlive ..
// kUnseeded).
template <class System>
int32_t CountInState(CParticleSystem& system, int32_t state) {
    auto& kind = static_cast<System&>(system);
    int32_t count = 0;
    for (int32_t i = 0; i < kind.GetParticleCount(); ++i) count += kind.GetParticle(i).nState == state ? 1 : 0;
    return count;
}

// A reset spends no more on births than an update may: a copy of a system
// of the largest count seeds only the room of one update, and the updates
// that follow seed and give birth to the rest within their room, each
// particle once, none past the particle bound; a pre-run step after the
// seeding has no more room either.
TEST_F(ParticleBaseTest, AResetSeedsWithinTheRoomOfAnUpdateAndUpdatesSeedTheRest) {
    constexpr int64_t kRoom = CParticleSystem::kMaxBirthWorkPerUpdate;
    constexpr int32_t kCount = CParticleSystem::kMaxParticles;
    constexpr int32_t kAlive = SGeneralParticle::kAlive;
    constexpr int32_t kUnseeded = SGeneralParticle::kUnseeded;
    struct SKind {
        Held<CParticleSystem> (*make)(CGERenderer*, int32_t, int32_t, float);
        int32_t (*count)(CParticleSystem&, int32_t);
    };
    const SKind kinds[] = {{&DueAtOnce<CGeneralParticleSystem>, &CountInState<CGeneralParticleSystem>},
                           {&DueAtOnce<C3StateParticleSystem>, &CountInState<C3StateParticleSystem>},
                           {&DueAtOnce<CExtParticleSystem>, &CountInState<CExtParticleSystem>},
                           {&DueAtOnce<CGCompositeParticleSystem>, &CountInState<CGCompositeParticleSystem>}};
    for (const SKind& kind : kinds) {
        // Particles due at once that live 100 s, once.
        Held<CParticleSystem> prototype = kind.make(renderer.get(), kCount, 1, 100.0f);
        SCOPED_TRACE(prototype->GetKind());
        Held<CParticleSystem> copy(static_cast<CParticleSystem*>(prototype->Clone()));
        ASSERT_EQ(copy->GetParticleCount(), kCount);
        EXPECT_EQ(kind.count(*copy, kUnseeded), kCount - kRoom) << "the clone's reset";
        int born = 0;
        for (int update = 0; update < 256 && born < kCount; ++update) {
            const int32_t before = kind.count(*copy, kUnseeded);
            EventLog log;
            copy->Update(0.01f, &EventLog::Record, &log);
            const int32_t seeded = before - kind.count(*copy, kUnseeded);
            EXPECT_LE(seeded + log.Count(kParticleBorn), kRoom) << update;
            born += log.Count(kParticleBorn);
        }
        EXPECT_EQ(born, kCount) << "each particle born once, in its turn";
        EXPECT_EQ(kind.count(*copy, kAlive), kCount);

        prototype->m_fOnResetForceTimeUpdateTime = 0.04f;  // one step
        Held<CParticleSystem> warm(static_cast<CParticleSystem*>(prototype->Clone()));
        EXPECT_EQ(kind.count(*warm, kAlive), kRoom);
        EXPECT_EQ(kind.count(*warm, kUnseeded), kCount - kRoom);

        prototype->SetParticleCount(kCount + 1);
        EXPECT_EQ(prototype->GetParticleCount(), kCount) << "played at the bound";
    }
    // A composite's seed clones a palette source as a birth does and takes
    // the room of its nested particles: of four particles whose sources each
    // nest a system of kRoom / 2 - 1, a reset seeds two.
    Held<CGCompositeParticleSystem> composite(new CGCompositeParticleSystem(renderer.get()));
    Held<CGPSParticleSource> source(new CGPSParticleSource());
    source->SetSystem(Held<CParticleSystem>(CParticleSystem::CreateByKind(0, renderer.get())).get());
    source->PeekSystem()->SetParticleCount(static_cast<int32_t>(kRoom / 2 - 1));
    composite->AddPaletteSource(source.get());
    composite->SetParticleCount(4);
    EXPECT_EQ(CountInState<CGCompositeParticleSystem>(*composite, kUnseeded), 2);
    EXPECT_NE(composite->GetParticle(1).pSource, nullptr);
    EXPECT_EQ(composite->GetParticle(2).pSource, nullptr);
}

// The particle bound is what a frame can carry: a count above 2^14 (the
// scanner game's 65,535 among them) makes no particles.
// The ages of a system's records, for each kind.
template <class System>
std::vector<float> Ages(CParticleSystem& system) {
    auto& kind = static_cast<System&>(system);
    std::vector<float> ages;
    for (int32_t i = 0; i < kind.GetParticleCount(); ++i) ages.push_back(kind.GetParticle(i).fAge);
    return ages;
}

// One update moves at most kMaxParticleStepsPerUpdate particles: a system of
// more is walked in slices in turn, each advanced by the time gone since its
// last walk, so after a round every particle has aged alike; a system of
// that many is walked whole in every update.
TEST_F(ParticleBaseTest, AnUpdateWalksAtMostItsShareAndEachSliceCatchesUp) {
    constexpr int32_t kStep = CParticleSystem::kMaxParticleStepsPerUpdate;
    constexpr int32_t kSlices = CParticleSystem::kMaxParticleSlices;
    struct SKind {
        Held<CParticleSystem> (*make)(CGERenderer*, int32_t, int32_t, float);
        std::vector<float> (*ages)(CParticleSystem&);
    };
    const SKind kinds[] = {{&DueAtOnce<CGeneralParticleSystem>, &Ages<CGeneralParticleSystem>},
                           {&DueAtOnce<C3StateParticleSystem>, &Ages<C3StateParticleSystem>},
                           {&DueAtOnce<CExtParticleSystem>, &Ages<CExtParticleSystem>},
                           {&DueAtOnce<CGCompositeParticleSystem>, &Ages<CGCompositeParticleSystem>}};
    for (const SKind& kind : kinds) {
        for (const int32_t count : {kStep, CParticleSystem::kMaxParticles}) {
            // Particles that live 1,000 s, all born before the ages are read.
            Held<CParticleSystem> system = kind.make(renderer.get(), count, 1, 1000.0f);
            SCOPED_TRACE(testing::Message() << "kind " << system->GetKind() << ", " << count);
            for (int32_t update = 0; update < 1024 && !system->Update(0.0f, nullptr, nullptr); ++update) {
                const std::vector<float> ages = kind.ages(*system);
                if (std::count(ages.begin(), ages.end(), 0.0f) == 0) break;
            }
            // Two rounds of a slice an update; in the second every particle
            // ages by the whole round.
            const int32_t slices = count / kStep;
            std::vector<float> before = kind.ages(*system);
            std::vector<float> round;
            for (int32_t update = 0; update < 2 * slices; ++update) {
                if (update == slices) round = before;
                EXPECT_FALSE(system->Update(0.25f, nullptr, nullptr));
                const std::vector<float> after = kind.ages(*system);
                int32_t moved = 0;
                for (size_t i = 0; i < after.size(); ++i) moved += after[i] != before[i] ? 1 : 0;
                EXPECT_EQ(moved, kStep) << update;
                before = after;
            }
            for (size_t i = 0; i < before.size(); ++i) {
                EXPECT_FLOAT_EQ(before[i] - round[i], 0.25f * static_cast<float>(slices)) << i;
            }
        }
    }
    static_assert(CParticleSystem::kMaxParticles == kSlices * kStep);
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
            ASSERT_TRUE(written->SetProperty(u"m_nParticlesCount", value));
            EXPECT_EQ(written->GetParticleCount(), kBound);
            CGMemFile file(1024, kReadWrite);
            ASSERT_TRUE(CParticleSystem::WriteToStream(written.get(), &file));
            Rewind(file);
            Held<CParticleSystem> read(CParticleSystem::ReadFromStream(&file, renderer.get(), false));
            ASSERT_NE(read.get(), nullptr) << "the record loads";
            read->Reset();
            EXPECT_EQ(read->GetParticleCount(), kBound);
            CEditParamValue kept;
            ASSERT_TRUE(read->GetProperty(u"m_nParticlesCount", kept));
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
    EXPECT_EQ(s->CParticleSystem::GetPropertyCount(), 11);
    EXPECT_EQ(std::u16string(s->GetPropertyName(10)), u"cmd_BornRegion_delete");
    EXPECT_EQ(s->CParticleSystem::GetPropertyName(11), nullptr) << "the group end is reached by name only";
    EXPECT_EQ(s->GetPropertyType(u"__General params"), nEPT_GroupEnd);
    EXPECT_EQ(std::u16string(s->GetPropertyCaption(u"m_vEmissionDelay")), u"Emission Delay");
    CEditParamValue value;
    value.SetRange(0.5f, 2.0f);
    EXPECT_TRUE(s->SetProperty(u"m_vEmissionDelay", value));
    EXPECT_EQ(s->m_vEmissionDelay, (CGVector2{0.5f, 2.0f}));
    EXPECT_FALSE(s->SetProperty(u"m_nMaxBornParticlesCount", value)) << "wrong tag";
    EXPECT_FALSE(s->SetProperty(u"m_nClassID", value));
    CEditParamValue read;
    ASSERT_TRUE(s->GetProperty(u"m_nClassID", read));
    EXPECT_EQ(std::u16string(read.m_strValue.GetText()), u"General particle system");
    EXPECT_FALSE(s->GetProperty(u"cmd_BornRegion_delete", read));
    EXPECT_TRUE(read.m_blValue);
}

TEST_F(ParticleBaseTest, EntryArrayDropsFinishedSystemsUnlessKept) {
    CGPSEntryArray entries;
    Held<CGeneralParticleSystem> a(Make());
    Held<CGeneralParticleSystem> b(Make());
    for (CGeneralParticleSystem* s : {a.get(), b.get()}) {
        s->m_Params.m_nParticlesCount = 1;
        s->m_Params.m_nMaxLifeCycles = 1;
        s->m_Params.m_fLifeTime = {0.5f, 0.5f};
        s->Reset();
    }
    EXPECT_FALSE(entries.Add({}, nullptr, u"x", false));
    ASSERT_TRUE(entries.Add({1.0f, 2.0f, 3.0f}, a.get(), u"gone", false));
    ASSERT_TRUE(entries.Add({}, b.get(), u"kept", true));
    EXPECT_EQ(a->GetRefCount(), 2);
    entries.Update(0.01f);  // births
    EXPECT_EQ(entries.GetCount(), 2);
    entries.Update(1.0f);  // both die for good
    ASSERT_EQ(entries.GetCount(), 1);
    EXPECT_EQ(std::u16string(entries.GetName(0)), u"kept");
    EXPECT_EQ(a->GetRefCount(), 1) << "the removed entry released its system";
    EXPECT_EQ(entries.GetName(5), nullptr);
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
    EXPECT_EQ(entries.FindByName(u"smoke"), 1);
    EXPECT_EQ(entries.FindByName(nullptr), -1);
    Held<CParticleSystem> held(entries.GetSystem(2));
    EXPECT_EQ(held.get(), s.get());
    EXPECT_EQ(s->GetRefCount(), 5);
}

}  // namespace
}  // namespace KV3
