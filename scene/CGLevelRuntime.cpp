// The level while it plays: the per-frame update, the two drawing passes,
// the input handed on to the logic machine and the notices to the whole
// frame tree.
#include "audio/CGAmbientSndPlayer.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicVM.h"
#include "scene/FrameFlags.h"

namespace KV3 {

// ---- Per frame ----

void CGLevel::UpdateFrame(CGLevelFrame* frame, float dt, bool removeDead) {
    if (!frame) return;
    // Keeps the frame alive through its own update, even if the member or list entry it came from
    // lets go of it meanwhile.
    CGCountedRef<CGLevelFrame> held(frame);
    frame->OnTimeUpdate(m_nFrameCounter, dt, false, removeDead);
}

// The counter goes up first and its new value goes to the variables, the frames and the logic
// machine, so a frame reached in two ways gets the same number twice. CGLevelObject::Update
// returns at once on a number it has just seen, so its fades don't run at double speed.
void CGLevel::OnTimeUpdate(float dt) {
    ++m_nFrameCounter;
    if (m_pAmbientPlayer) m_pAmbientPlayer->Update(dt);
    for (int32_t i = 0; i < m_arrSysVariables.GetCount(); ++i) {
        CGBasicLogicVariable* variable = m_arrSysVariables.CGArray<CGBasicLogicVariable*>::GetAt(i);
        if (variable->m_nFlags & CGBasicLogicVariable::kWantTU) variable->Update(m_nFrameCounter, dt);
    }
    CGLevelFrame* templates = m_pTemplatesFrame.Peek();
    CGLevelFrame* modal = m_pModalFrame.Peek();
    // As modal or active frame, the templates frame is updated with removeDead false; the root and
    // fading frames get true. UpdateFrame returns on null, so an absent modal frame needs no check
    // here.
    UpdateFrame(modal, dt, modal != templates);
    // Read after the modal update, so a change of active frame made there already counts. The
    // reference is needed because the frame is asked for its parent after its own update.
    CGCountedRef<CGLevelFrame> active = m_pActiveFrame;
    if (active) {
        UpdateFrame(active.Peek(), dt, active.Peek() != templates);
        if (active->m_blDrawWithParent) UpdateFrame(active->PeekParent(), dt, active->PeekParent() != templates);
    }
    UpdateFrame(m_pRootFrame.Peek(), dt, true);
    // Frames go on updating in an inactive level; the logic machine does not.
    if (m_pLogicVM && m_blActive) {
        CGCountedRef<CGLogicVM> machine = m_pLogicVM;
        machine->OnTimeUpdate(m_nFrameCounter, dt);
    }
    // Runs backwards so that RemoveAt(i) moves only entries already visited. An update may also
    // shorten the list, hence the range check: with three entries, if the update at i = 2 leaves
    // one, i = 1 is skipped and i = 0 still gets its turn.
    for (int32_t i = m_arrFadingFrames.GetCount(); i-- > 0;) {
        if (i >= m_arrFadingFrames.GetCount()) continue;
        CGLevelFrame* frame = m_arrFadingFrames.CGArray<CGLevelFrame*>::GetAt(i);
        UpdateFrame(frame, dt, true);
        if (frame->m_nFadeState == 0) m_arrFadingFrames.RemoveAt(i);
    }
}

void CGLevel::Render(CGERenderer* renderer) {
    if (CGCountedRef<CGLevelFrame> active = m_pActiveFrame) active->Render(renderer);
    if (CGCountedRef<CGLevelFrame> modal = m_pModalFrame) modal->Render(renderer);
    for (int32_t i = 0; i < m_arrFadingFrames.GetCount(); ++i) {
        CGCountedRef<CGLevelFrame> frame(m_arrFadingFrames.CGArray<CGLevelFrame*>::GetAt(i));
        frame->Render(renderer);
    }
}

// The root frame is drawn in full here unless m_blRootDrawnExternally is set; its over-GUI part is
// drawn in both cases, after those of the active and modal frames. The machine's overlay comes
// last.
void CGLevel::RenderOverGUI(CGERenderer* renderer) {
    CGCountedRef<CGLevelFrame> root = m_pRootFrame;
    if (root && !m_blRootDrawnExternally) root->Render(renderer);
    if (CGCountedRef<CGLevelFrame> active = m_pActiveFrame) active->RenderOverGUI(renderer);
    if (CGCountedRef<CGLevelFrame> modal = m_pModalFrame) modal->RenderOverGUI(renderer);
    if (root) root->RenderOverGUI(renderer);
    if (CGCountedRef<CGLogicVM> machine = m_pLogicVM) machine->RenderOverlay(renderer);
}

// ---- Input ----
// Each answers false without logic machine or while the level is inactive,
// else the logic machine's answer.

CGLogicVM* CGLevel::InputMachine() const {
    // Input switched off counts like an inactive level: the handlers get null and answer false
    // without calling a machine.
    return m_blActive && m_blInputEnabled ? m_pLogicVM.Peek() : nullptr;
}

bool CGLevel::TestMouseOver(float x, float y, uint32_t keyState) {
    // Holds the machine until its answer is back, even if the level drops it while the input is
    // handled; the handlers below do the same.
    CGCountedRef<CGLogicVM> machine(InputMachine());
    return machine && machine->TestMouseOver(x, y, keyState);
}

bool CGLevel::TestMouseOverDrawOverGUI(float x, float y, uint32_t keyState) {
    CGCountedRef<CGLogicVM> machine(InputMachine());
    return machine && machine->TestMouseOverDrawOverGUI(x, y, keyState);
}

bool CGLevel::OnMouseMove(float x, float y, uint32_t keyState) {
    CGCountedRef<CGLogicVM> machine(InputMachine());
    return machine && machine->OnMouseMove(x, y, keyState);
}

bool CGLevel::OnMouseLBtnDown(float x, float y) {
    CGCountedRef<CGLogicVM> machine(InputMachine());
    return machine && machine->OnMouseLBtnDown(x, y, 0);
}

bool CGLevel::OnMouseLBtnUp(float x, float y) {
    CGCountedRef<CGLogicVM> machine(InputMachine());
    return machine && machine->OnMouseLBtnUp(x, y);
}

bool CGLevel::OnMouseRBtnDown(float x, float y) {
    CGCountedRef<CGLogicVM> machine(InputMachine());
    return machine && machine->OnMouseRBtnDown(x, y);
}

bool CGLevel::OnMouseRBtnUp(float x, float y) {
    CGCountedRef<CGLogicVM> machine(InputMachine());
    return machine && machine->OnMouseRBtnUp(x, y);
}

bool CGLevel::OnMouseMoveUnderGUI(float x, float y) {
    CGCountedRef<CGLogicVM> machine(InputMachine());
    return machine && machine->OnMouseMoveUnderGUI(x, y);
}

bool CGLevel::OnMouseLBtnDownUnderGUI(float x, float y) {
    CGCountedRef<CGLogicVM> machine(InputMachine());
    return machine && machine->OnMouseLBtnDownUnderGUI(x, y);
}

bool CGLevel::OnMouseMoveDrawOverGUI(float x, float y, uint32_t keyState) {
    CGCountedRef<CGLogicVM> machine(InputMachine());
    return machine && machine->OnMouseMoveDrawOverGUI(x, y, keyState);
}

bool CGLevel::OnMouseLBtnDownDrawOverGUI(float x, float y) {
    CGCountedRef<CGLogicVM> machine(InputMachine());
    return machine && machine->OnMouseLBtnDownDrawOverGUI(x, y);
}

// ---- Whole-tree notices ----

void CGLevel::Pause() {
    if (m_pRootFrame) m_pRootFrame->PauseObjects(true);
    if (m_pAmbientPlayer) m_pAmbientPlayer->Pause();
}

void CGLevel::Resume() {
    if (m_pRootFrame) m_pRootFrame->ResumeObjects(true);
    if (m_pAmbientPlayer) m_pAmbientPlayer->Resume();
}

void CGLevel::OnReleaseResources(CGERenderer* renderer, int32_t kind) {
    if (m_pRootFrame) m_pRootFrame->OnReleaseResources(renderer, kind);
    if (m_pTemplatesFrame) m_pTemplatesFrame->OnReleaseResources(renderer, kind);
}

void CGLevel::OnCreateResources(CGERenderer* renderer, int32_t kind) {
    if (m_pRootFrame) m_pRootFrame->OnCreateResources(renderer, kind);
    if (m_pTemplatesFrame) m_pTemplatesFrame->OnCreateResources(renderer, kind);
    // Comes last, once the root and templates frames have been told to create their resources.
    if (m_pActiveFrame) m_pActiveFrame->LoadOnDemand();
}

void CGLevel::OnLanguageChanged() {
    if (m_pRootFrame) m_pRootFrame->OnLanguageChanged();
    for (int32_t i = 0; i < m_TargetStrings.GetCount(); ++i) {
        CGCountedRef<CGTargetString> entry;
        entry.Adopt(m_TargetStrings.Get(i));
        // The text is derived from the id, so a new language overwrites it and leaves the id
        // alone. Get returns a reference of its own, which Adopt takes over.
        entry->m_strText.Assign(TranslateString(entry->m_strID.GetText()));
    }
}

void CGLevel::ClearDiscovered() {
    if (m_pRootFrame) m_pRootFrame->SetDiscovered(false);
}

void CGLevel::PrepareNewGame() {
    // Must come before the active frame is marked: the clearing goes out through the root frame
    // and would take the mark away again from an active frame below it.
    ClearDiscovered();
    if (m_pActiveFrame) {
        m_pActiveFrame->m_nFlags |= EGFrameFlags_Discovered;
        m_pActiveFrame->m_nFlags &= ~static_cast<uint32_t>(EGFrameFlags_LockDiscover);
    }
    if (m_pRootFrame) m_pRootFrame->ResetObjects();
}

}  // namespace KV3
