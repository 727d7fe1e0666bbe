#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"
#include "gui/CGUIControl3.h"

namespace KV3 {

class CGUIContainer3;

// Kind 22: a map view. It owns two containers, "Back" (the picture) and
// "Locations" (one child per location), and draws them through a viewport
// on m_rcMapDrawRect with an orthographic projection that shows the initial
// viewport of map space at the zoom. The mouse over the view reaches the
// locations container in map space. The view stays at the initial viewport
// with zoom 1 and no location selected, so every location is hidden after
// each reset.
//
// Record after the common one: int32 version 1, the initial viewport and
// the draw rect (five floats each), the location zoom and the two zoom
// speeds, then each container as a present flag and a control record
// (kind first).
class CGUIMap3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x716;
    static constexpr int32_t kOwnVersion = 1;
    static constexpr float kDepthRange = 1000.0f;

    CGUIMap3();
    ~CGUIMap3() override;

    KV3_CONTROL_KIND_ROW_SLOTS(CGUIMap3)

    // The view back at the initial viewport, zoom 1, no location; every
    // location control hidden.
    void ResetView();
    // A screen point in map space (the view centre for an empty draw rect).
    CGVector2 ScreenToMap(float x, float y) const;
    CGUIContainer3* PeekBack() const { return m_pContainerBack.Peek(); }
    CGUIContainer3* PeekLocations() const { return m_pContainerLocations.Peek(); }
    const CGVector3& GetViewCentre() const { return m_vViewCentre; }
    float GetZoom() const { return m_fZoom; }
    int32_t GetSelected() const { return m_nSelected; }

    // ---- CGUIControl3 ----
    KV3_CONTROL_RECORD_SLOTS
    KV3_CONTROL_FRAME_SLOTS
    KV3_CONTROL_CLICK_SLOTS
    bool IsContainer() override { return true; }
    int32_t GetChildCount() override { return 2; }
    CGUIControl3* GetChild(int32_t index) override;
    int32_t IndexOfChild(CGUIControl3* control) override;
    CGUIControl3* FindChild(const char16_t* id) override;
    CGUIControl3* ChildAtPoint(float x, float y) override;
    void SortChildren(bool ascending) override;
    KV3_CONTROL_SHAPE_SLOTS

    CGRect m_rcInitViewport;
    CGRect m_rcMapDrawRect;
    float m_fLocationZoom = 1.5f;
    float m_fSpeedZoom2 = 0.5f;
    float m_fSpeedZoom3 = 0.35f;

private:
    struct Rows;
    using MouseSlot = int32_t (CGUIControl3::*)(float, float, uint32_t);

    // When the control took the event: `slot` of the locations container at
    // the map point. The control's answer in any case.
    int32_t ToLocations(int32_t result, MouseSlot slot, float x, float y, uint32_t keys);
    bool TransferContainer(CRecordTransfer& t, CGCountedRef<CGUIContainer3>& held, CGERenderer* renderer,
                           CGSndManager* sound);
    void SetInitViewport(const CGRect& rect);
    // A new empty container of that ID with the map as parent.
    void MakeContainer(CGCountedRef<CGUIContainer3>& held, const char16_t* id);
    static void DropContainer(CGCountedRef<CGUIContainer3>& held);

    CGCountedRef<CGUIContainer3> m_pContainerBack;
    CGCountedRef<CGUIContainer3> m_pContainerLocations;
    int32_t m_nSelected = -1;
    CGVector3 m_vViewCentre;
    float m_fZoom = 1.0f;
};

}  // namespace KV3
