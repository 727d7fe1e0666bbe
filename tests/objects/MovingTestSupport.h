#pragma once
// Shared pieces of the tests of the moving kinds and the templates: frames
// holding the variables the kinds report through, and the event makers.
#include <gtest/gtest.h>

#include <cstdint>

#include "scene/CGBasicLogicVariable.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEvent.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGNamespace.h"
#include "scene/CGSoundEvent.h"
#include "tests/scene/LevelObjectTestSupport.h"

namespace KV3::movingtest {

using objtest::Held;

// A plain variable of that name and value.
inline Held<CGBasicLogicVariable> Variable(const char16_t* name, bool value = false) {
    Held<CGBasicLogicVariable> variable(CGBasicLogicVariable::CreateByKind(CGBasicLogicVariable::kPlain));
    variable->m_strName.Assign(name);
    variable->SetValue(value);
    return variable;
}

// A frame whose own list holds the named variables, all false.
class NewsFrame {
public:
    NewsFrame() : frame(new CGLevelFrame()) {}
    ~NewsFrame() { frame->CleanUp(); }

    CGBasicLogicVariable* Add(const char16_t* name) {
        Held<CGBasicLogicVariable> variable = Variable(name);
        frame->AddVariable(variable.get());
        return variable.get();
    }
    // A variable of an enabled namespace of the frame.
    CGBasicLogicVariable* AddInNamespace(const char16_t* name) {
        Held<CGNamespace> ns(new CGNamespace());
        ns->SetName(u"ns");
        ns->SetEnabled(true);
        Held<CGBasicLogicVariable> variable = Variable(name);
        ns->AddVariable(variable.get());
        frame->AddNamespace(ns.get());
        return variable.get();
    }

    Held<CGLevelFrame> frame;
};

inline Held<CGAnimationEvent> AnimCommand(int32_t command) {
    Held<CGAnimationEvent> event(new CGAnimationEvent());
    event->m_nCmdID = command;
    return event;
}

inline Held<CGCmdStringEvent> CommandString(const char16_t* text) {
    Held<CGCmdStringEvent> event(new CGCmdStringEvent());
    event->m_strCmdID.Assign(text);
    return event;
}

// A logic event addressed to the object id, by variable or not.
inline Held<CGEvent> Addressed(const char16_t* id, bool variable) {
    Held<CGEvent> event(CGEvent::CreateByKind(EGLEID_LogicEvent));
    event->m_strLOID.Assign(id);
    event->m_blLOIDVariable = variable;
    return event;
}

}  // namespace KV3::movingtest
