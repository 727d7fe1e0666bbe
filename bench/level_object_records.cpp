// Scene-object records: 100,000 base objects, each with small event arrays
// on click and on being put on the cursor, written one after another into a
// memory file and read back through the factory. The counters give objects
// and bytes per second of the writing and of the reading.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"
#include "scene/CGEvent.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelObject.h"
#include "scene/SceneKinds.h"

namespace {

constexpr int32_t kObjectCount = 100000;
constexpr uint32_t kReadWrite = KV3::GENERIC_READ | KV3::GENERIC_WRITE;

// An array of `count` command events addressed to an object, as level
// objects hold them.
KV3::CGEventArray* MakeEvents(int32_t count) {
    auto* array = new KV3::CGEventArray();
    for (int32_t i = 0; i < count; ++i) {
        KV3::CGEvent* event = KV3::CGEvent::CreateByKind(i % 2 ? KV3::EGLEID_LogicEvent : KV3::EGLEID_CmdEvent);
        event->m_strLOID.Assign(u"obj_vase_01");
        array->Add(event);
        event->Release();
    }
    return array;
}

std::vector<KV3::CGLevelObject*> MakeObjects() {
    std::vector<KV3::CGLevelObject*> objects;
    objects.reserve(kObjectCount);
    for (int32_t i = 0; i < kObjectCount; ++i) {
        auto* object = new KV3::CGLevelObject();
        object->m_nAvailableFlags = 0x18000006;
        object->m_strMouseCur.Assign(u"cur_hand");
        object->m_strEnableSound.Assign(u"snd_click");
        object->m_pArrOnClickEvents.Adopt(MakeEvents(2));
        if (i % 2 == 0) object->m_pArrOnSetToCursorEvents.Adopt(MakeEvents(1));
        objects.push_back(object);
    }
    return objects;
}

void ReleaseAll(std::vector<KV3::CGLevelObject*>& objects) {
    for (KV3::CGLevelObject* object : objects) object->Release();
    objects.clear();
}

bool WriteAll(const std::vector<KV3::CGLevelObject*>& objects, KV3::CGMemFile& file) {
    file.Seek(0, KV3::FILE_BEGIN);
    for (KV3::CGLevelObject* object : objects) {
        if (!object->Save(&file)) return false;
    }
    return true;
}

void SetRates(benchmark::State& state, uint32_t bytes) {
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void BM_WriteLevelObjects(benchmark::State& state) {
    KV3::Scene_RegisterKinds();
    std::vector<KV3::CGLevelObject*> objects = MakeObjects();
    KV3::CGMemFile file(1 << 24, kReadWrite);
    for (auto _ : state) {
        if (!WriteAll(objects, file)) state.SkipWithError("an object was not written");
    }
    SetRates(state, file.GetSize(false));
    ReleaseAll(objects);
}
BENCHMARK(BM_WriteLevelObjects)->Unit(benchmark::kMillisecond);

void BM_ReadLevelObjects(benchmark::State& state) {
    KV3::Scene_RegisterKinds();
    std::vector<KV3::CGLevelObject*> objects = MakeObjects();
    KV3::CGMemFile file(1 << 24, kReadWrite);
    WriteAll(objects, file);
    ReleaseAll(objects);
    for (auto _ : state) {
        file.Seek(0, KV3::FILE_BEGIN);
        for (int32_t i = 0; i < kObjectCount; ++i) {
            KV3::CGLevelObject* object = KV3::CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false);
            if (!object) {
                state.SkipWithError("an object was not read");
                break;
            }
            object->Release();
        }
    }
    SetRates(state, file.GetSize(false));
}
BENCHMARK(BM_ReadLevelObjects)->Unit(benchmark::kMillisecond);

}  // namespace
