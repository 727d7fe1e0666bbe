// The inventory bar and the root frame: taking the frame over, listener
// registration, mouse forwarding, hover, tooltip and cursor.
#include <gtest/gtest.h>

#include "gamegui/CGUIInventory3.h"
#include "foundation/CStrLocTable.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "gui/CGUIContainer3.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIPS3.h"
#include "gui/CGUIPSRect3.h"
#include "render/CGImgFontR.h"
#include "scene/CGLogicVM.h"
#include "tests/gamegui/GameGuiTestSupport.h"
#include "tests/gamegui/SmallFontKit.h"
#include "tests/gui/GuiFontSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using gameguitest::CItem;
using gameguitest::Held;
using gameguitest::Posting;
using gameguitest::SLevel;

// A bar over {0, 0, 100, 40} (3 columns, 1 row of 32-pixel cells) holding
// two items of category 2, a and b, at (17, 20) and (50, 20).
class BarInput : public ::testing::Test {
protected:
    // Both items are placed by the time a test starts. Three columns of 32 with gaps of 1 take 98
    // of the width 100, so the grid starts at 1 and the first centre is 1 + 16 = 17; the second is
    // one pitch of 33 further, at 50. One row leaves 8 of the height 40, so the centre is 4 + 16 =
    // 20. The points pressed and hovered in the tests rest on these numbers, hence the assertion.
    void SetUp() override {
        bar->m_rcArea = {0.0f, 0.0f, 100.0f, 40.0f, 0.0f};
        bar->m_nInventoryCategory = 2;
        bar->SetHandler(&handler);
        a = scene.Add(u"a", 2, 0);
        b = scene.Add(u"b", 2, 1);
        bar->AttachLevel(scene.root.get());
        bar->Rebuild();
        ASSERT_EQ(a->m_vPos, (CGVector3{17.0f, 20.0f, 0.0f}));
    }
    // The handler is declared after the bar and so is destroyed before it; the bar must drop its
    // pointer first. Clear gives the root frame back while the scene still exists.
    void TearDown() override {
        bar->SetHandler(nullptr);
        bar->Clear();
    }
    // Fills the machine member as well as returning it. Tests use machine directly afterwards, so
    // each must call this once before it touches the member.
    CGLogicVM* Machine() {
        machine.Adopt(scene.level->GetLogicVM());
        return machine.Peek();
    }

    // Members are destroyed in reverse order, so the scene has to stay first: the bar is attached
    // to its root frame and a and b point at its items.
    SLevel scene{true};
    Held<CGUIInventory3> bar{new CGUIInventory3()};
    guitest::CRecordingHandler handler;
    CItem* a = nullptr;
    CItem* b = nullptr;
    CGCountedRef<CGLogicVM> machine;
};

TEST_F(BarInput, TakesTheRootFrameOverUntilItLetsGo) {
    ASSERT_NE(Machine(), nullptr);
    EXPECT_TRUE(scene.level->IsRootFrameDrawnExternal());
    EXPECT_TRUE(machine->IsRootInputExternal());
    bar->AttachLevel(nullptr);
    EXPECT_FALSE(scene.level->IsRootFrameDrawnExternal());
    EXPECT_FALSE(machine->IsRootInputExternal());
    // Attached once more so that Clear, too, is tried on a frame the bar really holds.
    bar->AttachLevel(scene.root.get());
    EXPECT_TRUE(scene.level->IsRootFrameDrawnExternal());
    bar->Clear();
    EXPECT_FALSE(scene.level->IsRootFrameDrawnExternal());
    EXPECT_FALSE(machine->IsRootInputExternal());
}

TEST_F(BarInput, RegistersOnceAndLeavesTheFramesItLetsGo) {
    bar->m_pOnChangeCmdMsgArray.Adopt(Posting(u"change"));
    bar->AttachLevel(scene.root.get());  // again: still one registration
    // Drops whatever attaching posted, so one "change" below stands for one registration; a second
    // one would give "change change".
    handler.seen.clear();
    scene.root->NotifyCmdListeners(EGInvCmd_ObjectAdded, a);
    EXPECT_EQ(gameguitest::Seen(handler), "change");

    Held<CGLevelFrame> other(new CGLevelFrame());
    bar->AttachLevel(other.get());
    // The same query goes to both frames. Its right edge has to stay 0 after the old frame's
    // command, or the 16 (half of a 32-pixel cell) read later would prove nothing about the new
    // frame.
    CGInvPlaceQuery query;
    query.m_nCategory = 2;
    scene.root->NotifyCmdListeners(EGInvCmd_PlaceObject, &query);
    EXPECT_EQ(query.m_fRight, 0.0f) << "the old frame still reaches the bar";
    other->NotifyCmdListeners(EGInvCmd_PlaceObject, &query);
    EXPECT_EQ(query.m_fRight, 16.0f);

    // A bar that is gone is never called by the frame it was attached to.
    {
        // The inner block destroys this bar while the root frame lives on. The command sent
        // afterwards has no expectation of its own: a listener left behind would be called after
        // its destruction.
        Held<CGUIInventory3> brief(new CGUIInventory3());
        brief->AttachLevel(scene.root.get());
    }
    scene.root->NotifyCmdListeners(EGInvCmd_Arrange, nullptr);
}

TEST_F(BarInput, CopiesTakeTheFrameOnlyFromABar) {
    bar->m_blContentOrientationVert = true;
    bar->PeekOnEmptyMessages()->CopyFrom(Held<CGUIMessageArray>(Posting(u"empty")).get());
    Held<CGUIInventory3> copy(bar->Clone());
    EXPECT_EQ(copy->PeekAttachedFrame(), scene.root.get());
    EXPECT_TRUE(copy->m_blContentOrientationVert);
    EXPECT_EQ(copy->PeekOnEmptyMessages()->GetCount(), 1);
    EXPECT_EQ(copy->m_rcArea.right, 100.0f);
    // The copy holds the same frame as the original, so it lets go before it leaves scope.
    copy->Clear();
}

TEST_F(BarInput, APressThatNothingTakesPutsTheCursorObjectBack) {
    ASSERT_NE(Machine(), nullptr);
    // An item of the bar's own category, first put into the root frame so that the cursor takes it
    // from there and has a frame to return it to.
    Held<CItem> held(new CItem(u"held", 0, 2));
    scene.root->AddChild(held.get());
    ASSERT_TRUE(machine->AttachCursorObject(held.get(), scene.root.get()));
    ASSERT_TRUE(machine->HasCursorObject());
    // Outside the bar: the bar's own result, the object stays on the cursor.
    EXPECT_EQ(bar->OnLButtonDown(150.0f, 20.0f, 1), 0);
    EXPECT_TRUE(machine->HasCursorObject());
    // An empty spot of the bar.
    EXPECT_EQ(bar->OnLButtonDown(90.0f, 35.0f, 1), GUIMouse_Took | GUIMouse_Caught);
    EXPECT_FALSE(machine->HasCursorObject());
    Held<CGLevelFrame> home(held->GetFrameRef());
    EXPECT_EQ(home.get(), scene.root.get()) << "back in the inventory frame";
}

// Inside a moved container the bar gets the mouse in the container's space
// but lays its items out on the screen: the frame, the hover and the
// tooltip get the screen point.
TEST_F(BarInput, APointOfAMovedParentReachesTheFrameOnTheScreen) {
    ASSERT_NE(Machine(), nullptr);
    Held<CGUIContainer3> box(new CGUIContainer3());
    box->m_vPos = {200.0f, 300.0f, 0.0f};
    box->AddChild(bar.get());
    // Positions are worked out in Rebuild, so the move into the container shows only after it: 200
    // + 17 = 217 and 300 + 20 = 320.
    bar->Rebuild();
    ASSERT_EQ(a->m_vPos, (CGVector3{217.0f, 320.0f, 0.0f}));
    // Lets the press below pick the item up; the other tests leave this flag alone.
    a->m_nFlags |= EGLevObjFlags_DragAndDrop;

    // The mouse point is given in the container's space, (17, 20), although the item now stands at
    // (217, 320). Comparing the two without adding the container's position would miss it.
    EXPECT_EQ(bar->OnMouseMove(17.0f, 20.0f, 0), GUIMouse_Took | GUIMouse_Caught);
    EXPECT_EQ(bar->PeekHovered(), a);
    EXPECT_EQ(bar->GetToolTipPoint().x, 217.0f);
    EXPECT_EQ(bar->OnLButtonDown(17.0f, 20.0f, 1), GUIMouse_Took | GUIMouse_Caught);
    CGCountedRef<CGLevelObject> held;
    held.Adopt(scene.level->GetCursorObject());
    EXPECT_EQ(held.Peek(), a) << "picked up where it is drawn";
    // Undone by hand so that neither the cursor nor the container still holds fixture objects when
    // the test ends.
    machine->DetachCursorObject();
    box->RemoveChild(bar.get());
}

TEST_F(BarInput, HoverPulsesTheItemUnderTheMouseAndFollowsItsRemoval) {
    EXPECT_EQ(bar->OnMouseMove(17.0f, 20.0f, 0), GUIMouse_Took | GUIMouse_Caught);
    EXPECT_EQ(bar->PeekHovered(), a);
    EXPECT_EQ(a->m_nHoverState, CGLevelObject::kHoverGrowing);
    // Hovering only sets the state; the scale grows in Update, and half a second is enough to
    // reach 1.2.
    bar->Update(0.5f);
    EXPECT_FLOAT_EQ(a->m_fHoverScale, 1.2f);
    bar->OnMouseMove(50.0f, 20.0f, 0);
    EXPECT_EQ(bar->PeekHovered(), b);
    EXPECT_EQ(a->m_nHoverState, CGLevelObject::kHoverShrinking);
    // This point is inside the third cell, which spans x 67 to 99 and y 4 to 36, but two items
    // leave that cell empty. Hover follows items, not cells.
    bar->OnMouseMove(90.0f, 35.0f, 0);
    EXPECT_EQ(bar->PeekHovered(), nullptr);

    bar->OnMouseMove(50.0f, 20.0f, 0);
    scene.root->RemoveChild(b);  // the frame's last reference: the bar keeps it alive
    EXPECT_EQ(bar->PeekHovered(), nullptr);
    // The hovered item has gone by now, so leaving has to cope with having nothing to shrink.
    bar->OnMouseLeave(0);
}

TEST_F(BarInput, TheToolTipPointFollowsThePlacement) {
    // Without a font the top placement gives the item's own centre, (17, 20). The bottom one lies
    // 32 lower, at 52, and the delta is added last: 17 + 3 and 20 - 4.
    struct Case {
        int32_t placement;
        float dx, dy;
        float x, y;
    } cases[] = {
        {CGUIInventory3::kPlacementTop, 0.0f, 0.0f, 17.0f, 20.0f},
        {CGUIInventory3::kPlacementBottom, 0.0f, 0.0f, 17.0f, 52.0f},
        {CGUIInventory3::kPlacementTop, 3.0f, -4.0f, 20.0f, 16.0f},
    };
    for (const Case& c : cases) {
        bar->m_nToolTipPlacement = c.placement;
        bar->m_vToolTipDelta = {c.dx, c.dy};
        // The mouse stays on the same item through all cases, so a changed placement or delta has
        // to show even though the hovered item does not change.
        bar->OnMouseMove(17.0f, 20.0f, 0);
        EXPECT_EQ(bar->GetToolTipPoint().x, c.x);
        EXPECT_EQ(bar->GetToolTipPoint().y, c.y);
    }
}

TEST_F(BarInput, TheCursorShowsWhatAClickWouldDo) {
    Held<CGUIManager3> manager(new CGUIManager3());
    ASSERT_TRUE(manager->Init(nullptr, nullptr));
    Held<CGUIWnd3> window(new CGUIWnd3());
    // The bar gets its manager through the window, so both are set up before any cursor is asked
    // for.
    window->AddChild(bar.get());
    ASSERT_TRUE(manager->AddWindow(window.get()));
    a->m_nFlags |= EGLevObjFlags_ChangeMouseCursor;
    a->m_strMouseCur.Assign(u"hand");
    EXPECT_EQ(bar->OnMouseOver(17.0f, 20.0f, 0), GUIMouse_CursorSet);
    EXPECT_EQ(bar->OnMouseOver(50.0f, 20.0f, 0), GUIMouse_CursorSet);
    // With b disabled the bar sets no cursor over it. The item stays disabled for the rest of the
    // test, so the later results come from the drag and from the bar's own cursor, not from b.
    b->m_nFlags &= ~EGLevObjFlags_Enable;
    EXPECT_EQ(bar->OnMouseOver(50.0f, 20.0f, 0), 0);
    // An object on the cursor: the drag cursor over anything.
    ASSERT_NE(Machine(), nullptr);
    Held<CItem> held(new CItem(u"held", 0, 2));
    scene.root->AddChild(held.get());
    ASSERT_TRUE(machine->AttachCursorObject(held.get(), scene.root.get()));
    EXPECT_EQ(bar->OnMouseOver(50.0f, 20.0f, 0), GUIMouse_CursorSet);
    machine->DetachCursorObject();
    bar->m_strMouseCurID.Assign(u"own");
    EXPECT_EQ(bar->OnMouseOver(50.0f, 20.0f, 0), GUIMouse_CursorSet);
    manager->CleanUp();
}

TEST_F(BarInput, SparklesNamedAfterTheItemFollowIt) {
    bar->EnablePSRect(true);
    Held<CGUIPS3> entry(new CGUIPS3());
    Held<CGeneralParticleSystem> system(new CGeneralParticleSystem(nullptr));
    entry->SetSystem(system.get());
    // Adding the one entry twice makes two templates, so a single found item starts two systems,
    // named after the item with the template's index: the second is a_1.
    bar->PeekPSRect()->AddTemplate(entry.get());
    bar->PeekPSRect()->AddTemplate(entry.get());
    b->m_nUserExecFlags |= 1u;  // locked: no sparkles
    scene.root->NotifyCmdListeners(EGInvCmd_SilhouetteFound, b);
    EXPECT_EQ(bar->PeekPSRect()->GetRunning().GetCount(), 0);
    scene.root->NotifyCmdListeners(EGInvCmd_SilhouetteFound, a);
    const CGPSEntryArray& running = bar->PeekPSRect()->GetRunning();
    ASSERT_EQ(running.GetCount(), 2);
    EXPECT_EQ(std::u16string(running.GetName(1)), u"a_1");
    EXPECT_EQ(running.GetPosition(0), a->m_vPos);
    // a moves to the second cell when b goes first.
    b->m_nInventoryOrder = -5;
    bar->Rebuild();
    EXPECT_EQ(a->m_vPos.x, 50.0f);
    EXPECT_EQ(running.GetPosition(0), a->m_vPos);
    EXPECT_EQ(running.GetPosition(1), a->m_vPos);
}

TEST_F(BarInput, LevelCleanUpBeforeTheBarIsHarmless) {
    // Leaves the bar with a hovered item when the level is cleaned up, so the update and the press
    // that follow run with that item's level already torn down.
    bar->OnMouseMove(17.0f, 20.0f, 0);
    scene.level->CleanUp(nullptr);
    bar->Update(0.1f);
    bar->OnLButtonDown(17.0f, 20.0f, 1);
    EXPECT_LE(bar->GetItemCount(), 2);
}

// The tooltip pane against a font: centred on the point, pushed right to
// the bar's left edge.
class BarToolTip : public gameguitest::ToolTipPaneTest {};

TEST_F(BarToolTip, ThePaneIsPushedRightAtTheAreasEdge) {
    manager->PeekStringTable()->SetString(u"a", u"Apple");
    auto* bar = guitest::Adopt(window.get(), new CGUIInventory3());
    bar->m_rcArea = {0.0f, 0.0f, 100.0f, 40.0f, 0.0f};
    bar->m_nInventoryCategory = 2;
    bar->SetToolTipFont(font.get());
    CItem* a = scene.Add(u"a", 2, 0);
    bar->AttachLevel(scene.root.get());
    bar->Rebuild();
    ASSERT_EQ(a->m_vPos.x, 17.0f);
    bar->OnMouseMove(17.0f, 20.0f, 0);
    EXPECT_EQ(std::u16string(bar->GetHoverToolTipText()), u"Apple");
    EXPECT_EQ(bar->GetToolTipPoint().y, 20.0f - (2.0f + 8.0f));  // margin 2 and half the line height 16

    CGRect pane;
    CGVector2 point;
    ASSERT_TRUE(bar->GetToolTipPane(pane, point));
    // Half the text width, rounded down, plus 10. A width of 40, say, gives 30: centred on 17 the
    // pane would span -13 to 47, so it is shifted to 0 to 60 and its point moves along to 30. With
    // 17 or less nothing would be pushed, which the assertion rules out.
    const float halfW = static_cast<float>(font->GetTextWidth(u"Apple", -1) / 2 + 10);
    ASSERT_GT(halfW, 17.0f) << "the pane must reach past the left edge";
    EXPECT_EQ(pane.left, 0.0f);
    EXPECT_EQ(pane.right, 2.0f * halfW);
    EXPECT_EQ(point.x, halfW);
    EXPECT_EQ(pane.bottom - pane.top, 2.0f * (8.0f + 2.0f));
}

}  // namespace
}  // namespace KV3
