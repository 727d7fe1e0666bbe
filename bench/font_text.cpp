// Frames of text drawn with a bitmap font through the text effect, at
// 1366 x 768 on OpenGL (llvmpipe without a GPU) and on the null backend:
// 40 lines of 60 shadowed characters, one DrawText per line with its glyph
// quads batched into one dynamic vertex buffer; and a text block of 5,000
// glyphs wrapped to the screen and drawn with four-copy strokes. Each
// reports its draw calls and allocations per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchDataFolder.h"
#include "bench/support/BenchFont.h"
#include "bench/support/BenchFrames.h"
#include "bench/BenchRenderCallback.h"
#include "bench/support/BenchMake.h"
#include "bench/support/BenchStartRenderer.h"
#include "foundation/SearchFolders.h"
#include "platform/os/Window.h"
#include "render/CGERDeviceSettings.h"
#include "render/CGERenderer.h"
#include "render/CGImgFont.h"
#include "render/CGImgFontR.h"
#include "render/CGTextBlock.h"
#include "render/FontDraw.h"
#include "render/IGERenderCallback.h"

namespace {

using KV3::CGERenderer;

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr int kLines = 40;
constexpr int kColumns = 60;
constexpr int kBlockGlyphs = 5000;
// Passed as the draw flags of the text block in StrokedFrame; the plain lines in Frame use
// kFontDrawShadow instead.
constexpr uint32_t kStrokeFourCopies = 0x400;

// Everything both benchmarks draw. Make has to succeed before Frame or StrokedFrame runs, as these
// use the renderer and font without null checks.
struct Scene {
    // The callback and window are destroyed only after the destructor's body has run, so both
    // outlive the renderer released there.
    BenchRenderCallback callback{kWidth, kHeight, true};
    std::unique_ptr<plat::Window> window;
    CGERenderer* renderer = nullptr;
    KV3::CGImgFont* loaded = nullptr;
    KV3::CGImgFontR* font = nullptr;
    std::vector<std::u16string> lines;
    KV3::CGTextBlock block;

    // Make can stop at any stage, so each pointer may still be null. The fonts go before the
    // renderer they were made with.
    ~Scene() {
        if (font != nullptr) font->Release();
        if (loaded != nullptr) loaded->Release();
        if (renderer != nullptr) renderer->Release();
    }

    // On failure the reason goes into error and whatever was already made stays in the members for
    // the destructor to release.
    bool Make(plat::gfx::Backend backend, std::string* error) {
        const std::u16string effects = BenchShaderFolder();
        KV3::Dir_SetCurrent(effects.c_str(), true);
        renderer = BenchStartRenderer(callback, backend, window);
        if (renderer == nullptr) {
            *error = "the renderer cannot start on this backend";
            return false;
        }
        loaded = new KV3::CGImgFont;
        font = new KV3::CGImgFontR;
        if (!bench_text::MakeFont(loaded, font, renderer) || font->GetEffect() == nullptr) {
            *error = "the font or the text effect cannot be made";
            return false;
        }
        std::u16string text;
        // Every ninth character is a space, which gives the wrapping words of eight characters to
        // break between. The others run through 0x21 to 0x7E: i = 7 gives 0x28, i = 8 a space, i =
        // 9 gives 0x2A. The 5,000 characters thus include 555 spaces.
        for (int i = 0; text.size() < kBlockGlyphs; ++i) {
            text.push_back(i % 9 == 8 ? u' ' : static_cast<char16_t>(0x21 + i % 94));
        }
        // Wrapped once here, so the timed frames only draw. The width of 1350 matches the box in
        // StrokedFrame, which runs from 8 to 1358.
        if (!block.WrapText(font, text.c_str(), static_cast<float>(kWidth - 16))) {
            *error = "the text block cannot be wrapped";
            return false;
        }
        for (int i = 0; i < kLines; ++i) {
            std::u16string line;
            for (int c = 0; c < kColumns; ++c) line.push_back(static_cast<char16_t>(0x21 + (i * 7 + c) % 94));
            lines.push_back(line);
        }
        return true;
    }

    void Frame() {
        renderer->ClearBackBuffer(1.0f);
        renderer->BeginScene();
        renderer->ApplyTransforms();
        for (int i = 0; i < kLines; ++i) {
            // Lines are 18 apart, so the last one starts at 702, within the height of 768.
            font->DrawText(renderer, lines[i].c_str(), 0, 8.0f, 18.0f * static_cast<float>(i), 0.0f, 0xFFFFFFFFu,
                           KV3::kFontDrawShadow);
        }
        renderer->EndScene();
        renderer->Present(false, false);
    }

    void StrokedFrame() {
        renderer->ClearBackBuffer(1.0f);
        renderer->BeginScene();
        renderer->ApplyTransforms();
        const KV3::CGRect box{8.0f, 8.0f, static_cast<float>(kWidth - 8), static_cast<float>(kHeight - 8), 0.0f};
        block.Draw(renderer, box, kStrokeFourCopies, 0xFFFFFFFFu, 0xFF000000u, 0, font);
        renderer->EndScene();
        renderer->Present(false, false);
    }
};

void TextFrames(benchmark::State& state, plat::gfx::Backend backend) {
    Scene scene;
    // Without a complete scene there is nothing to draw, so the function ends before any frame is
    // run.
    if (!BenchMake(state, scene, backend)) return;
    BenchRunFrames(state, *scene.renderer->GetDevice(), [&] { scene.Frame(); });
    // kIsRate divides the frame count by the benchmark's CPU time, as real time isn't asked for
    // below, so this is frames per CPU second.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // 40 x 60 = 2,400 characters; the shadows are not counted in.
    state.counters["glyphs_per_frame"] = kLines * kColumns;
}

void StrokedBlockFrames(benchmark::State& state, plat::gfx::Backend backend) {
    Scene scene;
    if (!BenchMake(state, scene, backend)) return;
    BenchRunFrames(state, *scene.renderer->GetDevice(), [&] { scene.StrokedFrame(); });
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Counts the characters of the text, spaces included, and not the extra stroke copies.
    state.counters["glyphs_per_frame"] = kBlockGlyphs;
    // The number of lines depends on the font's glyph widths, so it is read back from the wrapped
    // block.
    state.counters["lines"] = scene.block.GetLineCount();
}

// BENCHMARK registers functions that take only the state, so each of these fixes the backend for a
// shared body.
void TextGl(benchmark::State& state) { TextFrames(state, plat::gfx::Backend::Gl); }
void TextNull(benchmark::State& state) { TextFrames(state, plat::gfx::Backend::Null); }
void StrokedBlockGl(benchmark::State& state) { StrokedBlockFrames(state, plat::gfx::Backend::Gl); }
void StrokedBlockNull(benchmark::State& state) { StrokedBlockFrames(state, plat::gfx::Backend::Null); }

}  // namespace

BENCHMARK(TextGl)->Unit(benchmark::kMillisecond);
BENCHMARK(TextNull)->Unit(benchmark::kMillisecond);
BENCHMARK(StrokedBlockGl)->Unit(benchmark::kMillisecond);
BENCHMARK(StrokedBlockNull)->Unit(benchmark::kMillisecond);
