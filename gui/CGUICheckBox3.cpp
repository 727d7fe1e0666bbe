/*
 * Implements a two-state box whose checked bit sits in the control's state flags beside the
 * mouse-over and normal bits. Clicks, SetChecked and the on and off commands change that bit first
 * and then call NotifyCheckChanged, which posts a Command message followed by the message list for
 * the new state. Render chooses its geometry and caption colour from the same flags. Transfer
 * describes the record once for both reading and writing, and the property rows offer the fields
 * to an editor by name.
 */
#include "gui/CGUICheckBox3.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIStaticText3.h"
#include "gui/GUICaptionRows.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "gui/GUIPropertyRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGUIMessageArray.h"
#include "scene/EventEditTables.h"

namespace KV3 {

// Flags are OR-ed in so that those set by the base constructor stay. Both message lists exist from
// here on, but Clear drops them, so later code tests them for null or makes them again with
// GUIParts_Ensure.
CGUICheckBox3::CGUICheckBox3() : CGUIControl3(GUIKind_CheckBox) {
    m_strID.Assign(u"chkbox_");
    m_nGUICtrlFlags |= GUICtrl_WantUI;
    m_nCtrlStateFlags |= GUICtrlState_Normal;
    m_pOnCheckMsgArray.Adopt(new CGUIMessageArray());
    m_pOnUncheckMsgArray.Adopt(new CGUIMessageArray());
}

CGUICheckBox3::~CGUICheckBox3() { CGUICheckBox3::Clear(); }

void CGUICheckBox3::Clear() {
    // The lists are emptied before they are released because NotifyCheckChanged can hold its own
    // reference to one while posting; releasing alone would then leave the entries in place.
    if (m_pOnCheckMsgArray) m_pOnCheckMsgArray->Clear();
    if (m_pOnUncheckMsgArray) m_pOnUncheckMsgArray->Clear();
    m_pOnCheckMsgArray.Release();
    m_pOnUncheckMsgArray.Release();
    m_strUserCmdID.Clear();
    GUIParts_DropCaption(m_pStaticText);
    m_pCheckGeometry.Release();
    m_pNormalGeometry.Release();
    m_pOverGeometry.Release();
    CGUIControl3::Clear();
}

void CGUICheckBox3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* box = dynamic_cast<CGUICheckBox3*>(other);
    // The base part has been copied by now, whatever kind the source is; the fields below need a
    // real check box.
    if (!box || other->GetKind() != GUIKind_CheckBox) return;
    m_blEnableUncheckByUI = box->m_blEnableUncheckByUI;
    m_rcActiveArea = box->m_rcActiveArea;
    m_dwTextColorN = box->m_dwTextColorN;
    m_dwTextColorMO = box->m_dwTextColorMO;
    m_dwTextColorMC = box->m_dwTextColorMC;
    m_dwTextColorDis = box->m_dwTextColorDis;
    GUIParts_CopyCaption(m_pStaticText, box->m_pStaticText.Peek(), this);
    // The geometries are shared, not duplicated: both boxes point to the same three objects
    // afterwards. The message lists below are copied into lists this box owns.
    m_pCheckGeometry.Assign(box->m_pCheckGeometry.Peek());
    m_pNormalGeometry.Assign(box->m_pNormalGeometry.Peek());
    m_pOverGeometry.Assign(box->m_pOverGeometry.Peek());
    m_nSysCmdID = box->m_nSysCmdID;
    m_strUserCmdID.Assign(box->m_strUserCmdID);
    GUIParts_Ensure(m_pOnCheckMsgArray).CopyFrom(box->m_pOnCheckMsgArray.Peek());
    GUIParts_Ensure(m_pOnUncheckMsgArray).CopyFrom(box->m_pOnUncheckMsgArray.Peek());
}

// ---- Checking ----

void CGUICheckBox3::SetChecked(bool checked) {
    // Setting the present state again posts nothing, which also ends a loop where a handler sets
    // the same value back.
    if (checked == IsChecked()) return;
    ModifyStateFlags(checked ? GUICtrlState_Checked : 0u, checked ? 0u : GUICtrlState_Checked);
    NotifyCheckChanged();
}

bool CGUICheckBox3::NotifyCheckChanged() {
    // A call arriving while this box is already posting returns false here. The caller has changed
    // the checked bit by then, so the nested change stays but sends no messages of its own.
    CGUIPostGuard guard(*this, m_blPosting, u"CGUICheckBox3", m_strID.GetText());
    if (!guard) return false;
    CGCountedRef<CGUIControl3> self(this);
    // Read once before anything is posted: if a Command handler flips the box, the list that
    // follows still belongs to the state being announced.
    const bool checked = IsChecked();
    PostMessage(m_strID.GetText(), GUIMsg_Command, m_nSysCmdID, m_strUserCmdID.GetText(),
                static_cast<int32_t>(m_nCtrlStateFlags & GUICtrlState_Checked));
    // Counted because a handler may replace or drop the member while the list is being posted. A
    // missing list gives false, although the Command message has gone out.
    CGCountedRef<CGUIMessageArray> list(checked ? m_pOnCheckMsgArray.Peek() : m_pOnUncheckMsgArray.Peek());
    return list && GUIMessageArray_PostAll(list.Peek(), this);
}

bool CGUICheckBox3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                              int32_t flags) {
    // A message is refused only when both it and the box have an ID and the two differ; a null or
    // empty ID reaches the box whatever its own ID is.
    if (ctrlID && *ctrlID && m_strID.IsNotEmpty() && CompareID(ctrlID) != 0) return false;
    if (msgID == GUIMsg_Command && (sysCmd == GUISysCmd_CommandOn || sysCmd == GUISysCmd_CommandOff)) {
        const bool on = sysCmd == GUISysCmd_CommandOn;
        // Unlike SetChecked, this does not compare with the present state: CommandOn sent to a
        // checked box leaves the bit alone but posts the messages again.
        ModifyStateFlags(on ? GUICtrlState_Checked : 0u, on ? 0u : GUICtrlState_Checked);
        NotifyCheckChanged();
        return true;
    }
    return CGUIControl3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

// ---- Mouse ----

int32_t CGUICheckBox3::OnLButtonDown(float x, float y, uint32_t keys) {
    // Handlers run by the notification may drop the last outside reference; this one keeps the box
    // alive until the method returns.
    CGCountedRef<CGUIControl3> self(this);
    const int32_t result = CGUIControl3::OnLButtonDown(x, y, keys);
    if (!(result & GUIMouse_Took)) {
        ToNormal();
        return result;
    }
    ModifyStateFlags(GUICtrlState_MouseOver, 0);
    // With unchecking enabled each press flips the box, otherwise a press can only check it. Three
    // presses on an unchecked box give on, off, on and three notifications in the first case, but
    // a single notification in the second.
    if (m_blEnableUncheckByUI) {
        m_nCtrlStateFlags ^= GUICtrlState_Checked;
        NotifyCheckChanged();
    } else if (!IsChecked()) {
        ModifyStateFlags(GUICtrlState_Checked, 0);
        NotifyCheckChanged();
    }
    return result | GUIMouse_Caught;
}

int32_t CGUICheckBox3::OnMouseMove(float x, float y, uint32_t keys) {
    const int32_t result = CGUIControl3::OnMouseMove(x, y, keys);
    // A move the base did not take ends the hover state, so the over look goes even when no leave
    // call arrives.
    if (!(result & GUIMouse_Took)) {
        ToNormal();
        return result;
    }
    ModifyStateFlags(GUICtrlState_MouseOver, 0);
    return result | GUIMouse_Caught;
}

void CGUICheckBox3::OnMouseLeave(uint32_t keys) {
    CGUIControl3::OnMouseLeave(keys);
    if (m_nGUICtrlFlags & GUICtrl_WantUI) ToNormal();
}

// ---- Caption ----

CGUIStaticText3* CGUICheckBox3::GetOrCreateStaticText() {
    // The returned pointer carries a reference in addition to the box's own, and the caller has to
    // release it.
    CGUIStaticText3* caption = GUIParts_EnsureCaption(m_pStaticText, this);
    caption->AddRef();
    return caption;
}

bool CGUICheckBox3::SetText(const char16_t* key) {
    // No caption is made here: without one the key is dropped and the result is false.
    if (m_pStaticText) m_pStaticText->SetLocalizedText(key);
    return m_pStaticText.Peek() != nullptr;
}

const char16_t* CGUICheckBox3::GetText() { return m_pStaticText ? m_pStaticText->GetText() : nullptr; }

void CGUICheckBox3::OnStringsChanged() {
    if (m_pStaticText) m_pStaticText->OnStringsChanged();
    CGUIControl3::OnStringsChanged();
}

// ---- Device and drawing ----

void CGUICheckBox3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    GUIParts_Resources(m_pStaticText.Peek(),
                       {m_pCheckGeometry.Peek(), m_pNormalGeometry.Peek(), m_pOverGeometry.Peek()}, renderer, type,
                       true);
    CGUIControl3::OnCreateResources(renderer, type);
}

void CGUICheckBox3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    // The reverse of creation: the base releases first, then the caption and the geometries.
    CGUIControl3::OnReleaseResources(renderer, type);
    GUIParts_Resources(m_pStaticText.Peek(),
                       {m_pCheckGeometry.Peek(), m_pNormalGeometry.Peek(), m_pOverGeometry.Peek()}, renderer, type,
                       false);
}

bool CGUICheckBox3::Render(CGERenderer* renderer) {
    if (!renderer) return true;
    CGMatrix local;
    GetLocalTransform(local);
    // Everything up to the matching pop is drawn in the box's local space; an early return in
    // between would leave the matrix stack unbalanced.
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    if (m_pStaticText) {
        // Set on each draw, so a colour given directly to the caption does not last; change the
        // four state colours instead.
        m_pStaticText->m_dwFontColor =
            GUIParts_StateColor(m_nCtrlStateFlags, m_dwTextColorN, m_dwTextColorMO, m_dwTextColorMC, m_dwTextColorDis);
        m_pStaticText->Render(renderer);
    }
    const float alpha = GetEffectiveAlpha();
    // Mouse-over wins when both bits are set. With neither bit set there is no state geometry, yet
    // a checked box still draws its check mark.
    CGExpSimpleGeometryR* state = (m_nCtrlStateFlags & GUICtrlState_MouseOver) ? m_pOverGeometry.Peek()
                                  : (m_nCtrlStateFlags & GUICtrlState_Normal)  ? m_pNormalGeometry.Peek()
                                                                               : nullptr;
    // The order matters: the check geometry comes second so that it is drawn after the state
    // geometry.
    for (CGExpSimpleGeometryR* geometry : {state, IsChecked() ? m_pCheckGeometry.Peek() : nullptr}) {
        if (!geometry) continue;
        // Needed before each draw because copied boxes share geometries, and another box may have
        // left its own alpha there.
        geometry->SetAlpha(alpha);
        geometry->Render(renderer);
    }
    renderer->PopWorldMatrix();
    return true;
}

// ---- Hits and bounds ----

bool CGUICheckBox3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    return HitTestArea(m_rcActiveArea, x, y, depth, visibleOnly);
}

bool CGUICheckBox3::GetRect(CGRect& out, bool world) {
    TransformedArea(m_rcActiveArea, out, world);
    return true;
}

void CGUICheckBox3::SetPart(int32_t part, CEditParams* object) {
    // An object of another type becomes null here. For parts 1, 2 and 5 that empties the slot,
    // while parts 6 and 9 ignore it.
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object);
    CGRect bounds;
    switch (part) {
        case 1: m_pNormalGeometry.Assign(geometry); break;
        case 2: m_pOverGeometry.Assign(geometry); break;
        case 5: m_pCheckGeometry.Assign(geometry); break;
        case 6:
            // Only the bounds are taken, as the active area for hits and GetRect; the geometry
            // itself is not kept.
            if (geometry) geometry->GetBounds(m_rcActiveArea);
            break;
        case 9:
            if (geometry && geometry->GetBounds(bounds))
                GUIParts_EnsureCaption(m_pStaticText, this)->SetTextArea(bounds);
            break;
        default: break;
    }
}

// ---- Record ----

bool CGUICheckBox3::Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) {
    // The order of the calls is the layout of the record, and the version must come first because
    // the From tests depend on it. The chain stops at the first failure, so a failed read leaves
    // the earlier fields already changed.
    if (!(t.Version() && t.Components(m_rcActiveArea) && t.Int32(m_nSysCmdID) && t.String(m_strUserCmdID) &&
          GUIParts_Geometry(t, m_pCheckGeometry, renderer) && GUIParts_Geometry(t, m_pNormalGeometry, renderer) &&
          GUIParts_Geometry(t, m_pOverGeometry, renderer) &&
          GUIParts_Caption(t, m_pStaticText, this, renderer, sound))) {
        return false;
    }
    // Fields a record is too old to hold keep their present values. A version 3 record, for
    // example, brings the lists and the uncheck flag but leaves the four colours as they were.
    if (t.From(2) && !(GUIParts_Messages(t, m_pOnCheckMsgArray) && GUIParts_Messages(t, m_pOnUncheckMsgArray))) {
        return false;
    }
    if (t.From(3) && !t.Bool(m_blEnableUncheckByUI)) return false;
    return !t.From(4) || (t.UInt32(m_dwTextColorN) && t.UInt32(m_dwTextColorMO) && t.UInt32(m_dwTextColorMC) &&
                          t.UInt32(m_dwTextColorDis));
}

bool CGUICheckBox3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    // Writing always uses the newest layout, so each From test up to kOwnVersion passes and a
    // record read from an older version grows when saved.
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t, nullptr, nullptr);
}

bool CGUICheckBox3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t, renderer, sound);
}

// ---- Properties ----

struct CGUICheckBox3::Rows {
    using C = CGUICheckBox3;
    // Edits go through SetPart, so Part must be one of its numbers for a geometry slot: 1, 2 or 5.
    // A value that GUIRow_GeometryOf refuses changes nothing.
    template <int32_t Part>
    static bool SetGeometry(C& c, const CEditParamValue& value) {
        CGExpSimpleGeometryR* geometry = nullptr;
        if (!GUIRow_GeometryOf(value, geometry)) return false;
        c.SetPart(Part, geometry);
        return true;
    }
};

const CPropertyRowTable& CGUICheckBox3::GetPropertyRows() {
    using R = TPropertyRows<CGUICheckBox3>;
    using C = CGUICheckBox3;
    using K = TGUICaptionRows<C, C, &C::m_pStaticText>;
    using Check = TGUIObjectRow<C, CGUIMessageArray, &C::m_pOnCheckMsgArray>;
    using Uncheck = TGUIObjectRow<C, CGUIMessageArray, &C::m_pOnUncheckMsgArray>;
    using NormalG = TGUIObjectRow<C, CGExpSimpleGeometryR, &C::m_pNormalGeometry>;
    using OverG = TGUIObjectRow<C, CGExpSimpleGeometryR, &C::m_pOverGeometry>;
    using CheckG = TGUIObjectRow<C, CGExpSimpleGeometryR, &C::m_pCheckGeometry>;
    static constexpr SPropertyRow kHead[] = {
        R::Group(u"Checkbox properties"),
        R::Field<nEPT_Bool, &C::m_blEnableUncheckByUI>(u"m_blEnableUncheckByUI", u"Enable uncheck by UI"),
        R::Field<nEPT_Rect, &C::m_rcActiveArea>(u"m_rcActiveArea", u"Active Area"),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nSysCmdID>(u"m_nSysCmdID", u"System Command ID"), nEPT_Enum),
        R::Field<nEPT_String, &C::m_strUserCmdID>(u"m_strUserCmdID", u"User Command ID"),
        R::Custom<nEPT_Object, Check::Get>(u"m_pOnCheckMsgArray", u"OnCheck GUIMsg Array"),
        R::Custom<nEPT_Object, Uncheck::Get>(u"m_pOnUncheckMsgArray", u"OnUncheck GUIMsg Array"),
    };
    static constexpr SPropertyRow kLooks[] = {
        R::Custom<nEPT_Object, NormalG::Get, Rows::SetGeometry<1>>(u"m_pNormalGeometry", u"Normal Geometry"),
        R::Custom<nEPT_Object, OverG::Get, Rows::SetGeometry<2>>(u"m_pOverGeometry", u"Over Geometry"),
        R::Custom<nEPT_Object, CheckG::Get, Rows::SetGeometry<5>>(u"m_pCheckGeometry", u"Check Geometry"),
        R::End(u"__Checkbox properties"),
    };
    // The group opened in the head rows is closed by the last row of the looks, so the colour and
    // caption rows have to stay between them.
    static constexpr auto kRows = PropertyRows_Join(kHead, K::Colors(), K::Caption(), kLooks);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUICheckBox3::GetPropertyClassID(const char16_t* name) {
    auto is = [&](const char16_t* wanted) { return name && Str_Compare(name, wanted) == 0; };
    if (is(u"m_pNormalGeometry") || is(u"m_pOverGeometry") || is(u"m_pCheckGeometry")) {
        return CGExpSimpleGeometryR::kClassID;
    }
    if (is(u"m_pStaticText")) return CGUIStaticText3::kClassID;
    // The lists report the class of the object actually held, or 0 when there is none; geometries
    // and the caption report a fixed class even while their slot is empty.
    if (is(u"m_pOnCheckMsgArray")) return m_pOnCheckMsgArray ? m_pOnCheckMsgArray->GetClassID() : 0;
    if (is(u"m_pOnUncheckMsgArray")) return m_pOnUncheckMsgArray ? m_pOnUncheckMsgArray->GetClassID() : 0;
    return CGUIControl3::GetPropertyClassID(name);
}

namespace {
// The text must match the row's name in GetPropertyRows. That row stores an integer but is shown
// as an enum, so the four methods below must all answer for it; a null name goes to the base.
bool IsSysCmd(const char16_t* name) { return name && Str_Compare(name, u"m_nSysCmdID") == 0; }
}  // namespace

int32_t CGUICheckBox3::GetEnumCount(const char16_t* name) {
    return IsSysCmd(name) ? GUIParts_SysCmdCount() : CGUIControl3::GetEnumCount(name);
}

int32_t CGUICheckBox3::GetEnumValueType(const char16_t* name) {
    return IsSysCmd(name) ? nEPT_Int : CGUIControl3::GetEnumValueType(name);
}

const char16_t* const* CGUICheckBox3::GetEnumNames(const char16_t* name) {
    return IsSysCmd(name) ? GUIParts_SysCmdNames() : CGUIControl3::GetEnumNames(name);
}

const int32_t* CGUICheckBox3::GetEnumValues(const char16_t* name) {
    return IsSysCmd(name) ? GUIParts_SysCmdValues() : CGUIControl3::GetEnumValues(name);
}

}  // namespace KV3
