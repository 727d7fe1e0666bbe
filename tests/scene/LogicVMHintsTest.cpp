// The hint search of the logic machine: markers from hint templates on the
// objects of hint productions, glints and objects with a hint inside, the
// automatic hint's timing, construct buttons, portals (cycles included),
// the mini-zoom parent, teleport and text-hint messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "foundation/CEditParamValue.h"
#include "foundation/CGStringArray.h"
#include "platform/os/Random.h"
#include "foundation/StrFunctions.h"
#include "scene/CGCmdEvent.h"
#include "scene/FrameFlags.h"
#include "scene/IGHintTemplate.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/scene/LogicVMTestSupport.h"

namespace KV3 {
namespace {

using namespace vmtest;

// A hint template whose copies write "common" and "mark:<target>" into the
// journal instead of running events, then call m_pOnMark when set.
class FakeHintTemplate final : public objtest::NamedObject, public IGHintTemplate {
public:
    // The journal is held by reference and shared with the copies, so it must outlive the template
    // and every copy attached to an object.
    FakeHintTemplate(Journal& journal, bool automatic, int32_t min, int32_t max)
        : NamedObject(u"hint_", EGLevObjCLSID_Hint), m_Journal(journal), m_blAuto(automatic), m_nMin(min), m_nMax(max) {
        m_nAvailableFlags = 0xFFFFFFFFu;
    }
    bool IsAutoHintTemplate() const override { return m_blAuto; }
    int32_t GetMinLettersCount() const override { return m_nMin; }
    int32_t GetMaxLettersCount() const override { return m_nMax; }
    bool RunOnActivateEventsCommon() override {
        m_Journal.push_back("common");
        return true;
    }
    bool RunOnActivateEvents(CGLevelObject* target) override {
        // The suffix makes visibility part of the entry. A test that expects a plain mark:key
        // therefore also checks that the copy had been made visible before its events ran.
        m_Journal.push_back("mark:" + (target ? Text(target->GetName()) : std::string("-")) +
                            (IsVisible() ? "" : "(hidden)"));
        // The callback comes after the entry is written, so whatever it sets off, even another
        // hint search, is journalled behind this mark.
        if (m_pOnMark) m_pOnMark();
        return true;
    }
    CGLevelObject* Duplicate() override {
        auto* copy = new FakeHintTemplate(m_Journal, m_blAuto, m_nMin, m_nMax);
        // The copies, not the template, are run on the objects, so the callback has to travel with
        // them. A callback set on the template after a copy was made would not reach that copy.
        copy->m_pOnMark = m_pOnMark;
        return copy;
    }

    std::function<void()> m_pOnMark;

private:
    bool IsVisible() const { return (m_nFlags & EGLevObjFlags_Visible) != 0; }
    Journal& m_Journal;
    bool m_blAuto;
    int32_t m_nMin;
    int32_t m_nMax;
};

// An object of a class id with a path property, as portals (target frame)
// and construct buttons (frame path) offer it.
class PathObject final : public objtest::NamedObject {
public:
    PathObject(const char16_t* name, int32_t clsid, const char16_t* property, const char16_t* path)
        : NamedObject(name, clsid), m_strProperty(property), m_strPath(path) {
        m_nAvailableFlags = 0xFFFFFFFFu;
        m_nFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    }
    bool GetProperty(const char16_t* name, CEditParamValue& value) override {
        // Str_Compare gives 0 for equal names. Anything but the one configured property goes to
        // the base class, so the object still answers its ordinary properties.
        if (Str_Compare(name, m_strProperty.GetText()) != 0) return NamedObject::GetProperty(name, value);
        value.SetString(m_strPath.GetText());
        return true;
    }

private:
    CGString m_strProperty;
    CGString m_strPath;
};

// Records the command-string events it is handed (and marks them
// processed) and the hint kinds.
class TeleportUser final : public IUserHandler {
public:
    explicit TeleportUser(std::vector<std::string>& sent) : m_Sent(sent) {}
    void HandleEvent(CGEvent* event) override {
        // The cast is unchecked, so this handler may be installed only while the events sent to it
        // are command strings, as they are in the teleport test.
        auto* command = static_cast<CGCmdStringEvent*>(event);
        m_Sent.push_back(Text(command->m_strCmdID.GetText()) + " " + Text(command->m_strSecondCmdID.GetText()));
        event->SetProcessed(true);
    }
    void OnHintInsideObject(CGLevelObject*, int32_t) override {}
    void OnMouseClickProcessed(uint32_t, float, float, uint32_t) override {}
    void OnHint(int32_t kind) override { m_Sent.push_back("hint:" + std::to_string(kind)); }
    void OnExecPredicate(CGProduction*) override {}
    void OnActiveFrameChanged(CGLevelFrame*) override {}
    void OnLogicStateChanged(CGLogicVM*) override {}

private:
    std::vector<std::string>& m_Sent;
};

constexpr uint32_t kClickable = EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_UILogicClick;

struct HintRig : Rig {
    // A fixed seed makes random picks repeat from run to run. Where several productions compete,
    // the automatic test still adds up the marks and does not rely on which one comes first.
    HintRig() { plat::Random::Seed(5); }

    FakeHintTemplate* AddTemplate(bool automatic, int32_t min = 0, int32_t max = 10000) {
        Held<FakeHintTemplate> hint(new FakeHintTemplate(journal, automatic, min, max));
        templates->AddChild(hint.get());
        // The local reference ends here; the pointer stays good because the templates frame holds
        // the object as its child.
        return hint.get();
    }
    // A clickable object and a hint production naming it with the hint mark.
    CGProduction* AddHintWork(CGLevelFrame& frame, const char16_t* production,
                              std::vector<const char16_t*> objects, CGLevelFrame* objectsHome = nullptr) {
        // The objects can live in another frame than the rule. With objectsHome set, the rule sits
        // in frame while its letters have to find their objects elsewhere, which the test with the
        // object far needs.
        for (const char16_t* name : objects) AddObject(objectsHome ? *objectsHome : frame, name)->m_nFlags = kClickable;
        CGProduction* rule = AddProduction(frame, production, objects, {},
                                           CGProduction::kEnable | CGProduction::kHint);
        // Each letter on the left gets the mark, so each named object is to be highlighted. A
        // letter added to the rule afterwards has to be marked by hand.
        for (int32_t i = 0; i < rule->GetLeftCount(); ++i) rule->GetLeftLetter(i)->m_blHintMark = true;
        return rule;
    }
    CGLevelObject* AddPortal(CGLevelFrame& frame, const char16_t* name, const char16_t* target) {
        // The property name must match letter for letter what the search asks for, including its
        // spelling of Adress. Otherwise PathObject passes the request to its base class and the
        // portal has no target from here.
        Held<PathObject> portal(new PathObject(name, EGLevObjCLSID_Portal, u"m_strTargetFrameAdress", target));
        frame.AddChild(portal.get());
        return portal.get();
    }
    Held<JournalFrame> AddFrame(CGLevelFrame& parent, const char16_t* name, int32_t type, uint32_t flags) {
        Held<JournalFrame> frame(new JournalFrame(name, journal));
        frame->m_nFrameType = type;
        frame->m_nFlags |= flags;
        parent.AddChildFrame(frame.get());
        return frame;
    }
    // Whole entries are compared, so a mark with the hidden suffix is not counted as the plain
    // one.
    int32_t Count(const std::string& entry) const {
        return static_cast<int32_t>(std::count(journal.begin(), journal.end(), entry));
    }
};

TEST(LogicVMHintsTest, RequestedHintMarksProductionObjectsAndTellsTheKind) {
    HintRig rig;
    rig.AddTemplate(false);
    rig.AddTemplate(true);
    rig.AddHintWork(*rig.zoom, u"use_key", {u"key", u"door"});
    rig.Activate(rig.zoom.get());
    EXPECT_TRUE(rig.vm->DoHint());
    // One common entry for two objects shows that the shared events run once per hint and the
    // others once per object. It also shows that just one of the two templates was used.
    EXPECT_EQ(Joined(rig.journal), "common mark:key mark:door hint:1")
        << "the requested template, each object marked visible";
    CGCountedRef<CGLevelObject> key;
    // FindChildByName hands its caller a reference, which Adopt takes over without adding another.
    // The copy of the template that made the mark must still be attached to the key.
    key.Adopt(rig.zoom->FindChildByName(u"key"));
    ASSERT_TRUE(key->PeekAttached());
    EXPECT_EQ(key->PeekAttached()->GetCLSID(), EGLevObjCLSID_Hint);
}

TEST(LogicVMHintsTest, ObjectInInventoryAddsTheInventoryBitAndIsShown) {
    HintRig rig;
    rig.AddTemplate(false);
    rig.AddHintWork(*rig.zoom, u"use_key", {u"door"});
    // The key is placed in the root, which serves as the inventory, so it can't go through
    // AddHintWork: that would create it in the zoom beside the door. Its letter is added by hand
    // and has index 1, after the door at 0.
    rig.AddObject(*rig.root, u"key")->m_nFlags = kClickable;
    CGProduction* rule = rig.zoom->GetProduction(0);
    rule->AddLeftLetter(Letter(u"key"));
    rule->GetLeftLetter(1)->m_blHintMark = true;
    rig.Activate(rig.zoom.get());
    // The production gives 1 and the inventory object adds 2, together 3, the value that
    // kHintInsideObject also has. The constant is compared for its number here; no object with a
    // hint inside takes part.
    EXPECT_EQ(rig.vm->FindHint(false), CGLogicVM::kHintInsideObject) << "1 | inventory bit 2";
    EXPECT_EQ(rig.Count("mark:key"), 1);
}

TEST(LogicVMHintsTest, LettersBoundOnlyOutsideTheStartFrameAreNeverHighlighted) {
    HintRig rig;
    rig.AddTemplate(false);
    rig.AddTemplate(true);
    rig.AddHintWork(*rig.zoom, u"far_rule", {u"far"}, rig.hall.get());
    rig.Activate(rig.zoom.get());
    EXPECT_EQ(rig.vm->FindHint(false), CGLogicVM::kHintNone);
    // 35 seconds is the full delay of the automatic hint, so this update lets the automatic search
    // try as well. It has to pass over the object in the hall just as the requested search did.
    rig.vm->OnTimeUpdate(1, 35.0f);
    EXPECT_EQ(rig.Count("mark:far"), 0);
}

TEST(LogicVMHintsTest, PickedProductionWithoutFittingTemplateStopsTheSearch) {
    HintRig rig;
    // The limits accept exactly one letter while the rule below has two, so the production is
    // picked but no template suits it. The portal leads to a frame with work and would give a hint
    // if the search went on.
    rig.AddTemplate(false, 1, 1);
    rig.AddHintWork(*rig.zoom, u"two", {u"a", u"b"});
    Held<JournalFrame> ho =
        rig.AddFrame(*rig.hall, u"HO", EGFrameType_HO, EGFrameFlags_Discovered | EGFrameFlags_Objective);
    rig.AddPortal(*rig.zoom, u"to_ho", u"Root\\Hall\\HO\\");
    rig.Activate(rig.zoom.get());
    EXPECT_EQ(rig.vm->FindHint(false), CGLogicVM::kHintNone);
    EXPECT_EQ(rig.Count("mark:to_ho"), 0) << "no portal is tried after a picked production";
}

TEST(LogicVMHintsTest, HintInsideObjectComesFirst) {
    HintRig rig;
    rig.AddTemplate(false);
    rig.AddHintWork(*rig.zoom, u"rule", {u"plain"});
    // The box carries the flag for a hint inside and competes with a production that could fire.
    // The journal has no mark:plain, so the box ends the search, and inside:0 shows that the user
    // handler was told about it.
    rig.AddObject(*rig.zoom, u"box")->m_nFlags = EGLevObjFlags_WantUI | EGLevObjFlags_HintInsideLO | kClickable;
    rig.Activate(rig.zoom.get());
    EXPECT_EQ(rig.vm->FindHint(false), CGLogicVM::kHintInsideObject);
    EXPECT_EQ(Joined(rig.journal), "common mark:box inside:0");
}

TEST(LogicVMHintsTest, PortalKindFollowsTheTargetFrameType) {
    struct Case {
        int32_t type;
        int32_t kind;
    };
    for (const Case c : {Case{EGFrameType_MiniZoom, 8}, Case{EGFrameType_HO, 10}, Case{EGFrameType_SilhouetteHO, 9},
                         Case{EGFrameType_FullScreenZoom, 4}, Case{EGFrameType_Hub, 4}}) {
        HintRig rig;
        rig.AddTemplate(false);
        // Both ends are marked as discovered, and the objective flag gives the target frame its
        // work. No production is around, so the portal is all that the search can offer.
        rig.hall->m_nFlags |= EGFrameFlags_Discovered;
        Held<JournalFrame> target =
            rig.AddFrame(*rig.root, u"Next", c.type, EGFrameFlags_Discovered | EGFrameFlags_Objective);
        rig.AddPortal(*rig.hall, u"door", u"Root\\Next\\");
        rig.Activate(rig.hall.get());
        EXPECT_TRUE(rig.vm->DoHint()) << c.type;
        // The kind is reported after the marking, so it is the last entry. A mini zoom, for
        // example, gives hint:8, while a hub and a full screen zoom share 4.
        EXPECT_EQ(rig.journal.back(), "hint:" + std::to_string(c.kind)) << c.type;
        EXPECT_EQ(rig.Count("mark:door"), 1) << c.type;
    }
}

TEST(LogicVMHintsTest, PortalsLeadOnToWorkAndCyclesEnd) {
    HintRig rig;
    rig.AddTemplate(false);
    rig.hall->m_nFlags |= EGFrameFlags_Discovered;
    Held<JournalFrame> a = rig.AddFrame(*rig.root, u"A", EGFrameType_FullScreenZoom, EGFrameFlags_Discovered);
    Held<JournalFrame> b = rig.AddFrame(*rig.root, u"B", EGFrameType_FullScreenZoom, EGFrameFlags_Discovered);
    rig.AddPortal(*rig.hall, u"to_a", u"Root\\A\\");
    rig.AddPortal(*a, u"a_to_b", u"Root\\B\\");
    rig.AddPortal(*b, u"b_to_a", u"Root\\A\\");
    rig.Activate(rig.hall.get());
    int32_t counter = 0;
    // The walk goes from A to B and meets A again. It has to notice the frame it has already
    // visited, or it would run in circles for ever.
    EXPECT_FALSE(rig.vm->FrameHasWork(a.get(), counter, true)) << "A -> B -> A without work ends";
    EXPECT_EQ(rig.vm->FindHint(false), CGLogicVM::kHintNone);

    Held<JournalFrame> c =
        rig.AddFrame(*rig.root, u"C", EGFrameType_HO, EGFrameFlags_Discovered | EGFrameFlags_Objective);
    rig.AddPortal(*b, u"b_to_c", u"Root\\C\\");
    EXPECT_TRUE(rig.vm->FrameHasWork(a.get(), counter, true));
    // The kind comes from the frame directly behind the marked portal, not from the one with the
    // work: to_a leads to a full screen zoom, which gives 4, although C is of the type that would
    // give 10.
    EXPECT_EQ(rig.vm->FindHint(false), 4) << "the portal towards work two frames on";
    EXPECT_EQ(rig.Count("mark:to_a"), 1);

    // With the last argument true, an undiscovered frame does not count as work; with false it
    // does. The lock set further down overrules both, so C is refused even in the wider search.
    c->m_nFlags &= ~EGFrameFlags_Discovered;
    EXPECT_FALSE(rig.vm->FrameHasWork(a.get(), counter, true)) << "discovered only";
    EXPECT_TRUE(rig.vm->FrameHasWork(a.get(), counter, false));
    c->m_nFlags |= EGFrameFlags_LockDiscover;
    EXPECT_FALSE(rig.vm->FrameHasWork(a.get(), counter, false)) << "a locked frame holds no work";
}

TEST(LogicVMHintsTest, MiniZoomHintSwitchesToTheParentWithWork) {
    HintRig rig;
    rig.AddTemplate(false);
    rig.zoom->m_nFrameType = EGFrameType_MiniZoom;
    rig.AddHintWork(*rig.hall, u"hall_rule", {u"lamp"});
    rig.Activate(rig.zoom.get());
    EXPECT_EQ(rig.vm->FindHint(false), CGLogicVM::kHintProduction);
    // The search itself changes the active frame. The zoom has nothing to offer, the hall does,
    // and the lamp can be marked only once the hall is the active frame.
    EXPECT_EQ(rig.vm->PeekActiveFrame(), rig.hall.get());
    EXPECT_EQ(rig.Count("mark:lamp"), 1);
}

TEST(LogicVMHintsTest, ConstructButtonOfTheFrameWithWorkIsMarked) {
    HintRig rig;
    rig.AddTemplate(false);
    Held<JournalFrame> construct = rig.AddFrame(*rig.root, u"c", EGFrameType_Construct, 0);
    Held<JournalFrame> part = rig.AddFrame(*construct, u"Part", EGFrameType_Hub, EGFrameFlags_Objective);
    for (const char16_t* path : {u"Root\\c\\Other\\", u"Root\\c\\Part"}) {
        // The path doubles as the object's name, so the journal entry tells which of the two
        // buttons was marked. The first leads to a frame that does not exist here, the second to
        // Part, whose objective flag counts as work.
        Held<PathObject> button(new PathObject(path, EGLevObjCLSID_ConstructButton, u"m_strFramePath", path));
        rig.root->AddChild(button.get());
    }
    rig.Activate(rig.hall.get());
    EXPECT_EQ(rig.vm->FindHint(false), CGLogicVM::kHintConstructButton);
    EXPECT_EQ(rig.Count("mark:Root\\c\\Part"), 1) << "a path without its final backslash matches";
    EXPECT_EQ(rig.Count("mark:Root\\c\\Other\\"), 0);
}

TEST(LogicVMHintsTest, TextHintMessageAndTeleportGoToTheApplication) {
    HintRig rig;
    rig.Activate(rig.zoom.get());
    // Nothing can be hinted at, so the machine sends a command string in place of a mark. The
    // result depends on the handler: left unprocessed the request fails, processed it succeeds and
    // kind 7 is reported.
    EXPECT_FALSE(rig.vm->DoHint());
    EXPECT_EQ(Joined(rig.journal), "user:cmdstr_event_") << "unprocessed: no OnHint";

    rig.user.m_blMarkProcessed = true;
    rig.journal.clear();
    EXPECT_TRUE(rig.vm->DoHint());
    EXPECT_EQ(Joined(rig.journal), "user:cmdstr_event_ hint:7");

    rig.vm->EnableTeleportHints();
    // No portal leads to this frame, so it can be offered only by teleport. That needs
    // EnableTeleportHints and takes the place of the text message, as the first string sent shows.
    Held<JournalFrame> far =
        rig.AddFrame(*rig.root, u"Far", EGFrameType_HO, EGFrameFlags_Discovered | EGFrameFlags_Objective);
    std::vector<std::string> sent;
    TeleportUser teleports(sent);
    rig.vm->SetUserHandler(&teleports);
    rig.journal.clear();
    EXPECT_TRUE(rig.vm->DoHint());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "SHOW_HINT_TELEPORT Root\\Far");
    EXPECT_EQ(sent[1], "hint:5");

    // An ancestor named "i" (any case) ends the upward walk: the path then
    // goes out with its final backslash.
    rig.hall->m_strName.Assign(u"I");
    sent.clear();
    EXPECT_TRUE(rig.vm->DoHint());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "SHOW_HINT_TELEPORT Root\\Far\\");
    // The local handler and its list are destroyed before the rig, so the machine must be pointed
    // back to the rig's own handler or it would keep a dangling pointer.
    rig.vm->SetUserHandler(&rig.user);
}

// The automatic hint: the first after the full delay, then a step every
// show time while the same pass still has something, then the delay again.
// The list of candidates takes room for every production on the way up
// with its first candidate, so it grows only when the frames change; while
// no production can fire it takes none (an automatic hint in a scene
// without hint work allocates nothing).
TEST(LogicVMHintsTest, CandidatesTakeRoomForEveryProductionOnTheWayUpOnlyOnceOneIsFound) {
    HintRig rig;
    AddProduction(*rig.zoom, u"plain", {u"a"}, {});
    AddProduction(*rig.hall, u"hall_plain", {u"b"}, {});
    rig.Activate(rig.zoom.get());
    std::vector<CGProductionEntry> entries;
    EXPECT_EQ(rig.vm->CollectHintProductions(entries), 0);
    EXPECT_EQ(entries.capacity(), 0u);
    rig.AddHintWork(*rig.zoom, u"use_key", {u"key"});
    EXPECT_EQ(rig.vm->CollectHintProductions(entries), 1);
    // The room covers two rules in the zoom and one in the hall, 2 + 1 = 3, although only use_key
    // is a candidate. Later candidates from the same frames then need no new allocation.
    EXPECT_GE(entries.capacity(), 3u);
}

TEST(LogicVMHintsTest, AutomaticHintRunsThroughItsPassAndWaitsAgain) {
    HintRig rig;
    rig.AddTemplate(true);
    rig.AddTemplate(false);
    rig.AddHintWork(*rig.zoom, u"first", {u"a"});
    rig.AddHintWork(*rig.zoom, u"second", {u"b"});
    rig.Activate(rig.zoom.get());
    struct Step {
        float seconds;
        int32_t marks;
        int32_t state;
    };
    int32_t frameId = 0;
    // The delay is 34.9 + 0.1 = 35 seconds and a show lasts 3.9 + 0.1 = 4. The second show ends
    // with both rules used, so no mark is added and the delay starts anew; after another 35
    // seconds the third mark comes.
    for (const Step s : {Step{34.9f, 0, CGLogicVM::kAutoHintWaitDelay}, Step{0.1f, 1, CGLogicVM::kAutoHintShowing},
                         Step{3.9f, 1, CGLogicVM::kAutoHintShowing}, Step{0.1f, 2, CGLogicVM::kAutoHintShowing},
                         Step{4.0f, 2, CGLogicVM::kAutoHintWaitDelay}, Step{34.9f, 2, CGLogicVM::kAutoHintWaitDelay},
                         Step{0.1f, 3, CGLogicVM::kAutoHintShowing}}) {
        rig.vm->OnTimeUpdate(++frameId, s.seconds);
        // Which of the two rules goes first is left open, so the marks are added up. After the
        // second step both must have had their turn, and the third mark may be either of them.
        EXPECT_EQ(rig.Count("mark:a") + rig.Count("mark:b"), s.marks) << "update " << frameId;
        EXPECT_EQ(rig.vm->GetAutoHintState(), s.state) << "update " << frameId;
    }
    EXPECT_GE(rig.Count("mark:a"), 1) << "each production of the pass is shown once";
    EXPECT_GE(rig.Count("mark:b"), 1);
}

TEST(LogicVMHintsTest, ForcedFirstAutomaticHintComesAfterTheShortDelay) {
    HintRig rig;
    rig.AddTemplate(true);
    rig.AddHintWork(*rig.zoom, u"rule", {u"a"});
    rig.Activate(rig.zoom.get());
    // The command is sent before the first update, so the shortened delay applies from the start.
    // The two steps bracket it: 5.2 seconds is just short and 5.2 + 0.06 = 5.26 just past.
    Held<CGCmdEvent> force = Command(EGCEC_ForceFirstAutoHintMode);
    rig.vm->SendEvent(force.get(), rig.root.get());
    rig.vm->OnTimeUpdate(1, 5.2f);
    EXPECT_EQ(rig.Count("mark:a"), 0);
    rig.vm->OnTimeUpdate(2, 0.06f);
    EXPECT_EQ(rig.Count("mark:a"), 1) << "35 x 0.15 = 5.25 s";
}

TEST(LogicVMHintsTest, GlintsAlternateWithProductionsInAutomaticSteps) {
    HintRig rig;
    rig.AddTemplate(true);
    rig.AddHintWork(*rig.zoom, u"rule", {u"a"});
    // The object has the glint flag but lacks EGLevObjFlags_UILogicClick and belongs to no rule,
    // so a mark on it can only come from the glint branch.
    rig.AddObject(*rig.zoom, u"shine")->m_nFlags = EGLevObjFlags_Glint | EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    rig.Activate(rig.zoom.get());
    rig.vm->OnTimeUpdate(1, 35.0f);
    EXPECT_EQ(Joined(rig.journal), "common mark:shine") << "a glint is shown instead of a production";
    rig.journal.clear();
    rig.vm->OnTimeUpdate(2, 4.0f);
    EXPECT_EQ(Joined(rig.journal), "common mark:a")
        << "the glint's stamp was cleared; the production of the pass follows";
    EXPECT_TRUE(rig.vm->GetAutoHintAlternation()) << "the glint step failed first, so no toggle";
}

// A hint asked for while the automatic hint marks its glint: the inner
// search works on lists of its own, so the start still sees its glint and
// marks no production on top of the one the inner search marked.
TEST(LogicVMHintsTest, AHintAskedWhileTheAutomaticHintMarksKeepsBothSearches) {
    HintRig rig;
    FakeHintTemplate* automatic = rig.AddTemplate(true);
    rig.AddTemplate(false);
    rig.AddHintWork(*rig.zoom, u"rule", {u"a"});
    rig.AddObject(*rig.zoom, u"shine")->m_nFlags = EGLevObjFlags_Glint | EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    rig.Activate(rig.zoom.get());
    bool asked = false;
    // The callback is set before the first update because the copy takes it over when it is made.
    // The inner request uses the other template, which has no callback, and the flag stops a later
    // automatic mark from asking again.
    automatic->m_pOnMark = [&] {
        if (asked) return;
        asked = true;
        EXPECT_TRUE(rig.vm->DoHint());
    };
    rig.vm->OnTimeUpdate(1, 35.0f);
    EXPECT_TRUE(asked);
    // The outer search keeps its glint and the inner one adds the production, one mark each. With
    // shared lists the inner search could wipe out the glint, and the outer one would go on to
    // mark the production a second time.
    EXPECT_EQ(rig.Count("mark:shine"), 1) << Joined(rig.journal);
    EXPECT_EQ(rig.Count("mark:a"), 1) << Joined(rig.journal);
}

// The map's list: the frames whose objects a rule of any frame could hint
// at now, written with the asked separator, sorted, each once, without the
// frames locked from discovery.
TEST(LogicVMHintsTest, TheMapListsTheFramesOfHintableObjectsOnce) {
    Rig rig;
    Held<JournalFrame> attic(new JournalFrame(u"Attic", rig.journal));
    rig.root->AddChildFrame(attic.get());
    attic->m_nFlags |= EGFrameFlags_LockDiscover;
    constexpr uint32_t kHintable = EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_UILogicClick;
    struct Place {
        CGLevelFrame* frame;
        const char16_t* object;
        uint32_t flags;
    };
    const Place places[] = {
        {rig.zoom.get(), u"key", kHintable},   {rig.hall.get(), u"vase", kHintable},
        {rig.hall.get(), u"vase", kHintable},  // a second rule on the same frame's object
        {attic.get(), u"chest", kHintable},    {rig.root.get(), u"lamp", EGLevObjFlags_Enable},
    };
    int32_t n = 0;
    for (const Place& p : places) {
        CGCountedRef<CGLevelObject> existing;
        existing.Adopt(p.frame->FindChildByName(p.object));
        // The second vase entry must reuse the object that is already there; a duplicate would
        // turn the case of two rules on one object into two objects of the same name.
        if (!existing) rig.AddObject(*p.frame, p.object)->m_nFlags = p.flags;
        // The names run from rule0 to rule4. The single digit is enough for up to ten places;
        // beyond that the characters after 9 would be used.
        const std::u16string rule = u"rule" + std::u16string(1, static_cast<char16_t>(u'0' + n++));
        AddProduction(*p.frame, rule.c_str(), {p.object}, {}, CGProduction::kEnable | CGProduction::kHint);
    }
    rig.Activate(rig.zoom.get());
    CGStringArray list;
    list.Push(new CGString(u"stale"));
    // Of the five places, attic drops out by its lock and root because its lamp is neither visible
    // nor clickable. The zoom and the hall remain, the hall once for its two rules, and the stale
    // entry is gone.
    ASSERT_EQ(rig.vm->CollectActiveFramePaths(list, u'/'), 2);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Text(list.GetAt(0)->GetText()), "Root/Hall");
    EXPECT_EQ(Text(list.GetAt(1)->GetText()), "Root/Hall/Zoom");
    // After Detach there is no tree to search. The list must still be emptied, so that a caller
    // does not go on showing the two paths of the previous call.
    rig.vm->Detach();
    EXPECT_EQ(rig.vm->CollectActiveFramePaths(list, u'/'), 0) << "no root frame";
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
}  // namespace KV3
