// A decoded frame drawn through the renderer on OpenGL: the clip's 24-bit
// blue-first frame goes into a system-memory R8G8B8 texture, is copied into
// a default-pool one and drawn; the pixels show the frame's colour.
#include <gtest/gtest.h>

#include "movie/CGVideo2Clip.h"
#include "platform/gfx/Driver.h"
#include "platform/gfx/Texture.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CGImgRect.h"
#include "tests/movie/VideoClipTestSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

constexpr uint32_t kSize = 32;

class VideoFrameGlTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        UseGlPixelWindow(kSize, kSize);
        // A skip inside UseGlPixelWindow returns from that call alone, so SetUp has to stop here
        // itself before it creates a renderer.
        if (IsSkipped()) return;
        ASSERT_NE(Create(), nullptr);
    }
};

// Per channel within the tolerance (the encoder's rounding of a flat colour).
testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance) {
    // Takes the four bytes in turn, alpha included. The channels become signed ints so that a
    // difference below zero does not wrap.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>(actual >> shift & 0xFFu);
        const int e = static_cast<int>(expected >> shift & 0xFFu);
        if (a - e > tolerance || e - a > tolerance) {
            return testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
        }
    }
    return testing::AssertionSuccess();
}

TEST_F(VideoFrameGlTest, ADecodedFrameDrawsInItsColour) {
    // Declared before the clip, so the folder outlives it and stays current while the relative
    // name is in use.
    kv3test::ClipFolder files;
    ASSERT_TRUE(files.Ok());
    files.Write("clip.ogv");
    kv3test::Counted<CGVideo2Clip> clip(new CGVideo2Clip());
    clip->Open(u"clip.ogv", VPF_BGR, true);
    // 1.25 s into the clip shows frame 12, whose colour is checked at the end.
    clip->Update(1.25f);
    CGVideo2FrameView view;
    ASSERT_TRUE(clip->GetFrame(&view));
    ASSERT_NE(view.pixels, nullptr);

    using plat::gfx::Format;
    using plat::gfx::Pool;
    // The pixels are loaded into the system-memory texture, and UpdateTexture copies them into the
    // default-pool one that is drawn.
    CGERTexture* frame = renderer->CreateDynamicTexture(64, 48, Format::R8G8B8, Pool::SystemMemory);
    CGERTexture* shown = renderer->CreateDynamicTexture(64, 48, Format::R8G8B8, Pool::Default);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(renderer->LoadTextureFromMemory(frame, view.pixels, plat::gfx::Format::R8G8B8,
                                                static_cast<uint32_t>(view.rowWidth * 3), CGImgRect{0, 0, 64, 48},
                                                nullptr));
    ASSERT_TRUE(renderer->UpdateTexture(frame, shown));
    // Sixteen texels as a share of the texture's real size, which may differ from the 64 x 48
    // asked for. On a level 64 wide u is 0.25. The rectangle is 16 pixels wide too, so one texel
    // falls on one pixel.
    const float u = 16.0f / static_cast<float>(shown->GetD3DTexture()->LevelWidth(0));
    const float v = 16.0f / static_cast<float>(shown->GetD3DTexture()->LevelHeight(0));
    ASSERT_TRUE(renderer->ClearBackBuffer(1.0f));
    ASSERT_TRUE(renderer->BeginScene());
    ASSERT_TRUE(renderer->ApplyTransforms());
    ASSERT_TRUE(renderer->DrawTexturedRect(shown, CGRect{4, 4, 20, 20, 0}, 0xFFFFFFFFu, 0, 0, u, v));
    ASSERT_TRUE(renderer->EndScene());
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Device().ReadBackBuffer(&pixels));
    ASSERT_EQ(pixels.size(), size_t{kSize} * kSize);

    // Frame 12 is (Y', Cb, Cr) = (112, 112, 128): red 111, green 118, blue 79.
    ASSERT_EQ(kv3tools::TestClip_FrameColour(12).y, 112);
    ASSERT_EQ(kv3tools::TestClip_FrameColour(12).cb, 112);
    ASSERT_EQ(kv3tools::TestClip_FrameColour(12).cr, 128);
    // 0x6F, 0x76 and 0x4F are 111, 118 and 79. The rectangle covers pixels 4 to 19, so this one
    // lies inside and (19, 19) is its last corner.
    EXPECT_TRUE(Near(pixels[10 * kSize + 10], 0xFF6F764Fu, 6));
    EXPECT_TRUE(Near(pixels[19 * kSize + 19], 0xFF6F764Fu, 6));
    // Outside the rectangle the cleared black remains; alpha is masked off and not checked.
    EXPECT_EQ(pixels[2 * kSize + 2] & 0x00FFFFFFu, 0u);
    frame->Release();
    shown->Release();
}

}  // namespace
}  // namespace KV3
