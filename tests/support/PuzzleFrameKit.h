#pragma once
// PuzzleFrameKit: a small real level frame for the puzzles that run events.
// A logic machine drives a root frame whose one child frame, "Puzzle", is
// active and holds the object under test; logic variables and counters of
// that frame show what the events the puzzle sends through the machine did.
//
//   kv3test::PuzzleFrame scene;
//   scene.Hold(puzzle);                                 // the frame holds it
//   scene.AddCounter(u"moves");
//   puzzle->m_arrOnWin.Add(scene.CounterEvent(u"moves", 1).get());
//   ... play ...
//   EXPECT_EQ(scene.Counter(u"moves"), 1);
//
// Events the kit makes go to the active frame's own handler (the frame
// holding the puzzle). Header only: it pays for the scene library the
// program links anyway.
#include <gtest/gtest.h>

#include <cstdint>

#include "scene/CGBasicLogicVariable.h"
#include "scene/CGEvent.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGLogicVM.h"
#include "tests/support/Counted.h"

namespace kv3test {

class PuzzleFrame {
public:
    PuzzleFrame() {
        m_Frame->SetName(u"Puzzle");
        m_Root->AddChildFrame(m_Frame.get());
        EXPECT_TRUE(m_Machine->Attach(m_Root.get(), m_Templates.get()));
        m_Machine->SetActiveFrame(m_Frame.get());
    }
    ~PuzzleFrame() {
        m_Machine->Detach();
        m_Root->CleanUp();
        m_Templates->CleanUp();
    }
    PuzzleFrame(const PuzzleFrame&) = delete;
    PuzzleFrame& operator=(const PuzzleFrame&) = delete;

    KV3::CGLevelFrame& Frame() { return *m_Frame; }
    KV3::CGLogicVM& Machine() { return *m_Machine; }
    // The frame takes the object (with a reference of its own).
    void Hold(KV3::CGLevelObject* object) { EXPECT_TRUE(m_Frame->AddChild(object)); }

    // A plain logic variable and a counter of the frame.
    void AddVariable(const char16_t* name, bool value = false) {
        Counted<KV3::CGLogicVariable> variable(new KV3::CGLogicVariable());
        variable->m_strName.Assign(name);
        variable->SetValue(value);
        EXPECT_TRUE(m_Frame->AddVariable(variable.get()));
    }
    void AddCounter(const char16_t* name, int32_t value = 0) {
        Counted<KV3::CGRefCounterLogicVariable> counter(new KV3::CGRefCounterLogicVariable());
        counter->m_strName.Assign(name);
        counter->m_nCounter = value;
        EXPECT_TRUE(m_Frame->AddVariable(counter.get()));
    }
    bool Variable(const char16_t* name) {
        Counted<KV3::CGBasicLogicVariable> variable(m_Frame->FindVariable(name));
        EXPECT_TRUE(variable) << "no variable of that name";
        return variable && variable->GetValue();
    }
    int32_t Counter(const char16_t* name) {
        Counted<KV3::CGBasicLogicVariable> variable(m_Frame->FindVariable(name));
        auto* counter = dynamic_cast<KV3::CGRefCounterLogicVariable*>(variable.get());
        EXPECT_NE(counter, nullptr) << "no counter of that name";
        return counter ? counter->m_nCounter : 0;
    }

    // An event setting the frame's variable to `value`.
    static Counted<KV3::CGLogicVarEvent> VariableEvent(const char16_t* name, bool value) {
        Counted<KV3::CGLogicVarEvent> event(new KV3::CGLogicVarEvent());
        event->SetAddress(KV3::EGFrameAddr_Active, KV3::EGEventHandler_Frame, name);
        event->m_nCmdID = KV3::CGLogicVarEvent::kOpSet;
        event->m_blValue = value;
        return event;
    }
    // An event adding `value` to the frame's counter.
    static Counted<KV3::CGCounterEvent> CounterEvent(const char16_t* name, int32_t value) {
        Counted<KV3::CGCounterEvent> event(new KV3::CGCounterEvent());
        event->SetAddress(KV3::EGFrameAddr_Active, KV3::EGEventHandler_Frame, name);
        event->m_nOpCode = KV3::CGCounterEvent::kOpAdd;
        event->m_nValue = value;
        return event;
    }

private:
    Counted<KV3::CGLogicVM> m_Machine{new KV3::CGLogicVM()};
    Counted<KV3::CGLevelFrame> m_Root{new KV3::CGLevelFrame()};
    Counted<KV3::CGLevelFrame> m_Frame{new KV3::CGLevelFrame()};
    Counted<KV3::CGLevelFrame> m_Templates{new KV3::CGLevelFrame()};
};

}  // namespace kv3test
