/*
 * Slides a container panel between a hidden and an active place and fades it on the way.
 * m_fSlidePos runs from 0 (hidden) to 1 (active), and m_nSlideState tells whether the panel rests
 * or which way it moves. Commands, mouse input, the countdown, loading and an edit of the Fixed
 * property set the state through StartSlide, which first posts a list, or through Toggle, which
 * posts none. Update then moves the position and on arrival sends the show or hide messages. The
 * record keeps the setup, the data block the running slide.
 */
#include "gui/CGUIHidePanel3.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "gui/GUIPropertyRows.h"
#include "scene/CGUIMessageArray.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr const char16_t* kAnchorVNames[] = {u"Center", u"Top", u"Bottom"};
constexpr const char16_t* kAnchorHNames[] = {u"Center", u"Left", u"Right"};
// Both name lists share these values, which the anchor members hold: 1 is Top or Left, 2 is Bottom
// or Right.
constexpr int32_t kAnchorValues[] = {0, 1, 2};
constexpr SEditChoices kUIHidePanel3Enums[] = {
    EditChoices(u"m_nAnchorActiveV", kAnchorVNames, kAnchorValues),
    EditChoices(u"m_nAnchorHideV", kAnchorVNames, kAnchorValues),
    EditChoices(u"m_nAnchorActiveH", kAnchorHNames, kAnchorValues),
    EditChoices(u"m_nAnchorHideH", kAnchorHNames, kAnchorValues),
};
constexpr const char16_t* kMaskNames[] = {u"OnMouseLBtn_Activate", u"OnMouseLBtn_Invert", u"OnMouseMove_Activate"};
constexpr int32_t kMaskValues[] = {0x1, 0x2, 0x4};
constexpr SEditChoices kFlags[] = {EditChoices(u"m_nUIMask", kMaskNames, kMaskValues)};

bool IsSysCmd(const char16_t* name) { return name && Str_Compare(name, u"m_nOnHideSysCmdID") == 0; }

// Top adds half the height and Bottom takes it away, while HorizontalOffset subtracts for Left and
// adds for Right. With a height of 80 the results are 40 and -40, and 0 for other values.
float VerticalOffset(int32_t anchor, float half) {
    if (anchor == CGUIHidePanel3::kTop) return half;
    return anchor == CGUIHidePanel3::kBottom ? -half : 0.0f;
}

float HorizontalOffset(int32_t anchor, float half) {
    if (anchor == CGUIHidePanel3::kLeft) return -half;
    return anchor == CGUIHidePanel3::kRight ? half : 0.0f;
}

}  // namespace

CGUIHidePanel3::CGUIHidePanel3() : CGUIContainer3(GUIKind_HidePanel) {
    m_strID.Assign(u"hidepanel_");
    m_nGUICtrlFlags = GUICtrl_Visible | GUICtrl_WantTU | GUICtrl_WantUI;
    m_pOnHide.Adopt(new CGUIMessageArray());
    m_pOnShow.Adopt(new CGUIMessageArray());
    m_pOnPreHide.Adopt(new CGUIMessageArray());
    m_pOnPreShow.Adopt(new CGUIMessageArray());
}

CGUIHidePanel3::~CGUIHidePanel3() { CGUIHidePanel3::Clear(); }

void CGUIHidePanel3::Clear() {
    // The loop goes over addresses so that Release empties the members themselves. Clearing comes
    // first, so a list that PostList still holds loses its entries too.
    for (auto* list : {&m_pOnHide, &m_pOnShow, &m_pOnPreHide, &m_pOnPreShow}) {
        if (*list) (*list)->Clear();
        list->Release();
    }
    CGUIContainer3::Clear();
}

void CGUIHidePanel3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIContainer3::CopyFrom(other);
    auto* panel = dynamic_cast<CGUIHidePanel3*>(other);
    if (!panel) return;
    m_vPosActive = panel->m_vPosActive;
    m_vPosHide = panel->m_vPosHide;
    m_blFixed = panel->m_blFixed;
    m_fHideSpeed = panel->m_fHideSpeed;
    m_fShowDelay = panel->m_fShowDelay;
    m_fAlphaActive = panel->m_fAlphaActive;
    m_fAlphaHide = panel->m_fAlphaHide;
    m_nOnHideSysCmdID = panel->m_nOnHideSysCmdID;
    m_strOnHideUserCmdID.Assign(panel->m_strOnHideUserCmdID);
    m_blFirstHide = panel->m_blFirstHide;
    // The offsets follow from the anchors and the container rect, and are copied ready-made.
    // m_fSlidePos, m_nSlideState and the countdown are not copied here, so the panel goes on with
    // its own slide.
    m_vActiveOffset = panel->m_vActiveOffset;
    m_vHideOffset = panel->m_vHideOffset;
    m_nAnchorActiveV = panel->m_nAnchorActiveV;
    m_nAnchorHideV = panel->m_nAnchorHideV;
    m_nAnchorActiveH = panel->m_nAnchorActiveH;
    m_nAnchorHideH = panel->m_nAnchorHideH;
    m_blSendMsgAlways = panel->m_blSendMsgAlways;
    m_blWorkLikeContainer = panel->m_blWorkLikeContainer;
    GUIParts_Ensure(m_pOnHide).CopyFrom(panel->m_pOnHide.Peek());
    GUIParts_Ensure(m_pOnShow).CopyFrom(panel->m_pOnShow.Peek());
    GUIParts_Ensure(m_pOnPreHide).CopyFrom(panel->m_pOnPreHide.Peek());
    GUIParts_Ensure(m_pOnPreShow).CopyFrom(panel->m_pOnPreShow.Peek());
}

// ---- Sliding ----

void CGUIHidePanel3::PostList(CGUIMessageArray* list) {
    // A handler could clear the panel while its list is being posted, so the list gets a reference
    // of its own. If the guard on m_blPosting refuses, the list is dropped, not queued.
    CGCountedRef<CGUIMessageArray> held(list);
    if (!held) return;
    CGUIPostGuard guard(*this, m_blPosting, u"CGUIHidePanel3", m_strID.GetText());
    if (guard) GUIMessageArray_PostAll(held.Peek(), this);
}

// The list is posted before the state changes. The panel holds itself meanwhile, since a handler
// could drop it and members are written after the post.
void CGUIHidePanel3::StartSlide(bool toActive) {
    CGCountedRef<CGUIControl3> self(this);
    PostList(toActive ? m_pOnPreShow.Peek() : m_pOnPreHide.Peek());
    // -1 stops the countdown, because Update counts only from 0 upwards.
    m_fShowCountdown = -1.0f;
    // A fixed panel goes to active whichever way was asked, or stays there. A free one enters the
    // slide even when it is already at that end: from position 1, kToActive ends at the next
    // Update step and posts OnShow again. Callers that want no repeat test the state first.
    if (!m_blFixed) {
        m_nSlideState = toActive ? kToActive : kToHidden;
    } else if (m_nSlideState != kActive) {
        m_nSlideState = kToActive;
    }
}

void CGUIHidePanel3::Toggle() {
    m_fShowCountdown = -1.0f;
    if (m_blFixed) {
        if (m_nSlideState != kActive) m_nSlideState = kToActive;
        return;
    }
    // The sign of the state tells the side, so a slide can turn round midway: at 0.4 on the way to
    // active, the panel runs back from 0.4 to 0. State 0 is left alone.
    if (m_nSlideState > 0) {
        m_nSlideState = kToHidden;
    } else if (m_nSlideState < 0) {
        m_nSlideState = kToActive;
    }
}

void CGUIHidePanel3::SlideToActive() {
    if (m_nSlideState != kActive) StartSlide(true);
}

// Only a panel at rest in hidden is skipped. A call during a slide to hidden goes through
// StartSlide and posts OnPreHide again.
void CGUIHidePanel3::SlideToHidden() {
    if (m_nSlideState != kHidden) StartSlide(false);
}

void CGUIHidePanel3::SendOnShow() { PostList(m_pOnShow.Peek()); }

void CGUIHidePanel3::SendOnHide() {
    CGCountedRef<CGUIControl3> self(this);
    if (m_nOnHideSysCmdID != 0 || m_strOnHideUserCmdID.IsNotEmpty()) {
        // The inner scope matters: this guard has to end before PostList makes its own on the same
        // flag, or the OnHide list would be refused. Either ID is enough, so a user command works
        // with system command 0.
        CGUIPostGuard guard(*this, m_blPosting, u"CGUIHidePanel3", m_strID.GetText());
        if (guard) PostMessage(nullptr, GUIMsg_Command, m_nOnHideSysCmdID, m_strOnHideUserCmdID.GetText(), 0);
    }
    PostList(m_pOnHide.Peek());
}

CGVector3 CGUIHidePanel3::Place(float position, bool withOffsets) const {
    CGVector3 hide = m_vPosHide;
    CGVector3 active = m_vPosActive;
    if (withOffsets) {
        hide = {hide.x + m_vHideOffset.x, hide.y + m_vHideOffset.y, hide.z + m_vHideOffset.z};
        active = {active.x + m_vActiveOffset.x, active.y + m_vActiveOffset.y, active.z + m_vActiveOffset.z};
    }
    // A straight blend of the two ends: hide.x 100, active.x 200 and position 0.25 give 100 * 0.75
    // + 200 * 0.25 = 125.
    const float rest = 1.0f - position;
    return {hide.x * rest + active.x * position, hide.y * rest + active.y * position,
            hide.z * rest + active.z * position};
}

void CGUIHidePanel3::Update(float seconds) {
    CGCountedRef<CGUIControl3> self(this);
    // While the panel is invisible or works as a plain container, slide and countdown stand still.
    if (!IsVisible() || m_blWorkLikeContainer) {
        CGUIContainer3::Update(seconds);
        return;
    }
    const int32_t entered = m_nSlideState;
    if (entered == kToActive) {
        // m_fHideSpeed is the share of the way per second, in both directions: at 2 the full way
        // takes half a second, and a frame of 0.1 s adds 0.2.
        m_fSlidePos += seconds * m_fHideSpeed;
        if (m_fSlidePos >= 1.0f) {
            // Position, state and countdown are set before the message, so a handler that starts a
            // new slide is not overwritten.
            m_fSlidePos = 1.0f;
            m_nSlideState = kActive;
            m_fShowCountdown = m_fShowDelay;
            SendOnShow();
        }
    } else if (entered == kToHidden) {
        m_fSlidePos -= seconds * m_fHideSpeed;
        if (m_fSlidePos <= 0.0f) {
            m_fSlidePos = 0.0f;
            m_nSlideState = kHidden;
            SendOnHide();
        }
    } else if (entered == kActive || entered == kHidden) {
        // The countdown to hiding pauses while the pointer is inside and then goes on with what
        // was left: of 3 s, one second outside leaves 2, however long the pointer then stays in. A
        // negative m_fShowDelay never starts it.
        if (!m_blFixed && !m_blPointerInside && m_fShowCountdown >= 0.0f) {
            m_fShowCountdown -= seconds;
            if (m_fShowCountdown <= 0.0f) StartSlide(false);
        }
        CGUIContainer3::Update(seconds);
        return;
    }
    // The frame of arrival also gets here, so the exact end position is applied; a resting panel
    // has returned above.
    SetPosition(m_fSlidePos);
    CGUIContainer3::Update(seconds);
}

float CGUIHidePanel3::GetEffectiveAlpha() {
    const float p = m_fSlidePos;
    // The fade follows the slide: with m_fAlphaHide 0.2 and m_fAlphaActive 1, position 0.5 gives
    // 0.6, multiplied by the container's alpha.
    return CGUIContainer3::GetEffectiveAlpha() * ((1.0f - p) * m_fAlphaHide + p * m_fAlphaActive);
}

void CGUIHidePanel3::RecalcRect() {
    // The base call comes first so that the halves are taken from the new container rect. For 200
    // wide and 100 high, Left gives x -100 and Top gives y 50.
    CGUIContainer3::RecalcRect();
    const CGRect& rect = GetContainerRect();
    const float halfHeight = (rect.bottom - rect.top) * 0.5f;
    const float halfWidth = (rect.right - rect.left) * 0.5f;
    m_vHideOffset = {HorizontalOffset(m_nAnchorHideH, halfWidth), VerticalOffset(m_nAnchorHideV, halfHeight), 0.0f};
    m_vActiveOffset = {HorizontalOffset(m_nAnchorActiveH, halfWidth), VerticalOffset(m_nAnchorActiveV, halfHeight),
                       0.0f};
}

// ---- Messages and mouse ----

bool CGUIHidePanel3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                               int32_t flags) {
    if (msgID != GUIMsg_Command || m_blWorkLikeContainer) {
        return CGUIContainer3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
    }
    // A command that names another control stops here and does not reach the container's handler.
    // A null or empty ID, or a panel without an ID, lets it through.
    if (ctrlID && *ctrlID && m_strID.IsNotEmpty() && CompareID(ctrlID) != 0) return false;
    switch (sysCmd) {
        case GUISysCmd_FixHidePanel:
            // StartSlide reads m_blFixed, so it is set first: flags other than 0 pin the panel in
            // active, 0 frees it and sends it to hidden.
            m_blFixed = flags != 0;
            StartSlide(m_blFixed);
            return true;
        case GUISysCmd_Show:
            if (m_nSlideState != kActive) {
                StartSlide(true);
                return true;
            }
            // Already active: the command only starts the delay afresh, and OnShow is posted again
            // only with m_blSendMsgAlways. Hide below treats OnHide the same way.
            m_fShowCountdown = m_fShowDelay;
            if (m_blSendMsgAlways) SendOnShow();
            return true;
        case GUISysCmd_Hide:
            if (m_nSlideState != kHidden) {
                StartSlide(false);
            } else if (m_blSendMsgAlways) {
                SendOnHide();
            }
            return true;
        case GUISysCmd_InvertShowHide: Toggle(); return true;
        default: return CGUIContainer3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
    }
}

int32_t CGUIHidePanel3::OnLButtonDown(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    // The container goes first, since the Took bit of its result decides whether the pointer
    // counts as inside.
    const int32_t result = CGUIContainer3::OnLButtonDown(x, y, keys);
    m_blPointerInside = (result & GUIMouse_Took) != 0;
    if (!m_blPointerInside || m_blWorkLikeContainer) return result;
    if (m_nUIMask & kPressInverts) {
        Toggle();
    } else if ((m_nUIMask & kPressActivates) && m_nSlideState <= 0) {
        StartSlide(true);
    }
    return result;
}

int32_t CGUIHidePanel3::OnMouseMove(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    const int32_t result = CGUIContainer3::OnMouseMove(x, y, keys);
    m_blPointerInside = (result & GUIMouse_Took) != 0;
    // Without the state test, each move over the panel would call StartSlide and post OnPreShow
    // again.
    if (m_blPointerInside && (m_nUIMask & kMoveActivates) && !m_blWorkLikeContainer && m_nSlideState <= 0) {
        StartSlide(true);
    }
    return result;
}

void CGUIHidePanel3::OnMouseLeave(uint32_t) { m_blPointerInside = false; }

// ---- Record ----

bool CGUIHidePanel3::Transfer(CRecordTransfer& t) {
    // One chain serves reading and writing, so its order is the file layout. Parts newer than the
    // record are skipped and their members keep their values: a version 5 record ends after the
    // OnHide and OnShow lists.
    if (!(t.Version() && t.Components(m_vPosActive) && t.Components(m_vPosHide) && t.Float(m_fHideSpeed) &&
          t.Float(m_fShowDelay) && t.Bool(m_blFixed))) {
        return false;
    }
    if (t.From(2) && !(t.Float(m_fAlphaActive) && t.Float(m_fAlphaHide))) return false;
    if (t.From(3) && !(t.Int32(m_nOnHideSysCmdID) && t.String(m_strOnHideUserCmdID))) return false;
    if (t.From(4) && !t.Bool(m_blFirstHide)) return false;
    if (t.From(5) && !(t.Int32(m_nUIMask) && GUIParts_Messages(t, m_pOnHide) && GUIParts_Messages(t, m_pOnShow))) {
        return false;
    }
    if (t.From(6) && !(t.Int32(m_nAnchorHideV) && t.Int32(m_nAnchorActiveV))) return false;
    if (t.From(7) && !(t.Int32(m_nAnchorHideH) && t.Int32(m_nAnchorActiveH))) return false;
    if (t.From(8) && !t.Bool(m_blSendMsgAlways)) return false;
    if (t.From(9) && !(GUIParts_Messages(t, m_pOnPreHide) && GUIParts_Messages(t, m_pOnPreShow))) return false;
    return !t.From(10) || t.Bool(m_blWorkLikeContainer);
}

bool CGUIHidePanel3::Write(CGFile* file) {
    if (!CGUIContainer3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t);
}

bool CGUIHidePanel3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIContainer3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t)) return false;
    // The offsets need the anchors, which Transfer has only now filled.
    RecalcRect();
    // The record holds no slide position, so a load starts a slide and posts its OnPreHide or
    // OnPreShow list: to hidden with m_blFirstHide, otherwise to active. A fixed panel goes to
    // active in either case.
    StartSlide(!m_blFirstHide);
    return true;
}

// ---- Data block ----

CGUIControlDataBlock* CGUIHidePanel3::CreateDataBlock() {
    auto* block = new CGUIHidePanelDataBlock();
    FillDataBlock(block);
    return block;
}

bool CGUIHidePanel3::FillDataBlock(CGUIControlDataBlock* block) {
    if (!CGUIContainer3::FillDataBlock(block)) return false;
    auto* own = dynamic_cast<CGUIHidePanelDataBlock*>(block);
    // A block of another type is not an error: the container part has been filled and the rest is
    // left out.
    if (!own || block->GetType() != GUIBlock_HidePanel) return true;
    own->m_fSlidePos = m_fSlidePos;
    own->m_blFixed = m_blFixed;
    own->m_nSlideState = m_nSlideState;
    own->m_fShowCountdown = m_fShowCountdown;
    return true;
}

bool CGUIHidePanel3::ApplyDataBlock(CGUIControlDataBlock* block) {
    if (!CGUIContainer3::ApplyDataBlock(block)) return false;
    auto* own = dynamic_cast<CGUIHidePanelDataBlock*>(block);
    if (!own || block->GetType() != GUIBlock_HidePanel) return true;
    // The state is put back directly, not through StartSlide, so a saved slide goes on midway and
    // these lines post no list.
    m_fSlidePos = own->m_fSlidePos;
    m_blFixed = own->m_blFixed;
    m_nSlideState = own->m_nSlideState;
    m_fShowCountdown = own->m_fShowCountdown;
    m_vPos = Place(m_fSlidePos, false);
    return true;
}

bool CGUIHidePanelDataBlock::Write(CGFile* file) {
    if (!CGUIContainerDataBlock::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, 1);
    return t.Version() && t.Float(m_fSlidePos) && t.Bool(m_blFixed) && t.Int32(m_nSlideState) &&
           t.Float(m_fShowCountdown);
}

bool CGUIHidePanelDataBlock::Read(CGFile* file) {
    if (!CGUIContainerDataBlock::Read(file)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return t.Version() && t.Float(m_fSlidePos) && t.Bool(m_blFixed) && t.Int32(m_nSlideState) &&
           t.Float(m_fShowCountdown);
}

// ---- Properties ----

struct CGUIHidePanel3::Rows {
    using C = CGUIHidePanel3;
    static void Recalc(C& c) { c.RecalcRect(); }
    // After an edit of Fixed the panel slides as for GUISysCmd_FixHidePanel: to active when set,
    // to hidden when cleared.
    static void SlideFixed(C& c) { c.StartSlide(c.m_blFixed); }
    static int32_t Mask(C& c) { return c.m_nUIMask; }
    static void SetMask(C& c, int32_t mask) {
        // A press can either invert or activate, so the invert bit removes the other: 0x3 becomes
        // 0x2 and 0x7 becomes 0x6.
        c.m_nUIMask = (mask & kPressInverts) ? (mask & ~kPressActivates) : mask;
    }
};

const CPropertyRowTable& CGUIHidePanel3::GetPropertyRows() {
    using R = TPropertyRows<CGUIHidePanel3>;
    using C = CGUIHidePanel3;
    using OnPreShow = TGUIObjectRow<C, CGUIMessageArray, &C::m_pOnPreShow>;
    using OnPreHide = TGUIObjectRow<C, CGUIMessageArray, &C::m_pOnPreHide>;
    using OnShow = TGUIObjectRow<C, CGUIMessageArray, &C::m_pOnShow>;
    using OnHide = TGUIObjectRow<C, CGUIMessageArray, &C::m_pOnHide>;
    // The anchor rows run this after an edit, because the offsets Place adds would otherwise still
    // match the old anchor.
    constexpr auto recalc = R::Run<Rows::Recalc>;
    // The list rows have names of their own, such as m_pOnPreShowCmdMsgArray for m_pOnPreShow. The
    // enum rows must keep the names used in kUIHidePanel3Enums and IsSysCmd, or their choices are
    // not found.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"HidePanel properties"),
        R::Field<nEPT_Vector3, &C::m_vPosActive>(u"m_vPosActive", u"Active position"),
        R::Field<nEPT_Vector3, &C::m_vPosHide>(u"m_vPosHide", u"Hide position"),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nAnchorActiveV>(u"m_nAnchorActiveV", u"AnchorActiveV"), nEPT_Enum)
            .Then(recalc),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nAnchorHideV>(u"m_nAnchorHideV", u"AnchorHideV"), nEPT_Enum)
            .Then(recalc),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nAnchorActiveH>(u"m_nAnchorActiveH", u"AnchorActiveH"), nEPT_Enum)
            .Then(recalc),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nAnchorHideH>(u"m_nAnchorHideH", u"AnchorHideH"), nEPT_Enum)
            .Then(recalc),
        R::Field<nEPT_Float, &C::m_fAlphaActive>(u"m_fAlphaActive", u"Active alpha"),
        R::Field<nEPT_Float, &C::m_fAlphaHide>(u"m_fAlphaHide", u"Hide alpha"),
        R::Field<nEPT_Float, &C::m_fHideSpeed>(u"m_fHideSpeed", u"Hide Speed"),
        R::Field<nEPT_Float, &C::m_fShowDelay>(u"m_fShowDelay", u"Show Delay"),
        R::Field<nEPT_Bool, &C::m_blFixed>(u"m_blFixed", u"Fixed").Then(R::Run<Rows::SlideFixed>),
        R::Field<nEPT_Bool, &C::m_blFirstHide>(u"m_blFirstHide", u"First Hide"),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nOnHideSysCmdID>(u"m_nOnHideSysCmdID", u"OnHide SysCmdID"),
                        nEPT_Enum),
        R::Field<nEPT_String, &C::m_strOnHideUserCmdID>(u"m_strOnHideUserCmdID", u"OnHide UserCmdID"),
        R::Custom<nEPT_Object, OnPreShow::Get>(u"m_pOnPreShowCmdMsgArray", u"OnPreShow GUIMsg Array"),
        R::Custom<nEPT_Object, OnPreHide::Get>(u"m_pOnPreHideCmdMsgArray", u"OnPreHide GUIMsg Array"),
        R::Custom<nEPT_Object, OnShow::Get>(u"m_pOnShowCmdMsgArray", u"OnShow GUIMsg Array"),
        R::Custom<nEPT_Object, OnHide::Get>(u"m_pOnHideCmdMsgArray", u"OnHide GUIMsg Array"),
        R::Field<nEPT_Bool, &C::m_blSendMsgAlways>(u"m_blSendMsgAlways", u"Send Msg Always"),
        R::Field<nEPT_Bool, &C::m_blWorkLikeContainer>(u"m_blWorkLikeContainer", u"Work Like Container"),
        EditRow_ShownAs(R::Access<nEPT_Int, Rows::Mask, Rows::SetMask>(u"m_nUIMask", u"UIMask"), nEPT_Flags),
        R::End(u"__HidePanel properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The four enum methods ask in one order, system command, own table, container, so that count,
// type, names and values describe the same list.
int32_t CGUIHidePanel3::GetEnumCount(const char16_t* name) {
    if (IsSysCmd(name)) return GUIParts_SysCmdCount();
    const SEditChoices* choices = EditChoices_Find(kUIHidePanel3Enums, name);
    return choices ? choices->count : CGUIContainer3::GetEnumCount(name);
}

int32_t CGUIHidePanel3::GetEnumValueType(const char16_t* name) {
    if (IsSysCmd(name) || EditChoices_Find(kUIHidePanel3Enums, name)) return nEPT_Int;
    return CGUIContainer3::GetEnumValueType(name);
}

const char16_t* const* CGUIHidePanel3::GetEnumNames(const char16_t* name) {
    if (IsSysCmd(name)) return GUIParts_SysCmdNames();
    const SEditChoices* choices = EditChoices_Find(kUIHidePanel3Enums, name);
    return choices ? choices->names : CGUIContainer3::GetEnumNames(name);
}

const int32_t* CGUIHidePanel3::GetEnumValues(const char16_t* name) {
    if (IsSysCmd(name)) return GUIParts_SysCmdValues();
    const SEditChoices* choices = EditChoices_Find(kUIHidePanel3Enums, name);
    return choices ? choices->values : CGUIContainer3::GetEnumValues(name);
}

KV3_CONTROL_FLAG_DEFINITIONS(CGUIHidePanel3, CGUIContainer3, kFlags)

}  // namespace KV3
