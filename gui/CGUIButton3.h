#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "foundation/EditArraySlots.h"
#include "gui/CGUIButtonBase3.h"

namespace KV3 {

class CGExpSimpleGeometryR;

// Kind 5: the push button. One geometry per state (normal, over, pressed,
// disabled) with an optional caption whose colour and offset follow the
// state; a sound when the mouse enters; on a click the Command message with
// its own ID, the click list, the channel to the level and the level's
// system command. It can blink its over image, fade it out after the mouse
// leaves, and post a second list once the mouse has rested on it.
//
// Record after the common one: int32 version 21, then by the version that
// brought each field: the four caption colours, active-area byte and rect
// (1), system command and user command (2), channel ID and channel (3),
// the four state geometries and the caption (1), the click list (4), fade
// byte and time (5), only-active-area byte (6), rest delay and rest list
// (7), the leave list (9), the blink speed (8), four caption offsets (16),
// command-on-press byte (17), level system command (18), default-sound byte
// (19), the enter sound (21), and last the collision geometries (20): the
// fields stand in file order, which is not version order.
class CGUIButton3 : public CGUIButtonBase3 {
    KV3_PROPERTY_INTERFACE(CGUIButtonBase3)

public:
    static constexpr int32_t kClassID = 0x704;
    static constexpr int32_t kOwnVersion = 21;
    // The least a collision geometry record takes (kind and empty mesh).
    static constexpr uint32_t kMinGeometryBytes = 8;

    CGUIButton3();
    ~CGUIButton3() override;

    KV3_CONTROL_KIND_ROW_SLOTS(CGUIButton3)
    const char16_t* GetEditorKind(const char16_t* name) override;
    KV3_EDIT_ARRAY_SLOTS
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;

    // ---- the button's own operations ----
    // The geometry of a state bit (1, 2, 4, 8); false for another value.
    bool SetStateGeometry(uint32_t stateBit, CGExpSimpleGeometryR* geometry);
    CGExpSimpleGeometryR* PeekStateGeometry(int32_t index) const;
    bool AddCollisionGeometry(CGExpSimpleGeometryR* geometry);
    int32_t GetCollisionGeometryCount() const { return m_arrCollisGeom.GetCount(); }

    // ---- CGUIControl3 ----
    // SetPart: 1-4 the state geometries, 6 the active area, 9 the caption's
    // area.
    KV3_PUSH_BUTTON_SLOTS

protected:
    bool HasField(const CRecordTransfer& t, int32_t fieldVersion) const override;
    bool TransferLooks(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) override;

private:
    struct Rows;
    bool Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound);
    bool TransferCollisions(CRecordTransfer& t, CGERenderer* renderer);
    // The mouse-over fade starts and the state becomes Normal (WantUI set
    // and not Disabled).
    void ResetToNormal();
    // The geometry of the state's index drawn at `alpha`.
    void RenderGeometry(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, float alpha);
    bool IsCollision(const char16_t* name) const;

    CGRefArray<CGExpSimpleGeometryR> m_arrCollisGeom{8};
    CGCountedRef<CGExpSimpleGeometryR> m_pGeometry[kStates];
};

}  // namespace KV3
