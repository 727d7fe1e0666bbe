/*
 * Renders particle systems on a recording device and checks the draw commands and effect values
 * that come out. A shared helper builds a seeded system whose particles are already born; the
 * drawing tests then adjust particle states, open a scene, clear the device's record and render,
 * so that only the draws under test are counted. One test instead sends a system and its material
 * through a memory file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/particles/CGPSEntryArray.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "platform/gfx/Device.h"
#include "platform/os/Random.h"
#include "render/CGERBaseVB.h"
#include "render/CGExpMaterial.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;

// Particle drawing on the null backend through a particle material.
class ParticleDrawTest : public kv3test::MaterialTest {
protected:
    Counted<CGeneralParticleSystem> MakeSystem(int32_t count) {
        Counted<CGeneralParticleSystem> system(new CGeneralParticleSystem(renderer.get()));
        Counted<CGParticleExpMaterial> record(new CGParticleExpMaterial());
        record->m_pTexDiffuse.Assign(u"diffuse.png");
        Counted<CGERMaterial> material(CGERMaterial::CreateFromExpMaterial(true, record.get(), renderer.get()));
        EXPECT_TRUE(material);
        system->SetMaterial(material.get());
        // The count takes effect in Reset, so it has to be stored first; seeding before Reset as
        // well makes the births repeatable.
        system->m_Params.m_nParticlesCount = count;
        plat::Random::Seed(3);
        system->Reset();
        // Births spread over updates by their room; the particles live 7 s
        // and more, so a few updates see every one born.
        for (int32_t i = 0; i < 8; ++i) system->Update(0.01f, nullptr, nullptr);
        return system;
    }
    // Opens and closes the material without drawing, only to learn how many passes each chunk of
    // vertices will be drawn with.
    int32_t Passes(CGERMaterial& material) {
        const int32_t passes = material.Begin();
        material.End();
        return passes;
    }
};

TEST_F(ParticleDrawTest, AliveParticlesFillTheBufferInChunks) {
    constexpr int32_t kCount = 1000;
    const uint32_t perBuffer = CGERDynamicVB::kSize / CGeneralParticleSystem::kQuadBytes;
    // Guarantees that one buffer cannot hold the system. The two chunks expected below also need
    // the 999 living particles to fit in two buffers.
    ASSERT_LT(perBuffer, static_cast<uint32_t>(kCount));
    Counted<CGeneralParticleSystem> system = MakeSystem(kCount);
    system->EditParticle(0).nState = SGeneralParticle::kDead;
    const int32_t passes = Passes(*system->PeekMaterial());
    ASSERT_GT(passes, 0);
    system->SetAlpha(0.25f);
    ASSERT_TRUE(renderer->BeginScene());
    Device().ClearRecord();
    ASSERT_TRUE(system->Render());
    EXPECT_EQ(system->PeekMaterial()->m_vColor.a, 0.25f) << "the modulation reaches the material";
    const std::vector<plat::gfx::cmd::Draw> draws = Draws();
    // Two chunks, each drawn once per pass: with 1 pass that is 2 draws, with 2 passes 4.
    ASSERT_EQ(draws.size(), static_cast<size_t>(2 * passes));
    // A quad is two triangles, hence the factor 2; the first chunk is full and the last holds what
    // remains of the 999.
    EXPECT_EQ(draws.front().primitiveCount, 2 * perBuffer);
    EXPECT_EQ(draws.back().primitiveCount, 2 * (kCount - 1 - perBuffer));
    // The dead first particle is skipped: the buffer starts with the second.
    SParticleVertex expected[6];
    // The two output pointers receive one triangle each, so passing expected and expected + 3 lays
    // the six vertices out contiguously, ready for a bytewise comparison with the buffer.
    CGeneralParticleSystem::BuildQuad(system->GetParticle(1), expected, expected + 3);
    ASSERT_GE(draws.front().vertices.size(), sizeof(expected));
    EXPECT_EQ(std::memcmp(draws.front().vertices.data(), expected, sizeof(expected)), 0);
}

TEST_F(ParticleDrawTest, NothingAliveDrawsNothing) {
    Counted<CGeneralParticleSystem> system = MakeSystem(4);
    for (int32_t i = 0; i < 4; ++i) system->EditParticle(i).nState = SGeneralParticle::kWaiting;
    ASSERT_TRUE(renderer->BeginScene());
    Device().ClearRecord();
    // Having nothing to draw still counts as success; Render returns false further down, once the
    // material is gone.
    EXPECT_TRUE(system->Render());
    EXPECT_TRUE(Draws().empty());
    system->SetMaterial(nullptr);
    EXPECT_FALSE(system->Render()) << "no material";
}

TEST_F(ParticleDrawTest, MaterialRecordRoundTrip) {
    Counted<CGeneralParticleSystem> system = MakeSystem(2);
    CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
    ASSERT_TRUE(system->Save(&file));
    file.Seek(0, FILE_BEGIN);
    Counted<CParticleSystem> loaded(CParticleSystem::ReadFromStream(&file, renderer.get(), true));
    ASSERT_TRUE(loaded);
    // The cast is unchecked and relies on the record having been saved from a general system.
    CGERMaterial* material = static_cast<CGeneralParticleSystem*>(loaded.get())->PeekMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetKind(), EGEM_GERParticleMaterial);
    // The reader must stop exactly at the end of the record, neither leaving bytes over nor
    // running past them.
    EXPECT_EQ(file.Tell(), file.GetSize(false));
}

// Each entry draws inside a translation to its position, and the world
// matrix is given back afterwards.
TEST_F(ParticleDrawTest, EntriesDrawAtTheirPositions) {
    Counted<CGeneralParticleSystem> system = MakeSystem(2);
    CGPSEntryArray entries;
    ASSERT_TRUE(entries.Add({10.0f, 20.0f, 0.0f}, system.get(), u"spark", false));
    // With all three matrices at identity, the combined matrix the effect receives is just the
    // entry's translation, whose x and y sit in elements 12 and 13.
    renderer->SetWorldMatrix(CGMatrix::Identity());
    renderer->SetViewMatrix(CGMatrix::Identity());
    renderer->SetProjMatrix(CGMatrix::Identity());
    ASSERT_TRUE(renderer->BeginScene());
    Device().ClearRecord();
    entries.Render(renderer.get(), 0.5f);
    EXPECT_EQ(system->GetAlpha(), 0.5f);
    EXPECT_FALSE(Draws().empty());
    const std::vector<plat::gfx::EffectValue> values = PassValues();
    const plat::gfx::EffectValue* wvp = kv3test::FindValue(values, "g_mtrxWVP");
    ASSERT_NE(wvp, nullptr);
    ASSERT_EQ(wvp->floats.size(), 16u);
    EXPECT_FLOAT_EQ(wvp->floats[12], 10.0f);
    EXPECT_FLOAT_EQ(wvp->floats[13], 20.0f);
    EXPECT_TRUE(kv3test::SameMatrix(renderer->GetWorldMatrix(), CGMatrix::Identity()));
}

}  // namespace
}  // namespace KV3
