#pragma once
// Helpers of the GUI manager tests: a level link that records what reaches
// the level and answers as told, windows of panels built in code, and
// window records written with the engine's writers.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/CGUIManager3.h"
#include "gui/IGUILevelLink.h"
#include "tests/gui/GuiTestSupport.h"

namespace guitest {

// The level beneath the windows: notes each call ("move", "down", "down
// under", "over test", ...) and answers with the flags set.
class CFakeLevel : public KV3::IGUILevelLink {
public:
    void OnTimeUpdate(float seconds) override {
        calls.push_back("update");
        updated += seconds;
    }
    void Render(KV3::CGERenderer*) override { calls.push_back("render"); }
    void RenderOverGUI(KV3::CGERenderer*) override { calls.push_back("render over"); }
    bool OnMouseMoveDrawOverGUI(float, float, uint32_t) override { return Note("move over", overTakes); }
    bool OnMouseLBtnDownDrawOverGUI(float, float) override { return Note("down over", overTakes); }
    bool TestMouseOverDrawOverGUI(float, float, uint32_t) override { return Note("hover over", overSetsCursor); }
    bool OnMouseMove(float, float, uint32_t) override { return Note("move", takes); }
    bool OnMouseLBtnDown(float, float) override {
        if (pickOnPress) cursorObject = &pickedObject;
        return Note("down", takes);
    }
    bool OnMouseLBtnUp(float, float) override { return Note("up", takes); }
    bool OnMouseRBtnDown(float, float) override { return Note("rdown", takes); }
    bool OnMouseRBtnUp(float, float) override { return Note("rup", takes); }
    bool OnMouseMoveUnderGUI(float, float) override { return Note("move under", false); }
    bool OnMouseLBtnDownUnderGUI(float, float) override { return Note("down under", false); }
    bool TestMouseOver(float, float, uint32_t) override { return Note("hover", setsCursor); }
    const void* PeekCursorObject() override { return cursorObject; }
    bool PlaySetToCursorSound() override { return Note("pick sound", true); }
    void SetMousePos(float x, float y) override {
        calls.push_back("mouse pos");
        mouse = {x, y};
    }
    bool DeliverChanelData(const char16_t*, KV3::CGChanelData*) override { return Note("channel", true); }
    bool ExecSysCommand(const char16_t*) override {
        if (onCommand) onCommand();
        return Note("command", true);
    }

    // The calls of the one kind, in order, joined by commas.
    std::string Calls() const {
        std::string out;
        for (const std::string& call : calls) {
            if (!out.empty()) out += ',';
            out += call;
        }
        return out;
    }

    bool overTakes = false;
    bool overSetsCursor = false;
    bool takes = false;
    bool setsCursor = false;
    bool pickOnPress = false;
    int pickedObject = 0;
    const void* cursorObject = nullptr;
    // Runs inside a level command (as a screen the command opens would).
    std::function<void()> onCommand;
    float updated = 0.0f;
    KV3::CGVector2 mouse;
    std::vector<std::string> calls;

private:
    bool Note(const char* call, bool answer) {
        calls.emplace_back(call);
        return answer;
    }
};

// A window of one panel {0, 0, w, h} at the origin, at (x, y, z).
inline KV3::CGUIWnd3* NewWindow(const char16_t* id, float x, float y, float z, float w = 100.0f, float h = 100.0f) {
    auto* window = new KV3::CGUIWnd3();
    window->SetID(id);
    window->m_vPos = {x, y, z};
    CTestPanel* panel = Adopt(window, NewPanel(u"panel", 0.0f, 0.0f, 0.0f, w, h));
    panel->ModifyGUIFlags(KV3::GUICtrl_CatchUI, 0);
    window->RecalcChildrenRect();
    return window;
}

// The IDs of the manager's windows in list order, joined by commas.
inline std::string Order(KV3::CGUIManager3& manager) {
    std::string out;
    for (int32_t i = 0; i < manager.GetWindowCount(); ++i) {
        kv3test::Counted<KV3::CGUIWnd3> window(manager.GetWindow(i));
        const std::u16string id = window->GetID();
        if (!out.empty()) out += ',';
        for (const char16_t unit : id) out += static_cast<char>(unit);
    }
    return out;
}

// The depth of the listed window of that ID.
inline float DepthOf(KV3::CGUIManager3& manager, const char16_t* id) {
    kv3test::Counted<KV3::CGUIWnd3> window(manager.FindWindow(id));
    return window ? window->GetDepth() : 1e9f;
}

// Reads a window record (kind first) through the manager, as a window file
// is read; the bytes may be scrambled behind the file header.
inline KV3::CGUIWnd3* ReadWindowBytes(KV3::CGUIManager3& manager, const std::vector<uint8_t>& bytes,
                                      uint32_t flags) {
    KV3::CGMemFile file(256, KV3::testing_support::kRecordKitAccess);
    KV3::testing_support::RecordKitFill(file, bytes, bytes.size());
    file.CheckHeader();
    return manager.ReadWindowFile(&file, flags);
}

}  // namespace guitest
