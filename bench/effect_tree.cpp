// Ticks of an effect tree of 200 effects (a root container holding 19
// containers of 9 static effects each and 9 static effects of its own),
// each with ten logic variables and ten predicates run every tick ("All
// proc"). Predicate i of an effect turns its variable i into variable
// i + 1 (mod 10); one variable starts true, so every tick one predicate per
// effect fires and the other nine evaluate and refuse. Also reports the
// allocations per tick after a first tick.
#include <benchmark/benchmark.h>

#include "bench/support/BenchAllocationCounter.h"
#include "effects/CGEffectContainer.h"
#include "effects/logic/CGEffectLetter.h"
#include "effects/logic/CGEffectLogicPredicate.h"
#include "effects/logic/CGEffectLogicVariable.h"
#include "effects/CGStaticEffect.h"

namespace {

using KV3::CGEffect;
using KV3::CGStaticEffect;

constexpr int kContainers = 19;
constexpr int kLeavesPerContainer = 9;
constexpr int kRootLeaves = 9;
constexpr int kEffects = 1 + kContainers * (1 + kLeavesPerContainer) + kRootLeaves;
static_assert(kEffects == 200);
constexpr int kVariables = 10;
constexpr float kFrameStep = 1.0f / 60.0f;

// "v0" .. "v9".
struct VariableName {
    explicit VariableName(int index) : text{u'v', static_cast<char16_t>(u'0' + index), u'\0'} {}
    char16_t text[3];
};

KV3::CGSimpleEffectLetter* Letter(int index) {
    auto* letter = new KV3::CGSimpleEffectLetter();
    letter->SetName(VariableName(index).text);
    return letter;
}

// Gives the effect its ring of variables and predicates.
void AddLogic(CGEffect& effect) {
    effect.SetExecType(CGEffect::kExecAll);
    for (int i = 0; i < kVariables; ++i) {
        auto* variable = new KV3::CGEffectLogicVariable();
        variable->SetName(VariableName(i).text);
        variable->SetInitValue(i == 0);
        effect.GetLogicVariables().Add(variable);
        variable->Release();
        auto* predicate = new KV3::CGEffectLogicPredicate();
        predicate->AddCondition(Letter(i));
        predicate->AddAction(Letter((i + 1) % kVariables));
        effect.AddPredicate(predicate);
    }
}

void AddLeaves(CGEffect& container, int count) {
    for (int l = 0; l < count; ++l) {
        auto* leaf = new CGStaticEffect();
        AddLogic(*leaf);
        container.AddChild(leaf);
        leaf->Release();
    }
}

// The 200-effect tree (count 1), reset so every ring starts at v0.
KV3::CGEffectContainer* MakeTree() {
    auto* root = new KV3::CGEffectContainer();
    AddLogic(*root);
    for (int c = 0; c < kContainers; ++c) {
        auto* container = new KV3::CGEffectContainer();
        AddLogic(*container);
        AddLeaves(*container, kLeavesPerContainer);
        root->AddChild(container);
        container->Release();
    }
    AddLeaves(*root, kRootLeaves);
    root->Reset();
    return root;
}

void EffectTreeTick(benchmark::State& state) {
    KV3::CGEffectContainer* tree = MakeTree();
    tree->Tick(kFrameStep);
    state.counters["allocations_per_tick"] = BenchLoopAllocations(state, [&] { tree->Tick(kFrameStep); });
    state.counters["ticks_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["effects"] = kEffects;
    state.counters["predicates_per_tick"] = kEffects * kVariables;
    tree->Clear();
    tree->Release();
}

}  // namespace

BENCHMARK(EffectTreeTick)->Unit(benchmark::kMicrosecond);
