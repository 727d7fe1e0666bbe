// The GUI manager's input routing between the level's over-GUI objects,
// the windows and the level beneath them, its update, and its two render
// passes on the null backend.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gui/CGUIButton3.h"
#include "gui/CGUIFillButton3.h"
#include "render/CGERenderer.h"
#include "scene/CGChanelData.h"
#include "scene/CGLevel.h"
#include "tests/gui/GuiManagerTestSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using guitest::CFakeLevel;
using kv3test::Counted;

// A window that counts the mouse and key calls that reach it.
class CCountingWindow : public CGUIWnd3 {
public:
    // The press is counted before the base class handles it, so the tally shows that the manager
    // routed the call here even when the base returns 0. The result is the base's own, which lets
    // a CatchUI panel decide what the manager sees.
    int32_t OnLButtonDown(float x, float y, uint32_t keys) override {
        ++presses;
        return CGUIWnd3::OnLButtonDown(x, y, keys);
    }
    int32_t OnLButtonUp(float x, float y, uint32_t keys) override {
        ++releases;
        return CGUIWnd3::OnLButtonUp(x, y, keys);
    }
    int32_t OnMouseMove(float x, float y, uint32_t keys) override {
        ++moves;
        return CGUIWnd3::OnMouseMove(x, y, keys);
    }
    // Unlike the press and move overrides, this one leaves the base out: the answer depends on
    // hoverSetsCursor alone, so a test can stop the hover chain at this window or let it go on to
    // the level.
    int32_t OnMouseOver(float, float, uint32_t) override {
        ++hovers;
        return hoverSetsCursor ? GUIMouse_CursorSet : 0;
    }
    // Takes the character without asking the base, so a true result from the manager's OnChar
    // means that the character got as far as this window.
    bool OnChar(char16_t, int32_t, uint32_t) override {
        ++chars;
        return true;
    }
    void Update(float seconds) override {
        ++updates;
        CGUIWnd3::Update(seconds);
    }
    // The plain panels used here leave no draw in the device's record, so this counter is how a
    // test tells a window that was rendered from one that was skipped.
    bool Render(CGERenderer* renderer) override {
        ++draws;
        return CGUIWnd3::Render(renderer);
    }
    int presses = 0;
    int releases = 0;
    int moves = 0;
    int hovers = 0;
    int chars = 0;
    int updates = 0;
    int draws = 0;
    bool hoverSetsCursor = false;
};

// A counting window at (x, 0) with one panel of 100 x 100.
CCountingWindow* NewCounting(const char16_t* id, float x, float z, bool catches, uint32_t wndFlags = 0) {
    // The new window's reference goes to the caller; both Open helpers put it straight into a
    // Counted.
    auto* window = new CCountingWindow();
    window->SetID(id);
    window->m_vPos = {x, 0.0f, z};
    window->m_nGUIWndFlags = static_cast<int32_t>(wndFlags);
    guitest::CTestPanel* panel = guitest::Adopt(window, guitest::NewPanel(u"panel", 0, 0, 0, 100, 100));
    // The flag goes on the panel, not on the window: a press or move is caught when it hits a
    // control with CatchUI. Without it the window still gets the call, but the result is 0 and the
    // level gets its turn.
    if (catches) panel->ModifyGUIFlags(GUICtrl_CatchUI, 0);
    // Must follow the adding of the panel, so that the window's rect takes in the 100 x 100 area
    // the tests point at.
    window->RecalcChildrenRect();
    return window;
}

// Two windows side by side (A at x 0, B at x 200) over a fake level.
class GuiRouting : public testing::Test {
protected:
    void SetUp() override {
        // Routing needs no renderer, so null is passed. The level is linked after Init, the same
        // order the tests use when they restart the manager between cases.
        manager->Init(nullptr, nullptr);
        manager->SetLevelLink(level.get());
    }
    void TearDown() override { manager->CleanUp(); }

    CCountingWindow* Open(const char16_t* id, float x, float z, bool catches, uint32_t wndFlags = 0) {
        Counted<CCountingWindow> window(NewCounting(id, x, z, catches, wndFlags));
        manager->AddWindow(window.get());
        // Modal and topmost windows are activated at once, because their special routing is tested
        // as the active window. Other windows stay inactive until a test activates them or the
        // pointer reaches them.
        if (wndFlags & (GUIWnd_ModalMode | GUIWnd_Topmost)) manager->ActivateWindow(window.get());
        // The local reference ends here, so the pointer returned is borrowed: it is good while the
        // manager holds the window, which is until CleanUp at the latest.
        return window.get();
    }

    Counted<CGUIManager3> manager{new CGUIManager3()};
    Counted<CFakeLevel> level{new CFakeLevel()};
};

// The rows follow one press down the chain. Over-GUI objects are asked first in each row. A modal
// window then ends the chain, whether it catches or not. Otherwise a caught press reaches the
// level as "down under" and an uncaught one as "down".
TEST_F(GuiRouting, PressesAsATableOfCases) {
    struct Case {
        const char* name;
        bool catches;        // the window's panel has CatchUI
        uint32_t wndFlags;   // of the window
        bool overTakes;      // an over-GUI object takes the press
        float x;             // 50 on the window, 500 off every window
        int32_t result;
        int presses;         // calls that reached the window
        const char* levelCalls;
    };
    const Case cases[] = {
        {"over-GUI object before a modal window", true, GUIWnd_ModalMode, true, 50, 1, 0, "down over"},
        {"modal window gets a press outside it", true, GUIWnd_ModalMode, false, 500, 0, 1, "down over"},
        {"modal window catching", true, GUIWnd_ModalMode, false, 50, 1, 1, "down over"},
        {"window without CatchUI: window and level", false, 0, false, 50, 0, 1, "down over,down"},
        {"caught press: level under the GUI", true, 0, false, 50, 1, 1, "down over,down under"},
        {"off every window: the level", true, 0, false, 500, 0, 0, "down over,down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from an empty manager, so the window of the row before can't take the
        // press. CleanUp also lets go of the level, which is why it is linked again; the level
        // itself is shared, so its call list is cleared too.
        manager->CleanUp();
        manager->Init(nullptr, nullptr);
        manager->SetLevelLink(level.get());
        level->calls.clear();
        level->overTakes = c.overTakes;
        CCountingWindow* window = Open(u"w", 0, 0, c.catches, c.wndFlags);
        EXPECT_EQ(manager->OnLButtonDown(c.x, 50, 0), c.result);
        EXPECT_EQ(window->presses, c.presses);
        EXPECT_EQ(level->Calls(), c.levelCalls);
    }
}

TEST_F(GuiRouting, MovesFocusAClickActivatesLeavingKeepsTheKeyWindow) {
    CCountingWindow* a = Open(u"a", 0, 1, true);
    CCountingWindow* b = Open(u"b", 200, 2, true);
    manager->ActivateWindow(a);
    // B's panel spans 200 to 300 across, so x 250 hits its middle and misses A, which ends at 100.
    // B becomes both the active and the key window through the move alone.
    EXPECT_EQ(manager->OnMouseMove(250, 50, 0), 1) << "caught by B";
    EXPECT_EQ(manager->PeekActiveWindow(), b);
    EXPECT_EQ(manager->PeekKeyWindow(), b);
    EXPECT_FLOAT_EQ(b->GetDepth(), -89.0f) << "focus keeps the depths";
    EXPECT_EQ(level->Calls(), "move over,move under,mouse pos,hover over,hover");
    manager->OnLButtonDown(250, 50, 0);
    EXPECT_FLOAT_EQ(b->GetDepth(), -100.0f) << "a click re-sorts";
    level->calls.clear();
    // 700 lies past both windows. The level now gets a plain "move" in place of the "move under"
    // and "mouse pos" that followed the caught move above.
    EXPECT_EQ(manager->OnMouseMove(700, 50, 0), 0);
    EXPECT_EQ(manager->PeekActiveWindow(), nullptr) << "off every window: deactivated";
    EXPECT_EQ(manager->PeekKeyWindow(), b) << "the key window stays";
    EXPECT_EQ(level->Calls(), "move over,move,hover over,hover");
    EXPECT_TRUE(manager->OnChar(u'x', 1, 0));
    EXPECT_EQ(b->chars, 1);
    guitest::CRecordingHandler keys;
    keys.Attach(b);
    manager->OnKeyDown(27, 1, 0);
    ASSERT_EQ(keys.seen.size(), 1u) << "Escape reaches the key window";
    EXPECT_EQ(keys.seen[0].msgID, GUIMsg_KeyEsc);
    // The handler lives on the stack and goes before the window does, so it has to be detached by
    // hand.
    keys.Detach();
    level->calls.clear();
    // From here the fake level accepts what it is given, so a true result below means that the
    // manager passed the level's answer back.
    level->takes = true;
    EXPECT_TRUE(manager->OnLButtonUp(700, 50, 0)) << "no active window: the level";
    EXPECT_TRUE(manager->OnRButtonDown(700, 50, 0));
    EXPECT_TRUE(manager->OnRButtonUp(700, 50, 0));
    EXPECT_EQ(level->Calls(), "up,rdown,rup");
    EXPECT_EQ(a->releases + b->releases, 0);
}

// A press on a window the pointer only focused brings it to the front
// without taking its activation back: the button pressed stays pressed and
// its release runs the button's command.
TEST_F(GuiRouting, APressOnAFocusedWindowKeepsItsButtonPressed) {
    Open(u"a", 0, 1, true);
    CCountingWindow* b = Open(u"b", 200, 2, false);
    auto* button = new CGUIButton3();
    button->SetID(u"btn");
    button->m_vPos = {50.0f, 50.0f, 0.0f};
    button->m_blActiveAreaEnable = true;
    // The area is relative to the button: window x 200 plus button x 50, give or take 20, makes
    // 230 to 270 across and 30 to 70 down on screen. The press at (250, 50) is its centre.
    button->m_rcActiveArea = {-20.0f, -20.0f, 20.0f, 20.0f, 0.0f};
    button->m_strLevelSysCmdID.Assign(u"help");
    b->AddChild(button);
    // AddChild took a reference of its own, so the one from new is given up here and the window
    // alone keeps the button alive.
    button->Release();
    // Open worked out the rect with the panel alone; it is done again now that the button is a
    // child.
    b->RecalcChildrenRect();
    // The move has to come first: it activates B without re-sorting, which sets up the case where
    // the press finds a window that is active but not yet at the front.
    manager->OnMouseMove(250, 50, 0);
    ASSERT_EQ(manager->PeekActiveWindow(), b);
    manager->OnLButtonDown(250, 50, 0);
    EXPECT_FLOAT_EQ(b->GetDepth(), -100.0f) << "at the front";
    EXPECT_EQ(manager->PeekActiveWindow(), b);
    EXPECT_NE(button->GetStateFlags() & GUICtrlState_MousePressed, 0u);
    level->calls.clear();
    manager->OnLButtonUp(250, 50, 0);
    EXPECT_EQ(level->Calls(), "command") << "the button's level command ran";
}

// A charged fill button takes a click that arrives in one batch with the
// move bringing the pointer from the scene onto it, and a click with no
// move before it: the press acts on the control under it, hovered or not.
TEST_F(GuiRouting, AClickArrivingWithItsMoveReachesAChargedFillButton) {
    for (const bool withMove : {true, false}) {
        SCOPED_TRACE(withMove ? "with the move" : "without a move");
        manager->CleanUp();
        manager->Init(nullptr, nullptr);
        manager->SetLevelLink(level.get());
        CCountingWindow* hud = Open(u"hud", 200, 1, false);
        auto* fill = guitest::Adopt(hud, new CGUIFillButton3());
        // With the window at x 200 the button covers 200 to 300 across and 0 to 50 down, so (250,
        // 25) is its middle.
        fill->m_rcButtonRect = {0.0f, 0.0f, 100.0f, 50.0f, 0.0f};
        // The Normal state stands for a charged button. Firing ends in Disabled, which the last
        // check of the loop uses to see that the charge was spent.
        fill->SetStateFlags(GUICtrlState_Normal);
        hud->RecalcChildrenRect();
        // Parks the pointer off the window, so that in the second round the press arrives with no
        // window active and no control hovered.
        manager->OnMouseMove(700, 25, 0);
        ASSERT_EQ(manager->PeekActiveWindow(), nullptr) << "the pointer starts over the scene";
        if (withMove) manager->OnMouseMove(250, 25, 0);
        manager->OnLButtonDown(250, 25, 1);
        manager->OnLButtonUp(250, 25, 0);
        EXPECT_TRUE(fill->m_blFired);
        EXPECT_EQ(fill->GetStateFlags(), uint32_t{GUICtrlState_Disabled}) << "the fill starts again";
    }
}

TEST_F(GuiRouting, AModalWindowKeepsMovesAndReleases) {
    Open(u"plain", 200, 1, true);
    CCountingWindow* modal = Open(u"modal", 0, 2, false, GUIWnd_ModalMode);
    // The point lies on the plain window, whose panel would catch the move and return 1. The modal
    // window gets the move instead, though its own panel ends at x 100, and as nothing catches it
    // the result is 0.
    EXPECT_EQ(manager->OnMouseMove(250, 50, 0), 0);
    EXPECT_EQ(manager->PeekActiveWindow(), modal) << "no other window is hit-tested";
    EXPECT_EQ(modal->moves, 1);
    EXPECT_EQ(modal->hovers, 1) << "the hover pass still runs";
    EXPECT_EQ(level->Calls(), "move over,hover over,hover");
    level->calls.clear();
    // The level would accept the release if it were asked, so the false result and the empty call
    // list both show that the modal window kept it.
    level->takes = true;
    EXPECT_FALSE(manager->OnLButtonUp(250, 50, 0));
    EXPECT_EQ(modal->releases, 1);
    EXPECT_EQ(level->Calls(), "");
}

// The chain ends at the first one to set the cursor. In the first case the over-GUI object does,
// so the window's count stays 0; in the second the window does, so the level's own "hover" is
// missing. In the last nobody does and the result is false.
TEST_F(GuiRouting, HoverAsksOverObjectsTheWindowThenTheLevel) {
    CCountingWindow* a = Open(u"a", 0, 1, true);
    struct Case {
        bool over;
        bool window;
        bool levelSets;
        bool result;
        const char* calls;
        int hovers;
    };
    for (const Case& c :
         {Case{true, false, false, true, "hover over", 0}, Case{false, true, false, true, "hover over", 1},
          Case{false, false, true, true, "hover over,hover", 1},
          Case{false, false, false, false, "hover over,hover", 1}}) {
        level->calls.clear();
        level->overSetsCursor = c.over;
        level->setsCursor = c.levelSets;
        a->hoverSetsCursor = c.window;
        a->hovers = 0;
        EXPECT_EQ(manager->UpdateMouseOver(a, 10, 10, 0), c.result);
        EXPECT_EQ(level->Calls(), c.calls);
        EXPECT_EQ(a->hovers, c.hovers);
    }
}

TEST_F(GuiRouting, TheSetToCursorSoundPlaysWhenTheCursorObjectChanges) {
    // The fake level puts an object on the cursor during the press. The sound depends on that
    // object differing from the one held before, so the second press, which changes nothing, is
    // silent.
    level->pickOnPress = true;
    manager->OnLButtonDown(500, 50, 0);
    EXPECT_EQ(level->Calls(), "down over,down,pick sound");
    EXPECT_TRUE(manager->IsDraggingLevelObject());
    level->calls.clear();
    manager->OnLButtonDown(500, 50, 0);
    EXPECT_EQ(level->Calls(), "down over,down") << "the same object: no sound";
}

TEST_F(GuiRouting, FlagsGateInputUpdateAndLevelCalls) {
    CCountingWindow* a = Open(u"a", 0, 1, true);
    manager->ActivateWindow(a);
    // A window gets updates only with WantTU set, so it is added here for the counts below to mean
    // anything.
    a->ModifyGUIFlags(GUICtrl_WantTU, 0);
    manager->EnableWindowInput(false);
    EXPECT_EQ(manager->OnLButtonDown(50, 50, 0), 0);
    manager->OnMouseMove(50, 50, 0);
    EXPECT_FALSE(manager->OnChar(u'x', 1, 0));
    EXPECT_EQ(a->presses + a->moves + a->hovers + a->chars, 0) << "no window input with flag 0x02 clear";
    manager->Update(0.25f);
    EXPECT_EQ(a->updates, 1) << "windows are still updated";
    EXPECT_FLOAT_EQ(level->updated, 0.25f);
    level->calls.clear();
    manager->EnableLevelInput(false);
    manager->EnableLevelUpdate(false);
    manager->OnLButtonDown(50, 50, 0);
    manager->Update(0.25f);
    EXPECT_EQ(level->Calls(), "");
    // Adding and removing nothing just reads the flags. The three switches turned off so far
    // cleared the three lowest bits: 0x7F without 0x07 is 0x78.
    EXPECT_EQ(manager->ModifyFlags(0, 0), 0x7Fu & ~0x07u);
    manager->ModifyFlags(0, CGUIManager3::kWindowUpdate);
    manager->Update(0.25f);
    // The count is 2 from the update made while the level was off; the update just above, with
    // kWindowUpdate removed, added nothing.
    EXPECT_EQ(a->updates, 2);
    a->ModifyGUIFlags(0, GUICtrl_WantTU);
    manager->ModifyFlags(CGUIManager3::kWindowUpdate, 0);
    manager->Update(0.25f);
    EXPECT_EQ(a->updates, 2) << "only windows that want time updates";
    Counted<CGChanelData> channel(CGChanelData::CreateByKind(CGChanelData::kCmdString));
    // Level input and level update are still off here, yet channel data and system commands go
    // through: those flags don't gate them.
    EXPECT_TRUE(manager->SendChanelDataToLevel(nullptr, channel.get()));
    EXPECT_TRUE(manager->ExecLevelSysCommand(u"skip"));
}

// ---- Passes ----

// The colour and z of the first vertex of a draw.
uint32_t ColorOf(const plat::gfx::cmd::Draw& draw) {
    // The vertices are raw bytes with z at offset 8 and the colour at 12, so the value is copied
    // out rather than read through a cast pointer. The draw must hold at least 16 bytes of
    // vertices.
    uint32_t color = 0;
    std::memcpy(&color, draw.vertices.data() + 12, 4);
    return color;
}
float DepthOf(const plat::gfx::cmd::Draw& draw) {
    float z = 0;
    std::memcpy(&z, draw.vertices.data() + 8, 4);
    return z;
}

class GuiPasses : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
        // The scene is opened here because the manager's passes draw into one that the caller has
        // begun.
        ASSERT_TRUE(renderer->BeginScene());
        manager->Init(nullptr, renderer.get());
        manager->SetLevelLink(level.get());
    }
    void TearDown() override {
        // The manager lets go of its windows and level while the renderer still exists, so this
        // comes before the base class takes the renderer down.
        manager->CleanUp();
        RendererTest::TearDown();
    }
    CCountingWindow* Open(const char16_t* id, float z, uint32_t wndFlags) {
        Counted<CCountingWindow> window(NewCounting(id, 0, z, true, wndFlags));
        // No window is activated here, unlike in the routing fixture: the shade and ViewOnly
        // depend on which window is active, so each test makes that choice itself.
        manager->AddWindow(window.get());
        return window.get();
    }
    std::vector<plat::gfx::cmd::Draw> FrameDraws() {
        // Clearing the record first limits the result to the draws of this one pass.
        Device().ClearRecord();
        manager->Render();
        return Draws();
    }

    Counted<CGUIManager3> manager{new CGUIManager3()};
    Counted<CFakeLevel> level{new CFakeLevel()};
};

TEST_F(GuiPasses, TheShadeLiesUnderTheActiveShadeOtherWindowOnly) {
    CCountingWindow* back = Open(u"back", 5, 0);
    CCountingWindow* shaded = Open(u"shaded", 1, GUIWnd_ShadeOther);
    EXPECT_TRUE(FrameDraws().empty()) << "inactive: no shade";
    manager->ActivateWindow(shaded);
    auto draws = FrameDraws();
    ASSERT_EQ(draws.size(), 1u);
    // Black at alpha 0xB0, which is 176. The window alpha of 0.5 further down halves it to 88.
    EXPECT_EQ(ColorOf(draws[0]), 0xB0000000u);
    // The active window is at the front at -100, so a shade at -99 lies just behind it and covers
    // the windows further back.
    EXPECT_FLOAT_EQ(DepthOf(draws[0]), -99.0f);
    EXPECT_EQ(level->Calls(), "render,render over,render,render over") << "the level under, its overlay above";
    EXPECT_EQ(back->draws, 2);
    EXPECT_EQ(shaded->draws, 2);
    shaded->m_fAlpha = 0.5f;
    draws = FrameDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(ColorOf(draws[0]) >> 24, 88u) << "the shade fades with the window";
    CGRect screen;
    manager->CopyScreenRect(screen);
    EXPECT_EQ(screen.z, 0.0f) << "the rect's z is restored";
    EXPECT_TRUE(renderer->GetViewMatrix().m[3][0] == 0.0f);
}

TEST_F(GuiPasses, ViewOnlyAndSystemTopmostPasses) {
    CCountingWindow* plain = Open(u"plain", 5, 0);
    CCountingWindow* sys = Open(u"sys", 5, GUIWnd_SystemTopmost);
    manager->Render();
    EXPECT_EQ(plain->draws, 1);
    EXPECT_EQ(sys->draws, 0) << "SystemTopmost only in the second pass";
    ASSERT_TRUE(manager->RenderSystemTopmost());
    EXPECT_EQ(sys->draws, 1);
    EXPECT_EQ(plain->draws, 1);
    CCountingWindow* only = Open(u"only", 1, GUIWnd_ViewOnly);
    // ViewOnly shuts out the other windows through the active window, so adding it to the manager
    // is not enough.
    manager->ActivateWindow(only);
    manager->Render();
    manager->RenderSystemTopmost();
    EXPECT_EQ(only->draws, 1);
    EXPECT_EQ(plain->draws, 1) << "ViewOnly: no other window";
    EXPECT_EQ(sys->draws, 1) << "nor in the second pass";
    only->ModifyGUIFlags(0, GUICtrl_Visible);
    manager->Render();
    // The sum is one draw each from the passes before. Hiding the ViewOnly window doesn't bring
    // the others back while it is active.
    EXPECT_EQ(only->draws + plain->draws, 2) << "a hidden ViewOnly window draws nothing";
    level->calls.clear();
    manager->EnableLevelDraw(false);
    manager->EnableLevelOverlayDraw(false);
    manager->Render();
    EXPECT_EQ(level->Calls(), "");
    // A manager that was never given a renderer by Init refuses both passes.
    Counted<CGUIManager3> bare(new CGUIManager3());
    EXPECT_FALSE(bare->Render());
    EXPECT_FALSE(bare->RenderSystemTopmost());
}

TEST_F(GuiPasses, WideScreenViewAndCentredWindows) {
    manager->EnableWideScreen();
    manager->UpdateScreenRect(renderer.get());
    CCountingWindow* centred = Open(u"c", 1, GUIWnd_ScreenCentered);
    renderer->SetWorldMatrix(CGMatrix::Identity());
    // The view is reset once the pass ends, so the matrices have to be copied from inside it, by a
    // control that is being rendered.
    struct CProbe : guitest::CTestPanel {
        CGMatrix world;
        CGMatrix view;
        bool Render(CGERenderer* r) override {
            world = r->GetWorldMatrix();
            view = r->GetViewMatrix();
            return true;
        }
    };
    CProbe* probe = guitest::Adopt(centred, new CProbe());
    manager->Render();
    EXPECT_FLOAT_EQ(probe->view.m[3][0], 171.0f) << "drawn through the screen transform";
    // (-171 + (1366 - 100) / 2) - 0, truncated
    EXPECT_FLOAT_EQ(probe->world.m[3][0], 462.0f);
    EXPECT_FLOAT_EQ(renderer->GetViewMatrix().m[3][0], 0.0f) << "the view is reset after the pass";
}

}  // namespace
}  // namespace KV3

namespace KV3 {
namespace {

// A level built in code without a logic machine: the manager tells it its
// GUI manager, drives its update and draws it; input it refuses.
TEST(GuiLevel, SetLevelLinksAndDrivesACGLevel) {
    Counted<CGUIManager3> manager(new CGUIManager3());
    manager->Init(nullptr, nullptr);
    Counted<CGLevel> level(new CGLevel());
    // A real level goes in through SetLevel, which also provides the level link that the other
    // fixtures set directly.
    manager->SetLevel(level.get());
    EXPECT_EQ(manager->PeekLevel(), level.get());
    EXPECT_EQ(level->PeekGUIManager(), manager.get()) << "the level knows its manager";
    ASSERT_NE(manager->PeekLevelLink(), nullptr);
    manager->Update(0.1f);
    manager->Update(0.1f);
    EXPECT_EQ(level->GetFrameCounter(), 2);
    EXPECT_EQ(manager->OnLButtonDown(5, 5, 0), 0);
    EXPECT_EQ(manager->OnMouseMove(5, 5, 0), 0);
    EXPECT_FALSE(manager->OnLButtonUp(5, 5, 0));
    EXPECT_FALSE(manager->ExecLevelSysCommand(u"skip")) << "no logic machine";
    EXPECT_FALSE(manager->IsDraggingLevelObject());
    manager->SetLevel(nullptr);
    EXPECT_EQ(manager->PeekLevelLink(), nullptr);
    EXPECT_EQ(level->PeekGUIManager(), manager.get()) << "not told when detached";
    // Attached again so that the CleanUp below has a level to let go of.
    manager->SetLevel(level.get());
    manager->CleanUp();
    EXPECT_EQ(manager->PeekLevel(), nullptr);
    // The level is cleaned up last, once the manager no longer holds it.
    level->CleanUp(nullptr);
}

}  // namespace
}  // namespace KV3
