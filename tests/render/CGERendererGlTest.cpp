#include <gtest/gtest.h>

#include "platform/gfx/Driver.h"
#include "render/CGERPostEffect.h"
#include "render/CGERenderer.h"
#include "tests/render/RendererTestSupport.h"

namespace KV3 {
namespace {

constexpr uint32_t kSize = 32;

// An opaque texel made of its coordinates, different for every texel.
uint32_t Texel(uint32_t x, uint32_t y) {
    return 0xFF000000u | ((40 * x + 10) << 16) | ((40 * y + 20) << 8) | (x * 16 + y);
}

// Renderers on a 32 x 32 window drawing in pixels, recording their calls,
// on the OpenGL backend (offscreen through EGL) or the null backend.
class RendererGlTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        UseGlPixelWindow(kSize, kSize);
        if (IsSkipped()) return;
        options.recording = true;
    }

    bool Make(plat::gfx::Backend backend) {
        options.backend = backend;
        return Create() != nullptr;
    }

    // A small scene through the renderer's own routines.
    void DrawScene() {
        CGERTexture* texture = kv3test::MakeTexture(*renderer, 4, 4, Texel);
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(renderer->ClearBackBuffer(1.0f));
        ASSERT_TRUE(renderer->BeginScene());
        ASSERT_TRUE(renderer->ApplyTransforms());
        EXPECT_TRUE(renderer->DrawTexturedRect(texture, CGRect{5, 3, 9, 7, 0}, 0xFFFFFFFFu, 0, 0, 1, 1));
        EXPECT_TRUE(renderer->DrawRectFrame(0xFF00FF00u, CGRect{12, 12, 20, 20, 0}));
        EXPECT_TRUE(renderer->DrawTexturedRectFadedBorder(texture, CGRect{2, 20, 12, 30, 0}, 2, 2, 2, 2,
                                                          0xFFFFFFFFu, 0, 0, 1, 1));
        const CVertexCT1 triangle[3] = {{22, 2, 0, 0xFFFF0000u, 0, 0},
                                        {30, 2, 0, 0xFF0000FFu, 0, 0},
                                        {22, 10, 0, 0xFF00FF00u, 0, 0}};
        EXPECT_TRUE(renderer->DrawTriangles(1, triangle));
        CGERFadePostEffect fade;
        fade.SetRenderer(renderer.get());
        fade.StartFade(false);
        fade.Update(0.1f);
        EXPECT_TRUE(fade.PostRender());
        fade.ReleaseRenderer();
        ASSERT_TRUE(renderer->EndScene());
        texture->Release();
    }

    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(Device().ReadBackBuffer(&pixels));
        EXPECT_EQ(pixels.size(), size_t{kSize} * kSize);
        return pixels;
    }
};

TEST_F(RendererGlTest, TexturedRectCopiesTexelsToPixelsExactly) {
    ASSERT_TRUE(Make(plat::gfx::Backend::Gl));
    ASSERT_EQ(renderer->GetClientSize(), (CGERSize{kSize, kSize}));
    CGERTexture* texture = kv3test::MakeTexture(*renderer, 4, 4, Texel);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(renderer->ClearBackBuffer(1.0f));
    ASSERT_TRUE(renderer->BeginScene());
    ASSERT_TRUE(renderer->ApplyTransforms());
    // Fractions are cut to whole pixels: the rect covers pixels 5..8 x 3..6.
    ASSERT_TRUE(renderer->DrawTexturedRect(texture, CGRect{5.6f, 3.2f, 9.9f, 7.0f, 0}, 0xFFFFFFFFu, 0, 0, 1, 1));
    ASSERT_TRUE(renderer->EndScene());
    const auto pixels = Pixels();
    for (uint32_t y = 0; y < kSize; ++y) {
        for (uint32_t x = 0; x < kSize; ++x) {
            const bool inside = x >= 5 && x < 9 && y >= 3 && y < 7;
            const uint32_t expected = inside ? Texel(x - 5, y - 3) : 0u;
            EXPECT_EQ(pixels[y * kSize + x], expected) << x << "," << y;
        }
    }
    EXPECT_TRUE(renderer->Present(false, false));
    texture->Release();
}

TEST_F(RendererGlTest, TexturedLinesDrawTheirBandAndRepeatTheTextureAlongIt) {
    ASSERT_TRUE(Make(plat::gfx::Backend::Gl));
    CGERTexture* texture = kv3test::MakeTexture(*renderer, 4, 4, Texel);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(renderer->ClearBackBuffer(1.0f));
    ASSERT_TRUE(renderer->BeginScene());
    ASSERT_TRUE(renderer->ApplyTransforms());
    // 28 pixels long: u runs to 28^2 / 392 = 2, two copies of the texture;
    // the untextured band above it and one drawn right to left are there too.
    ASSERT_TRUE(renderer->DrawTexturedLine(texture, CGVector2{2, 16}, CGVector2{30, 16}, 0xFFFFFFFFu, 4.0f, 392.0f));
    ASSERT_TRUE(renderer->DrawTexturedLine(nullptr, CGVector2{2, 5}, CGVector2{30, 5}, 0xFF00FF00u, 4.0f, 1.0f));
    ASSERT_TRUE(renderer->DrawTexturedLine(nullptr, CGVector2{30, 26}, CGVector2{2, 26}, 0xFFFF0000u, 4.0f, 1.0f));
    ASSERT_TRUE(renderer->EndScene());
    const auto pixels = Pixels();
    EXPECT_EQ(pixels[5 * kSize + 10], 0xFF00FF00u);
    EXPECT_EQ(pixels[25 * kSize + 10], 0xFFFF0000u);
    const auto channel = [&](uint32_t x, int shift) {
        return static_cast<int>((pixels[16 * kSize + x] >> shift) & 0xFF);
    };
    for (uint32_t x = 2; x < 16; ++x) {
        for (int shift : {0, 8, 16}) EXPECT_NEAR(channel(x, shift), channel(x + 14, shift), 2) << x;
    }
    EXPECT_GT(channel(27, 16) - channel(17, 16), 40) << "the second copy runs through the texels again";
    texture->Release();
}

TEST_F(RendererGlTest, TheClipPlaneKeepsItsWorldEdgeWhateverTheWorldMatrix) {
    ASSERT_TRUE(Make(plat::gfx::Backend::Gl));
    // The clip rect spans world rows 0..15; a white 32 x 24 rect is drawn
    // from its local origin, the world moved down by `drawnAt` rows.
    const CGRect clip{0, 0, 32, 16, 0};
    struct Case {
        float setAt, drawnAt;
        uint32_t firstRow, endRow;
    } cases[] = {
        {0, 8, 8, 16},  // the rect moves down: its last rows are cut at world row 16
        {8, 0, 0, 16},  // the world in force when the clip is set does not move it
        {4, 4, 4, 16},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(renderer->ClearBackBuffer(1.0f));
        ASSERT_TRUE(renderer->BeginScene());
        CGMatrix world;
        renderer->SetWorldMatrix(world.SetTranslation(0, c.setAt, 0));
        ASSERT_TRUE(renderer->SetClipPlaneFromRect(&clip));
        renderer->SetWorldMatrix(world.SetTranslation(0, c.drawnAt, 0));
        ASSERT_TRUE(renderer->ApplyTransforms());
        ASSERT_TRUE(renderer->DrawTexturedRect(nullptr, CGRect{0, 0, 32, 24, 0}, 0xFFFFFFFFu, 0, 0, 1, 1));
        ASSERT_TRUE(renderer->SetClipPlaneFromRect(nullptr));
        ASSERT_TRUE(renderer->EndScene());
        const auto pixels = Pixels();
        for (uint32_t y = 0; y < kSize; ++y) {
            // Pixel rows sample at whole units: row 16 lies on the plane.
            if (y == 16) continue;
            const bool shown = y >= c.firstRow && y < c.endRow;
            EXPECT_EQ(pixels[y * kSize + 16], shown ? 0xFFFFFFFFu : 0u)
                << "row " << y << ", clip set at " << c.setAt << ", drawn at " << c.drawnAt;
        }
    }
}

TEST_F(RendererGlTest, NullBackendRecordsWhatTheGlBackendIsAskedToDraw) {
    ASSERT_TRUE(Make(plat::gfx::Backend::Null));
    Device().ClearRecord();
    DrawScene();
    const auto recorded = Draws();
    renderer.reset();

    ASSERT_TRUE(Make(plat::gfx::Backend::Gl));
    Device().ClearRecord();
    DrawScene();
    const auto drawn = Draws();
    ASSERT_EQ(recorded.size(), 5u);
    EXPECT_EQ(drawn, recorded);

    // And the GL pixels show the scene: the textured rect's first texel
    // under the fade's 20 % black.
    const auto pixels = Pixels();
    const uint32_t texel = Texel(0, 0);
    const uint32_t red = (texel >> 16) & 0xFF;
    EXPECT_NEAR(static_cast<int>((pixels[3 * kSize + 5] >> 16) & 0xFF), static_cast<int>(red * 0.8f), 2);
}

}  // namespace
}  // namespace KV3
