// The logic machine's mouse input: the click and drop roads, the object on
// the cursor, hover, buttons and the kept object lists.
#include <gtest/gtest.h>

#include <string>

#include "scene/CGEventArray.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGLogicVM.h"
#include "tests/scene/LogicVMTestSupport.h"

namespace KV3 {
namespace {

using namespace vmtest;

// An object hit everywhere at its depth that journals what the mouse roads
// ask of it: "<name>.down", ".up", ".rdown", ".move", ".leave", ".drop".
class MouseProbe final : public objtest::NamedObject {
public:
    // The depth handed in decides which of two stacked probes is nearer, as HitTest reports it
    // unchanged. All available flags are on, so a flag the machine grants is not masked away and a
    // test can read it back from m_nFlags.
    MouseProbe(const char16_t* name, float z, uint32_t flags, Journal& journal)
        : NamedObject(name), m_Journal(journal) {
        m_vPos.z = z;
        m_nAvailableFlags = 0xFFFFFFFFu;
        m_nFlags = flags;
    }
    // The position is ignored, so a press hits at 5,6 as well as at 1e30. The caller may pass a
    // null depth when it only wants the yes or no.
    bool HitTest(float, float, float* depth) override {
        if (depth) *depth = m_vPos.z;
        return true;
    }
    bool OnMouseLBtnDown(float, float, uint32_t) override { return Note(".down"); }
    bool OnMouseLBtnUp(float, float, uint32_t) override { return Note(".up"); }
    bool OnMouseRBtnDown(float, float, uint32_t) override { return Note(".rdown"); }
    bool OnMouseMove(float, float, uint32_t) override { return Note(".move"); }
    bool OnMouseLeave(float, float, uint32_t) override { return Note(".leave"); }
    bool OnMouseMoveUnderGUI(float, float, uint32_t) override { return Note(".under"); }
    bool CapturesMouse() override { return m_blCaptures; }
    // Unlike the other handlers this one also names the held object, so the journal shows who was
    // dropped on whom: "obj.drop(key)". The answer is chosen by the test, because the road goes on
    // according to it.
    int32_t OnDropObject(CGLevelObject* held, float, float, uint32_t) override {
        Note(".drop(" + Text(held->GetName()) + ")");
        return m_nDropAnswer;
    }
    // Null, not an empty string, stands for "no click sound"; only cases that assign m_strSound
    // expect a sound bit.
    const char16_t* GetClickSoundName() override { return m_strSound.IsNotEmpty() ? m_strSound.GetText() : nullptr; }

    // Answered by CapturesMouse. In the click table it is what turns the press result 0x1 into
    // 0x3.
    bool m_blCaptures = false;
    int32_t m_nDropAnswer = 0;
    CGString m_strSound;

private:
    // Returns true so that a handler can journal its call and report it as handled in one
    // expression.
    bool Note(const std::string& what) {
        m_Journal.push_back(Text(GetName()) + what);
        return true;
    }
    // A reference to the rig's journal, so the order of entries from several probes is kept in one
    // list. The journal must outlive the probe.
    Journal& m_Journal;
};

constexpr uint32_t kShown = EGLevObjFlags_Visible | EGLevObjFlags_Enable;

struct MouseRig : Rig {
    // The local Held gives up its reference on return, so the raw pointer lives on the reference
    // the frame took in AddChild. It is good only while the frame or another owner keeps the
    // object.
    MouseProbe* Probe(CGLevelFrame& frame, const char16_t* name, float z, uint32_t flags) {
        Held<MouseProbe> probe(new MouseProbe(name, z, flags, journal));
        frame.AddChild(probe.get());
        return probe.get();
    }
    // Compares whole entries, not parts of them: "obj.down" does not match "obj.drop(key)" or
    // "click:1@5,6/0".
    bool Journalled(const std::string& entry) const {
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }
    // An empty string means an empty cursor, which lets a case state its expectation as plain
    // text.
    std::string CursorName() const {
        CGLevelObject* held = vm->PeekCursorObject();
        return held ? Text(held->GetName()) : std::string();
    }
};

// How "key" comes to the cursor: Key has the root frame as its home, KeyMulti adds the MultiAction
// flag, and KeyInFrame is attached with a null home frame.
enum class Hold { None, Key, KeyMulti, KeyInFrame };
// Click adds a production whose left part is "obj" alone; Drop adds one that needs both "obj" and
// "key".
enum class Rule { None, Click, Drop };

// Each case builds a fresh rig, presses once and checks three things: the result bits as the
// journal shows them, the object left on the cursor, and calls that must or must not have
// happened.
TEST(MouseInputTest, TheClickRoadGivesItsResultBitsAndCalls) {
    struct Case {
        const char* what;
        uint32_t flags;  // of the object "obj" under the press (0: no object)
        bool captures;
        bool sound;
        Rule rule;
        Hold hold;
        // The exact sum of bits, not a mask to test against: a bit too many fails the case just as
        // a missing one does.
        uint32_t result;
        // Name of the object on the cursor after the press, "" when nothing is held.
        const char* cursorAfter;
        const char* mustJournal;     // an entry that must be there ("" none)
        const char* mustNotJournal;  // an entry that must not be there
    };
    const uint32_t wantUI = kShown | EGLevObjFlags_WantUI;
    const uint32_t clicks = kShown | EGLevObjFlags_Click | EGLevObjFlags_UILogicClick;
    // The pair and drag flags together make the object a partner for a drop production; without
    // such a production the same flags still end in a wrong drop.
    const uint32_t pairs = kShown | EGLevObjFlags_DragPair | EGLevObjFlags_UILogicDrag;
    // The rows show where the bits come from: 0x1 a handled press, 0x3 one that also captures, 0x8
    // a click production, 0x10 a drop production, 0x20 a pick up, 0x40 a dialog or a wrong drop. A
    // sound adds 0x100 on an enabled object and 0x80 on a disabled one. In the first row the
    // capture keeps the production from firing although its object would match; in "dialog gives
    // way to a production" the firing keeps the 0x40 out.
    const Case cases[] = {
        {"capturing WantUI object", wantUI | EGLevObjFlags_Click | EGLevObjFlags_UILogicClick, true, true,
         Rule::Click, Hold::None, 0x3 | 0x100, "", "obj.down", "fired:p"},
        {"press handler without capture", wantUI, false, false, Rule::None, Hold::None, 0x1, "", "obj.down", ""},
        {"click production", clicks, false, false, Rule::Click, Hold::None, 0x8, "", "fired:p", ""},
        {"click without production", clicks, false, false, Rule::None, Hold::None, 0x0, "", "", "fired:p"},
        {"modal dialog object", kShown | EGLevObjFlags_OnClickShowModalDialog, false, true, Rule::None, Hold::None,
         0x40 | 0x100, "", "", ""},
        {"dialog gives way to a production", clicks | EGLevObjFlags_OnClickShowModalDialog, false, false,
         Rule::Click, Hold::None, 0x8, "", "fired:p", ""},
        {"sound of a disabled object", EGLevObjFlags_Visible, false, true, Rule::None, Hold::None, 0x80, "", "", ""},
        {"pick up", kShown | EGLevObjFlags_DragAndDrop, false, false, Rule::None, Hold::None, 0x20, "obj", "", ""},
        {"press on empty space while holding", 0, false, false, Rule::None, Hold::Key, 0x0, "key", "", ""},
        {"wrong drop", kShown, false, false, Rule::None, Hold::Key, 0x40, "", "", ""},
        {"drop production", pairs, false, false, Rule::Drop, Hold::Key, 0x10, "", "fired:p", ""},
        {"drop production with MultiAction", pairs, false, false, Rule::Drop, Hold::KeyMulti, 0x10, "key",
         "fired:p", ""},
        {"a pair without production is a wrong drop", pairs, false, false, Rule::None, Hold::KeyMulti, 0x40, "", "",
         "fired:p"},
        {"drop handler asks for the drop production", kShown | EGLevObjFlags_WantDropObjects, false, false,
         Rule::Drop, Hold::Key, 0x14, "", "obj.drop(key)", ""},
        {"drop converted to a click", clicks | EGLevObjFlags_ConvertDropToClick, false, false, Rule::Click,
         Hold::KeyMulti, 0x8, "key", "fired:p", ""},
        {"held object never found under itself", 0, false, false, Rule::None, Hold::KeyInFrame, 0x0, "key", "",
         "key.drop(key)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MouseRig rig;
        // Attaching "key" turns this variable true and letting it go turns it false. It has to
        // exist in the root frame beforehand, because the test reads it back from there.
        AddVariable(*rig.root, u"OnSetObjToCursor_key", false);
        // Zero flags mean empty space, so obj may be null from here on. Depth 1 puts it behind
        // "key", which is probed at 0.
        MouseProbe* obj = c.flags ? rig.Probe(*rig.zoom, u"obj", 1.0f, c.flags) : nullptr;
        if (obj) {
            obj->m_blCaptures = c.captures;
            // Set for all cases, but it matters only where the drop handler is called. There it
            // sends the road on to look for the drop production, which gives 0x14: 0x4 for the
            // handler and 0x10 for the firing.
            obj->m_nDropAnswer = EGLevObjOnDropRet_FindDragPredicate;
            if (c.sound) obj->m_strSound.Assign(u"snd");
        }
        if (c.rule == Rule::Click) AddProduction(*rig.zoom, u"p", {u"obj"}, {u"done"});
        // Firing makes its left objects not actual (hidden); naming "key" on
        // the right shows it again, as a rule for a reusable item does.
        if (c.rule == Rule::Drop) AddProduction(*rig.zoom, u"p", {u"obj", u"key"}, {u"key"});
        // The frame is made active before anything is attached or pressed, since the click road
        // starts from the active frame.
        rig.Activate(rig.zoom.get());
        if (c.hold != Hold::None) {
            const uint32_t keyFlags = kShown | EGLevObjFlags_UILogicDrag | EGLevObjFlags_WantDropObjects |
                                      (c.hold == Hold::KeyMulti ? EGLevObjFlags_MultiAction : 0u);
            // Held without a home frame, "key" stays in the served root frame
            // under the pointer: only the road's hiding keeps it from being
            // dropped on itself.
            MouseProbe* key = rig.Probe(*rig.root, u"key", 0.0f, keyFlags);
            // If the road did find "key" under itself, this would leave the entry "key.drop(key)",
            // which the last case forbids.
            key->m_nDropAnswer = EGLevObjOnDropRet_FindDragPredicate;
            ASSERT_TRUE(rig.vm->AttachCursorObject(key, c.hold == Hold::KeyInFrame ? nullptr : rig.root.get()));
            EXPECT_TRUE(VariableValue(*rig.root, u"OnSetObjToCursor_key"));
            // Drops what activating and attaching have journalled, so that only the press is
            // judged.
            rig.journal.clear();
        }
        rig.vm->OnMouseLBtnDown(5.0f, 6.0f, 0);
        // The bits appear in decimal: 0x3 | 0x100 is 259, so the first case looks for
        // "click:259@5,6/0". After the "@" come the position and the key state.
        const std::string processed = "click:" + std::to_string(c.result) + "@5,6/0";
        EXPECT_TRUE(rig.Journalled(processed)) << Joined(rig.journal);
        EXPECT_EQ(rig.CursorName(), c.cursorAfter);
        if (c.mustJournal[0]) {
            EXPECT_TRUE(rig.Journalled(c.mustJournal)) << Joined(rig.journal);
        }
        if (c.mustNotJournal[0]) {
            EXPECT_FALSE(rig.Journalled(c.mustNotJournal)) << Joined(rig.journal);
        }
        // The variable must agree with the cursor: after "drop production" it is false, and with
        // MultiAction, where "key" stays held, it is still true. The object held without a home
        // frame is left out of this check.
        if (c.hold != Hold::None && c.hold != Hold::KeyInFrame) {
            EXPECT_EQ(VariableValue(*rig.root, u"OnSetObjToCursor_key"), std::string(c.cursorAfter) == "key");
        }
    }
}

TEST(MouseInputTest, GlintGoesOffByTheObjectsRules) {
    struct Case {
        uint32_t glintFlag;
        Rule rule;
        bool glintAfter;
    };
    // The object can take part in a click as well as in a drop, so only the glint flag and the
    // kind of production differ between the cases.
    const uint32_t base = kShown | EGLevObjFlags_Click | EGLevObjFlags_UILogicClick | EGLevObjFlags_DragPair |
                          EGLevObjFlags_UILogicDrag | EGLevObjFlags_Glint;
    // The flag must match the kind of firing: GlintOffOnDrag survives a click production, and with
    // neither flag the glint stays on after the firing.
    const Case cases[] = {
        {EGLevObjFlags_GlintOffOnClick, Rule::Click, false},
        {EGLevObjFlags_GlintOffOnDrag, Rule::Click, true},
        {EGLevObjFlags_GlintOffOnDrag, Rule::Drop, false},
        {0, Rule::Click, true},
    };
    for (const Case& c : cases) {
        MouseRig rig;
        MouseProbe* obj = rig.Probe(*rig.zoom, u"obj", 1.0f, base | c.glintFlag);
        if (c.rule == Rule::Click) AddProduction(*rig.zoom, u"p", {u"obj"}, {u"done"});
        // Holding "key" turns the press into a drop. Both names stand on the left, so the
        // production needs the object under the pointer and the one on the cursor.
        if (c.rule == Rule::Drop) {
            AddProduction(*rig.zoom, u"p", {u"obj", u"key"}, {u"done"});
            MouseProbe* key = rig.Probe(*rig.root, u"key", 0.0f, kShown | EGLevObjFlags_UILogicDrag);
            rig.vm->AttachCursorObject(key, rig.root.get());
        }
        rig.Activate(rig.zoom.get());
        EXPECT_TRUE(rig.vm->OnMouseLBtnDown(1.0f, 1.0f, 0));
        EXPECT_EQ((obj->m_nFlags & EGLevObjFlags_Glint) != 0, c.glintAfter) << "flag " << c.glintFlag;
    }
}

TEST(MouseInputTest, OnlyPicksUpProductionsAndCapturesResetTheHintTimer) {
    struct Case {
        uint32_t flags;
        bool reset;
    };
    // Picking an object up counts as progress and clears the timer. A press handled without
    // capture and the opening of a dialog leave it running.
    const Case cases[] = {
        {kShown | EGLevObjFlags_DragAndDrop, true},
        {kShown | EGLevObjFlags_WantUI, false},
        {kShown | EGLevObjFlags_OnClickShowModalDialog, false},
    };
    for (const Case& c : cases) {
        MouseRig rig;
        rig.Probe(*rig.zoom, u"obj", 1.0f, c.flags);
        rig.Activate(rig.zoom.get());
        // Lets the timer run first; from a timer still at zero a reset could not be told from no
        // reset.
        rig.vm->OnTimeUpdate(1, 2.0f);
        ASSERT_GT(rig.vm->GetAutoHintTimer(), 0.0f);
        rig.vm->OnMouseLBtnDown(1.0f, 1.0f, 0);
        EXPECT_EQ(rig.vm->GetAutoHintTimer() == 0.0f, c.reset) << "flags " << c.flags;
    }
}

TEST(MouseInputTest, ARightPressReturnsTheHeldObjectHome) {
    struct Case {
        int32_t category;
        const char* home;
    };
    // The home depends on the category, not on the frame the object was taken from: all three are
    // attached from Hall, yet category 0 goes to Root.
    const Case cases[] = {
        {EGLevObjInventoryCategory_InitialPlaceItems, "Hall"},
        {EGLevObjInventoryCategory_CharacterItems, "Hall"},
        {0, "Root"},
    };
    for (const Case& c : cases) {
        MouseRig rig;
        AddVariable(*rig.root, u"OnSetObjToCursor_key", false);
        MouseProbe* key = rig.Probe(*rig.hall, u"key", 0.0f, kShown | EGLevObjFlags_DragAndDrop);
        key->m_nInventoryCategory = c.category;
        // The path of the frame the object first stood in. The two inventory categories return
        // there, and the trailing separator belongs to the path format used in these tests.
        key->m_strInitialPosFramePath.Assign(u"Root\\Hall\\");
        rig.Activate(rig.zoom.get());
        ASSERT_TRUE(rig.vm->AttachCursorObject(key, rig.hall.get()));
        EXPECT_TRUE(VariableValue(*rig.root, u"OnSetObjToCursor_key"));
        EXPECT_TRUE(rig.vm->OnMouseRBtnDown(3.0f, 3.0f));
        EXPECT_FALSE(rig.vm->HasCursorObject());
        EXPECT_FALSE(VariableValue(*rig.root, u"OnSetObjToCursor_key"));
        CGCountedRef<CGLevelFrame> frame;
        // GetFrameRef hands out a counted reference, and Adopt takes it over without counting
        // again, so it is released when frame goes out of scope.
        frame.Adopt(key->GetFrameRef());
        // Stops here if the object ended up in no frame, as the next check reads the frame's name.
        ASSERT_TRUE(frame) << "category " << c.category;
        EXPECT_EQ(Text(frame->GetName()), c.home) << "category " << c.category;
    }
}

// A level's command can press anywhere ("1e30" reads as a finite float): the
// click and drop roads reach the object under it and journal the press
// with its coordinates held at the int32 ends.
TEST(MouseInputTest, APressSentFarOutReachesTheObjectUnderIt) {
    struct Case {
        const char* what;
        uint32_t flags;
        bool holding;
        const char* mustJournal;
    };
    const uint32_t wantUI = kShown | EGLevObjFlags_WantUI;
    // With an empty cursor the press goes to the press handler. While "key" is held the same
    // WantUI object gets the drop instead, provided it also has WantDropObjects.
    const Case cases[] = {
        {"press handler", wantUI, false, "obj.down"},
        {"drop handler", wantUI | EGLevObjFlags_WantDropObjects, true, "obj.drop(key)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MouseRig rig;
        rig.Probe(*rig.zoom, u"obj", 1.0f, c.flags);
        rig.Activate(rig.zoom.get());
        if (c.holding) {
            MouseProbe* key = rig.Probe(*rig.root, u"key", 0.0f, kShown | EGLevObjFlags_UILogicDrag);
            ASSERT_TRUE(rig.vm->AttachCursorObject(key, rig.root.get()));
        }
        // The press travels as a command event, with its coordinates as text, so it takes the same
        // path as one sent by a level and not a direct call of OnMouseLBtnDown.
        Held<CGCmdEvent> press = Command(EGCEC_SendMouseLBtnDown);
        press->m_strArg1.Assign(u"1e30");
        press->m_strArg2.Assign(u"-1e30");
        rig.vm->SendEvent(press.get(), rig.zoom.get());
        EXPECT_TRUE(rig.Journalled(c.mustJournal)) << Joined(rig.journal);
        // The press point itself is kept as the float that was read, 1e30f; only the journal entry
        // holds it to the int32 range.
        EXPECT_EQ(rig.vm->GetPressX(), 1e30f);
    }
}

TEST(MouseInputTest, HoverConfirmedByTheActiveFrameSurvivesTheRootsMiss) {
    MouseRig rig;
    MouseProbe* near = rig.Probe(*rig.zoom, u"near", 1.0f, kShown | EGLevObjFlags_WantUI);
    rig.Activate(rig.zoom.get());
    rig.vm->OnMouseMove(1.0f, 1.0f, 0);
    // The second move matters: an object is already hovered now, and the root frame, searched too,
    // has nothing under the pointer. That miss must not cancel the hit in the active frame.
    rig.vm->OnMouseMove(2.0f, 2.0f, 0);
    EXPECT_EQ(rig.vm->PeekHoveredObject(), near);
    EXPECT_EQ(Joined(rig.journal), "near.move near.move") << "no leave from the root frame's miss";

    // Gone from under the pointer: the next move leaves it.
    near->m_nFlags &= ~EGLevObjFlags_Visible;
    rig.vm->OnMouseMove(3.0f, 3.0f, 0);
    EXPECT_EQ(rig.vm->PeekHoveredObject(), nullptr);
    EXPECT_TRUE(rig.Journalled("near.leave"));
}

TEST(MouseInputTest, ButtonsGoToTheTopmostWantUIObjectWhileUILogicIsOn) {
    MouseRig rig;
    rig.Probe(*rig.zoom, u"far", 5.0f, kShown | EGLevObjFlags_WantUI);
    rig.Probe(*rig.zoom, u"top", 1.0f, kShown | EGLevObjFlags_WantUI);
    // Nearest of the three at depth 0 but without WantUI, so the search must pass over it to "top"
    // at 1, which in turn hides "far" at 5.
    rig.Probe(*rig.zoom, u"plain", 0.0f, kShown);
    rig.Activate(rig.zoom.get());
    EXPECT_TRUE(rig.vm->OnMouseLBtnUp(1.0f, 1.0f));
    EXPECT_TRUE(rig.vm->OnMouseRBtnDown(1.0f, 1.0f));
    EXPECT_TRUE(rig.vm->OnMouseMoveUnderGUI(1.0f, 1.0f));
    EXPECT_EQ(Joined(rig.journal), "top.up top.rdown top.under");
    rig.journal.clear();
    rig.vm->SetUILogicEnabled(false);
    // Cleared once more so that nothing the switch itself may journal shows up in the comparison
    // below.
    rig.journal.clear();
    EXPECT_FALSE(rig.vm->OnMouseLBtnUp(1.0f, 1.0f));
    EXPECT_TRUE(rig.vm->OnMouseMoveUnderGUI(1.0f, 1.0f)) << "the under-GUI road ignores the UI switch";
    EXPECT_EQ(Joined(rig.journal), "top.under");
}

TEST(MouseInputTest, APressFromAClickEventThatPressesAgainKeepsBothLists) {
    MouseRig rig;
    MouseProbe* obj = rig.Probe(*rig.zoom, u"obj", 1.0f, kShown | EGLevObjFlags_DragAndDrop);
    rig.Probe(*rig.zoom, u"under", 2.0f, kShown | EGLevObjFlags_WantUI);
    // The first press's handler presses again while the outer road still
    // walks its list.
    obj->m_nFlags |= EGLevObjFlags_WantUI;
    rig.Activate(rig.zoom.get());
    // Lives outside the object so that the test can see afterwards whether the inner press took
    // place.
    bool nested = false;
    struct Presser final : objtest::NamedObject {
        Presser(CGLogicVM* vm, bool& nested) : NamedObject(u"presser"), m_pVM(vm), m_blNested(nested) {
            m_nAvailableFlags = 0xFFFFFFFFu;
            m_nFlags = kShown | EGLevObjFlags_WantUI;
        }
        bool HitTest(float, float, float* depth) override {
            // Nearer than "obj" at 1 and "under" at 2, so the outer press reaches this object
            // first.
            if (depth) *depth = 0.5f;
            return true;
        }
        // Both changes must come before the inner press: the flag stops a second nesting, and
        // without WantUI this object no longer asks for the inner press. The inner road then goes
        // straight to "obj".
        bool OnMouseLBtnDown(float x, float y, uint32_t keys) override {
            if (m_blNested) return false;
            m_blNested = true;
            m_nFlags &= ~EGLevObjFlags_WantUI;
            m_pVM->OnMouseLBtnDown(x, y, keys);
            return true;
        }
        CGLogicVM* m_pVM;
        bool& m_blNested;
    };
    Held<Presser> presser(new Presser(rig.vm.get(), nested));
    rig.zoom->AddChild(presser.get());
    rig.vm->OnMouseLBtnDown(1.0f, 1.0f, 0);
    EXPECT_TRUE(nested);
    // The inner press picked "obj" up past the presser; the outer road went
    // on over its own list (presser only answered 0x1) to "obj" again.
    EXPECT_EQ(std::count(rig.journal.begin(), rig.journal.end(), "obj.down"), 2) << Joined(rig.journal);
    // The pick up made by the inner press still stands after the outer road has finished.
    EXPECT_EQ(rig.CursorName(), "obj");
}

// A click runs the object's click events with "Current Object" meaning the
// clicked object, whatever name the event held before.
TEST(MouseInputTest, AClickEventForTheCurrentObjectReachesTheClickedObject) {
    MouseRig rig;
    // Only shown and enabled: no click or WantUI flag is needed for the click event list to run.
    MouseProbe* obj = rig.Probe(*rig.zoom, u"obj", 1.0f, kShown);
    rig.Probe(*rig.zoom, u"other", 2.0f, kShown);
    // Starts out naming "other", which really exists in the frame. If the old name were followed,
    // the flag would land there and the check on "obj" would fail.
    Held<CGLogicEvent> mark = NamedEvent<CGLogicEvent>(EGLEID_LogicEvent, u"mark", EGFrameAddr_Active,
                                                       EGEventHandler_CurrentObject, u"other");
    // The flag the event switches on in its target, and so the visible proof of which object it
    // reached.
    mark->m_nOn = EGLevObjFlags_DrawOverGUI;
    obj->m_pArrOnClickEvents.Adopt(new CGEventArray());
    obj->m_pArrOnClickEvents->Add(mark.get());
    rig.Activate(rig.zoom.get());
    rig.vm->OnMouseLBtnDown(1.0f, 1.0f, 0);
    EXPECT_NE(obj->m_nFlags & EGLevObjFlags_DrawOverGUI, 0u);
    // The clicked object's name is written into the event and is still there after the click.
    EXPECT_EQ(Text(mark->m_strLOID.GetText()), "obj");
}

}  // namespace
}  // namespace KV3
