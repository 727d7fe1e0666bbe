// Puzzles at 1366 x 768 on the null backend. The ball rotation puzzle
// with N = 15 and N = 255 balls in its middle row, every ball drawn over
// its hole, one update and one render per frame while a rotation is always
// gliding (a new one starts around the next rotatable ball as the last
// lands); and the direction button's hit tests: one mouse move handed to
// 1,000 buttons. Run with KV3_TEST_DATA naming the sample data folder.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/MiniGameBenchHost.h"
#include "bench/support/BenchPictureSquare.h"
#include "minigames/boards/CGButton.h"
#include "minigames/tilegrids/CGGameRottaBallsLevelObject.h"
#include "minigames/tilegrids/TileGridsKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace {

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr float kFrameStep = 1.0f / 60.0f;

// A square of side `side` about its own origin, textured when `textured`.
KV3::CGExpSimpleGeometryR* Square(KV3::CGERenderer* renderer, float side, bool textured) {
    const float h = side / 2.0f;
    return MadeFor(PictureQuadRecord(-h, -h, h, h, textured), renderer, textured);
}

void RotationFrames(benchmark::State& state) {
    MiniGameBenchHost host("kv3puzzles", kWidth, kHeight);
    if (!host.StartGames(state)) return;
    KV3::TileGrids_RegisterKinds();
    const auto n = static_cast<int32_t>(state.range(0));
    auto* balls = new KV3::CGGameRottaBallsLevelObject();
    host.game = balls;
    balls->m_vPos = {683.0f, 384.0f, 0.0f};
    const float radius = 300.0f / static_cast<float>(n);
    balls->m_fBallRadius = radius;
    balls->m_fBallsMargin = radius / 4.0f;
    balls->m_fRotationSpeed = 4.0f;
    KV3::CGExpSimpleGeometryR* hole = Square(host.renderer, 2.4f * radius, true);
    balls->m_pHoleGeometry.Assign(hole);
    hole->Release();
    KV3::CGExpSimpleGeometryR* ball = Square(host.renderer, 2.0f * radius, true);
    for (int32_t c = 0; c < 3; ++c) {
        balls->AddNewArrayElement(u"m_arrBallPalette");
        for (auto& look : balls->m_arrBallPalette.GetItems()[c]->m_Geometry) look.Assign(ball);
    }
    ball->Release();
    balls->SetCenterRowCount(n);
    for (size_t i = 0; i < balls->m_arrSlots.size(); ++i) balls->m_arrSlots[i].m_nCurrent = static_cast<int32_t>(i % 3);
    std::vector<int32_t> rotatable;
    for (int32_t row = 0; row < n; ++row) {
        for (int32_t column = 0; column < n; ++column) {
            if (balls->IsRotatable(row, column)) rotatable.push_back(row * n + column);
        }
    }
    size_t next = 0;
    int32_t frame = 0;
    const auto step = [&] {
        ++frame;
        const int32_t place = rotatable[next];
        if (!balls->m_arrSlots[balls->Ring(place / n, place % n)[0]].m_blMoving) {
            next = (next + 1) % rotatable.size();
            balls->Rotate(rotatable[next] / n, rotatable[next] % n);
        }
        host.PlayFrame(*balls, frame, kFrameStep);
    };
    host.RunFrames(state, step);
}
BENCHMARK(RotationFrames)->Arg(15)->Arg(255)->Unit(benchmark::kMicrosecond);

// 1,000 buttons of side 20 in rows of 40 across the screen; each iteration
// hands one mouse move (with the left button held) to all of them, the
// point walking over the grid.
void ButtonHitTests1000(benchmark::State& state) {
    auto* renderer = new KV3::CGERenderer();
    KV3::CGExpSimpleGeometryR* face = Square(renderer, 20.0f, false);
    std::vector<KV3::CGButton*> buttons;
    for (int32_t i = 0; i < 1000; ++i) {
        auto* button = new KV3::CGButton();
        button->m_vPos = {15.0f + 30.0f * static_cast<float>(i % 40), 15.0f + 30.0f * static_cast<float>(i / 40), 0.0f};
        button->SetStateGeometry(KV3::CGButton::kNormal, face);
        button->SetStateGeometry(KV3::CGButton::kOver, face);
        buttons.push_back(button);
    }
    face->Release();
    int32_t move = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const float x = static_cast<float>((move * 7) % 1200);
        const float y = static_cast<float>((move * 3) % 750);
        ++move;
        for (KV3::CGButton* button : buttons) button->OnMouseMove(x, y, 1);
        hits += buttons[static_cast<size_t>(move) % buttons.size()]->m_nState;
    }
    benchmark::DoNotOptimize(hits);
    for (KV3::CGButton* button : buttons) button->Release();
    renderer->Release();
}
BENCHMARK(ButtonHitTests1000)->Unit(benchmark::kMicrosecond);

}  // namespace
