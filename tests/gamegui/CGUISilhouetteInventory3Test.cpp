// The silhouette inventory: the row or the pages, the first shown index,
// the cursor, construct buttons, data block and copies.
#include <gtest/gtest.h>

#include "gamegui/CGUISilhouetteInventory3.h"
#include "gui/CGUIManager3.h"
#include "objects/CGConstructButtonLevelObject.h"
#include "tests/gamegui/GameGuiTestSupport.h"
#include "tests/gui/GuiManagerTestSupport.h"

namespace KV3 {
namespace {

using gameguitest::CItem;
using gameguitest::Held;
using gameguitest::Posting;
using gameguitest::SLevel;
using kv3test::CountedTree;

// Items of 40 with a gap of 4 and a margin of 10 (height 40, margin 0).
class SilhouetteInventory : public ::testing::Test {
protected:
    // One step from item to item is 40 + 4 = 44, and an item's position is its centre, 20 from its
    // corner. The positions expected below follow from these two numbers.
    void SetUp() override {
        control->m_nInventoryCategory = 3;
        control->m_nItemW = 40;
        control->m_nItemH = 40;
        control->m_nItemMargin = 4;
        control->m_nMarginW = 10;
        control->m_nMarginH = 0;
        control->SetHandler(&handler);
    }
    // The area has to be set before Rebuild, since its width decides between the row and the
    // pages.
    void Attach(float w, float h) {
        control->m_rcArea = {0.0f, 0.0f, w, h, 0.0f};
        control->AttachLevel(scene.root.get());
        control->Rebuild();
    }
    void TearDown() override {
        // The handler is destroyed before the control, as it is declared after it, so it is
        // detached first.
        control->SetHandler(nullptr);
        control->Clear();
    }

    SLevel scene{true};
    Held<CGUISilhouetteInventory3> control{new CGUISilhouetteInventory3()};
    guitest::CRecordingHandler handler;
};

TEST_F(SilhouetteInventory, ARowNeedsTheItemsGapsAndOneMargin) {
    struct Case {
        // Three items need 3 * 40 + 2 * 4 + 10 = 138. A width of 138 still gives the row (mode 1),
        // and one less switches to the pages (mode 2).
        float width;
        int32_t mode;
    } cases[] = {{138.0f, 1}, {137.0f, 2}, {500.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // Each width gets a level of its own, so no objects or listeners carry over from the case
        // before.
        SLevel own;
        Held<CGUISilhouetteInventory3> probe(new CGUISilhouetteInventory3());
        probe->m_nInventoryCategory = 3;
        probe->m_nItemW = 40;
        probe->m_nItemH = 40;
        probe->m_nItemMargin = 4;
        probe->m_nMarginW = 10;
        for (const char16_t* name : {u"a", u"b", u"c"}) own.Add(name, 3, 0);
        probe->m_rcArea = {0.0f, 0.0f, c.width, 40.0f, 0.0f};
        probe->AttachLevel(own.root.get());
        probe->Rebuild();
        EXPECT_EQ(probe->GetLayoutMode(), c.mode);
        probe->Clear();
    }
}

TEST_F(SilhouetteInventory, TheRowIsCentredAndPlacesEveryItem) {
    CItem* a = scene.Add(u"a", 3, 0);
    CItem* b = scene.Add(u"b", 3, 1);
    CItem* c = scene.Add(u"c", 3, 2);
    control->SetFirstShown(7);  // past the count: plays no part in a row
    Attach(200.0f, 60.0f);
    ASSERT_EQ(control->GetLayoutMode(), 1);
    EXPECT_EQ(control->GetRows(), 1);
    EXPECT_EQ(control->GetColumns(), 3);
    // offsetX = (200 - 128) / 2 + 10 = 46, offsetY = (60 - 40) / 2 = 10.
    EXPECT_EQ(a->m_vPos, (CGVector3{66.0f, 30.0f, 0.0f}));
    // The centres are one step of 44 apart: 46 + 20 = 66, then 110 and 154.
    EXPECT_EQ(b->m_vPos, (CGVector3{110.0f, 30.0f, 0.0f}));
    EXPECT_EQ(c->m_vPos, (CGVector3{154.0f, 30.0f, 0.0f}));
    // The index is kept as it was set, neither used nor clamped while the row is shown.
    EXPECT_EQ(control->GetFirstShown(), 7);
    // As ranks times 100 are handed out, the third item gets 200.
    EXPECT_EQ(c->m_nInventoryOrder, 200);
    EXPECT_TRUE(control->OnMessage(control->GetID(), GUIMsg_Command, GUISysCmd_Disable, nullptr, 0));
    EXPECT_EQ(a->m_vPos, (CGVector3{-10000.0f, -10000.0f, 0.0f}));
}

TEST_F(SilhouetteInventory, PagesNeverPullTheFirstShownIndexBack) {
    // 100 wide: one column ((100 - 20 + 4) / 44) and one row, one item a
    // page; six items need 274 for a row, four still 182.
    CItem* items[6];
    const char16_t* names[] = {u"a", u"b", u"c", u"d", u"e", u"f"};
    for (int32_t i = 0; i < 6; ++i) items[i] = scene.Add(names[i], 3, i);
    Attach(100.0f, 40.0f);
    ASSERT_EQ(control->GetLayoutMode(), 2);
    ASSERT_EQ(control->GetRows(), 1);
    ASSERT_EQ(control->GetColumns(), 1);
    // Six items on pages of one end at index 5, so the sixth call has nowhere to go and must leave
    // the index there.
    for (int i = 0; i < 6; ++i) control->ScrollRight();
    control->Rebuild();
    ASSERT_EQ(control->GetFirstShown(), 5);
    // offsetX (100 - 40) / 2 = 30, the origin shifted back by five columns.
    EXPECT_EQ(items[5]->m_vPos.x, 50.0f);
    // Hiding two items leaves indices 0 to 3, while the first shown index stays at 5, past the
    // last of them. Four items need 182, so the pages remain.
    items[5]->m_nFlags = 0;
    items[4]->m_nFlags = 0;
    control->Rebuild();
    ASSERT_EQ(control->GetLayoutMode(), 2);
    EXPECT_EQ(control->GetFirstShown(), 5) << "the last page stays empty until the player scrolls left";
    // No item falls on the page shown, so all four are moved away.
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(items[i]->m_vPos, (CGVector3{-10000.0f, -10000.0f, 0.0f})) << i;
}

// An area its record holds is finite, but its width or height can be more
// than a float measures: the row (wide enough) and the pages (too narrow
// for the row) then place their items at the int32 end on that axis.
TEST_F(SilhouetteInventory, AnAreaBeyondTheInt32RangePlacesItemsAtItsEnd) {
    // The value is finite, but the distance from -3.0e38 to 3.0e38 is 6.0e38, above the largest
    // float of about 3.4e38, so the measured size becomes infinite.
    constexpr float kHuge = 3.0e38f;
    // This is the int32 maximum 2147483647 as a float, which rounds up to the next power of two.
    constexpr float kEnd = 2147483648.0f;
    struct Case {
        CGRect area;
        int32_t mode;
        CGVector3 first;
    } cases[] = {
        {{-kHuge, 0.0f, kHuge, 60.0f, 0.0f}, CGUISilhouetteInventory3::kLayoutRow, {kEnd, 30.0f, 0.0f}},
        {{0.0f, -kHuge, 100.0f, kHuge, 0.0f}, CGUISilhouetteInventory3::kLayoutPages, {50.0f, kEnd, 0.0f}},
    };
    CItem* a = scene.Add(u"a", 3, 0);
    scene.Add(u"b", 3, 1);
    scene.Add(u"c", 3, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        control->m_rcArea = c.area;
        // The control is written to a record and read back, so the test runs on an area that has
        // passed through loading and not on one merely assigned.
        CountedTree<CGUIControl3> read(guitest::ReadRecord(guitest::RecordOf(control.get())));
        auto* back = dynamic_cast<CGUISilhouetteInventory3*>(read.get());
        ASSERT_NE(back, nullptr);
        back->AttachLevel(scene.root.get());
        back->Rebuild();
        EXPECT_EQ(back->GetLayoutMode(), c.mode);
        // Only the oversized axis goes to the end. The other is placed as usual: (60 - 40) / 2 +
        // 20 = 30 for the row and (100 - 40) / 2 + 20 = 50 for the pages.
        EXPECT_EQ(a->m_vPos, c.first);
        // The control lets go of the frame here, so that the next case's control is the only one
        // of the two arranging the same objects.
        back->AttachLevel(nullptr);
    }
}

TEST_F(SilhouetteInventory, OnlyDraggableItemsShowTheDragCursor) {
    Held<CGUIManager3> manager(new CGUIManager3());
    ASSERT_TRUE(manager->Init(nullptr, nullptr));
    Held<CGUIWnd3> window(new CGUIWnd3());
    window->AddChild(control.get());
    ASSERT_TRUE(manager->AddWindow(window.get()));
    CItem* a = scene.Add(u"a", 3, 0);
    Attach(200.0f, 60.0f);
    ASSERT_EQ(a->m_vPos.x, 110.0f);  // (200 - 40) / 2 + 10 + 20
    // An item needs both the enable and the drag flag to set the drag cursor. An enabled item
    // without the drag flag still answers when the control has a cursor id of its own.
    struct Case {
        uint32_t flags;
        const char16_t* ownCursor;
        int32_t answer;
    } cases[] = {
        {EGLevObjFlags_Visible | EGLevObjFlags_Enable, u"", 0},
        {EGLevObjFlags_Visible | EGLevObjFlags_Enable, u"own", GUIMouse_CursorSet},  // the control's own
        {EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_DragAndDrop, u"", GUIMouse_CursorSet},
        {EGLevObjFlags_Visible | EGLevObjFlags_DragAndDrop, u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags);
        a->m_nFlags = c.flags;
        control->m_strMouseCurID.Assign(c.ownCursor);
        EXPECT_EQ(control->OnMouseOver(110.0f, 30.0f, 0), c.answer);
    }
    manager->CleanUp();
}

TEST_F(SilhouetteInventory, NoHoverPulseAndNoConstructButtonsTouched) {
    CItem* a = scene.Add(u"a", 3, 0);
    Held<CGLevelFrame> box(new CGLevelFrame());
    box->SetName(u"Box");
    scene.root->AddChildFrame(box.get());
    Attach(200.0f, 60.0f);
    // A bar would disable this button: nothing can fire from its frame.
    Held<CGConstructButtonLevelObject> button(new CGConstructButtonLevelObject());
    button->SetName(u"button");
    // The path names the frame added above, so the button does point at an existing frame, one
    // without any objects.
    button->SetFramePath(u"Root\\Box");
    button->m_nInventoryCategory = 3;
    button->m_nFlags |= EGLevObjFlags_Visible;
    button->m_blEnableDisableState = true;
    button->SetState(1);
    scene.root->AddChild(button.get());
    // The button was added after the control was attached and no Rebuild follows, so the count of
    // two shows that the control notices new objects by itself.
    EXPECT_EQ(control->GetItemCount(), 2);
    // The button counts as an item, but the control must not change its state.
    EXPECT_EQ(button->GetState(), 1);
    control->OnMouseMove(a->m_vPos.x, a->m_vPos.y, 0);
    EXPECT_EQ(control->PeekHovered(), a);
    // The item is hovered, yet its own hover state stays at 0.
    EXPECT_EQ(a->m_nHoverState, 0) << "no pulse started";
    scene.root->RemoveChild(button.get());
}

TEST_F(SilhouetteInventory, SavesOnlyTheCommonBlockAndCopiesOnlyFromItsKind) {
    std::unique_ptr<CGUIControlDataBlock> block(control->CreateDataBlock());
    // The block has the common type, not the inventory type that carries a content signature.
    EXPECT_EQ(block->GetType(), GUIBlock_Control);
    Held<CGUIInventory3> bar(new CGUIInventory3());
    bar->m_nItemW = 77;
    Held<CGUISilhouetteInventory3> copy(new CGUISilhouetteInventory3());
    copy->CopyFrom(bar.get());
    // The source is of another inventory class, so nothing is taken from it and the width keeps
    // its initial 32 instead of 77.
    EXPECT_EQ(copy->m_nItemW, 32);
    copy->CopyFrom(control.get());
    // The fixture's control is of the same class, and its width of 40 is taken over.
    EXPECT_EQ(copy->m_nItemW, 40);
    EXPECT_FALSE(copy->m_blObjectsZoomEnable);
    // A search from the end limited to position 0 can only match at the start, so this checks that
    // the id begins with the prefix.
    EXPECT_EQ(std::u16string(copy->GetID()).rfind(u"silinv_", 0), 0u);
    copy->Clear();
}

}  // namespace
}  // namespace KV3
