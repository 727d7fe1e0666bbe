// Rotation puzzles at 1366 x 768 on the null backend, one update and one
// render per frame: the rotate-keys puzzle with 64 holes of 8 dependents
// each while a turn is always running (a new one starts on the next hole
// as the last ends), and the polygon twister with 16 groups of 16 pieces
// while a central turn is always running; and the rotate-keys new game's
// shuffle at 256 holes and 1,000,000 turns. Run with KV3_TEST_DATA naming
// the sample data folder.
#include <benchmark/benchmark.h>

#include "bench/MiniGameBenchHost.h"
#include "bench/support/BenchPictureSquare.h"
#include "minigames/freeform/CGGamePolygonTwisterLevelObject.h"
#include "minigames/freeform/CGGameRotateKeysLevelObject.h"
#include "minigames/freeform/FreeFormKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace {

using Keys = KV3::CGGameRotateKeysLevelObject;
using Twister = KV3::CGGamePolygonTwisterLevelObject;

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr float kFrameStep = 1.0f / 60.0f;

// `holes` holes in rows of 16, each listing the next `dependents` holes.
Keys* KeysBoard(KV3::CGERenderer* renderer, int32_t holes, int32_t dependents) {
    auto* keys = new Keys();
    keys->m_vPos = {683.0f, 384.0f, 0.0f};
    KV3::CGExpSimpleGeometryR* look = renderer ? PictureSquare(renderer, 30.0f) : nullptr;
    for (int32_t i = 0; i < holes; ++i) {
        keys->AddNewArrayElement(u"m_arrHoles");
        Keys::CKeyHole* hole = keys->m_arrHoles.GetItems()[i];
        hole->m_vPos = {40.0f * static_cast<float>(i % 16) - 320.0f, 40.0f * static_cast<float>(i / 16) - 160.0f};
        for (auto& geometry : hole->m_Geometry) geometry.Assign(look);
        for (int32_t d = 1; d <= dependents; ++d) {
            hole->AddNewArrayElement(u"m_arrDependentHoles");
            hole->m_arrDependentHoles.GetItems()[d - 1]->m_nDependentHole = (i + d) % holes;
            hole->m_arrDependentHoles.GetItems()[d - 1]->m_fRatio = 0.5f;
        }
    }
    if (look) look->Release();
    return keys;
}

void RotateKeysTurnFrames(benchmark::State& state) {
    MiniGameBenchHost host("kv3rotation", kWidth, kHeight);
    if (!host.StartGames(state)) return;
    KV3::FreeForm_RegisterKinds();
    Keys* keys = KeysBoard(host.renderer, 64, 8);
    host.game = keys;
    keys->m_nShuffleCount = 0;
    keys->m_blStartFromRotate = true;
    keys->m_fRotateTime = 0.25f;
    keys->Init();
    // The frames counted start after the first turn (16 frames), in which
    // the batch that draws the keys makes room for a turning hole.
    constexpr int kTurnFrames = 16;
    int32_t frame = 0;
    int32_t next = 0;
    host.RunFrames(
        state,
        [&] {
            ++frame;
            if (keys->m_nPhase != Keys::kTurning) {
                keys->TurnHole(next, Keys::kTurnStep);
                keys->m_nPhase = Keys::kTurning;
                next = (next + 1) % 64;
            }
            host.PlayFrame(*keys, frame, kFrameStep);
        },
        kTurnFrames);
}
BENCHMARK(RotateKeysTurnFrames)->Unit(benchmark::kMicrosecond);

void TwisterCentralTurnFrames(benchmark::State& state) {
    MiniGameBenchHost host("kv3rotation", kWidth, kHeight);
    if (!host.StartGames(state)) return;
    KV3::FreeForm_RegisterKinds();
    auto* twister = new Twister();
    host.game = twister;
    twister->m_vPos = {683.0f, 384.0f, 0.0f};
    twister->m_fCenterRadius = 200.0f;
    twister->m_fChildRadius = 60.0f;
    twister->m_fMovingTime = 0.25f;
    twister->SetGroupCount(16);
    twister->SetChildCount(16);
    KV3::CGExpSimpleGeometryR* look = PictureSquare(host.renderer, 12.0f);
    twister->m_pGeomButtonNormal.Assign(look);
    for (int32_t i = 0; i < 256; ++i) twister->m_arrStaticTypes.emplace_back().Assign(look);
    for (int32_t i = 0; i <= 16; ++i) twister->m_arrCenterEnvs.emplace_back().Assign(look);
    look->Release();
    twister->Init();  // edit mode stays on: a solved ring goes back to idle
    // The frames counted start after a whole round of 16 central turns (16
    // frames each) has brought every piece back: by then the batch that
    // draws them has made room for every layout the turns show.
    constexpr int kRoundFrames = 16 * 16;
    int32_t frame = 0;
    host.RunFrames(
        state,
        [&] {
            ++frame;
            if (twister->m_nGameState == Twister::kIdle) twister->OnMouseLBtnDown(683.0f, 384.0f, 1);
            host.PlayFrame(*twister, frame, kFrameStep);
        },
        kRoundFrames);
}
BENCHMARK(TwisterCentralTurnFrames)->Unit(benchmark::kMicrosecond);

// Init's shuffle on an upright board of 256 holes (8 dependents each).
void RotateKeysShuffle(benchmark::State& state) {
    KV3::FreeForm_RegisterKinds();
    Keys* keys = KeysBoard(nullptr, 256, 8);
    keys->m_nShuffleCount = 1000000;
    for (auto _ : state) {
        for (Keys::CKeyHole* hole : keys->m_arrHoles) hole->m_fAngle = 0.0f;
        keys->Init();
        benchmark::DoNotOptimize(keys->m_arrHoles.GetItems()[0]->m_fAngle);
    }
    keys->CleanUp();
    keys->Release();
}
BENCHMARK(RotateKeysShuffle)->Unit(benchmark::kMillisecond);

}  // namespace
