// What a frame does while its level plays: the update, the two drawing
// passes, fades, activation, on-demand resources, the events addressed to
// it, closing and locking, and the Discovered bookkeeping.
#include <algorithm>
#include <deque>
#include <limits>
#include <vector>

#include "audio/CGAmbientSndPlayer.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "render/CGERenderer.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGLogicVM.h"
#include "scene/CGNamespace.h"
#include "scene/FrameFlags.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

// Objects that update although nothing else asks them to: fading, scaling
// or wanting time updates.
constexpr uint32_t kTimedObjectFlags = EGLevObjFlags_WantTU | CGLevelObject::kFadeFlags;
// What the lock object gains while its frame is locked.
constexpr uint32_t kLockObjectFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_CatchUI;
// Close Frame with an argument this close to 0 closes at once.
constexpr float kCloseNowBand = 0.00001f;
// Where the locked balloon shows when the frame has no lock object.
constexpr float kLockBalloonDefaultPos = 300.0f;

// The copies of the object lists the drawing passes walk, one per depth of
// passes nested in draws, kept so drawn frames allocate nothing (drawing
// runs on one thread; a deque keeps each list in place as it grows).
std::deque<std::vector<CGCountedRef<CGLevelObject>>> s_passLists;
// The index of the next free list, and so the number of passes now running.
size_t s_passDepth = 0;

// One reason is enough: a timed flag, vibration time left, or an attached object, which would
// otherwise stand still along with its owner.
bool WantsUpdate(CGLevelObject& object) {
    return (object.m_nFlags & kTimedObjectFlags) != 0 || object.m_fVibroTime > 0.0f || object.PeekAttached();
}

// Recognises the balloon by class and by the name ShowLockBalloon gives it, so other message
// balloons do not close the frame.
bool IsLockBalloon(CGLevelObject& object) {
    if (object.GetCLSID() != EGLevObjCLSID_BalonTextMessage) return false;
    const char16_t* name = object.GetName();
    return name && Str_Compare(name, CGLevelFrame::kLockBalloonName) == 0;
}

}  // namespace

// ---- Update ----

void CGLevelFrame::OnTimeUpdate(int32_t updateId, float dt, bool recurse, bool removeDead) {
    // A hidden frame stands still as a whole: its timers, fades and child frames wait too.
    if (!m_blVisible || !m_pLevel) return;
    bool lockBalloonClosed = false;
    UpdateObjects(updateId, dt, removeDead, lockBalloonClosed);
    for (size_t i = m_Namespaces.size(); i-- > 0;) {
        // The local reference keeps the namespace alive if its own update removes it from the
        // frame.
        CGCountedRef<CGNamespace> ns = m_Namespaces[i];
        if (ns->IsEnabled()) ns->Update(updateId, dt);
    }
    // The size is read anew on each pass, so variables added or removed by an update do not lead
    // the index past the end.
    for (size_t i = 0; i < m_Variables.size(); ++i) {
        CGCountedRef<CGBasicLogicVariable> variable = m_Variables[i];
        if (variable->m_nFlags & CGBasicLogicVariable::kWantTU) variable->Update(updateId, dt);
    }
    if (recurse) {
        for (size_t i = 0; i < m_Frames.size(); ++i) {
            CGCountedRef<CGLevelFrame> frame = m_Frames[i];
            frame->OnTimeUpdate(updateId, dt, recurse, removeDead);
        }
    }
    // Comes last because the close rule needs to know whether UpdateObjects saw the lock balloon
    // go. Each frame has its own flag, so a child's balloon does not close its parent.
    UpdateTimers(dt, lockBalloonClosed);
}

void CGLevelFrame::UpdateObjects(int32_t updateId, float dt, bool removeDead, bool& lockBalloonClosed) {
    // Walks backwards, so erasing the current object does not shift those still to come. With five
    // objects, if the update at index 4 leaves only two, indexes 3 and 2 are skipped and the walk
    // goes on at 1.
    for (size_t i = m_Objects.size(); i-- > 0;) {
        if (i >= m_Objects.size()) continue;  // an update removed later objects
        // Keeps the object alive through its own update and through the erase below.
        CGCountedRef<CGLevelObject> object = m_Objects[i];
        if (WantsUpdate(*object.Peek())) object->Update(updateId, dt);
        // A dead object is removed only if the caller asked for it and the level is active;
        // otherwise it stays in the list.
        if (!removeDead || object->IsAlive() || !m_pLevel->IsActive()) continue;
        // Checked before CleanUp, while the object still has its class and name to be known by.
        if (IsLockBalloon(*object.Peek())) lockBalloonClosed = true;
        object->CleanUp();
        // Looked up again, since the update or CleanUp may have moved the object; a negative index
        // means it is already gone.
        const int32_t index = IndexOfChild(object.Peek());
        if (index >= 0) m_Objects.erase(m_Objects.begin() + index);
    }
}

void CGLevelFrame::UpdateTimers(float dt, bool lockBalloonClosed) {
    if (m_fLockBalloonTimer > 0.0f) {
        // With 0.5 left and updates of 0.2, the timer passes 0.3 and 0.1 and runs out at the
        // third.
        m_fLockBalloonTimer -= dt;
        if (m_fLockBalloonTimer <= 0.0f) {
            // Switched off before the balloon is shown, so it shows once per ShowLock.
            m_fLockBalloonTimer = -1.0f;
            // The lock is tested again at the end of the wait, so a frame unlocked meanwhile, or
            // one fading out, shows no balloon.
            if ((m_nFlags & EGFrameFlags_Locked) && m_nFadeState != 2) ShowLockBalloon();
        }
    }
    // A fade of no speed, or of one too slow to end, runs at the bounded
    // rate (foundation/WaitBounds.h): at once, or within the longest motion.
    if (m_nFadeState == 1) {
        // State 1 fades in, 2 fades out and 0 rests. At a rate of 2 and updates of 0.1, alpha
        // moves by 0.2 and goes from 0 to 1 in about five updates.
        m_fAlpha = Wait_MotionStep(m_fAlpha, Wait_MotionRate(m_fFadeInAlphaSpeed, 1.0f) * dt);
        if (m_fAlpha >= 1.0f) {
            // An overshoot is set to exactly 1 before the fade is ended.
            m_fAlpha = 1.0f;
            m_nFadeState = 0;
        }
    } else if (m_nFadeState == 2) {
        m_fAlpha = Wait_MotionStep(m_fAlpha, -Wait_MotionRate(m_fFadeOutAlphaSpeed, 1.0f) * dt);
        if (m_fAlpha <= 0.0f) {
            m_fAlpha = 0.0f;
            m_nFadeState = 0;
        }
    }
    // Here 0 counts as running, unlike for the balloon timer, so a delay of 0 fires at this
    // update; only a negative value is off. While the timer runs, the closing of the lock balloon
    // is ignored and the timer decides.
    if (m_fCloseTimer >= 0.0f) {
        m_fCloseTimer -= dt;
        if (m_fCloseTimer <= 0.0f) FireCloseTimer();
    } else if (lockBalloonClosed) {
        FireCloseTimer();
    }
}

// ---- Drawing ----

void CGLevelFrame::Render(CGERenderer* renderer) {
    if (!m_blVisible) return;
    // The parent is drawn first and so lies beneath this frame; a hidden parent draws nothing.
    if (m_blDrawWithParent && m_pParent) m_pParent->Render(renderer);
    // Resources must be there before the objects draw, so an on-demand frame loads at its first
    // drawing.
    LoadOnDemand();
    // Mask 0 asks for no flag, so being shown is all an object needs for this pass.
    RenderPass(renderer, 0);
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) {
        if (ns->IsEnabled()) ns->Render(renderer);
    }
}

void CGLevelFrame::RenderOverGUI(CGERenderer* renderer) {
    if (!m_blVisible) return;
    if (m_blDrawWithParent && m_pParent) m_pParent->RenderOverGUI(renderer);
    LoadOnDemand();
    RenderPass(renderer, EGLevObjFlags_DrawOverGUI);
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) {
        if (ns->IsEnabled()) ns->RenderOverGUI(renderer);
    }
}

// Shown objects whose flags hold the mask, then the attached objects of the
// same objects. The list is copied: drawing may change it.
void CGLevelFrame::RenderPass(CGERenderer* renderer, uint32_t mask) {
    // A new list is made only when passes nest deeper than before; otherwise an earlier one is
    // used again.
    if (s_passDepth == s_passLists.size()) s_passLists.emplace_back();
    std::vector<CGCountedRef<CGLevelObject>>& objects = s_passLists[s_passDepth++];
    // The copied references also keep an object alive if drawing removes it from the frame.
    objects = m_Objects;
    for (const CGCountedRef<CGLevelObject>& object : objects) {
        if ((object->m_nFlags & mask) == mask && object->IsShown()) object->Render(renderer);
    }
    // A second loop, so attached objects lie above all the objects drawn in the first. Flags and
    // shown state are tested again because the first loop may have changed them.
    for (const CGCountedRef<CGLevelObject>& object : objects) {
        if ((object->m_nFlags & mask) == mask && object->IsShown() && object->PeekAttached()) {
            object->RenderAttached(renderer);
        }
    }
    // Drops the references but keeps the vector's capacity for the next pass, and comes before the
    // list is given free.
    objects.clear();
    --s_passDepth;
}

// ---- Fades ----

void CGLevelFrame::StartFadeIn(float speed) {
    // Without the flag the frame is fully opaque at once and the speed given is not stored.
    if (!(m_nFlags & EGFrameFlags_AlphaFadeIn)) {
        m_fAlpha = 1.0f;
        m_nFadeState = 0;
        return;
    }
    m_fAlpha = 0.0f;
    m_nFadeState = 1;
    // Overwrites the frame's own setting, which ShowLock reads for its wait and which is saved
    // with the record.
    m_fFadeInAlphaSpeed = speed;
}

void CGLevelFrame::StartFadeOut(float speed) {
    // Without the flag the frame is fully transparent at once.
    if (!(m_nFlags & EGFrameFlags_AlphaFadeOut)) {
        m_fAlpha = 0.0f;
        m_nFadeState = 0;
        return;
    }
    m_fAlpha = 1.0f;
    m_nFadeState = 2;
    m_fFadeOutAlphaSpeed = speed;
}

// Leaves the fade state alone, so a running fade goes on from the new value.
void CGLevelFrame::SetAlpha(float alpha) { m_fAlpha = std::clamp(alpha, 0.0f, 1.0f); }

// ---- Activation and resources ----

void CGLevelFrame::OnActivated() {
    // Set even on a frame with LockDiscover; that flag only holds back what comes down from a
    // parent.
    m_nFlags |= EGFrameFlags_Discovered;
    PropagateDiscovered(true);
    LoadOnDemand();
    // A frame without a player of its own leaves the level's ambient player as it is.
    if (m_pAmbientPlayer && m_pLevel) m_pLevel->SetAmbientPlayer(m_pAmbientPlayer.Peek());
}

void CGLevelFrame::LoadOnDemand() {
    // Once LoadResources has cleared the pending mark, later calls return here, which makes it
    // cheap to call at each drawing.
    if (!m_blOnDemandLoading || !m_blResourcesPending) return;
    LoadResources(m_pLevel ? m_pLevel->PeekRenderer() : nullptr, m_pLevel ? m_pLevel->PeekSoundManager() : nullptr);
}

void CGLevelFrame::LoadResources(CGERenderer* renderer, CGSndManager* sound) {
    // Cleared before loading, so a drawing or activation set off by the load does not start it
    // again.
    m_blResourcesPending = 0;
    if (renderer) renderer->ChangeToDataFolder();
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        // The context has to be set first, because OnLoadResources takes no renderer or sound
        // manager of its own.
        object->SetResourceContext(renderer, sound);
        object->OnLoadResources();
    }
    // Disabled namespaces load as well, so enabling one later needs no load.
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) ns->LoadResources(renderer, sound);
}

void CGLevelFrame::OnReleaseResources(CGERenderer* renderer, int32_t kind) {
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) object->OnFreeResources(renderer, kind);
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) ns->OnFreeResources(renderer, kind);
    // Marks the resources as owed again, so the next drawing or activation reloads them.
    if (m_blOnDemandLoading) m_blResourcesPending = 1;
    for (const CGCountedRef<CGLevelFrame>& frame : m_Frames) frame->OnReleaseResources(renderer, kind);
}

void CGLevelFrame::OnCreateResources(CGERenderer* renderer, int32_t kind) {
    // On-demand frames are left to LoadOnDemand. Their child frames are still visited below, as
    // each has its own setting.
    if (!m_blOnDemandLoading) {
        for (const CGCountedRef<CGLevelObject>& object : m_Objects) object->OnRecreateResources(renderer, kind);
        for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) ns->OnRecreateResources(renderer, kind);
    }
    for (const CGCountedRef<CGLevelFrame>& frame : m_Frames) frame->OnCreateResources(renderer, kind);
}

void CGLevelFrame::OnLanguageChanged() {
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) object->OnLanguageChanged();
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) ns->OnLanguageChanged();
    for (const CGCountedRef<CGLevelFrame>& frame : m_Frames) frame->OnLanguageChanged();
}

// Without descendants only this frame's own objects pause; namespaces are not touched in either
// case.
void CGLevelFrame::PauseObjects(bool descendants) {
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) object->Pause();
    if (!descendants) return;
    for (const CGCountedRef<CGLevelFrame>& frame : m_Frames) frame->PauseObjects(true);
}

// Pass the same descendants value as to PauseObjects, or child frames stay paused.
void CGLevelFrame::ResumeObjects(bool descendants) {
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) object->Resume();
    if (!descendants) return;
    for (const CGCountedRef<CGLevelFrame>& frame : m_Frames) frame->ResumeObjects(true);
}

// Always goes through the child frames, unlike pausing.
void CGLevelFrame::ResetObjects() {
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) object->Reset();
    for (const CGCountedRef<CGLevelFrame>& frame : m_Frames) frame->ResetObjects();
}

// ---- Events ----

void CGLevelFrame::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    // The casts below rely on the kind: an event must report the kind of its real class.
    switch (event->GetKind()) {
        case EGLEID_CmdEvent: ExecuteCommand(*static_cast<CGCmdEvent*>(event)); break;
        case EGLEID_ISpyEvent: PassToRules(*event); break;
        case EGLEID_CounterEvent: ExecuteCounter(*static_cast<CGCounterEvent*>(event)); break;
        case EGLEID_LogicVarEvent: ExecuteLogicVar(*static_cast<CGLogicVarEvent*>(event)); break;
        case EGLEID_FrameParamsEvent: {
            const auto& params = *static_cast<CGFrameParamsEvent*>(event);
            // Bits are set first and cleared second, so a bit named in both ends up off: flags 001
            // with 110 on and 010 off give 101.
            m_nFlags = (m_nFlags | static_cast<uint32_t>(params.m_nFlags)) & ~static_cast<uint32_t>(params.m_nFlagsOff);
            event->SetProcessed(true);
            break;
        }
        default: break;
    }
}

void CGLevelFrame::ExecuteCommand(CGCmdEvent& event) {
    switch (event.m_nCmdID) {
        case EGCEC_CloseFrame:
            // An argument of practically 0 means now. If a close timer is already running, the
            // frame is left to it.
            if (event.m_fFloatArg > -kCloseNowBand && event.m_fFloatArg < kCloseNowBand) {
                if (m_fCloseTimer < 0.0f) FireCloseTimer();
            } else {
                // A delay below 0 closes at the next update, a huge one
                // within the longest delay.
                if (event.m_strArg1.GetLength() > 0) m_strOnCloseSetActiveFramePath.Assign(event.m_strArg1.GetText());
                // The first delay wins: a further command may change the target path but does not
                // restart a running timer.
                if (m_fCloseTimer < 0.0f) m_fCloseTimer = Wait_Delay(event.m_fFloatArg);
            }
            break;
        case EGCEC_LockFrame:
            // An empty argument keeps the target path the frame already has.
            if (event.m_strArg1.GetLength() > 0) m_strOnCloseSetActiveFramePath.Assign(event.m_strArg1.GetText());
            m_nFlags |= EGFrameFlags_Locked;
            break;
        case EGCEC_UnlockFrame:
            m_nFlags &= ~static_cast<uint32_t>(EGFrameFlags_Locked);
            // The balloon timer may still be running, but UpdateTimers tests the Locked flag
            // before it shows anything.
            HideLock();
            break;
        case EGCEC_LockDiskoverFrame: LockDiscover(); break;
        case EGCEC_UnlockDiskoverFrame: UnlockDiscover(); break;
        case EGCEC_EnableNamespace:
        case EGCEC_DisableNamespace: {
            CGCountedRef<CGNamespace> ns;
            ns.Adopt(FindNamespace(event.m_strLOID.GetText()));
            // One branch serves both commands. An unknown name changes nothing, yet the event
            // counts as processed.
            if (ns) ns->m_blEnable = event.m_nCmdID == EGCEC_EnableNamespace ? 1 : 0;
            break;
        }
        // Commands the frame does not know go to the rules alone; the others take effect here
        // first and then reach the rules too.
        default: PassToRules(event); return;
    }
    event.SetProcessed(true);
    PassToRules(event);
}

void CGLevelFrame::PassToRules(CGEvent& event) {
    if (!m_pLogicVM) return;
    // Holds the machine for the call, in case a rule takes it away from this frame.
    CGCountedRef<CGLogicVM> machine = m_pLogicVM;
    machine->ApplyRuleEvent(&event, this);
    event.SetProcessed(true);
}

void CGLevelFrame::ExecuteCounter(CGCounterEvent& event) {
    CGCountedRef<CGBasicLogicVariable> variable;
    variable.Adopt(FindVariable(event.m_strLOID.GetText()));
    // Only a counter may pass, which is what makes the cast below valid.
    if (!variable || variable->GetKind() != CGBasicLogicVariable::kCounter) return;
    auto& counter = static_cast<CGRefCounterLogicVariable&>(*variable.Peek());
    if (event.m_nOpCode == CGCounterEvent::kOpAdd) {
        // Signed overflow with a plain plus is undefined in C++, so the sum goes through
        // Math_AddWrapped.
        counter.m_nCounter = Math_AddWrapped(counter.m_nCounter, event.m_nValue);
    }
    if (event.m_nOpCode == CGCounterEvent::kOpSet) counter.m_nCounter = event.m_nValue;
    event.SetProcessed(true);
}

void CGLevelFrame::ExecuteLogicVar(CGLogicVarEvent& event) {
    if (ApplyVariableOperation(event.m_strLOID.GetText(), event.m_nCmdID, event.m_blValue)) {
        event.SetProcessed(true);
    }
    // The single name comes first, then the list. One success is enough to mark the event
    // processed, and a name that fails does not stop the rest.
    for (int32_t i = 0; i < event.m_arrStrLOIDS.GetCount(); ++i) {
        const CGString* name = event.m_arrStrLOIDS.GetAt(i);
        if (name && ApplyVariableOperation(name->GetText(), event.m_nCmdID, event.m_blValue)) {
            event.SetProcessed(true);
        }
    }
}

// ---- Mouse input for a frame a GUI control shows ----

CGLogicVM* CGLevelFrame::InputMachine() const {
    // While the level is missing or inactive this is null, and each mouse handler below answers
    // false.
    return m_pLevel && m_pLevel->IsActive() ? m_pLogicVM.Peek() : nullptr;
}

bool CGLevelFrame::OnMouseMove(float x, float y) {
    // The reference holds the machine for the whole call, as in the other handlers.
    CGCountedRef<CGLogicVM> machine(InputMachine());
    return machine && machine->HoverFrame(this, x, y);
}

bool CGLevelFrame::OnMouseLBtnDown(float x, float y, uint32_t keyState) {
    CGCountedRef<CGLogicVM> machine(InputMachine());
    return machine && machine->ClickFrame(0, this, x, y, keyState) != 0;
}

bool CGLevelFrame::OnMouseLBtnUp(float x, float y, uint32_t keyState) {
    CGCountedRef<CGLogicVM> machine(InputMachine());
    return machine && machine->FrameLBtnUp(this, x, y, keyState);
}

bool CGLevelFrame::OnMouseRBtnDown(float x, float y, uint32_t keyState) {
    CGCountedRef<CGLogicVM> machine(InputMachine());
    return machine && machine->FrameRBtnDown(this, x, y, keyState);
}

bool CGLevelFrame::OnMouseRBtnUp(float x, float y, uint32_t keyState) {
    CGCountedRef<CGLogicVM> machine(InputMachine());
    return machine && machine->FrameRBtnUp(this, x, y, keyState);
}

// ---- Closing and locking ----

void CGLevelFrame::FireCloseTimer() {
    // Switched off before anything is sent, so handling the event cannot find the timer still
    // running and fire it twice.
    m_fCloseTimer = -1.0f;
    if (!m_pLogicVM) return;
    CGCountedRef<CGLogicVM> machine = m_pLogicVM;
    CGCountedRef<CGCmdEvent> event;
    // The frame does not close itself: it asks the machine to make the frame at the stored path
    // the active one.
    event.Adopt(CGCmdEvent::InitAsSetActiveFrame());
    event->m_nFrameAddr = EGFrameAddr_System;
    event->m_strFrameID.Assign(m_strOnCloseSetActiveFramePath.GetText());
    machine->SendEvent(event.Peek(), this);
}

void CGLevelFrame::SetLockObjectShown(bool shown) {
    CGCountedRef<CGLevelObject> lock;
    lock.Adopt(FindChildByName(kLockObjectName));
    // A frame need not have a lock object; without one it is locked all the same.
    if (!lock) return;
    if (shown) {
        // The flags are made available before they are switched on. Hiding switches them off but
        // leaves them available.
        lock->m_nAvailableFlags |= kLockObjectFlags;
        lock->SetFlags(kLockObjectFlags, 0);
    } else {
        lock->SetFlags(0, kLockObjectFlags);
    }
}

// The balloon waits for the fade-in to end (at its bounded rate); after a
// fade-in that ends at once it shows at the next update.
void CGLevelFrame::ShowLock() {
    SetLockObjectShown(true);
    // Alpha has a distance of 1 to cover, so the time is 1 divided by the rate: a rate of 4 gives
    // 0.25.
    const float fade = 1.0f / Wait_MotionRate(m_fFadeInAlphaSpeed, 1.0f);
    // UpdateTimers takes 0 as off, so the wait is at least the smallest normal positive float.
    m_fLockBalloonTimer = std::max(fade, std::numeric_limits<float>::min());
}

void CGLevelFrame::HideLock() { SetLockObjectShown(false); }

void CGLevelFrame::ShowLockBalloon() {
    if (!m_pLogicVM) return;
    CGCountedRef<CGLogicVM> machine = m_pLogicVM;
    CGVector3 position{kLockBalloonDefaultPos, kLockBalloonDefaultPos, 0.0f};
    CGCountedRef<CGLevelObject> lock;
    lock.Adopt(FindChildByName(kLockObjectName));
    // A lock object sets the place of the balloon; otherwise the default position stands.
    if (lock) position = lock->GetPosition();
    // The name given here is what IsLockBalloon looks for, so closing this balloon sets off the
    // close event in UpdateTimers.
    const bool shown = machine->ShowDialogBalloon(m_strLockedDialogId.GetText(), m_strLockedDialogText.GetText(),
                                                  position.x, position.y, kLockBalloonName);
    // A message that cannot be shown cannot be closed: the frame goes on as
    // after its closing.
    if (!shown && m_fCloseTimer < 0.0f) FireCloseTimer();
}

// ---- Discovery ----

void CGLevelFrame::SetDiscovered(bool on) {
    if (on) {
        m_nFlags |= EGFrameFlags_Discovered;
    } else {
        m_nFlags &= ~static_cast<uint32_t>(EGFrameFlags_Discovered);
    }
    // Reaches every descendant, including hubs and frames with LockDiscover, which
    // PropagateDiscovered passes over.
    for (const CGCountedRef<CGLevelFrame>& frame : m_Frames) frame->SetDiscovered(on);
}

// Changes the frames below this one, not this frame itself.
void CGLevelFrame::PropagateDiscovered(bool on) {
    for (const CGCountedRef<CGLevelFrame>& frame : m_Frames) {
        // Skips the frame together with all that lies below it: a zoom under a nested hub keeps
        // its state.
        if (frame->m_nFrameType == EGFrameType_Hub || (frame->m_nFlags & EGFrameFlags_LockDiscover)) continue;
        if (on) {
            frame->m_nFlags |= EGFrameFlags_Discovered;
        } else {
            frame->m_nFlags &= ~static_cast<uint32_t>(EGFrameFlags_Discovered);
        }
        frame->PropagateDiscovered(on);
    }
}

// Searches depth first and stops at the first objective. With respectLocks, a locked frame hides
// its own objective and those of its descendants.
bool CGLevelFrame::HasObjective(bool respectLocks) {
    if (respectLocks && (m_nFlags & EGFrameFlags_LockDiscover)) return false;
    if (m_nFlags & EGFrameFlags_Objective) return true;
    for (const CGCountedRef<CGLevelFrame>& frame : m_Frames) {
        if (frame->HasObjective(respectLocks)) return true;
    }
    return false;
}

// The nearest hub decides, starting with this frame itself: if that hub is undiscovered, a
// discovered one further up does not count. Without a hub the answer is false.
bool CGLevelFrame::IsUnderDiscoveredHub() {
    for (CGLevelFrame* frame = this; frame; frame = frame->PeekParent()) {
        if (frame->m_nFrameType == EGFrameType_Hub) return (frame->m_nFlags & EGFrameFlags_Discovered) != 0;
    }
    return false;
}

// Unlocking alone does not mark the frame as discovered; that needs a discovered hub at or above
// it. Children with a lock of their own stay as they are.
void CGLevelFrame::UnlockDiscover() {
    m_nFlags &= ~kLockDiscoverFlag;
    if (!IsUnderDiscoveredHub()) return;
    m_nFlags |= EGFrameFlags_Discovered;
    PropagateDiscovered(true);
}

}  // namespace KV3
