// The slot blocks the inventory controls share: the four enum answers (declared, and defined over
// the class's table of choices), the mouse button slots and the rect of a control that is one area.
#pragma once

#include "scene/EventEditTables.h"

// The enum slots, declared in the class.
#define KV3_CONTROL_ENUM_SLOTS                                                                         \
    int32_t GetEnumCount(const char16_t* name) override;                                               \
    int32_t GetEnumValueType(const char16_t* name) override;                                           \
    const char16_t* const* GetEnumNames(const char16_t* name) override;                                \
    const int32_t* GetEnumValues(const char16_t* name) override;

// Their definitions in the class's .cpp: the choices of `Table` (an array of
// SEditChoices), else the answer of `Base`.
#define KV3_CONTROL_ENUM_DEFINITIONS(Class, Base, Table)                                               \
    int32_t Class::GetEnumCount(const char16_t* name) {                                                \
        const SEditChoices* choices = EditChoices_Find(Table, name);                                   \
        return choices ? choices->count : Base::GetEnumCount(name);                                    \
    }                                                                                                  \
    int32_t Class::GetEnumValueType(const char16_t* name) {                                            \
        return EditChoices_Find(Table, name) ? nEPT_Int : Base::GetEnumValueType(name);                \
    }                                                                                                  \
    const char16_t* const* Class::GetEnumNames(const char16_t* name) {                                 \
        const SEditChoices* choices = EditChoices_Find(Table, name);                                   \
        return choices ? choices->names : Base::GetEnumNames(name);                                    \
    }                                                                                                  \
    const int32_t* Class::GetEnumValues(const char16_t* name) {                                        \
        const SEditChoices* choices = EditChoices_Find(Table, name);                                   \
        return choices ? choices->values : Base::GetEnumValues(name);                                  \
    }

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
