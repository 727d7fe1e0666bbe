// Decoding and uploading a 2048 x 2048 texture file, PNG and JPEG: the
// decoder alone from bytes in memory, and the renderer's whole file load
// (read, decode, device texture, pixels in place) on OpenGL (llvmpipe
// without a GPU) and on the null backend.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRenderCallback.h"
#include "bench/BenchTempFolder.h"
#include "bench/support/BenchStartRenderer.h"
#include "foundation/GLog.h"
#include "foundation/SearchFolders.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/ImageDecoder.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/os/Text.h"
#include "platform/os/Window.h"
#include "render/CGERDeviceSettings.h"
#include "render/CGERenderer.h"
#include "render/IGERenderCallback.h"

namespace {

using KV3::CGERenderer;

// The side is 2^11, already a power of two. One picture is 2048 * 2048 = 4,194,304 pixels, or 16
// MiB at four bytes each, and the byte rates below are worked out from this constant.
constexpr uint32_t kSide = 2048;

// A photograph-like picture: smooth gradients with a little deterministic
// noise, so neither codec finds it trivially small.
plat::gfx::Image MakePicture() {
    plat::gfx::Image image;
    image.width = kSide;
    image.height = kSide;
    image.pixels.resize(size_t{kSide} * kSide);
    // The fixed seed gives each run the same picture, so timings and file sizes can be compared
    // between runs.
    uint32_t state = 12345;
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            // A linear congruential step; the unsigned product wraps modulo 2^32, which is well
            // defined. The noise is taken from bit 16 upward because the low bits of such a
            // generator repeat after short periods.
            state = state * 214013u + 2531011u;
            const uint32_t noise = (state >> 16) & 0x0F;
            // Red climbs one level every 8 columns, plus 0 to 15 of noise. At x = 2047 with noise
            // 15 the sum is 255 + 15 = 270, which the mask wraps to 14. Blue has no noise and
            // peaks at 4094 / 16 = 255, so its mask changes nothing.
            const uint32_t r = (x / 8 + noise) & 0xFF;
            const uint32_t g = (y / 8 + noise) & 0xFF;
            const uint32_t b = ((x + y) / 16) & 0xFF;
            image.pixels[size_t{y} * kSide + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return image;
}

// The two files, written once into a temporary folder that is current for the loads.
struct Files {
    // The folder is the first member, so it exists before the constructor body writes into it and
    // is destroyed after the byte vectors.
    BenchTempFolder folder{"kv3texbench"};
    std::vector<uint8_t> png;
    std::vector<uint8_t> jpeg;
    bool ok = false;

    Files() {
        const plat::gfx::Image picture = MakePicture();
        std::string error;
        // The chain stops at the first failure, and its order matters: each encoder fills the
        // vector that the matching Write call then stores.
        ok = !folder.path().empty() && plat::gfx::EncodePng(picture, png, error) &&
             plat::gfx::EncodeJpeg(picture, 90, jpeg, error) && Write("picture.png", png) &&
             Write("picture.jpg", jpeg);
        if (!ok) return;
        const std::u16string path = plat::Utf8ToUtf16(folder.path());
        // The process-wide folders change only once both files are complete. Load depends on this,
        // because it asks for the pictures by bare name.
        KV3::GLog_SetDirectory(path.c_str());
        KV3::Dir_SetCurrent(path.c_str(), true);
    }

    bool Write(const char* name, const std::vector<uint8_t>& bytes) const {
        FILE* file = std::fopen((folder.path() + "/" + name).c_str(), "wb");
        if (file == nullptr) return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // fclose stands on the left so that the file is closed even after a short write. Its
        // result counts too, since buffered bytes may fail only when they are flushed.
        return std::fclose(file) == 0 && written;
    }
};

// The first benchmark to call this pays for making the files, before its timed loop starts. A
// failure is kept as well: ok stays false and later callers skip instead of trying again.
Files& SharedFiles() {
    static Files files;
    return files;
}

void Decode(benchmark::State& state, bool jpeg) {
    Files& files = SharedFiles();
    if (!files.ok) {
        state.SkipWithError("the picture files cannot be made");
        return;
    }
    const std::vector<uint8_t>& bytes = jpeg ? files.jpeg : files.png;
    for (auto _ : state) {
        // Declared inside the loop, so each iteration also times allocating and freeing the
        // decoded pixels.
        plat::gfx::PaddedImage image;
        std::string error;
        if (!plat::gfx::DecodeImageToPowerOfTwo(bytes.data(), bytes.size(), image, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(image.pixels.data());
    }
    // The rate counts decoded bytes, 16,777,216 an iteration, not compressed ones, so PNG and JPEG
    // figures compare directly. The compressed size is reported separately.
    state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * 4);
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void Load(benchmark::State& state, bool jpeg, plat::gfx::Backend backend) {
    Files& files = SharedFiles();
    if (!files.ok) {
        state.SkipWithError("the picture files cannot be made");
        return;
    }
    BenchRenderCallback callback{640, 480, false};
    std::unique_ptr<plat::Window> window;
    CGERenderer* renderer = BenchStartRenderer(callback, backend, window);
    if (renderer == nullptr) {
        state.SkipWithError("the renderer cannot start on this backend");
        return;
    }
    const char16_t* name = jpeg ? u"picture.jpg" : u"picture.png";
    for (auto _ : state) {
        KV3::CGERTextureFileInfo info;
        // The texture is destroyed at the end of each iteration. That puts its destruction inside
        // the timing and leaves no texture alive when the renderer is released.
        std::unique_ptr<plat::gfx::Texture> texture = renderer->CreateTexture(
            name, 0, 1, plat::gfx::Format::A8R8G8B8, 1, 1, plat::gfx::Pool::Managed, &info);
        if (!texture) {
            state.SkipWithError("the picture does not load");
            // Leaving by break rather than return still reaches the Release call below.
            break;
        }
        benchmark::DoNotOptimize(texture.get());
    }
    // Released by hand while the callback and window it was started with are still in scope.
    renderer->Release();
    state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * 4);
}

void DecodePng(benchmark::State& state) { Decode(state, false); }
void DecodeJpeg(benchmark::State& state) { Decode(state, true); }
void LoadPngGl(benchmark::State& state) { Load(state, false, plat::gfx::Backend::Gl); }
void LoadJpegGl(benchmark::State& state) { Load(state, true, plat::gfx::Backend::Gl); }
void LoadPngNull(benchmark::State& state) { Load(state, false, plat::gfx::Backend::Null); }
void LoadJpegNull(benchmark::State& state) { Load(state, true, plat::gfx::Backend::Null); }

}  // namespace

BENCHMARK(DecodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadPngGl)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadJpegGl)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadPngNull)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadJpegNull)->Unit(benchmark::kMillisecond);
