// The constellation's background drawn for real on OpenGL into a 128 x 128
// target: its crowded stars and their translucent twinkles, which overlap
// one another, drawn level by level in batches, give the pixels of each
// star and twinkle drawn by itself in turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "minigames/freeform/CGGameConsellationLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/render/GlPixelTestSupport.h"

namespace KV3 {
namespace {

using Sky = CGGameConsellationLevelObject;
using kv3test::Counted;

constexpr int32_t kSize = 128;

class ConstellationGlDrawTest : public kv3test::GlPixelTest<kSize> {
protected:
    // A translucent star of side 4 over "top.png".
    Counted<CGExpSimpleGeometryR> Look() { return SquareLook(u"top.png", 2.0f, 0xA0FFFFFFu); }

    // A playing sky at the middle of the target that draws only its
    // background: 60 stars in 112 x 112, twinkles of up to 6 either way (so
    // some reach over neighbours) in a half-transparent colour over
    // "noise.png".
    Counted<Sky> Crowded(CGExpSimpleGeometryR* look, float turnFactor, float skyTime) {
        Counted<Sky> sky(new Sky());
        sky->m_vPos = {64.0f, 64.0f, 0.0f};
        sky->m_rcGame = {-60.0f, -60.0f, 60.0f, 60.0f, 0.0f};
        sky->m_fSlaveStarTimeFactor = turnFactor;
        sky->m_fSkyTime = skyTime;
        sky->m_nPhase = Sky::kPlaying;
        sky->m_fAlphaMul = 0.75f;
        Sky::CStarType& type = *sky->m_pSlaveStarExample.Peek();
        type.m_pGeomNorm.Assign(look);
        type.m_pTexWave.Assign(Shared(u"noise.png"));
        type.m_fWaveDistance = 6.0f;
        type.m_fWaveSpeed = 1.0f;
        type.m_oWaveColor = {0.2f, 0.9f, 0.4f, 0.6f};
        std::mt19937 random(11);
        std::uniform_real_distribution<float> at(-56.0f, 56.0f), timer(0.0f, 6.3f);
        for (int32_t i = 0; i < 60; ++i) {
            sky->m_arrSlaveStars.push_back({at(random), at(random), Sky::kBackgroundStar, timer(random)});
        }
        return sky;
    }

    // The background the way each star was drawn by itself: its look, then
    // its twinkle, star after star; or, with `split`, every look first and
    // then every twinkle.
    void DrawOneByOne(Sky& sky, bool split) {
        const Sky::CStarType& type = *sky.m_pSlaveStarExample.Peek();
        CGMatrix move, turn;
        move.SetTranslationV(sky.m_vPos);
        turn.SetRotationZInverse(sky.m_fSlaveStarTimeFactor * sky.m_fSkyTime / 100.0f);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(move);
        renderer->MultiplyWorldMatrix(turn);
        renderer->ApplyTransforms();
        const float spread = sky.m_fSkyTime < 1.0f ? sky.m_fSkyTime : 1.0f;
        if (sky.m_fSkyTime < 1.0f) {
            CGRect square;
            CGRect::FromCenterSquare(square, {0.0f, 0.0f}, sky.m_rcGame.right - sky.m_rcGame.left, 0.0f);
            CGColor color = type.m_oWaveColor;
            color.a = 1.0f - sky.m_fSkyTime;
            renderer->DrawTexturedRect(type.m_pTexWave.Peek(), square, color.ToARGB(), 0.0f, 0.0f, 1.0f, 1.0f);
        }
        type.m_pGeomNorm->SetAlpha(sky.GetEffectiveAlpha());
        for (const bool twinkles : {false, true}) {
            for (const Sky::SStar& star : sky.m_arrSlaveStars) {
                CGMatrix place;
                place.SetTranslation(spread * star.x, spread * star.y, 0.0f);
                renderer->PushWorldMatrix();
                renderer->MultiplyWorldMatrix(place);
                if (!twinkles || !split) type.m_pGeomNorm->Render(renderer.get());
                if (twinkles || !split) {
                    renderer->ApplyTransforms();
                    CGRect square;
                    CGRect::FromCenterSquare(square, {0.0f, 0.0f},
                                             type.m_fWaveDistance * std::cos(star.timer * type.m_fWaveSpeed), 0.0f);
                    renderer->DrawTexturedRect(type.m_pTexWave.Peek(), square, type.m_oWaveColor.ToARGB(), 0.0f,
                                               0.0f, 1.0f, 1.0f);
                }
                renderer->PopWorldMatrix();
            }
            if (!split) break;
        }
        renderer->PopWorldMatrix();
        renderer->ApplyTransforms();
    }
};

TEST_F(ConstellationGlDrawTest, BatchedBackgroundDrawsThePixelsOfEachStarAndTwinkleByItself) {
    struct Case {
        const char* what;
        float turnFactor;
        float skyTime;
    };
    const Case cases[] = {
        {"still", 0.0f, 3.0f},
        {"turned", 1.0f, 50.0f},
        {"fading in, spread and under the sky-wide square", 1.0f, 0.6f},
    };
    Counted<CGExpSimpleGeometryR> look = Look();
    ASSERT_TRUE(look);
    uint64_t none = 0;
    const std::vector<uint32_t> cleared = Frame([] {}, &none);
    for (const Case& c : cases) {
        Counted<Sky> sky = Crowded(look.get(), c.turnFactor, c.skyTime);
        uint64_t batchDraws = 0, singleDraws = 0, splitDraws = 0;
        const std::vector<uint32_t> batched =
            Frame([&] { EXPECT_TRUE(sky->Render(renderer.get())); }, &batchDraws);
        const std::vector<uint32_t> single = Frame([&] { DrawOneByOne(*sky, false); }, &singleDraws);
        const std::vector<uint32_t> split = Frame([&] { DrawOneByOne(*sky, true); }, &splitDraws);
        ASSERT_EQ(batched.size(), single.size()) << c.what;
        EXPECT_EQ(batched, single) << c.what;
        EXPECT_NE(split, single) << c.what << ": the twinkles overlap other stars, so the order shows";
        size_t drawnPixels = 0;
        for (size_t i = 0; i < single.size(); ++i) drawnPixels += single[i] != cleared[i];
        EXPECT_GT(drawnPixels, single.size() / 8) << c.what << ": the sky drew its stars";
        const uint64_t skyWide = c.skyTime < 1.0f ? 1 : 0;
        EXPECT_EQ(singleDraws, 120u + skyWide) << c.what;
        EXPECT_LT(batchDraws, singleDraws / 2) << c.what << ": two draws per level of stars apart";
        sky->CleanUp();
    }
}

}  // namespace
}  // namespace KV3
