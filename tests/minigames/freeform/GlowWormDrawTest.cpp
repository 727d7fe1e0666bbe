// The glow-worm feeding sequence drawn on the null backend: each creature's
// look (over when lit) at its wobbling place, the eaten ones left out, the
// tongue band with the tip geometry and the eaten creature at the tip, and
// the edit mode's markers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <variant>
#include <vector>

#include "effects/sprites/CGSpriteAnimation.h"
#include "minigames/freeform/CGGameGlowWormLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

using GlowWorm = CGGameGlowWormLevelObject;
using Creature = GlowWorm::CGlowWormElement;
using kv3test::MiniGameDriver;

// One draw: the extent of its geometry (the largest local x), where the
// world matrix put it (view and projection are the identity) and the colour
// of its last vertex.
struct Drawn {
    float extent;
    float x;
    float y;
    uint32_t color;
};

class GlowWormDrawTest : public kv3test::MaterialTest {
protected:
    void SetUp() override {
        MaterialTest::SetUp();
        if (HasFatalFailure()) return;
        renderer->SetViewMatrix(CGMatrix::Identity());
        renderer->SetProjMatrix(CGMatrix::Identity());
    }

    // A textured square from (0, 0) to (size, size), drawn at once.
    kv3test::Counted<CGExpSimpleGeometryR> Square(float size) {
        kv3test::Counted<TVFG> mesh(new TVFG());
        kv3test::AppendQuad(*mesh, 0.0f, 0.0f, size, size, 0xFFFFFFFFu);
        kv3test::Counted<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(u"diffuse.png");
        mesh->SetMaterial(material.get());
        kv3test::Counted<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        return kv3test::Counted<CGExpSimpleGeometryR>(
            CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
    }

    // A one-frame animation of the square.
    kv3test::Counted<CGSpriteAnimation> Look(float size) {
        kv3test::Counted<CGSpriteAnimation> look(new CGSpriteAnimation());
        kv3test::Counted<CGExpSimpleGeometryR> square = Square(size);
        look->InsertGeometry(square.get());
        spritetest::AddLayer(*spritetest::AddFrame(*look, 1.0f), square.get());
        return look;
    }

    // Creatures of groups 0, 0, 1 at x 100, 200, 300 (the puzzle's origin at
    // (0, 0)), drawn by squares of 10 (normal) and 20 (over); no step example.
    MiniGameDriver Worms() {
        MiniGameDriver play(GlowWorm::kKind);
        play->SetResourceContext(renderer.get(), nullptr);
        play.Set(u"m_rcGame", kv3test::RectValue({-500.0f, -500.0f, 500.0f, 500.0f, 0.0f}));
        play.Set(u"m_blUseStepExample", kv3test::BoolValue(false));
        kv3test::Counted<CGSpriteAnimation> normal = Look(10.0f);
        kv3test::Counted<CGSpriteAnimation> over = Look(20.0f);
        const int32_t groups[] = {0, 0, 1};
        for (int32_t i = 0; i < 3; ++i) {
            play.AddElement(u"m_arrElements");
            Creature& c = *play.As<GlowWorm>()->m_arrElements.GetItems()[i];
            c.m_nGroup = groups[i];
            c.m_v2PlacePos = {100.0f * static_cast<float>(i + 1), 0.0f};
            c.m_pAnimNorm.Assign(normal.get());
            c.m_pAnimOver.Assign(over.get());
        }
        play->Reset();
        play->OnLoadResources();
        return play;
    }

    std::vector<Drawn> Render(MiniGameDriver& play) {
        EXPECT_TRUE(renderer->BeginScene());
        Device().ClearRecord();
        EXPECT_TRUE(play->Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        std::vector<Drawn> out;
        float x = 0.0f;
        float y = 0.0f;
        // Fixed-function draws are placed by the device projection, effect
        // passes by their world-view-projection matrix: the later one counts.
        for (const plat::gfx::Command& command : renderer->GetDevice()->Record()) {
            if (const auto* transform = std::get_if<plat::gfx::cmd::SetTransform>(&command)) {
                if (transform->kind == plat::gfx::TransformKind::Projection) {
                    x = transform->matrix.m[3][0];
                    y = transform->matrix.m[3][1];
                }
            }
            if (const auto* pass = std::get_if<plat::gfx::cmd::BeginPass>(&command)) {
                if (const plat::gfx::EffectValue* wvp = kv3test::FindValue(pass->values, "g_mtrxWVP")) {
                    x = wvp->floats[12];
                    y = wvp->floats[13];
                }
            }
            const auto* draw = std::get_if<plat::gfx::cmd::Draw>(&command);
            if (!draw) continue;
            Drawn d{0.0f, x, y, 0};
            const size_t n = draw->vertices.size() / sizeof(CVertexCT1);
            for (size_t v = 0; v < n; ++v) {
                CVertexCT1 vertex{};
                std::memcpy(&vertex, draw->vertices.data() + v * sizeof vertex, sizeof vertex);
                d.extent = std::max(d.extent, vertex.x);
                d.color = vertex.color;
            }
            out.push_back(d);
        }
        return out;
    }

    static CGVector2 WobblingPlace(MiniGameDriver& play, int32_t index) {
        const Creature& c = *play.As<GlowWorm>()->m_arrElements.GetItems()[index];
        const CGVector2 w = c.Wobble();
        return {c.m_vPosition.x + w.x, c.m_vPosition.y + w.y};
    }
};

TEST_F(GlowWormDrawTest, TheExampleLightsTheCurrentGroupAtTheWobblingPlaces) {
    MiniGameDriver play = Worms();
    ASSERT_TRUE(play.CommandText(u"start"));
    play.Step(0.3f);
    const std::vector<Drawn> drawn = Render(play);
    ASSERT_EQ(drawn.size(), 3u);
    const float extents[] = {20.0f, 20.0f, 10.0f};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(drawn[i].extent, extents[i]);
        const CGVector2 at = WobblingPlace(play, i);
        EXPECT_NEAR(drawn[i].x, at.x, 1e-3f);
        EXPECT_NEAR(drawn[i].y, at.y, 1e-3f);
    }
    // The wobble stays within 10 across and 5 down of the place.
    EXPECT_LE(std::fabs(drawn[1].x - 200.0f), 10.0f);
    EXPECT_LE(std::fabs(drawn[1].y), 5.0f);
}

TEST_F(GlowWormDrawTest, TheTongueReachesTowardTheEatenCreature) {
    MiniGameDriver play = Worms();
    GlowWorm& g = *play.As<GlowWorm>();
    g.m_v2TongueCenter = {0.0f, 400.0f};
    g.m_clrTongue = {1.0f, 0.0f, 0.5f, 1.0f};
    g.m_pGeomTongue.Assign(Square(5.0f).get());
    play->OnLoadResources();
    ASSERT_TRUE(play.CommandText(u"start"));
    play.Step(5.0f);
    ASSERT_EQ(g.m_nState, GlowWorm::kPlay);
    play.Click(200.0f, 0.0f);
    ASSERT_EQ(g.m_nEaten, 1);
    // Without a texture no tongue is drawn.
    play.Step(0.15f);
    EXPECT_EQ(Render(play).size(), 3u);
    play.Set(u"m_strTexTongueFilename", kv3test::FileValue(u"top.png"));
    EXPECT_FALSE(g.m_pTexTongue) << "writing the name does not load";
    play.Get(u"m_strTexTongueFilename");
    ASSERT_TRUE(g.m_pTexTongue) << "reading it does";
    // 0.15 s left of the 0.3: the tongue is out by sin(0.75 pi).
    const std::vector<Drawn> drawn = Render(play);
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_EQ(drawn[3].color, 0xFFFF007Fu) << "the band in the tongue's colour";
    const float s = std::sin(0.15f * 3.1415927f / 0.2f);
    EXPECT_FLOAT_EQ(drawn[4].extent, 5.0f) << "the tip geometry";
    EXPECT_NEAR(drawn[4].x, 200.0f * s, 1e-3f);
    EXPECT_NEAR(drawn[4].y, 400.0f - 400.0f * s, 1e-3f);
    EXPECT_FLOAT_EQ(drawn[5].extent, 10.0f) << "the eaten creature, not lit, at the tip";
    EXPECT_NEAR(drawn[5].x, drawn[4].x, 1e-3f);
    // Once eaten the creature is drawn neither at its place nor at the tip.
    play.Step(0.1f);
    const std::vector<Drawn> after = Render(play);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_FLOAT_EQ(after[3].extent, 5.0f);
}

TEST_F(GlowWormDrawTest, EditModeDrawsAMarkerPerCreature) {
    MiniGameDriver play = Worms();
    play.Set(u"m_blEditMode", kv3test::BoolValue(true));
    const std::vector<Drawn> drawn = Render(play);
    ASSERT_EQ(drawn.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        // A square of the element radius (15) about the wobbling place.
        EXPECT_NEAR(drawn[i].extent, 7.5f, 0.5f);
        EXPECT_NEAR(drawn[i].x, WobblingPlace(play, i).x, 1e-3f);
    }
}

}  // namespace
}  // namespace KV3
