/*
 * Tests how a particle system uses the born region it holds: placing births, replacing and
 * deleting the region through properties, cloning, saving and loading, stepping and drawing. The
 * system's position is added to the point the region gives, and the region's draws sit between the
 * system's own, so the order of draws is part of what is checked. Regions are written inside the
 * system's record, or into the second stream of the state form, and a region that can't be read
 * makes the whole load fail. Most tests run for system kinds 0 and 1, and the round trips also for
 * each region kind listed in kRegionKinds.
 */
#include <string>
#include <vector>

#include "effects/particles/C3StateParticleSystem.h"
#include "effects/particles/CGAlphaMaskBornRegion.h"
#include "effects/particles/CGAnimPSBornRegion.h"
#include "effects/particles/CGGeometryPSBornRegion.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "foundation/CEditParamValue.h"
#include "platform/os/Random.h"
#include "tests/effects/particles/BornRegionTestSupport.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/foundation/LogCapture.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3 {
namespace {

using namespace regiontest;
using particletest::EventLog;

// The areas are 2 * 1 / 2 = 1 here and 3 * 2 / 2 = 3 for the large one, 4 in total. A birth
// therefore falls in the small triangle for a quarter of the range of r.
constexpr Triangle kPSBornRegionParticleSmall{0, 0, 2, 0, 0, 1};
constexpr Triangle kPSBornRegionParticleLarge{10, 0, 13, 0, 10, 2};
// The base record up to the region's present flag: kind, version, forced
// time, the two counts and the delay pair.
constexpr size_t kRegionFlagAt = 28;

// Gives each test a renderer and a mesh of the two triangles, and builds systems with a filled
// region. ExpectSameRegion is the counterpart of MakeWithRegion, so a value changed in one has to
// be changed in the other.
class ParticleRegionTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer.p = new CGERenderer();
        mesh.p = MakeTriangles(renderer.get(), u"two", {kPSBornRegionParticleSmall, kPSBornRegionParticleLarge});
    }
    // A system of the kind (count 1) with a region of the region kind.
    CParticleSystem* Make(int32_t kind, int32_t regionKind) {
        // The caller owns the system and puts it into a Held; the region belongs to the system.
        CParticleSystem* system = CParticleSystem::CreateByKind(kind, renderer.get());
        EXPECT_TRUE(system->CreatePropertyObject(u"m_pBornRegion", regionKind));
        return system;
    }
    CGGeometryPSBornRegion* GeometryRegion(CParticleSystem& system) {
        // The cast is unchecked, so this may be called only on a system whose region was made with
        // the geometry kind. The pointer returned is borrowed from the system.
        auto* region = static_cast<CGGeometryPSBornRegion*>(system.PeekBornRegion());
        region->SetGeometry(mesh.get());
        return region;
    }
    // A system of the kind whose region of the region kind is placed, drawn
    // and holds content: the geometry, a mask file and rect, or an animation.
    CParticleSystem* MakeWithRegion(int32_t kind, int32_t regionKind) {
        CParticleSystem* system = Make(kind, regionKind);
        CGPSBornRegion* region = system->PeekBornRegion();
        region->SetPos({1.0f, 2.0f, 3.0f});
        region->SetAngleZ(0.5f);
        region->EnableDrawing(true);
        if (regionKind == CGPSBornRegion::kKindGeometry) GeometryRegion(*system);
        if (regionKind == CGPSBornRegion::kKindAlphaMask) {
            auto* mask = static_cast<CGAlphaMaskBornRegion*>(region);
            mask->SetMaskFileName(u"paint.png");
            mask->m_rcArea = {0.0f, 0.0f, 400.0f, 200.0f, 1.0f};
        }
        if (regionKind == CGPSBornRegion::kKindSpriteAnim) {
            // This Held gives up its reference at the end of the block, and from then on the
            // region's reference keeps the animation alive.
            Held<CGSpriteAnimation> animation(new CGSpriteAnimation());
            animation->InsertGeometry(mesh.get());
            // The mesh goes both into the animation's palette and into a layer of its only frame.
            // The palette entry is what the region's area table is later counted for.
            spritetest::AddLayer(*spritetest::AddFrame(*animation.get(), 0.5f), mesh.get());
            static_cast<CGAnimPSBornRegion*>(region)->SetAnimation(animation.get());
        }
        return system;
    }
    CParticleSystem* MakeWithGeometry(int32_t kind) { return MakeWithRegion(kind, CGPSBornRegion::kKindGeometry); }
    // What MakeWithRegion put in, read back into a new region.
    void ExpectSameRegion(CParticleSystem& loaded, int32_t regionKind) {
        CGPSBornRegion* region = loaded.PeekBornRegion();
        // A failed ASSERT leaves only this helper, not the test that called it; it is here so that
        // the lines below don't use a null region.
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->GetKind(), regionKind);
        EXPECT_EQ(region->GetPos(), (CGVector3{1.0f, 2.0f, 3.0f}));
        EXPECT_EQ(region->GetAngleZ(), 0.5f);
        EXPECT_TRUE(region->IsDrawingEnabled());
        if (regionKind == CGPSBornRegion::kKindGeometry) {
            auto* geometry = static_cast<CGGeometryPSBornRegion*>(region);
            ASSERT_NE(geometry->PeekGeometry(), nullptr);
            // The record carries the geometry itself, so loading builds a new mesh. Its total area
            // of 1 + 3 = 4 shows that both triangles came back.
            EXPECT_NE(geometry->PeekGeometry(), mesh.get());
            EXPECT_FLOAT_EQ(geometry->GetTotalArea(), 4.0f);
        }
        if (regionKind == CGPSBornRegion::kKindAlphaMask) {
            auto* mask = static_cast<CGAlphaMaskBornRegion*>(region);
            EXPECT_EQ(std::u16string(mask->GetMaskFileName().GetText()), u"paint.png");
            EXPECT_EQ(mask->m_rcArea, (CGRect{0.0f, 0.0f, 400.0f, 200.0f, 1.0f}));
            EXPECT_EQ(mask->PeekRenderer(), renderer.get()) << "the system's renderer";
        }
        if (regionKind == CGPSBornRegion::kKindSpriteAnim) {
            auto* anim = static_cast<CGAnimPSBornRegion*>(region);
            ASSERT_NE(anim->PeekAnimation(), nullptr);
            EXPECT_EQ(anim->PeekAnimation()->GetFrameCount(), 1);
            EXPECT_EQ(anim->GetAreaTableCount(), 1);
        }
    }
    // The renderer is declared before the mesh, so the mesh, which was made with it, is released
    // first.
    Held<CGERenderer> renderer;
    Held<CGExpSimpleGeometryR> mesh;
};

// The birth draws: the atlas cell, then the region's r, a and b, then the
// velocity's z, y and x.
TEST_F(ParticleRegionTest, BirthsTakeTheRegionPointPlusTheEmitterPosition) {
    for (int32_t kind : {0, 1}) {
        Held<CParticleSystem> system(Make(kind, CGPSBornRegion::kKindGeometry));
        // The region's z of 1 and the system's z of 5 add up to the 6 expected below, so leaving
        // out either one would show.
        GeometryRegion(*system.get())->SetPos({0.0f, 0.0f, 1.0f});
        system->SetParticleCount(1);
        system->m_vPos = {100.0f, 200.0f, 5.0f};
        for (uint32_t seed : {0x9E3779B9u, 0x3C6EF372u, 0xDAA66D2Bu, 0x78DDE6E4u}) {
            system->Reset();
            // Seeding comes after Reset, so the expected draws are counted from the Update alone.
            plat::Random::Seed(seed);
            EventLog log;
            system->Update(0.01f, &EventLog::Record, &log);
            ASSERT_EQ(log.Count(kParticleBorn), 1) << kind;
            // d[0] is the atlas cell, d[1] is r, d[2] and d[3] place the point in the triangle,
            // and d[4] to d[6] are the velocity's z, y and x.
            const std::vector<int> d = Draws(seed, 7);
            // r is the unit value times the total area. A value of 0.2 gives 0.8 and the small
            // triangle; 0.5 gives 2 and the large one.
            const float r = static_cast<float>(U(d[1])) * 4.0f;
            const CGVector3 p =
                PointOf(r <= 1.0f ? kPSBornRegionParticleSmall : kPSBornRegionParticleLarge, d[2], d[3]);
            const SParticleEvent& born = log.events.front();
            EXPECT_FLOAT_EQ(born.x, p.x + 100.0f) << kind << " " << seed;
            EXPECT_FLOAT_EQ(born.y, p.y + 200.0f) << kind << " " << seed;
            EXPECT_FLOAT_EQ(born.z, 6.0f) << kind << " " << seed;
            const CGVector3 velocity = kind == 0
                ? static_cast<CGeneralParticleSystem*>(system.get())->GetParticle(0).vVelocity
                : static_cast<C3StateParticleSystem*>(system.get())->GetParticle(0).vVelocity;
            // The velocity checks also guard the number of draws: one draw more or less in the
            // region would shift d[5] and d[6].
            EXPECT_FLOAT_EQ(velocity.x, static_cast<float>(particletest::S(d[6])) * 80.0f) << kind << " " << seed;
            EXPECT_FLOAT_EQ(velocity.y, static_cast<float>(particletest::S(d[5])) * 80.0f) << kind << " " << seed;
        }
    }
}

TEST_F(ParticleRegionTest, RegionPropertyMakesReplacesAndDeletesRegions) {
    Held<CGeneralParticleSystem> system(new CGeneralParticleSystem(renderer.get()));
    // Each kind is made while the region of the round before is still held, so this also covers
    // replacing one.
    for (int32_t kind : {0, 2, 3}) {
        ASSERT_TRUE(system->CreatePropertyObject(u"m_pBornRegion", kind));
        ASSERT_NE(system->PeekBornRegion(), nullptr);
        EXPECT_EQ(system->PeekBornRegion()->GetKind(), kind);
    }
    CEditParamValue value;
    ASSERT_TRUE(system->GetProperty(u"m_pBornRegion", value));
    EXPECT_EQ(value.m_Object.Peek(), system->PeekBornRegion());
    EXPECT_FALSE(system->CreatePropertyObject(u"m_pBornRegion", 1)) << "no spline regions";
    EXPECT_EQ(system->PeekBornRegion(), nullptr) << "the old region is gone all the same";

    // The delete command runs whatever value it is written with.
    for (int32_t tag : {nEPT_Command, nEPT_Bool, nEPT_Int, nEPT_None}) {
        // A new region is made in each round, as otherwise only the first tag would have something
        // to delete.
        ASSERT_TRUE(system->CreatePropertyObject(u"m_pBornRegion", 0));
        value.m_nType = tag;
        EXPECT_TRUE(system->SetProperty(u"cmd_BornRegion_delete", value)) << tag;
        EXPECT_EQ(system->PeekBornRegion(), nullptr) << tag;
    }
}

TEST_F(ParticleRegionTest, CopiesTakeAClonedRegion) {
    Held<CParticleSystem> system(MakeWithGeometry(0));
    Held<CEditParams> copy(system->Clone());
    auto* clone = static_cast<CParticleSystem*>(copy.get());
    ASSERT_NE(clone->PeekBornRegion(), nullptr);
    EXPECT_NE(clone->PeekBornRegion(), system->PeekBornRegion());
    EXPECT_EQ(clone->PeekBornRegion()->GetPos(), (CGVector3{1.0f, 2.0f, 3.0f}));
    // The region is copied but its geometry is shared, so the clone points at the very same mesh.
    EXPECT_EQ(static_cast<CGGeometryPSBornRegion*>(clone->PeekBornRegion())->PeekGeometry(), mesh.get());

    Held<CGeneralParticleSystem> plain(new CGeneralParticleSystem(renderer.get()));
    ASSERT_TRUE(clone->CopyFrom(plain.get()));
    EXPECT_EQ(clone->PeekBornRegion(), nullptr) << "a source without region leaves none";
}

// A kind added here needs a branch in both MakeWithRegion and ExpectSameRegion, or its content is
// neither filled nor compared.
constexpr int32_t kRegionKinds[] = {CGPSBornRegion::kKindGeometry, CGPSBornRegion::kKindAlphaMask,
                                    CGPSBornRegion::kKindSpriteAnim};

TEST_F(ParticleRegionTest, RecordsOfEveryRegionKindRoundTripThroughTheSystemFile) {
    for (int32_t kind : {0, 1}) {
        for (int32_t regionKind : kRegionKinds) {
            Held<CParticleSystem> system(MakeWithRegion(kind, regionKind));
            CGMemFile file(256, kReadWrite);
            ASSERT_TRUE(CParticleSystem::WriteToStream(system.get(), &file));
            // Writing leaves the position at the end of the file, so reading has to start over
            // from the front.
            Rewind(file);
            Held<CParticleSystem> loaded(CParticleSystem::ReadFromStream(&file, renderer.get(), false));
            ASSERT_NE(loaded.get(), nullptr) << kind << " " << regionKind;
            // Reaching exactly the end shows that the region read as many bytes as it wrote;
            // otherwise the kind's record after it would start at the wrong place.
            EXPECT_EQ(file.Tell(), file.GetSize(false)) << "the kind's record follows the region";
            EXPECT_EQ(loaded->GetKind(), kind);
            ExpectSameRegion(*loaded.get(), regionKind);
        }
    }
}

TEST_F(ParticleRegionTest, RegionTravelsInTheSecondStreamOfTheStateForm) {
    for (int32_t kind : {0, 1}) {
        for (int32_t regionKind : kRegionKinds) {
            Held<CParticleSystem> system(MakeWithRegion(kind, regionKind));
            CGMemFile first(64, kReadWrite);
            CGMemFile second(512, kReadWrite);
            ASSERT_TRUE(CParticleSystem::SaveStateChecked(system.get(), &first, &second));
            // Both streams were left at their ends, and the loader reads from both.
            Rewind(first);
            Rewind(second);
            Held<CParticleSystem> loaded(CParticleSystem::CreateAndLoadState(&first, renderer.get(), &second, false));
            ASSERT_NE(loaded.get(), nullptr) << kind << " " << regionKind;
            ExpectSameRegion(*loaded.get(), regionKind);
            // Both streams have to be used up, the first one too, although the region is only in
            // the second.
            EXPECT_EQ(first.Tell(), first.GetSize(false));
            EXPECT_EQ(second.Tell(), second.GetSize(false));
        }
    }
}

TEST_F(ParticleRegionTest, RecordWithoutRegionKeepsTheRegionHeld) {
    Held<CGeneralParticleSystem> plain(new CGeneralParticleSystem(renderer.get()));
    CGMemFile file(256, kReadWrite);
    ASSERT_TRUE(plain->Save(&file));
    Held<CParticleSystem> system(MakeWithGeometry(0));
    // Load on an existing object starts after the kind word, while ReadFromStream starts at it,
    // since it has to choose the class first.
    file.Seek(4, FILE_BEGIN);  // past the kind word
    ASSERT_TRUE(system->Load(&file, false));
    // An absent region in a record means no change. CopyFrom differs: there a source without a
    // region removes the one held.
    EXPECT_NE(system->PeekBornRegion(), nullptr);
}

// Older base records made from a version-4 record of the engine's writer:
// version 3 ends before the save-dynamic-params byte, version 2 also lacks
// the region flag and the region; the kind's record follows either way.
TEST_F(ParticleRegionTest, RegionFieldIsReadFromVersionThreeOn) {
    Held<CParticleSystem> system(MakeWithGeometry(0));
    // The counts lie before the region flag, so versions 2 and 3 must both deliver them.
    system->m_nMinBornParticlesCount = 2;
    system->m_nMaxBornParticlesCount = 5;
    CGMemFile file(256, kReadWrite);
    ASSERT_TRUE(system->Save(&file));
    const std::vector<uint8_t> bytes = Bytes(file);
    // The region is saved on its own just to learn the length of its record, which depends on the
    // mesh in it.
    CGMemFile regionOnly(256, kReadWrite);
    ASSERT_TRUE(system->PeekBornRegion()->Save(&regionOnly));
    // The region's bytes start after the 28 bytes of the base fields and the 4 of the flag. The
    // index reached here is that of the first byte after the region.
    const size_t regionEnd = kRegionFlagAt + 4 + regionOnly.GetSize(false);
    ASSERT_EQ(bytes[regionEnd], 0) << "the save-dynamic-params byte, clear";
    for (uint8_t version : {2, 3}) {
        // Version 3 keeps everything up to the end of the region; version 2 stops before the flag.
        std::vector<uint8_t> old(bytes.begin(), bytes.begin() + (version == 3 ? regionEnd : kRegionFlagAt));
        // Words are stored with the low byte first, so changing one byte is enough for a small
        // version number.
        old[4] = version;  // the version word after the kind
        // The added 1 skips the save-dynamic-params byte, which neither old version has, and joins
        // the kind's record directly.
        old.insert(old.end(), bytes.begin() + regionEnd + 1, bytes.end());
        CGMemFile oldFile(256, kReadWrite);
        FillPrefix(oldFile, old, old.size());
        Held<CParticleSystem> loaded(CParticleSystem::ReadFromStream(&oldFile, renderer.get(), false));
        ASSERT_NE(loaded.get(), nullptr) << int(version);
        // A reader that took a field the old version lacks would eat into the kind's record and
        // not end exactly here.
        EXPECT_EQ(oldFile.Tell(), oldFile.GetSize(false)) << int(version);
        EXPECT_EQ(loaded->m_nMaxBornParticlesCount, 5) << int(version);
        EXPECT_EQ(loaded->PeekBornRegion() != nullptr, version == 3) << int(version);
    }
}

TEST_F(ParticleRegionTest, DamagedRegionRecordsFailTheWholeSystemWithALogLine) {
    // The capture has to exist before the first failing load, because the log lines are counted
    // over the whole test.
    LogCapture logCapture;
    Held<CParticleSystem> system(MakeWithGeometry(0));
    CGMemFile file(256, kReadWrite);
    ASSERT_TRUE(system->Save(&file));
    const std::vector<uint8_t> bytes = Bytes(file);
    CGMemFile regionOnly(256, kReadWrite);
    ASSERT_TRUE(system->PeekBornRegion()->Save(&regionOnly));
    const size_t regionEnd = kRegionFlagAt + 4 + regionOnly.GetSize(false);
    // Cut anywhere inside the region record.
    int failures = 0;
    // The cuts run from no byte of the region's record at all to one byte short of a complete one.
    for (size_t cut = kRegionFlagAt + 4; cut < regionEnd; ++cut) {
        CGMemFile part(256, kReadWrite);
        FillPrefix(part, bytes, cut);
        EXPECT_EQ(CParticleSystem::ReadFromStream(&part, renderer.get(), false), nullptr) << cut;
        ++failures;
    }
    // A region of the kind without class, or of no kind at all.
    for (uint8_t kind : {1, 9}) {
        std::vector<uint8_t> changed = bytes;
        // The region's record begins with its kind, and its low byte is the one right after the
        // flag.
        changed[kRegionFlagAt + 4] = kind;
        CGMemFile renamed(256, kReadWrite);
        FillPrefix(renamed, changed, changed.size());
        EXPECT_EQ(CParticleSystem::ReadFromStream(&renamed, renderer.get(), false), nullptr) << int(kind);
        ++failures;
    }
    // Each failed load must log the line exactly once, so the number of lines has to equal the
    // number of failures and not merely be above zero.
    EXPECT_EQ(kv3test::CountOf(logCapture.Text(), "CParticleSystem::Load: the born region cannot be read\r\n"),
              failures);

    // The state form's second stream.
    CGMemFile first(64, kReadWrite);
    CGMemFile second(512, kReadWrite);
    ASSERT_TRUE(system->SaveState(&first, &second));
    const std::vector<uint8_t> secondBytes = Bytes(second);
    CGMemFile cutSecond(512, kReadWrite);
    // Twenty bytes end the second stream within the region, as the log line expected below shows.
    FillPrefix(cutSecond, secondBytes, 20);
    Rewind(first);
    EXPECT_EQ(CParticleSystem::CreateAndLoadState(&first, renderer.get(), &cutSecond, false), nullptr);
    // LoadState has a message of its own, so the lines counted above for Load don't mix with this
    // one.
    EXPECT_EQ(kv3test::CountOf(logCapture.Text(), "CParticleSystem::LoadState: the born region cannot be read\r\n"),
              1);
}

TEST_F(ParticleRegionTest, StepsAdvanceAndResetsRewindAnAnimationRegion) {
    Held<CParticleSystem> system(Make(1, CGPSBornRegion::kKindSpriteAnim));
    Held<CGSpriteAnimation> animation(new CGSpriteAnimation());
    // Two frames of 0.1 s each: a step of 0.15 s passes the first and stops inside the second, at
    // index 1.
    spritetest::AddFrame(*animation.get(), 0.1f);
    spritetest::AddFrame(*animation.get(), 0.1f);
    static_cast<CGAnimPSBornRegion*>(system->PeekBornRegion())->SetAnimation(animation.get());
    system->Reset();
    system->Update(0.15f, nullptr, nullptr);
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 1);
    system->Reset();
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 0);
    // The qualified name calls the base version directly, past any override of the system's kind,
    // so the value seen is the base's own.
    EXPECT_TRUE(system->CParticleSystem::Update(0.15f, nullptr, nullptr)) << "the base answers the region's update";
    system->Clear();
    EXPECT_EQ(system->PeekBornRegion(), nullptr);
    // Clear gives up the region and with it the region's reference, which leaves the local Held as
    // the only owner.
    EXPECT_EQ(animation->GetRefCount(), 1);
}

// Drawing: the region draws itself first when it asks to, even when the
// system has no material to draw its particles with.
class ParticleRegionDrawTest : public kv3test::MaterialTest {};

TEST_F(ParticleRegionDrawTest, RenderDrawsTheRegionFirstWhenItsDrawingFlagIsSet) {
    Held<CGExpSimpleGeometryR> mesh(
        MakeTriangles(renderer.get(), u"two", {kPSBornRegionParticleSmall, kPSBornRegionParticleLarge}));
    for (int32_t kind : {0, 1}) {
        Held<CParticleSystem> system(CParticleSystem::CreateByKind(kind, renderer.get()));
        ASSERT_TRUE(system->CreatePropertyObject(u"m_pBornRegion", CGPSBornRegion::kKindGeometry));
        auto* region = static_cast<CGGeometryPSBornRegion*>(system->PeekBornRegion());
        region->SetGeometry(mesh.get());
        ASSERT_TRUE(renderer->BeginScene());
        // The record is cleared in each round after the scene has begun, so neither the scene's
        // start nor the other kind's draws are counted.
        Device().ClearRecord();
        // Render returns false with and without the region drawn, because the material is missing
        // either way. The recorded draws, not the result, tell whether the region was drawn.
        EXPECT_FALSE(system->Render()) << "no material";
        EXPECT_TRUE(Draws().empty()) << "the region does not ask to be drawn";
        region->EnableDrawing(true);
        EXPECT_FALSE(system->Render());
        const std::vector<plat::gfx::cmd::Draw> draws = Draws();
        // One draw call holds both triangles of the mesh, hence one entry with a primitive count
        // of 2, and it comes from the second Render alone.
        ASSERT_EQ(draws.size(), 1u) << kind;
        EXPECT_EQ(draws[0].state.Get(plat::gfx::RenderState::FillMode), plat::gfx::FillWireframe);
        EXPECT_EQ(draws[0].primitiveCount, 2u);
        ASSERT_TRUE(renderer->EndScene());
    }
}

}  // namespace
}  // namespace KV3
