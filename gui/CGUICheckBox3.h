#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "gui/CGUIControl3.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CGUIMessageArray;
class CGUIStaticText3;

// Kind 9: a two-state box. A press inside its active area checks it (or,
// when allowed, unchecks it); every change posts the Command message with
// the Checked bit as its flags and the check or uncheck list. The checked
// state is the Checked bit of the state word. It draws its Normal or Over
// geometry by the mouse state and the Check geometry on top while checked,
// over an optional caption.
//
// Record after the common one: int32 version 4, the active area (five
// floats), system command, user command, the check, normal and over
// geometries and the caption (present flag each); from 2 the check and
// uncheck lists; from 3 the uncheck-by-click byte; from 4 the four caption
// colours.
class CGUICheckBox3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x709;
    static constexpr int32_t kOwnVersion = 4;

    CGUICheckBox3();
    ~CGUICheckBox3() override;

    KV3_CONTROL_KIND_ROW_SLOTS(CGUICheckBox3)
    KV3_CONTROL_ENUM_SLOTS

    // ---- the box's own operations ----
    // Sets or clears Checked and notifies, only when the state changes.
    void SetChecked(bool checked);
    bool IsChecked() const { return (m_nCtrlStateFlags & GUICtrlState_Checked) != 0; }
    // The Command message with the Checked bit, then the list of the new
    // state; whether the list was taken.
    bool NotifyCheckChanged();
    CGUIStaticText3* GetOrCreateStaticText();
    CGUIStaticText3* PeekStaticText() const { return m_pStaticText.Peek(); }
    CGExpSimpleGeometryR* PeekCheckGeometry() const { return m_pCheckGeometry.Peek(); }
    CGExpSimpleGeometryR* PeekNormalGeometry() const { return m_pNormalGeometry.Peek(); }
    CGExpSimpleGeometryR* PeekOverGeometry() const { return m_pOverGeometry.Peek(); }
    CGUIMessageArray* PeekCheckList() const { return m_pOnCheckMsgArray.Peek(); }
    CGUIMessageArray* PeekUncheckList() const { return m_pOnUncheckMsgArray.Peek(); }

    // ---- CGUIControl3 ----
    KV3_CONTROL_RECORD_SLOTS
    bool SetText(const char16_t* key) override;
    const char16_t* GetText() override;
    // Commands 19 and 20 set or clear Checked and notify, changed or not.
    KV3_CONTROL_MESSAGE_SLOT
    KV3_CONTROL_RESOURCE_SLOTS
    void OnStringsChanged() override;
    KV3_CONTROL_PRESS_SLOTS
    void Deactivate() override { OnMouseLeave(0); }
    // 1 normal, 2 over, 5 check geometry; 6 the active area; 9 the
    // caption's area.
    void SetPart(int32_t part, CEditParams* object) override;
    // HitTest: only the active area counts (its bounding rect through the
    // local transform).
    KV3_CONTROL_SHAPE_SLOTS
    void CopyFrom(CGUIControl3* other) override;

    bool m_blEnableUncheckByUI = true;
    CGRect m_rcActiveArea;
    uint32_t m_dwTextColorN = 0xFFFFFFFFu;
    uint32_t m_dwTextColorMO = 0xFFFFFFFFu;
    uint32_t m_dwTextColorMC = 0xFFFFFFFFu;
    uint32_t m_dwTextColorDis = 0xFF959595u;
    int32_t m_nSysCmdID = 0;
    CGString m_strUserCmdID;

private:
    struct Rows;
    bool Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound);
    void ToNormal() { ModifyStateFlags(GUICtrlState_Normal, GUICtrlState_MouseOver); }

    CGCountedRef<CGUIStaticText3> m_pStaticText;
    CGCountedRef<CGExpSimpleGeometryR> m_pCheckGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pNormalGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pOverGeometry;
    CGCountedRef<CGUIMessageArray> m_pOnCheckMsgArray;
    CGCountedRef<CGUIMessageArray> m_pOnUncheckMsgArray;
    bool m_blPosting = false;
};

}  // namespace KV3
