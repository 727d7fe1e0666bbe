// The placeable inventory: places by order and by element id, disabling,
// content messages, place queries, the hovered object, tooltip pane, cursor
// and drawing of the places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamegui/CGUICharacterBox3.h"
#include "gamegui/CGUIPlaceableInventory3.h"
#include "gamegui/CGUISilhouetteInventory3.h"
#include "gamegui/CGUISignatureDataBlock.h"
#include "gui/CGUIManager3.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFontR.h"
#include "scene/CGLogicVM.h"
#include "foundation/CStrLocTable.h"
#include "tests/gamegui/GameGuiTestSupport.h"
#include "tests/gamegui/SmallFontKit.h"
#include "tests/gui/GuiFontSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using gameguitest::CItem;
using gameguitest::Held;
using gameguitest::SLevel;

// A control over {0, 0, 100, 60} (centre (50, 30)) with three places at
// (-30, 0), (0, 0) and (30.5, -10), holding category 7.
class PlaceableInventory : public ::testing::Test {
protected:
    // Places are stored as offsets from the centre of the area, (50, 30) here. They work out to
    // (20, 30) for "a", (50, 30) for "b" and (80.5, 20) for "c", the points the tests below
    // expect.
    void SetUp() override {
        control->m_rcArea = {0.0f, 0.0f, 100.0f, 60.0f, 0.0f};
        control->AddElement(-30.0f, 0.0f, u"a");
        control->AddElement(0.0f, 0.0f, u"b");
        control->AddElement(30.5f, -10.0f, u"c");
        control->SetHandler(&handler);
    }
    // Tests that check placement add their objects first, because the single Arrange call here is
    // what puts them on the places.
    void Attach() {
        control->AttachLevel(scene.root.get());
        control->Arrange();
    }
    void TearDown() override {
        // The handler is declared after the control and so is destroyed before it. It has to be
        // detached here, or the control would be left with a pointer to a dead handler.
        control->SetHandler(nullptr);
        control->Clear();
    }

    SLevel scene{true};
    Held<CGUIPlaceableInventory3> control{new CGUIPlaceableInventory3()};
    guitest::CRecordingHandler handler;
};

// The objects are added in the order d, b, a, c, so only their order numbers 40, 20, 10 and 30 can
// explain the places they get.
TEST_F(PlaceableInventory, ObjectsTakeThePlacesInInventoryOrder) {
    CItem* d = scene.Add(u"d", 7, 40);
    CItem* b = scene.Add(u"b", 7, 20);
    CItem* a = scene.Add(u"a", 7, 10);
    CItem* c = scene.Add(u"c", 7, 30);
    CItem* other = scene.Add(u"other", 2, 0);
    d->m_vPos = {1.0f, 2.0f, 0.0f};
    Attach();
    // The count covers every object of category 7, including d, which finds no place left. The
    // object of category 2 is not counted.
    EXPECT_EQ(control->GetPlacedCount(), 4);
    EXPECT_EQ(a->m_vPos, (CGVector3{20.0f, 30.0f, 0.0f}));
    EXPECT_EQ(b->m_vPos, (CGVector3{50.0f, 30.0f, 0.0f}));
    EXPECT_EQ(c->m_vPos, (CGVector3{80.0f, 20.0f, 0.0f}));  // 80.5 cut
    EXPECT_EQ(d->m_vPos, (CGVector3{1.0f, 2.0f, 0.0f})) << "past the last place an object stays";
    EXPECT_EQ(other->m_vPos, (CGVector3{}));
    // Arrange writes the orders anew as rank times 100: a goes from 10 to 0, and d, fourth in
    // rank, from 40 to 300 although it got no place.
    EXPECT_EQ(a->m_nInventoryOrder, 0);
    EXPECT_EQ(d->m_nInventoryOrder, 300);

    Held<CGERenderer> renderer(new CGERenderer());
    control->Render(renderer.get());
    EXPECT_EQ(a->m_nRenders + b->m_nRenders + c->m_nRenders, 3);
    EXPECT_EQ(d->m_nRenders, 0) << "only as many objects as places are drawn";
}

// A place beyond the int32 range is cut to the range's nearest end.
TEST_F(PlaceableInventory, APlaceBeyondTheIntegersClampsToTheirEnds) {
    Held<CGUIPlaceableInventory3> far(new CGUIPlaceableInventory3());
    far->m_rcArea = {0.0f, 0.0f, 100.0f, 60.0f, 0.0f};
    // Both offsets are finite floats, but far outside what an int32 can hold once the centre is
    // added.
    far->AddElement(3.0e38f, -3.0e38f, u"a");
    CItem* a = scene.Add(u"a", 7, 10);
    far->AttachLevel(scene.root.get());
    far->Arrange();
    // The upper end 2147483647 has no exact float, so it reads back as 2147483648. The lower end
    // is exact.
    EXPECT_EQ(a->m_vPos, (CGVector3{2147483648.0f, -2147483648.0f, 0.0f}));
    far->Clear();
}

// Forty objects whose orders take two values in turn: each value's objects
// keep the order the frame holds them in (a sort that lost ties would mix
// them at this count), seen in the orders the arrangement hands out.
TEST_F(PlaceableInventory, ObjectsOfEqualOrderKeepTheFrameOrder) {
    std::vector<CItem*> items;
    // Even indices get order 20 and odd ones order 10, so all twenty odd objects must come before
    // the even ones.
    for (int32_t i = 0; i < 40; ++i) items.push_back(scene.Add(u"item", 7, i % 2 == 0 ? 20 : 10));
    Attach();
    for (int32_t i = 0; i < 40; ++i) {
        // Odd objects take ranks 0 to 19 and even ones 20 to 39. Object 5 has rank 5 / 2 = 2 and
        // order 200, while object 4 has rank 20 + 2 = 22 and order 2200.
        const int32_t rank = i % 2 == 0 ? 20 + i / 2 : i / 2;
        EXPECT_EQ(items[i]->m_nInventoryOrder, rank * 100) << "object " << i;
    }
}

TEST_F(PlaceableInventory, ByElementIdAnObjectStandsOnlyOnItsOwnPlace) {
    // With this flag the object's name is matched against the element ids, and the order numbers
    // no longer pick the place. The object "c" takes the third place though it is the only one
    // placed.
    control->m_blSortByElementPositionId = true;
    CItem* c = scene.Add(u"c", 7, 0);
    CItem* stray = scene.Add(u"stray", 7, 1);
    CItem* wrong = scene.Add(u"a", 2, 2);  // named by a place, of another category
    stray->m_vPos = {5.0f, 6.0f, 0.0f};
    Attach();
    EXPECT_EQ(control->GetPlacedCount(), 1);
    EXPECT_EQ(c->m_vPos, (CGVector3{80.0f, 20.0f, 0.0f}));
    // An object whose name matches no element id keeps the position it had; it is neither moved to
    // a free place nor sent away.
    EXPECT_EQ(stray->m_vPos, (CGVector3{5.0f, 6.0f, 0.0f}));
    EXPECT_EQ(wrong->m_vPos, (CGVector3{}));
    // The signature counts only the placed object.
    Held<CGUIPlaceableInventory3> alone(new CGUIPlaceableInventory3());
    // This control has one place where the fixture's has three, yet the signatures must agree:
    // places that stay empty add nothing to it.
    alone->AddElement(0.0f, 0.0f, u"c");
    alone->m_blSortByElementPositionId = true;
    alone->AttachLevel(scene.root.get());
    alone->Arrange();
    EXPECT_EQ(alone->GetSignature(), control->GetSignature());
    alone->Clear();
}

TEST_F(PlaceableInventory, DisableMovesEveryPlacedObjectAway) {
    CItem* a = scene.Add(u"a", 7, 0);
    CItem* b = scene.Add(u"b", 7, 1);
    Attach();
    // A command is taken only when it carries the control's own id, and the return value tells
    // whether it was taken.
    EXPECT_TRUE(control->OnMessage(control->GetID(), GUIMsg_Command, GUISysCmd_Disable, nullptr, 0));
    // Disabling does not hide the objects by their flags. It moves them to (-10000, -10000), far
    // outside the area.
    EXPECT_EQ(a->m_vPos, (CGVector3{-10000.0f, -10000.0f, 0.0f}));
    EXPECT_EQ(b->m_vPos, (CGVector3{-10000.0f, -10000.0f, 0.0f}));
    EXPECT_FALSE(control->OnMessage(u"someone_else", GUIMsg_Command, GUISysCmd_Enable, nullptr, 0));
    // The enable command arranges the places itself: the object is back on its place without a
    // call to Arrange from here.
    EXPECT_TRUE(control->OnMessage(control->GetID(), GUIMsg_Command, GUISysCmd_Enable, nullptr, 0));
    EXPECT_EQ(a->m_vPos, (CGVector3{20.0f, 30.0f, 0.0f}));
}

TEST_F(PlaceableInventory, ContentMessagesTellGrowthFromShrinking) {
    gameguitest::PostContentNames(*control);
    CItem* a = scene.Add(u"a", 7, 0);
    CItem* b = scene.Add(u"b", 7, 1);
    Attach();
    // The first arrangement goes from no objects to two, which counts as growth.
    EXPECT_EQ(gameguitest::Seen(handler), "change add");
    handler.seen.clear();
    // The new name changes the signature while the count stays at two. An equal count is announced
    // as an addition, so only a smaller count gives "del".
    a->SetName(u"x");  // replaced by another of the same count
    control->Arrange();
    EXPECT_EQ(gameguitest::Seen(handler), "change add");
    handler.seen.clear();
    // Without the visible flag the object drops out of the content although it is still a child of
    // the frame, so the count falls from two to one.
    b->m_nFlags = 0;
    control->Arrange();
    EXPECT_EQ(gameguitest::Seen(handler), "change del");
    handler.seen.clear();
    a->m_nFlags = 0;
    control->Arrange();
    // Losing the last object posts the "empty" message ahead of the usual pair for a shrinking
    // content.
    EXPECT_EQ(gameguitest::Seen(handler), "empty change del");
    handler.seen.clear();

    // A saved signature announces nothing for the same content.
    a->m_nFlags = EGLevObjFlags_Visible;
    std::unique_ptr<CGUIControlDataBlock> block(control->CreateDataBlock());
    ASSERT_EQ(block->GetType(), GUIBlock_Inventory);
    // The content is now the one visible object renamed to "x", so its signature is just the hash
    // of that name. Restoring the same value makes the next arrangement see no change.
    static_cast<CGUISignatureDataBlock*>(block.get())->m_nSignature = static_cast<int32_t>(CGString(u"x").GetHash());
    ASSERT_TRUE(control->ApplyDataBlock(block.get()));
    control->Arrange();
    EXPECT_EQ(gameguitest::Seen(handler), "");

    // Command 4 announces objects of category 7 only.
    Held<CItem> seven(new CItem(u"s", 0, 7));
    Held<CItem> two(new CItem(u"t", 0, 2));
    // The command is sent by hand and neither object is added to the frame, so what the handler
    // sees comes from the command alone and not from a changed content.
    scene.root->NotifyCmdListeners(EGInvCmd_ObjectAdded, two.get());
    EXPECT_EQ(gameguitest::Seen(handler), "");
    scene.root->NotifyCmdListeners(EGInvCmd_ObjectAdded, seven.get());
    EXPECT_EQ(gameguitest::Seen(handler), "change");
}

TEST_F(PlaceableInventory, AnswersPlaceQueriesOfCategorySevenWithItsArea) {
    Attach();
    struct Case {
        int32_t category;
        bool answered;
    } cases[] = {{7, true}, {2, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        CGInvPlaceQuery query;
        query.m_nCategory = c.category;
        // The index starts at 9 so that an answer, which writes 0, can be told from a query left
        // untouched.
        query.m_nInsertIndex = 9;
        scene.root->NotifyCmdListeners(EGInvCmd_PlaceObject, &query);
        EXPECT_EQ(query.m_nInsertIndex, c.answered ? 0 : 9);
        // An answer carries the right edge of the control's area, 100, and the order key -1. An
        // unanswered query keeps its zeros.
        EXPECT_EQ(query.m_fRight, c.answered ? 100.0f : 0.0f);
        EXPECT_EQ(query.m_nOrderKey, c.answered ? -1 : 0);
    }
}

TEST_F(PlaceableInventory, TheHoveredObjectIsDroppedWhenItLeavesTheFrame) {
    CItem* a = scene.Add(u"a", 7, 0);
    Attach();
    // The point (20, 30) is the first place, where Arrange has just put the object.
    control->OnMouseMove(20.0f, 30.0f, 0);
    ASSERT_EQ(control->PeekHovered(), a);
    // The hovered object must be let go during this call, as no mouse move or arrangement follows
    // before the check.
    scene.root->RemoveChild(a);
    EXPECT_EQ(control->PeekHovered(), nullptr) << "the frame's change command let go of it";
}

TEST_F(PlaceableInventory, TheCursorShowsWhatAClickWouldDo) {
    Held<CGUIManager3> manager(new CGUIManager3());
    ASSERT_TRUE(manager->Init(nullptr, nullptr));
    Held<CGUIWnd3> window(new CGUIWnd3());
    window->AddChild(control.get());
    ASSERT_TRUE(manager->AddWindow(window.get()));
    // The rows show the rules: the object must be visible and enabled, and equal categories always
    // set the cursor. A control of category 0 also takes objects of category 2, but not those of
    // category 1 or 3.
    struct Case {
        int32_t controlCategory, objectCategory, clsid;
        uint32_t flags;
        int32_t answer;
    } cases[] = {
        {7, 7, 0, EGLevObjFlags_Visible | EGLevObjFlags_Enable, GUIMouse_CursorSet},
        {7, 7, 0, EGLevObjFlags_Visible, 0},
        {7, 2, 0, EGLevObjFlags_Visible | EGLevObjFlags_Enable, 0},
        {0, 2, 0, EGLevObjFlags_Visible | EGLevObjFlags_Enable, GUIMouse_CursorSet},
        {0, 0, 5, EGLevObjFlags_Visible | EGLevObjFlags_Enable, GUIMouse_CursorSet},
        {0, 0, 8, EGLevObjFlags_Visible | EGLevObjFlags_Enable, GUIMouse_CursorSet},  // equal categories first
        {0, 1, 8, EGLevObjFlags_Visible | EGLevObjFlags_Enable, 0},
        {0, 3, 0, EGLevObjFlags_Visible | EGLevObjFlags_Enable, 0},
    };
    Attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.controlCategory << " " << c.objectCategory << " " << c.clsid);
        // The constructor takes the class id before the category, the other way round from the
        // columns of the table.
        Held<CItem> item(new CItem(u"probe", c.clsid, c.objectCategory));
        item->m_nFlags = c.flags;
        // The probe sits on the exact point that OnMouseOver is asked about below.
        item->m_vPos = {20.0f, 30.0f, 0.0f};
        scene.root->AddChild(item.get());
        control->m_nInventoryCategory = c.controlCategory;
        EXPECT_EQ(control->OnMouseOver(20.0f, 30.0f, 0), c.answer);
        // Each probe is taken out again so that the next round finds only its own object under the
        // mouse.
        scene.root->RemoveChild(item.get());
    }
    manager->CleanUp();
}

TEST_F(PlaceableInventory, ClearAndDestructionHandTheRootFrameBack) {
    {
        // This control is never cleared. Leaving the block releases it, so its destruction alone
        // has to give the drawing of the root frame back to the level.
        Held<CGUIPlaceableInventory3> gone(new CGUIPlaceableInventory3());
        gone->AttachLevel(scene.root.get());
        EXPECT_TRUE(scene.level->IsRootFrameDrawnExternal());
    }
    EXPECT_FALSE(scene.level->IsRootFrameDrawnExternal());
    Attach();
    EXPECT_TRUE(scene.level->IsRootFrameDrawnExternal());
    control->Clear();
    EXPECT_FALSE(scene.level->IsRootFrameDrawnExternal());
    scene.Add(u"a", 7, 0);  // no listener left to call
}

// Copying a place through the property interface, as any holder of the
// editable object does: a new place with the id and position, sharing the
// geometry.
TEST(PlaceableInventoryElement, CloneThroughThePropertyInterfaceCopiesThePlace) {
    using CElement = CGUIPlaceableInventory3::CInventoryElement;
    Held<CElement> element(new CElement());
    element->m_strElementId.Assign(u"key");
    element->m_vPos = {12.0f, -3.0f};
    Held<CGExpSimpleGeometryR> geometry(new CGExpSimpleGeometryR());
    element->m_pBackGeometry.Assign(geometry.get());
    // The call goes through the base class pointer, so it checks that Clone is overridden for the
    // place and returns the derived type.
    CEditParams* editable = element.get();
    Held<CEditParams> made(editable->Clone());
    auto* copy = dynamic_cast<CElement*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, element.get());
    EXPECT_EQ(std::u16string(copy->m_strElementId.GetText()), u"key");
    EXPECT_EQ(copy->m_vPos.x, 12.0f);
    EXPECT_EQ(copy->m_vPos.y, -3.0f);
    // The pointers are compared, not the contents: the copy refers to the same geometry object as
    // the original.
    EXPECT_EQ(copy->m_pBackGeometry.Peek(), geometry.get());
}

// Each inventory control of this family outlives its level: after the
// level's clean-up, updates, mouse, drawing and clearing stay harmless.
TEST(SecondInventories, LevelCleanUpBeforeTheControlIsHarmless) {
    // The category is given to the object only. The controls keep the one they are constructed
    // with.
    struct Case {
        const char* name;
        CGUIBaseInventory3* (*make)();
        int32_t category;
    } cases[] = {
        {"character box", [] { return static_cast<CGUIBaseInventory3*>(new CGUICharacterBox3()); }, 6},
        {"silhouette", [] { return static_cast<CGUIBaseInventory3*>(new CGUISilhouetteInventory3()); }, 2},
        {"placeable", [] { return static_cast<CGUIBaseInventory3*>(new CGUIPlaceableInventory3()); }, 7},
    };
    Held<CGERenderer> renderer(new CGERenderer());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SLevel scene(true);
        CItem* a = scene.Add(u"a", c.category, 0);
        Held<CGUIBaseInventory3> control(c.make());
        // Only the placeable inventory needs a place before it can position an object; for the
        // other two the cast gives null.
        if (auto* placeable = dynamic_cast<CGUIPlaceableInventory3*>(control.get())) {
            placeable->AddElement(0.0f, 0.0f, u"a");
            placeable->m_rcArea = {0.0f, 0.0f, 100.0f, 100.0f, 0.0f};
        }
        control->AttachLevel(scene.root.get());
        control->RecalcRect();
        // Moving the mouse to the object makes it the hovered one, so the control has something of
        // the level to let go of in the clean-up.
        control->OnMouseMove(a->m_vPos.x, a->m_vPos.y, 0);
        // The scene would otherwise outlive the control, which is declared later, so the level is
        // cleaned up by hand to get the opposite order. The object is not touched from here on.
        scene.level->CleanUp(nullptr);
        control->Update(0.1f);
        control->OnMouseMove(1.0f, 1.0f, 0);
        control->OnLButtonDown(1.0f, 1.0f, 1);
        control->OnMouseLeave(0);
        EXPECT_TRUE(control->Render(renderer.get()));
        control->Clear();
        EXPECT_EQ(control->PeekAttachedFrame(), nullptr);
    }
}

// The tooltip pane against a real font: pushed right to the area's left
// edge; the red places under the local transform.
class PlaceableDrawing : public gameguitest::ToolTipPaneTest {};

TEST_F(PlaceableDrawing, ThePaneIsPushedRightToTheAreasLeftEdge) {
    manager->PeekStringTable()->SetString(u"apple", u"Apple");
    auto* control = guitest::Adopt(window.get(), new CGUIPlaceableInventory3());
    control->m_rcArea = {10.0f, 0.0f, 110.0f, 60.0f, 0.0f};
    // The area's centre is at x = 60, so this place stands at 15, only 5 to the right of the left
    // edge at 10.
    control->AddElement(-45.0f, 0.0f, u"a");
    control->SetToolTipFont(font.get());
    CItem* a = scene.Add(u"apple", 7, 0);
    control->AttachLevel(scene.root.get());
    control->Arrange();
    ASSERT_EQ(a->m_vPos.x, 15.0f);
    control->OnMouseMove(15.0f, 30.0f, 0);
    CGRect pane;
    CGVector2 point;
    EXPECT_EQ(std::u16string(control->GetHoverToolTipText()), u"Apple");
    ASSERT_TRUE(control->GetToolTipPane(pane, point));
    // The pane reaches half the text width plus 10 to each side of its point.
    const float halfW = static_cast<float>(font->GetTextWidth(u"Apple", -1) / 2 + 10);
    // Up to 5 the pane would fit between the object at 15 and the edge at 10, and nothing would be
    // pushed.
    ASSERT_GT(halfW, 5.0f);
    EXPECT_EQ(pane.left, 10.0f);
    // The point moves along with the pane and stays in its middle.
    EXPECT_EQ(point.x, 10.0f + halfW);
    // Just inside the area the pane keeps its place.
    control->m_rcArea.left = 15.0f - halfW - 1.0f;
    ASSERT_TRUE(control->GetToolTipPane(pane, point));
    EXPECT_EQ(pane.left, 15.0f - halfW);
}

}  // namespace
}  // namespace KV3
