// The inventory bar's layout: the grid, which frame objects it takes, where
// they stand, paging, place queries and the content messages.
#include <gtest/gtest.h>

#include "gamegui/CGUIInventory3.h"
#include "gamegui/CGUISignatureDataBlock.h"
#include "gui/CGUIManager3.h"
#include "objects/CGConstructButtonLevelObject.h"
#include "render/CGERenderer.h"
#include "scene/CGLogicVM.h"
#include "tests/gamegui/GameGuiTestSupport.h"
#include "tests/gui/GuiManagerTestSupport.h"

namespace KV3 {
namespace {

using gameguitest::CItem;
using gameguitest::Held;
using gameguitest::Posting;
using gameguitest::SLevel;

// Binding is left to each test because an attached bar rebuilds on every add. A test that fills
// the frame first gets one layout from Attach, while one that adds afterwards exercises the
// rebuild by command.
class InventoryBar : public ::testing::Test {
protected:
    // A bar over {0, 0, w, h} showing category 2 ("Inventory Items"),
    // with a recording handler; Attach binds it to the root frame once the
    // test has filled it.
    void Make(float w, float h) {
        bar->m_rcArea = {0.0f, 0.0f, w, h, 0.0f};
        bar->m_nInventoryCategory = 2;
        bar->SetHandler(&handler);
    }
    void Attach() {
        bar->AttachLevel(scene.root.get());
        bar->Rebuild();
    }
    // The handler dies before the bar, being declared after it, so the pointer is cut first; Clear
    // then leaves the root frame while the scene still stands.
    void TearDown() override {
        bar->SetHandler(nullptr);
        bar->Clear();
    }

    SLevel scene{true};
    Held<CGUIInventory3> bar{new CGUIInventory3()};
    guitest::CRecordingHandler handler;
};

TEST_F(InventoryBar, RowsAndColumnsComeFromTheAreaInWholeCells) {
    // Each count is (size - 2 x margin + gap) / (cell + gap), rounded down. With margins of 10 the
    // rows are (70 - 20 + 1) / 33 = 1 and the columns (100 - 20 + 1) / 33 = 2. An area of 66 gives
    // 67 / 33 = 2 because the last cell needs no gap after it.
    struct Case {
        float w, h;
        int32_t itemW, itemH, itemMargin, marginW, marginH;
        int32_t rows, columns;
    } cases[] = {
        {100.0f, 70.0f, 32, 32, 1, 0, 0, 2, 3},   // (70 + 1) / 33, (100 + 1) / 33
        {100.0f, 70.0f, 32, 32, 1, 10, 10, 1, 2},  // margins on both sides
        {66.0f, 66.0f, 32, 32, 1, 0, 0, 2, 2},
        {20.0f, 20.0f, 32, 32, 1, 0, 0, 0, 0},     // no full cell: no capacity
        {100.0f, 70.0f, 0, 0, 0, 0, 0, 5, 5},      // a pitch of 0 leaves the counts
        {100.0f, 70.0f, 32, -1, 1, 0, 0, 5, 3},    // a row pitch of 0 leaves the rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " item " << c.itemW << "x" << c.itemH);
        Held<CGUIInventory3> probe(new CGUIInventory3());
        probe->m_rcArea = {0.0f, 0.0f, c.w, c.h, 0.0f};
        probe->m_nItemW = 5;
        probe->m_nItemH = 5;
        probe->m_nItemMargin = 0;
        probe->Rebuild();  // 5 x 5 cells of 20: rows and columns 5 first... of a 100 x 70 area
        // Cells of 5 without a gap give 25 / 5 = 5 rows and columns. Starting from this known
        // count is what lets the cases with a pitch of 0 show that the old values were kept rather
        // than set to 0.
        probe->m_rcArea = {0.0f, 0.0f, 25.0f, 25.0f, 0.0f};
        probe->Rebuild();
        ASSERT_EQ(probe->GetRows(), 5);
        probe->m_rcArea = {0.0f, 0.0f, c.w, c.h, 0.0f};
        probe->m_nItemW = c.itemW;
        probe->m_nItemH = c.itemH;
        probe->m_nItemMargin = c.itemMargin;
        probe->m_nMarginW = c.marginW;
        probe->m_nMarginH = c.marginH;
        probe->Rebuild();
        EXPECT_EQ(probe->GetRows(), c.rows);
        EXPECT_EQ(probe->GetColumns(), c.columns);
    }
}

TEST_F(InventoryBar, TakesShownObjectsOfItsCategoriesOnly) {
    // The first cases vary the category and class against a bar of category 2 and then one of
    // category 0; the last ones keep the categories equal and vary only the flags. Fading in or
    // out counts as shown even without the visible flag, being merely enabled does not, and a
    // replaced object is refused although visible.
    struct Case {
        int32_t barCategory;
        int32_t category;
        int32_t clsid;
        uint32_t flags;
        bool taken;
    } cases[] = {
        {2, 2, 0, EGLevObjFlags_Visible, true},
        {2, 8, 0, EGLevObjFlags_Visible, true},  // category 8 goes into every bar
        {2, 3, 0, EGLevObjFlags_Visible, false},
        {0, 2, 0, EGLevObjFlags_Visible, true},
        {0, 3, 0, EGLevObjFlags_Visible, true},
        {0, 0, 5, EGLevObjFlags_Visible, true},
        {0, 0, 8, EGLevObjFlags_Visible, true},   // equal categories come first
        {0, 1, 8, EGLevObjFlags_Visible, false},
        {0, 1, 0, EGLevObjFlags_Visible, false},
        {2, 2, 0, EGLevObjFlags_AlphaFadeIn, true},
        {2, 2, 0, EGLevObjFlags_ScaleFadeOut, true},
        {2, 2, 0, EGLevObjFlags_Enable, false},
        {2, 2, 0, EGLevObjFlags_Visible | EGLevObjFlags_Replaced, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bar " << c.barCategory << " object " << c.category << " class "
                                        << c.clsid << " flags " << std::hex << c.flags);
        Held<CItem> object(new CItem(u"thing", c.clsid, c.category));
        // Overwrites the flags instead of adding to them, so nothing the constructor set can
        // decide a case.
        object->m_nFlags = c.flags;
        bar->m_nInventoryCategory = c.barCategory;
        EXPECT_EQ(bar->Accepts(object.get()), c.taken);
    }
}

TEST_F(InventoryBar, LaysItemsOutByOrderColumnByColumnAndRenumbersThem) {
    Make(66.0f, 66.0f);  // 2 x 2 cells of 32 with a gap of 1, offset 0.5
    // Added out of order, with an item of another category among them, so that the result can come
    // only from sorting by the inventory order and filtering.
    CItem* c = scene.Add(u"c", 2, 200);
    CItem* a = scene.Add(u"a", 2, 0);
    CItem* b = scene.Add(u"b", 2, 100);
    CItem* other = scene.Add(u"other", 3, 50);
    Attach();
    ASSERT_EQ(bar->GetItemCount(), 3);
    EXPECT_EQ(bar->PeekItem(0), a);
    EXPECT_EQ(bar->PeekItem(2), c);
    // The grid is 65 wide in an area of 66, so it starts at 0.5; the centres 16.5 and 49.5 are cut
    // to 16 and 49. The second item goes below the first, and the third opens the next column.
    EXPECT_EQ(a->m_vPos, (CGVector3{16.0f, 16.0f, 0.0f}));
    EXPECT_EQ(b->m_vPos, (CGVector3{16.0f, 49.0f, 0.0f}));
    EXPECT_EQ(c->m_vPos, (CGVector3{49.0f, 16.0f, 0.0f}));
    EXPECT_EQ(a->GetViewMode(), CGUIInventory3::kViewModeInventory);
    EXPECT_EQ(other->GetViewMode(), 0);
    EXPECT_EQ(c->m_nInventoryOrder, 200);
    EXPECT_EQ(b->m_nInventoryOrder, 100);
    EXPECT_EQ(other->m_nInventoryOrder, 50);

    // A fading item keeps its place and the next one takes its cell.
    b->m_vPos = {5.0f, 5.0f, 0.0f};
    b->m_nFlags |= EGLevObjFlags_AlphaFadeOut;
    bar->Rebuild();
    EXPECT_EQ(b->m_vPos, (CGVector3{5.0f, 5.0f, 0.0f}));
    EXPECT_EQ(c->m_vPos, (CGVector3{16.0f, 49.0f, 0.0f}));

    // Disabled moves every item away.
    ASSERT_TRUE(bar->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_Disable, nullptr, 0));
    EXPECT_EQ(a->m_vPos, (CGVector3{-10000.0f, -10000.0f, 0.0f}));
    EXPECT_EQ(c->m_vPos, (CGVector3{-10000.0f, -10000.0f, 0.0f}));
    ASSERT_TRUE(bar->OnMessage(u"inventory_", GUIMsg_Command, GUISysCmd_Enable, nullptr, 0));
    EXPECT_EQ(a->m_vPos, (CGVector3{16.0f, 16.0f, 0.0f}));
    EXPECT_FALSE(bar->OnMessage(u"other", GUIMsg_Command, GUISysCmd_Disable, nullptr, 0));
}

TEST_F(InventoryBar, AnAreaSmallerThanTheGridPlacesFromItsCorner) {
    Make(64.0f, 33.0f);  // 1 x 1 cell; the width leaves 32 to share
    CItem* a = scene.Add(u"a", 2, 0);
    CItem* b = scene.Add(u"b", 2, 1);
    // (64 + 1) / 71 is 0 columns, so even the first item has no cell and is put at the far-away
    // position that hidden items get.
    bar->m_nItemW = 70;  // wider than the area: no column, offsets clamped
    Attach();
    EXPECT_EQ(bar->GetColumns(), 0);
    EXPECT_EQ(a->m_vPos, (CGVector3{-10000.0f, -10000.0f, 0.0f}));
    bar->m_nItemW = 32;
    bar->Rebuild();
    // One column of 32 leaves 32 of the width, half of it on each side. The height 33 leaves 1, so
    // the centre of 16.5 is cut to 16. With a capacity of one, b stays away.
    EXPECT_EQ(a->m_vPos, (CGVector3{32.0f, 16.0f, 0.0f}));  // 0 + 16 + 16
    EXPECT_EQ(b->m_vPos, (CGVector3{-10000.0f, -10000.0f, 0.0f}));
}

TEST_F(InventoryBar, ScrollsByRowsAndPullsBackWhenItemsGo) {
    Make(66.0f, 33.0f);  // 1 row, 2 columns
    std::vector<CItem*> items;
    for (int32_t i = 0; i < 5; ++i) items.push_back(scene.Add(std::u16string(1, u'a' + i).c_str(), 2, i));
    bar->m_pOnScrollLeft_Enable_CmdMsgArray.Adopt(Posting(u"left+"));
    bar->m_pOnScrollLeft_Disable_CmdMsgArray.Adopt(Posting(u"left-"));
    bar->m_pOnScrollRight_Enable_CmdMsgArray.Adopt(Posting(u"right+"));
    bar->m_pOnScrollRight_Disable_CmdMsgArray.Adopt(Posting(u"right-"));
    Attach();
    // Attaching may already have posted button messages; only those caused by scrolling are to be
    // counted.
    handler.seen.clear();
    EXPECT_FALSE(bar->CanScrollLeft());
    EXPECT_TRUE(bar->CanScrollRight());  // 5 >= (2 + 1) x 1 + 0

    // The step is one column, here one item. Both buttons are then enabled: the first shown is
    // above 0, and 5 >= (2 + 1) x 1 + 1 still allows another step.
    ASSERT_TRUE(bar->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_ScrollRight, nullptr, 0));
    EXPECT_EQ(bar->GetFirstShown(), 1);
    EXPECT_EQ(gameguitest::Seen(handler), "left+ right+");
    // Scrolling has changed the first shown index; the positions are checked after a Rebuild has
    // laid the items out from it.
    bar->Rebuild();
    EXPECT_EQ(items[0]->m_vPos.x, -10000.0f);
    EXPECT_EQ(items[1]->m_vPos, (CGVector3{16.0f, 16.0f, 0.0f}));  // the column shift
    EXPECT_EQ(items[2]->m_vPos, (CGVector3{49.0f, 16.0f, 0.0f}));
    bar->ScrollRight();
    bar->ScrollRight();
    EXPECT_EQ(bar->GetFirstShown(), 3);  // 5 >= 2 + 3, then 5 < 3 + 3: no further
    handler.seen.clear();
    bar->ScrollLeft();
    EXPECT_EQ(bar->GetFirstShown(), 2);
    EXPECT_EQ(gameguitest::Seen(handler), "left+ right+");
    // Setting the index posts nothing by itself, so the button messages come from the call after
    // it. Back at 0 the left button is disabled while the right one stays enabled.
    bar->SetFirstShown(0);
    bar->UpdateScrollButtons();
    EXPECT_EQ(gameguitest::Seen(handler), "left+ right+ left- right+");
    bar->SetFirstShown(2);

    // Items leave: fewer than first shown + capacity pull the first back.
    for (int32_t i = 4; i >= 2; --i) scene.root->RemoveChild(items[static_cast<size_t>(i)]);
    bar->Rebuild();
    EXPECT_EQ(bar->GetFirstShown(), 0);
    EXPECT_EQ(items[0]->m_vPos, (CGVector3{16.0f, 16.0f, 0.0f}));
}

// A grid of cells of 1 over a huge area holds more cells than the int32
// range: scrolling, finding an item's column and drawing count them without
// overflow.
TEST_F(InventoryBar, AGridOfMoreCellsThanTheIntegersScrollsAndDraws) {
    // The width holds 3,000,000,000 columns of 1, which are held at INT32_MAX. Adding one column,
    // or multiplying by the two rows, would already overflow in 32 bits.
    Make(3.0e9f, 2.0f);
    bar->m_nItemW = 1;
    bar->m_nItemH = 1;
    bar->m_nItemMargin = 0;
    CItem* item = scene.Add(u"a", 2, 0);
    Attach();
    ASSERT_EQ(bar->GetRows(), 2);
    ASSERT_EQ(bar->GetColumns(), INT32_MAX);
    EXPECT_FALSE(bar->CanScrollRight());
    // Finding the item in view needs the end of the visible range, first shown plus rows times
    // columns, which is the product that does not fit in 32 bits.
    EXPECT_TRUE(bar->ScrollToItem(item)) << "already in view";
    EXPECT_EQ(bar->GetFirstShown(), 0);
    Held<CGERenderer> renderer(new CGERenderer());
    EXPECT_TRUE(bar->Render(renderer.get()));
}

TEST_F(InventoryBar, KeepsTheFirstShownWhileAnObjectIsDragged) {
    Held<CGUIManager3> manager(new CGUIManager3());
    ASSERT_TRUE(manager->Init(nullptr, nullptr));
    // Stands in for the level the manager asks about the cursor object, so a drag can be switched
    // on and off here without a real one.
    guitest::CFakeLevel link;
    manager->SetLevelLink(&link);
    Held<CGUIWnd3> window(new CGUIWnd3());
    window->AddChild(bar.get());
    ASSERT_TRUE(manager->AddWindow(window.get()));
    Make(66.0f, 33.0f);
    for (int32_t i = 0; i < 4; ++i) scene.Add(std::u16string(1, u'a' + i).c_str(), 2, i);
    Attach();
    // One past the last useful index: four items in two cells allow at most 4 - 2 = 2. The
    // pull-back waits while something is on the cursor and happens in the first Rebuild after the
    // drop.
    bar->SetFirstShown(3);
    link.cursorObject = &link.pickedObject;
    bar->Rebuild();
    EXPECT_EQ(bar->GetFirstShown(), 3);
    link.cursorObject = nullptr;
    bar->Rebuild();
    EXPECT_EQ(bar->GetFirstShown(), 2);
    // The fake link is declared after the manager and is destroyed before it, so the manager is
    // cleaned up while the link still exists.
    manager->CleanUp();
}

TEST_F(InventoryBar, ScrollToItemMakesItsColumnTheLastVisible) {
    Make(66.0f, 33.0f);  // 1 row, 2 columns
    std::vector<CItem*> items;
    for (int32_t i = 0; i < 6; ++i) items.push_back(scene.Add(std::u16string(1, u'a' + i).c_str(), 2, i));
    Attach();
    // The call lays the bar out itself: the position below is checked without a Rebuild in
    // between. Items 4 and 5 are then shown, the wanted one in the second column.
    EXPECT_TRUE(bar->ScrollToItem(items[5]));
    EXPECT_EQ(bar->GetFirstShown(), 4);  // 1 x (5 / 1 - 2 + 1)
    EXPECT_EQ(items[5]->m_vPos, (CGVector3{49.0f, 16.0f, 0.0f}));
    // Going back, the item's column becomes the first visible one instead. The formula used for
    // going forward would give 1 x (1 / 1 - 2 + 1) = 0.
    EXPECT_TRUE(bar->ScrollToItem(items[1]));
    EXPECT_EQ(bar->GetFirstShown(), 1);
    EXPECT_TRUE(bar->ScrollToItem(items[2]));  // already visible
    EXPECT_EQ(bar->GetFirstShown(), 1);
    Held<CItem> stranger(new CItem(u"stranger"));
    EXPECT_FALSE(bar->ScrollToItem(stranger.get()));

    Held<CGUIInventory3> empty(new CGUIInventory3());
    // (10 + 1) / 33 gives 0 rows. The column of an item is its index divided by the rows, so this
    // case has to be turned down before the division.
    empty->m_rcArea = {0.0f, 0.0f, 66.0f, 10.0f, 0.0f};  // no row
    empty->m_nInventoryCategory = 2;
    empty->AttachLevel(scene.root.get());
    empty->Rebuild();
    EXPECT_FALSE(empty->ScrollToItem(items[5]));
    empty->Clear();
}

TEST_F(InventoryBar, AnswersPlaceQueriesOfItsCategoryWithTheFirstVisibleCell) {
    Make(66.0f, 33.0f);
    for (int32_t i = 0; i < 5; ++i) scene.Add(std::u16string(1, u'a' + i).c_str(), 2, i);
    Attach();
    // Moves the first shown to 1, so the answer can be told apart from one that simply names the
    // first item.
    bar->ScrollRight();
    CGInvPlaceQuery query;
    query.m_nCategory = 2;
    scene.root->NotifyCmdListeners(EGInvCmd_PlaceObject, &query);
    // The rectangle is centred on the origin, half a cell of 32 each way; it gives the size, not
    // the place on the screen. The insert index is the first shown item, and the key 99 is one
    // below 100 x 1, which sorts a new item just before it.
    EXPECT_EQ(query.m_fLeft, -16.0f);
    EXPECT_EQ(query.m_fTop, -16.0f);
    EXPECT_EQ(query.m_fRight, 16.0f);
    EXPECT_EQ(query.m_fBottom, 16.0f);
    EXPECT_EQ(query.m_fReserved, 0.0f);
    EXPECT_EQ(query.m_nInsertIndex, 1);
    EXPECT_EQ(query.m_nOrderKey, 99);

    CGInvPlaceQuery other;
    other.m_nCategory = 3;
    scene.root->NotifyCmdListeners(EGInvCmd_PlaceObject, &other);
    EXPECT_EQ(other.m_fRight, 0.0f);
    EXPECT_EQ(other.m_nOrderKey, 0);

    bar->m_nItemW = 33;  // whole-number halves
    // Called directly, the answer is written without a look at the category; the check that left
    // this same query untouched above belongs to the command's handling. Half of 33 is cut to 16,
    // not 16.5.
    bar->AnswerPlaceQuery(other);
    EXPECT_EQ(other.m_fLeft, -16.0f);
    EXPECT_EQ(other.m_fRight, 16.0f);
}

TEST_F(InventoryBar, FrameCommandsRebuildScrollAndAnnounce) {
    Make(66.0f, 33.0f);
    bar->m_pOnChangeCmdMsgArray.Adopt(Posting(u"change"));
    std::vector<CItem*> items;
    for (int32_t i = 0; i < 4; ++i) items.push_back(scene.Add(std::u16string(1, u'a' + i).c_str(), 2, i));
    Attach();
    EXPECT_EQ(bar->GetItemCount(), 4);
    // Code 0, sent by every add, rebuilds the bar.
    CItem* late = scene.Add(u"late", 2, 10);
    EXPECT_EQ(bar->GetItemCount(), 5);
    // Changing the flags tells nobody. The item is dropped only when the Arrange command makes the
    // bar collect its items again.
    late->m_nFlags = 0;
    scene.root->NotifyCmdListeners(EGInvCmd_Arrange, nullptr);
    EXPECT_EQ(bar->GetItemCount(), 4);

    handler.seen.clear();
    // The added item is brought into view before the announcement: index 3 in two columns gives a
    // first shown of 3 - 2 + 1 = 2.
    scene.root->NotifyCmdListeners(EGInvCmd_ObjectAdded, items[3]);
    EXPECT_EQ(bar->GetFirstShown(), 2);
    EXPECT_EQ(gameguitest::Seen(handler), "change");
    handler.seen.clear();
    // An object of a category the bar does not take causes no announcement.
    Held<CItem> foreign(new CItem(u"foreign", 0, 3));
    scene.root->NotifyCmdListeners(EGInvCmd_ObjectAdded, foreign.get());
    EXPECT_EQ(gameguitest::Seen(handler), "");
    scene.root->NotifyCmdListeners(EGInvCmd_ActiveFrameChanged, nullptr);
    scene.root->NotifyCmdListeners(EGInvCmd_SilhouetteFound, items[0]);  // no particle rect: nothing
    EXPECT_EQ(gameguitest::Seen(handler), "");
}

TEST_F(InventoryBar, PostsContentMessagesOnlyWhenTheSignatureChanges) {
    Make(66.0f, 66.0f);
    gameguitest::PostContentNames(*bar);
    Attach();
    // The bar is attached and still empty, so this add alone brings the first content messages.
    CItem* a = scene.Add(u"a", 2, 0);
    EXPECT_EQ(gameguitest::Seen(handler), "change add");
    handler.seen.clear();
    bar->Rebuild();
    EXPECT_EQ(gameguitest::Seen(handler), "");

    // The signature covers the names, not just the count. With as many items as before, the change
    // is reported as an addition.
    a->SetName(u"b");  // same count, other names
    bar->Rebuild();
    EXPECT_EQ(gameguitest::Seen(handler), "change add");
    handler.seen.clear();

    // A saved game's block: the same content announces nothing after it.
    std::unique_ptr<CGUIControlDataBlock> block(bar->CreateDataBlock());
    ASSERT_EQ(block->GetType(), GUIBlock_Inventory);
    const int32_t saved = bar->GetSignature();
    // Moves the bar to a different signature, then the old name is put back without a Rebuild.
    // Applying the block restores the saved signature, so the next Rebuild finds equal content and
    // stays silent; without the block it would announce c turning into b.
    a->SetName(u"c");
    bar->Rebuild();
    handler.seen.clear();
    a->SetName(u"b");
    ASSERT_TRUE(bar->ApplyDataBlock(block.get()));
    EXPECT_EQ(bar->GetSignature(), saved);
    bar->Rebuild();
    EXPECT_EQ(gameguitest::Seen(handler), "");

    // Hidden rather than removed, so the item is still in the frame but no longer taken. The count
    // falls to 0, which posts the empty message ahead of the change and the removal.
    a->m_nFlags = 0;
    bar->Rebuild();
    EXPECT_EQ(gameguitest::Seen(handler), "empty change del");
    handler.seen.clear();
    bar->Rebuild();
    EXPECT_EQ(gameguitest::Seen(handler), "");
}

TEST_F(InventoryBar, ContentMessagesWaitForVisibilityWhenAskedTo) {
    Make(66.0f, 66.0f);
    bar->m_pOnChangeCmdMsgArray.Adopt(Posting(u"change"));
    bar->m_pOnAddElemCmdMsgArray.Adopt(Posting(u"add"));
    // Set before Attach, since the first Rebuild may already post. The items are collected as
    // usual while the bar is hidden; only the messages are held back.
    bar->m_blExecEventsOnlyVisible = true;
    bar->SetVisibleFlag(false);
    Attach();
    scene.Add(u"a", 2, 0);
    EXPECT_EQ(gameguitest::Seen(handler), "");
    EXPECT_EQ(bar->GetItemCount(), 1);
}

TEST_F(InventoryBar, ConstructButtonsFollowTheirFramesRules) {
    Make(66.0f, 66.0f);
    // Replaces the category that Make has set, so the bar runs as one of category 0 in this test.
    bar->m_nInventoryCategory = 0;
    Held<CGLevelFrame> box(new CGLevelFrame());
    box->SetName(u"Box");
    scene.root->AddChildFrame(box.get());
    Attach();
    struct Case {
        bool enableDisable;
        bool objective;
        int32_t state;
    } cases[] = {{true, false, 3}, {true, true, 0}, {false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enableDisable << c.objective);
        Held<CGConstructButtonLevelObject> button(new CGConstructButtonLevelObject());
        button->SetName(u"btn");
        button->SetFramePath(u"Root\\Box");
        button->m_nFlags |= EGLevObjFlags_Visible;
        button->m_blEnableDisableState = c.enableDisable;
        // Starts in a state that no case expects, so a result of 3 or 0 shows that the bar has
        // changed it during the add.
        button->SetState(1);
        // The box is shared by all cases, so the bit is cleared as well as set. A button with the
        // enable/disable rule goes to 3 while its frame lacks the bit and to 0 once it has it;
        // without the rule the result is 0.
        box->m_nFlags = c.objective ? box->m_nFlags | 0x20000000u : box->m_nFlags & ~0x20000000u;
        scene.root->AddChild(button.get());
        EXPECT_EQ(button->GetState(), c.state);
        scene.root->RemoveChild(button.get());
    }
    Held<CGConstructButtonLevelObject> lost(new CGConstructButtonLevelObject());
    lost->SetName(u"lost");
    // No frame answers to this path, so there is nothing to derive a state from and the button
    // keeps its 1.
    lost->SetFramePath(u"Root\\Nowhere");
    lost->m_nFlags |= EGLevObjFlags_Visible;
    lost->SetState(1);
    scene.root->AddChild(lost.get());
    EXPECT_EQ(lost->GetState(), 1);
    scene.root->RemoveChild(lost.get());
}

}  // namespace
}  // namespace KV3
