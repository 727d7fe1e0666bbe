#pragma once
// Shared pieces of the logic-machine tests: a recording user handler,
// frames and objects that write what reaches them into one journal, a
// recording logic handler, small builders of productions and events, and a
// rig of frames (Root with Hall and Hall's child Zoom, a Templates frame)
// attached to a machine and taken apart again at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "foundation/MathConvert.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEvent.h"
#include "scene/CGLetter.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGLogicVM.h"
#include "scene/CGProduction.h"
#include "scene/CGSysHandler.h"
#include "scene/IUserHandler.h"
#include "tests/scene/LevelObjectTestSupport.h"

namespace KV3 {
namespace vmtest {

using kv3test::Held;
using Journal = std::vector<std::string>;

inline std::string Text(const char16_t* text) { return eventtest::Narrow(text); }

inline std::string Joined(const Journal& journal) {
    std::string out;
    for (const std::string& entry : journal) out += (out.empty() ? "" : " ") + entry;
    return out;
}

// The application's side: every call becomes a journal entry. Events named
// in `handles` are marked processed by it.
class RecordingUser final : public IUserHandler {
public:
    explicit RecordingUser(Journal& journal) : m_Journal(journal) {}

    void HandleEvent(CGEvent* event) override {
        m_Journal.push_back("user:" + Text(event->m_strEventName.GetText()));
        if (m_blMarkProcessed) event->SetProcessed(true);
    }
    void OnHintInsideObject(CGLevelObject*, int32_t automatic) override {
        m_Journal.push_back("inside:" + std::to_string(automatic));
    }
    void OnMouseClickProcessed(uint32_t result, float x, float y, uint32_t keys) override {
        m_Journal.push_back("click:" + std::to_string(result) + "@" + std::to_string(Math_TruncToInt(x)) + "," +
                            std::to_string(Math_TruncToInt(y)) + "/" + std::to_string(keys));
    }
    void OnHint(int32_t kind) override { m_Journal.push_back("hint:" + std::to_string(kind)); }
    void OnExecPredicate(CGProduction* production) override {
        m_Journal.push_back("fired:" + Text(production->m_strName.GetText()));
    }
    void OnActiveFrameChanged(CGLevelFrame* frame) override {
        m_Journal.push_back("frame:" + (frame ? Text(frame->GetName()) : std::string("null")));
    }
    void OnLogicStateChanged(CGLogicVM*) override { m_Journal.push_back("state"); }

    bool m_blMarkProcessed = false;

private:
    Journal& m_Journal;
};

// A frame whose event operation writes "<name>:frame" before doing its work.
class JournalFrame final : public CGLevelFrame {
public:
    JournalFrame(const char16_t* name, Journal& journal) : m_Journal(journal) { m_strName.Assign(name); }

    void ExecuteEvent(CGEvent* event) override {
        m_Journal.push_back(Text(GetName()) + ":frame");
        CGLevelFrame::ExecuteEvent(event);
    }

private:
    Journal& m_Journal;
};

// An object that writes "<frame>:<name>" for every event it gets, marks it
// processed when asked to, and may hand it on to another callback.
class JournalObject final : public objtest::NamedObject {
public:
    JournalObject(const char16_t* name, Journal& journal, bool marks)
        : NamedObject(name), m_Journal(journal), m_blMarks(marks) {
        m_nAvailableFlags = 0xFFFFFFFFu;
        m_nFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    }

    void ExecuteEvent(CGEvent* event) override {
        CGCountedRef<CGLevelFrame> frame;
        frame.Adopt(GetFrameRef());
        m_Journal.push_back((frame ? Text(frame->GetName()) : std::string("-")) + ":" + Text(GetName()));
        if (m_blMarks) event->SetProcessed(true);
        if (m_pOnEvent) m_pOnEvent(event);
    }

    Journal& m_Journal;
    bool m_blMarks;
    std::function<void(CGEvent*)> m_pOnEvent;
};

// A logic handler that finishes after `lifetime` updates and writes what it
// is asked: "<name>.update<index>", ".render", ".finish<index>", ".event".
class JournalHandler final : public CGSysHandler {
public:
    JournalHandler(const char* name, int32_t lifetime, Journal& journal)
        : m_strName(name), m_nLifetime(lifetime), m_Journal(journal) {}

    int32_t Update(int32_t, int32_t index, float) override {
        m_Journal.push_back(m_strName + ".update" + std::to_string(index));
        --m_nLifetime;
        return 0;
    }
    bool IsFinished() override { return m_nLifetime <= 0; }
    bool Render(CGERenderer*) override {
        m_Journal.push_back(m_strName + ".render");
        return true;
    }
    void ExecuteEvent(CGEvent* event) override {
        m_Journal.push_back(m_strName + ".event");
        CGSysHandler::ExecuteEvent(event);
    }
    void Finish(int32_t index) override { m_Journal.push_back(m_strName + ".finish" + std::to_string(index)); }

    std::string m_strName;
    int32_t m_nLifetime;
    Journal& m_Journal;
};

inline CGSimpleLetter* Letter(const char16_t* name, bool negated = false) {
    auto* letter = new CGSimpleLetter();
    if (name) letter->m_strName.Assign(name);
    letter->m_blNot = negated;
    return letter;
}

// A production held by the frame: left and right letters by name.
inline CGProduction* AddProduction(CGLevelFrame& frame, const char16_t* name, std::vector<const char16_t*> left,
                                   std::vector<const char16_t*> right, int32_t flags = CGProduction::kEnable) {
    auto* production = new CGProduction();
    production->m_strName.Assign(name);
    production->SetFlags(flags, ~flags);
    for (const char16_t* letter : left) production->AddLeftLetter(Letter(letter));
    for (const char16_t* letter : right) production->AddRightLetter(Letter(letter));
    frame.AddProduction(production);
    return production;
}

inline Held<CGLogicVariable> AddVariable(CGLevelFrame& frame, const char16_t* name, bool value) {
    Held<CGLogicVariable> variable(new CGLogicVariable());
    variable->m_strName.Assign(name);
    variable->SetValue(value);
    frame.AddVariable(variable.get());
    return variable;
}

inline bool VariableValue(CGLevelFrame& frame, const char16_t* name) {
    CGCountedRef<CGBasicLogicVariable> variable;
    variable.Adopt(frame.FindVariable(name));
    return variable && variable->GetValue();
}

inline bool HasVariable(CGLevelFrame& frame, const char16_t* name) {
    CGCountedRef<CGBasicLogicVariable> variable;
    variable.Adopt(frame.FindVariable(name));
    return static_cast<bool>(variable);
}

// An event of the kind named and addressed as given.
template <class T = CGEvent>
Held<T> NamedEvent(int32_t kind, const char16_t* name, int32_t frameAddr, int32_t handler,
                   const char16_t* objectId = u"") {
    Held<T> event(static_cast<T*>(CGEvent::CreateByKind(kind)));
    event->m_strEventName.Assign(name);
    event->SetAddress(frameAddr, handler, objectId);
    return event;
}

inline Held<CGCmdEvent> Command(int32_t id, const char16_t* name = u"cmd") {
    Held<CGCmdEvent> event = NamedEvent<CGCmdEvent>(EGLEID_CmdEvent, name, EGFrameAddr_System, EGEventHandler_System);
    event->m_nCmdID = id;
    return event;
}

// Root (the inventory) with Hall, Hall with Zoom, and Templates, attached
// to a machine with a recording user handler; Zoom is the active frame.
struct Rig {
    Rig() {
        root->AddChildFrame(hall.get());
        hall->AddChildFrame(zoom.get());
        EXPECT_TRUE(vm->Attach(root.get(), templates.get()));
        vm->SetUserHandler(&user);
    }
    ~Rig() {
        vm->Detach();
        root->CleanUp();
        templates->CleanUp();
    }
    void Activate(CGLevelFrame* frame) {
        vm->SetActiveFrame(frame);
        journal.clear();
    }
    // An object added to the frame, journalling into the rig's journal.
    JournalObject* AddObject(CGLevelFrame& frame, const char16_t* name, bool marks = false) {
        Held<JournalObject> object(new JournalObject(name, journal, marks));
        frame.AddChild(object.get());
        return object.get();
    }

    Journal journal;
    RecordingUser user{journal};
    Held<CGLogicVM> vm{new CGLogicVM()};
    Held<JournalFrame> root{new JournalFrame(u"Root", journal)};
    Held<JournalFrame> hall{new JournalFrame(u"Hall", journal)};
    Held<JournalFrame> zoom{new JournalFrame(u"Zoom", journal)};
    Held<JournalFrame> templates{new JournalFrame(u"Templates", journal)};
};

}  // namespace vmtest
}  // namespace KV3
