// The hint search in a level of 200 frames linked by portals: frame i leads
// to frames i+1 and i+7 (modulo 200), so the portals form cycles, and only
// the last frame holds work. BM_DoHint measures one requested hint from the
// first frame (CGLogicVM::DoHint: the portal walk through every frame, then
// a marker on the chosen portal); BM_AutoHintStep one automatic-hint update
// with no waiting (delay and show time 0), alternating the pass start and
// its steps over 20 hint productions and 5 glinting objects of the active
// frame; BM_AutoHintWithoutMarker the same updates when no template marks an
// automatic hint (a scene that leaves its hints to the player), with the
// allocations each update makes once warm.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/support/BenchAllocationCounter.h"
#include "bench/support/BenchNamedObject.h"
#include "foundation/CEditParamValue.h"
#include "foundation/StrFunctions.h"
#include "scene/CGLetter.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/CGProduction.h"
#include "scene/FrameFlags.h"
#include "scene/IGHintTemplate.h"
#include "scene/IUserHandler.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"
#include "scene/SceneKinds.h"

namespace {

constexpr int32_t kFrames = 200;
constexpr uint32_t kShown = KV3::EGLevObjFlags_Visible | KV3::EGLevObjFlags_Enable;

class Portal final : public BenchNamedObject {
public:
    Portal(const std::u16string& name, const std::u16string& target)
        : BenchNamedObject(name, kShown, KV3::EGLevObjCLSID_Portal), m_strTarget(target.c_str()) {}
    bool GetProperty(const char16_t* name, KV3::CEditParamValue& value) override {
        if (KV3::Str_Compare(name, u"m_strTargetFrameAdress") != 0) return BenchNamedObject::GetProperty(name, value);
        value.SetString(m_strTarget.GetText());
        return true;
    }

private:
    KV3::CGString m_strTarget;
};

// A marker template whose copies carry no children and run no events.
class HintTemplate final : public BenchNamedObject, public KV3::IGHintTemplate {
public:
    explicit HintTemplate(bool automatic)
        : BenchNamedObject(u"hint_", kShown, KV3::EGLevObjCLSID_Hint), m_blAuto(automatic) {}
    bool IsAutoHintTemplate() const override { return m_blAuto; }
    int32_t GetMinLettersCount() const override { return 0; }
    int32_t GetMaxLettersCount() const override { return 10000; }
    bool RunOnActivateEventsCommon() override { return true; }
    bool RunOnActivateEvents(KV3::CGLevelObject*) override { return true; }
    KV3::CGLevelObject* Duplicate() override { return new HintTemplate(m_blAuto); }

private:
    bool m_blAuto;
};

class HintCounter final : public KV3::IUserHandler {
public:
    void HandleEvent(KV3::CGEvent*) override {}
    void OnHintInsideObject(KV3::CGLevelObject*, int32_t) override {}
    void OnMouseClickProcessed(uint32_t, float, float, uint32_t) override {}
    void OnHint(int32_t) override { ++hints; }
    void OnExecPredicate(KV3::CGProduction*) override {}
    void OnActiveFrameChanged(KV3::CGLevelFrame*) override {}
    void OnLogicStateChanged(KV3::CGLogicVM*) override {}
    int64_t hints = 0;
};

template <class T>
void AddOwned(KV3::CGLevelFrame& frame, T* object) {
    frame.AddChild(object);
    object->Release();
}

struct Level {
    explicit Level(bool automaticTemplate = true) {
        KV3::Scene_RegisterKinds();
        root->m_strName.Assign(u"Root");
        templates->m_strName.Assign(u"Templates");
        for (int32_t i = 0; i < kFrames; ++i) {
            auto* frame = new KV3::CGLevelFrame();
            frame->m_strName.Assign(BenchName(u"F", i).c_str());
            frame->m_nFrameType = KV3::EGFrameType_FullScreenZoom;
            frame->m_nFlags |= KV3::EGFrameFlags_Discovered;
            root->AddChildFrame(frame);
            frames.push_back(frame);
        }
        frames.back()->m_nFlags |= KV3::EGFrameFlags_Objective;
        for (int32_t i = 0; i < kFrames; ++i) {
            for (const int32_t step : {1, 7}) {
                const std::u16string target = u"Root\\" + BenchName(u"F", (i + step) % kFrames) + u"\\";
                AddOwned(*frames[i], new Portal(BenchName(u"portal_", step), target));
            }
        }
        AddHintWork(*frames[1]);
        AddOwned(*templates, new HintTemplate(false));
        if (automaticTemplate) AddOwned(*templates, new HintTemplate(true));
        level->SetRootFrame(root);
        level->SetTemplatesFrame(templates);
        level->CreateLogicVM(&user);
    }
    void AddHintWork(KV3::CGLevelFrame& frame) {
        for (int32_t g = 0; g < 5; ++g)
            AddOwned(frame, new BenchNamedObject(BenchName(u"glint_", g), kShown | KV3::EGLevObjFlags_Glint, 1));
        for (int32_t p = 0; p < 20; ++p) {
            const std::u16string object = BenchName(u"item_", p);
            AddOwned(frame, new BenchNamedObject(object, kShown | KV3::EGLevObjFlags_UILogicClick, 1));
            auto* production = new KV3::CGProduction();
            production->m_strName.Assign(BenchName(u"rule_", p).c_str());
            production->SetFlags(KV3::CGProduction::kHint, 0);
            auto* letter = new KV3::CGSimpleLetter();
            letter->m_strName.Assign(object.c_str());
            letter->m_blHintMark = true;
            production->AddLeftLetter(letter);
            frame.AddProduction(production);
        }
    }
    ~Level() {
        level->CleanUp(nullptr);
        level->Release();
        for (KV3::CGLevelFrame* frame : frames) frame->Release();
        templates->Release();
        root->Release();
    }

    HintCounter user;
    KV3::CGLevel* level = new KV3::CGLevel();
    KV3::CGLevelFrame* root = new KV3::CGLevelFrame();
    KV3::CGLevelFrame* templates = new KV3::CGLevelFrame();
    std::vector<KV3::CGLevelFrame*> frames;
};

void BM_DoHint(benchmark::State& state) {
    Level scene;
    scene.level->SetActiveFrame(scene.frames[0]);
    KV3::CGLogicVM* vm = scene.level->PeekLogicVM();
    for (auto _ : state) benchmark::DoNotOptimize(vm->DoHint());
    state.counters["hints/call"] = static_cast<double>(scene.user.hints) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DoHint)->Unit(benchmark::kMicrosecond);

void BM_AutoHintStep(benchmark::State& state) {
    Level scene;
    scene.level->SetActiveFrame(scene.frames[1]);
    KV3::CGLogicVM* vm = scene.level->PeekLogicVM();
    vm->SetAutoHintDelay(0.0f);
    vm->SetAutoHintShowTime(0.0f);
    int32_t frameId = 0;
    for (auto _ : state) benchmark::DoNotOptimize(vm->OnTimeUpdate(++frameId, 0.016f));
}
BENCHMARK(BM_AutoHintStep)->Unit(benchmark::kMicrosecond);

void BM_AutoHintWithoutMarker(benchmark::State& state) {
    Level scene(false);
    scene.level->SetActiveFrame(scene.frames[1]);
    KV3::CGLogicVM* vm = scene.level->PeekLogicVM();
    vm->SetAutoHintDelay(0.0f);
    vm->SetAutoHintShowTime(0.0f);
    int32_t frameId = 0;
    // A start and its step fill the kept lists first.
    for (int32_t i = 0; i < 4; ++i) vm->OnTimeUpdate(++frameId, 0.016f);
    state.counters["allocations_per_update"] =
        BenchLoopAllocations(state, [&] { benchmark::DoNotOptimize(vm->OnTimeUpdate(++frameId, 0.016f)); });
}
BENCHMARK(BM_AutoHintWithoutMarker)->Unit(benchmark::kMicrosecond);

}  // namespace
