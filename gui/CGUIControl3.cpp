// The control base: life, the control tree, messages and transitions.
#include "gui/CGUIControl3.h"

#include "foundation/StrFunctions.h"
#include "gui/CGUICtrlHandler3.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIMessageQueue.h"

namespace KV3 {
namespace {

// A control handed over with its count raised, held for the caller.
CGCountedRef<CGUIControl3> Held(CGUIControl3* control) {
    CGCountedRef<CGUIControl3> held;
    // Adopt takes over the count that the lookup raised; constructing the reference from the
    // pointer would add a second one.
    held.Adopt(control);
    return held;
}

}  // namespace

CGUIControl3::CGUIControl3(int32_t kind) : m_nCLSID(kind) {}

CGUIControl3::~CGUIControl3() {
    CGUIControl3::Clear();
    delete m_pMsgQueue;
}

void CGUIControl3::Clear() {
    DeleteBalloon();
    // This link keeps the parent alive while the parent's list keeps this control alive, so one
    // side must let go before either can be freed.
    m_pParent.Release();
    // The handler is only unlinked, because the control does not own it.
    m_pHandler = nullptr;
    DeleteMessageQueue();
    m_strID.Clear();
    m_strMouseCurID.Clear();
}

int32_t CGUIControl3::CompareID(const char16_t* text) const { return Str_Compare(text, m_strID.GetText()); }

CGUIControl3* CGUIControl3::GetParent() const { return m_pParent.Get(); }

// The nearest handler wins, this control's own first. The walk only peeks, so no counts are taken
// on the way.
CGUICtrlHandler3* CGUIControl3::FindHandler() const {
    for (const CGUIControl3* control = this; control; control = control->m_pParent.Peek()) {
        if (control->m_pHandler) return control->m_pHandler;
    }
    return nullptr;
}

uint32_t CGUIControl3::ModifyGUIFlags(uint32_t set, uint32_t clear) {
    m_nGUICtrlFlags = (m_nGUICtrlFlags | set) & ~clear;
    return m_nGUICtrlFlags;
}

void CGUIControl3::SetVisibleFlag(bool visible) {
    if (visible) {
        m_nGUICtrlFlags |= GUICtrl_Visible;
    } else {
        m_nGUICtrlFlags &= ~uint32_t{GUICtrl_Visible};
    }
}

uint32_t CGUIControl3::ModifyStateFlags(uint32_t set, uint32_t clear) {
    m_nCtrlStateFlags = (m_nCtrlStateFlags | set) & ~clear;
    return m_nCtrlStateFlags;
}

uint32_t CGUIControl3::ModifyMsgEventFlags(uint32_t set, uint32_t clear) {
    m_nMsgEventFlags = (m_nMsgEventFlags | set) & ~clear;
    return m_nMsgEventFlags;
}

// Each control asks its parent until an override answers; a root without one gives null. The
// manager comes back counted, so the caller has to release or adopt it.
CGUIManager3* CGUIControl3::GetManager() {
    CGCountedRef<CGUIControl3> parent(m_pParent.Peek());
    return parent ? parent->GetManager() : nullptr;
}

CGImgFontR* CGUIControl3::GetFont(const char16_t* name) {
    CGCountedRef<CGUIControl3> parent(m_pParent.Peek());
    return parent ? parent->GetFont(name) : nullptr;
}

const char16_t* CGUIControl3::Localize(const char16_t* key) {
    CGCountedRef<CGUIControl3> parent(m_pParent.Peek());
    return parent ? parent->Localize(key) : nullptr;
}

bool CGUIControl3::IsVisible() {
    for (const CGUIControl3* control = this; control; control = control->m_pParent.Peek()) {
        if (!(control->m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    }
    return true;
}

float CGUIControl3::GetEffectiveAlpha() {
    // Factors multiply up the tree: a fade of 0.5 with alpha 0.8 gives 0.4 here, and under a
    // parent whose effective alpha is 0.5 the result is 0.2.
    const float own = m_fFadeFactor * m_fAlpha;
    return m_pParent ? own * m_pParent->GetEffectiveAlpha() : own;
}

// ---- Tooltip text ----

bool CGUIControl3::SetToolTipText(const char16_t* key) {
    CGCountedRef<CGUIControl3> balloon(m_pSysToolTipBalon.Peek());
    return balloon && balloon->SetText(Localize(key));
}

const char16_t* CGUIControl3::GetToolTipText() {
    return m_pSysToolTipBalon ? m_pSysToolTipBalon->GetText() : nullptr;
}

// ---- Messages ----

bool CGUIControl3::CreateMessageQueue() {
    if (!m_pMsgQueue) m_pMsgQueue = new CGUIMessageQueue();
    // Queued messages leave through Update, one per call, so a control with a queue asks for
    // updates. DeleteMessageQueue does not take the bit away again.
    m_nGUICtrlFlags |= GUICtrl_WantTU;
    return true;
}

void CGUIControl3::DeleteMessageQueue() {
    delete m_pMsgQueue;
    // CanDeliverQueued tests this pointer, so a handler that deletes the queue during a flush ends
    // the loop.
    m_pMsgQueue = nullptr;
}

const CGUIMessage3* CGUIControl3::PopQueuedMessage() { return m_pMsgQueue ? m_pMsgQueue->Pop() : nullptr; }

void CGUIControl3::ClearMessageQueue() {
    if (m_pMsgQueue) m_pMsgQueue->Clear();
}

bool CGUIControl3::SendToManager(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                                 int32_t flags) {
    CGUIManager3* manager = GetManager();
    if (!manager) return false;
    const bool taken = manager->SendToPath(ctrlID, msgID, sysCmd, userCmd, flags);
    manager->Release();
    return taken;
}

bool CGUIControl3::SendMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                               int32_t flags) {
    // Handlers may close the window, and with it this control, on the way.
    CGCountedRef<CGUIControl3> self(this);
    if (OnMessage(ctrlID, msgID, sysCmd, userCmd, flags)) return true;
    CGCountedRef<CGUIControl3> parent(m_pParent.Peek());
    // With no handler here the message goes straight up, and the answer of the parent or the
    // manager is returned unchanged.
    if (!m_pHandler) {
        return parent ? parent->SendMessage(ctrlID, msgID, sysCmd, userCmd, flags)
                      : SendToManager(ctrlID, msgID, sysCmd, userCmd, flags);
    }
    // While messages are held the handler must not run, so the send becomes a post: it waits in
    // the queue if there is one, otherwise it goes on to the parent or the manager.
    if (m_nHandlerFlags & GUIHandler_HoldMessages) return PostMessage(ctrlID, msgID, sysCmd, userCmd, flags);
    CGUIMessage3 message;
    message.m_nMsgID = msgID;
    message.m_nSysCmdID = sysCmd;
    message.m_nFlags = flags;
    message.m_strCtrlID.Assign(ctrlID);
    message.m_strUserCmdID.Assign(userCmd);
    // An answer of 1 stops the climb; any other value gives the parent its turn too. The caller
    // gets true either way, whatever the parent returned.
    if (m_pHandler->OnMessage(message) != 1 && parent) parent->SendMessage(ctrlID, msgID, sysCmd, userCmd, flags);
    return true;
}

// Offers the message to the control itself, then to its queue, then to its handler, then to the
// parent or the manager. The first stage that takes it ends the climb.
bool CGUIControl3::PostMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                               int32_t flags) {
    CGCountedRef<CGUIControl3> self(this);
    if (OnMessage(ctrlID, msgID, sysCmd, userCmd, flags)) return true;
    // A queue stops the climb even when there is no handler; DeliverQueued carries the message
    // further later. It is stored with the current input act, so that delivery can run under that
    // act and DropQueuedActsAfter can pick it out.
    if (m_pMsgQueue) return m_pMsgQueue->Push(ctrlID, msgID, sysCmd, userCmd, flags, InputAct());
    // Held messages without a queue have nowhere to wait, so they pass this handler by and go up.
    if (m_pHandler && !(m_nHandlerFlags & GUIHandler_HoldMessages)) {
        CGUIMessage3 message;
        message.m_nMsgID = msgID;
        message.m_nSysCmdID = sysCmd;
        message.m_nFlags = flags;
        message.m_strCtrlID.Assign(ctrlID);
        message.m_strUserCmdID.Assign(userCmd);
        if (m_pHandler->OnMessage(message) == 1) return true;
    }
    CGCountedRef<CGUIControl3> parent(m_pParent.Peek());
    return parent ? parent->PostMessage(ctrlID, msgID, sysCmd, userCmd, flags)
                  : SendToManager(ctrlID, msgID, sysCmd, userCmd, flags);
}

uint32_t CGUIControl3::InputAct() {
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(GetManager());
    return manager ? manager->GetInputAct() : 0;
}

bool CGUIControl3::CanDeliverQueued() const {
    // The last test blocks nested delivery: an Update or flush that reaches this control while its
    // handler is still working on a queued message takes nothing from the queue.
    return m_pMsgQueue && !(m_nHandlerFlags & GUIHandler_HoldMessages) && !m_blDeliveringQueued;
}

// The caller must hold a count on this control, as Update and FlushMessageQueue do, because
// members are written after the handler has run.
void CGUIControl3::DeliverQueued(const CGUIMessage3& queued) {
    // The queue's current message changes with the next pop: work on a copy.
    CGUIMessage3 message;
    message.Assign(queued);
    // Read before the handler runs, since a nested pop or a deleted queue would lose the act of
    // this message. Zero means it was posted outside any act.
    const uint32_t act = m_pMsgQueue ? m_pMsgQueue->GetCurrentAct() : 0;
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(GetManager());
    // What the delivery posts belongs to the press that posted the message.
    const uint32_t actBefore = manager && act ? manager->SetInputAct(act) : 0;
    m_blDeliveringQueued = true;
    const bool taken = m_pHandler && m_pHandler->OnMessage(message) == 1;
    if (!taken) {
        const char16_t* ctrlID = message.m_strCtrlID.GetText();
        const char16_t* userCmd = message.m_strUserCmdID.GetText();
        CGCountedRef<CGUIControl3> parent(m_pParent.Peek());
        if (parent) {
            // The message goes to the parent and not through this control's own PostMessage, which
            // would push it onto the same queue again. The control's own OnMessage already saw it
            // when it was posted.
            parent->PostMessage(ctrlID, message.m_nMsgID, message.m_nSysCmdID, userCmd, message.m_nFlags);
        } else {
            SendToManager(ctrlID, message.m_nMsgID, message.m_nSysCmdID, userCmd, message.m_nFlags);
        }
    }
    m_blDeliveringQueued = false;
    if (manager && act) manager->SetInputAct(actBefore);
}

void CGUIControl3::FlushMessageQueue() {
    CGCountedRef<CGUIControl3> self(this);
    // The test is repeated for each message because a handler may delete the queue or start
    // holding messages. Messages that handlers add to this queue during the loop are delivered in
    // the same call.
    while (CanDeliverQueued()) {
        const CGUIMessage3* message = m_pMsgQueue->Pop();
        if (!message) return;
        DeliverQueued(*message);
    }
}

void CGUIControl3::DropQueuedActsAfter(uint32_t act) {
    if (m_pMsgQueue) m_pMsgQueue->DropActsAfter(act);
}

bool CGUIControl3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                             int32_t flags) {
    // A null or empty target addresses whichever control the message reaches, and a control
    // without an ID accepts any target. Otherwise the IDs must match: a message for "ok" is
    // refused by a control named "cancel" and climbs on.
    if (ctrlID && *ctrlID && m_strID.IsNotEmpty() && CompareID(ctrlID) != 0) return false;
    if (msgID == GUIMsg_SetText) {
        // The message counts as taken even when the control has no text to set, so it does not
        // climb further.
        SetText(userCmd);
        return true;
    }
    if (msgID != GUIMsg_Command) return false;
    switch (sysCmd) {
        case GUISysCmd_Show: ModifyGUIFlags(GUICtrl_Visible, 0); return true;
        case GUISysCmd_Hide: ModifyGUIFlags(0, GUICtrl_Visible); return true;
        // Returning false lets the request climb on after this control has recalculated, so the
        // handlers and parents above see it too.
        case GUISysCmd_RecalcLayout: RecalcRect(); return false;
        case GUISysCmd_InvertShowHide: m_nGUICtrlFlags ^= GUICtrl_Visible; return true;
        case GUISysCmd_Visible:
            // This command carries its value in the flags: zero hides, anything else shows.
            SetVisibleFlag(flags != 0);
            return true;
        case GUISysCmd_Enable: ModifyStateFlags(0, GUICtrlState_Disabled); return true;
        case GUISysCmd_Disable: ModifyStateFlags(GUICtrlState_Disabled, 0); return true;
        case GUISysCmd_WantUIOn: ModifyGUIFlags(GUICtrl_WantUI, 0); return true;
        case GUISysCmd_WantUIOff: ModifyGUIFlags(0, GUICtrl_WantUI); return true;
        case GUISysCmd_WantTUOn: ModifyGUIFlags(GUICtrl_WantTU, 0); return true;
        case GUISysCmd_WantTUOff: ModifyGUIFlags(0, GUICtrl_WantTU); return true;
        case GUISysCmd_SysToolTipEnable: m_blSysToolTipEnable = true; return true;
        case GUISysCmd_SysToolTipDisable: m_blSysToolTipEnable = false; return true;
        default: return false;
    }
}

void CGUIControl3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pHandler) m_pHandler->OnCreateResources(renderer, type);
}

void CGUIControl3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    if (m_pHandler) m_pHandler->OnReleaseResources(renderer, type);
}

void CGUIControl3::OnStringsChanged() {
    if (m_pHandler) m_pHandler->OnStringsChanged();
}

// ---- Transitions and time ----

void CGUIControl3::FadeIn(float speed) {
    // The flag word is saved only when no fade is running. Turning a fade around halfway therefore
    // keeps the word from before the first one, without the bits the fade itself added.
    if (m_nFadeState == kFadeNone) m_nSavedGUIFlags = m_nGUICtrlFlags;
    m_nFadeState = kFadingIn;
    // The fade starts from zero even if an earlier one was partly done. Visible is not set here,
    // so a hidden control has to be shown before the call to be seen fading in.
    m_fFadeFactor = 0.0f;
    m_fFadeInSpeed = speed;
    m_nGUICtrlFlags |= GUICtrl_WantTU;
}

void CGUIControl3::FadeOut(float speed) {
    if (m_nFadeState == kFadeNone) m_nSavedGUIFlags = m_nGUICtrlFlags;
    m_nFadeState = kFadingOut;
    m_fFadeFactor = 1.0f;
    m_fFadeOutSpeed = speed;
    // The control must be visible for the fade to be seen; StepTransitions clears the bit when the
    // fade ends.
    m_nGUICtrlFlags |= GUICtrl_Visible | GUICtrl_WantTU;
}

void CGUIControl3::ScaleIn(float speed) {
    if (m_nScaleState == kFadeNone) m_nSavedGUIFlags = m_nGUICtrlFlags;
    // Scale states are kept apart from fade states, so both kinds can run at once, and kFadeNone
    // serves as the idle value of each.
    m_nScaleState = kGrowing;
    m_fScaleMin = 0.0f;
    m_fScaleMax = 1.0f;
    m_fScaleFactor = 0.0f;
    m_fScaleInSpeed = speed;
    m_nGUICtrlFlags |= GUICtrl_WantTU;
}

void CGUIControl3::ScaleOut(float speed) {
    if (m_nScaleState == kFadeNone) m_nSavedGUIFlags = m_nGUICtrlFlags;
    m_nScaleState = kShrinking;
    m_fScaleMin = 0.0f;
    m_fScaleMax = 1.0f;
    m_fScaleFactor = 1.0f;
    m_fScaleOutSpeed = speed;
    m_nGUICtrlFlags |= GUICtrl_WantTU;
}

// Speeds are in factor units per second. At speed 2, a step of 0.3 seconds brings a fade in from 0
// to 0.6, and the next one reaches 1.2, which is cut to 1 and ends the fade. A speed of 0 never
// ends.
void CGUIControl3::StepTransitions(float seconds) {
    int32_t fadeDone = -1;
    if (m_nFadeState == kFadingIn) {
        m_fFadeFactor += seconds * m_fFadeInSpeed;
        if (m_fFadeFactor >= 1.0f) {
            m_fFadeFactor = 1.0f;
            m_nFadeState = kFadeNone;
            // The whole word is put back, which also drops the WantTU bit if the control did not
            // have it before. Other GUI flags changed during the transition do not outlast it.
            m_nGUICtrlFlags = m_nSavedGUIFlags;
            fadeDone = GUITransition_FadedIn;
        }
    } else if (m_nFadeState == kFadingOut) {
        m_fFadeFactor -= seconds * m_fFadeOutSpeed;
        if (m_fFadeFactor <= 0.0f) {
            m_fFadeFactor = 0.0f;
            // Unlike the other endings, this one also hides the control, whatever the saved word
            // says.
            m_nGUICtrlFlags = m_nSavedGUIFlags & ~GUICtrl_Visible;
            m_nFadeState = kFadeNone;
            fadeDone = GUITransition_FadedOut;
        }
    }
    // The handler hears of the end only after state and flags are settled, so it may start a new
    // transition from here. A scale it starts is already stepped by the code below in the same
    // call.
    if (fadeDone >= 0 && m_pHandler) m_pHandler->OnTransitionDone(fadeDone);
    int32_t scaleDone = -1;
    if (m_nScaleState == kGrowing) {
        m_fScaleFactor += seconds * m_fScaleInSpeed;
        if (m_fScaleFactor >= m_fScaleMax) {
            m_fScaleFactor = m_fScaleMax;
            m_nGUICtrlFlags = m_nSavedGUIFlags;
            m_nScaleState = kFadeNone;
            scaleDone = GUITransition_Grown;
        }
    } else if (m_nScaleState == kShrinking) {
        m_fScaleFactor -= seconds * m_fScaleOutSpeed;
        if (m_fScaleFactor <= m_fScaleMin) {
            m_fScaleFactor = m_fScaleMin;
            // A control that has shrunk away keeps its saved Visible bit: its scale factor is at
            // the minimum, but it is not hidden.
            m_nGUICtrlFlags = m_nSavedGUIFlags;
            m_nScaleState = kFadeNone;
            scaleDone = GUITransition_Shrunk;
        }
    }
    // The handler is tested again because the fade notice above may have unlinked it.
    if (scaleDone >= 0 && m_pHandler) m_pHandler->OnTransitionDone(scaleDone);
}

void CGUIControl3::Update(float seconds) {
    // The handler calls below may close the window, and members are still used after them.
    CGCountedRef<CGUIControl3> self(this);
    StepTransitions(seconds);
    if (m_pHandler && (m_nHandlerFlags & GUIHandler_Update)) m_pHandler->OnUpdate(seconds);
    if (CanDeliverQueued()) {
        // One message per update spreads a long queue over several frames; FlushMessageQueue is
        // the way to empty it at once.
        if (const CGUIMessage3* message = m_pMsgQueue->Pop()) DeliverQueued(*message);
    }
    // The countdown runs on below zero, and RenderOverlay shows the balloon from zero down. From
    // 0.75 with steps of 0.25 seconds it is due after the third update.
    if (m_blSysToolTipArmed && m_blSysToolTipEnable) m_fSysToolTipTimer -= seconds;
}

bool CGUIControl3::RenderOverlay(CGERenderer* renderer) {
    if (!renderer) return false;
    const bool due = m_blSysToolTipEnable && m_blSysToolTipArmed && m_fSysToolTipTimer <= 0.0f;
    if (due && m_pSysToolTipBalon) m_pSysToolTipBalon->Render(renderer);
    // The handler's overlay does not depend on the tooltip and is drawn after it.
    if (m_pHandler && (m_nHandlerFlags & GUIHandler_Overlay)) m_pHandler->OnRenderOverlay(renderer);
    return true;
}

// ---- Children by ID ----

bool CGUIControl3::SetChildText(const char16_t* id, const char16_t* text) {
    const CGCountedRef<CGUIControl3> child = Held(FindChild(id));
    return child && child->SetText(text);
}

const char16_t* CGUIControl3::GetChildText(const char16_t* id) {
    const CGCountedRef<CGUIControl3> child = Held(FindChild(id));
    // The count is given back on return, so the caller may use the text only while something else,
    // normally the parent, keeps the child alive.
    return child ? child->GetText() : nullptr;
}

uint32_t CGUIControl3::ModifyChildGUIFlags(const char16_t* id, uint32_t set, uint32_t clear) {
    const CGCountedRef<CGUIControl3> child = Held(FindChild(id));
    // Zero can mean that there is no such child or that its flag word is now empty; the caller
    // cannot tell the two apart.
    return child ? child->ModifyGUIFlags(set, clear) : 0;
}

uint32_t CGUIControl3::ModifyGUIFlagsByPath(const char16_t* path, uint32_t set, uint32_t clear) {
    const CGCountedRef<CGUIControl3> found = Held(FindByPath(path, nullptr));
    return found ? found->ModifyGUIFlags(set, clear) : 0;
}

uint32_t CGUIControl3::ModifyChildStateFlags(const char16_t* id, uint32_t set, uint32_t clear) {
    const CGCountedRef<CGUIControl3> child = Held(FindChild(id));
    return child ? child->ModifyStateFlags(set, clear) : 0;
}

uint32_t CGUIControl3::ModifyStateFlagsByPath(const char16_t* path, uint32_t set, uint32_t clear) {
    const CGCountedRef<CGUIControl3> found = Held(FindByPath(path, nullptr));
    return found ? found->ModifyStateFlags(set, clear) : 0;
}

uint32_t CGUIControl3::ModifyChildMsgEventFlags(const char16_t* id, uint32_t set, uint32_t clear) {
    const CGCountedRef<CGUIControl3> child = Held(FindChild(id));
    return child ? child->ModifyMsgEventFlags(set, clear) : 0;
}

bool CGUIControl3::ShowChild(const char16_t* id, bool show) {
    const CGCountedRef<CGUIControl3> child = Held(FindChild(id));
    if (!child) return false;
    // True reports that the child was found, not that its visibility changed.
    child->SetVisibleFlag(show);
    return true;
}

bool CGUIControl3::IsChildVisible(const char16_t* id) {
    const CGCountedRef<CGUIControl3> child = Held(FindChild(id));
    // Looks at the child's own bit alone. A child under a hidden parent still counts as visible
    // here, while IsVisible would say no.
    return child && (child->m_nGUICtrlFlags & GUICtrl_Visible);
}

// ---- Copies ----

void CGUIControl3::CopyFrom(CGUIControl3* other) {
    // Copying a control onto itself would only lengthen its ID, so it is refused along with null.
    if (!other || other == this) return;
    m_strID.Assign(other->m_strID);
    // A copy of "ok" becomes "ok_clone", and a copy of that "ok_clone_clone", so lookups by the
    // old ID do not find the copy.
    m_strID.Append(u"_clone");
    // Only the handler's flags are copied. The handler, the parent and the message queue stay
    // those of this control.
    m_nHandlerFlags = other->m_nHandlerFlags;
    m_nCtrlStateFlags = other->m_nCtrlStateFlags;
    m_nGUICtrlFlags = other->m_nGUICtrlFlags;
    m_nMsgEventFlags = other->m_nMsgEventFlags;
    m_vPos = other->m_vPos;
    m_vScale = other->m_vScale;
    m_fAngleZ = other->m_fAngleZ;
    m_fAlpha = other->m_fAlpha;
    m_strMouseCurID.Assign(other->m_strMouseCurID);
    m_nFadeState = other->m_nFadeState;
    m_nScaleState = other->m_nScaleState;
    // The saved word has to travel with the fade and scale states: a copy made halfway through a
    // transition restores its flags from it at the end.
    m_nSavedGUIFlags = other->m_nSavedGUIFlags;
    m_fFadeFactor = other->m_fFadeFactor;
    m_fFadeInSpeed = other->m_fFadeInSpeed;
    m_fFadeOutSpeed = other->m_fFadeOutSpeed;
    m_fScaleFactor = other->m_fScaleFactor;
    m_fScaleInSpeed = other->m_fScaleInSpeed;
    m_fScaleOutSpeed = other->m_fScaleOutSpeed;
    m_blSysToolTipEnable = other->m_blSysToolTipEnable;
    m_fSysToolTipTimer = other->m_fSysToolTipTimer;
    m_fSysToolTipDelay = other->m_fSysToolTipDelay;
    m_vSysToolTipPlacement = other->m_vSysToolTipPlacement;
    m_blSysToolTipArmed = other->m_blSysToolTipArmed;
    // A source without a balloon leaves one this control already has untouched.
    if (!other->m_pSysToolTipBalon) return;
    // If no balloon can be made, the copy ends here with the other fields already taken over.
    if (!m_pSysToolTipBalon && !CreateBalloon()) return;
    m_pSysToolTipBalon->CopyFrom(other->m_pSysToolTipBalon.Peek());
}

}  // namespace KV3
