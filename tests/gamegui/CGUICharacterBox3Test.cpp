// The character box: which objects it takes, where they stand, what it
// posts and draws, its mouse and its name list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "foundation/CEditParamValue.h"
#include "gamegui/CGUICharacterBox3.h"
#include "render/CGERenderer.h"
#include "scene/CGNamespace.h"
#include "scene/CGLogicVM.h"
#include "tests/gamegui/GameGuiTestSupport.h"
#include "tests/gui/GuiManagerTestSupport.h"

namespace KV3 {
namespace {

using gameguitest::CItem;
using gameguitest::Held;
using gameguitest::SLevel;

// Runs a character box against a small level and checks what it collects, where it puts it, and
// what it posts and draws. A test adds items to the scene's root frame and calls Attach, which
// ties the box to that frame and rebuilds; the results show in the items' own fields or in the
// messages kept by the recording handler. From then on the frame notifies the box, so an item
// added later needs no Rebuild. The recording grows until a test clears it, so handler.seen is
// emptied between steps.
class CharacterBox : public ::testing::Test {
protected:
    void SetUp() override {
        box->m_rcArea = {10.0f, 20.0f, 50.0f, 61.0f, 0.0f};
        box->SetHandler(&handler);
    }
    // Rebuild places items against the current m_rcArea, so a test that needs another area must
    // set it before this call.
    void Attach() {
        box->AttachLevel(scene.root.get());
        box->Rebuild();
    }
    // Members die in reverse order, so handler goes before box. Taking it out here keeps the box
    // from pointing at a dead recorder.
    void TearDown() override {
        box->SetHandler(nullptr);
        box->Clear();
    }

    // Declared before box and so destroyed after it: the level still exists when the box is
    // released.
    SLevel scene{true};
    Held<CGUICharacterBox3> box{new CGUICharacterBox3()};
    guitest::CRecordingHandler handler;
};

// An empty m_strObjectID lets everything through only while the name list is empty too: with the
// list {hero}, "other" is refused. A listed name is enough by itself, so "cat" passes although the
// object ID is "hero".
TEST_F(CharacterBox, NamesDecideWhichObjectsOfTheCategoryAreTaken) {
    struct Case {
        const char16_t* objectID;
        std::vector<const char16_t*> names;  // null: an entry never given a text
        const char16_t* tested;
        bool taken;
    } cases[] = {
        {u"", {}, u"any", true},
        {u"", {}, nullptr, true},
        {u"", {u"hero"}, u"hero", true},
        {u"", {u"hero"}, u"other", false},
        {u"", {u"hero"}, nullptr, false},
        {u"hero", {}, u"hero", true},
        {u"hero", {}, u"Hero", false},  // exact, ordinal
        {u"hero", {u"cat"}, u"cat", true},
        {u"", {u"cat", nullptr}, u"anything", true},
        {u"", {u""}, u"anything", false},  // an empty text is a text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "names " << c.names.size());
        // A fresh box for each case, since AddObjectID appends and names of earlier cases would
        // still match.
        Held<CGUICharacterBox3> probe(new CGUICharacterBox3());
        probe->m_strObjectID.Assign(c.objectID);
        for (const char16_t* name : c.names) probe->AddObjectID(name);
        EXPECT_EQ(probe->MatchesObjectID(c.tested), c.taken);
    }
}

// The items go in with orders 50, 10 and 90 and must come out sorted as a, b, fading. The item of
// category 2 is neither counted nor moved.
TEST_F(CharacterBox, EveryTakenObjectStandsAtTheCentreInInventoryOrder) {
    CItem* b = scene.Add(u"b", 6, 50);
    CItem* a = scene.Add(u"a", 6, 10);
    CItem* other = scene.Add(u"other", 2, 0);
    other->m_vPos = {1.0f, 2.0f, 3.0f};
    CItem* fading = scene.Add(u"fading", 6, 90);
    // Fading only exempts the item from placement. It still counts as the third item and is
    // renumbered below.
    fading->m_nFlags |= EGLevObjFlags_AlphaFadeOut;
    fading->m_vPos = {7.0f, 8.0f, 0.0f};
    Attach();
    ASSERT_EQ(box->GetItemCount(), 3);
    EXPECT_EQ(box->PeekItem(0), a);
    EXPECT_EQ(box->PeekItem(1), b);
    EXPECT_EQ(box->PeekItem(2), fading);
    // The centre of {10, 20, 50, 61}: (30, 40.5) cut to whole numbers.
    EXPECT_EQ(a->m_vPos, (CGVector3{30.0f, 40.0f, 0.0f}));
    EXPECT_EQ(b->m_vPos, (CGVector3{30.0f, 40.0f, 0.0f}));
    EXPECT_EQ(a->GetViewMode(), 2);
    EXPECT_EQ(fading->m_vPos, (CGVector3{7.0f, 8.0f, 0.0f})) << "a fading object keeps its place";
    EXPECT_EQ(other->m_vPos, (CGVector3{1.0f, 2.0f, 3.0f}));
    // Rebuild renumbers the taken items in steps of 100 and keeps their ranks: 10, 50, 90 become
    // 0, 100, 200.
    EXPECT_EQ(a->m_nInventoryOrder, 0);
    EXPECT_EQ(b->m_nInventoryOrder, 100);
    EXPECT_EQ(fading->m_nInventoryOrder, 200);

    Held<CGERenderer> renderer(new CGERenderer());
    box->Render(renderer.get());
    EXPECT_EQ(a->m_nRenders, 1);
    EXPECT_EQ(b->m_nRenders, 1);
}

// A centre beyond the int32 range (the sum of two huge sides) is cut to the
// range's nearest end, and a centre that is not a number to 0.
TEST_F(CharacterBox, ACentreBeyondTheIntegersClampsToTheirEnds) {
    CItem* a = scene.Add(u"a", 6, 10);
    // The sides add up to 6.4e38 across and -6.4e38 down, both past the largest float of about
    // 3.4e38.
    box->m_rcArea = {3.0e38f, -3.0e38f, 3.4e38f, -3.4e38f, 0.0f};
    Attach();
    // The upper end, 2147483647, has no exact float and rounds to 2147483648.
    EXPECT_EQ(a->m_vPos, (CGVector3{2147483648.0f, -2147483648.0f, 0.0f}));
    // One side of each axis is not a number, which is enough to spoil both centre coordinates.
    box->m_rcArea = {std::nanf(""), 0.0f, 1.0f, std::nanf(""), 0.0f};
    box->Rebuild();
    EXPECT_EQ(a->m_vPos, (CGVector3{0.0f, 0.0f, 0.0f}));
}

// An item that notes its name in a shared list when it is drawn.
class COrdered : public CItem {
public:
    // Category 6 is the one the box takes. The string is not owned and must outlive any drawing of
    // the item.
    COrdered(const char16_t* name, std::u16string* drawn) : CItem(name, 0, 6), m_pDrawn(drawn) {}
    bool Render(CGERenderer* renderer) override {
        *m_pDrawn += GetName();
        return CItem::Render(renderer);
    }
    std::u16string* m_pDrawn;
};

// The frame receives c, a, b, so drawing in child order would give "cab"; only sorting by
// m_nInventoryOrder gives "abc".
TEST_F(CharacterBox, ItemsAreDrawnInInventoryOrder) {
    std::u16string drawn;
    for (const auto& [name, order] : {std::pair{u"c", 30}, std::pair{u"a", 10}, std::pair{u"b", 20}}) {
        Held<COrdered> item(new COrdered(name, &drawn));
        item->m_nInventoryOrder = order;
        scene.root->AddChild(item.get());
    }
    Attach();
    Held<CGERenderer> renderer(new CGERenderer());
    box->Render(renderer.get());
    EXPECT_EQ(drawn, u"abc");
}

TEST_F(CharacterBox, ObjectsOfNamespacesStayOut) {
    Held<CGNamespace> space(new CGNamespace());
    // Enabled, so that being switched off cannot be why its item is left out.
    space->SetEnabled(true);
    scene.root->AddNamespace(space.get());
    Held<CItem> inside(new CItem(u"inside", 0, 6));
    space->AddChild(inside.get());
    scene.Add(u"own", 6, 0);
    Attach();
    ASSERT_EQ(box->GetItemCount(), 1);
    EXPECT_EQ(std::u16string(box->PeekItem(0)->GetName()), u"own");
}

// The messages are posted when the content changes, not at each rebuild: a second Rebuild over the
// same item is silent.
TEST_F(CharacterBox, ContentMessagesFollowTheSignature) {
    gameguitest::PostContentNames(*box);
    Attach();
    CItem* a = scene.Add(u"a", 6, 0);
    EXPECT_EQ(gameguitest::Seen(handler), "change add");
    handler.seen.clear();
    box->Rebuild();
    EXPECT_EQ(gameguitest::Seen(handler), "");
    // The count stays at one, but the name is part of what is compared, so a rename counts as new
    // content.
    a->SetName(u"b");
    box->Rebuild();
    EXPECT_EQ(gameguitest::Seen(handler), "change add");
    handler.seen.clear();
    // Without its flags the item is no longer taken, although it is still a child of the frame.
    // The box falls to zero items, and "empty" comes before the other two.
    a->m_nFlags = 0;
    box->Rebuild();
    EXPECT_EQ(gameguitest::Seen(handler), "empty change del");
    handler.seen.clear();

    // Command 4 posts OnChange whatever the object's category.
    Held<CItem> stranger(new CItem(u"stranger", 0, 2));
    // The stranger was never added to the frame, so the content is the same and no "add" follows.
    scene.root->NotifyCmdListeners(EGInvCmd_ObjectAdded, stranger.get());
    EXPECT_EQ(gameguitest::Seen(handler), "change");
    handler.seen.clear();
    box->m_blExecEventsOnlyVisible = true;
    box->SetVisibleFlag(false);
    scene.root->NotifyCmdListeners(EGInvCmd_ObjectAdded, stranger.get());
    EXPECT_EQ(gameguitest::Seen(handler), "");
}

TEST_F(CharacterBox, PressesReachTheFrameAndAnEmptyPressPutsTheCursorObjectBack) {
    CItem* held = scene.Add(u"held", 6, 0);
    Attach();
    CGCountedRef<CGLogicVM> machine;
    machine.Adopt(scene.root->GetLogicVMRef());
    ASSERT_NE(machine.Peek(), nullptr);
    ASSERT_TRUE(machine->AttachCursorObject(held, scene.root.get()));
    ASSERT_TRUE(machine->HasCursorObject());
    EXPECT_EQ(box->OnLButtonDown(200.0f, 200.0f, 1), 0) << "outside the box nothing happens";
    EXPECT_TRUE(machine->HasCursorObject());
    // Just inside the corner at (10, 20) and clear of the item that Attach put at (30, 40), so the
    // press hits no object.
    const int32_t result = box->OnLButtonDown(12.0f, 22.0f, 1);
    EXPECT_EQ(result & (GUIMouse_Took | GUIMouse_Caught), GUIMouse_Took | GUIMouse_Caught);
    EXPECT_FALSE(machine->HasCursorObject());
}

// Valid indexes run from 0 to the count less one. With one entry, both 1 and -1 are refused.
TEST_F(CharacterBox, TheNameArrayRefusesIndexesOutsideIt) {
    CEditParamValue value;
    EXPECT_EQ(box->AddNewArrayElement(u"m_arrObjectsID"), 0);
    EXPECT_TRUE(box->MatchesObjectID(u"anyone")) << "a new entry has no text yet";
    value.SetString(u"hero");
    EXPECT_FALSE(box->SetArrayElement(u"m_arrObjectsID", 1, value));
    EXPECT_FALSE(box->SetArrayElement(u"m_arrObjectsID", -1, value));
    ASSERT_TRUE(box->SetArrayElement(u"m_arrObjectsID", 0, value));
    EXPECT_FALSE(box->MatchesObjectID(u"anyone"));
    EXPECT_EQ(box->AddNewArrayElement(u"m_arrObjectsID"), 1);
    EXPECT_FALSE(box->SwapArrayElements(u"m_arrObjectsID", 0, 2));
    // Moves "hero" to index 1 and the entry without a text to index 0, which is the one removed
    // below.
    ASSERT_TRUE(box->SwapArrayElements(u"m_arrObjectsID", 0, 1));
    ASSERT_TRUE(box->GetArrayElement(u"m_arrObjectsID", 1, value));
    EXPECT_EQ(std::u16string(value.m_strValue.GetText()), u"hero");
    EXPECT_FALSE(box->GetArrayElement(u"m_arrObjectsID", 2, value));
    EXPECT_FALSE(box->RemoveArrayElement(u"m_arrObjectsID", 2));
    ASSERT_TRUE(box->RemoveArrayElement(u"m_arrObjectsID", 0));
    EXPECT_EQ(box->GetArraySize(u"m_arrObjectsID"), 1);
    ASSERT_TRUE(box->ClearArray(u"m_arrObjectsID"));
    EXPECT_EQ(box->GetArraySize(u"m_arrObjectsID"), 0);
}

// The inner box is released without a Clear, so its destruction alone has to take it off the
// frame's listeners; otherwise the Add below would call a dead object.
TEST_F(CharacterBox, ADestroyedBoxLeavesTheFramesListeners) {
    {
        Held<CGUICharacterBox3> gone(new CGUICharacterBox3());
        gone->AttachLevel(scene.root.get());
    }
    Attach();
    scene.Add(u"a", 6, 0);  // the frame calls only the live box
    EXPECT_EQ(box->GetItemCount(), 1);
}

}  // namespace
}  // namespace KV3
