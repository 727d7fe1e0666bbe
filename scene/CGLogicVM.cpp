/*
 * Keeps the working state of a level's rule engine and drives it through frame changes and time
 * steps. Attach ties the machine to the root frame, through which the level is then reached, and
 * Detach undoes this. OnFrameSwitch runs border productions, event arrays and fades in that order,
 * and relies on its callers to update the stored active and modal frames at the right moment
 * around it. A time step updates the cursor object, fires at most one automatic production,
 * advances the hint timer and updates the handlers last. Local counted references hold frames and
 * objects while rules run, since rules may replace the members.
 */
#include "scene/CGLogicVM.h"
#include "scene/CGLogicVMTrace.h"

#include "foundation/StrFunctions.h"
#include "render/CGERenderer.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGProduction.h"
#include "scene/CGSysHandler.h"
#include "scene/FrameFlags.h"
#include "scene/IGCmdListener.h"
#include "scene/IUserHandler.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {

namespace {

// A border id counts when it is present and not empty.
bool HasBorderId(const CGLevelFrame& frame) {
    const char16_t* id = frame.m_strBorderID.GetBuffer();
    return id && id[0] != 0;
}

bool HasFrameFlag(const CGLevelFrame& frame, uint32_t flag) { return (frame.m_nFlags & flag) != 0; }

}  // namespace

CGLogicVM::CGLogicVM() = default;

CGLogicVM::~CGLogicVM() {
    Detach();
    DeleteHandlers();
}

// ---- Attachment ----

bool CGLogicVM::Attach(CGLevelFrame* root, CGLevelFrame* templates) {
    if (m_blTrace) RecreateTraceFiles();
    // The frames held so far are told while the members still keep them alive. Doing this before
    // the new frames are set also means that attaching the same frame again leaves it with this
    // machine, not with null.
    if (m_pRootFrame) m_pRootFrame->SetLogicVM(nullptr);
    if (m_pTemplatesFrame) m_pTemplatesFrame->SetLogicVM(nullptr);
    m_pRootFrame.Release();
    m_pTemplatesFrame.Release();
    m_pTemplatesFrame.Assign(templates);
    if (templates) templates->SetLogicVM(this);
    m_pRootFrame.Assign(root);
    if (root) root->SetLogicVM(this);
    // Set directly and not through SetUILogicEnabled, so the level, the renderer and the user
    // handler are not told.
    m_blUILogicEnabled = true;
    m_blAutoHintEnabled = true;
    m_nAutoHintState = kAutoHintWaitDelay;
    m_nTextHelpCounter = 0;
    return root && templates;
}

void CGLogicVM::Detach() {
    m_pHoveredObject.Release();
    m_pCursorObject.Release();
    m_pActiveFrame.Release();
    m_pModalFrame.Release();
    // Keep the frames alive while they let go of the machine.
    CGCountedRef<CGLevelFrame> root(m_pRootFrame.Peek());
    CGCountedRef<CGLevelFrame> templates(m_pTemplatesFrame.Peek());
    m_pRootFrame.Release();
    m_pTemplatesFrame.Release();
    if (root) root->SetLogicVM(nullptr);
    if (templates) templates->SetLogicVM(nullptr);
    m_pUserHandler = nullptr;
    m_nMouseEventCount = 0;
    m_nHoverStamp = 0;
    // By now the frames and the user handler are forgotten, so code run by releasing a handler
    // gets null from PeekLevel and GetUserHandler.
    DeleteHandlers();
}

// The level is known only through the root frame. Without one this is null, and the callers here
// then do nothing or answer false.
CGLevel* CGLogicVM::PeekLevel() const { return m_pRootFrame ? m_pRootFrame->PeekLevel() : nullptr; }

// ---- Frames ----

void CGLogicVM::RunFrameArray(CGEventArray* events, CGLevelFrame* frame) {
    if (events) events->Execute(this, frame);
}

// The production name is the border id plus the suffix, so "hall" with "_OnClose" looks up
// "hall_OnClose"; a missing production is skipped. It fires in the stored active frame, whichever
// frame the id came from. The templates frame is not tested here, so callers must do that first.
void CGLogicVM::FireBorderProduction(const CGString& borderId, const char16_t* suffix) {
    CGString name(borderId.GetText());
    name.Append(suffix);
    CGProduction* production = m_pTemplatesFrame->FindProduction(name.GetText());
    if (production) ExecPredicate(m_pActiveFrame.Peek(), production);
}

void CGLogicVM::OnFrameSwitch(CGLevelFrame* oldFrame, CGLevelFrame* newFrame) {
    if (!oldFrame || !newFrame) return;
    // The productions and arrays below may drop the last other reference to either frame.
    CGCountedRef<CGLevelFrame> keepOld(oldFrame);
    CGCountedRef<CGLevelFrame> keepNew(newFrame);
    const char16_t* oldId = oldFrame->m_strBorderID.GetBuffer();
    const char16_t* newId = newFrame->m_strBorderID.GetBuffer();
    // A null id on either side skips both productions, while an empty one skips only its own: from
    // "hall" to an empty id, "hall_OnClose" still fires. Frames with the same id share a border,
    // which neither closes nor opens.
    if (m_pTemplatesFrame && oldId && newId && Str_Compare(oldId, newId) != 0) {
        if (HasBorderId(*oldFrame)) FireBorderProduction(oldFrame->m_strBorderID, u"_OnClose");
        if (HasBorderId(*newFrame)) FireBorderProduction(newFrame->m_strBorderID, u"_OnActive");
    }
    RunFrameArray(oldFrame->m_pOnCloseEvents.Peek(), oldFrame);
    RunFrameArray(newFrame->m_pOnActiveEvents.Peek(), newFrame);
    RunFrameArray(oldFrame->m_pRuntimeOnCloseEvents.Peek(), oldFrame);
    RunFrameArray(newFrame->m_pRuntimeOnActiveEvents.Peek(), newFrame);
    oldFrame->m_fCloseTimer = -1.0f;
    // Read after the events have run, so that a modal frame they changed is seen.
    CGLevelFrame* modal = m_pModalFrame.Peek();
    // The old frame stays as it is when the new one lies inside it or is the modal frame opening
    // over it. The fade-in below mirrors this: returning from a child or from a closing modal does
    // not fade the frame in again.
    if (HasFrameFlag(*oldFrame, EGFrameFlags_AlphaFadeOut) && !newFrame->IsDescendantOf(oldFrame) &&
        newFrame != modal) {
        if (CGLevel* level = PeekLevel()) level->AddFadingFrame(oldFrame);
        oldFrame->StartFadeOut(oldFrame->m_fFadeOutAlphaSpeed);
    }
    if (HasFrameFlag(*newFrame, EGFrameFlags_AlphaFadeIn) && !oldFrame->IsDescendantOf(newFrame) &&
        oldFrame != modal) {
        newFrame->StartFadeIn(newFrame->m_fFadeInAlphaSpeed);
    }
}

void CGLogicVM::SetActiveFrame(CGLevelFrame* frame) {
    CGCountedRef<CGLevelFrame> keep(frame);
    // The switch comes before Assign, because it needs the old frame and border productions fire
    // in the stored active frame. With a null frame the switch does nothing, so no close events
    // run.
    OnFrameSwitch(m_pActiveFrame.Peek(), frame);
    m_pActiveFrame.Assign(frame);
    if (frame) UpdateInventory();
    if (m_pUserHandler) m_pUserHandler->OnActiveFrameChanged(frame);
}

void CGLogicVM::SetModalFrame(CGLevelFrame* frame) {
    if (frame) {
        // Stored before the switch, so that OnFrameSwitch recognises the new frame as modal and
        // does not fade out the active frame beneath it. The active frame itself stays stored for
        // the way back.
        m_pModalFrame.Assign(frame);
        OnFrameSwitch(m_pActiveFrame.Peek(), frame);
        if (m_pUserHandler) m_pUserHandler->OnActiveFrameChanged(m_pModalFrame.Peek());
        return;
    }
    // The modal frame is released only after the switch, which must still recognise it to keep the
    // active frame from fading in.
    OnFrameSwitch(m_pModalFrame.Peek(), m_pActiveFrame.Peek());
    m_pModalFrame.Release();
    if (m_pUserHandler) m_pUserHandler->OnActiveFrameChanged(m_pActiveFrame.Peek());
}

void CGLogicVM::CloseActiveFrame() {
    // The production and the arrays may change the active frame; the remaining steps still work on
    // the one held here.
    CGCountedRef<CGLevelFrame> active(m_pActiveFrame.Peek());
    if (!active) return;
    if (m_pTemplatesFrame && HasBorderId(*active.Peek())) FireBorderProduction(active->m_strBorderID, u"_OnClose");
    RunFrameArray(active->m_pOnActiveEvents.Peek(), active.Peek());
    RunFrameArray(active->m_pRuntimeOnActiveEvents.Peek(), active.Peek());
    if (HasFrameFlag(*active.Peek(), EGFrameFlags_AlphaFadeIn)) active->StartFadeIn(active->m_fFadeInAlphaSpeed);
}

void CGLogicVM::CloseMiniZooms() {
    CGLevelFrame* active = m_pActiveFrame.Peek();
    if (!active || active->m_nFrameType != EGFrameType_MiniZoom) return;
    CGLevelFrame* frame = active->PeekParent();
    while (frame && frame->m_nFrameType == EGFrameType_MiniZoom) frame = frame->PeekParent();
    // A chain made up of MiniZoom frames to the top has nowhere to return to, so the active frame
    // stays.
    if (!frame) return;
    if (CGLevel* level = active->PeekLevel()) level->SetActiveFrame(frame);
}

// ---- Per frame ----

bool CGLogicVM::OnTimeUpdate(int32_t frameId, float seconds) {
    if (CGLevelObject* cursor = m_pCursorObject.Peek()) {
        CGCountedRef<CGLevelObject> keep(cursor);
        cursor->Update(frameId, seconds);
        const int32_t hover = cursor->m_nHoverState;
        if (hover == CGLevelObject::kHoverGrowing || hover == CGLevelObject::kHoverShrinking) {
            cursor->UpdateHoverPulse(seconds);
        }
    }
    bool fired = false;
    CGLevelFrame* found = nullptr;
    if (CGProduction* production = FindAutoProduction(&found)) {
        CGCountedRef<CGLevelFrame> frame;
        // The search hands the frame over with a reference; Adopt takes it without counting again,
        // and it is released at the end of this block.
        frame.Adopt(found);
        fired = FireAutoProduction(production, frame.Peek());
    }
    // In advanced mode the timer stands still as well, so the time spent there does not count
    // towards the next hint.
    if (!m_blAdvancedMode) AdvanceAutoHint(seconds);
    UpdateHandlers(frameId, seconds);
    return fired;
}

// Fires with the cursor object taken off and puts it back afterwards. Command listeners are off
// around both steps, so this passing detach and attach is not announced as a real one, but they
// are on while the production itself runs.
bool CGLogicVM::FireAutoProduction(CGProduction* production, CGLevelFrame* frame) {
    Trace(u"OnTimeUpdate(): preparing for execute predicate <%s>...", production->m_strName.GetText());
    CGCountedRef<CGLevelObject> held(m_pCursorObject.Peek());
    CGLevelFrame* root = m_pRootFrame.Peek();
    if (held) {
        if (root) root->EnableCmdListeners(false);
        DetachCursorObject();
        if (root) root->EnableCmdListeners(true);
        m_blReattachPending = true;
    }
    const bool fired = ExecPredicate(frame, production);
    if (held) {
        const bool visible = (held->m_nFlags & EGLevObjFlags_Visible) != 0;
        // The object returns only if the production left it visible, put nothing else on the
        // cursor and left the pending mark set. Clearing m_blReattachPending during the firing
        // therefore keeps it off.
        if (visible && !m_pCursorObject && m_blReattachPending) {
            if (root) root->EnableCmdListeners(false);
            AttachCursorObject(held.Peek(), root);
            if (root) root->EnableCmdListeners(true);
        }
        m_blReattachPending = false;
    }
    return fired;
}

void CGLogicVM::AdvanceAutoHint(float seconds) {
    m_fAutoHintTimer += seconds;
    switch (m_nAutoHintState) {
        case kAutoHintWaitDelay:
        case kAutoHintWaitFirst: {
            // The first wait is 15 percent of the delay: with the default 35 seconds, 5.25 instead
            // of 35.
            const float wait = m_nAutoHintState == kAutoHintWaitDelay ? m_fAutoHintDelay : m_fAutoHintDelay * 0.15f;
            if (m_fAutoHintTimer < wait) return;
            m_fAutoHintTimer = 0.0f;
            AutoHintStart();
            m_nAutoHintState = kAutoHintShowing;
            return;
        }
        case kAutoHintShowing:
            if (m_fAutoHintTimer < m_fAutoHintShowTime) return;
            m_fAutoHintTimer = 0.0f;
            // While steps still show something the state stays, and the next step follows after
            // another show time, 4 seconds by default. Once a step shows nothing, the full delay
            // starts.
            if (!AutoHintStep()) m_nAutoHintState = kAutoHintWaitDelay;
            return;
        default: return;
    }
}

void CGLogicVM::UpdateHandlers(int32_t frameId, float seconds) {
    // Going backwards, removing the current handler does not shift those still to come, and
    // handlers appended during an update normally wait for the next one.
    for (int32_t i = static_cast<int32_t>(m_Handlers.size()) - 1; i >= 0; --i) {
        // An update may shrink the list by more than one. If it falls from 4 entries to 1 at index
        // 3, indices 2 and 1 are passed over and 0 is still served.
        if (i >= static_cast<int32_t>(m_Handlers.size())) continue;
        CGSysHandler* handler = m_Handlers[static_cast<size_t>(i)];
        handler->Update(frameId, i, seconds);
        if (!handler->IsFinished()) continue;
        // The update may have changed the list; remove this very handler.
        for (size_t at = 0; at < m_Handlers.size(); ++at) {
            if (m_Handlers[at] != handler) continue;
            m_Handlers.erase(m_Handlers.begin() + static_cast<std::ptrdiff_t>(at));
            handler->Release();
            break;
        }
    }
}

bool CGLogicVM::RenderOverlay(CGERenderer* renderer) {
    for (size_t i = 0; i < m_Handlers.size(); ++i) m_Handlers[i]->Render(renderer);
    CGCountedRef<CGLevelObject> cursor(m_pCursorObject.Peek());
    return cursor ? cursor->Render(renderer) : false;
}

void CGLogicVM::FinishHandlers() {
    DetachCursorObject();
    for (size_t i = 0; i < m_Handlers.size(); ++i) m_Handlers[i]->Finish(static_cast<int32_t>(i));
}

// ---- Handlers ----

bool CGLogicVM::AddHandler(CGSysHandler* handler) {
    if (!handler) return false;
    m_Handlers.push_back(handler);
    return true;
}

CGSysHandler* CGLogicVM::PeekHandler(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_Handlers.size())) return nullptr;
    return m_Handlers[static_cast<size_t>(index)];
}

// The list is emptied by the swap before the first Release, so code run by a handler's destruction
// finds no half-deleted list. A handler added meanwhile goes into the member list and is kept.
void CGLogicVM::DeleteHandlers() {
    Handlers handlers;
    handlers.swap(m_Handlers);
    for (CGSysHandler* handler : handlers) handler->Release();
}

// ---- UI logic and commands ----

void CGLogicVM::SetUILogicEnabled(bool enabled) {
    m_blUILogicEnabled = enabled;
    CGLevel* level = PeekLevel();
    if (level) level->SetSysCmdExecEnabled(enabled);
    if (CGERenderer* renderer = level ? level->PeekRenderer() : nullptr) {
        if (enabled) {
            renderer->SetCursorSwitchEnabled(true);
        } else {
            // The default shape must be set before switching is turned off, as the renderer would
            // no longer take the change afterwards.
            renderer->SetCursor(u"default");
            renderer->SetCursorSwitchEnabled(false);
        }
    }
    if (m_pUserHandler) m_pUserHandler->OnLogicStateChanged(this);
}

void CGLogicVM::NotifyRoot(int32_t command, void* data) {
    if (m_pRootFrame) m_pRootFrame->NotifyCmdListeners(command, data);
}

void CGLogicVM::NotifyInventoryChanged() { NotifyRoot(EGInvCmd_ObjectsChanged, nullptr); }

void CGLogicVM::ShowInInventory(CGLevelObject* object) { NotifyRoot(EGInvCmd_ObjectAdded, object); }

bool CGLogicVM::DoSkip() {
    CGLevel* level = PeekLevel();
    return level && level->DoSkip();
}

bool CGLogicVM::DoHelp() {
    CGLevel* level = PeekLevel();
    return level && level->DoHelp();
}

bool CGLogicVM::DoBack() {
    CGLevel* level = PeekLevel();
    return level && level->DoBack();
}

// A missing level or variable gives the same answer as a variable that is false; callers cannot
// tell them apart.
bool CGLogicVM::GetLevelVariableValue(const char16_t* name) {
    CGLevel* level = PeekLevel();
    if (!level) return false;
    CGCountedRef<CGBasicLogicVariable> variable;
    variable.Adopt(level->FindSysVariable(name));
    return variable && variable->GetValue();
}

void CGLogicVM::UpdateInventory() {
    CGCountedRef<CGLevelFrame> root(m_pRootFrame.Peek());
    if (!root || !m_pActiveFrame) return;
    for (int32_t i = 0; i < root->GetChildCount(); ++i) {
        CGCountedRef<CGLevelObject> item;
        item.Adopt(root->GetChild(i));
        if (!item || item->m_nInventoryCategory != kSilhouetteItems) continue;
        // The old mark is read before it is cleared, as it tells a new find from an item that was
        // shown all along. An item missing in one frame and shown in the next goes from 1 to 0 and
        // is reported once; a further call finds 0 and stays silent.
        const bool wasMissing = (item->m_nUserExecFlags & kCounterpartMissing) != 0;
        item->m_nUserExecFlags &= ~kCounterpartMissing;
        CGCountedRef<CGLevelObject> shown;
        shown.Adopt(FindShownObjectByBaseName(m_pActiveFrame.Peek(), item->GetName()));
        if (!shown) {
            item->m_nUserExecFlags |= kCounterpartMissing;
            continue;
        }
        if ((item->m_nFlags & EGLevObjFlags_Visible) != 0 && wasMissing) {
            root->NotifyCmdListeners(EGInvCmd_SilhouetteFound, item.Peek());
        }
    }
}

// Covers only the objects lying directly in the frame, not those of nested frames.
void CGLogicVM::ClearFrameHints(CGLevelFrame* frame) {
    if (!frame) return;
    CGCountedRef<CGLevelFrame> keep(frame);
    for (int32_t i = 0; i < frame->GetChildCount(); ++i) {
        CGCountedRef<CGLevelObject> object;
        object.Adopt(frame->GetChild(i));
        if (!object) continue;
        if (object->GetCLSID() == EGLevObjCLSID_Hint) object->SetFlags(0, EGLevObjFlags_Visible);
        // Applies to every child with something attached, whether or not it is a hint object
        // itself.
        if (object->PeekAttached()) object->DetachObject();
    }
}

}  // namespace KV3
