// A movie drawn on the OpenGL backend (offscreen through EGL): a layer
// paints the top-left quarter of the chunk's view red; the camera and the
// target rect decide where that lands, read back and compared with a
// tolerance.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "foundation/CGRect.h"
#include "movie/CGMovie.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGMovieViewport.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/render/TextureTestSupport.h"

namespace KV3 {
namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 32;
constexpr uint32_t kRed = 0xFFFF0000u;

using kv3test::Counted;

// Paints chunk space from (-32, -16) to (0, 0) red.
class CRedQuarter : public kv3test::CTestLayer {
public:
    CRedQuarter() : CTestLayer(u"Red") {}
    bool RenderInRect(CGERenderer* renderer, const CGRect&) override {
        // As the drawable kinds do: the movie's camera and projection reach
        // the device's fixed-function transforms.
        if (!renderer->ApplyTransforms()) return false;
        return renderer->DrawTexturedRect(nullptr, CGRect{-32.0f, -16.0f, 0.0f, 0.0f, 0.0f}, kRed, 0, 0, 1, 1);
    }
};

class MovieGl : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        UseGlPixelWindow(kWidth, kHeight);
        if (IsSkipped()) return;
        ASSERT_TRUE(Create());
        movie->SetRenderer(renderer.get());
        auto* chunk = new CGMovieChunk();
        Counted<CRedQuarter> layer(new CRedQuarter());
        chunk->AddChild(layer.get());
        chunk->PeekViewport()->m_fWidth = 64.0f;
        chunk->PeekViewport()->m_fAspectRatio = 2.0f;
        movie->AddChunk(chunk);
        chunk->Release();
        ASSERT_TRUE(movie->SelectChunk(0));
    }
    void TearDown() override {
        movie->Clear();
        movie.reset();
        RendererTest::TearDown();
    }

    // The back buffer after the movie drew into the target over black.
    std::vector<uint32_t> Draw(const CGRect& target) {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(renderer->ClearBackBuffer(1.0f));
        EXPECT_TRUE(renderer->BeginScene());
        EXPECT_TRUE(movie->Render(renderer.get(), target));
        EXPECT_TRUE(renderer->EndScene());
        EXPECT_TRUE(Device().ReadBackBuffer(&pixels));
        EXPECT_EQ(pixels.size(), size_t{kWidth} * kHeight);
        return pixels;
    }

    Counted<CGMovie> movie{new CGMovie()};
};

struct Probe {
    uint32_t x, y;
    bool red;
};

void ExpectProbes(const std::vector<uint32_t>& pixels, std::initializer_list<Probe> probes) {
    if (pixels.size() != size_t{kWidth} * kHeight) return;
    for (const Probe& p : probes) {
        const uint32_t rgb = pixels[p.y * kWidth + p.x] & 0x00FFFFFFu;
        const bool red = kv3test::NearColour(rgb, 0xFF0000u, 8);
        EXPECT_EQ(red, p.red) << p.x << "," << p.y << " is " << std::hex << rgb;
    }
}

TEST_F(MovieGl, TheCameraAndTheTargetRectPlaceTheChunk) {
    if (IsSkipped()) return;
    const CGRect whole{0.0f, 0.0f, kWidth, kHeight, 0.0f};
    ExpectProbes(Draw(whole), {{8, 8, true}, {28, 12, true}, {36, 8, false}, {8, 20, false}, {48, 24, false}});

    // The camera moved 16 to the right: the quarter moves 16 to the left.
    movie->PeekChunk(0)->PeekViewport()->m_vCenterPoint = CGVector3{16.0f, 0.0f, 0.0f};
    ExpectProbes(Draw(whole), {{8, 8, true}, {20, 8, false}, {28, 12, false}});

    // The whole view squeezed into the right half of the target.
    movie->PeekChunk(0)->PeekViewport()->m_vCenterPoint = CGVector3{};
    ExpectProbes(Draw(CGRect{32.0f, 0.0f, 64.0f, 32.0f, 0.0f}),
                 {{8, 8, false}, {36, 8, true}, {46, 12, true}, {52, 8, false}, {36, 20, false}});
}

}  // namespace
}  // namespace KV3
