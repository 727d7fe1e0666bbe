/*
 * Plays a list of steps into the game, OnFrame working through them from m_nNext on. RunStep
 * carries out one step and answers whether it is done; an unfinished one is tried again at the
 * next frame, with its progress kept in members such as m_nWaited. Clicks, drags, keys and text
 * are only posted as messages, so their effect comes after the step that made them. Fail sets
 * m_blFailed, and from then on OnFrame does nothing.
 */
#include "game/input/InputScriptRunner.h"

#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "game/CMainLogic.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "render/CGERenderer.h"
#include "platform/os/FileSystem.h"
#include "platform/os/MessageQueue.h"
#include "platform/os/Text.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"

using namespace KV3;

namespace {

// Takes the message by value and fills in the window on that copy, so a caller may change its own
// message and post it again, as PostKey does.
void Post(CMainLogic& logic, plat::Message message) {
    message.window = logic.g_hWnd;
    plat::PostMessage(message);
}

// Takes a point in design coordinates and posts it in window pixels. `held` is the button state
// sent along: the callers here pass the left button as held with a press and 0 with its release.
void PostMouse(CMainLogic& logic, plat::MessageKind kind, const CGVector2& design, uint32_t held) {
    // A point from a level's object or a window's control may lie anywhere
    // finite, and scaling may carry it past the int32 range: saturated.
    const CGVector2 pixel = logic.DesignToWindow(design.x, design.y);
    plat::Message message;
    message.kind = kind;
    message.x = Math_TruncToInt(pixel.x);
    message.y = Math_TruncToInt(pixel.y);
    message.modifiers = held;
    // A move leaves the button field at its default, since no button changes; during a drag the
    // pressed button shows in the modifiers alone.
    if (kind == plat::MessageKind::ButtonDown || kind == plat::MessageKind::ButtonUp ||
        kind == plat::MessageKind::DoubleClick) {
        message.button = plat::MouseButton::Left;
    }
    Post(logic, message);
}

void PostClick(CMainLogic& logic, const CGVector2& design) {
    // The move comes first, so the pointer is reported at the point before the button goes down
    // there.
    PostMouse(logic, plat::MessageKind::MouseMove, design, 0);
    PostMouse(logic, plat::MessageKind::ButtonDown, design, plat::kHeldLeftButton);
    PostMouse(logic, plat::MessageKind::ButtonUp, design, 0);
}

void PostKey(CMainLogic& logic, uint32_t key, bool alt) {
    plat::Message message;
    message.kind = plat::MessageKind::KeyDown;
    message.key = key;
    message.modifiers = alt ? plat::kModifierAlt : 0;
    Post(logic, message);
    // The same message is used again, so the release carries the same key and Alt state as the
    // press.
    message.kind = plat::MessageKind::KeyUp;
    Post(logic, message);
}

void PostText(CMainLogic& logic, const std::u16string& text) {
    // Goes by UTF-16 units: a character outside the basic plane is posted as two Char messages,
    // one for each surrogate.
    for (char16_t unit : text) {
        plat::Message message;
        message.kind = plat::MessageKind::Char;
        message.character = unit;
        Post(logic, message);
    }
}

}  // namespace

// Writes `out` only on success. A rect from 100 to 140 across and 20 to 60 down gives the centre
// (120, 40).
bool FindObjectCentre(CMainLogic& logic, const std::u16string& framePath, const std::u16string& name,
                      CGVector2* out) {
    if (!logic.g_pLevel) return false;
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(logic.g_pLevel->FindFrame(framePath.c_str()));
    if (!frame) return false;
    CGCountedRef<CGLevelObject> object;
    object.Adopt(frame->FindChildByName(name.c_str()));
    CGRect rect;
    if (!object || !object->GetRect(rect, true)) return false;
    *out = CGVector2{(rect.left + rect.right) / 2.0f, (rect.top + rect.bottom) / 2.0f};
    return true;
}

namespace {

// Must name each kind whose step posts messages in RunStep. A posting kind left out here would let
// the next step run in the same frame, before its input was handled.
bool PostsInput(InputStep::Kind kind) {
    using Kind = InputStep::Kind;
    return kind == Kind::ClickControl || kind == Kind::ClickObject || kind == Kind::Drag || kind == Kind::Key ||
           kind == Kind::Text || kind == Kind::Close || kind == Kind::ClickPoint || kind == Kind::DoubleClickObject;
}

}  // namespace

void InputScriptRunner::OnFrame(CMainLogic& logic) {
    if (m_blFailed || logic.g_bExit) return;
    // Steps that post nothing, such as a passed check or a wait already met, follow each other
    // within one frame.
    while (m_nNext < m_script.steps.size()) {
        const InputStep& step = m_script.steps[m_nNext];
        if (!RunStep(logic, step)) return;
        ++m_nNext;
        // The count is shared by the waiting kinds, so a step has to find it at zero or its wait
        // would be cut short.
        m_nWaited = 0;
        // Input a step posted is handled, and a frame runs, before the next step.
        if (PostsInput(step.kind)) return;
    }
    // A last step that posts input has returned above, so the script ends one frame later.
    if (m_blFailed || logic.g_bExit) return;
    GLog_Write(nullptr, u"Input script: finished");
    logic.g_dCloseTime = logic.Timer().GetSeconds();
    logic.RequestQuit();
}

bool InputScriptRunner::RunStep(CMainLogic& logic, const InputStep& step) {
    using Kind = InputStep::Kind;
    switch (step.kind) {
        case Kind::WaitState:
            if (!Wait(step, logic.g_nState == step.number)) Fail(logic, step, u"the state did not come");
            // Wait also answers true while frames are left, so the state is tested again: only its
            // arrival finishes the step.
            return !m_blFailed && logic.g_nState == step.number;
        case Kind::WaitWindow: {
            CGCountedRef<CGUIWnd3> window;
            // Without a GUI manager the reference stays empty and the frame count runs on as for a
            // window not yet open.
            if (logic.g_pGUIManager) window.Adopt(logic.g_pGUIManager->FindWindow(step.path.c_str()));
            if (!Wait(step, bool(window))) Fail(logic, step, u"the window did not open");
            return !m_blFailed && bool(window);
        }
        case Kind::WaitFrames:
            // The step ends on the call after the count is used up: with 2, calls one and two
            // return false and the third returns true. With 0 it passes at once.
            return ++m_nWaited > step.number;
        case Kind::ClickControl:
            return ClickControl(logic, step);
        case Kind::ClickObject:
            return ClickObject(logic, step);
        case Kind::Drag:
            return Drag(logic, step);
        case Kind::DoubleClickObject:
            return DoubleClickObject(logic, step);
        case Kind::Key:
            PostKey(logic, static_cast<uint32_t>(step.number), step.alt);
            return true;
        case Kind::Text:
            PostText(logic, step.path);
            return true;
        case Kind::ClickPoint:
            // This kind keeps its point in the number fields: number 400 and frameBound 300 click
            // at (400, 300) in design coordinates.
            PostClick(logic, CGVector2{static_cast<float>(step.number), static_cast<float>(step.frameBound)});
            return true;
        case Kind::Close: {
            plat::Message message;
            message.kind = plat::MessageKind::Close;
            Post(logic, message);
            return true;
        }
        case Kind::CheckState:
            if (logic.g_nState != step.number) Fail(logic, step, plat::Format(u"the state is %d", logic.g_nState));
            return !m_blFailed;
        case Kind::Capture:
            return Capture(logic, step);
        case Kind::CheckVariable: {
            // Without a level the value reads as false, so a check for 0 passes and a check for
            // anything else fails.
            const bool value = logic.g_pLevel && logic.g_pLevel->GetVariableValue(step.path.c_str());
            if (value != (step.number != 0)) Fail(logic, step, u"the variable has the other value");
            return !m_blFailed;
        }
        case Kind::CheckPenalty:
            if (logic.g_bClickPenalty != (step.number != 0)) {
                Fail(logic, step, logic.g_bClickPenalty ? u"the click penalty runs" : u"no click penalty runs");
            }
            return !m_blFailed;
    }
    return false;
}

// True when the wait may go on: it was reached, or frames are left.
bool InputScriptRunner::Wait(const InputStep& step, bool reached) {
    if (reached) return true;
    // With a frameBound of 3, three calls that find nothing may go on and the fourth ends the
    // wait.
    return ++m_nWaited <= step.frameBound;
}

bool InputScriptRunner::ClickControl(CMainLogic& logic, const InputStep& step) {
    CGVector2 centre;
    if (!logic.g_pGUIManager || !logic.g_pGUIManager->GetControlCenter(step.path.c_str(), centre)) {
        Fail(logic, step, u"no such control");
        return false;
    }
    PostClick(logic, centre);
    return true;
}

bool InputScriptRunner::ClickObject(CMainLogic& logic, const InputStep& step) {
    CGVector2 centre;
    if (!FindObjectCentre(logic, step.path, step.name, &centre)) {
        Fail(logic, step, u"no such object");
        return false;
    }
    PostClick(logic, centre);
    return true;
}

// The first click is posted and frames run; the second press, at the same
// point, once the gap has passed on the game's clock.
bool InputScriptRunner::DoubleClickObject(CMainLogic& logic, const InputStep& step) {
    const double now = logic.Timer().GetSeconds();
    // The step spans several frames: it returns false until the second press is posted, so OnFrame
    // calls it again, and this flag tells the first call from the later ones.
    if (!m_bFirstClickPosted) {
        if (!FindObjectCentre(logic, step.path, step.name, &m_firstClickAt)) {
            Fail(logic, step, u"no such object");
            return false;
        }
        PostClick(logic, m_firstClickAt);
        m_dFirstClickTime = now;
        m_bFirstClickPosted = true;
        return false;
    }
    if (now - m_dFirstClickTime < kDoubleClickGap) return false;
    // Cleared so that a later double-click step starts with a first click of its own.
    m_bFirstClickPosted = false;
    // The second press goes out as a DoubleClick message in place of a ButtonDown, and a normal
    // release follows it.
    PostMouse(logic, plat::MessageKind::DoubleClick, m_firstClickAt, plat::kHeldLeftButton);
    PostMouse(logic, plat::MessageKind::ButtonUp, m_firstClickAt, 0);
    return true;
}

bool InputScriptRunner::Drag(CMainLogic& logic, const InputStep& step) {
    CGVector2 from;
    CGVector2 to;
    // Both ends are looked up before anything is posted, so a missing target cannot leave the
    // button pressed.
    if (!FindObjectCentre(logic, step.path, step.name, &from) ||
        !FindObjectCentre(logic, step.path2, step.name2, &to)) {
        Fail(logic, step, u"no such object");
        return false;
    }
    PostMouse(logic, plat::MessageKind::MouseMove, from, 0);
    PostMouse(logic, plat::MessageKind::ButtonDown, from, plat::kHeldLeftButton);
    // The left button is sent as held on the way, which makes this move part of a drag.
    PostMouse(logic, plat::MessageKind::MouseMove, to, plat::kHeldLeftButton);
    PostMouse(logic, plat::MessageKind::ButtonUp, to, 0);
    return true;
}

bool InputScriptRunner::Capture(CMainLogic& logic, const InputStep& step) {
    std::vector<uint8_t> png;
    if (!logic.g_pRenderer || !logic.g_pRenderer->CaptureBackBufferPng(&png)) {
        Fail(logic, step, u"the picture cannot be read");
        return false;
    }
    plat::File file;
    const std::string path = plat::Utf16ToUtf8(m_script.folder + u"/" + step.path + u".png");
    // A file that cannot be created is not written to, and a write that stores fewer bytes than
    // the picture has counts as a failure too.
    const bool written = file.Create(path, plat::File::kWrite) &&
                         file.Write(png.data(), static_cast<uint32_t>(png.size())) == png.size();
    if (!written) Fail(logic, step, u"the picture cannot be written");
    return written;
}

void InputScriptRunner::Fail(CMainLogic& logic, const InputStep& step, const std::u16string& reason) {
    // Only the first failure is logged and ends the run, so the log names the step that caused it.
    if (m_blFailed) return;
    m_blFailed = true;
    GLog_Write(nullptr, u"Input script line %d: %s", step.line, reason.c_str());
    logic.EndRun(1);
}
