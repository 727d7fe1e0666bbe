// An animated, a particle-system and an effect object drawn for real on
// OpenGL into a 32 x 32 target and compared by pixel, and the same scene on
// the null backend recording the same draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/CGEffect.h"
#include "effects/CGStaticEffect.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "objects/CGAnimLevelObject.h"
#include "objects/CGEffectLevelObject.h"
#include "objects/CGPSLevelObject.h"
#include "platform/gfx/Driver.h"
#include "platform/os/Random.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"

namespace KV3 {
namespace {

using objtest::Held;

constexpr int32_t kSize = 32;
// The colour of "diffuse.png" of the material fixture.
constexpr uint32_t kDiffuse = 0x336699u;

class MovingDrawTest : public kv3test::MaterialTest {
protected:
    // An 8 x 8 textured quad at the origin, its resources made.
    Held<CGExpSimpleGeometryR> Quad(const char16_t* name) {
        Held<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(u"diffuse.png");
        Held<TVFG> mesh(new TVFG());
        kv3test::AppendQuad(*mesh, 0.0f, 0.0f, 8.0f, 8.0f, 0xFFFFFFFFu);
        mesh->SetMaterial(material.get());
        Held<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        record->SetName(name);
        return Held<CGExpSimpleGeometryR>(CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
    }

    // The lamp at (2, 2): one frame drawing the quad.
    Held<CGAnimLevelObject> Lamp() {
        Held<CGSpriteAnimation> animation(new CGSpriteAnimation());
        Held<CGExpSimpleGeometryR> quad = Quad(u"lamp");
        animation->InsertGeometry(quad.get());
        spritetest::AddLayer(*spritetest::AddFrame(*animation, 0.1f), quad.get());
        Held<CGAnimLevelObject> lamp(new CGAnimLevelObject());
        lamp->SetAnimation(animation.get());
        lamp->m_vPos = {2.0f, 2.0f, 0.0f};
        return lamp;
    }

    // The glow at (16, 4): a static effect drawing the quad.
    Held<CGEffectLevelObject> Glow() {
        Held<CGStaticEffect> effect(static_cast<CGStaticEffect*>(CGEffect::CreateByKind(CGEffect::kKindStatic)));
        effect->AddGeometry(Quad(u"glow").get());
        Held<CGEffectLevelObject> glow(new CGEffectLevelObject());
        glow->SetEffect(effect.get());
        glow->SetResourceContext(renderer.get(), nullptr);
        glow->m_vPos = {16.0f, 4.0f, 0.0f};
        return glow;
    }

    // The spark at (20, 24): one still particle of size 6 at its origin.
    Held<CGPSLevelObject> Spark() {
        Held<CGeneralParticleSystem> system(new CGeneralParticleSystem(renderer.get()));
        Held<CGParticleExpMaterial> record(new CGParticleExpMaterial());
        record->m_pTexDiffuse.Assign(u"diffuse.png");
        Held<CGERMaterial> material(CGERMaterial::CreateFromExpMaterial(true, record.get(), renderer.get()));
        system->SetMaterial(material.get());
        system->m_Params.m_nParticlesCount = 1;
        Held<CGPSLevelObject> spark(CGPSLevelObject::CreateForSystem(system.get()));
        plat::Random::Seed(3);
        spark->Update(1, 0.01f);
        SGeneralParticle& q = system->EditParticle(0);
        q.vPos = {};
        q.fSize = 6.0f;
        q.fAngle = 0.0f;
        spark->m_vPos = {20.0f, 24.0f, 0.0f};
        return spark;
    }

    void Draw() {
        Held<CGAnimLevelObject> lamp = Lamp();
        Held<CGEffectLevelObject> glow = Glow();
        Held<CGPSLevelObject> spark = Spark();
        ASSERT_TRUE(renderer->ClearBackBuffer(1.0f));
        ASSERT_TRUE(renderer->BeginScene());
        Device().ClearRecord();
        ASSERT_TRUE(renderer->ApplyTransforms());
        EXPECT_TRUE(lamp->Render(renderer.get()));
        EXPECT_TRUE(glow->Render(renderer.get()));
        EXPECT_TRUE(spark->Render(renderer.get()));
        ASSERT_TRUE(renderer->EndScene());
        draws = Draws();
        lamp->CleanUp();
        glow->CleanUp();
    }

    std::vector<plat::gfx::cmd::Draw> draws;
};

TEST_F(MovingDrawTest, EachObjectIsOneDrawOnTheNullBackend) {
    ASSERT_TRUE(Create());
    Draw();
    ASSERT_EQ(draws.size(), 3u) << "the lamp, the glow and the spark";
    for (const auto& draw : draws) EXPECT_EQ(draw.primitiveCount, 2u);
}

TEST_F(MovingDrawTest, AVibratingObjectDrawsTwoRandomOffsetsPerDrawingAndAStillOneNone) {
    ASSERT_TRUE(Create());
    Held<CGAnimLevelObject> lamp = Lamp();
    Held<CGEffectLevelObject> glow = Glow();
    Held<CGPSLevelObject> spark = Spark();
    CGLevelObject* const objects[] = {lamp.get(), glow.get(), spark.get()};
    ASSERT_TRUE(renderer->BeginScene());
    for (CGLevelObject* object : objects) {
        for (bool vibrating : {false, true}) {
            SCOPED_TRACE(vibrating ? "vibrating" : "still");
            object->m_fVibroTime = vibrating ? 0.5f : 0.0f;
            plat::Random::Seed(11);
            uint32_t expected = plat::Random::State();
            if (vibrating) {
                plat::Random::Next();
                plat::Random::Next();
                expected = plat::Random::State();
                plat::Random::Seed(11);
            }
            object->Render(renderer.get());
            EXPECT_EQ(plat::Random::State(), expected);
        }
    }
    ASSERT_TRUE(renderer->EndScene());
    lamp->CleanUp();
    glow->CleanUp();
}

class MovingGlDrawTest : public MovingDrawTest {
protected:
    void SetUp() override {
        MovingDrawTest::SetUp();
        if (HasFatalFailure()) return;
        UseGlPixelWindow(kSize, kSize);
        if (IsSkipped()) return;
        plat::gfx::DriverOptions gl = options;
        gl.recording = true;
        Remake(gl);
        ASSERT_EQ(renderer->GetClientSize(), (CGERSize{kSize, kSize}));
    }

    static uint32_t Pixel(const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels[static_cast<size_t>(y) * kSize + x] & 0x00FFFFFFu;
    }
};

TEST_F(MovingGlDrawTest, DrawsTheObjectsWhereTheyAreAndRecordsWhatNullRecords) {
    Draw();
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Device().ReadBackBuffer(&pixels));
    ASSERT_EQ(pixels.size(), size_t{kSize} * kSize);
    struct Probe {
        int x, y;
        uint32_t colour;
        const char* where;
    };
    const Probe probes[] = {
        {3, 3, kDiffuse, "lamp"},         {8, 8, kDiffuse, "lamp"},
        {17, 5, kDiffuse, "glow"},        {22, 10, kDiffuse, "glow"},
        {20, 24, kDiffuse, "spark"},      {12, 5, 0u, "between lamp and glow"},
        {5, 20, 0u, "below the lamp"},    {28, 28, 0u, "beside the spark"},
        {20, 14, 0u, "between glow and spark"},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        EXPECT_TRUE(kv3test::NearColour(Pixel(pixels, p.x, p.y), p.colour, 2))
            << std::hex << Pixel(pixels, p.x, p.y) << " at " << std::dec << p.x << "," << p.y;
    }
    const std::vector<plat::gfx::cmd::Draw> onGl = draws;
    ASSERT_EQ(onGl.size(), 3u);
    options.backend = plat::gfx::Backend::Null;
    Remake(options);
    Draw();
    EXPECT_EQ(draws, onGl) << "null records the draws gl made";
}

}  // namespace
}  // namespace KV3
