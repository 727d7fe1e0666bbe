#pragma once
#include <cstdint>

#include "effects/CGEffect.h"

namespace KV3 {

// Queries several effect kinds answer the same way: the tree queries of
// both container kinds, written once over the child interface of CGEffect
// (GetChildCount, GetChild, FindChild), and the bound-rect arithmetic.

// The matrix a bound rect is carried through: the effect's world matrix
// (world) or its local matrix.
void EffectBounds_Matrix(CGEffect& effect, bool world, CGMatrix* out);
// Grows `into` to cover `other` (z stays that of `into`).
void EffectBounds_Unite(CGRect& into, const CGRect& other);

// Bounds the nesting of container records read from one file: each
// container kind holds one of these while it reads its children, so a file
// of containers nested without end cannot exhaust the stack.
class EffectChildren_LoadNesting {
public:
    static constexpr int32_t kMaxDepth = 100;

    EffectChildren_LoadNesting() { ++s_nDepth; }
    ~EffectChildren_LoadNesting() { --s_nDepth; }
    EffectChildren_LoadNesting(const EffectChildren_LoadNesting&) = delete;
    EffectChildren_LoadNesting& operator=(const EffectChildren_LoadNesting&) = delete;

    // False, with a log line naming the container, once the records nest
    // deeper than kMaxDepth.
    bool Allowed(const char16_t* container) const;

private:
    // Container records being read right now (window thread only).
    static inline int32_t s_nDepth = 0;
};

// Calls fn(child) for every child in child order; each child is held by a
// reference of its own during the call.
template <class Fn>
void EffectChildren_ForEach(CGEffect& owner, Fn&& fn) {
    const int32_t count = owner.GetChildCount();
    for (int32_t i = 0; i < count; ++i) {
        CGEffect* child = owner.GetChild(i);
        if (!child) continue;
        fn(*child);
        child->Release();
    }
}

// Calls updateAt(i) for every child index from the last to the first; an
// index a handler run by an earlier child has cut off the list is skipped.
template <class Fn>
void EffectChildren_UpdateBackward(CGEffect& owner, Fn&& updateAt) {
    for (int32_t i = owner.GetChildCount() - 1; i >= 0; --i) {
        if (i >= owner.GetChildCount()) continue;
        updateAt(i);
    }
}

// Calls renderChild(child) for every child in child order, with the owner's
// local matrix multiplied onto the renderer's world matrix, which is
// restored afterwards.
void EffectChildren_RenderInLocalSpace(CGEffect& owner, void (*renderChild)(CGEffect&));

// The union of the children's bound rects in the owner's space (children
// without a rect are left out), carried through the owner's world matrix or
// local matrix; without any rect the all-zero rect is carried. Always true.
bool EffectChildren_GetBoundRect(CGEffect& owner, CGRect* out, bool world);

// Whether the point (in the owner's parent space) lies inside the owner's
// local bound rect, borders included; z := the owner's position z.
bool EffectChildren_HitTestBounds(CGEffect& owner, float x, float y, float* z);

// The point taken into the owner's local space, the children tested from
// the last to the first; the hit of smallest z wins (on equal z the one
// tested first). Count raised, or null.
CGEffect* EffectChildren_AtPoint(CGEffect& owner, float x, float y);

// Looks an effect up by a path of names separated by "\" that starts with
// the effect's own name, then optionally by a child name. Count raised, or
// null.
CGEffect* EffectChildren_FindByPath(CGEffect& effect, const char16_t* path, const char16_t* childName);

}  // namespace KV3
