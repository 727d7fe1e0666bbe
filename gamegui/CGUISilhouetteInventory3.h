#pragma once
#include <cstdint>

#include "gamegui/CGUIInventory3.h"

namespace KV3 {

// Kind 34: a variant of the inventory bar that a window can hold in its
// place. Items that fit side by side stand in one centred row; otherwise
// they are paged on the bar's grid, whose first shown index is never pulled
// back. No hover pulse, "drag_object" only over items that can be dragged,
// construct buttons left alone, and only the common data block saved.
//
// Record part after the base inventory's: int32 version 2, the bar's
// fields of its version 17 in the same order, and from 2 the layout mode.
class CGUISilhouetteInventory3 : public CGUIInventory3 {
    KV3_PROPERTY_INTERFACE(CGUIBaseInventory3)

public:
    static constexpr int32_t kClassID = 0x712;
    static constexpr int32_t kSilhouetteVersion = 2;
    static constexpr int32_t kLayoutRow = 1;
    static constexpr int32_t kLayoutPages = 2;

    CGUISilhouetteInventory3();

    KV3_CONTROL_KIND_SLOTS(CGUISilhouetteInventory3)

    // Collects the items, then lays them out in one centred row when they
    // fit across the mapped area, else in pages.
    void Rebuild() override;
    void SetLayoutMode(int32_t mode);
    int32_t GetLayoutMode() const { return m_nLayoutMode; }

    // ---- CGUIControl3 ----
    bool Write(CGFile* file) override;
    bool Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) override;
    KV3_CONTROL_BLOCK_SLOTS
    int32_t OnMouseOver(float x, float y, uint32_t keys) override;
    // The base inventory's part, then the bar's fields only from another
    // silhouette inventory.
    void CopyFrom(CGUIControl3* other) override;

private:
    bool TransferOwn(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound);
    // The width of every item in one row with the margins between them.
    int64_t RowSpan() const;
    void LayoutRow();
    void LayoutPages();
    void ContentChanged(uint32_t signature, int32_t countBefore);

    int32_t m_nLayoutMode = 0;
    // The area mapped to the screen at the last rebuild.
    CGRect m_rcScreen;
};

}  // namespace KV3
