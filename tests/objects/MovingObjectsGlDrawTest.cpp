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
#include "platform/os/Random.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/objects/QuadDrawTestSupport.h"

namespace KV3 {
namespace {

using objtest::Held;
using objtest::kQuadDrawDiffuse;

// Lamp, Glow and Spark each build one object around an 8 x 8 quad or a single particle. Draw
// renders the three inside one scene and leaves the recorded draws in `draws`, which the null test
// counts and the OpenGL test compares between backends. The builders use the fixture's renderer,
// so a test on the null backend calls Create() first.
class MovingDrawTest : public objtest::QuadDrawTest {
protected:
    // The lamp at (2, 2): one frame drawing the quad.
    Held<CGAnimLevelObject> Lamp() {
        Held<CGSpriteAnimation> animation(new CGSpriteAnimation());
        Held<CGExpSimpleGeometryR> quad = Quad(u"lamp");
        animation->InsertGeometry(quad.get());
        spritetest::AddLayer(*spritetest::AddFrame(*animation, 0.1f), quad.get());
        Held<CGAnimLevelObject> lamp(new CGAnimLevelObject());
        lamp->SetAnimation(animation.get());
        // The quad reaches from 0 to 8 at its own origin, so here it covers pixels 2..9 both ways;
        // the probes (3, 3) and (8, 8) lie one pixel inside its corners.
        lamp->m_vPos = {2.0f, 2.0f, 0.0f};
        return lamp;
    }

    // The glow at (16, 4): a static effect drawing the quad.
    Held<CGEffectLevelObject> Glow() {
        Held<CGStaticEffect> effect(static_cast<CGStaticEffect*>(CGEffect::CreateByKind(CGEffect::kKindStatic)));
        // The quad's temporary holder is gone at the end of this statement, so the effect has to
        // keep the quad itself for the later Render.
        effect->AddGeometry(Quad(u"glow").get());
        Held<CGEffectLevelObject> glow(new CGEffectLevelObject());
        glow->SetEffect(effect.get());
        glow->SetResourceContext(renderer.get(), nullptr);
        // Covers pixels 16..23 by 4..11, which leaves columns 10..15 empty beside the lamp for the
        // probe at (12, 5).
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
        // A fixed seed makes the random numbers drawn by the update the same in every run, so the
        // OpenGL and the null drawing start from equal particles.
        plat::Random::Seed(3);
        spark->Update(1, 0.01f);
        // Edited after the update: nothing updates the system again before it is rendered, so
        // these values are the ones drawn.
        SGeneralParticle& q = system->EditParticle(0);
        q.vPos = {};
        q.fSize = 6.0f;
        q.fAngle = 0.0f;
        spark->m_vPos = {20.0f, 24.0f, 0.0f};
        return spark;
    }

    // GoogleTest's ASSERT macros return from the function, so Draw has to be void and hands over
    // its result in the member.
    void Draw() {
        Held<CGAnimLevelObject> lamp = Lamp();
        Held<CGEffectLevelObject> glow = Glow();
        Held<CGPSLevelObject> spark = Spark();
        ASSERT_TRUE(renderer->ClearBackBuffer(1.0f));
        ASSERT_TRUE(renderer->BeginScene());
        // Emptied once the objects are built and the scene has begun, so that only what is
        // recorded from here on ends up in `draws`.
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
};

TEST_F(MovingDrawTest, EachObjectIsOneDrawOnTheNullBackend) {
    ASSERT_TRUE(Create());
    Draw();
    ASSERT_EQ(draws.size(), 3u) << "the lamp, the glow and the spark";
    // A quad is two triangles, and so is the spark's single particle.
    for (const auto& draw : draws) EXPECT_EQ(draw.primitiveCount, 2u);
}

// The expected generator state is worked out by a rehearsal: seed, draw twice, note the state,
// seed again. Render must then leave exactly that state, or the freshly seeded one when the object
// is still.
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
                // Takes back the two rehearsal draws, so that Render starts from the same seed.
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

using MovingGlDrawTest = objtest::TQuadGlDrawTest<MovingDrawTest>;

// Draw runs twice here, with the renderer remade for the null backend in between. That works
// because each run builds its objects anew with the renderer of the moment.
TEST_F(MovingGlDrawTest, DrawsTheObjectsWhereTheyAreAndRecordsWhatNullRecords) {
    ExpectProbesAndNullRecord(
        {
            {3, 3, kQuadDrawDiffuse, "lamp"},    {8, 8, kQuadDrawDiffuse, "lamp"},
            {17, 5, kQuadDrawDiffuse, "glow"},   {22, 10, kQuadDrawDiffuse, "glow"},
            {20, 24, kQuadDrawDiffuse, "spark"}, {12, 5, 0u, "between lamp and glow"},
            {5, 20, 0u, "below the lamp"},       {28, 28, 0u, "beside the spark"},
            {20, 14, 0u, "between glow and spark"},
        },
        3u);
}

}  // namespace
}  // namespace KV3
