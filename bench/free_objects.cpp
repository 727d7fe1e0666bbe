// The picture cleaning puzzle's rubs on pictures of about 10,000 and 50,000
// vertices: the puzzle's own rub (alpha taken off around the pen and the
// vertex buffer refreshed) and the alpha pass alone without the refresh
// (µs per rub). No device is needed: the pictures are drawn nowhere.
#include <benchmark/benchmark.h>

#include "foundation/CGMatrix.h"
#include "minigames/tilegrids/CGGameVectorCleaningLevelObject.h"
#include "minigames/tilegrids/TileGridsKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "render/TVFGVertexOps.h"

namespace {

// A grid picture of side x side cells 4 apart (six vertices per cell).
KV3::CGExpSimpleGeometryR* Grid(KV3::CGERenderer* renderer, int32_t side, KV3::TVFG*& mesh) {
    mesh = new KV3::TVFG();
    auto v = [](int32_t i, int32_t j) {
        return KV3::CVertexCT1{4.0f * static_cast<float>(i), 4.0f * static_cast<float>(j), 0.0f, 0xFFFFFFFFu, 0, 0};
    };
    for (int32_t i = 0; i < side; ++i) {
        for (int32_t j = 0; j < side; ++j) {
            mesh->GetFaces().AppendValue(KV3::CTVFGFace_{{v(i, j), v(i + 1, j), v(i, j + 1)}});
            mesh->GetFaces().AppendValue(KV3::CTVFGFace_{{v(i + 1, j), v(i + 1, j + 1), v(i, j + 1)}});
        }
    }
    auto* record = new KV3::CGExpSimpleGeometry();
    record->SetMesh(mesh);
    KV3::CGExpSimpleGeometryR* picture = KV3::CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, false);
    record->Release();
    return picture;
}

// 41 and 91 cells a side: about 10,000 and 50,000 vertices.
int32_t SideFor(int64_t vertices) { return vertices <= 10000 ? 41 : 91; }

void BM_CleaningRub(benchmark::State& state) {
    KV3::TileGrids_RegisterKinds();
    auto* renderer = new KV3::CGERenderer();
    KV3::TVFG* mesh = nullptr;
    const int32_t side = SideFor(state.range(0));
    KV3::CGExpSimpleGeometryR* picture = Grid(renderer, side, mesh);
    auto* cleaning = static_cast<KV3::CGGameVectorCleaningLevelObject*>(
        KV3::CGLevelObject::CreateByClassID(KV3::CGGameVectorCleaningLevelObject::kKind));
    cleaning->m_pGeom.Assign(picture);
    cleaning->m_fPenAlphaValue = 0.0001f;
    cleaning->m_fCompleteValue = 2.0f;  // never reached: every rub runs
    const float extent = 4.0f * static_cast<float>(side);
    float x = 0.0f;
    for (auto _ : state) {
        x = x + 7.0f > extent ? 0.0f : x + 7.0f;
        benchmark::DoNotOptimize(cleaning->Rub(cleaning->m_vPos.x + x, cleaning->m_vPos.y + extent / 2.0f));
    }
    state.counters["vertices"] = static_cast<double>(mesh->GetFaces().GetCount()) * 3.0;
    cleaning->CleanUp();
    cleaning->Release();
    picture->Release();
    mesh->Release();
    renderer->Release();
}
BENCHMARK(BM_CleaningRub)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_CleaningAlphaPassWithoutRefresh(benchmark::State& state) {
    auto* renderer = new KV3::CGERenderer();
    KV3::TVFG* mesh = nullptr;
    const int32_t side = SideFor(state.range(0));
    KV3::CGExpSimpleGeometryR* picture = Grid(renderer, side, mesh);
    const float extent = 4.0f * static_cast<float>(side);
    float x = 0.0f;
    for (auto _ : state) {
        x = x + 7.0f > extent ? 0.0f : x + 7.0f;
        KV3::TVFG_LowerAlphaInCircle(*mesh, x, extent / 2.0f, KV3::CGMatrix::Identity(), 32.0f, 0.0001f);
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = static_cast<double>(mesh->GetFaces().GetCount()) * 3.0;
    picture->Release();
    mesh->Release();
    renderer->Release();
}
BENCHMARK(BM_CleaningAlphaPassWithoutRefresh)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
