#include "scene/LevelObjectList.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "scene/CGLetter.h"
#include "scene/CGLevelObject.h"
#include "scene/CGProduction.h"

namespace KV3 {
namespace {

constexpr float kDepthFactor = 100000.0f;

// An object of a list being sorted with its depth, asked once.
struct DepthEntry {
    CGLevelObject* object;
    float depth;
};

bool Nearer(const DepthEntry& a, const DepthEntry& b) {
    if (!a.object || !b.object) return false;
    return LevelObjectList_DepthSign(a.depth - b.depth, kDepthFactor) < 0;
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

// A stable bottom-up merge sort over the objects and their depths (each
// asked once) in a scratch buffer
// kept per thread, so that sorting the lists of the mouse roads allocates
// nothing once the buffer has grown (a library stable sort takes a
// temporary buffer on every call). Each merge takes the right element only
// when it is strictly nearer, which keeps equal depths in their order.
void LevelObjectList_SortByDepth(CGLevelObjectList& list) {
    const size_t count = list.size();
    if (count < 2) return;
    thread_local std::vector<DepthEntry> scratch;
    scratch.resize(2 * count);
    DepthEntry* from = scratch.data();
    DepthEntry* to = from + count;
    for (size_t i = 0; i < count; ++i) {
        CGLevelObject* object = list[i].Peek();
        from[i] = {object, object ? object->GetDepth() : 0.0f};
    }
    for (size_t width = 1; width < count; width *= 2) {
        for (size_t low = 0; low < count; low += 2 * width) {
            const size_t middle = std::min(low + width, count);
            const size_t high = std::min(low + 2 * width, count);
            size_t left = low;
            size_t right = middle;
            for (size_t out = low; out < high; ++out) {
                const bool takeRight = right < high && (left >= middle || Nearer(from[right], from[left]));
                to[out] = takeRight ? from[right++] : from[left++];
            }
        }
        std::swap(from, to);
    }
    // Each object gets a reference of its own before the slots are
    // rewritten, so none is freed while it moves to a later slot.
    for (size_t i = 0; i < count; ++i) {
        if (from[i].object) from[i].object->AddRef();
    }
    for (size_t i = 0; i < count; ++i) list[i].Adopt(from[i].object);
}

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
