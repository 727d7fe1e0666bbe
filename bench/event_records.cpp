// Event records: 20,000 events of every built kind, one after another,
// written as one event array into a memory file and read back from it. The
// counters give events and bytes per second of the writing and of the
// reading (which builds every event through the kind table).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "scene/CGEvent.h"
#include "scene/CGEventArray.h"
#include "scene/SceneKinds.h"

namespace {

constexpr int32_t kEventCount = 20000;
constexpr uint32_t kReadWrite = KV3::GENERIC_READ | KV3::GENERIC_WRITE;
constexpr int32_t kBuiltKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 15, 18, 21, 22, 24, 25, 26};

// Events with names and object ids, as a level's arrays hold them.
KV3::CGEventArray* MakeEvents() {
    auto* array = new KV3::CGEventArray();
    for (int32_t i = 0; i < kEventCount; ++i) {
        const int32_t kind = kBuiltKinds[i % std::size(kBuiltKinds)];
        KV3::CGEvent* event = KV3::CGEvent::CreateByKind(kind);
        event->m_strLOID.Assign(u"obj_vase_01");
        event->m_strFrameID.Assign(u"hall\\closeup\\");
        if (i % 4 == 0) event->AddObjectId(u"obj_key_02");
        if (kind == KV3::EGLEID_ColorEvent) event->AddNewArrayElement(u"m_arrColors");
        array->Add(event);
        event->Release();
    }
    return array;
}

void SetRates(benchmark::State& state, uint32_t bytes) {
    state.SetItemsProcessed(state.iterations() * kEventCount);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void BM_WriteEvents(benchmark::State& state) {
    KV3::Scene_RegisterKinds();
    KV3::CGEventArray* events = MakeEvents();
    KV3::CGMemFile file(1 << 20, kReadWrite);
    for (auto _ : state) {
        file.Seek(0, KV3::FILE_BEGIN);
        if (!events->Write(&file)) state.SkipWithError("the array was not written");
    }
    SetRates(state, file.GetSize(false));
    events->Release();
}
BENCHMARK(BM_WriteEvents)->Unit(benchmark::kMillisecond);

void BM_ReadEvents(benchmark::State& state) {
    KV3::Scene_RegisterKinds();
    KV3::CGEventArray* events = MakeEvents();
    KV3::CGMemFile file(1 << 20, kReadWrite);
    events->Write(&file);
    events->Release();
    for (auto _ : state) {
        file.Seek(0, KV3::FILE_BEGIN);
        KV3::CGEventArray loaded;
        if (!loaded.Read(&file) || loaded.GetCount() != kEventCount) state.SkipWithError("the array was not read");
    }
    SetRates(state, file.GetSize(false));
}
BENCHMARK(BM_ReadEvents)->Unit(benchmark::kMillisecond);

}  // namespace
