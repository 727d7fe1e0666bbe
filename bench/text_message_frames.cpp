// Frames of a scene's texts at 1366 x 768: 3 speech balloons of tiles (16
// units) with a two-line text each and 30 text lines with item counters,
// laid out anew (font looked up, string translated, text wrapped) and drawn
// every frame, on OpenGL (llvmpipe without a GPU) and on the null backend;
// and the layout alone. The counters give draw calls and allocations per
// frame. Run with KV3_TEST_DATA naming the sample data folder.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchRendererHost.h"
#include "bench/BenchTextFont.h"
#include "bench/support/BenchAllocationCounter.h"
#include "objects/CGBalonMsgLevelObject.h"
#include "objects/CGTextStringLevelObject.h"
#include "objects/ObjectsKinds.h"

namespace {

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr int kBalloons = 3;
constexpr int kLines = 30;

struct Scene : BenchRendererHost {
    Scene() : BenchRendererHost("kv3texts", kWidth, kHeight) {}
    bench_text::FontFrame text;
    std::vector<KV3::CGBalonMsgLevelObject*> balloons;
    std::vector<KV3::CGTextStringLevelObject*> lines;

    ~Scene() {
        for (auto* b : balloons) {
            b->CleanUp();
            b->Release();
        }
        for (auto* line : lines) {
            line->CleanUp();
            line->Release();
        }
    }

    bool Make(plat::gfx::Backend backend, std::string* error) {
        KV3::Objects_RegisterKinds();
        if (!Start(backend, "tiles.png", error)) return false;
        if (!text.Start(renderer) || text.font->GetEffect() == nullptr) {
            *error = "the font or the text effect cannot be made";
            return false;
        }
        KV3::CGLevelFrame* frame = text.frame;
        for (int i = 0; i < kBalloons; ++i) {
            const std::u16string id = u"msg_" + std::u16string(1, static_cast<char16_t>(u'a' + i));
            text.holder->strings[id] = u"The door is locked. Perhaps a key lies somewhere in the hall.";
            auto* b = new KV3::CGBalonMsgLevelObject();
            b->SetFrame(frame);
            b->SetResourceContext(renderer, nullptr);
            b->m_strFontName.Assign(u"Font_main");
            b->m_strLocID.Assign(id.c_str());
            b->m_fTextWidth = 300.0f;
            b->m_fBorderMarginH = 10.0f;
            b->m_fBorderMarginV = 8.0f;
            b->m_nTileSize = 16;
            b->m_strTexName.Assign(u"tiles.png");
            b->m_nAppendixType = KV3::CGBalonMsgLevelObject::kAppendixBottomLeft;
            b->m_vPos = {250.0f + 400.0f * static_cast<float>(i), 200.0f, 0.0f};
            b->LoadTileTexture();
            balloons.push_back(b);
        }
        for (int i = 0; i < kLines; ++i) {
            const std::u16string id = u"str_item_" + std::u16string(1, static_cast<char16_t>(u'A' + i));
            text.holder->strings[id] = u"Golden candlestick";
            auto* line = new KV3::CGTextStringLevelObject();
            line->SetFrame(frame);
            line->SetName(id.c_str());
            line->m_strFontName.Assign(u"Font_main");
            line->m_fTextWidth = 220.0f;
            line->m_nCounter = 1 + i % 4;
            line->m_vPos = {120.0f + 240.0f * static_cast<float>(i % 5), 420.0f + 50.0f * static_cast<float>(i / 5),
                            0.0f};
            lines.push_back(line);
        }
        return true;
    }

    void Layout() {
        for (auto* b : balloons) b->RefreshText();
        for (auto* line : lines) line->RefreshText();
    }

    void Frame() {
        Layout();
        renderer->ClearBackBuffer(1.0f);
        renderer->BeginScene();
        for (auto* b : balloons) b->Render(renderer);
        for (auto* line : lines) line->Render(renderer);
        renderer->EndScene();
        renderer->Present(false, false);
    }
};

void Frames(benchmark::State& state, plat::gfx::Backend backend) {
    Scene scene;
    std::string error;
    if (!scene.Make(backend, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int64_t draws = scene.CountDraws([&] { scene.Frame(); });
    const size_t before = g_allocations;
    for (auto _ : state) scene.Frame();
    const double allocations = static_cast<double>(g_allocations - before);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls_per_frame"] = static_cast<double>(draws);
    state.counters["allocations_per_frame"] = allocations / static_cast<double>(state.iterations());
}

void TextMessageFramesGl(benchmark::State& state) { Frames(state, plat::gfx::Backend::Gl); }
void TextMessageFramesNull(benchmark::State& state) { Frames(state, plat::gfx::Backend::Null); }

void TextMessageLayout(benchmark::State& state) {
    Scene scene;
    std::string error;
    if (!scene.Make(plat::gfx::Backend::Null, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The first pass fills the kept buffers; the loop counts the passes after it.
    scene.Layout();
    const size_t before = g_allocations;
    for (auto _ : state) scene.Layout();
    const double allocations = static_cast<double>(g_allocations - before);
    state.counters["objects_per_pass"] = kBalloons + kLines;
    state.counters["allocations_per_pass"] = allocations / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(TextMessageFramesGl)->Unit(benchmark::kMillisecond);
BENCHMARK(TextMessageFramesNull)->Unit(benchmark::kMillisecond);
BENCHMARK(TextMessageLayout)->Unit(benchmark::kMicrosecond);
