/*
 * Checks how a container manages its children: the list with its bounding rect and change notices,
 * hit testing and sorting by depth, routing of mouse, key, focus and update calls, copying, data
 * blocks and properties. Most tests build a small tree of 10 x 10 panels and compare what the
 * panels or the attached handlers recorded. Points are given in the space of the control that
 * receives the call, and each container subtracts its own position before asking its children. The
 * input tests share one fixture tree, whose raw child pointers are valid only while the window
 * keeps the children.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/CGVector2.h"
#include "gui/CGUIContainerDataBlock.h"
#include "gui/CGUIEditString3.h"
#include "gui/CGUIManager3.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/gui/GuiTestSupport.h"

namespace KV3 {
namespace {

using guitest::Adopt;
using guitest::CRecordingHandler;
using guitest::CTestPanel;
using guitest::NewPanel;
using kv3test::Counted;
using kv3test::CountedTree;

// Counts the child-list notices.
class CCountingContainer : public CGUIContainer3 {
public:
    // Only successful changes to the list are expected to arrive here, and none at all while child
    // notifications are switched off.
    void OnChildrenChanged() override { ++changes; }
    int changes = 0;
};

TEST(GuiContainerChildren, ListChangesKeepParentsRectAndNotices) {
    CountedTree<CCountingContainer> box(new CCountingContainer());
    EXPECT_EQ(box->GetContainerRect(), CGRect{});
    CTestPanel* a = Adopt(box.get(), NewPanel(u"a", 0, 0, 0));
    CTestPanel* b = Adopt(box.get(), NewPanel(u"b", 20, 5, 0));
    EXPECT_EQ(a->PeekParent(), box.get());
    // The rect is the union of the children's rects. Panels are 10 x 10, so a at (0, 0) and b at
    // (20, 5) give 0, 0 to 30, 15.
    EXPECT_EQ(box->GetContainerRect(), (CGRect{0, 0, 30, 15, 0}));
    Counted<CTestPanel> c(NewPanel(u"c", -5, -5, 0));
    EXPECT_TRUE(box->InsertChild(c.get(), 0));
    // With three children index 9 is out of range. The insert is refused and sends no notice, so
    // the count below is 3, one for each child that went in.
    EXPECT_FALSE(box->InsertChild(c.get(), 9));
    EXPECT_EQ(box->IndexOfChild(c.get()), 0);
    EXPECT_EQ(box->GetContainerRect(), (CGRect{-5, -5, 30, 15, 0}));
    EXPECT_EQ(box->changes, 3);
    // The order goes from c, a, b to b, a, c. This counts as a change, while the refused swap with
    // index 3 doesn't.
    EXPECT_TRUE(box->SwapChildren(0, 2));
    EXPECT_EQ(box->IndexOfChild(b), 0);
    EXPECT_FALSE(box->SwapChildren(0, 3));
    EXPECT_EQ(box->changes, 4);
    // Writing the position directly doesn't tell the container, so its rect is out of date until a
    // change to the list makes it recompute. The swap doesn't do that, but removing c does, and
    // the rect then reaches b's far corner at 110.
    b->m_vPos = {100, 100, 0};
    EXPECT_TRUE(box->SwapChildren(0, 1));
    EXPECT_EQ(box->GetContainerRect(), (CGRect{-5, -5, 30, 15, 0})) << "a swap keeps the rect";
    EXPECT_TRUE(box->RemoveChild(c.get()));
    EXPECT_EQ(c->PeekParent(), nullptr);
    EXPECT_EQ(box->GetContainerRect(), (CGRect{0, 0, 110, 110, 0}));
    EXPECT_FALSE(box->RemoveChild(c.get()));
    EXPECT_FALSE(box->RemoveChildAt(5));
    EXPECT_FALSE(box->AddChild(nullptr));
    // With notices off the removal of b still takes place, but the count stays at 6: three
    // additions, two swaps and the removal of c.
    box->SetChildNotifications(false);
    EXPECT_TRUE(box->RemoveChildAt(1));
    EXPECT_EQ(box->changes, 6);
    // The found child goes into a Counted holder, which takes over the reference that FindChild
    // returns.
    Counted<CGUIControl3> found(box->FindChild(u"a"));
    EXPECT_EQ(found.get(), a);
    EXPECT_EQ(box->FindChild(u"zz"), nullptr);
    CGRect rect;
    EXPECT_TRUE(box->GetChildRect(u"a", &rect));
    EXPECT_FALSE(box->GetChildRect(u"a", nullptr));
    EXPECT_FALSE(box->GetChildRect(u"zz", &rect));
}

TEST(GuiContainerChildren, ClearLetsGoOfEveryChild) {
    Counted<CGUIContainer3> box(new CGUIContainer3());
    // The test holds its own reference, so the panel outlives its removal and can be inspected
    // afterwards.
    Counted<CTestPanel> kept(NewPanel(u"k", 0, 0, 0));
    box->AddChild(kept.get());
    box->Clear();
    EXPECT_EQ(kept->PeekParent(), nullptr);
    EXPECT_EQ(box->GetChildCount(), 0);
    EXPECT_EQ(guitest::Text(kept->GetID()), u"") << "the child was cleared too";
}

TEST(GuiContainerHits, EqualDepthsPickTheLaterIndexAndNearerWins) {
    CountedTree<CGUIContainer3> box(new CGUIContainer3());
    Adopt(box.get(), NewPanel(u"first", 0, 0, 1.0f));
    // Same place and depth as the first panel, so only the index can decide, and the later one
    // wins.
    Adopt(box.get(), NewPanel(u"second", 0, 0, 1.0f));
    Counted<CGUIControl3> hit(box->FindChildAt(5, 5, true, true));
    ASSERT_NE(hit.get(), nullptr);
    EXPECT_EQ(guitest::Text(hit->GetID()), u"second");
    Adopt(box.get(), NewPanel(u"far", 0, 0, 5.0f));
    // A smaller depth is nearer: -2 beats both panels at 1 and the one at 5.
    Adopt(box.get(), NewPanel(u"near", 0, 0, -2.0f));
    hit.reset(box->FindChildAt(5, 5, true, true));
    EXPECT_EQ(guitest::Text(hit->GetID()), u"near");
    hit.reset(box->FindChildAt(50, 50, true, true));
    EXPECT_EQ(hit.get(), nullptr);
}

TEST(GuiContainerHits, FiltersAndTheContainersOwnDepth) {
    CountedTree<CGUIContainer3> box(new CGUIContainer3());
    box->m_vPos = {100, 0, 7.0f};
    CTestPanel* panel = Adopt(box.get(), NewPanel(u"p", 0, 0, -3.0f));
    float depth = 0;
    // The box stands at x = 100, so 105 becomes 5 in its own space and falls on the panel. The
    // plain point 5 becomes -95 and misses.
    EXPECT_TRUE(box->HitTest(105, 5, &depth, true));
    EXPECT_FLOAT_EQ(depth, 7.0f) << "the container's depth, not the child's";
    EXPECT_FALSE(box->HitTest(5, 5, &depth, true)) << "the point goes into the container's space";
    panel->ModifyGUIFlags(0, GUICtrl_WantUI);
    // FindChildAt takes a point already in the container's space, hence 5 and not 105. Its last
    // argument asks for children with the WantUI flag, so the panel is skipped here and found
    // again once that is false.
    Counted<CGUIControl3> hit(box->FindChildAt(5, 5, true, true));
    EXPECT_EQ(hit.get(), nullptr);
    hit.reset(box->FindChildAt(5, 5, true, false));
    EXPECT_EQ(hit.get(), panel);
    panel->ModifyGUIFlags(0, GUICtrl_Visible);
    // A container is hit only through its children. With its one panel hidden, the visible-only
    // test fails although the box itself is visible.
    EXPECT_FALSE(box->HitTest(105, 5, nullptr, true));
    EXPECT_TRUE(box->HitTest(105, 5, nullptr, false));
    // This lookup takes the point in the parent's space, so 105 again, and finds the panel
    // although it is hidden and has no WantUI.
    hit.reset(box->ChildAtPoint(105, 5));
    EXPECT_EQ(hit.get(), panel) << "ChildAtPoint asks every child";
    Counted<CGUIContainer3> empty(new CGUIContainer3());
    EXPECT_FALSE(empty->HitTest(0, 0, nullptr, false)) << "an empty container is never hit";
}

TEST(GuiContainerSort, ByDepthWithTheBandAndNoOverflow) {
    struct Case {
        const char* what;
        std::vector<float> depths;
        bool ascending;
        std::vector<int> order;  // indices of the children as added, after sorting
    };
    // Each order lists the original indices by final place. For depths 1, 3, 2 descending, place 0
    // holds index 1 (3), then index 2 (2), then index 0 (1). A difference of 0.0002 is enough to
    // reorder. The huge depths differ by up to 2e30, far beyond what an int32 comparison result
    // could hold.
    const Case cases[] = {
        {"descending", {1, 3, 2}, false, {1, 2, 0}},
        {"ascending", {1, 3, 2}, true, {0, 2, 1}},
        {"within the band keeps the order", {1.00005f, 1.0f, 0.99996f}, false, {0, 1, 2}},
        {"just outside the band", {1.0f, 1.0002f}, false, {1, 0}},
        {"depths whose scaled difference leaves int32", {-1e30f, 1e30f, 0.0f}, false, {1, 2, 0}},
        {"huge ascending", {3e9f, -3e9f}, true, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedTree<CGUIContainer3> box(new CGUIContainer3());
        for (size_t i = 0; i < c.depths.size(); ++i) {
            // The ID is a single digit giving the order of insertion, so the check after sorting
            // can tell the children apart. This works for up to ten children per case.
            const std::u16string id(1, static_cast<char16_t>(u'0' + i));
            Adopt(box.get(), NewPanel(id.c_str(), 0, 0, c.depths[i]));
        }
        box->SortChildren(c.ascending);
        for (size_t i = 0; i < c.order.size(); ++i) {
            Counted<CGUIControl3> child(box->GetChild(static_cast<int32_t>(i)));
            EXPECT_EQ(child->GetID()[0], static_cast<char16_t>(u'0' + c.order[i])) << "place " << i;
        }
    }
}

TEST(GuiContainerSort, ReachesNestedContainers) {
    CountedTree<CGUIContainer3> box(new CGUIContainer3());
    CGUIContainer3* inner = Adopt(box.get(), new CGUIContainer3());
    Adopt(inner, NewPanel(u"near", 0, 0, 1.0f));
    Adopt(inner, NewPanel(u"far", 0, 0, 9.0f));
    // Sorting is asked of the outer box only. The inner container's children must be reordered
    // too, with the larger depth first.
    box->SortChildren(false);
    Counted<CGUIControl3> first(inner->GetChild(0));
    EXPECT_EQ(guitest::Text(first->GetID()), u"far");
}

// wnd \ box at (100, 0) \ a {0..10}, b at (20, 0) {0..10}; a handler on
// the window and on the box.
class GuiContainerInput : public testing::Test {
protected:
    // The window stays at the origin, so window points equal outer points. The box's panels then
    // cover x 100 to 110 and 120 to 130, with a gap between them.
    void SetUp() override {
        window.reset(new CGUIWnd3());
        window->SetID(u"wnd");
        box = Adopt(window.get(), new CGUIContainer3());
        box->SetID(u"box");
        box->m_vPos = {100, 0, 0};
        a = Adopt(box, NewPanel(u"a", 0, 0, 0));
        b = Adopt(box, NewPanel(u"b", 20, 0, 0));
        onWindow.Attach(window.get());
        onBox.Attach(box);
    }
    void TearDown() override {
        // The handlers let go before the window member releases the tree they are attached to.
        onBox.Detach();
        onWindow.Detach();
    }

    CountedTree<CGUIWnd3> window;
    CGUIContainer3* box = nullptr;
    CTestPanel* a = nullptr;
    CTestPanel* b = nullptr;
    CRecordingHandler onWindow;
    CRecordingHandler onBox;
};

TEST_F(GuiContainerInput, PressGoesToTheChildInTheContainersSpace) {
    // Makes a post a command when pressed. That message is how the box's handler learns which
    // child took the press.
    a->ModifyGUIFlags(GUICtrl_LBtnDownPostCmd, 0);
    a->m_blFocusable = true;
    EXPECT_EQ(window->OnLButtonDown(105, 5, 0), GUIMouse_Took);
    EXPECT_EQ(box->PeekMouseOverChild(), a);
    EXPECT_EQ(box->PeekFocusChild(), a);
    // The window offers the box the focus, which passes it to a, then the
    // box gives a the focus for the press.
    EXPECT_EQ(a->m_nFocusGains, 2);
    ASSERT_EQ(onBox.seen.size(), 1u);
    EXPECT_EQ(onBox.seen[0].ctrlID, u"a");
    EXPECT_EQ(window->OnLButtonDown(125, 5, 0), GUIMouse_Took);
    // The mouse-over child and the focus child are tracked apart: pressing b moves the first,
    // while the focus stays with a.
    EXPECT_EQ(box->PeekMouseOverChild(), b);
    EXPECT_EQ(box->PeekFocusChild(), a) << "b cannot take the focus";
    // The point (5, 5) is left of the box, so nothing takes the press and the box forgets its
    // mouse-over child.
    EXPECT_EQ(window->OnLButtonDown(5, 5, 0), 0);
    EXPECT_EQ(box->PeekMouseOverChild(), nullptr);
}

TEST_F(GuiContainerInput, TheContainersCursorFollowsAChildWithoutOne) {
    Counted<CGUIManager3> manager(new CGUIManager3());
    manager->Init(nullptr, nullptr);
    manager->AddWindow(window.get());
    box->m_strMouseCurID.Assign(u"cur_box");
    // The panel a has no cursor of its own yet, so the CursorSet bit can only come from the box's
    // cursor ID.
    EXPECT_EQ(window->OnMouseMove(105, 5, 0), GUIMouse_Took | GUIMouse_CursorSet);
    a->m_strMouseCurID.Assign(u"cur_a");
    EXPECT_EQ(box->OnMouseOver(5, 5, 0), GUIMouse_CursorSet);
    manager->CloseWindow(window.get());
}

// A panel that notes the points its moves and its hover calls get.
class CPointPanel : public CTestPanel {
public:
    // Notes the point and then forwards to the base, so the routing goes on as for an ordinary
    // panel.
    int32_t OnMouseMove(float x, float y, uint32_t keys) override {
        moves.push_back({x, y});
        return CTestPanel::OnMouseMove(x, y, keys);
    }
    int32_t OnMouseOver(float x, float y, uint32_t keys) override {
        hovers.push_back({x, y});
        return CTestPanel::OnMouseOver(x, y, keys);
    }
    std::vector<CGVector2> moves;
    std::vector<CGVector2> hovers;
};

// Every hover call a child gets, from its containers' own moves and from
// the manager's hover pass over a window placed away from the origin, names
// the point its move got: the place under the pointer in its parent's
// space.
TEST_F(GuiContainerInput, HoverCallsGiveTheChildThePointItsMoveGot) {
    Counted<CGUIManager3> manager(new CGUIManager3());
    manager->Init(nullptr, nullptr);
    manager->AddWindow(window.get());
    window->m_vPos = {30, 20, 0};
    auto* panel = new CPointPanel();
    panel->m_vPos = {40, 0, 0};
    Adopt(box, panel);
    // The sum 30 + 100 + 40 + 5 is 175. Taking off the window's 30 and the box's 100 leaves 45,
    // and 27 - 20 leaves 7. The panel's own 40 stays in, because a child gets its points in its
    // parent's space.
    manager->OnMouseMove(30 + 100 + 40 + 5, 20 + 7, 0);
    ASSERT_EQ(panel->moves.size(), 1u);
    EXPECT_EQ(panel->moves[0], (CGVector2{45, 7})) << "the box's content space";
    ASSERT_GE(panel->hovers.size(), 2u) << "the containers' moves and the manager's hover pass";
    for (const CGVector2& hover : panel->hovers) EXPECT_EQ(hover, panel->moves[0]);
    manager->CloseWindow(window.get());
}

TEST_F(GuiContainerInput, NeedMouseClickPostsTheClickWithTheChildOrNone) {
    struct Case {
        const char* what;
        bool right;
        float x;
        std::u16string ctrlID;
    };
    // The releases reach the box directly, in the window's space.
    const Case cases[] = {
        {"left on a child", false, 105, u"a"},
        {"right on a child", true, 125, u"b"},
        {"left between the children", false, 115, u""},
        {"left off the container", false, 5, u""},
    };
    // Without this flag on the box, a release isn't asked to post a click message.
    box->ModifyMsgEventFlags(GUIMsgEvent_NeedMouseClick, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onBox.seen.clear();
        if (c.right) {
            box->OnRButtonUp(c.x, 5, 0);
        } else {
            box->OnLButtonUp(c.x, 5, 0);
        }
        ASSERT_EQ(onBox.seen.size(), 1u);
        EXPECT_EQ(onBox.seen[0].msgID, c.right ? GUIMsg_MouseRClicked : GUIMsg_MouseClicked);
        EXPECT_EQ(onBox.seen[0].ctrlID, c.ctrlID);
    }
    onBox.seen.clear();
    box->OnRButtonDown(105, 5, 0);
    EXPECT_TRUE(onBox.seen.empty()) << "a press posts no click";
}

TEST_F(GuiContainerInput, EscapePostsKeyEscWithoutAFocusedChild) {
    // The result is false although the message is posted, so a caller can't take the return value
    // as a sign that Escape went unnoticed.
    EXPECT_FALSE(window->OnKeyDown(27, 1, 0));
    ASSERT_EQ(onWindow.seen.size(), 1u);
    EXPECT_EQ(onWindow.seen[0].msgID, GUIMsg_KeyEsc);
    EXPECT_EQ(onWindow.seen[0].ctrlID, u"");
    EXPECT_FALSE(window->OnKeyDown(0x41, 1, 0));
    EXPECT_EQ(onWindow.seen.size(), 1u) << "another key posts nothing";
    EXPECT_FALSE(window->OnChar(u'x', 1, 0)) << "no focused child";
}

// Enter reaches the window's handler as one KeyReturn wherever the focus
// is: from the window (no control ID) unless a text field has the focus,
// which posts its own; the box between them adds none.
TEST_F(GuiContainerInput, EnterPostsOneKeyReturnWhereverTheFocusIs) {
    auto* edit = Adopt(box, new CGUIEditString3());
    edit->SetID(u"edit");
    const struct {
        const char* what;
        CGUIControl3* focus;
        std::u16string ctrlID;
    } cases[] = {
        {"no focus", nullptr, u""},
        {"a focusable control that takes no text", b, u""},
        {"a text field", edit, u"edit"},
    };
    b->m_blFocusable = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.focus) {
            // The focus is set level by level: the window must point to the box and the box to the
            // control, or the key would not travel down to it.
            ASSERT_TRUE(window->SetFocusChild(box));
            ASSERT_TRUE(box->SetFocusChild(c.focus));
        }
        // Cleared after the focus has been moved, so only messages caused by the key are counted.
        onWindow.seen.clear();
        window->OnKeyDown(13, 1, 0x1C0001);
        ASSERT_EQ(onWindow.seen.size(), 1u);
        EXPECT_EQ(onWindow.seen[0].msgID, GUIMsg_KeyReturn);
        EXPECT_EQ(onWindow.seen[0].ctrlID, c.ctrlID);
    }
}

TEST_F(GuiContainerInput, FocusActivationAndDeactivation) {
    // The window's answer depends on what is inside it: it is false until one descendant, here b,
    // can take the focus.
    EXPECT_FALSE(window->CanTakeFocus());
    b->m_blFocusable = true;
    EXPECT_TRUE(window->CanTakeFocus());
    window->SetFocus();
    // The focus runs down the tree in one call, leaving each container on the way with its own
    // focus child.
    EXPECT_EQ(window->PeekFocusChild(), box);
    EXPECT_EQ(box->PeekFocusChild(), b);
    EXPECT_EQ(b->m_nFocusGains, 1);
    // The window's KillFocus, the box's deactivation, then the window's
    // container deactivation each reach b.
    window->Deactivate();
    EXPECT_EQ(b->m_nFocusLosses, 3);
    // The box's activation, the window's focused child and the window's own
    // SetFocus each give b the focus again.
    window->Activate();
    EXPECT_EQ(b->m_nFocusGains, 4);
    // A child that can't take the focus is refused, and the focus already held by b is not lost in
    // the attempt.
    EXPECT_FALSE(box->SetFocusChild(a));
    EXPECT_EQ(box->PeekFocusChild(), b);
}

TEST_F(GuiContainerInput, UpdateReachesTimedChildrenOfAVisibleContainer) {
    // TearDown detaches this handler a second time, so Detach has to accept one that is already
    // off.
    onBox.Detach();
    CRecordingHandler onA;
    onA.Attach(a);
    // The handler flag alone isn't enough. The panel itself needs WantTU before its container
    // passes the update on, as the next two updates show.
    a->SetHandlerFlags(GUIHandler_Update);
    window->Update(0.5f);
    EXPECT_FLOAT_EQ(onA.updated, 0.0f) << "a has no WantTU";
    a->ModifyGUIFlags(GUICtrl_WantTU, 0);
    window->Update(0.5f);
    EXPECT_FLOAT_EQ(onA.updated, 0.5f);
    box->ModifyGUIFlags(0, GUICtrl_Visible);
    window->Update(0.5f);
    EXPECT_FLOAT_EQ(onA.updated, 0.5f) << "a hidden container updates no child";
    // A change of strings isn't held back by visibility: it reaches a although the box is hidden
    // at this point.
    window->OnStringsChanged();
    EXPECT_EQ(onA.stringsChanged, 1);
    EXPECT_EQ(onWindow.stringsChanged, 1);
    // This handler is local to the test and is destroyed before TearDown, while the window and its
    // panels live on, so it must be detached here.
    onA.Detach();
}

TEST(GuiContainerCopy, AContainerCopiesItsChildrenAWindowDoesNot) {
    CountedTree<CGUIWnd3> window(new CGUIWnd3());
    window->SetID(u"w");
    window->m_vPos = {3, 4, 5};
    window->m_nGUIWndFlags = GUIWnd_ModalMode;
    CGUIContainer3* box = Adopt(window.get(), new CGUIContainer3());
    box->SetID(u"box");
    Adopt(box, NewPanel(u"p", 1, 1, 0));
    CountedTree<CGUIContainer3> copy(box->Clone());
    ASSERT_EQ(copy->GetChildCount(), 1);
    Counted<CGUIControl3> child(copy->GetChild(0));
    // A copy adds _clone to the ID, and the copied child belongs to the new container, not to the
    // box it came from.
    EXPECT_EQ(guitest::Text(child->GetID()), u"p_clone");
    EXPECT_EQ(child->PeekParent(), copy.get());
    EXPECT_EQ(copy->GetContainerRect(), box->GetContainerRect());
    CountedTree<CGUIContainer3> fromWindow(window->Clone());
    // Cloning a window gives a plain container. The position and the ID with its suffix come over,
    // but the kind, the class ID and the empty child list are those of a new CGUIContainer3.
    EXPECT_EQ(fromWindow->GetKind(), GUIKind_Container);
    EXPECT_EQ(fromWindow->GetClassID(), CGUIContainer3::kClassID);
    EXPECT_EQ(fromWindow->GetChildCount(), 0);
    EXPECT_EQ(guitest::Text(fromWindow->GetID()), u"w_clone");
    EXPECT_EQ(fromWindow->m_vPos, (CGVector3{3, 4, 5}));
}

TEST(GuiContainerBlocks, OnlySaveDataBlockChildrenAreKeptAndAppliedByID) {
    CountedTree<CGUIWnd3> window(new CGUIWnd3());
    CTestPanel* saved = Adopt(window.get(), NewPanel(u"saved", 0, 0, 0));
    CTestPanel* plain = Adopt(window.get(), NewPanel(u"plain", 0, 0, 0));
    CGUIContainer3* inner = Adopt(window.get(), new CGUIContainer3());
    inner->SetID(u"inner");
    CTestPanel* deep = Adopt(inner, NewPanel(u"deep", 0, 0, 0));
    saved->ModifyGUIFlags(GUICtrl_SaveDataBlock, 0);
    inner->ModifyGUIFlags(GUICtrl_SaveDataBlock, 0);
    // The panel `deep` needs the flag as well as its container, because each level picks its
    // children by their own flags.
    deep->ModifyGUIFlags(GUICtrl_SaveDataBlock, 0);
    std::unique_ptr<CGUIControlDataBlock> block(window->CreateDataBlock());
    ASSERT_EQ(block->GetType(), GUIBlock_Container);
    auto* list = static_cast<CGUIContainerDataBlock*>(block.get());
    // Three children are in the window, but `plain` has no SaveDataBlock flag and is left out. The
    // data of `deep` sits inside the block of `inner`, which is itself a container block.
    ASSERT_EQ(list->GetBlockCount(), 2);
    EXPECT_EQ(guitest::Text(list->GetBlock(0)->m_strCtrlID.GetText()), u"saved");
    EXPECT_EQ(list->GetBlock(1)->GetType(), GUIBlock_Container);

    // Play changes the flags; applying the block takes the saved ones back.
    const uint32_t savedFlags = saved->GetGUIFlags();
    const uint32_t deepFlags = deep->GetGUIFlags();
    saved->ModifyGUIFlags(0, GUICtrl_Visible);
    deep->ModifyGUIFlags(GUICtrl_CatchUI, GUICtrl_Visible);
    plain->ModifyGUIFlags(0, GUICtrl_Visible);
    // Blocks are matched to children by ID and applied down the tree, so the flags of `deep` come
    // back through the nested block.
    ASSERT_TRUE(window->ApplyDataBlock(block.get()));
    EXPECT_EQ(saved->GetGUIFlags(), savedFlags);
    EXPECT_EQ(deep->GetGUIFlags(), deepFlags);
    EXPECT_FALSE(plain->GetGUIFlags() & GUICtrl_Visible) << "a child without a block keeps its state";
    EXPECT_FALSE(window->ApplyDataBlock(nullptr));
    EXPECT_FALSE(window->FillDataBlock(nullptr));
}

TEST(GuiContainerBlocks, APanelTakesOnlyTheFlagsOfABaseBlock) {
    Counted<CTestPanel> panel(NewPanel(u"p", 0, 0, 0));
    CGUIControlDataBlock block;
    // The flags are replaced as a whole, not merged: afterwards the panel has CatchUI and nothing
    // else. The differing ID in the block neither stops the call nor renames the panel.
    block.m_nGUIFlags = GUICtrl_CatchUI;
    block.m_strCtrlID.Assign(u"another");
    ASSERT_TRUE(panel->ApplyDataBlock(&block));
    EXPECT_EQ(panel->GetGUIFlags(), uint32_t{GUICtrl_CatchUI});
    EXPECT_EQ(guitest::Text(panel->GetID()), u"p");
}

TEST(GuiContainerProperties, Conformance) {
    CountedTree<CGUIContainer3> box(new CGUIContainer3());
    Adopt(box.get(), NewPanel(u"p", 0, 0, 0));
    EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load"};
    ExpectEditParamsConformance(*box, options);
    CEditParamValue value;
    ASSERT_TRUE(box->GetProperty(u"m_rcContainerRect", value));
    // The rect property gives the children's bounds, here those of the one 10 x 10 panel. It is
    // computed from the children, so the attempt to set it below is refused.
    EXPECT_EQ(value.m_rcRect, (CGRect{0, 0, 10, 10, 0}));
    value.SetRect({1, 2, 3, 4, 5});
    EXPECT_FALSE(box->SetProperty(u"m_rcContainerRect", value)) << "read only";
    EXPECT_EQ(box->GetPropertyCount(), 35);
}

}  // namespace
}  // namespace KV3
