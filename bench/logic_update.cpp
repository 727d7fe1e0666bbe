// Per-frame logic: CGLevel::OnTimeUpdate of a level whose active frame holds
// 100 or 1,000 objects and 50, 200 or 1,000 productions of three left
// letters each. Every production names an object that binds, an object that
// binds and a variable that is false, so the automatic search walks them
// all each frame; the last production fires every frame (its variable is
// made false by its left part and true again by its right part). The
// counters give the allocations each update makes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/support/BenchAllocationCounter.h"
#include "bench/support/BenchNamedObject.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLetter.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/CGProduction.h"
#include "scene/SceneKinds.h"
#include "scene/IUserHandler.h"

namespace {

constexpr uint32_t kObjectFlags =
    KV3::EGLevObjFlags_AutoLogic | KV3::EGLevObjFlags_Visible | KV3::EGLevObjFlags_Enable;

KV3::CGLetter* Letter(const std::u16string& name) {
    auto* letter = new KV3::CGSimpleLetter();
    letter->m_strName.Assign(name.c_str());
    return letter;
}

void AddVariable(KV3::CGLevelFrame& frame, const std::u16string& name, bool value) {
    auto* variable = new KV3::CGLogicVariable();
    variable->m_strName.Assign(name.c_str());
    variable->SetValue(value);
    frame.AddVariable(variable);
    variable->Release();
}

// Counts the firings the machine reports.
class FiringCounter final : public KV3::IUserHandler {
public:
    void HandleEvent(KV3::CGEvent*) override {}
    void OnHintInsideObject(KV3::CGLevelObject*, int32_t) override {}
    void OnMouseClickProcessed(uint32_t, float, float, uint32_t) override {}
    void OnHint(int32_t) override {}
    void OnExecPredicate(KV3::CGProduction*) override { ++fired; }
    void OnActiveFrameChanged(KV3::CGLevelFrame*) override {}
    void OnLogicStateChanged(KV3::CGLogicVM*) override {}
    int64_t fired = 0;
};

// Root > Hub, Templates; Hub active with the objects, variables and rules.
struct Level {
    Level(int32_t objects, int32_t productions) {
        KV3::Scene_RegisterKinds();
        root->m_strName.Assign(u"Root");
        hub->m_strName.Assign(u"Hub");
        templates->m_strName.Assign(u"Templates");
        root->AddChildFrame(hub);
        for (int32_t i = 0; i < objects; ++i) {
            auto* object = new BenchNamedObject(BenchName(u"obj_", i), kObjectFlags);
            hub->AddChild(object);
            object->Release();
        }
        for (int32_t p = 0; p + 1 < productions; ++p) {
            auto* production = new KV3::CGProduction();
            production->m_strName.Assign(BenchName(u"rule_", p).c_str());
            production->AddLeftLetter(Letter(BenchName(u"obj_", (p * 7) % objects)));
            production->AddLeftLetter(Letter(BenchName(u"obj_", (p * 13 + 1) % objects)));
            production->AddLeftLetter(Letter(BenchName(u"var_", p)));
            AddVariable(*hub, BenchName(u"var_", p), false);
            hub->AddProduction(production);
        }
        auto* ticker = new KV3::CGProduction();
        ticker->m_strName.Assign(u"ticker");
        ticker->AddLeftLetter(Letter(u"obj_0"));
        ticker->AddLeftLetter(Letter(u"obj_1"));
        ticker->AddLeftLetter(Letter(u"tick"));
        ticker->AddRightLetter(Letter(u"obj_0"));
        ticker->AddRightLetter(Letter(u"obj_1"));
        ticker->AddRightLetter(Letter(u"tick"));
        AddVariable(*hub, u"tick", true);
        hub->AddProduction(ticker);
        level->SetRootFrame(root);
        level->SetTemplatesFrame(templates);
        level->CreateLogicVM(&user);
        level->SetActiveFrame(hub);
    }
    ~Level() {
        level->CleanUp(nullptr);
        level->Release();
        hub->Release();
        templates->Release();
        root->Release();
    }

    FiringCounter user;
    KV3::CGLevel* level = new KV3::CGLevel();
    KV3::CGLevelFrame* root = new KV3::CGLevelFrame();
    KV3::CGLevelFrame* hub = new KV3::CGLevelFrame();
    KV3::CGLevelFrame* templates = new KV3::CGLevelFrame();
};

void BM_LogicUpdate(benchmark::State& state) {
    Level scene(static_cast<int32_t>(state.range(1)), static_cast<int32_t>(state.range(0)));
    scene.level->OnTimeUpdate(0.016f);
    const int64_t firedBefore = scene.user.fired;
    state.counters["allocs/update"] = BenchLoopAllocations(state, [&] {
        scene.level->OnTimeUpdate(0.016f);
        benchmark::ClobberMemory();
    });
    const double updates = static_cast<double>(state.iterations());
    state.counters["fired/update"] = static_cast<double>(scene.user.fired - firedBefore) / updates;
}

BENCHMARK(BM_LogicUpdate)
    ->ArgNames({"productions", "objects"})
    ->ArgsProduct({{50, 200, 1000}, {100, 1000}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
