/*
 * Steps a fade effect through time and checks what it reports, then lets it draw on a recording
 * device. StartFade sets direction, speed and starting alpha together; Update moves the alpha and
 * the state; PostRender fills the client area with the current colour and fails without a
 * renderer. The effect holds one reference to its renderer from SetRenderer until ReleaseRenderer
 * or its own destruction, which the reference counts show.
 */
#include <gtest/gtest.h>

#include "render/CGERPostEffect.h"
#include "render/CGERenderer.h"
#include "tests/render/RendererTestSupport.h"

namespace KV3 {
namespace {

TEST(CGERFadePostEffectTest, StartsAsAClearFadeIn) {
    CGERFadePostEffect fade;
    EXPECT_EQ(fade.GetRefCount(), 1);
    EXPECT_EQ(fade.GetRenderer(), nullptr);
    EXPECT_EQ(fade.GetState(), CGERPostEffect::kRunning);
    EXPECT_TRUE(fade.IsFadeIn());
    EXPECT_EQ(fade.GetSpeed(), 1.0f);
    EXPECT_EQ(fade.GetColor(), (CGColor{0, 0, 0, 0}));
    EXPECT_TRUE(fade.PreRender());
    // Without renderer nothing is drawn.
    EXPECT_FALSE(fade.PostRender());
}

TEST(CGERFadePostEffectTest, FadeOutReportsFinishedOneUpdateAfterItsEnd) {
    CGERFadePostEffect fade;
    fade.StartFade(false);
    EXPECT_EQ(fade.GetSpeed(), 2.0f);
    EXPECT_EQ(fade.GetAlpha(), 0.0f);
    // At speed 2 a 0.3 s step adds 0.6, so the second step would give 1.2 and is clamped to 1.
    // That step reports kReachedEnd; the following update turns it into kFinished, which then
    // stays.
    const struct {
        float alpha;
        int32_t state;
    } steps[] = {{0.6f, CGERPostEffect::kRunning},
                 {1.0f, CGERPostEffect::kReachedEnd},
                 {1.0f, CGERPostEffect::kFinished},
                 {1.0f, CGERPostEffect::kFinished}};
    for (const auto& step : steps) {
        fade.Update(0.3f);
        EXPECT_FLOAT_EQ(fade.GetAlpha(), step.alpha);
        EXPECT_EQ(fade.GetState(), step.state);
    }
}

TEST(CGERFadePostEffectTest, FadeInRunsFromOpaqueToClear) {
    CGERFadePostEffect fade;
    fade.StartFade(true);
    EXPECT_EQ(fade.GetSpeed(), -1.2f);
    EXPECT_EQ(fade.GetAlpha(), 1.0f);
    // 1 / 1.2 s: four quarter-second steps reach the end.
    for (int i = 0; i < 3; ++i) {
        fade.Update(0.25f);
        EXPECT_EQ(fade.GetState(), CGERPostEffect::kRunning);
    }
    // 1 - 3 * 0.25 * 1.2 = 0.1, with a tolerance because three float steps accumulate rounding.
    EXPECT_NEAR(fade.GetAlpha(), 0.1f, 1e-6f);
    fade.Update(0.25f);
    EXPECT_EQ(fade.GetAlpha(), 0.0f);
    EXPECT_EQ(fade.GetState(), CGERPostEffect::kReachedEnd);

    // One long step clamps at once.
    fade.StartFade(true);
    fade.Update(2.0f);
    EXPECT_EQ(fade.GetAlpha(), 0.0f);
    EXPECT_EQ(fade.GetState(), CGERPostEffect::kReachedEnd);
}

TEST(CGERFadePostEffectTest, StartingAgainRestartsFromAnyState) {
    CGERFadePostEffect fade;
    fade.StartFade(false);
    fade.Update(0.3f);
    fade.StartFade(true);
    EXPECT_EQ(fade.GetAlpha(), 1.0f);
    EXPECT_EQ(fade.GetSpeed(), -1.2f);
    EXPECT_EQ(fade.GetState(), CGERPostEffect::kRunning);
    fade.Update(1.0f);
    // The update before this one passes the end, since 1 - 1.2 is below 0. Even an update of no
    // time moves the state on to kFinished.
    fade.Update(0.0f);
    ASSERT_EQ(fade.GetState(), CGERPostEffect::kFinished);
    fade.StartFade(false);
    EXPECT_EQ(fade.GetState(), CGERPostEffect::kRunning);
    EXPECT_FALSE(fade.IsFadeIn());
}

class FadeDrawTest : public kv3test::RendererTest {};

TEST_F(FadeDrawTest, PostRenderFillsTheClientAreaInBlackWithTheFadesAlpha) {
    ASSERT_TRUE(Create());
    auto* fade = new CGERFadePostEffect();
    fade->SetRenderer(renderer.get());
    EXPECT_EQ(renderer->GetRefCount(), 2);
    fade->StartFade(false);
    fade->Update(0.3f);
    ASSERT_TRUE(renderer->BeginScene());
    Device().ClearRecord();
    EXPECT_TRUE(fade->PostRender());
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto vertices = kv3test::VerticesOf(draws[0]);
    ASSERT_EQ(vertices.size(), 4u);
    // 0.3 s at speed 2 gives alpha 0.6, and 0.6 * 255 = 153 = 0x99 in the top byte over black.
    for (const CVertexCT1& v : vertices) EXPECT_EQ(v.color, 0x99000000u);
    EXPECT_EQ(vertices[3].x, 1366.0f);

    fade->ReleaseRenderer();
    EXPECT_EQ(renderer->GetRefCount(), 1);
    EXPECT_FALSE(fade->PostRender());
    fade->SetRenderer(renderer.get());
    // The destructor gives the renderer back.
    fade->Release();
    EXPECT_EQ(renderer->GetRefCount(), 1);
}

}  // namespace
}  // namespace KV3
