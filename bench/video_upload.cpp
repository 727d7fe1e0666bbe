// The per-frame upload of a video object or layer, for a 1366 x 768 frame:
// 24-bit (B, G, R) pixels loaded into a 32-bit system-memory texture, the
// copy of that texture into the drawn default-pool one (UpdateTexture), and
// the merge of a colour picture with its alpha picture below it. Each on the
// null and the OpenGL backend; megapixels per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/BenchRenderCallback.h"
#include "bench/support/BenchStartRenderer.h"
#include "platform/gfx/Driver.h"
#include "platform/os/Window.h"
#include "render/CGERenderer.h"
#include "render/CGERTexture.h"
#include "render/CGImgRect.h"

namespace {

using KV3::CGERenderer;
using KV3::CGERTexture;
using plat::gfx::Backend;
using plat::gfx::Format;
using plat::gfx::Pool;

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
// The decoder's coded width: rows of converted pixels are this long.
constexpr int32_t kRowWidth = 1376;

enum class Step { kLoad24, kUpdate, kSplitAlpha };

// A renderer with a frame texture and an output texture of the frame's size.
class UploadHost {
public:
    explicit UploadHost(Backend backend) : m_callback{640, 480, false} {
        renderer = BenchStartRenderer(m_callback, backend, m_window);
        if (!renderer) return;
        frame = renderer->CreateDynamicTexture(kWidth, kHeight, Format::A8R8G8B8, Pool::SystemMemory);
        output = renderer->CreateDynamicTexture(kWidth, kHeight, Format::A8R8G8B8, Pool::Default);
    }
    ~UploadHost() {
        if (frame) frame->Release();
        if (output) output->Release();
        if (renderer) renderer->Release();
    }
    bool Ok() const { return renderer && frame && output; }

    CGERenderer* renderer = nullptr;
    CGERTexture* frame = nullptr;
    CGERTexture* output = nullptr;

private:
    BenchRenderCallback m_callback;
    std::unique_ptr<plat::Window> m_window;
};

// A converted frame with a second picture (the alpha) below the first, in
// pixels of `bytes` bytes.
std::vector<uint8_t> FramePixels(int32_t bytes) {
    std::vector<uint8_t> pixels(static_cast<size_t>(kRowWidth) * kHeight * 2 * bytes);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
    return pixels;
}

void Upload(benchmark::State& state, Backend backend, Step step) {
    UploadHost host(backend);
    if (!host.Ok()) {
        state.SkipWithError("the renderer or its textures cannot be made on this backend");
        return;
    }
    const std::vector<uint8_t> pixels = FramePixels(3);
    const KV3::CGImgRect whole{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        bool done = false;
        switch (step) {
            case Step::kLoad24:
                done = host.renderer->LoadTextureFromMemory(host.frame, pixels.data(), Format::R8G8B8,
                                                            kRowWidth * 3, whole, &whole);
                break;
            case Step::kUpdate: done = host.renderer->UpdateTexture(host.frame, host.output); break;
            case Step::kSplitAlpha:
                done = host.renderer->UploadSplitAlphaImage(host.frame, pixels.data(), kRowWidth * 3, 3, 0, 0, kWidth,
                                                            kHeight, true);
                break;
        }
        if (!done) {
            state.SkipWithError("the upload failed");
            return;
        }
    }
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void Load24Null(benchmark::State& state) { Upload(state, Backend::Null, Step::kLoad24); }
void UpdateNull(benchmark::State& state) { Upload(state, Backend::Null, Step::kUpdate); }
void SplitAlphaNull(benchmark::State& state) { Upload(state, Backend::Null, Step::kSplitAlpha); }
void Load24Gl(benchmark::State& state) { Upload(state, Backend::Gl, Step::kLoad24); }
void UpdateGl(benchmark::State& state) { Upload(state, Backend::Gl, Step::kUpdate); }
void SplitAlphaGl(benchmark::State& state) { Upload(state, Backend::Gl, Step::kSplitAlpha); }

}  // namespace

BENCHMARK(Load24Null)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateNull)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitAlphaNull)->Unit(benchmark::kMillisecond);
BENCHMARK(Load24Gl)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateGl)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitAlphaGl)->Unit(benchmark::kMillisecond);
