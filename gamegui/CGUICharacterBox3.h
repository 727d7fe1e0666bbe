#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CGStringArray.h"
#include "foundation/EditArraySlots.h"
#include "gamegui/CGUIItemInventory3.h"
#include "gamegui/ControlEnumSlots.h"

namespace KV3 {

class CGLevelObject;

// Kind 33: a fixed box showing the attached frame's own objects of one
// category (by default 6, "Character Items"), optionally only those whose
// names the box lists. Every such object stands at the centre of the box;
// the player picks it up through the frame's logic machine, and a press in
// the box that nothing takes puts the object on the cursor back. The level
// keeps drawing its root frame and dispatching clicks to it.
//
// Record part after the base inventory's: int32 version 3; the area (five
// floats), the category, the ExecEventsOnlyVisible byte and the OnChange,
// OnAddElem and OnDelElem lists (present flag and list each); from 2 the
// object ID; from 3 a name count and per name a present flag and string.
class CGUICharacterBox3 : public CGUIItemInventory3 {
    KV3_PROPERTY_INTERFACE(CGUIBaseInventory3)

public:
    static constexpr int32_t kClassID = 0x724;
    static constexpr int32_t kOwnVersion = 3;
    static constexpr int32_t kCharacterItems = 6;
    // A name of the list takes at least its present flag.
    static constexpr uint32_t kMinNameBytes = 4;

    CGUICharacterBox3();
    ~CGUICharacterBox3() override;

    KV3_CONTROL_KIND_SLOTS(CGUICharacterBox3)
    KV3_CONTROL_ENUM_SLOTS
    KV3_EDIT_ARRAY_SLOTS
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;

    // Places the accepted objects at the box's centre and posts the content
    // messages when the signature changed; nothing without frame.
    void Rebuild();
    // Whether the box takes an object of that name (see the .cpp).
    bool MatchesObjectID(const char16_t* name) const;
    // Appends a name (null: an entry never given a text).
    void AddObjectID(const char16_t* name);
    int32_t GetItemCount() const { return m_arrItems.GetCount(); }
    CGLevelObject* PeekItem(int32_t index) const;

    // ---- IGCmdListener ----
    void OnCmd(int32_t command, void* data) override;

    // ---- CGUIControl3 ----
    KV3_CONTROL_RECORD_SLOTS
    void RecalcRect() override { Rebuild(); }
    bool Render(CGERenderer* renderer) override;
    void Update(float seconds) override;
    int32_t OnMouseOver(float x, float y, uint32_t keys) override;
    void CopyFrom(CGUIControl3* other) override;

    CGStringArray m_arrObjectsID{8};
    CGString m_strObjectID;

private:
    bool Transfer(CRecordTransfer& t);
    bool TransferNames(CRecordTransfer& t);
    // The flags, replaced and visibility-mode tests of an item.
    static bool IsShownItem(CGLevelObject* object);
    bool Accepts(CGLevelObject* object);
    bool ValidIndex(int32_t index) const { return index >= 0 && index < m_arrObjectsID.GetCount(); }

    CGRefArray<CGLevelObject> m_arrItems{8};
};

}  // namespace KV3
