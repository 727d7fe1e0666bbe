// Production firing: the automatic, click, drop and hint searches, what a
// firing does to the left and right parts, the events that name their
// target through a letter, and subroutines.
#include <gtest/gtest.h>

#include "scene/CGShowDialogEvent.h"
#include "tests/scene/LogicVMTestSupport.h"

namespace KV3 {
namespace {

using namespace vmtest;

// What an object in these tests carries to satisfy a left letter in the automatic search. The
// click and drag bits are added only where a test needs them.
constexpr uint32_t kRuleObject = EGLevObjFlags_AutoLogic | EGLevObjFlags_Visible | EGLevObjFlags_Enable;

// Counts exact entries, so "rule" does not also count a production whose name merely begins that
// way.
int CountFired(const Journal& journal, const char* name) {
    return static_cast<int>(std::count(journal.begin(), journal.end(), std::string("fired:") + name));
}

TEST(ProductionFiringTest, ARuleWithoutLeftLettersFiresEveryUpdateUntilOneTime) {
    struct Case {
        int32_t flags;
        int fires;
    };
    // Three updates are run for each row. Without letters nothing can fail to hold, so only the
    // flags decide: 3 firings when enabled, 1 with OneTime, none when skipped or not enabled.
    const Case cases[] = {
        {CGProduction::kEnable, 3},
        {CGProduction::kEnable | CGProduction::kOneTime, 1},
        {CGProduction::kEnable | CGProduction::kSkipped, 0},
        {0, 0},
    };
    for (const Case& c : cases) {
        Rig rig;
        CGProduction* rule = AddProduction(*rig.zoom, u"rule", {}, {}, c.flags);
        rig.Activate(rig.zoom.get());
        int updates = 0;
        // Each update gets a new id, and its return value tells whether a production fired, so the
        // sum must equal the number of journal entries.
        for (int32_t id = 1; id <= 3; ++id) updates += rig.vm->OnTimeUpdate(id, 0.1f) ? 1 : 0;
        EXPECT_EQ(updates, c.fires) << "flags " << c.flags;
        EXPECT_EQ(CountFired(rig.journal, "rule"), c.fires);
        if (c.flags & CGProduction::kOneTime) {
            EXPECT_EQ(rule->GetFlags() & CGProduction::kEnable, 0) << "OneTime clears Enable";
        }
    }
}

TEST(ProductionFiringTest, TheLeftPartTurnsFalseAndTheRightPartTrue) {
    Rig rig;
    JournalObject* door = rig.AddObject(*rig.zoom, u"door");
    JournalObject* key = rig.AddObject(*rig.zoom, u"key");
    JournalObject* lamp = rig.AddObject(*rig.zoom, u"lamp");
    for (JournalObject* object : {door, key, lamp}) object->m_nFlags = kRuleObject;
    // Everything except the drag bit is available, so the lamp shows that a firing grants only
    // flags the object allows.
    lamp->m_nAvailableFlags = ~EGLevObjFlags_UILogicDrag;
    AddVariable(*rig.zoom, u"open", true);
    AddVariable(*rig.zoom, u"used", true);
    AddVariable(*rig.zoom, u"dark", true);
    // "door" and "open" stand on both sides, "key" only on the left and "lamp" only on the right,
    // which covers each way a name can be affected.
    CGProduction* rule = AddProduction(*rig.zoom, u"rule", {u"door", u"open", u"key"}, {u"door", u"open", u"lamp"});
    // The second argument negates the letter, so the firing must turn "dark" from true to false.
    rule->AddRightLetter(Letter(u"dark", true));
    rule->AddRightLetter(Letter(u"used"));
    rig.Activate(rig.zoom.get());
    // Fired directly, without a search, so the test sees only what the firing itself does to its
    // letters.
    ASSERT_TRUE(rig.vm->ExecPredicate(rig.zoom.get(), rule));
    // Showing and hiding also start fades; the rule bits are what matters.
    constexpr uint32_t kRuleBits = CGLogicVM::kActualGroup | EGLevObjFlags_Enable;
    // Enable is not part of what the left side takes away: "key" is hidden and out of play but
    // stays enabled.
    EXPECT_EQ(key->m_nFlags & kRuleBits, EGLevObjFlags_Enable) << "left only: the actual group is gone";
    EXPECT_EQ(key->m_nFlags & EGLevObjFlags_AlphaFadeOut, EGLevObjFlags_AlphaFadeOut) << "hidden with notification";
    EXPECT_EQ(door->m_nFlags & kRuleBits, kRuleBits) << "named on the right: set back";
    // The lamp began with kRuleObject and gains the click bit; the group's drag bit is held back
    // by its available flags.
    EXPECT_EQ(lamp->m_nFlags & kRuleBits, kRuleObject | EGLevObjFlags_UILogicClick)
        << "gains the group within its available flags";
    EXPECT_TRUE(VariableValue(*rig.zoom, u"open")) << "a left variable named on the right is true again";
    EXPECT_FALSE(VariableValue(*rig.zoom, u"dark")) << "a negated right letter makes it false";
    EXPECT_TRUE(VariableValue(*rig.zoom, u"used"));
    EXPECT_EQ(Joined(rig.journal), "fired:rule");
    // A firing must leave its letters unbound, so that the next search looks the names up afresh
    // and does not meet objects from the last one.
    for (int32_t i = 0; i < rule->GetLeftCount(); ++i) EXPECT_FALSE(rule->GetLeftLetter(i)->IsBound());
    for (int32_t i = 0; i < rule->GetRightCount(); ++i) EXPECT_FALSE(rule->GetRightLetter(i)->IsBound());
}

// A puzzle solved under a hint marker: the automatic rule that takes it up
// (and gives it back, so it stays shown) removes the marker; a marker on an
// object the rule does not name stays.
TEST(ProductionFiringTest, AnObjectARuleTakesUpLosesItsHintMarker) {
    Rig rig;
    JournalObject* game = rig.AddObject(*rig.zoom, u"game");
    JournalObject* lamp = rig.AddObject(*rig.zoom, u"lamp");
    for (JournalObject* object : {game, lamp}) {
        object->m_nFlags = kRuleObject;
        Held<objtest::NamedObject> marker(new objtest::NamedObject(u"marker"));
        // Both objects get a marker, so the lamp acts as the control: its marker may go only if
        // the firing clears more than the objects it names.
        object->AttachObject(marker.get());
    }
    // "game" stands on both sides, so it is hidden and shown again within one firing. OneTime
    // keeps the rule from firing again.
    AddProduction(*rig.zoom, u"solved", {u"game"}, {u"game"}, CGProduction::kEnable | CGProduction::kOneTime);
    rig.Activate(rig.zoom.get());
    ASSERT_TRUE(rig.vm->OnTimeUpdate(1, 0.1f));
    EXPECT_EQ(game->PeekAttached(), nullptr);
    EXPECT_NE(game->m_nFlags & EGLevObjFlags_Visible, 0u) << "given back, still shown";
    EXPECT_NE(lamp->PeekAttached(), nullptr);
}

TEST(ProductionFiringTest, AnUnknownSimpleRightLetterBecomesATrueVariable) {
    Rig rig;
    AddProduction(*rig.zoom, u"make", {}, {u"made"}, CGProduction::kEnable | CGProduction::kOneTime);
    // Not marked OneTime, yet it fires once: its own firing turns "made" false, and the left
    // letter no longer holds.
    AddProduction(*rig.zoom, u"use", {u"made"}, {});
    CGProduction* set = AddProduction(*rig.zoom, u"set", {}, {}, CGProduction::kEnable | CGProduction::kOneTime);
    // A letter with a label and a member, neither of which exists in the frame. It checks that the
    // creation of variables is limited to simple letters.
    auto* letter = new CGSetLetter();
    letter->m_strLabel.Assign(u"label");
    letter->AddName(u"member");
    set->AddRightLetter(letter);
    rig.Activate(rig.zoom.get());
    // Update 1 fires "make" and creates the variable, update 2 finds it and fires "use", update 3
    // reaches "set", and update 4 has nothing left to fire.
    for (int32_t id = 1; id <= 4; ++id) rig.vm->OnTimeUpdate(id, 0.1f);
    EXPECT_EQ(Joined(rig.journal), "fired:make fired:use fired:set") << "the next update finds the new variable";
    EXPECT_TRUE(HasVariable(*rig.zoom, u"made"));
    EXPECT_FALSE(VariableValue(*rig.zoom, u"made")) << "and the firing that used it made it false";
    EXPECT_FALSE(HasVariable(*rig.zoom, u"label"));
    EXPECT_FALSE(HasVariable(*rig.zoom, u"member")) << "only simple letters become variables";
}

TEST(ProductionFiringTest, AnUnresolvableLeftLetterStopsTheFiring) {
    Rig rig;
    AddVariable(*rig.zoom, u"first", true);
    // The letter that resolves comes first, so the failure strikes when part of the left side is
    // already changed.
    CGProduction* rule = AddProduction(*rig.zoom, u"rule", {u"first", u"missing"}, {u"after"});
    rig.Activate(rig.zoom.get());
    EXPECT_FALSE(rig.vm->ExecPredicate(rig.zoom.get(), rule));
    // There is no way back: a firing that stops halfway leaves "first" false, so a caller must not
    // take a false result to mean that nothing was touched.
    EXPECT_FALSE(VariableValue(*rig.zoom, u"first")) << "letters before the failure keep their change";
    EXPECT_FALSE(HasVariable(*rig.zoom, u"after")) << "no right part";
    EXPECT_TRUE(rig.journal.empty()) << "the application is not told";
    // The early stop also unbinds the letters that had already been bound.
    EXPECT_FALSE(rule->GetLeftLetter(0)->IsBound());
    // A missing frame or production is answered with false as well.
    EXPECT_FALSE(rig.vm->ExecPredicate(nullptr, rule));
    EXPECT_FALSE(rig.vm->ExecPredicate(rig.zoom.get(), nullptr));
}

TEST(ProductionFiringTest, BlockedRulesAreNeverFound) {
    // The run without the block proves that the same setup is found by each search, so the blocked
    // run fails to find it for the right reason.
    for (const bool blocked : {false, true}) {
        Rig rig;
        JournalObject* target = rig.AddObject(*rig.zoom, u"target");
        JournalObject* dragged = rig.AddObject(*rig.zoom, u"dragged");
        for (JournalObject* object : {target, dragged}) {
            // Fits the automatic, click and drop searches at once, so the Skipped flag alone makes
            // the difference.
            object->m_nFlags = kRuleObject | EGLevObjFlags_UILogicClick | EGLevObjFlags_UILogicDrag;
        }
        const int32_t flags = CGProduction::kEnable | CGProduction::kHint | (blocked ? CGProduction::kSkipped : 0);
        CGProduction* click = AddProduction(*rig.zoom, u"click", {u"target"}, {}, flags);
        CGProduction* drop = AddProduction(*rig.zoom, u"drop", {u"target", u"dragged"}, {}, flags);
        rig.Activate(rig.zoom.get());
        // On success a search stores the frame it found the production in, with a reference that
        // the caller has to release.
        CGLevelFrame* found = nullptr;
        // Reads as "found exactly when not blocked": the left side is true when the search
        // returned this rule.
        EXPECT_EQ(rig.vm->FindAutoProduction(&found) == click, !blocked);
        if (found) found->Release();
        // A successful search leaves the letters bound to what they matched. They are released
        // here so that the next search starts from unbound letters.
        click->UnbindLetters();
        // Set back to null because the reference was just given up; a search that finds nothing
        // must not leave the old pointer to be released twice.
        found = nullptr;
        EXPECT_EQ(rig.vm->FindClickProduction(target, &found) == click, !blocked);
        EXPECT_EQ(found == rig.zoom.get(), !blocked);
        if (found) found->Release();
        click->UnbindLetters();
        found = nullptr;
        EXPECT_EQ(rig.vm->FindDropProduction(target, dragged, &found) == drop, !blocked);
        if (found) found->Release();
        drop->UnbindLetters();
        EXPECT_EQ(rig.vm->CanFireHint(click, rig.zoom.get()), !blocked);
        click->UnbindLetters();
        rig.vm->OnTimeUpdate(1, 0.1f);
        // Both productions hold at this point, yet the sum is 1, because an update stops after its
        // first automatic firing.
        EXPECT_EQ(CountFired(rig.journal, "click") + CountFired(rig.journal, "drop"), blocked ? 0 : 1)
            << "one automatic firing per update";
    }
}

TEST(ProductionFiringTest, HintFiringTriesTheThreeMasksInTurn) {
    struct Case {
        uint32_t flags;
        bool fires;
    };
    constexpr uint32_t kShown = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    // An object with both bits, with only the click bit or with only the drag bit will do. The
    // fourth row has neither, and the fifth has the click bit but is not visible.
    const Case cases[] = {
        {kShown | EGLevObjFlags_UILogicClick | EGLevObjFlags_UILogicDrag, true},
        {kShown | EGLevObjFlags_UILogicClick, true},
        {kShown | EGLevObjFlags_UILogicDrag, true},
        {kShown, false},
        {EGLevObjFlags_Enable | EGLevObjFlags_UILogicClick, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        JournalObject* object = rig.AddObject(*rig.hall, u"thing");
        object->m_nFlags = c.flags;
        CGProduction* rule = AddProduction(*rig.hall, u"rule", {u"thing"}, {},
                                           CGProduction::kEnable | CGProduction::kHint);
        EXPECT_EQ(rig.vm->CanFireHint(rule, rig.hall.get()), c.fires) << c.flags;
        // A failed attempt must undo its bindings, while a successful one leaves them to the
        // caller, who unbinds them before the next search.
        EXPECT_EQ(rule->GetLeftLetter(0)->IsBound(), c.fires) << "kept bound only on success";
        rule->UnbindLetters();
        CGLevelFrame* found = nullptr;
        // The search starts in Zoom although the production lies in Hall, so it has to climb one
        // frame, and it reports Hall as the place of the find.
        EXPECT_EQ(rig.vm->FindFireableProduction(rig.zoom.get(), &found) == rule, c.fires)
            << "found from a child frame upwards";
        EXPECT_EQ(found, c.fires ? static_cast<CGLevelFrame*>(rig.hall.get()) : nullptr);
        if (found) found->Release();
        rule->UnbindLetters();
    }
}

TEST(ProductionFiringTest, OneAutomaticRulePerUpdateTheModalChainFirst) {
    Rig rig;
    Held<JournalFrame> note(new JournalFrame(u"Note", rig.journal));
    rig.root->AddChildFrame(note.get());
    // OneTime takes each rule out after its firing, so the journal becomes the order in which the
    // frames are served.
    const int32_t once = CGProduction::kEnable | CGProduction::kOneTime;
    AddProduction(*rig.zoom, u"zoom", {}, {}, once);
    AddProduction(*rig.root, u"root", {}, {}, once);
    AddProduction(*note, u"note", {}, {}, once);
    rig.Activate(rig.zoom.get());
    rig.vm->SetModalFrame(note.get());
    // Opening the modal frame may leave entries of its own; only the firings are to be compared.
    rig.journal.clear();
    // Three rules and four updates: the first three fire one each, and the fourth shows that
    // nothing is repeated.
    for (int32_t id = 1; id <= 4; ++id) rig.vm->OnTimeUpdate(id, 0.1f);
    EXPECT_EQ(Joined(rig.journal), "fired:note fired:root fired:zoom")
        << "the modal chain reaches the root before the active chain starts";
}

TEST(ProductionFiringTest, ClickRulesAreSearchedInTheModalChainWhileItIsOpen) {
    Rig rig;
    Held<JournalFrame> note(new JournalFrame(u"Note", rig.journal));
    rig.root->AddChildFrame(note.get());
    JournalObject* button = rig.AddObject(*rig.zoom, u"button");
    button->m_nFlags |= EGLevObjFlags_UILogicClick;
    // Placed in Hall, above the active frame and outside the chain from Note to Root, so opening
    // the modal frame puts it out of reach.
    CGProduction* rule = AddProduction(*rig.hall, u"press", {u"button"}, {});
    rig.Activate(rig.zoom.get());
    CGLevelFrame* found = nullptr;
    EXPECT_EQ(rig.vm->FindClickProduction(button, &found), rule);
    EXPECT_EQ(found, rig.hall.get()) << "found in a parent of the active frame";
    if (found) found->Release();
    rule->UnbindLetters();
    rig.vm->SetModalFrame(note.get());
    // Cleared after the release above, so that the last check shows the failed search itself
    // stored no frame.
    found = nullptr;
    EXPECT_EQ(rig.vm->FindClickProduction(button, &found), nullptr);
    EXPECT_EQ(found, nullptr);
}

TEST(ProductionFiringTest, EventsNamingALetterGoToItsObject) {
    Rig rig;
    JournalObject* door = rig.AddObject(*rig.zoom, u"door");
    door->m_nFlags = kRuleObject;
    std::string seenId;
    // The id has to be copied during delivery, because the event gets its own id back as soon as
    // the delivery is over.
    door->m_pOnEvent = [&](CGEvent* event) { seenId = Text(event->m_strLOID.GetText()); };
    CGProduction* rule = AddProduction(*rig.zoom, u"rule", {}, {});
    // The label "thing" is what events refer to, and "door" is the member the letter gets bound to
    // when the production fires.
    auto* thing = new CGSetLetter();
    thing->m_strLabel.Assign(u"thing");
    thing->AddName(u"door");
    rule->AddLeftLetter(thing);
    Held<CGEvent> named = NamedEvent(EGLEID_LogicEvent, u"named", EGFrameAddr_Active, EGEventHandler_LOID, u"thing");
    // Marks the id as the name of a letter and not of an object; the frame has no object called
    // "thing".
    named->m_blLOIDVariable = true;
    rule->AddEvent(named.get());
    Held<CGEvent> unknown = NamedEvent(EGLEID_LogicEvent, u"unknown", EGFrameAddr_Active, EGEventHandler_LOID, u"x");
    unknown->m_blLOIDVariable = true;
    rule->AddEvent(unknown.get());
    // Names the object itself and leaves the letter mark off, so it takes the ordinary route
    // through the frame and on to the application.
    Held<CGEvent> plain = NamedEvent(EGLEID_LogicEvent, u"plain", EGFrameAddr_Active, EGEventHandler_LOID, u"door");
    rule->AddEvent(plain.get());
    rig.Activate(rig.zoom.get());
    ASSERT_TRUE(rig.vm->ExecPredicate(rig.zoom.get(), rule));
    // The first "Zoom:door" is the letter event, given straight to the object. The plain event
    // makes the next three entries: the object, the frame, then the user. The firing is reported
    // last, after its events.
    EXPECT_EQ(Joined(rig.journal), "Zoom:door Zoom:door Zoom:frame user:plain fired:rule")
        << "the letter's object directly; an unknown letter sends nothing; a plain event is routed";
    EXPECT_EQ(seenId, "door") << "the object's name stands in for the letter while it is delivered";
    EXPECT_EQ(Text(named->m_strLOID.GetText()), "thing") << "and the letter's name comes back";
}

TEST(ProductionFiringTest, SubroutinesFireFromTheirFramesWhenTheirLettersHold) {
    struct Case {
        const char16_t* callFrame;
        const char16_t* letterFrame;
        int32_t flags;
        bool fires;
    };
    // The first path is the frame searched for the production, the second the frame used for its
    // letters. With an empty second path the letter is still found, as the call comes from Zoom,
    // where "door" stands. The last two rows fail on a production that is not enabled and on a
    // path that leads nowhere.
    const Case cases[] = {
        {u"Root\\Hall\\", u"", CGProduction::kEnable, true},
        {u"", u"", CGProduction::kEnable, false},               // the rule lives in Hall, not Zoom
        {u"Root\\Hall\\", u"Root\\", CGProduction::kEnable, false},  // the letter's object lies in Zoom
        {u"Root\\Hall\\", u"Root\\Hall\\Zoom\\", 0, false},
        {u"Root\\Nowhere\\", u"", CGProduction::kEnable, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        // The object and the production are placed in different frames on purpose, so that mixing
        // up the two paths changes the outcome.
        rig.AddObject(*rig.zoom, u"door")->m_nFlags = kRuleObject;
        CGProduction* rule = AddProduction(*rig.hall, u"sub", {u"door"}, {}, c.flags);
        rig.Activate(rig.zoom.get());
        Held<CGSysCommandEvent> call =
            NamedEvent<CGSysCommandEvent>(EGLEID_SysCommandEvent, u"call", EGFrameAddr_System, EGEventHandler_System);
        call->SetOpCode(CGSysCommandEvent::kExecSubRoutine);
        call->m_strSubRoutineID.Assign(u"sub");
        call->m_strCallFrame.Assign(c.callFrame);
        call->m_strSubRoutineFrame.Assign(c.letterFrame);
        // Zoom is passed as the calling frame, and the result says whether the subroutine fired,
        // not merely whether the command was understood.
        EXPECT_EQ(rig.vm->ExecSystemEvent(rig.zoom.get(), call.get()), c.fires)
            << Text(c.callFrame) << " / " << Text(c.letterFrame);
        EXPECT_EQ(CountFired(rig.journal, "sub"), c.fires ? 1 : 0);
        EXPECT_FALSE(call->IsProcessed()) << "a subroutine call stays unprocessed";
        // Holds for the failed calls too: a subroutine that did not fire leaves no letter bound.
        EXPECT_FALSE(rule->GetLeftLetter(0)->IsBound());
    }
}

}  // namespace
}  // namespace KV3
