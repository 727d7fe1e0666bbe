// The slot blocks the inventory controls share: the mouse button slots and the rect of a control that is
// one area; the enum answers come from gui/GUIEditChoiceSlots.h, which every control has.
#pragma once

#include "gui/GUIEditChoiceSlots.h"

// The presses and releases of both buttons and the moves of the mouse over
// a control.
#define KV3_CONTROL_BUTTON_SLOTS                                                                       \
    int32_t OnLButtonDown(float x, float y, uint32_t keys) override;                                   \
    int32_t OnLButtonUp(float x, float y, uint32_t keys) override;                                     \
    int32_t OnRButtonDown(float x, float y, uint32_t keys) override;                                   \
    int32_t OnRButtonUp(float x, float y, uint32_t keys) override;                                     \
    int32_t OnMouseMove(float x, float y, uint32_t keys) override;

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
