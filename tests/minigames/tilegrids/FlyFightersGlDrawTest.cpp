// The fly fighters drawn for real on OpenGL into a 64 x 64 target: the
// flies' sprite layers, drawn in runs of flies that look alike, give the
// pixels of every fly drawn by itself in the same order, trails and
// outlines in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "minigames/common/MiniGameSupport.h"
#include "minigames/tilegrids/CGGameFlyFightersLevelObject.h"
#include "platform/os/Random.h"
#include "render/CGERMaterial.h"
#include "render/CGERenderer.h"
#include "tests/render/GlPixelTestSupport.h"

namespace KV3::flygltest {
namespace {

using kv3test::Counted;
using Fly = CGFlyFightersFly;

constexpr int32_t kSize = 64;

// One fly of the fixture: where it hovers (relative to the game), its turn,
// its own alpha, and what it shows.
struct SFlyRow {
    float x, y, depth, angle, alpha;
    bool attack, trail, outline;
};

// Eight overlapping flies: a run of three (one nearer, one turned), one
// fading, one attacking (another look), one with a trail under it, one with
// its click area outlined over it, and the last after that outline.
constexpr SFlyRow kFlies[] = {
    {-14, -12, 100, 0.0f, 1.0f, false, false, false}, {-6, -8, 100, 0.3f, 1.0f, false, false, false},
    {2, -4, 80, 0.0f, 1.0f, false, false, false},      {-4, 4, 100, 0.0f, 0.5f, false, false, false},
    {4, 8, 200, 0.0f, 1.0f, true, false, false},       {8, 2, 100, 0.5f, 1.0f, false, true, false},
    {12, 12, 100, 0.0f, 1.0f, false, false, true},     {16, 16, 100, 0.0f, 1.0f, false, false, false},
};
// Runs of layers: flies 0-2, 3, 4, 5-6 (the trail comes before fly 5 and
// the outline after fly 6), 7.
constexpr uint64_t kRuns = 5;
// Every fly shows two layers.
constexpr uint64_t kLayers = 2 * std::size(kFlies);

class FlyFightersGlDrawTest : public kv3test::GlPixelTest<kSize> {
protected:
    void SetUp() override {
        GlPixelTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        WriteTexelPicture("picture.png");
        game.reset(new CGGameFlyFightersLevelObject());
        game->SetResourceContext(renderer.get(), nullptr);
        game->m_vPos = {32.0f, 32.0f, 0.0f};
        game->m_fNearZ = 100.0f;
        game->m_fCurAlpha = 0.75f;
    }

    void TearDown() override {
        if (game) game->CleanUp();
        GlPixelTest::TearDown();
    }

    // A quad over the picture, its own material, named for the palette.
    Counted<CGExpSimpleGeometryR> Quad(const char16_t* name, const char16_t* picture, float left, float top,
                                       float right, float bottom) {
        Counted<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(picture);
        Counted<TVFG> mesh(new TVFG());
        kv3test::AppendQuad(*mesh, left, top, right, bottom, 0xFFFFFFFFu);
        mesh->SetMaterial(material.get());
        Counted<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        record->SetName(name);
        return Counted<CGExpSimpleGeometryR>(
            CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
    }

    // One frame of two layers over the picture: a body and a wing crossing
    // it, each a geometry with a material of its own.
    Counted<CGSpriteAnimation> Look(const char16_t* picture) {
        Counted<CGSpriteAnimation> look(new CGSpriteAnimation());
        look->InsertGeometry(Quad(u"body", picture, -8.0f, -5.0f, 8.0f, 5.0f).get());
        look->InsertGeometry(Quad(u"wing", picture, -3.0f, -9.0f, 3.0f, 9.0f).get());
        Counted<CGSpriteAnimFrame> frame(new CGSpriteAnimFrame());
        for (int32_t i = 0; i < 2; ++i) {
            Counted<CGSpriteAnimFrameLayer> layer(new CGSpriteAnimFrameLayer());
            layer->SetGeometry(look->PeekGeometry(i));
            layer->m_fAngleZ = 0.4f * static_cast<float>(i);
            frame->AddLayer(layer.get());
        }
        look->AddFrame(frame.get());
        look->CreateVBs(renderer.get());
        look->SetCurrentFrameIndex(0);
        return look;
    }

    // A trail of a few particles about the fly, over another picture.
    Counted<CParticleSystem> Trail() {
        Counted<CGeneralParticleSystem> trail(new CGeneralParticleSystem(renderer.get()));
        Counted<CGParticleExpMaterial> record(new CGParticleExpMaterial());
        record->m_pTexDiffuse.Assign(u"top.png");
        Counted<CGERMaterial> material(CGERMaterial::CreateFromExpMaterial(true, record.get(), renderer.get()));
        EXPECT_TRUE(material);
        trail->SetMaterial(material.get());
        trail->m_Params.m_nParticlesCount = 6;
        plat::Random::Seed(5);
        trail->Reset();
        trail->Update(0.01f, nullptr, nullptr);
        return Counted<CParticleSystem>(trail.release());
    }

    // The flies of the table, their looks cloned from one model as the
    // game makes them (sharing the geometries).
    void AddFlies() {
        Counted<CGSpriteAnimation> norm = Look(u"picture.png");
        Counted<CGSpriteAnimation> attack = Look(u"diffuse.png");
        for (const SFlyRow& row : kFlies) {
            Counted<Fly> fly(new Fly());
            fly->SetRenderer(renderer.get());
            fly->m_pAnimNorm.Adopt(norm->Clone());
            fly->m_pAnimAttack.Adopt(attack->Clone());
            fly->m_blStateAttack = row.attack;
            if (row.trail) fly->m_pTrailPS.Adopt(Trail().release());
            // The trail follows the fly's place.
            fly->m_blTrailPS_MoveEmitterPos = false;
            fly->m_blDrawCollisRect = row.outline;
            fly->m_rcCollis = {-6.0f, -6.0f, 6.0f, 6.0f, 0.0f};
            fly->m_vInitPos = {};
            fly->m_vPos = {row.x, row.y, row.depth};
            fly->m_fInitAngleZ = row.angle;
            fly->m_fAlpha = row.alpha;
            fly->m_blVisible = true;
            ASSERT_TRUE(game->m_arrFlies.Add(fly.get()));
        }
    }

    // The flies drawn in `order` each by itself: its trail, then its
    // animation's Render under its place, then its outline.
    void DrawOneByOne(const std::vector<int32_t>& order) {
        CGERenderer* r = renderer.get();
        MiniGame_PushOrigin(*game, r, game->m_vPos, false);
        const float alpha = game->GetEffectiveAlpha();
        for (int32_t index : order) {
            Fly& fly = *game->m_arrFlies.GetItems()[index];
            const float shown = fly.m_fAlpha * alpha;
            const CGMatrix place = fly.DrawMatrix(game->Perspective(fly));
            if (CParticleSystem* trail = fly.m_pTrailPS.Peek()) {
                r->PushWorldMatrix();
                if (!fly.m_blTrailPS_MoveEmitterPos) r->MultiplyWorldMatrix(place);
                trail->SetAlpha(shown);
                trail->Render();
                r->PopWorldMatrix();
            }
            r->PushWorldMatrix();
            r->MultiplyWorldMatrix(place);
            r->ApplyTransforms();
            CGSpriteAnimation* look = fly.m_blStateAttack ? fly.m_pAnimAttack.Peek() : fly.m_pAnimNorm.Peek();
            look->SetAlpha(shown);
            look->Render(r);
            if (fly.m_blDrawCollisRect) {
                r->ApplyTransforms();
                r->DrawRectFrameOutlined(fly.m_rcCollis, Fly::kOutlineInner, Fly::kOutlineOuter);
            }
            r->PopWorldMatrix();
            r->ApplyTransforms();
        }
        MiniGame_PopOrigin(r);
    }

    Counted<CGGameFlyFightersLevelObject> game;
};

TEST_F(FlyFightersGlDrawTest, RunsOfFliesThatLookAlikeGiveThePixelsOfEachFlyDrawnByItself) {
    AddFlies();
    if (HasFatalFailure()) return;
    std::vector<int32_t> order(std::size(kFlies));
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);

    uint64_t batchedDraws = 0;
    uint64_t singleDraws = 0;
    const std::vector<uint32_t> single = ExpectSameFrame([&] { EXPECT_TRUE(game->Render(renderer.get())); },
                                                         [&] { DrawOneByOne(order); }, &batchedDraws, &singleDraws);
    // The trail and the outline draw alike in both; the layers take a draw per run.
    EXPECT_EQ(singleDraws - batchedDraws, kLayers - kRuns);

    // The fixture shows order and the trail: the flies the other way round,
    // or without the trail, give other pixels.
    uint64_t draws = 0;
    std::reverse(order.begin(), order.end());
    EXPECT_NE(Frame([&] { DrawOneByOne(order); }, &draws), single);
    std::reverse(order.begin(), order.end());
    Fly& trailed = *game->m_arrFlies.GetItems()[5];
    Counted<CParticleSystem> trail(trailed.m_pTrailPS.Get());
    trailed.m_pTrailPS.Release();
    EXPECT_NE(Frame([&] { DrawOneByOne(order); }, &draws), single);
    trailed.m_pTrailPS.Assign(trail.get());
}

}  // namespace
}  // namespace KV3::flygltest
