#include "game/MainLoop.h"

#include "foundation/GLog.h"
#include "game/CMainLogic.h"
#include "game/VirtualClock.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIWndHandler3.h"
#include "platform/os/MessageQueue.h"
#include "platform/os/Time.h"
#include "render/CGERPostEffect.h"
#include "render/CGERenderer.h"

using namespace KV3;

namespace {

constexpr uint32_t kIdleSleepMs = 50;
constexpr uint32_t kKeyReturn = 0x0D;
IInputSource* s_inputSource = nullptr;
int32_t s_exitCode = 0;

// Alt+Enter pressed (not held) is the full-screen command.
bool TranslateAccelerator(const plat::Message& message) {
    if (message.kind != plat::MessageKind::KeyDown || message.key != kKeyReturn || message.repeat) return false;
    if (!(message.modifiers & plat::kModifierAlt) || !g_pMainLogic) return false;
    g_pMainLogic->OnCommand(CMainLogic::kCmdToggleFullscreen);
    return true;
}

// One message, when one is pending: false when none was.
bool HandleOneMessage(CMainLogic& logic) {
    plat::Message message;
    if (!plat::PeekMessage(&message)) return false;
    if (message.kind == plat::MessageKind::Quit) {
        GLog_Write(nullptr, u"g_pMainLogic->g_bExit");
        logic.g_bExit = true;
        s_exitCode = message.exitCode;
        return true;
    }
    if (!TranslateAccelerator(message)) plat::DispatchMessage(message);
    return true;
}

void Idle(CMainLogic& logic) {
    if (logic.Options().fixedFrameStep > 0.0) return;
    plat::Sleep(kIdleSleepMs);
}

// The frame part of a loop turn.
void RunFrame(CMainLogic& logic) {
    if (logic.Options().fixedFrameStep > 0.0) VirtualClock_Advance(logic.Options().fixedFrameStep);
    float dt = 0.0f;
    const bool due = logic.Timer().Tick(dt);
    if (due) {
        logic.g_fTotalPlayTime += dt;
        logic.g_fAutosaveCountdown -= dt;
    }
    if (logic.g_bActive && logic.g_bStarted) {
        if (!due) return;
        logic.Update(dt);
        logic.Render();
        if (s_inputSource) s_inputSource->OnFrame(logic);
        return;
    }
    if (logic.g_bClosing) {
        if (due) logic.Update(dt);
        return;
    }
    Idle(logic);
}

}  // namespace

// A turn belongs to no input act, though a nested loop runs inside the
// delivery of a press's message: a window that comes up in it by itself (a
// scene's message box) drops no press queued beneath it, and a press the
// turn takes starts its own act.
void RunLoopTurn(CMainLogic& logic) {
    CGCountedRef<CGUIManager3> gui(logic.g_pGUIManager.Peek());
    const uint32_t act = gui ? gui->SetInputAct(0) : 0;
    if (!HandleOneMessage(logic)) RunFrame(logic);
    if (gui) gui->SetInputAct(act);
}

void SetInputSource(IInputSource* source) { s_inputSource = source; }

int32_t RunMainLoop(CMainLogic& logic) {
    s_exitCode = 0;
    while (!logic.g_bExit) RunLoopTurn(logic);
    logic.Quit();
    GLog_Write(nullptr, u"\n\n\nWinMain(): Total CleanUp() time = %f\n\n",
               logic.Timer().GetSeconds() - logic.g_dCloseTime);
    return logic.ExitCode() != 0 ? logic.ExitCode() : s_exitCode;
}

int32_t CMainLogic::RunModalLoop(CGUIWndHandler3* handler) {
    m_timer.Restart();
    while (!g_bExit && handler && handler->m_nOpenCount > 0) RunLoopTurn(*this);
    m_timer.Restart();
    return 0;
}

int32_t CMainLogic::RunFadeLoop(CGERFadePostEffect* fade, bool resetTimer) {
    if (resetTimer) m_timer.Restart();
    while (!g_bExit && fade && fade->GetState() != CGERPostEffect::kFinished) RunLoopTurn(*this);
    if (resetTimer) m_timer.Restart();
    return 0;
}

int32_t PumpMessages() {
    plat::Message message;
    while (plat::PeekMessage(&message)) {
        if (message.kind == plat::MessageKind::Quit) {
            if (g_pMainLogic) g_pMainLogic->g_bExit = true;
            s_exitCode = message.exitCode;
            return -1;
        }
        if (!TranslateAccelerator(message)) plat::DispatchMessage(message);
    }
    return 0;
}

void PumpMessagesPlain() {
    plat::Message message;
    while (plat::PeekMessage(&message)) {
        if (message.kind == plat::MessageKind::Quit) {
            s_exitCode = message.exitCode;
            continue;
        }
        plat::DispatchMessage(message);
    }
}

void PumpMessagesStep(int32_t /*step*/) { PumpMessagesPlain(); }
