// What the inventory controls define alike: the rect of a control that is one area; their slot runs come
// from gui/GUIControlSlots.h and their enum answers from gui/GUIEditChoiceSlots.h.
#pragma once

#include "gui/GUIEditChoiceSlots.h"

// The rect and the hit test of a control that is its area `Area` (a CGRect
// member): the area under the world (or local) transform, and a point in
// that local rect, edges included.
#define KV3_AREA_RECT_DEFINITIONS(Class, Area)                                                         \
    bool Class::HitTest(float x, float y, float*, bool visibleOnly) {                                  \
        return InLocalRect(x, y, visibleOnly);                                                         \
    }                                                                                                  \
    bool Class::GetRect(CGRect& out, bool world) {                                                     \
        TransformedArea(Area, out, world);                                                             \
        return true;                                                                                   \
    }
