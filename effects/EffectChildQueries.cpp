/*
 * Answers questions about an effect and its children: united bounds, hit tests and look-up by
 * path, plus drawing in the owner's space. The child walks here release each reference GetChild
 * gives them, except one that is returned to the caller. Rects are asked for with world false,
 * which puts them in the parent space of the effect asked, so points tested against them must be
 * in that space too.
 */
#include "effects/EffectChildQueries.h"

#include <algorithm>

#include "foundation/CGVector2.h"
#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

bool HasText(const char16_t* text) { return text && text[0] != u'\0'; }

// The last steps of a path look-up, once the path has matched this effect.
CGEffect* FindBelowMatch(CGEffect& effect, const char16_t* childName) {
    if (!HasText(childName)) {
        // The extra reference belongs to the caller, so FindInChildren can release its own hold on
        // a child that is itself the answer.
        effect.AddRef();
        return &effect;
    }
    return effect.IsContainer() ? effect.FindChild(childName) : nullptr;
}

// The first child that answers the rest of the path.
CGEffect* FindInChildren(CGEffect& effect, const char16_t* rest, const char16_t* childName) {
    if (!effect.IsContainer()) return nullptr;
    CGEffect* found = nullptr;
    const int32_t count = effect.GetChildCount();
    // A child that matches the first name but lacks the rest does not end the search: the next
    // sibling is tried, even one of the same name.
    for (int32_t i = 0; i < count && !found; ++i) {
        CGEffect* child = effect.GetChild(i);
        if (!child) continue;
        found = EffectChildren_FindByPath(*child, rest, childName);
        child->Release();
    }
    return found;
}

}  // namespace

bool EffectChildren_LoadNesting::Allowed(const char16_t* container) const {
    // The constructor has already counted the current container, so the 100th nested one still
    // passes and the 101st is refused.
    if (s_nDepth <= kMaxDepth) return true;
    GLog_Write(nullptr, u"Effect load ->> \"%s\" nests containers deeper than %i", container, kMaxDepth);
    return false;
}

void EffectBounds_Matrix(CGEffect& effect, bool world, CGMatrix* out) {
    if (world) {
        effect.GetWorldMatrix(out);
    } else {
        effect.BuildLocalMatrix(out);
    }
}

void EffectBounds_Unite(CGRect& into, const CGRect& other) {
    into.left = std::min(into.left, other.left);
    into.top = std::min(into.top, other.top);
    into.right = std::max(into.right, other.right);
    into.bottom = std::max(into.bottom, other.bottom);
}

void EffectChildren_RenderInLocalSpace(CGEffect& owner, void (*renderChild)(CGEffect&)) {
    CGERenderer* renderer = owner.PeekRenderer();
    CGMatrix local;
    owner.BuildLocalMatrix(&local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    EffectChildren_ForEach(owner, renderChild);
    renderer->PopWorldMatrix();
}

bool EffectChildren_GetBoundRect(CGEffect& owner, CGRect* out, bool world) {
    if (!out) return false;
    CGRect united;
    bool any = false;
    EffectChildren_ForEach(owner, [&](CGEffect& child) {
        CGRect rect;
        if (!child.GetBoundRect(&rect, false)) return;
        // The first rect replaces the zero rect instead of joining it. Children spanning 10 to 20
        // and 15 to 40 give 10 to 40; united with zero they would give 0 to 40.
        if (any) {
            EffectBounds_Unite(united, rect);
        } else {
            united = rect;
            any = true;
        }
    });
    CGMatrix matrix;
    EffectBounds_Matrix(owner, world, &matrix);
    united.TransformBounds(matrix);
    *out = united;
    return true;
}

bool EffectChildren_HitTestBounds(CGEffect& owner, float x, float y, float* z) {
    CGRect bounds;
    if (!owner.GetBoundRect(&bounds, false)) return false;
    if (!bounds.Contains(CGVector2{x, y})) return false;
    if (z) *z = owner.GetPos().z;
    return true;
}

CGEffect* EffectChildren_AtPoint(CGEffect& owner, float x, float y) {
    CGMatrix local;
    // Children answer HitTest in their parent's space, which is this owner's local space.
    owner.BuildLocalMatrix(&local);
    CGVector2 point;
    CGMatrix::PointToLocal(point, local, x, y);
    CGEffect* best = nullptr;
    float bestZ = 0.0f;
    for (int32_t i = owner.GetChildCount() - 1; i >= 0; --i) {
        CGEffect* child = owner.GetChild(i);
        if (!child) continue;
        float z = 0.0f;
        if (child->HitTest(point.x, point.y, &z) && (!best || z < bestZ)) {
            // The former best gives up its reference here, while the new one keeps the reference
            // from GetChild, hence the continue past the Release.
            if (best) best->Release();
            best = child;
            bestZ = z;
            continue;
        }
        child->Release();
    }
    return best;
}

CGEffect* EffectChildren_FindByPath(CGEffect& effect, const char16_t* path, const char16_t* childName) {
    const char16_t* name = effect.GetName();
    if (!path) return Str_Compare(name, childName) == 0 ? FindBelowMatch(effect, nullptr) : nullptr;
    const char16_t* backslash = Str_Chr(path, u'\\');
    if (!backslash) return Str_Compare(path, name) == 0 ? FindBelowMatch(effect, childName) : nullptr;
    // With path "a\b" and child name "c", an effect named "a" passes "b" to its children, and a
    // child "b" then looks for "c" below itself. A trailing backslash, as in "a\", counts as plain
    // "a".
    CGString head;
    head.AssignN(path, static_cast<int32_t>(backslash - path));
    if (Str_Compare(head.GetText(), name) != 0) return nullptr;
    const char16_t* rest = backslash + 1;
    if (*rest != u'\0') return FindInChildren(effect, rest, childName);
    return FindBelowMatch(effect, childName);
}

}  // namespace KV3
