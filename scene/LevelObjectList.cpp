#include "scene/LevelObjectList.h"

#include <algorithm>

#include "scene/CGLetter.h"
#include "scene/CGLevelObject.h"
#include "scene/CGProduction.h"

namespace KV3 {
namespace {

constexpr float kDepthFactor = 100000.0f;

bool Nearer(const CGCountedRef<CGLevelObject>& a, const CGCountedRef<CGLevelObject>& b) {
    if (!a || !b) return false;
    return LevelObjectList_DepthSign(a->GetDepth() - b->GetDepth(), kDepthFactor) < 0;
}

bool Qualifies(CGProduction& production, IGLetterScope* scope, CGLevelObject* first, CGLevelObject* second,
               uint32_t mask) {
    CGLetter* firstLetter = production.FindLeftLetter(first->GetName());
    if (!firstLetter) return false;
    CGLetter* secondLetter = nullptr;
    if (second) {
        secondLetter = production.FindLeftLetter(second->GetName());
        if (!secondLetter || secondLetter == firstLetter) return false;
    }
    firstLetter->BindObject(first);
    if (secondLetter) secondLetter->BindObject(second);
    for (int32_t i = 0; i < production.GetLeftCount(); ++i) {
        CGLetter* letter = production.GetLeftLetter(i);
        if (!letter->IsBound() && !letter->Bind(scope, mask, true)) return false;
    }
    return true;
}

}  // namespace

int32_t LevelObjectList_DepthSign(float difference, float factor) {
    const float scaled = difference * factor;
    if (scaled <= -1.0f) return -1;
    if (scaled >= 1.0f) return 1;
    return 0;
}

void LevelObjectList_SortByDepth(CGLevelObjectList& list) { std::stable_sort(list.begin(), list.end(), Nearer); }

CGProduction* ProductionList_FindFor(const CGProductionList& productions, IGLetterScope* scope,
                                     CGLevelObject* first, CGLevelObject* second, uint32_t mask) {
    if (!first || first == second) return nullptr;
    for (const std::unique_ptr<CGProduction>& production : productions) {
        const int32_t flags = production->GetFlags();
        if ((flags & CGProduction::kEnable) == 0 || (flags & CGProduction::kSkipped) != 0) continue;
        if (Qualifies(*production, scope, first, second, mask)) return production.get();
        production->UnbindLetters();
    }
    return nullptr;
}

}  // namespace KV3
