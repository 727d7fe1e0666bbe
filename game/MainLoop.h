#pragma once
#include <cstdint>

#include "platform/os/Message.h"

class CMainLogic;
class IInputSource;

// The message loops of the game. Every loop turn either handles one pending
// window message or, when none is pending, ticks the frame timer: a due
// frame adds its time to the play time and takes it from the autosave
// countdown, then updates and renders while the window is active and the
// game has started (only updates while closing); otherwise the loop waits
// 50 ms. Under a fixed frame step the timer advances by the step each turn
// and the waits take no time.

// Runs the main loop until g_bExit, then quits; the quit message's code.
// The nested loops are CMainLogic::RunModalLoop and RunFadeLoop.
int32_t RunMainLoop(CMainLogic& logic);

// One turn of the loops: one pending message, else the frame part. A turn
// belongs to no input act of the GUI manager, even inside a nested loop.
void RunLoopTurn(CMainLogic& logic);

// Handles every pending message (Alt+Enter as the full-screen command); a
// quit message sets g_bExit and answers -1.
int32_t PumpMessages();
// Dispatches every pending message as it is.
void PumpMessagesPlain();
// PumpMessagesPlain as a progress callback of a level's clean-up.
void PumpMessagesStep(int32_t step);

// The window procedure: one message into calls on the application object.
void MainWndProc(const plat::Message& message);

// Where scripted input comes from: asked once per loop turn that ran an
// update, after the render. It posts window messages and may end the run.
class IInputSource {
public:
    virtual ~IInputSource() = default;
    virtual void OnFrame(CMainLogic& logic) = 0;
};
void SetInputSource(IInputSource* source);
