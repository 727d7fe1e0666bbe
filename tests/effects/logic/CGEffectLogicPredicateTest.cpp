/*
 * Checks when an effect-logic predicate fires, what firing changes, and how it is copied and
 * stored. The fixture keeps a root container with one recording leaf and passes that leaf, a
 * context and a change log to Execute. When the conditions hold, variables change and the events
 * reach the leaf; otherwise nothing is touched. Lookup covers an optional local list, the effect's
 * own list and its parent's. State carries over between Execute calls in one test, so a second
 * call sees what the first changed. The record tests save a predicate, then reload, clone,
 * truncate or patch it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "effects/logic/CGEffectEvent.h"
#include "effects/logic/CGEffectLetter.h"
#include "effects/logic/CGEffectLogicPredicate.h"
#include "effects/logic/CGEffectLogicProc.h"
#include "effects/logic/CGEffectLogicVariable.h"
#include "effects/logic/CGTimeredEffectLogicVariable.h"
#include "foundation/CGMemFile.h"
#include "tests/effects/logic/EffectLogicTestSupport.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/foundation/LogCapture.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using effecttest::AddNew;
using effecttest::CTestContainer;
using effecttest::CTestEffect;
using effecttest::NewCommand;
using effecttest::Root;
using effecttest::SetWordAt;
using logictest::AddVariable;
using logictest::Bytes;
using logictest::Fill;
using logictest::kReadWrite;
using logictest::Rewind;

// A leaf that records the events routed from it, with their contexts.
class CRecordingEffect : public CTestEffect {
public:
    explicit CRecordingEffect(const char16_t* name = u"rec") : CTestEffect(name) {}
    bool HandleEvent(CGEffectEvent* event, const EffectEventContext* context) override {
        handled.emplace_back(event, context);
        return true;
    }
    // Plain pointers without references of their own, kept so that tests can compare identity and
    // order rather than contents.
    std::vector<std::pair<CGEffectEvent*, const EffectEventContext*>> handled;
};

// Every change report made through the predicate's callback.
struct ChangeLog {
    std::vector<std::pair<std::u16string, int>> calls;
    // The user pointer must be a ChangeLog, as the cast is unchecked. The name is copied into a
    // string, so an entry does not depend on the caller's buffer.
    static void Record(const char16_t* name, void* user, uint8_t value) {
        static_cast<ChangeLog*>(user)->calls.emplace_back(name, value);
    }
};

// The tests hand the new letter straight to the predicate and never delete it, unlike events,
// which they Release after AddEvent.
CGSimpleEffectLetter* EffectLogicPredicateSimple(const char16_t* name, bool negated = false) {
    auto* letter = new CGSimpleEffectLetter();
    letter->SetName(name);
    letter->SetNegated(negated);
    return letter;
}

CGSetEffectLetter* EffectLogicPredicateSet(const char16_t* label, std::vector<const char16_t*> names) {
    auto* letter = new CGSetEffectLetter();
    letter->SetLabel(label);
    for (const char16_t* name : names) letter->AddName(name);
    return letter;
}

// The value of the effect's first variable of that name; -1 when there is none.
int ValueOf(CGEffectLogicVariableList& list, const char16_t* name) {
    for (CGBasicEffectLogicVariable* variable : list) {
        if (std::u16string(variable->GetName().GetText()) == name) return variable->GetValue() ? 1 : 0;
    }
    // A result apart from 0 lets a test tell a variable that is false from one that was never
    // created.
    return -1;
}

// The effect is a plain pointer to a leaf created under root, so it must not be used once root is
// gone. Root is declared before effect because the initializer of effect calls root.get(), and
// members are built in declaration order.
class PredicateTest : public testing::Test {
protected:
    PredicateTest() : root(new CTestContainer(u"root")), effect(AddNew<CRecordingEffect>(root.get(), u"e")) {}

    bool Execute(CGEffectLogicVariableList* localList = nullptr) {
        return predicate.Execute(effect, localList, &context, ChangeLog::Record, &log);
    }
    CGEffectLogicVariableList& Vars() { return effect->GetLogicVariables(); }
    // Every letter of the predicate is unbound.
    void ExpectUnbound() {
        // Used after runs that fired and runs that failed: Execute drops its bindings in both
        // cases, so the next run has to look the variables up again.
        for (int32_t i = 0; i < predicate.GetConditionCount(); ++i) EXPECT_FALSE(predicate.GetCondition(i)->IsBound());
        for (int32_t i = 0; i < predicate.GetActionCount(); ++i) EXPECT_FALSE(predicate.GetAction(i)->IsBound());
    }

    Root<CTestContainer> root;
    CRecordingEffect* effect;
    CGEffectLogicPredicate predicate;
    // Tests compare the address of this context, not its numbers.
    EffectEventContext context{4, 1.0f, 2.0f, 3.0f};
    ChangeLog log;
};

TEST_F(PredicateTest, WithoutConditionsItFiresWhileEnabled) {
    EXPECT_EQ(predicate.GetFlags(), CGEffectLogicProc::kFlagEnabled);
    EXPECT_TRUE(Execute());
    EXPECT_TRUE(Execute());
    predicate.SetFlags(0);
    EXPECT_FALSE(Execute());
    // Enabled again first, so that the refusal below comes from the null effect and not from the
    // flag.
    predicate.SetFlags(CGEffectLogicProc::kFlagEnabled);
    EXPECT_FALSE(predicate.Execute(nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(PredicateTest, OneShotFiresOnceUntilReset) {
    const int32_t flags = CGEffectLogicProc::kFlagEnabled | CGEffectLogicProc::kFlagOneShot;
    // Both flag words are set because they play different parts: firing clears the enabled bit in
    // the current flags, and Reset copies the initial flags back over them. With only the current
    // flags set, Reset would not bring the one-shot setup back.
    predicate.SetInitFlags(flags);
    predicate.SetFlags(flags);
    EXPECT_TRUE(Execute());
    EXPECT_EQ(predicate.GetFlags(), CGEffectLogicProc::kFlagOneShot);
    EXPECT_FALSE(Execute());
    predicate.Reset();
    EXPECT_EQ(predicate.GetFlags(), flags);
    EXPECT_TRUE(Execute());
}

// Firing sets the variables behind the conditions to false. Here "a" goes from 1 to 0, while "b"
// was already 0 and its negated condition does not turn it to 1. The second Execute therefore
// fails on "a", although "b" would still pass.
TEST_F(PredicateTest, ConditionsAreConsumedWhenItFires) {
    AddVariable(Vars(), u"a", true);
    AddVariable(Vars(), u"b", false);
    predicate.AddCondition(EffectLogicPredicateSimple(u"a"));
    predicate.AddCondition(EffectLogicPredicateSimple(u"b", true));
    ASSERT_TRUE(Execute());
    EXPECT_EQ(ValueOf(Vars(), u"a"), 0);
    EXPECT_EQ(ValueOf(Vars(), u"b"), 0);
    ExpectUnbound();
    EXPECT_FALSE(Execute());
}

TEST_F(PredicateTest, AFailingConditionChangesNothing) {
    AddVariable(Vars(), u"a", true);
    predicate.AddCondition(EffectLogicPredicateSimple(u"a"));
    // The failing condition comes second on purpose: "a" has already passed by then, yet must stay
    // true. Consuming each condition as it is checked would leave "a" false after a run that never
    // fired.
    predicate.AddCondition(EffectLogicPredicateSimple(u"missing"));
    predicate.AddAction(EffectLogicPredicateSimple(u"made"));
    auto* event = NewCommand(CGCmdEffectEvent::kCmdShow);
    predicate.AddEvent(event);
    // The predicate holds its own reference, so the test can give up the one it got from
    // NewCommand.
    event->Release();
    EXPECT_FALSE(Execute());
    EXPECT_EQ(ValueOf(Vars(), u"a"), 1);
    EXPECT_EQ(ValueOf(Vars(), u"made"), -1);
    EXPECT_TRUE(effect->handled.empty());
    ExpectUnbound();
}

// Without the action, firing would leave "keep" false, as a consumed condition; the action brings
// it back to true. For "off" the action is not negated and would normally write true, but the
// matching negated condition makes it write false. The count of 2 shows that neither action added
// a second variable of the same name.
TEST_F(PredicateTest, AnActionNamedLikeAConditionUsesThatCondition) {
    AddVariable(Vars(), u"keep", true);
    AddVariable(Vars(), u"off", false);
    predicate.AddCondition(EffectLogicPredicateSimple(u"keep"));
    predicate.AddCondition(EffectLogicPredicateSimple(u"off", true));
    predicate.AddAction(EffectLogicPredicateSimple(u"keep"));
    // The condition's negation decides: "off" stays false.
    predicate.AddAction(EffectLogicPredicateSimple(u"off"));
    ASSERT_TRUE(Execute());
    EXPECT_EQ(ValueOf(Vars(), u"keep"), 1);
    EXPECT_EQ(ValueOf(Vars(), u"off"), 0);
    EXPECT_EQ(Vars().GetCount(), 2);
}

// "up" exists only in the parent container and "down" only in the effect, and each is changed
// where it lives. A plain action writes true and a negated one writes false.
TEST_F(PredicateTest, ActionsSetTheVariablesTheyFindAnywhereInTheChain) {
    AddVariable(root->GetLogicVariables(), u"up", false);
    AddVariable(Vars(), u"down", true);
    predicate.AddAction(EffectLogicPredicateSimple(u"up"));
    predicate.AddAction(EffectLogicPredicateSimple(u"down", true));
    ASSERT_TRUE(Execute());
    EXPECT_EQ(ValueOf(root->GetLogicVariables(), u"up"), 1);
    EXPECT_EQ(ValueOf(Vars(), u"down"), 0);
    ExpectUnbound();
}

TEST_F(PredicateTest, AnActionNamingNothingMakesATrueVariableInTheEffect) {
    CGEffectLogicVariableList locals{8};
    predicate.AddAction(EffectLogicPredicateSimple(u"fresh"));
    // A set letter whose names match nothing creates no variable, neither for its label nor for
    // its names, so the count below is 1 and not 2.
    predicate.AddAction(EffectLogicPredicateSet(u"label", {u"nowhere"}));
    ASSERT_TRUE(Execute(&locals));
    // The new variable goes into the effect's list even though a local list was passed.
    EXPECT_EQ(locals.GetCount(), 0);
    ASSERT_EQ(Vars().GetCount(), 1);
    CGBasicEffectLogicVariable* made = Vars().GetItems()[0];
    EXPECT_EQ(made->GetKind(), CGBasicEffectLogicVariable::kKindPlain);
    EXPECT_EQ(std::u16string(made->GetName().GetText()), u"fresh");
    EXPECT_EQ(made->GetFlags(), 0);
    EXPECT_TRUE(made->GetValue());
    // The list is the sole owner of the new variable. Its flags are 0, so it is not external and
    // its creation goes unreported.
    EXPECT_EQ(made->GetRefCount(), 1);
    EXPECT_TRUE(log.calls.empty());
    // Next time the action finds it.
    ASSERT_TRUE(Execute(&locals));
    EXPECT_EQ(Vars().GetCount(), 1);
}

// The first run turns "ext" from false to true and reports 1. The second writes true over true,
// which is no change, so the log stays at one entry.
TEST_F(PredicateTest, ExternalVariablesReportTheirChangeOnce) {
    AddVariable(Vars(), u"ext", false, CGBasicEffectLogicVariable::kFlagExternal);
    predicate.AddAction(EffectLogicPredicateSimple(u"ext"));
    ASSERT_TRUE(Execute());
    ASSERT_TRUE(Execute());
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0], (std::pair<std::u16string, int>(u"ext", 1)));
}

// The same name exists in both lists. Only the local copy is bound and consumed, so the effect's
// copy keeps its 1.
TEST_F(PredicateTest, LocalVariablesAreLookedAtFirst) {
    CGEffectLogicVariableList locals{8};
    AddVariable(locals, u"a", true);
    AddVariable(Vars(), u"a", true);
    predicate.AddCondition(EffectLogicPredicateSimple(u"a"));
    ASSERT_TRUE(Execute(&locals));
    EXPECT_EQ(ValueOf(locals, u"a"), 0);
    EXPECT_EQ(ValueOf(Vars(), u"a"), 1);
}

TEST_F(PredicateTest, EventsAreSentInOrderWithTheContext) {
    auto* first = NewCommand(CGCmdEffectEvent::kCmdShow);
    auto* second = NewCommand(CGCmdEffectEvent::kCmdHide);
    predicate.AddEvent(first);
    predicate.AddEvent(second);
    first->Release();
    second->Release();
    ASSERT_TRUE(Execute());
    ASSERT_EQ(effect->handled.size(), 2u);
    // The leaf gets the very objects that were added, not clones, and the caller's context pointer
    // unchanged.
    EXPECT_EQ(effect->handled[0].first, first);
    EXPECT_EQ(effect->handled[1].first, second);
    EXPECT_EQ(effect->handled[0].second, &context);
    EXPECT_EQ(effect->handled[1].second, &context);
}

TEST_F(PredicateTest, TheHostTicksOnlyVariablesThatWantTimeUpdates) {
    auto* wants = new CGTimeredEffectLogicVariable();
    auto* deaf = new CGTimeredEffectLogicVariable();
    // A timer wants time updates by default; clearing its flags takes that away.
    deaf->SetFlags(0);
    for (CGTimeredEffectLogicVariable* timer : {wants, deaf}) {
        // A timer counts time only while its raw value is true, so both are switched on. Otherwise
        // "wants" would stay at 0 too and the test could not tell them apart.
        timer->SetValue(true, nullptr, nullptr);
        Vars().Add(timer);
        // The list keeps the timer alive after this Release, which is why both pointers can still
        // be read below.
        timer->Release();
    }
    effect->UpdateLogic(0.75f);
    EXPECT_EQ(wants->GetElapsed(), 0.75f);
    EXPECT_EQ(deaf->GetElapsed(), 0.0f);
}

// ---- Copies and records ----

// A predicate with every kind of part.
void Fill(CGEffectLogicPredicate& p) {
    p.SetName(u"rule");
    // The initial and current flags differ, so a record that swapped the two words would be
    // noticed.
    p.SetInitFlags(3);
    p.SetFlags(1);
    p.AddCondition(EffectLogicPredicateSimple(u"a"));
    p.AddCondition(EffectLogicPredicateSet(u"S", {u"y", u"x"}));
    p.AddAction(EffectLogicPredicateSimple(u"b", true));
    auto* show = NewCommand(CGCmdEffectEvent::kCmdExecHandler, CGEffectEvent::kAddrToParent,
                            CGEffectEvent::kHandlerToObject, u"OnReset");
    p.AddEvent(show);
    show->Release();
    auto* clone = new CGCloneEffectEvent();
    p.AddEvent(clone);
    clone->Release();
}

std::vector<uint8_t> Saved(CGEffectLogicProc& proc) {
    CGMemFile file(64, kReadWrite);
    EXPECT_TRUE(proc.Save(&file));
    return Bytes(file);
}

TEST(CGEffectLogicPredicateRecordTest, RoundTripsWithLettersAndEvents) {
    CGEffectLogicPredicate predicate;
    Fill(predicate);
    const std::vector<uint8_t> bytes = Saved(predicate);
    CGMemFile file(64, kReadWrite);
    logictest::Fill(file, bytes);
    std::unique_ptr<CGEffectLogicProc> loaded(CGEffectLogicProc::ReadFromFile(&file));
    ASSERT_NE(loaded, nullptr);
    // The reader must stop exactly at the end of its record; otherwise whatever follows in the
    // same file would be read from the wrong place.
    EXPECT_EQ(file.Tell(), bytes.size());
    ASSERT_EQ(loaded->GetKind(), CGEffectLogicProc::kKindPredicate);
    auto* p = static_cast<CGEffectLogicPredicate*>(loaded.get());
    EXPECT_EQ(p->GetInitFlags(), 3);
    EXPECT_EQ(p->GetFlags(), 1);
    EXPECT_EQ(std::u16string(p->GetName().GetText()), u"rule");
    ASSERT_EQ(p->GetConditionCount(), 2);
    ASSERT_EQ(p->GetActionCount(), 1);
    ASSERT_EQ(p->GetEventCount(), 2);
    EXPECT_EQ(p->PeekEvent(0)->GetKind(), CGEffectEvent::kKindCmd);
    EXPECT_EQ(std::u16string(static_cast<CGCmdEffectEvent*>(p->PeekEvent(0))->GetArg1()), u"OnReset");
    EXPECT_EQ(p->PeekEvent(1)->GetKind(), CGEffectEvent::kKindClone);
    // Saving the loaded copy again covers what is not compared one by one, such as the letters'
    // names and negation.
    EXPECT_EQ(Saved(*p), bytes);
}

// Clone builds separate letters and events, so the source's event keeps a count of 1. CopyFrom
// adds to what is already there: the clone's 2 conditions, 1 action and 2 events become 4, 2 and
// 4. A caller that wants a replacement has to Clear first, which also empties the name.
TEST(CGEffectLogicPredicateRecordTest, ClonesAreDeepAndCopiesAppend) {
    CGEffectLogicPredicate predicate;
    Fill(predicate);
    std::unique_ptr<CGEffectLogicProc> clone(predicate.Clone());
    auto* p = static_cast<CGEffectLogicPredicate*>(clone.get());
    EXPECT_EQ(Saved(*p), Saved(predicate));
    EXPECT_NE(p->GetCondition(0), predicate.GetCondition(0));
    EXPECT_NE(p->PeekEvent(0), predicate.PeekEvent(0));
    EXPECT_EQ(predicate.PeekEvent(0)->GetRefCount(), 1);

    p->CopyFrom(predicate);
    EXPECT_EQ(p->GetConditionCount(), 4);
    EXPECT_EQ(p->GetActionCount(), 2);
    EXPECT_EQ(p->GetEventCount(), 4);
    p->Clear();
    EXPECT_EQ(p->GetConditionCount() + p->GetActionCount() + p->GetEventCount(), 0);
    EXPECT_EQ(p->GetName().GetLength(), 0);
}

TEST(CGEffectLogicPredicateRecordTest, EveryTruncatedRecordGivesNoPredicate) {
    CGEffectLogicPredicate predicate;
    Fill(predicate);
    // One writer serves both checks, so the truncated prefixes come from the same kind of record
    // that is known to round-trip.
    auto write = [&](CGFile& f) { return predicate.Save(&f); };
    testing_support::ExpectRecordRoundTrip(write, [](CGFile& in, CGFile& out) {
        std::unique_ptr<CGEffectLogicProc> read(CGEffectLogicProc::ReadFromFile(&in));
        return read && read->Save(&out);
    });
    testing_support::ExpectEveryTruncationFails(testing_support::RecordBytes(write), [](CGFile& prefix) {
        return std::unique_ptr<CGEffectLogicProc>(CGEffectLogicProc::ReadFromFile(&prefix)) != nullptr;
    });
}

TEST(CGEffectLogicPredicateRecordTest, AnUnreadableLetterOrEventFailsThePredicate) {
    LogCapture log;
    // Predicate header without a name: kind, version, flags, flags, name,
    // version = 24 bytes; then the condition count at 24 and the first
    // letter's kind at 28.
    CGEffectLogicPredicate withLetter;
    withLetter.AddCondition(EffectLogicPredicateSimple(u"a"));
    std::vector<uint8_t> bytes = Saved(withLetter);
    // Offset 28 follows from six 4-byte header words (the empty name is just its length) and the
    // 4-byte condition count. The bad letter kind makes the whole predicate fail, and both the
    // letter reader and the proc reader log it.
    SetWordAt(bytes, 28, 9);
    CGMemFile file(64, kReadWrite);
    logictest::Fill(file, bytes);
    EXPECT_EQ(CGEffectLogicProc::ReadFromFile(&file), nullptr);
    EXPECT_NE(log.Text().find("CGEffectLetter::ReadFromFile: unknown letter kind 9"), std::string::npos);
    EXPECT_NE(log.Text().find("CGEffectLogicProc::ReadFromFile: the proc record of kind 0 is damaged"),
              std::string::npos);

    // Empty letter lists: the event count at 32, the first event's kind at 36.
    CGEffectLogicPredicate withEvent;
    auto* event = NewCommand(CGCmdEffectEvent::kCmdShow);
    withEvent.AddEvent(event);
    event->Release();
    bytes = Saved(withEvent);
    // With no letters, the two zero counts take offsets 24 and 28, which puts the event count at
    // 32 and the kind to overwrite at 36.
    SetWordAt(bytes, 36, 7);
    CGMemFile eventFile(64, kReadWrite);
    logictest::Fill(eventFile, bytes);
    EXPECT_EQ(CGEffectLogicProc::ReadFromFile(&eventFile), nullptr);

    const int32_t kind = 1;
    CGMemFile unknown(64, kReadWrite);
    unknown.Write(&kind, sizeof kind);
    Rewind(unknown);
    EXPECT_EQ(CGEffectLogicProc::ReadFromFile(&unknown), nullptr);
    EXPECT_NE(log.Text().find("CGEffectLogicProc::ReadFromFile: unknown proc kind 1"), std::string::npos);
    CGMemFile empty(64, kReadWrite);
    // With no kind word to read, the reader reports kind 2, so an empty file ends up on the same
    // path as an unknown kind.
    EXPECT_EQ(CGEffectLogicProc::ReadFromFile(&empty), nullptr);
    EXPECT_NE(log.Text().find("CGEffectLogicProc::ReadFromFile: unknown proc kind 2"), std::string::npos);
}

}  // namespace
}  // namespace KV3
