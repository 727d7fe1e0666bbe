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
#include "bench/support/BenchBalloon.h"
#include "bench/support/BenchAllocationCounter.h"
#include "bench/support/BenchMake.h"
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
            balloons.push_back(BenchBalloon(text, renderer, id, u"tiles.png", i));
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

void TextMessageFramesGl(benchmark::State& state) { BenchSceneFrames<Scene>(state, plat::gfx::Backend::Gl); }
void TextMessageFramesNull(benchmark::State& state) { BenchSceneFrames<Scene>(state, plat::gfx::Backend::Null); }

void TextMessageLayout(benchmark::State& state) {
    Scene scene;
    if (!BenchMake(state, scene, plat::gfx::Backend::Null)) return;
    // The first pass fills the kept buffers; the loop counts the passes after it.
    scene.Layout();
    state.counters["allocations_per_pass"] = BenchLoopAllocations(state, [&] { scene.Layout(); });
    state.counters["objects_per_pass"] = kBalloons + kLines;
}

}  // namespace

BENCHMARK(TextMessageFramesGl)->Unit(benchmark::kMillisecond);
BENCHMARK(TextMessageFramesNull)->Unit(benchmark::kMillisecond);
BENCHMARK(TextMessageLayout)->Unit(benchmark::kMicrosecond);
