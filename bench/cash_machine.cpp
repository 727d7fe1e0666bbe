// The cash machine's random deal at the largest piece count (65,536 pieces
// split over four palette entries and drawn for eight receivers), with its
// layout and depth ordering (ms per deal). No device is needed: the pieces'
// looks are shared by every clone.
#include <benchmark/benchmark.h>

#include "minigames/freeform/CGGameCashMachineLevelObject.h"
#include "minigames/freeform/FreeFormKinds.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"

namespace {

using Cash = KV3::CGGameCashMachineLevelObject;

// A square of side 20 about its own origin.
KV3::CGExpSimpleGeometryR* Square(KV3::CGERenderer* renderer) {
    auto* mesh = new KV3::TVFG();
    const KV3::CVertexCT1 a{-10, -10, 0, 0xFFFFFFFFu, 0, 0}, b{10, -10, 0, 0xFFFFFFFFu, 1, 0};
    const KV3::CVertexCT1 c{10, 10, 0, 0xFFFFFFFFu, 1, 1}, d{-10, 10, 0, 0xFFFFFFFFu, 0, 1};
    mesh->GetFaces().AppendValue(KV3::CTVFGFace_{{a, b, c}});
    mesh->GetFaces().AppendValue(KV3::CTVFGFace_{{a, c, d}});
    auto* record = new KV3::CGExpSimpleGeometry();
    record->SetMesh(mesh);
    KV3::CGExpSimpleGeometryR* square = KV3::CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, false);
    record->Release();
    mesh->Release();
    return square;
}

void CashMachineRandomDeal(benchmark::State& state) {
    KV3::FreeForm_RegisterKinds();
    auto* renderer = new KV3::CGERenderer();
    KV3::CGExpSimpleGeometryR* look = Square(renderer);
    auto* cash = static_cast<Cash*>(KV3::CGLevelObject::CreateByClassID(Cash::kKind));
    cash->m_nElementsCount = Cash::kMaxPieces;
    for (int32_t e = 0; e < 4; ++e) {
        KV3::CGGameCashMachineElement* entry = KV3::CGGameCashMachineElement::Make();
        entry->m_vPos = {100.0f * static_cast<float>(e + 1), 50.0f, static_cast<float>(e)};
        entry->m_nValue = e + 1;
        entry->m_fShiftByY = 0.01f;
        entry->m_pNormalGeometry.Assign(look);
        cash->m_arrElementsPalette.Add(entry);
        entry->Release();
    }
    for (int32_t r = 0; r < 8; ++r) {
        KV3::CGGameCashMachineReceiverElement* receiver = KV3::CGGameCashMachineReceiverElement::Make();
        receiver->m_pNormalGeometry.Assign(look);
        cash->m_arrReceiverElements.Add(receiver);
        receiver->Release();
    }
    plat::Random::Seed(1);
    for (auto _ : state) {
        cash->Deal();
        benchmark::DoNotOptimize(cash->m_arrReceiverElements.GetItems()[0]->m_nFinishValue);
    }
    state.counters["pieces"] = static_cast<double>(cash->Pieces().GetCount());
    cash->CleanUp();
    cash->Release();
    look->Release();
    renderer->Release();
}
BENCHMARK(CashMachineRandomDeal)->Unit(benchmark::kMillisecond);

}  // namespace
