// Event handlers: the order of their steps, their records and copies, and
// handlers that fire themselves.
#include <gtest/gtest.h>

#include "effects/logic/CGEffectLetter.h"
#include "effects/logic/CGEffectLogicPredicate.h"
#include "effects/logic/CGEffectLogicVariable.h"
#include "foundation/CEditParamValue.h"
#include "foundation/RecordIO.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using namespace effecttest;
using Names = std::vector<std::u16string>;

// Every change reported by an External variable, as its name.
struct Changes {
    // The user pointer is the Changes object that was registered with the callback. The third
    // argument is ignored, so setting a variable and taking it back both log the same bare name.
    static void Record(const char16_t* name, void* user, uint8_t) {
        static_cast<Changes*>(user)->names.push_back(name);
    }
    Names names;
};

// The caller owns the returned reference and has to release it, even after adding the variable to
// a list.
CGEffectLogicVariable* NewExternal(const char16_t* name) {
    auto* variable = new CGEffectLogicVariable();
    variable->SetName(name);
    variable->SetFlags(CGBasicEffectLogicVariable::kFlagExternal);
    return variable;
}

// The list keeps its own reference, so the one from NewExternal is dropped here and the effect
// alone keeps the variable alive.
void AddExternal(CGEffect& effect, const char16_t* name) {
    CGEffectLogicVariable* variable = NewExternal(name);
    effect.GetLogicVariables().Add(variable);
    variable->Release();
}

// The letter goes straight into AddCondition or AddAction in NewPredicate, and nobody here
// releases it afterwards.
CGSimpleEffectLetter* NewLetter(const char16_t* name) {
    auto* letter = new CGSimpleEffectLetter();
    letter->SetName(name);
    return letter;
}

// A predicate that consumes the condition (when given) and sets the action.
CGEffectLogicPredicate* NewPredicate(const char16_t* condition, const char16_t* action) {
    auto* predicate = new CGEffectLogicPredicate();
    // With a null condition the predicate has nothing to test, so its action runs whenever the
    // handler reaches it. Tests use this to get an unconditional step.
    if (condition) predicate->AddCondition(NewLetter(condition));
    predicate->AddAction(NewLetter(action));
    return predicate;
}

// parent { child }, both reporting External changes to one log; the
// parent's handler "up" sets its variable "parentProc".
class HandlerTest : public testing::Test {
protected:
    HandlerTest() : parent(new CTestContainer(u"parent")) {
        child = AddNew(parent.get(), u"child");
        // Only the parent is given the callback. The child has none of its own and gets this one
        // through ResolveChangeCallback.
        parent->SetExtVarChangedHandler(&Changes::Record, &changes);
        parent->SetExternalHandler(&host);
        for (const char16_t* name : {u"parentVar", u"parentProc"}) AddExternal(*parent.get(), name);
        for (const char16_t* name : {u"var", u"fromProc", u"sent"}) AddExternal(*child, name);
        // Held drops this reference when the constructor ends. The handler stays with the parent,
        // where tests reach it by the name "up".
        Held<CGEffectEventHandler> up(parent->GetOrAddEventHandler(u"up"));
        up->SetFieldMask(CGEffectEventHandler::kMaskSetVar);
        up->SetVarName(u"parentProc");
    }

    // The host outlives the tree, which detaches it when cleared.
    CTestHost host;
    // Declared before parent so that it is destroyed after it: the tree holds the address of this
    // object as the callback's user pointer.
    Changes changes;
    Root<CTestContainer> parent;
    // A plain pointer into the tree under parent. It is never released here and is valid only
    // while that tree stands.
    CTestEffect* child;
};

TEST_F(HandlerTest, StepsRunInTheirFixedOrder) {
    auto* handler = new CGEffectEventHandler();
    // 0x1F is 1 + 2 + 4 + 8 + 16, the five lowest bits, so all five steps are switched on at once.
    handler->SetFieldMask(0x1F);
    handler->SetVarName(u"var");
    handler->SetToParentVarName(u"parentVar");
    handler->SetParentProcName(u"up");
    handler->SetExecType(CGEffectEventHandler::kExecAll);
    // The event sets "sent" through a handler of the child's own.
    AddEvent(handler, NewCommand(CGCmdEffectEvent::kCmdExecHandler, CGEffectEvent::kAddrToSelf,
                                 CGEffectEvent::kHandlerToObject, u"mark"));
    handler->AddPredicate(NewPredicate(nullptr, u"fromProc"));
    // The event above already names "mark", which need not exist yet because the name is looked up
    // when the event runs. Its only step sets "sent", so that name in the log marks the moment the
    // events went out.
    Held<CGEffectEventHandler> mark(child->GetOrAddEventHandler(u"mark"));
    mark->SetFieldMask(CGEffectEventHandler::kMaskSetVar);
    mark->SetVarName(u"sent");

    ExtVarChangedCallback callback = nullptr;
    void* user = nullptr;
    child->ResolveChangeCallback(&callback, &user);
    EXPECT_TRUE(handler->Execute(child, nullptr, callback, user));
    // Each name stands for one step: "var" is set on the child, "parentVar" on the parent, "sent"
    // comes from the event through "mark", "parentProc" from the parent's "up", and "fromProc"
    // from the predicate. The parent's handler was configured before the event was added but runs
    // after it, so the order does not follow the setup calls.
    EXPECT_EQ(changes.names, (Names{u"var", u"parentVar", u"sent", u"parentProc", u"fromProc"}));
    EXPECT_FALSE(handler->Execute(nullptr, nullptr, callback, user));
    // This handler was never added to an effect, so the test holds its reference and has to give
    // it up.
    handler->Release();
}

TEST_F(HandlerTest, SetVarComesBeforeThePredicatesThatTestIt) {
    auto* handler = new CGEffectEventHandler();
    handler->SetFieldMask(CGEffectEventHandler::kMaskSetVar | CGEffectEventHandler::kMaskExecProc);
    handler->SetVarName(u"var");
    // The condition can hold only if the handler has already set "var". Were the predicates run
    // first, "var" would still be unset, the condition would fail and "fromProc" would be missing
    // from the log.
    handler->AddPredicate(NewPredicate(u"var", u"fromProc"));
    EXPECT_TRUE(handler->Execute(child, nullptr, &Changes::Record, &changes));
    // The condition is consumed (var reports false) and the action set.
    EXPECT_EQ(changes.names, (Names{u"var", u"var", u"fromProc"}));
    handler->Release();
}

TEST_F(HandlerTest, ParentStepsWithoutParentDoNothing) {
    auto* handler = new CGEffectEventHandler();
    handler->SetFieldMask(CGEffectEventHandler::kMaskSetParentVar | CGEffectEventHandler::kMaskExecParentProc);
    handler->SetToParentVarName(u"parentVar");
    handler->SetParentProcName(u"up");
    // The handler runs on the root of the tree, so neither step has a target. Execute still
    // returns true: a missing parent is not a failure, unlike the null effect in the first test.
    EXPECT_TRUE(handler->Execute(parent.get(), nullptr, nullptr, nullptr));
    EXPECT_TRUE(changes.names.empty());
    handler->Release();
}

TEST_F(HandlerTest, ExecutionTypeOfThePredicates) {
    struct Case {
        int32_t execType;
        Names changed;
    };
    // The first predicate added below can never run, so kExecOnlyFirst logs "var" from the second
    // one: it means the first predicate whose condition holds, not the first in the list. kExecAll
    // goes on to "fromProc". The value 2 is neither type and runs no predicate at all.
    const Case cases[] = {
        {CGEffectEventHandler::kExecOnlyFirst, {u"var"}},
        {CGEffectEventHandler::kExecAll, {u"var", u"fromProc"}},
        {2, {}},
    };
    for (const Case& c : cases) {
        auto* handler = new CGEffectEventHandler();
        handler->SetFieldMask(CGEffectEventHandler::kMaskExecProc);
        handler->SetExecType(c.execType);
        // No variable called "nothing" exists, so this condition cannot be met. If the predicate
        // ran anyway, "sent" would show up in the log.
        handler->AddPredicate(NewPredicate(u"nothing", u"sent"));
        handler->AddPredicate(NewPredicate(nullptr, u"var"));
        handler->AddPredicate(NewPredicate(nullptr, u"fromProc"));
        changes.names.clear();
        // The cases share one child, so its logic is reset between them. The clear that follows
        // drops any names the reset itself reports.
        child->ResetLogic();
        changes.names.clear();
        handler->Execute(child, nullptr, &Changes::Record, &changes);
        EXPECT_EQ(changes.names, c.changed) << c.execType;
        handler->Release();
    }
}

TEST_F(HandlerTest, LocalVariablesComeFirstAndActionsFallBackOnTheEffect) {
    auto* handler = new CGEffectEventHandler();
    handler->SetFieldMask(CGEffectEventHandler::kMaskExecProc);
    // The local variable has the same name as one of the child's, so the action has two candidates
    // and must pick the handler's. In the other tests the handler has no locals, and the same kind
    // of action reaches the child's variable.
    CGEffectLogicVariable* local = NewExternal(u"var");
    handler->GetLocalVariables().Add(local);
    handler->AddPredicate(NewPredicate(nullptr, u"var"));
    handler->Execute(child, nullptr, &Changes::Record, &changes);
    EXPECT_TRUE(local->GetValue());
    // The lookup starts from the effect and so finds the child's own "var", which must be
    // untouched. It returns a reference that is released below.
    CGBasicEffectLogicVariable* own = CGEffect::FindLogicVariable(child, u"var");
    EXPECT_FALSE(own->GetValue());
    own->Release();
    local->Release();
    handler->Release();
}

// A handler with every part filled in.
CGEffectEventHandler* MakeHandler() {
    // The caller owns the result, and the tests wrap it in Held. ExpectSameHandler and the event
    // count checked later depend on what is built here: two events, one local named "local" and
    // one predicate.
    auto* handler = new CGEffectEventHandler();
    handler->SetHandlerID(u"OnReset");
    // 0x15 is 16 + 4 + 1, a mix of set and clear bits, so a mask that was lost or filled with ones
    // would not compare equal.
    handler->SetFieldMask(0x15);
    handler->SetVarName(u"v");
    handler->SetToParentVarName(u"pv");
    handler->SetParentProcName(u"pp");
    handler->SetExecType(CGEffectEventHandler::kExecAll);
    AddEvent(handler, NewCommand(CGCmdEffectEvent::kCmdShow));
    AddEvent(handler, new CGSoundEffectEvent());
    CGEffectLogicVariable* local = NewExternal(u"local");
    handler->GetLocalVariables().Add(local);
    local->Release();
    handler->AddPredicate(NewPredicate(u"local", u"v"));
    return handler;
}

// Works only for handlers shaped like those from MakeHandler: a must have an event array, and the
// local's name is fixed below. A failed ASSERT leaves this function but not the calling test,
// which carries on.
void ExpectSameHandler(CGEffectEventHandler& a, CGEffectEventHandler& b) {
    EXPECT_EQ(std::u16string(a.GetHandlerID()), b.GetHandlerID());
    EXPECT_EQ(a.GetFieldMask(), b.GetFieldMask());
    EXPECT_EQ(std::u16string(a.GetVarName()), b.GetVarName());
    EXPECT_EQ(std::u16string(a.GetToParentVarName()), b.GetToParentVarName());
    EXPECT_EQ(std::u16string(a.GetParentProcName()), b.GetParentProcName());
    EXPECT_EQ(a.GetExecType(), b.GetExecType());
    ASSERT_NE(b.PeekEvents(), nullptr);
    ASSERT_EQ(a.PeekEvents()->GetCount(), b.PeekEvents()->GetCount());
    for (int32_t i = 0; i < a.PeekEvents()->GetCount(); ++i) {
        // Events are compared by kind and position only, and predicates further down by count
        // only. A change to their contents would not be noticed here.
        EXPECT_EQ(a.PeekEvents()->PeekAt(i)->GetKind(), b.PeekEvents()->PeekAt(i)->GetKind());
    }
    ASSERT_EQ(a.GetLocalVariables().GetCount(), b.GetLocalVariables().GetCount());
    EXPECT_EQ(std::u16string(b.GetLocalVariables().GetItems()[0]->GetNameText()), u"local");
    ASSERT_EQ(a.GetPredicateCount(), b.GetPredicateCount());
}

TEST(CGEffectEventHandlerRecord, RoundTrip) {
    Held<CGEffectEventHandler> source(MakeHandler());
    CGMemFile file(256, kReadWrite);
    ASSERT_TRUE(source->Save(&file));
    // A marker right behind the record. Reading it back intact shows that Load consumed exactly
    // the bytes Save wrote; stopping short or running over would give a different value or a
    // failed read.
    Record_WriteInt32(file, 0x7777);
    Rewind(file);
    CGEffectEventHandler read;
    ASSERT_TRUE(read.Load(&file));
    ExpectSameHandler(*source.get(), read);
    int32_t next = 0;
    ASSERT_TRUE(Record_ReadInt32(file, next));
    EXPECT_EQ(next, 0x7777);
}

TEST(CGEffectEventHandlerRecord, AHandlerWithoutEventArray) {
    Held<CGEffectEventHandler> source(MakeHandler());
    source->Clear();
    // Clear removes the event array itself instead of emptying it, and the ID becomes null, so
    // callers of both getters have to allow for null.
    EXPECT_EQ(source->PeekEvents(), nullptr);
    EXPECT_EQ(source->GetHandlerID(), nullptr);
    EXPECT_EQ(source->GetFieldMask(), 0);
    EXPECT_EQ(source->GetLocalVariables().GetCount(), 0);
    EXPECT_EQ(source->GetPredicateCount(), 0);
    CGMemFile file(256, kReadWrite);
    ASSERT_TRUE(source->Save(&file));
    Rewind(file);
    Held<CGEffectEventHandler> read(new CGEffectEventHandler());
    // Cleared first so that it has no array whatever the constructor sets up; a null after Load
    // then means that Load made none.
    read->Clear();
    ASSERT_TRUE(read->Load(&file));
    EXPECT_EQ(read->PeekEvents(), nullptr) << "no array is made when none was stored";

    // A stored array is read into a new one when the handler has none.
    Held<CGEffectEventHandler> full(MakeHandler());
    CGMemFile again(256, kReadWrite);
    ASSERT_TRUE(full->Save(&again));
    Rewind(again);
    ASSERT_TRUE(read->Load(&again));
    ASSERT_NE(read->PeekEvents(), nullptr);
    EXPECT_EQ(read->PeekEvents()->GetCount(), 2);
}

TEST(CGEffectEventHandlerRecord, RecordKitHolds) {
    Held<CGEffectEventHandler> source(MakeHandler());
    auto write = [&](CGFile& f) { return source->Save(&f); };
    testing_support::ExpectRecordRoundTrip(write, [](CGFile& in, CGFile& out) {
        CGEffectEventHandler read;
        return read.Load(&in) && read.Save(&out);
    });
    // Started after the round trip, so the text searched below comes only from the shortened
    // records.
    LogCapture log;
    // Load has to return false for a record cut off at any length, not just fill in what it can.
    testing_support::ExpectEveryTruncationFails(testing_support::RecordBytes(write), [](CGFile& prefix) {
        CGEffectEventHandler read;
        return read.Load(&prefix);
    });
    EXPECT_NE(log.Text().find("CGEffectEventHandler::Load() ->> damaged"), std::string::npos);
}

TEST(CGEffectEventHandlerCopy, ClonesAreDeep) {
    Held<CGEffectEventHandler> source(MakeHandler());
    Held<CGEffectEventHandler> clone(source->Clone());
    // A clone begins with a single reference, the caller's. Had the count been copied from the
    // source, releasing the clone might never free it.
    EXPECT_EQ(clone->GetRefCount(), 1);
    ExpectSameHandler(*source.get(), *clone.get());
    // The values match but the objects must differ, or changing an event, local or predicate
    // through one handler would change the other as well.
    EXPECT_NE(clone->PeekEvents(), source->PeekEvents());
    EXPECT_NE(clone->PeekEvents()->PeekAt(0), source->PeekEvents()->PeekAt(0));
    EXPECT_NE(clone->GetLocalVariables().GetItems()[0], source->GetLocalVariables().GetItems()[0]);
    EXPECT_NE(clone->PeekPredicate(0), source->PeekPredicate(0));
}

TEST(CGEffectEventHandlerProps, Properties) {
    Held<CGEffectEventHandler> handler(MakeHandler());
    const char16_t* names[] = {u"Handler properties", u"m_strHandlerID",       u"m_nFieldMask",
                               u"m_strVarName",       u"m_strToParentVarName", u"m_strParentProcName",
                               u"m_pArrEvents",       u"m_nExecType",          u"__Handler properties"};
    // The nine entries are seven fields between an opening and a closing group entry. Their order
    // is part of the check, and the ASSERT keeps the loop from asking for names beyond the count.
    ASSERT_EQ(handler->GetPropertyCount(), 9);
    for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(std::u16string(handler->GetPropertyName(i)), names[i]);
    EXPECT_EQ(std::u16string(handler->GetPropertyCaption(u"m_strParentProcName")), u"Parent HandlerID");

    CEditParamValue value;
    ASSERT_TRUE(handler->GetProperty(u"m_pArrEvents", value));
    Held<CEditParams> events(value.GetObjectRef());
    // The property hands out the handler's live array, not a copy. It cannot be replaced through
    // SetProperty, which refuses even the very same array.
    EXPECT_EQ(events.get(), handler->PeekEvents());
    EXPECT_FALSE(handler->SetProperty(u"m_pArrEvents", value));
    value.SetString(u"OnVisibleOn");
    ASSERT_TRUE(handler->SetProperty(u"m_strHandlerID", value));
    EXPECT_EQ(std::u16string(handler->GetHandlerID()), u"OnVisibleOn");
    value.SetInt(0x3);
    ASSERT_TRUE(handler->SetProperty(u"m_nFieldMask", value));
    EXPECT_EQ(handler->GetFieldMask(), 0x3);

    ASSERT_EQ(handler->GetFlagCount(u"m_nFieldMask"), 5);
    EXPECT_EQ(std::u16string(handler->GetFlagNames(u"m_nFieldMask")[4]), u"ExecParentProc");
    // Flag names and values are parallel lists, so index 1 here belongs to the second name.
    EXPECT_EQ(handler->GetFlagValues(u"m_nFieldMask")[1], 0x2);
    ASSERT_EQ(handler->GetEnumCount(u"m_nExecType"), 2);
    EXPECT_EQ(std::u16string(handler->GetEnumNames(u"m_nExecType")[1]), u"All proc");
    ExpectEditParamsConformance(*handler.get());
}

// Handlers that fire themselves stop at the bounds with a log line.
TEST(CGEffectEventHandlerBounds, SelfFiringStops) {
    struct Case {
        const char* what;
        const char16_t* handlerID;
        int copies;
    };
    // One copy gives a straight chain, which a depth limit alone would end. Two copies branch: ten
    // levels down there would already be 2^10 = 1024 runs, so the total per chain needs a limit
    // too.
    const Case cases[] = {
        {"a handler that fires itself once per run", u"again", 1},
        {"a handler that fires itself twice per run", u"again", 2},
        {"a handler without ID, matching every name", nullptr, 1},
    };
    for (const Case& c : cases) {
        CTestEffect effect;
        Held<CGEffectEventHandler> handler(effect.GetOrAddEventHandler(u"again"));
        handler->SetFieldMask(CGEffectEventHandler::kMaskSendEvents);
        // The handler was created under "again" and only then loses that name, which leaves the
        // event it sends unchanged.
        if (!c.handlerID) handler->SetHandlerID(u"");
        for (int i = 0; i < c.copies; ++i) {
            AddEvent(handler.get(), NewCommand(CGCmdEffectEvent::kCmdExecHandler, CGEffectEvent::kAddrToSelf,
                                               CGEffectEvent::kHandlerToObject, u"again"));
        }
        // The log is shared by all cases, so leftovers from the previous one would spoil the
        // counts below.
        ExecutedLog().clear();
        LogCapture log;
        EXPECT_TRUE(effect.FireEvent(u"again", nullptr)) << c.what;
        // Each run of the handler executes its events once.
        EXPECT_LE(ExecutedLog().size(), static_cast<size_t>(c.copies * CGEffect::kMaxFiresPerChain)) << c.what;
        // The lower bound guards against cutting too early: nesting up to the depth limit must
        // still work.
        EXPECT_GE(ExecutedLog().size(), static_cast<size_t>(CGEffect::kMaxFireDepth)) << c.what;
        const std::string text = log.Text();
        EXPECT_NE(text.find("handlers fire each other without end"), std::string::npos) << c.what;
        // The second search starts one character past the first hit, so npos means the phrase
        // occurs once. With two copies many branches reach the limit, yet the chain may log only
        // one line.
        EXPECT_EQ(text.find("without end", text.find("without end") + 1), std::string::npos)
            << c.what << ": one line per cut chain";

        // The next outermost event runs again.
        handler->SetFieldMask(0);
        EXPECT_TRUE(effect.FireEvent(u"again", nullptr)) << c.what;
        effect.Clear();
    }
}

TEST(CGEffectEventHandlerBounds, ParentAndChildFiringEachOther) {
    Root<CTestContainer> parent(new CTestContainer(u"parent"));
    CTestEffect* child = AddNew(parent.get(), u"child");
    Held<CGEffectEventHandler> down(parent->GetOrAddEventHandler(u"ping"));
    down->SetFieldMask(CGEffectEventHandler::kMaskSendEvents);
    // The loop spans two effects: "ping" on the parent sends "pong" to its children, and the
    // child's "pong" runs the parent's "ping" again. A bound kept separately for each handler's
    // own direct calls would miss it.
    AddEvent(down.get(), NewCommand(CGCmdEffectEvent::kCmdExecHandler, CGEffectEvent::kAddrToChilds,
                                    CGEffectEvent::kHandlerToObject, u"pong"));
    Held<CGEffectEventHandler> up(child->GetOrAddEventHandler(u"pong"));
    // The way back up uses the parent handler step instead of an event, so both ways of starting a
    // handler are covered by the bound.
    up->SetFieldMask(CGEffectEventHandler::kMaskExecParentProc);
    up->SetParentProcName(u"ping");
    LogCapture log;
    EXPECT_TRUE(parent->FireEvent(u"ping", nullptr));
    // The message names the handler that was refused, here the parent's, so the log shows where
    // the chain was cut.
    EXPECT_NE(log.Text().find("\"ping\" is not run"), std::string::npos);
}

}  // namespace
}  // namespace KV3
