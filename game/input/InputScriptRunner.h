#pragma once
#include <cstdint>
#include <string>

#include "foundation/CGVector2.h"
#include "game/MainLoop.h"
#include "game/input/InputScript.h"

// Plays an input script into the game: each frame it runs the current step,
// posting mouse and key input as the window's own messages. A wait that
// runs out of frames or a failed check ends the run with a log line and exit
// code 1; the end of the script ends the run normally.
class InputScriptRunner : public IInputSource {
public:
    explicit InputScriptRunner(InputScript script) : m_script(std::move(script)) {}

    void OnFrame(CMainLogic& logic) override;

    bool IsFinished() const { return m_nNext >= m_script.steps.size(); }
    bool HasFailed() const { return m_blFailed; }

private:
    // True when the step is done and the next one may run.
    bool RunStep(CMainLogic& logic, const InputStep& step);
    bool Wait(const InputStep& step, bool reached);
    bool ClickObject(CMainLogic& logic, const InputStep& step);
    bool Drag(CMainLogic& logic, const InputStep& step);
    bool DoubleClickObject(CMainLogic& logic, const InputStep& step);
    bool ClickControl(CMainLogic& logic, const InputStep& step);
    bool Capture(CMainLogic& logic, const InputStep& step);
    void Fail(CMainLogic& logic, const InputStep& step, const std::u16string& reason);

    InputScript m_script;
    size_t m_nNext = 0;
    int32_t m_nWaited = 0;
    bool m_blFailed = false;
    // A double click whose first click is posted: where, and when.
    bool m_bFirstClickPosted = false;
    KV3::CGVector2 m_firstClickAt;
    double m_dFirstClickTime = 0.0;
};

// Where a scene object's world rect has its centre, in design coordinates;
// false when the level has no such frame or object or the object no rect.
bool FindObjectCentre(CMainLogic& logic, const std::u16string& framePath, const std::u16string& name,
                      KV3::CGVector2* out);
