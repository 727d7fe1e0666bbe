// Addressing, event routing, event execution, named events and the logic
// hooks of the effect base.
#include <gtest/gtest.h>

#include "effects/logic/CGEffectDynParamProc.h"
#include "effects/logic/CGEffectLetter.h"
#include "effects/logic/CGEffectLogicPredicate.h"
#include "effects/logic/CGEffectLogicVariable.h"
#include "foundation/CGStringArray.h"
#include "tests/effects/EffectTestSupport.h"

namespace KV3 {
namespace {

using namespace effecttest;
using RouteNames = std::vector<std::u16string>;

// root (namespace A) { b (namespace B) { x, y }, z }: full IDs A.root,
// A.B.b, A.B.x, A.B.y and A.z.
class EffectTreeTest : public testing::Test {
protected:
    // The tree owns the effects and the fixture's b, x, y and z are plain pointers into it. They
    // stay valid as long as the root keeps its children, so a test must not release them.
    EffectTreeTest() : root(new CTestContainer(u"root")) {
        b = AddNew<CTestContainer>(root.get(), u"b");
        x = AddNew(b, u"x");
        y = AddNew(b, u"y");
        z = AddNew(root.get(), u"z");
        // Namespaces are set after the children were added, so their full IDs are out of date
        // until the single UpdateFullID on the root recomputes the whole subtree.
        root->SetNamespaceID(u"A");
        b->SetNamespaceID(u"B");
        root->UpdateFullID();
        ExecutedLog().clear();
    }

    // Routes a command from the effect and returns what was executed.
    RouteNames Route(CGEffect* from, int32_t addrType, std::initializer_list<const char16_t*> ids = {}) {
        // The log is shared, so it is emptied before each route and the result holds this event's
        // entries alone. The command is kCmdNone, which leaves the effects' flags as they are, so
        // tests can route many times through the same tree.
        ExecutedLog().clear();
        Held<CGCmdEffectEvent> event(NewCommand(CGCmdEffectEvent::kCmdNone, addrType));
        for (const char16_t* id : ids) event->AddAddrID(id);
        // HandleEvent must report true even when no effect is reached, so an empty result means
        // that nobody was addressed and not that the call failed.
        EXPECT_TRUE(from->HandleEvent(event.get(), nullptr));
        return ExecutedLog();
    }

    // The effect found from `from` by full ID, or null (released at once:
    // the tree keeps it).
    CGEffect* FoundFrom(CGEffect* from, const char16_t* id) {
        // FindByName returns a counted reference. Dropping it at once leaves a pointer that is
        // good for comparing and is kept valid by the tree's own reference.
        CGEffect* hit = from->FindByName(id);
        if (hit) hit->Release();
        return hit;
    }

    // The host outlives the tree, which detaches it when cleared.
    CTestHost host;
    Root<CTestContainer> root;
    CTestContainer* b;
    CTestEffect* x;
    CTestEffect* y;
    CTestEffect* z;
};

TEST_F(EffectTreeTest, FullIDsJoinTheNamespacesOfTheChain) {
    EXPECT_EQ(std::u16string(root->GetFullID()), u"A.root");
    EXPECT_EQ(std::u16string(b->GetFullID()), u"A.B.b");
    EXPECT_EQ(std::u16string(x->GetFullID()), u"A.B.x");
    EXPECT_EQ(std::u16string(z->GetFullID()), u"A.z");
    // Empty namespaces add neither text nor a dot. With both cleared, "A.B.x" shrinks to "x".
    root->SetNamespaceID(u"");
    b->SetNamespaceID(u"");
    root->UpdateFullID();
    EXPECT_EQ(std::u16string(x->GetFullID()), u"x");
}

TEST_F(EffectTreeTest, FindByNameSearchesTheScopesFromTheInsideOut) {
    EXPECT_EQ(FoundFrom(x, u"A.B.x"), x);
    EXPECT_EQ(FoundFrom(x, u"A.z"), z) << "outside B: found in A's subtree";
    // The target lies deeper than the searcher here: z's nearest scope is A, and its subtree
    // includes everything below b.
    EXPECT_EQ(FoundFrom(z, u"A.B.y"), y);
    // Despite the method's name, a bare name does not match. The key is compared with full IDs,
    // and x's is "A.B.x". A null key finds nothing.
    EXPECT_EQ(FoundFrom(x, u"x"), nullptr);
    EXPECT_EQ(FoundFrom(x, nullptr), nullptr);

    // Without a namespace at the root, the last scope is the whole tree.
    root->SetNamespaceID(u"");
    root->UpdateFullID();
    EXPECT_EQ(FoundFrom(x, u"z"), z);
    EXPECT_EQ(FoundFrom(z, u"B.x"), x);
}

TEST_F(EffectTreeTest, AnEffectWithoutFullIDAnswersToNoID) {
    // A kind made by the factory has its default name but no full ID until
    // UpdateFullID runs; a container adopting it does not run it.
    Held<CGEffect> fresh(CGEffect::CreateByKind(CGEffect::kKindStatic));
    ASSERT_NE(fresh.get(), nullptr);
    // The new child sits among the nodes that the searches below walk through. A missing full ID
    // must neither match a key nor stop the search before it gets to y, z or the end of the tree.
    ASSERT_TRUE(b->AddChild(fresh.get()));
    EXPECT_EQ(FoundFrom(x, u"A.B.y"), y);
    EXPECT_EQ(FoundFrom(x, u"A.z"), z);
    EXPECT_EQ(FoundFrom(x, u"A.B.nothing"), nullptr);
    EXPECT_EQ(Route(x, CGEffectEvent::kAddrByID, {u"A.z"}), (RouteNames{u"z:0"}));
    // Once updated, the child's default name "static_" is joined with the namespaces of its new
    // parents, A and B, and it can be found like the others.
    fresh->UpdateFullID();
    EXPECT_EQ(FoundFrom(x, u"A.B.static_"), fresh.get());
}

TEST_F(EffectTreeTest, FindByAddressType) {
    // Find yields at most one effect. Addressing all children therefore gives null, and so do an
    // address by path, a type that is not known, such as 99, and the parent of the root.
    struct Case {
        CGEffect* from;
        int32_t type;
        const char16_t* key;
        CGEffect* expected;
    };
    const Case cases[] = {
        {x, CGEffectEvent::kAddrByID, u"A.z", z},        {x, CGEffectEvent::kAddrByPath, u"A.z", nullptr},
        {x, CGEffectEvent::kAddrToSelf, nullptr, x},      {x, CGEffectEvent::kAddrToParent, nullptr, b},
        {root.get(), CGEffectEvent::kAddrToParent, nullptr, nullptr},
        {x, CGEffectEvent::kAddrToChilds, nullptr, nullptr}, {x, 99, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CGEffect* hit = c.from->Find(c.type, c.key);
        EXPECT_EQ(hit, c.expected) << c.type;
        // A hit carries a reference that belongs to the caller, as with FindByName.
        if (hit) hit->Release();
    }
}

TEST_F(EffectTreeTest, FullNamesListTheChainWithBackslashes) {
    CGString name;
    ASSERT_TRUE(x->GetFullName(name));
    EXPECT_EQ(std::u16string(name.GetText()), u"root\\b\\x\\");
}

TEST_F(EffectTreeTest, EffectChainWalksUpToTheRoot) {
    CGCountedRef<CGEffect> holder(x);
    RouteNames walked;
    // The first call returns the starting effect itself and each call moves the holder on to the
    // parent. The returned pointer has its own reference, which the loop must release. After the
    // root the holder is empty, and the null result ends the loop.
    while (CGEffect* effect = EffectChain_Next(holder)) {
        walked.push_back(effect->GetName());
        effect->Release();
    }
    EXPECT_EQ(walked, (RouteNames{u"x", u"b", u"root"}));
    EXPECT_FALSE(holder);
}

TEST_F(EffectTreeTest, RoutingByAddressType) {
    // The recursive form goes depth first with a parent before its children, and leaves out the
    // sender. The plain form stops at the direct children, so x and y are missing from it.
    EXPECT_EQ(Route(root.get(), CGEffectEvent::kAddrToChildsRecursive), (RouteNames{u"b:0", u"x:0", u"y:0", u"z:0"}));
    EXPECT_EQ(Route(root.get(), CGEffectEvent::kAddrToChilds), (RouteNames{u"b:0", u"z:0"}));
    EXPECT_EQ(Route(x, CGEffectEvent::kAddrToParent), (RouteNames{u"b:0"}));
    EXPECT_EQ(Route(root.get(), CGEffectEvent::kAddrToParent), RouteNames{});
    EXPECT_EQ(Route(x, CGEffectEvent::kAddrToSelf), (RouteNames{u"x:0"}));
    EXPECT_EQ(Route(y, CGEffectEvent::kAddrByID), (RouteNames{u"y:0"})) << "no ids: the sender itself";
    // Delivery follows the order of the ids in the event and not the order of the tree. An id that
    // matches nothing is skipped, and those after it are still served.
    EXPECT_EQ(Route(x, CGEffectEvent::kAddrByID, {u"A.z", u"nothing", u"A.B.x"}), (RouteNames{u"z:0", u"x:0"}));
    // Addressing by path reaches nobody, even with a full ID that would work as an ID.
    EXPECT_EQ(Route(x, CGEffectEvent::kAddrByPath, {u"A.z"}), RouteNames{});
}

TEST_F(EffectTreeTest, ExternalEventsReachTheRootsHost) {
    // The host is set on x, yet the event sent from y reaches it and setting null on the root
    // removes it: the handler is kept at the root of the tree, whichever effect it was set on.
    x->SetExternalHandler(&host);
    Held<CGCmdEffectEvent> complete(
        NewCommand(CGCmdEffectEvent::kCmdComplete, CGEffectEvent::kAddrToSelf, CGEffectEvent::kHandlerToExternal));
    EXPECT_TRUE(y->HandleEvent(complete.get(), nullptr));
    ASSERT_EQ(host.sources.size(), 1u);
    // The host is told which effect the event came from, y, and not the root that holds the
    // handler.
    EXPECT_EQ(host.sources[0], y);
    EXPECT_TRUE(host.completed);
    EXPECT_TRUE(complete->IsProcessed());
    EXPECT_TRUE(ExecutedLog().empty()) << "not executed by any effect";
    root->SetExternalHandler(nullptr);
    // Without a host the event is dropped, but the call still succeeds.
    EXPECT_TRUE(y->HandleEvent(complete.get(), nullptr)) << "dropped without a host";
    EXPECT_EQ(host.sources.size(), 1u);
}

TEST_F(EffectTreeTest, OtherHandlerModesDoNothing) {
    // Mode 2 is neither the object nor the external mode. Hide would clear the visible flag if it
    // ran, so the flag still being set shows that the event was ignored, while the call returns
    // true. A null event is what makes it return false.
    Held<CGCmdEffectEvent> event(NewCommand(CGCmdEffectEvent::kCmdHide, CGEffectEvent::kAddrToSelf, 2));
    EXPECT_TRUE(x->HandleEvent(event.get(), nullptr));
    EXPECT_TRUE(ExecutedLog().empty());
    EXPECT_TRUE(x->HasFlag(CGEffect::kFlagVisible));
    EXPECT_FALSE(x->HandleEvent(nullptr, nullptr));
}

TEST_F(EffectTreeTest, CommandsMarkTheEventsTheBaseHandles) {
    // Each row gives a command, whether the base marks the event as processed and the flags
    // afterwards. Play and ResetAndPlay clear the paused flag, while Reset alone leaves it set. An
    // event that is not marked also leaves the flags unchanged. Complete is among those, since it
    // is the external host that handles it.
    struct Case {
        int32_t command;
        bool processed;
        uint32_t flagsAfter;
    };
    const uint32_t visible = CGEffect::kFlagVisible;
    const uint32_t paused = CGEffect::kFlagPaused;
    const Case cases[] = {
        {CGCmdEffectEvent::kCmdReset, true, visible | paused},
        {CGCmdEffectEvent::kCmdPlay, true, visible},
        {CGCmdEffectEvent::kCmdPause, true, visible | paused},
        {CGCmdEffectEvent::kCmdResetAndPlay, true, visible},
        {CGCmdEffectEvent::kCmdExecHandler, true, visible | paused},
        {CGCmdEffectEvent::kCmdComplete, false, visible | paused},
        {CGCmdEffectEvent::kCmdNone, false, visible | paused},
        {CGCmdEffectEvent::kCmdKill, false, visible | paused},
        {CGCmdEffectEvent::kCmdEnableBorn, false, visible | paused},
        {CGCmdEffectEvent::kCmdDisableBorn, false, visible | paused},
        {99, false, visible | paused},
    };
    for (const Case& c : cases) {
        // Flags and event are renewed for every row. Starting out paused makes the clearing of
        // that flag visible, and a new event carries no processed mark from the row before.
        x->SetFlags(visible | paused);
        Held<CGCmdEffectEvent> event(NewCommand(c.command));
        // The event goes straight to the effect, so the routing tested above plays no part in the
        // result.
        x->ExecuteEvent(event.get(), nullptr);
        EXPECT_EQ(event->IsProcessed(), c.processed) << c.command;
        EXPECT_EQ(x->GetFlags(), c.flagsAfter) << c.command;
    }
}

TEST_F(EffectTreeTest, ExecHandlerRunsTheNamedHandlerWithoutResetting) {
    root->SetExternalHandler(&host);
    Watch(x, u"OnReset");
    CGEffectDynParamProc* proc = CGEffectDynParamProc::CreateByKind(CGEffectDynParamProc::kKindTimeFunc);
    x->GetDynProcs().Add(proc);
    // One second of updating gives the proc an elapsed time of 1.0. Finding that same value after
    // the command proves that the OnReset handler ran as a plain named handler, without the reset
    // that normally goes with it.
    x->Update(1.0f);
    Held<CGCmdEffectEvent> event(NewCommand(CGCmdEffectEvent::kCmdExecHandler, CGEffectEvent::kAddrToSelf,
                                            CGEffectEvent::kHandlerToObject, u"OnReset"));
    x->HandleEvent(event.get(), nullptr);
    EXPECT_EQ(host.names, RouteNames{u"OnReset"});
    EXPECT_EQ(proc->GetElapsed(), 1.0f);
    // The list has its own reference. The one from CreateByKind is kept until here because the
    // test still reads the proc after the event.
    proc->Release();
}

// A clone event for the template A.z placed by the source given.
CGCloneEffectEvent* NewClone(const char16_t* templateID, int32_t positionSource, bool sort) {
    // The event leaves with its creation reference, which callers pass to a Held. It is addressed
    // to the effect that handles it, so that effect is where the clone ends up. The position 5, 6,
    // 7 is set for both sources, so a test can tell whether it was used or ignored.
    auto* event = new CGCloneEffectEvent();
    event->SetAddrType(CGEffectEvent::kAddrToSelf);
    event->SetTemplateSrcID(templateID);
    event->SetPosSrc(positionSource);
    event->SetPos(CGVector3{5.0f, 6.0f, 7.0f});
    event->SetSortEffectsByZ(sort);
    return event;
}

TEST_F(EffectTreeTest, CloneEventsAddPlacedClonesToContainers) {
    z->SetFlags(CGEffect::kFlagVisible | CGEffect::kFlagTemplate);
    Held<CGCloneEffectEvent> coords(NewClone(u"A.z", CGCloneEffectEvent::kPosCoords, true));
    root->HandleEvent(coords.get(), nullptr);
    EXPECT_TRUE(coords->IsProcessed());
    // The root began with b and z, so the clone is the third child, at index 2.
    ASSERT_EQ(root->GetChildCount(), 3);
    Held<CGEffect> clone(root->GetChild(2));
    // The clone keeps the template's name, so two children of the root are now called z. It loses
    // the template flag, however, and would otherwise be a template itself.
    EXPECT_EQ(std::u16string(clone->GetName()), u"z");
    EXPECT_EQ(clone->GetPos(), (CGVector3{5.0f, 6.0f, 7.0f}));
    EXPECT_FALSE(clone->HasFlag(CGEffect::kFlagTemplate));
    EXPECT_EQ(clone->PeekParent(), root.get());
    // An event that asks for sorting causes one sort call on the container, recorded with the
    // argument false.
    EXPECT_EQ(root->sorted, std::vector<bool>{false});

    const EffectEventContext context{kEffectContextBornParticle, 1.0f, 2.0f, 3.0f};
    Held<CGCloneEffectEvent> fromContext(NewClone(u"A.z", CGCloneEffectEvent::kPosFromContext, false));
    root->HandleEvent(fromContext.get(), &context);
    ASSERT_EQ(root->GetChildCount(), 4);
    Held<CGEffect> placed(root->GetChild(3));
    // The position comes from the context, 1, 2, 3, and the event's own 5, 6, 7 is ignored.
    EXPECT_EQ(placed->GetPos(), (CGVector3{1.0f, 2.0f, 3.0f}));
    // The second event did not ask for sorting, so the count of sort calls stays at one.
    EXPECT_EQ(root->sorted.size(), 1u);
}

TEST_F(EffectTreeTest, CloneEventsWithoutTemplateOrContainer) {
    Held<CGCloneEffectEvent> missing(NewClone(u"A.nothing", CGCloneEffectEvent::kPosCoords, true));
    root->HandleEvent(missing.get(), nullptr);
    // A container marks the event even if the template cannot be found, and then neither adds a
    // child nor sorts, although sorting was asked for. A processed mark is thus no proof that a
    // clone was made.
    EXPECT_TRUE(missing->IsProcessed()) << "processed even without a template";
    EXPECT_EQ(root->GetChildCount(), 2);
    EXPECT_TRUE(root->sorted.empty());

    Held<CGCloneEffectEvent> onLeaf(NewClone(u"A.z", CGCloneEffectEvent::kPosCoords, false));
    x->HandleEvent(onLeaf.get(), nullptr);
    // A leaf cannot take children and leaves the event unmarked, even though its template exists.
    EXPECT_FALSE(onLeaf->IsProcessed());
}

TEST(CGEffectTransform, SetTransformPartBySource) {
    CTestEffect effect;
    const EffectEventContext context{kEffectContextDeadParticle, 1.0f, 2.0f, 3.0f};
    const CGVector3 given{4.0f, 5.0f, 6.0f};
    const CGVector3 start{9.0f, 9.0f, 9.0f};
    struct Case {
        int32_t source;
        const EffectEventContext* context;
        bool result;
        CGVector3 position;
    };
    // Source 1 takes the position from the context and fails without one. Source 2 takes the
    // vector that was passed and needs no context. Sources 3 to 5 are refused even with a context,
    // and a refusal leaves the old position in place.
    const Case cases[] = {
        {1, &context, true, {1.0f, 2.0f, 3.0f}}, {1, nullptr, false, start}, {2, nullptr, true, given},
        {3, &context, false, start},             {4, &context, false, start}, {5, &context, false, start},
    };
    for (const Case& c : cases) {
        // The start position is restored for every row, as an earlier success would otherwise hide
        // whether a refusal changed anything.
        effect.SetPos(start);
        EXPECT_EQ(effect.SetTransformPart(c.source, given, c.context), c.result) << c.source;
        EXPECT_EQ(effect.GetPos(), c.position) << c.source;
    }
}

TEST(CGEffectHandlers, FindAddAndListByName) {
    CTestEffect effect;
    EXPECT_FALSE(effect.HasEventHandler(u"OnReset"));
    CGStringArray names;
    // The list holds the names that have no handler yet. It starts with all four and drops to
    // three once OnReset has one.
    EXPECT_TRUE(effect.GetEventNames(&names));
    ASSERT_EQ(names.GetCount(), 4);
    const char16_t* expected[] = {u"OnReset", u"OnEffectDead", u"OnVisibleOn", u"OnVisibleOff"};
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(std::u16string(names.GetAt(i)->GetText()), expected[i]);

    Held<CGEffectEventHandler> reset(effect.GetOrAddEventHandler(u"OnReset"));
    Held<CGEffectEventHandler> again(effect.GetOrAddEventHandler(u"OnReset"));
    EXPECT_EQ(reset.get(), again.get());
    EXPECT_EQ(effect.GetEventHandlers().GetCount(), 1);
    // The effect's list and the two local holders each own one reference. The second request found
    // the existing handler and did not add another.
    EXPECT_EQ(reset->GetRefCount(), 3);
    CGStringArray left;
    EXPECT_TRUE(effect.GetEventNames(&left));
    EXPECT_EQ(left.GetCount(), 3);
    EXPECT_EQ(effect.FindEventHandler(nullptr), nullptr);

    // A handler without an ID answers to every name.
    reset->Clear();
    Held<CGEffectEventHandler> any(effect.FindEventHandler(u"OnWhatever"));
    EXPECT_EQ(any.get(), reset.get());
    CGStringArray none;
    // The handler without an ID now counts for all four names, so no name is left to offer and the
    // call returns false.
    EXPECT_FALSE(effect.GetEventNames(&none));
    EXPECT_TRUE(effect.FireEvent(u"OnWhatever", nullptr));
    effect.Clear();
}

TEST(CGEffectHandlers, FireEventWithoutHandlerReportsFalse) {
    CTestEffect effect;
    EXPECT_FALSE(effect.FireEvent(u"OnReset", nullptr));
    // The handler is needed in the list but not here, so the returned reference is released at
    // once. It holds no events, and FireEvent still returns true: the result tells whether a
    // handler was found, not whether it did anything.
    effect.GetOrAddEventHandler(u"OnReset")->Release();
    EXPECT_TRUE(effect.FireEvent(u"OnReset", nullptr));
    effect.Clear();
}

// Predicates built from simple letters; an action letter naming a missing
// variable creates it (true) in the effect's list.
CGEffectLogicPredicate* NewPredicate(const char16_t* condition, const char16_t* action) {
    auto* predicate = new CGEffectLogicPredicate();
    // A null condition gives a predicate that has nothing to check, so its action runs whenever
    // the effect gets to it.
    if (condition) {
        auto* letter = new CGSimpleEffectLetter();
        letter->SetName(condition);
        predicate->AddCondition(letter);
    }
    auto* letter = new CGSimpleEffectLetter();
    letter->SetName(action);
    predicate->AddAction(letter);
    return predicate;
}

bool HasVariable(CGEffect& effect, const char16_t* name) {
    // The lookup returns a counted reference, so a hit must be released before answering.
    CGBasicEffectLogicVariable* variable = CGEffect::FindLogicVariable(&effect, name);
    if (!variable) return false;
    variable->Release();
    return true;
}

TEST(CGEffectLogic, ExecTypeDecidesHowManyPredicatesRun) {
    struct Case {
        int32_t execType;
        bool second;
        bool third;
    };
    // OnlyFirst means the first predicate whose condition holds, not the first in the list: the
    // one at index 0 fails, the second runs and the third is left out. All goes on to the third as
    // well. The value 5 belongs to neither mode and runs none.
    const Case cases[] = {{CGEffect::kExecOnlyFirst, true, false}, {CGEffect::kExecAll, true, true}, {5, false, false}};
    for (const Case& c : cases) {
        CTestEffect effect;
        effect.SetExecType(c.execType);
        // The condition names a variable that does not exist and so fails. The variable "first"
        // must therefore be absent in every mode.
        effect.AddPredicate(NewPredicate(u"missing", u"first"));
        effect.AddPredicate(NewPredicate(nullptr, u"second"));
        effect.AddPredicate(NewPredicate(nullptr, u"third"));
        effect.UpdateLogic(0.1f);
        EXPECT_FALSE(HasVariable(effect, u"first")) << c.execType;
        EXPECT_EQ(HasVariable(effect, u"second"), c.second) << c.execType;
        EXPECT_EQ(HasVariable(effect, u"third"), c.third) << c.execType;
    }
}

// Records every reported change as "name=value" with the user it came with.
struct ChangeLog {
    static void Record(const char16_t* name, void* user, uint8_t value) {
        // The callback is a static function without an object of its own, so the log travels in
        // the user pointer that was registered with it.
        auto* log = static_cast<ChangeLog*>(user);
        std::u16string entry = name;
        entry += value ? u"=1" : u"=0";
        log->changes.push_back(entry);
    }
    RouteNames changes;
};

CGEffectLogicVariable* AddVariable(CGEffect& effect, const char16_t* name, bool initial, bool value) {
    auto* variable = new CGEffectLogicVariable();
    variable->SetName(name);
    variable->SetFlags(CGBasicEffectLogicVariable::kFlagExternal);
    // Initial and current value are set apart from each other, so a test can start with them
    // different and see whether a reset restores the first. The null callback keeps this setup out
    // of the change logs.
    variable->SetInitValue(initial);
    variable->SetValue(value, nullptr, nullptr);
    effect.GetLogicVariables().Add(variable);
    variable->Release();
    // The reference from new is already released, so the returned pointer is borrowed from the
    // effect's list and is good as long as the variable stays there.
    return variable;
}

TEST_F(EffectTreeTest, ChangesReportThroughTheRootsCallback) {
    ChangeLog log;
    root->SetExtVarChangedHandler(&ChangeLog::Record, &log);
    CGEffectLogicVariable* armed = AddVariable(*x, u"armed", false, false);
    // The variable belongs to x, which has no callback yet, so the change is reported to the
    // root's. An unknown name or a null effect returns false and reports nothing.
    EXPECT_TRUE(CGEffect::SetLogicVariableTrue(u"armed", x));
    EXPECT_TRUE(armed->GetValue());
    EXPECT_FALSE(CGEffect::SetLogicVariableTrue(u"nothing", x));
    EXPECT_FALSE(CGEffect::SetLogicVariableTrue(u"armed", nullptr));

    // An effect's own callback wins over its root's.
    ChangeLog own;
    x->SetExtVarChangedHandler(&ChangeLog::Record, &own);
    // The variable is true by now and its initial value is false, so the reset changes it and
    // reports "armed=0". That goes to x's own log alone, and the root's log keeps its single
    // entry.
    x->ResetLogic();
    EXPECT_EQ(log.changes, RouteNames{u"armed=1"});
    EXPECT_EQ(own.changes, RouteNames{u"armed=0"});
}

TEST(CGEffectLogic, ResetLogicResetsVariablesAndPredicates) {
    CTestEffect effect;
    CGEffectLogicVariable* variable = AddVariable(effect, u"v", true, false);
    CGEffectLogicPredicate* predicate = NewPredicate(nullptr, u"w");
    predicate->SetInitFlags(CGEffectLogicProc::kFlagEnabled | CGEffectLogicProc::kFlagOneShot);
    // The current flags are emptied while the initial ones stay set. After the reset both initial
    // flags must be back, just as the variable returns from false to its initial true.
    predicate->SetFlags(0);
    effect.AddPredicate(predicate);
    effect.ResetLogic();
    EXPECT_TRUE(variable->GetValue());
    EXPECT_EQ(predicate->GetFlags(), CGEffectLogicProc::kFlagEnabled | CGEffectLogicProc::kFlagOneShot);
}

TEST(CGEffectLogic, VariableLookUpsByValue) {
    CTestEffect effect;
    // Two variables share the name "v", the first false and the second true. The plain lookup
    // returns the first one whatever its value, while the lookup for a true one has to pass over
    // it to reach the second.
    AddVariable(effect, u"v", false, false);
    CGEffectLogicVariable* on = AddVariable(effect, u"v", false, true);
    struct Case {
        // The three lookups have the same signature, so a function pointer lets one table drive
        // them all.
        CGBasicEffectLogicVariable* (*find)(CGEffect*, const char16_t*);
        const char16_t* name;
        CGBasicEffectLogicVariable* expected;
    };
    CGBasicEffectLogicVariable* off = effect.GetLogicVariables().GetItems()[0];
    const Case cases[] = {
        {&CGEffect::FindLogicVariable, u"v", off},      {&CGEffect::FindTrueLogicVariable, u"v", on},
        {&CGEffect::FindFalseLogicVariable, u"v", off}, {&CGEffect::FindLogicVariable, u"w", nullptr},
        {&CGEffect::FindLogicVariable, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CGBasicEffectLogicVariable* found = c.find(&effect, c.name);
        EXPECT_EQ(found, c.expected);
        // Hits are counted references. The expected pointers are borrowed from the effect's list
        // and are not released.
        if (found) found->Release();
    }
    EXPECT_EQ(CGEffect::FindLogicVariable(nullptr, u"v"), nullptr);
}

}  // namespace
}  // namespace KV3
