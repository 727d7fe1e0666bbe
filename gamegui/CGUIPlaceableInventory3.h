#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CGVector2.h"
#include "foundation/EditArraySlots.h"
#include "gamegui/CGUIToolTipInventory3.h"
#include "gamegui/CGUISignatureDataBlock.h"
#include "gamegui/ControlEnumSlots.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CGLevelObject;
struct CGInvPlaceQuery;

// Kind 36: inventory objects of one category (by default 7, "Placeable
// Inventory Items") standing at fixed places of the control's area. The
// places are elements, each a point relative to the area's centre; the
// objects take them in inventory order or, when asked, each the element
// naming it. Like the inventory bar the control takes the level's root
// frame over (drawing and mouse), shows a tooltip with the hovered object's
// localised name and announces content changes.
//
// Record part after the base inventory's: int32 version 1, then the fields
// in the order of Transfer in the .cpp (no version gates), the element
// count and per element a present flag and the element record. Data block
// type 4 keeps the content signature.
class CGUIPlaceableInventory3 : public CGUIToolTipInventory3 {
    KV3_PROPERTY_INTERFACE(CGUIBaseInventory3)

public:
    // One place: a point from the area's centre, the name of the object it
    // holds when the control sorts by element id, and a back geometry that
    // follows the resources but is not drawn.
    // Record: int32 version 1, x, y, the id, the geometry (present flag and
    // geometry record).
    class CInventoryElement : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)

    public:
        static constexpr int32_t kClassID = 0;
        static constexpr int32_t kVersion = 1;
        // Version, x, y, an empty id and an absent geometry.
        static constexpr uint32_t kMinRecordBytes = 20;

        CInventoryElement();
        ~CInventoryElement() override;

        int32_t GetClassID() override { return kClassID; }
        int32_t GetPropertyClassID(const char16_t* name) override;
        void Clear();
        // A new element with this one's id and place, sharing its geometry.
        CInventoryElement* Clone() override;
        void CopyFrom(const CInventoryElement& other);
        bool Write(CGFile* file);
        bool Read(CGFile* file, CGERenderer* renderer);

        CGString m_strElementId{u"___obj_id___"};
        CGVector2 m_vPos;
        CGCountedRef<CGExpSimpleGeometryR> m_pBackGeometry;

    private:
        bool Transfer(CRecordTransfer& t, CGERenderer* renderer);
    };

    static constexpr int32_t kClassID = 0x726;
    static constexpr int32_t kOwnVersion = 1;
    static constexpr int32_t kPlaceableItems = 7;
    static constexpr uint32_t kPlaceColor = 0xFFFF0000u;
    static constexpr float kPlaceHalfSize = 5.0f;

    CGUIPlaceableInventory3();
    ~CGUIPlaceableInventory3() override;

    KV3_CONTROL_KIND_SLOTS(CGUIPlaceableInventory3)
    KV3_CONTROL_ENUM_SLOTS
    KV3_EDIT_ARRAY_SLOTS

    // Puts the objects of the category on their places and posts the
    // content messages when the signature changed; nothing without frame.
    void Arrange();
    // A new element at (x, y) from the area's centre holding `id`.
    CInventoryElement* AddElement(float x, float y, const char16_t* id);
    int32_t GetElementCount() const { return m_arrElementPositions.GetCount(); }
    int32_t GetPlacedCount() const { return m_arrPlaced.GetCount(); }
    CGLevelObject* PeekPlaced(int32_t index) const;
    void UpdateToolTip(float x, float y);

    // ---- IGCmdListener ----
    void OnCmd(int32_t command, void* data) override;

    // ---- CGUIControl3 ----
    KV3_CONTROL_RECORD_SLOTS
    void RecalcRect() override { Arrange(); }
    KV3_CONTROL_BLOCK_SLOTS
    KV3_CONTROL_MESSAGE_SLOT
    KV3_CONTROL_FRAME_SLOTS
    KV3_CONTROL_HOVER_SLOTS
    void CopyFrom(CGUIControl3* other) override;

    bool m_blSortByElementPositionId = false;
    int32_t m_nReserved = 0;
    bool m_blShowPlaces = false;

private:
    struct Rows;

    bool Transfer(CRecordTransfer& t, CGERenderer* renderer);
    bool TransferElements(CRecordTransfer& t, CGERenderer* renderer);
    // The object stands on the place (or away while Disabled) unless it
    // fades out.
    void Place(CGLevelObject* object, const CGVector2& centre, const CInventoryElement& element) const;
    void CollectByElement(uint32_t& signature);
    void CollectByOrder(uint32_t& signature);
    // The area's centre under the world (true) or local transform.
    CGVector2 AreaCentre(bool world);
    void DropFrame() override;
    CGVector2 PassPoint(EFramePass pass, float x, float y) override;
    // The tooltip follows the mouse's own point.
    void FollowHover(float x, float y, const CGVector2& at) override;

    CGRefArray<CGLevelObject> m_arrPlaced{8};
    CGRefArray<CInventoryElement> m_arrElementPositions{8};
};

}  // namespace KV3
