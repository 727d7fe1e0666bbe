// Frames of 2,000 textured quads through the renderer's dynamic vertex
// buffers at 1366 x 768, on OpenGL (llvmpipe without a GPU) and on the null
// backend: one DrawTexturedRect per quad, and the same quads as one
// triangle array cut into buffer-sized chunks.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRenderCallback.h"
#include "bench/support/BenchFrames.h"
#include "bench/support/BenchMake.h"
#include "bench/support/BenchStartRenderer.h"
#include "platform/gfx/Device.h"
#include "platform/os/Display.h"
#include "platform/os/Window.h"
#include "render/CGERDeviceSettings.h"
#include "render/CGERenderer.h"
#include "render/CGERTexture.h"
#include "render/IGERenderCallback.h"

namespace {

using KV3::CGERenderer;

constexpr int kQuads = 2000;
constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;

// The destructor body runs before the members are destroyed, so the window and the callback handed
// to the renderer at its start outlive the renderer.
struct Scene {
    BenchRenderCallback callback{kWidth, kHeight, true};
    std::unique_ptr<plat::Window> window;
    CGERenderer* renderer = nullptr;
    KV3::CGERTexture* texture = nullptr;
    std::vector<KV3::CVertexCT1> triangles;

    // The texture goes before the renderer it was made through. Either pointer is still null when
    // Make gave up early, hence the checks.
    ~Scene() {
        if (texture != nullptr) texture->Release();
        if (renderer != nullptr) renderer->Release();
    }

    bool Make(plat::gfx::Backend backend, std::string* error) {
        renderer = BenchStartRenderer(callback, backend, window);
        if (renderer == nullptr) {
            *error = "the renderer cannot start on this backend";
            return false;
        }
        std::unique_ptr<plat::gfx::Texture> pixels;
        renderer->GetDevice()->CreateTexture(64, 64, 1, 0, plat::gfx::Format::A8R8G8B8, plat::gfx::Pool::Managed,
                                             &pixels);
        // The scene holds this reference until its destructor. At 64 x 64 the texture is as large
        // as a quad, so one texel falls to one pixel.
        texture = new KV3::CGERTexture();
        texture->SetD3DTexture(std::move(pixels));
        BuildTriangles();
        return true;
    }

    // Scatters the quads without random numbers, so both ways of drawing get the same places on
    // each run. The remainders keep a quad inside the screen: i = 100 gives x = 3700 % 1302 = 1096
    // and y = 5300 % 704 = 372, and the largest x, 1301, ends at 1365.
    KV3::CGRect QuadRect(int i) const {
        const float x = static_cast<float>((i * 37) % (kWidth - 64));
        const float y = static_cast<float>((i * 53) % (kHeight - 64));
        return KV3::CGRect{x, y, x + 64.0f, y + 64.0f, 0.0f};
    }

    void BuildTriangles() {
        triangles.clear();
        for (int i = 0; i < kQuads; ++i) {
            const KV3::CGRect r = QuadRect(i);
            // All four edges move by the same half pixel, so the size stays 64 x 64: 1096 to 1160
            // becomes 1095.5 to 1159.5.
            const float l = r.left - 0.5f, t = r.top - 0.5f, rr = r.right - 0.5f, b = r.bottom - 0.5f;
            const KV3::CVertexCT1 lb{l, b, 0, 0xFFFFFFFFu, 0, 1}, lt{l, t, 0, 0xFFFFFFFFu, 0, 0};
            const KV3::CVertexCT1 rb{rr, b, 0, 0xFFFFFFFFu, 1, 1}, rt{rr, t, 0, 0xFFFFFFFFu, 1, 0};
            // Two triangles share the diagonal from lt to rb and wind the same way. Six vertices
            // per quad make 12,000, the 4,000 triangles FrameOfTriangles asks for.
            triangles.insert(triangles.end(), {lb, lt, rb, lt, rt, rb});
        }
    }

    void FrameOfRects() {
        renderer->ClearBackBuffer(1.0f);
        renderer->BeginScene();
        renderer->ApplyTransforms();
        for (int i = 0; i < kQuads; ++i) {
            renderer->DrawTexturedRect(texture, QuadRect(i), 0xFFFFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f);
        }
        renderer->EndScene();
        renderer->Present(false, false);
    }

    // The vertices were built once in Make, so this frame does not pay for computing them, while
    // FrameOfRects works out each rectangle as it draws.
    void FrameOfTriangles() {
        renderer->ClearBackBuffer(1.0f);
        renderer->BeginScene();
        renderer->ApplyTransforms();
        // DrawTriangles is given no texture, so the texture and its states must be set first.
        renderer->SetTexturedDrawStates(texture);
        renderer->DrawTriangles(kQuads * 2, triangles.data());
        renderer->EndScene();
        renderer->Present(false, false);
    }
};

template <bool kBatched>
void Frames(benchmark::State& state, plat::gfx::Backend backend) {
    Scene scene;
    if (!BenchMake(state, scene, backend)) return;
    auto frame = [&scene] {
        // Chosen at compile time, so the timed frame carries no branch for it.
        if constexpr (kBatched) {
            scene.FrameOfTriangles();
        } else {
            scene.FrameOfRects();
        }
    };
    BenchRunFrames(state, *scene.renderer->GetDevice(), frame);
    // kIsRate divides the count by the measured time: 500 frames in 2 seconds show as 250.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["quads_per_frame"] = kQuads;
}

void QuadsAsRectsGl(benchmark::State& state) { Frames<false>(state, plat::gfx::Backend::Gl); }
void QuadsAsTrianglesGl(benchmark::State& state) { Frames<true>(state, plat::gfx::Backend::Gl); }
void QuadsAsRectsNull(benchmark::State& state) { Frames<false>(state, plat::gfx::Backend::Null); }
void QuadsAsTrianglesNull(benchmark::State& state) { Frames<true>(state, plat::gfx::Backend::Null); }

}  // namespace

BENCHMARK(QuadsAsRectsGl)->Unit(benchmark::kMillisecond);
BENCHMARK(QuadsAsTrianglesGl)->Unit(benchmark::kMillisecond);
BENCHMARK(QuadsAsRectsNull)->Unit(benchmark::kMillisecond);
BENCHMARK(QuadsAsTrianglesNull)->Unit(benchmark::kMillisecond);
