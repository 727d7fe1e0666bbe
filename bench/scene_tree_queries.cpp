// Scene-tree look-ups: object names, variables and productions found in a
// frame of 100 or 1,000 objects split between the frame and 10 enabled
// namespaces, and a letter bound against it. The name looked up is the last
// one searched, so every list is walked. The counters give the allocations
// each query makes (none are expected).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/support/BenchAllocationCounter.h"
#include "bench/support/BenchNamedObject.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLetter.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGNamespace.h"
#include "scene/CGProduction.h"
#include "scene/SceneKinds.h"

namespace {

constexpr int32_t kNamespaces = 10;
constexpr uint32_t kShown = KV3::EGLevObjFlags_Visible | KV3::EGLevObjFlags_Enable;

// `objects` objects, variables and productions, one part in the frame and
// the rest spread over the enabled namespaces; the last of each lies in the
// last namespace.
struct Tree {
    explicit Tree(int32_t objects) {
        KV3::Scene_RegisterKinds();
        const int32_t share = objects / (kNamespaces + 1);
        for (int32_t n = 0; n <= kNamespaces; ++n) {
            KV3::CGNamespace* ns = n == 0 ? nullptr : new KV3::CGNamespace();
            if (ns) frame.AddNamespace(ns);
            for (int32_t i = n * share; i < (n == kNamespaces ? objects : (n + 1) * share); ++i) Fill(ns, i);
            if (ns) ns->Release();
        }
        last = objects - 1;
    }
    ~Tree() {
        for (int32_t i = 0; i < frame.GetNamespaceCount(); ++i) {
            KV3::CGNamespace* ns = frame.GetNamespace(i);
            ns->CleanUp();
            ns->Release();
        }
        frame.CleanUp();
    }
    void Fill(KV3::CGNamespace* ns, int32_t i) {
        auto* object = new BenchNamedObject(BenchName(u"obj_", i), kShown);
        KV3::CGBasicLogicVariable* variable = KV3::CGBasicLogicVariable::CreateByKind(0);
        variable->m_strName.Assign(BenchName(u"var_", i).c_str());
        auto* production = new KV3::CGProduction();
        production->m_strName.Assign(BenchName(u"rule_", i).c_str());
        if (ns) {
            ns->AddChild(object);
            ns->AddVariable(variable);
            ns->AddProduction(production);
        } else {
            frame.AddChild(object);
            frame.AddVariable(variable);
            frame.AddProduction(production);
        }
        object->Release();
        variable->Release();
    }

    KV3::CGLevelFrame frame;
    int32_t last = 0;
};

template <class Query>
void Run(benchmark::State& state, const char16_t* stem, Query&& query) {
    Tree tree(static_cast<int32_t>(state.range(0)));
    const std::u16string name = BenchName(stem, tree.last);
    // A first query outside the count sets up what a query keeps (the
    // letter's name).
    query(tree, name.c_str());
    state.counters["allocs_per_query"] = BenchLoopAllocations(state, [&] {
        if (!query(tree, name.c_str())) state.SkipWithError("the name was not found");
    });
}

void BM_FindObjectByName(benchmark::State& state) {
    Run(state, u"obj_", [](Tree& tree, const char16_t* name) {
        KV3::CGLevelObject* found = tree.frame.FindChildByName(name);
        if (found) found->Release();
        return found != nullptr;
    });
}
BENCHMARK(BM_FindObjectByName)->Arg(100)->Arg(1000);

void BM_FindVariable(benchmark::State& state) {
    Run(state, u"var_", [](Tree& tree, const char16_t* name) {
        KV3::CGBasicLogicVariable* found = tree.frame.FindFalseVariable(name);
        if (found) found->Release();
        return found != nullptr;
    });
}
BENCHMARK(BM_FindVariable)->Arg(100)->Arg(1000);

void BM_FindProduction(benchmark::State& state) {
    Run(state, u"rule_", [](Tree& tree, const char16_t* name) {
        return tree.frame.FindProduction(name) != nullptr;
    });
}
BENCHMARK(BM_FindProduction)->Arg(100)->Arg(1000);

void BM_BindLetter(benchmark::State& state) {
    KV3::CGSimpleLetter letter;
    Run(state, u"obj_", [&letter](Tree& tree, const char16_t* name) {
        if (letter.m_strName.GetLength() == 0) letter.m_strName.Assign(name);
        const bool bound = letter.Bind(&tree.frame, KV3::EGLevObjFlags_Enable, true);
        letter.Unbind();
        return bound;
    });
}
BENCHMARK(BM_BindLetter)->Arg(100)->Arg(1000);

}  // namespace
