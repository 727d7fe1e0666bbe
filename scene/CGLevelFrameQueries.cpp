// The frame's hit tests, collections, sorting and production searches.
#include <algorithm>

#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGNamespace.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

// Finds, collects and sorts what a frame holds, and picks the production that fits a click or a
// drop. Searches that go beyond the frame's own objects enter its enabled namespaces and pass over
// disabled ones. Child frames are left out of the searches; only SortChildren descends into them.
// The collecting methods append to the caller's list and return its full size.
constexpr float kZFactor = 10000.0f;

// Each bit of the mask must be set: flags 01 fail mask 11, while mask 0 accepts any object.
bool Holds(const CGCountedRef<CGLevelObject>& object, uint32_t mask) { return (object->m_nFlags & mask) == mask; }

}  // namespace

// The frame's own objects come first, so one of them hides an object with the same path in a
// namespace.
CGLevelObject* CGLevelFrame::FindByPath(const char16_t* path) {
    if (!path) return nullptr;
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        if (CGLevelObject* found = object->FindByPath(path)) return found;
    }
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) {
        if (!ns->IsEnabled()) continue;
        for (int32_t i = 0; i < ns->GetChildCount(); ++i) {
            CGCountedRef<CGLevelObject> object;
            // Adopt takes over the reference GetChild hands out and releases it at the end of the
            // pass.
            object.Adopt(ns->GetChild(i));
            if (CGLevelObject* found = object->FindByPath(path)) return found;
        }
    }
    return nullptr;
}

// Namespaces are asked before the frame's own productions, so a match in a namespace wins.
CGProduction* CGLevelFrame::FindClickProduction(CGLevelObject* object) {
    if (!object) return nullptr;
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) {
        if (!ns->IsEnabled()) continue;
        if (CGProduction* found = ns->FindClickProduction(object)) return found;
    }
    return ProductionList_FindFor(m_Productions, this, object, nullptr, kLetterClickMask);
}

// The order of the arguments matters: the dragged object comes first. Dropping an object on itself
// never matches.
CGProduction* CGLevelFrame::FindDropProduction(CGLevelObject* dragged, CGLevelObject* target) {
    if (!dragged || !target || dragged == target) return nullptr;
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) {
        if (!ns->IsEnabled()) continue;
        if (CGProduction* found = ns->FindDropProduction(dragged, target)) return found;
    }
    return ProductionList_FindFor(m_Productions, this, dragged, target, kLetterDropMask);
}

// Returns the hit with the smallest depth. Namespaces are asked only when no object of the frame
// is hit, so a nearer object in a namespace still loses to the frame's own.
CGLevelObject* CGLevelFrame::HitTestChildren(float x, float y, uint32_t mask) {
    CGLevelObject* best = nullptr;
    float bestDepth = 1e38f;
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        float depth = 0.0f;
        if (!Holds(object, mask) || !object->HitTest(x, y, &depth)) continue;
        // Only a strictly smaller depth replaces the best: with depths 5, 3 and 3, the second
        // object wins.
        if (best && !(depth < bestDepth)) continue;
        best = object.Peek();
        bestDepth = depth;
    }
    if (best) {
        // The result carries its own reference, which the caller must release.
        best->AddRef();
        return best;
    }
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) {
        if (!ns->IsEnabled()) continue;
        if (CGLevelObject* found = ns->HitTestChildren(x, y, mask)) return found;
    }
    return nullptr;
}

int32_t CGLevelFrame::CollectObjectsAt(CGLevelObjectList& list, float x, float y, uint32_t mask) {
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        if (Holds(object, mask) && object->HitTest(x, y, nullptr)) list.push_back(object);
    }
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) {
        if (ns->IsEnabled()) ns->CollectObjectsAt(list, x, y, mask);
    }
    // Sorts the whole list, including entries the caller had in it before the call.
    LevelObjectList_SortByDepth(list);
    return static_cast<int32_t>(list.size());
}

// True for a child of this frame or of one of its enabled namespaces.
bool CGLevelFrame::IsOnClickRoad(CGLevelObject* object) {
    if (!object) return false;
    if (IndexOfChild(object) >= 0) return true;
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) {
        if (ns->IsEnabled() && ns->IndexOfChild(object) >= 0) return true;
    }
    return false;
}

// Selects by flags as CollectObjectsAt does, but without a hit test.
int32_t CGLevelFrame::CollectObjects(CGLevelObjectList& list, uint32_t mask) {
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        if (Holds(object, mask)) list.push_back(object);
    }
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) {
        if (ns->IsEnabled()) ns->CollectObjects(list, mask);
    }
    LevelObjectList_SortByDepth(list);
    return static_cast<int32_t>(list.size());
}

// Looks at the frame's own objects only and leaves the list unsorted; an object must be both
// visible and enabled.
int32_t CGLevelFrame::CollectObjectsOfClass(CGLevelObjectList& list, int32_t clsid) {
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        if (object->GetCLSID() == clsid && Holds(object, EGLevObjFlags_Visible | EGLevObjFlags_Enable)) {
            list.push_back(object);
        }
    }
    return static_cast<int32_t>(list.size());
}

int32_t CGLevelFrame::CountShownObjects(int32_t category) {
    int32_t count = 0;
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        if (object->m_nInventoryCategory == category && object->IsShown()) ++count;
    }
    return count;
}

void CGLevelFrame::SortChildren(bool ascending) {
    std::stable_sort(m_Objects.begin(), m_Objects.end(),
                     [ascending](const CGCountedRef<CGLevelObject>& a, const CGCountedRef<CGLevelObject>& b) {
                         // With a at depth 2 and b at 5, the difference is -3 ascending and 3
                         // descending; a negative sign puts a first. Depths that count as equal
                         // keep their present order, since the sort is stable.
                         const float diff = ascending ? a->GetZ() - b->GetZ() : b->GetZ() - a->GetZ();
                         return LevelObjectList_DepthSign(diff, kZFactor) < 0;
                     });
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        if (object->IsContainer()) object->SortChildren(ascending);
    }
    // A disabled namespace keeps its old order.
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) {
        if (ns->IsEnabled()) ns->SortChildren(ascending);
    }
    for (const CGCountedRef<CGLevelFrame>& frame : m_Frames) frame->SortChildren(ascending);
}

}  // namespace KV3
