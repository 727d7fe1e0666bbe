// The balloon container: its body from the children, the frame, clicks,
// record, copies and properties.
#include "gui/CGUIBalonContainer3.h"

#include <algorithm>

#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUITileFrame.h"
#include "gui/GUIBalloonRows.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "gui/GUIPropertyRows.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "scene/CGUIMessageArray.h"
#include "scene/EventEditTables.h"

namespace KV3 {

// The list is made here so that a new container has one to fill; after Clear the slot is null, and
// the code using it has to allow for that.
CGUIBalonContainer3::CGUIBalonContainer3() : CGUIContainer3(GUIKind_BalonContainer) {
    m_strID.Assign(u"blcont_");
    m_nGUICtrlFlags |= GUICtrl_WantUI;
    m_nCtrlStateFlags |= GUICtrlState_Normal;
    m_pOnCmdMsgArray.Adopt(new CGUIMessageArray());
}

CGUIBalonContainer3::~CGUIBalonContainer3() { CGUIBalonContainer3::Clear(); }

// The list is emptied before it is released, so any other holder of it is left with an empty list
// too.
void CGUIBalonContainer3::Clear() {
    ResetFrame();
    m_vPos = {};
    m_strID.Clear();
    if (m_pOnCmdMsgArray) m_pOnCmdMsgArray->Clear();
    m_pOnCmdMsgArray.Release();
    CGUIContainer3::Clear();
}

// ---- Body and resources ----

void CGUIBalonContainer3::RecalcChildrenRect() {
    // The base class must run first: it sets the container rect that is read and widened below.
    CGUIContainer3::RecalcChildrenRect();
    const CGRect& u = GetContainerRect();
    // The rect only grows, evenly about its centre. Children spanning 10 to 30 with a minimum
    // width of 50 have the centre 20, which gives -5 to 45. A span wider than the minimum stays as
    // it is.
    const float w = std::max(u.right - u.left, m_fMinWidth);
    const float h = std::max(u.bottom - u.top, m_fMinHeight);
    const float cx = (u.left + u.right) / 2, cy = (u.top + u.bottom) / 2;
    SetContainerRect({cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, 0.0f});
}

// Adds the margins on the fly and leaves the container rect alone, so repeated calls do not pile
// them up. A rect from -5 to 45 with a horizontal margin of 8 gives a body from -13 to 53.
CGRect CGUIBalonContainer3::FrameBody() const {
    const CGRect& b = GetContainerRect();
    return {b.left - m_fBorderMarginH, b.top - m_fBorderMarginV, b.right + m_fBorderMarginH,
            b.bottom + m_fBorderMarginV, b.z};
}

void CGUIBalonContainer3::LoadResources() {
    CGCountedRef<CGUIManager3> manager;
    // Adopt takes over the count that GetManager hands out, so it is released when this function
    // ends.
    manager.Adopt(GetManager());
    if (manager && manager->PeekRenderer() && m_strTexName.IsNotEmpty()) TakeTexture(manager->PeekRenderer());
    // Runs even without a manager, renderer or texture name, since the layout does not depend on
    // the atlas.
    RecalcRect();
}

void CGUIBalonContainer3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    // The frame's atlas is taken before the base class does its part; on release the order is the
    // other way round.
    RetakeTexture(renderer, type);
    CGUIContainer3::OnCreateResources(renderer, type);
}

void CGUIBalonContainer3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    CGUIContainer3::OnReleaseResources(renderer, type);
    DropTexture(type);
}

// ---- Clicks and messages ----

void CGUIBalonContainer3::OnCommandClick() {
    // A posted message may lead back to a click on this same container. The guard then stops the
    // inner call, so the round ends instead of repeating.
    CGUIPostGuard guard(*this, m_blPosting, u"CGUIBalonContainer3", m_strID.GetText());
    if (!guard) return;
    CGCountedRef<CGUIControl3> self(this);
    // The container's own command goes out first, under its own ID, and the stored list follows.
    PostMessage(m_strID.GetText(), GUIMsg_Command, GUISysCmd_None, nullptr, 0);
    // A message just posted may clear this control and release its list. The local reference keeps
    // the list alive while it posts.
    CGCountedRef<CGUIMessageArray> list(m_pOnCmdMsgArray.Peek());
    if (list) GUIMessageArray_PostAll(list.Peek(), this);
}

int32_t CGUIBalonContainer3::OnLButtonDown(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    const int32_t result = CGUIContainer3::OnLButtonUp(x, y, keys);
    if (result & GUIMouse_Took) OnCommandClick();
    return result | GUIMouse_Caught;
}

int32_t CGUIBalonContainer3::OnLButtonUp(float x, float y, uint32_t keys) {
    // Holds the control while the click is posted, since a message may let go of it.
    CGCountedRef<CGUIControl3> self(this);
    const int32_t result = CGUIContainer3::OnLButtonUp(x, y, keys);
    if (result & GUIMouse_Took) OnCommandClick();
    return result;
}

bool CGUIBalonContainer3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                                    int32_t flags) {
    if (msgID == GUIMsg_Command) {
        // The ID is tested here only for commands; other messages go on to the base class with
        // their ID unchecked.
        if (ctrlID && *ctrlID && CompareID(ctrlID) != 0) return false;
        if (sysCmd == GUISysCmd_SetFullScreenRect || sysCmd == GUISysCmd_SetNormalRect) {
            // Both commands share this line: the first makes the flag true, the second makes it
            // false.
            m_blFullScreenRect = sysCmd == GUISysCmd_SetFullScreenRect;
            return true;
        }
    }
    return CGUIControl3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

// With m_blFullScreenRect set, each point counts as a hit at the container's own depth, wherever
// the frame is, so the balloon catches clicks beside it as well. The visibility test comes first,
// or a hidden balloon would catch them too.
bool CGUIBalonContainer3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    if (!m_blFullScreenRect) return CGUIContainer3::HitTest(x, y, depth, visibleOnly);
    if (depth) *depth = m_vPos.z;
    return true;
}

// Gives the body with its margins, not the bare container rect, and succeeds even without
// children.
bool CGUIBalonContainer3::GetRect(CGRect& out, bool world) {
    TransformedArea(FrameBody(), out, world);
    return true;
}

// ---- Drawing ----

bool CGUIBalonContainer3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    renderer->ApplyTransforms();
    // With the depth test off, the pieces of the frame cover one another in the order they are
    // drawn.
    renderer->SetZEnable(false);
    const float alpha = GetEffectiveAlpha();
    DrawFrame(renderer, FrameBody(), ColorARGB_ScaleAlpha(m_dwBackColor, alpha),
              ColorARGB_ScaleAlpha(m_dwBorderColor, alpha));
    // The matrix is restored before the base class draws, so it starts from the caller's matrix
    // and not from one that already holds this control's transform.
    renderer->PopWorldMatrix();
    return CGUIContainer3::Render(renderer);
}

// ---- Record and copies ----

bool CGUIBalonContainer3::Transfer(CRecordTransfer& t) {
    // The version must come first, because the From tests below depend on it. A version 3 record
    // ends after the centre pieces: From(4) and From(5) are false, the list and the minimum sizes
    // keep their present values, and the result is still true.
    if (!(t.Version() && t.Float(m_fAlpha) && t.UInt32(m_dwBackColor) && t.UInt32(m_dwBorderColor) &&
          t.Float(m_fBorderMarginH) && t.Float(m_fBorderMarginV) && t.Bool(m_blFullScreenRect) &&
          TransferTiles(t))) {
        return false;
    }
    if (t.From(2) && !TransferAppendix(t)) return false;
    if (t.From(3) && !TransferCentres(t)) return false;
    if (t.From(4) && !GUIParts_Messages(t, m_pOnCmdMsgArray)) return false;
    return !t.From(5) || (t.Float(m_fMinWidth) && t.Float(m_fMinHeight));
}

bool CGUIBalonContainer3::Write(CGFile* file) {
    if (!CGUIContainer3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t);
}

bool CGUIBalonContainer3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIContainer3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t)) return false;
    // The size is checked before anything can draw with it. LoadResources comes last because it
    // needs the texture name, the margins and the minimum sizes just read.
    CheckTileSize(u"CGUIBalonContainer3::Read", m_strID.GetText());
    LoadResources();
    return true;
}

void CGUIBalonContainer3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    // Runs before the cast, so a control of another kind still passes on what the base class can
    // copy.
    CGUIContainer3::CopyFrom(other);
    auto* c = dynamic_cast<CGUIBalonContainer3*>(other);
    if (!c) return;
    m_fAlpha = c->m_fAlpha;
    CopyFrameFrom(*c);
    // The messages are copied into this container's own list, which is made if Clear has released
    // it. The atlas, by contrast, is shared.
    GUIParts_Ensure(m_pOnCmdMsgArray).CopyFrom(c->m_pOnCmdMsgArray.Peek());
    m_fMinWidth = c->m_fMinWidth;
    m_fMinHeight = c->m_fMinHeight;
}

// ---- Properties ----

struct CGUIBalonContainer3::Rows {
    using C = CGUIBalonContainer3;
    // Attached to the margin rows, because the frame body is built from the margins and the
    // control's rect has to follow an edit.
    static void Recalc(void* owner) { static_cast<C*>(owner)->RecalcRect(); }
    static bool RecalcCommand(C& c) {
        c.RecalcRect();
        return false;
    }
};

const CPropertyRowTable& CGUIBalonContainer3::GetPropertyRows() {
    using R = TPropertyRows<CGUIBalonContainer3>;
    using C = CGUIBalonContainer3;
    using K = TGUIBalloonRows<C>;
    using List = TGUIObjectRow<C, CGUIMessageArray, &C::m_pOnCmdMsgArray>;
    static constexpr SPropertyRow kHead[] = {
        R::Group(u"Balon Container"),
        R::Field<nEPT_Float, &C::m_fMinWidth>(u"m_fMinWidth", u"Min Width"),
        R::Field<nEPT_Float, &C::m_fMinHeight>(u"m_fMinHeight", u"Min Height"),
        R::Field<nEPT_Float, &C::m_fDelayComplete>(u"m_fDelayComplete", u"Delay Complete"),
    };
    static constexpr SPropertyRow kMargins[] = {
        R::Field<nEPT_Float, &C::m_fBorderMarginH>(u"m_fBorderMarginH", u"Horisontal margin").Then(Rows::Recalc),
        R::Field<nEPT_Float, &C::m_fBorderMarginV>(u"m_fBorderMarginV", u"Verical margin").Then(Rows::Recalc),
        R::Field<nEPT_Bool, &C::m_blFullScreenRect>(u"m_blFullScreenRect", u"Fullscreen rect"),
    };
    // The list row has a getter only, so this table offers no way to put another list object in
    // its place.
    static constexpr SPropertyRow kTail[] = {
        R::Custom<nEPT_Object, List::Get>(u"m_pOnCmdMsgArray", u"Command GUIMsg Array"),
        R::Command<Rows::RecalcCommand>(u"cmd_recalc_layout", u"Recalc Rect"),
        R::End(u"__Balon Container"),
    };
    // The joined parts appear in this order, between the group's opening row in kHead and its end
    // row in kTail, so those two must stay first and last.
    static constexpr auto kRows = PropertyRows_Join(kHead, K::Colors(), kMargins, K::Tiles(), kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// Answers for the list row itself, with 0 when there is no list; other names, and a null one, go
// to the base class.
int32_t CGUIBalonContainer3::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pOnCmdMsgArray") == 0) {
        return m_pOnCmdMsgArray ? m_pOnCmdMsgArray->GetClassID() : 0;
    }
    return CGUIContainer3::GetPropertyClassID(name);
}

KV3_CONTROL_ENUM_DEFINITIONS(CGUIBalonContainer3, CGUIContainer3, kGUIBalloonEnums)

}  // namespace KV3
