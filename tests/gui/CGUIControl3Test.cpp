/*
 * Drives the base behaviour of a GUI control through a small test panel: flag words, matrices,
 * alignment, fades and scalings, tooltips, commands, mouse input, paths, cloning and named
 * properties. Tests set fields directly, call one or two methods and compare results with numbers
 * worked out by hand. Counted and CountedTree hold the root objects, while Adopt hands a child to
 * its parent and returns a plain pointer that lives as long as the tree. Where a manager is used,
 * Init comes before AddWindow, and CleanUp runs before the holder lets go. Recording handlers live
 * on the stack and are detached before the test ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMatrix.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIMessageQueue.h"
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

// The rule is (word | set) & ~clear, so clearing has the last word. Third row: 0x1 | 0x4 = 0x5,
// then 0x4 is removed and 0x1 is left. Clearing first and setting afterwards would give 0x5.
TEST(GuiControlFlags, ModifyLeavesABitGivenBothWaysCleared) {
    struct Case {
        uint32_t word, set, clear, expected;
    };
    const Case cases[] = {
        {0x0, 0x5, 0x0, 0x5},
        {0x7, 0x0, 0x2, 0x5},
        {0x1, 0x4, 0x4, 0x1},
        {0x0, 0xFF, 0xF0, 0x0F},
        {0x80000000u, 0x1, 0x80000000u, 0x1},
    };
    for (const Case& c : cases) {
        Counted<CTestPanel> panel(new CTestPanel());
        panel->m_nGUICtrlFlags = c.word;
        panel->m_nCtrlStateFlags = c.word;
        panel->m_nMsgEventFlags = c.word;
        EXPECT_EQ(panel->ModifyGUIFlags(c.set, c.clear), c.expected);
        EXPECT_EQ(panel->ModifyStateFlags(c.set, c.clear), c.expected);
        EXPECT_EQ(panel->ModifyMsgEventFlags(c.set, c.clear), c.expected);
        // The Modify calls return the new word; reading it back shows that the result was also
        // stored.
        EXPECT_EQ(panel->GetGUIFlags(), c.expected);
    }
}

// Vectors are rows here, so the move sits in row 3. Rows 0 and 1 are the rotated axes times
// m_vScale and m_fScaleFactor, for example 0.5 * 2 * cos(0.5) at [0][0]. The z scale stays 4
// because the scale factor acts on x and y only. The move is m_vPos plus m_vAlignOffset: 10 + 1 =
// 11 and 20 + 2 = 22.
TEST(GuiControlTransform, RowsScaleRotateThenMove) {
    Counted<CTestPanel> panel(new CTestPanel());
    panel->m_fAngleZ = 0.5f;
    panel->m_vScale = {2.0f, 3.0f, 4.0f};
    panel->m_fScaleFactor = 0.5f;
    panel->m_vPos = {10.0f, 20.0f, 5.0f};
    panel->m_vAlignOffset = {1.0f, 2.0f};
    panel->m_vContentOffset = {7.0f, 9.0f};
    const float s = std::sin(0.5f);
    const float c = std::cos(0.5f);
    const float expected[4][4] = {
        {0.5f * 2.0f * c, 0.5f * 2.0f * s, 0, 0},
        {-0.5f * 3.0f * s, 0.5f * 3.0f * c, 0, 0},
        {0, 0, 4.0f, 0},
        {11.0f, 22.0f, 5.0f, 1.0f},
    };
    CGMatrix local;
    panel->GetLocalTransform(local);
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) EXPECT_FLOAT_EQ(local.m[r][col], expected[r][col]) << r << "," << col;
    }
    // This form leaves m_vAlignOffset out of the move, so it is back at the plain position of 10,
    // 20.
    CGMatrix noCenter;
    panel->GetLocalTransformNoCenter(noCenter);
    EXPECT_FLOAT_EQ(noCenter.m[3][0], 10.0f);
    EXPECT_FLOAT_EQ(noCenter.m[3][1], 20.0f);
    // The content offset is added to the move as it stands, neither scaled nor rotated: 11 + 7 =
    // 18 and 22 + 9 = 31. The axis rows stay those of the local matrix.
    CGMatrix content;
    panel->GetContentTransform(content);
    EXPECT_FLOAT_EQ(content.m[3][0], 18.0f);
    EXPECT_FLOAT_EQ(content.m[3][1], 31.0f);
    EXPECT_FLOAT_EQ(content.m[0][0], expected[0][0]);
}

TEST(GuiControlTransform, WorldChainsTheParents) {
    CountedTree<CGUIContainer3> box(new CGUIContainer3());
    box->m_vPos = {100.0f, 50.0f, 0.0f};
    box->m_vScale = {2.0f, 2.0f, 1.0f};
    CTestPanel* panel = Adopt(box.get(), NewPanel(u"p", 10.0f, 5.0f, 0.0f));
    CGMatrix world;
    // Child first, then parent: x = 10 * 2 + 100 = 120 and y = 5 * 2 + 50 = 60. Multiplying in the
    // other order would leave the child's move unscaled and give 110 and 55.
    panel->GetWorldTransform(world);
    EXPECT_FLOAT_EQ(world.m[3][0], 120.0f) << "the child's move is scaled by the parent, then moved";
    EXPECT_FLOAT_EQ(world.m[3][1], 60.0f);
    EXPECT_FLOAT_EQ(world.m[0][0], 2.0f);
    // Set on the parent, so that the check covers the whole chain and not only the panel's own
    // matrix; with the offset included, x would be 123.
    box->m_vAlignOffset = {3.0f, 4.0f};
    panel->GetWorldTransformNoCenter(world);
    EXPECT_FLOAT_EQ(world.m[3][0], 120.0f) << "the no-centre form leaves the align offsets out";
}

// The product is 0.5 (parent) * 0.8 (own alpha) * 0.5 (fade factor) = 0.2.
TEST(GuiControlTransform, EffectiveAlphaMultipliesFadeAlphaAndParents) {
    CountedTree<CGUIContainer3> box(new CGUIContainer3());
    box->m_fAlpha = 0.5f;
    CTestPanel* panel = Adopt(box.get(), NewPanel(u"p", 0, 0, 0));
    panel->m_fAlpha = 0.8f;
    panel->m_fFadeFactor = 0.5f;
    EXPECT_FLOAT_EQ(panel->GetEffectiveAlpha(), 0.2f);
}

// The manager, a 1024 x 768 screen, a window with a 200 x 100 container of
// origin (50, 60) holding the control under test.
class GuiAlignment : public testing::Test {
protected:
    void SetUp() override {
        manager.reset(new CGUIManager3());
        manager->Init(nullptr, nullptr);
        manager->SetScreenRect(0, 0, 1024, 768);
        auto* window = new CGUIWnd3();
        manager->AddWindow(window);
        // Drops the reference held since new. The manager keeps its own from AddWindow, which is
        // why the window can still be used below.
        window->Release();
        box = Adopt(window, new CGUIContainer3());
        box->m_vPos = {50.0f, 60.0f, 0.0f};
        // Gives the container its 200 x 100 extent, which alignment against the parent is measured
        // from. The 10 x 10 panel added next lies inside it and does not enlarge it.
        Adopt(box, NewPanel(u"bounds", 0.0f, 0.0f, 0.0f, 200.0f, 100.0f));
        panel = Adopt(box, NewPanel(u"p", 0.0f, 0.0f, 0.0f));
    }
    void TearDown() override { manager->CleanUp(); }

    Counted<CGUIManager3> manager;
    // Both pointers are borrowed from the window's tree and must not be released by a test.
    CGUIContainer3* box = nullptr;
    CTestPanel* panel = nullptr;
};

// A left or top edge goes to the reference edge plus its shift, a right or bottom edge to the
// reference edge minus its shift. Move flags keep the size, Size flags drag a single edge. Type 1
// measures against the screen {0, 0, 1024, 768}, type 2 against the container {50, 60, 250, 160}.
// Moving right on the screen gives 1024 - 20 = 1004, and the width of 40 puts the left edge at
// 964.
TEST_F(GuiAlignment, CalcAlignedRectPlacesEdgesInOrder) {
    struct Case {
        const char* what;
        int32_t type;
        uint32_t flags;
        // A minimum counts only when it is above 0, so -1 and 0 both switch it off. When sizing
        // leaves too little, the edge being sized is pushed outwards and the opposite one stays.
        // Size left with 500: the left edge goes to 10, the width of 130 is too small, so left
        // becomes 140 - 500 = -360. Size right against the parent with 200: 250 - 20 = 230 is too
        // narrow, so right becomes 100 + 200 = 300.
        float minWidth, minHeight;
        CGRect expected;
    };
    // in = {100, 100, 140, 120}; shifts left 10, right 20, top 30, bottom 40.
    const Case cases[] = {
        {"move left, screen", 1, GUIAlign_MoveHLeft, -1, -1, {10, 100, 50, 120, 3}},
        {"move right, screen", 1, GUIAlign_MoveHRight, -1, -1, {964, 100, 1004, 120, 3}},
        {"move top, screen", 1, GUIAlign_MoveVTop, -1, -1, {100, 30, 140, 50, 3}},
        {"move bottom, screen", 1, GUIAlign_MoveVBottom, -1, -1, {100, 708, 140, 728, 3}},
        {"left wins over right", 1, GUIAlign_MoveHLeft | GUIAlign_MoveHRight, -1, -1, {10, 100, 50, 120, 3}},
        {"size both, screen", 1, GUIAlign_SizeHLeft | GUIAlign_SizeHRight, -1, -1, {10, 100, 1004, 120, 3}},
        {"size left under a minimum moves the left edge", 1, GUIAlign_SizeHLeft, 500, -1, {-360, 100, 140, 120, 3}},
        {"size right under a minimum moves the right edge", 2, GUIAlign_SizeHRight, 200, -1, {100, 100, 300, 120, 3}},
        {"size top under a minimum", 2, GUIAlign_SizeVTop, -1, 50, {100, 70, 140, 120, 3}},
        {"size bottom under a minimum", 2, GUIAlign_SizeVBottom, -1, 80, {100, 100, 140, 180, 3}},
        {"a minimum of 0 is none", 1, GUIAlign_SizeHLeft, 0, 0, {10, 100, 140, 120, 3}},
        {"move left against the parent", 2, GUIAlign_MoveHLeft, -1, -1, {60, 100, 100, 120, 3}},
        {"move top against the parent", 2, GUIAlign_MoveVTop, -1, -1, {100, 90, 140, 110, 3}},
    };
    // The fifth member, 3, is not an edge; it has to come through to the result unchanged.
    const CGRect in{100, 100, 140, 120, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One panel serves all rows, so each row writes every alignment field that the calculation
        // reads and nothing carries over from the row before.
        panel->m_nAligmentType = c.type;
        panel->m_nCtrlAligmentFlags = c.flags;
        panel->m_fAlignmentShiftLeft = 10;
        panel->m_fAlignmentShiftRight = 20;
        panel->m_fAlignmentShiftTop = 30;
        panel->m_fAlignmentShiftBottom = 40;
        panel->m_fMinCtrlWidth = c.minWidth;
        panel->m_fMinCtrlHeight = c.minHeight;
        CGRect out;
        ASSERT_TRUE(panel->CalcAlignedRect(in, out));
        EXPECT_EQ(out, c.expected) << out.left << " " << out.top << " " << out.right << " " << out.bottom;
    }
}

TEST_F(GuiAlignment, WithoutATypeNothingIsAligned) {
    const CGRect in{1, 2, 3, 4, 5};
    // Filled with 9s so that a write to the output on the failing path would show. Without an
    // alignment type the call returns false and leaves the caller's rectangle alone.
    CGRect out{9, 9, 9, 9, 9};
    EXPECT_FALSE(panel->CalcAlignedRect(in, out));
    EXPECT_EQ(out, (CGRect{9, 9, 9, 9, 9}));
    EXPECT_FALSE(panel->InitAlignmentShift());
    EXPECT_FALSE(panel->Realign());
}

// CalcAlignedRect still succeeds for a control outside any manager and takes {0, 0, 0, 0} as the
// screen. The right edge lands at 0 - 5 = -5 and the width of 10 puts the left edge at -15.
// GetScreenRect is the call that reports the missing screen, by returning false.
TEST_F(GuiAlignment, WithoutAManagerTheScreenIsAllZero) {
    Counted<CTestPanel> loose(NewPanel(u"loose", 0, 0, 0));
    loose->m_nAligmentType = GUIAlignType_Screen;
    loose->m_nCtrlAligmentFlags = GUIAlign_MoveHRight;
    loose->m_fAlignmentShiftRight = 5;
    CGRect out;
    ASSERT_TRUE(loose->CalcAlignedRect({0, 0, 10, 10, 0}, out));
    EXPECT_EQ(out, (CGRect{-15, 0, -5, 10, 0}));
    CGRect screen;
    EXPECT_FALSE(loose->GetScreenRect(screen));
}

// The reverse of CalcAlignedRect: the shifts are derived from where the panel already is, so that
// aligning with them afterwards would keep it in place. On the screen its left edge is 50 + 30 =
// 80 and its top edge 60 + 40 = 100.
TEST_F(GuiAlignment, InitAlignmentShiftKeepsTheCurrentDistances) {
    panel->m_vPos = {30.0f, 40.0f, 0.0f};
    panel->m_nAligmentType = GUIAlignType_Screen;
    ASSERT_TRUE(panel->InitAlignmentShift());
    // On the screen the panel spans {80, 100, 90, 110}.
    EXPECT_FLOAT_EQ(panel->m_fAlignmentShiftLeft, 80.0f);
    EXPECT_FLOAT_EQ(panel->m_fAlignmentShiftRight, 1024.0f - 90.0f);
    EXPECT_FLOAT_EQ(panel->m_fAlignmentShiftTop, 100.0f);
    EXPECT_FLOAT_EQ(panel->m_fAlignmentShiftBottom, 768.0f - 110.0f);
    // The same position yields other shifts once the reference changes, so InitAlignmentShift has
    // to run again after the type is switched. Shifts may be negative: left is -20 here, and right
    // is 210.
    panel->m_nAligmentType = GUIAlignType_Parent;
    ASSERT_TRUE(panel->InitAlignmentShift());
    // In the container's space: the container spans {50, 60, 250, 160}.
    EXPECT_FLOAT_EQ(panel->m_fAlignmentShiftLeft, 30.0f - 50.0f);
    EXPECT_FLOAT_EQ(panel->m_fAlignmentShiftRight, 250.0f - 40.0f);
}

TEST(GuiControlTransitions, FadeOutHidesAndLeavesTheFactorAtZero) {
    Counted<CTestPanel> panel(new CTestPanel());
    CRecordingHandler handler;
    handler.Attach(panel.get());
    // The argument is a speed in factor per second, not a duration: after 0.25 s at speed 2 the
    // factor has dropped by 0.5.
    panel->FadeOut(2.0f);
    panel->Update(0.25f);
    EXPECT_FLOAT_EQ(panel->m_fFadeFactor, 0.5f);
    EXPECT_TRUE(panel->GetGUIFlags() & GUICtrl_Visible);
    // The step of 0.3 * 2 = 0.6 is larger than the 0.5 that remains, so the factor is held at 0
    // and does not go negative. Only at this end is the visible flag cleared and the transition
    // reported.
    panel->Update(0.3f);
    EXPECT_FLOAT_EQ(panel->m_fFadeFactor, 0.0f);
    EXPECT_FALSE(panel->GetGUIFlags() & GUICtrl_Visible);
    EXPECT_EQ(panel->m_nFadeState, 0);
    EXPECT_EQ(handler.transitions, (std::vector<int32_t>{GUITransition_FadedOut}));
    // Show sets the visible flag and leaves m_fFadeFactor alone, so after a fade-out the control
    // is visible by its flags but has an effective alpha of 0.
    EXPECT_TRUE(panel->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_Show, nullptr, 0));
    EXPECT_TRUE(panel->GetGUIFlags() & GUICtrl_Visible);
    EXPECT_FLOAT_EQ(panel->GetEffectiveAlpha(), 0.0f) << "shown, but transparent until the next fade-in";
    // The handler is declared after the panel and is destroyed first; detaching keeps the panel
    // from holding a pointer to a dead object.
    handler.Detach();
}

TEST(GuiControlTransitions, ASecondFadeInRestartsKeepingTheFirstSavedFlags) {
    Counted<CTestPanel> panel(new CTestPanel());
    panel->m_nGUICtrlFlags = GUICtrl_Visible;
    // FadeIn saves the current flags and adds GUICtrl_WantTU for as long as the fade runs.
    panel->FadeIn(1.0f);
    EXPECT_EQ(panel->GetGUIFlags(), uint32_t{GUICtrl_Visible | GUICtrl_WantTU});
    panel->Update(0.5f);
    // A flag changed while a fade runs is lost when it ends, because the word saved at the start
    // is put back. The second FadeIn resets the factor to 0 but does not save again; otherwise
    // GUICtrl_CatchUI and GUICtrl_WantTU would survive the end.
    panel->ModifyGUIFlags(GUICtrl_CatchUI, 0);
    panel->FadeIn(1.0f);
    EXPECT_FLOAT_EQ(panel->m_fFadeFactor, 0.0f);
    panel->Update(1.0f);
    EXPECT_FLOAT_EQ(panel->m_fFadeFactor, 1.0f);
    EXPECT_EQ(panel->GetGUIFlags(), uint32_t{GUICtrl_Visible}) << "the flags saved by the first fade-in";
}

TEST(GuiControlTransitions, EachEndReportsItsCodeAndAShrinkStaysVisible) {
    Counted<CTestPanel> panel(new CTestPanel());
    CRecordingHandler handler;
    handler.Attach(panel.get());
    panel->m_nGUICtrlFlags = GUICtrl_Visible | GUICtrl_WantUI;
    panel->FadeIn(4.0f);
    // At speed 4 a step of 0.5 s covers 2.0, past the full range of 1, so a single Update finishes
    // the transition and the factor stops at its limit.
    panel->Update(0.5f);
    panel->ScaleIn(4.0f);
    EXPECT_FLOAT_EQ(panel->m_fScaleFactor, 0.0f);
    panel->Update(0.5f);
    EXPECT_FLOAT_EQ(panel->m_fScaleFactor, 1.0f);
    panel->FadeOut(4.0f);
    panel->Update(0.5f);
    // The fade-out has just cleared the visible flag. It is set again so that the final flag check
    // can show that ScaleOut, unlike FadeOut, leaves the control visible.
    panel->m_nGUICtrlFlags = GUICtrl_Visible | GUICtrl_WantUI;
    panel->ScaleOut(4.0f);
    // 1 - 0.1 * 4 = 0.6, a value on the way; the next step would pass 0 and is held there.
    panel->Update(0.1f);
    EXPECT_FLOAT_EQ(panel->m_fScaleFactor, 0.6f);
    panel->Update(0.5f);
    EXPECT_FLOAT_EQ(panel->m_fScaleFactor, 0.0f);
    EXPECT_EQ(panel->GetGUIFlags(), uint32_t{GUICtrl_Visible | GUICtrl_WantUI}) << "the shrink hid nothing";
    // In the order run above: 0 ends a fade-in, 2 a scale-in, 1 a fade-out and 3 a scale-out.
    EXPECT_EQ(handler.transitions, (std::vector<int32_t>{0, 2, 1, 3}));
    handler.Detach();
}

// Attaching a handler is not enough to get update calls; the control's handler flags must ask for
// them as well. The first Update therefore leaves the recorded time at 0.
TEST(GuiControlTransitions, UpdateCallsTheHandlerOnlyWithFlag4) {
    Counted<CTestPanel> panel(new CTestPanel());
    CRecordingHandler handler;
    handler.Attach(panel.get());
    panel->Update(0.5f);
    EXPECT_FLOAT_EQ(handler.updated, 0.0f);
    panel->SetHandlerFlags(GUIHandler_Update);
    panel->Update(0.5f);
    EXPECT_FLOAT_EQ(handler.updated, 0.5f);
    handler.Detach();
}

TEST(GuiControlToolTip, ShowsAfterTheDelayOfRest) {
    Counted<CTestPanel> panel(NewPanel(u"p", 0, 0, 0));
    panel->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_SysToolTipEnable, nullptr, 0);
    EXPECT_TRUE(panel->m_blSysToolTipEnable);
    // The tooltip is due once the countdown is armed and has run down to 0 or below. Both parts
    // are needed, as the timer value means nothing while disarmed.
    auto due = [&] { return panel->m_blSysToolTipArmed && panel->m_fSysToolTipTimer <= 0.0f; };
    // The first move inside the control arms the countdown. The default delay lies between the 0.5
    // s that is too short and the 0.75 s in total that is enough.
    EXPECT_EQ(panel->OnMouseMove(5, 5, 0), GUIMouse_Took);
    panel->Update(0.5f);
    EXPECT_FALSE(due());
    panel->OnMouseMove(6, 6, 0);
    panel->Update(0.25f);
    EXPECT_TRUE(due()) << "moving within the control keeps the countdown";
    // Leaving drops the time already counted, so the 0.5 s after the return is again too short.
    panel->OnMouseLeave(0);
    panel->OnMouseMove(5, 5, 0);
    panel->Update(0.5f);
    EXPECT_FALSE(due()) << "leaving and coming back restarts it";
    panel->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_SysToolTipDisable, nullptr, 0);
    panel->Update(1.0f);
    EXPECT_FALSE(due()) << "the countdown stops while the tooltip is off";
    // Armed by hand, so that the next check shows Deactivate itself clearing the flag.
    panel->m_blSysToolTipArmed = true;
    panel->Deactivate();
    EXPECT_FALSE(panel->m_blSysToolTipArmed);
}

TEST(GuiControlToolTip, TextNeedsABalloon) {
    Counted<CTestPanel> panel(new CTestPanel());
    // The control has no tooltip text of its own: it belongs to the balloon child, so without one
    // the setter fails and the getter returns null.
    EXPECT_FALSE(panel->SetToolTipText(u"key"));
    EXPECT_EQ(panel->GetToolTipText(), nullptr);
    CEditParamValue any;
    // This property works as a button: setting it performs the action, and the value passed in
    // carries nothing. btn_delete_balon below works the same way.
    EXPECT_TRUE(panel->SetProperty(u"btn_create_balon", any)) << "the balloon kind makes it";
    ASSERT_NE(panel->PeekToolTipBalloon(), nullptr);
    EXPECT_EQ(panel->PeekToolTipBalloon()->GetKind(), GUIKind_BalonMsg);
    EXPECT_EQ(panel->PeekToolTipBalloon()->PeekParent(), panel.get());
    ASSERT_TRUE(panel->PeekToolTipBalloon()->SetText(u"shown"));
    EXPECT_EQ(guitest::Text(panel->GetToolTipText()), u"shown") << "the balloon's text";
    // The argument is a key to be looked up through the manager, not the text itself. With no
    // manager the call still returns true, but the previous text is replaced by an empty one.
    EXPECT_TRUE(panel->SetToolTipText(u"key"));
    EXPECT_EQ(guitest::Text(panel->GetToolTipText()), u"") << "no manager: nothing localised";
    EXPECT_TRUE(panel->SetProperty(u"btn_delete_balon", any));
    EXPECT_EQ(panel->PeekToolTipBalloon(), nullptr);
}

// Each row gives both flag words before and after one message to a fresh panel. Bits that a
// command does not own have to survive: enable turns D | 1 into 1, and hide turns V | U into U. A
// command that is not taken returns false and changes nothing. The last row shows that the command
// number counts only under GUIMsg_Command.
TEST(GuiControlCommands, BuiltInCommandsAsATable) {
    struct Case {
        const char* what;
        // The flags argument matters to GUISysCmd_Visible, where 0 hides and a nonzero value such
        // as 7 shows.
        int32_t msgID, sysCmd, flags;
        uint32_t gui, state;
        bool taken;
        uint32_t guiAfter, stateAfter;
    };
    const uint32_t V = GUICtrl_Visible, T = GUICtrl_WantTU, U = GUICtrl_WantUI, D = GUICtrlState_Disabled;
    const Case cases[] = {
        {"show", GUIMsg_Command, GUISysCmd_Show, 0, 0, 0, true, V, 0},
        {"hide", GUIMsg_Command, GUISysCmd_Hide, 0, V | U, 0, true, U, 0},
        {"invert shown", GUIMsg_Command, GUISysCmd_InvertShowHide, 0, V, 0, true, 0, 0},
        {"invert hidden", GUIMsg_Command, GUISysCmd_InvertShowHide, 0, 0, 0, true, V, 0},
        {"visible with flags 0 hides", GUIMsg_Command, GUISysCmd_Visible, 0, V, 0, true, 0, 0},
        {"visible with flags 7 shows", GUIMsg_Command, GUISysCmd_Visible, 7, 0, 0, true, V, 0},
        {"enable", GUIMsg_Command, GUISysCmd_Enable, 0, 0, D | 1, true, 0, 1},
        {"disable", GUIMsg_Command, GUISysCmd_Disable, 0, 0, 1, true, 0, D | 1},
        {"want UI on", GUIMsg_Command, GUISysCmd_WantUIOn, 0, V, 0, true, V | U, 0},
        {"want UI off", GUIMsg_Command, GUISysCmd_WantUIOff, 0, V | U, 0, true, V, 0},
        {"want TU on", GUIMsg_Command, GUISysCmd_WantTUOn, 0, 0, 0, true, T, 0},
        {"want TU off", GUIMsg_Command, GUISysCmd_WantTUOff, 0, T | V, 0, true, V, 0},
        {"recalc layout is never taken", GUIMsg_Command, GUISysCmd_RecalcLayout, 0, V, 0, false, V, 0},
        {"a command the base does not know", GUIMsg_Command, GUISysCmd_DoFill, 0, V, 0, false, V, 0},
        {"show without the command message", GUIMsg_KeyEsc, GUISysCmd_Show, 0, 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Counted<CTestPanel> panel(new CTestPanel());
        panel->m_nGUICtrlFlags = c.gui;
        panel->m_nCtrlStateFlags = c.state;
        EXPECT_EQ(panel->OnMessage(nullptr, c.msgID, c.sysCmd, nullptr, c.flags), c.taken);
        EXPECT_EQ(panel->GetGUIFlags(), c.guiAfter);
        EXPECT_EQ(panel->GetStateFlags(), c.stateAfter);
    }
}

// A message is taken when its address equals the control's ID or when either of the two is empty.
// The ID is therefore cleared before the last message, which is addressed to a name the panel does
// not have.
TEST(GuiControlCommands, TheAddressDecidesAndAnEmptyIDTakesAny) {
    Counted<CTestPanel> panel(new CTestPanel());
    panel->SetID(u"btn_ok");
    EXPECT_FALSE(panel->OnMessage(u"btn_no", GUIMsg_SetText, 0, u"x", 0));
    EXPECT_TRUE(panel->OnMessage(u"btn_ok", GUIMsg_SetText, 0, u"yes", 0));
    EXPECT_EQ(guitest::Text(panel->GetText()), u"yes");
    EXPECT_TRUE(panel->OnMessage(u"", GUIMsg_SetText, 0, u"any", 0));
    EXPECT_EQ(guitest::Text(panel->GetText()), u"any");
    panel->SetID(u"");
    EXPECT_TRUE(panel->OnMessage(u"whoever", GUIMsg_Command, GUISysCmd_Hide, nullptr, 0));
    EXPECT_FALSE(panel->GetGUIFlags() & GUICtrl_Visible);
}

// Two independent answers are combined as bits. Took needs a hit, GUICtrl_WantUI and an enabled
// control; Caught needs a hit and GUICtrl_CatchUI only, so a disabled control can still catch. All
// five mouse calls must follow the same rule.
TEST(GuiControlMouse, RulesAsATable) {
    struct Case {
        const char* what;
        bool wantUI, catchUI, disabled, inside;
        int32_t expected;
    };
    const Case cases[] = {
        {"taken", true, false, false, true, GUIMouse_Took},
        {"taken and caught", true, true, false, true, GUIMouse_Took | GUIMouse_Caught},
        {"outside", true, true, false, false, 0},
        {"disabled", true, false, true, true, 0},
        {"disabled with CatchUI is caught, never taken", true, true, true, true, GUIMouse_Caught},
        {"CatchUI alone, hit", false, true, false, true, GUIMouse_Caught},
        {"CatchUI alone, missed", false, true, false, false, 0},
        {"neither", false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Counted<CTestPanel> panel(NewPanel(u"p", 0, 0, 0));
        // Written outright, so that the WantUI and CatchUI bits come from the row and not from
        // what NewPanel sets.
        panel->m_nGUICtrlFlags = GUICtrl_Visible;
        if (c.wantUI) panel->ModifyGUIFlags(GUICtrl_WantUI, 0);
        if (c.catchUI) panel->ModifyGUIFlags(GUICtrl_CatchUI, 0);
        panel->m_nCtrlStateFlags = c.disabled ? uint32_t{GUICtrlState_Disabled} : 0u;
        // The panel spans 10 x 10 from the origin, so x = 5 is a hit and x = 50 a miss.
        const float x = c.inside ? 5.0f : 50.0f;
        EXPECT_EQ(panel->OnLButtonDown(x, 5, 0), c.expected);
        EXPECT_EQ(panel->OnLButtonUp(x, 5, 0), c.expected);
        EXPECT_EQ(panel->OnRButtonDown(x, 5, 0), c.expected);
        EXPECT_EQ(panel->OnRButtonUp(x, 5, 0), c.expected);
        EXPECT_EQ(panel->OnMouseMove(x, 5, 0), c.expected);
    }
}

TEST(GuiControlMouse, AHiddenControlIsNotHit) {
    Counted<CTestPanel> panel(NewPanel(u"p", 0, 0, 0));
    // The visible bit is missing while GUICtrl_WantUI is set: visibility is part of the hit test
    // itself.
    panel->m_nGUICtrlFlags = GUICtrl_WantUI;
    EXPECT_EQ(panel->OnLButtonDown(5, 5, 0), 0);
}

TEST(GuiControlMouse, APressPostsTheCommandWhenAsked) {
    Counted<CTestPanel> panel(NewPanel(u"btn_go", 0, 0, 0));
    CRecordingHandler handler;
    handler.Attach(panel.get());
    panel->OnLButtonDown(5, 5, 0);
    EXPECT_TRUE(handler.seen.empty());
    // Posting is opt-in: without this flag the press above is taken but no command is sent.
    panel->ModifyGUIFlags(GUICtrl_LBtnDownPostCmd, 0);
    panel->OnLButtonDown(50, 5, 0);
    EXPECT_TRUE(handler.seen.empty()) << "a miss posts nothing";
    EXPECT_EQ(panel->OnLButtonDown(5, 5, 0), GUIMouse_Took);
    ASSERT_EQ(handler.seen.size(), 1u);
    EXPECT_EQ(handler.seen[0].msgID, GUIMsg_Command);
    // The posted command names its sender by control ID and carries no system command. With no
    // user command set, that text is empty rather than absent.
    EXPECT_EQ(handler.seen[0].sysCmd, GUISysCmd_None);
    EXPECT_EQ(handler.seen[0].ctrlID, u"btn_go");
    EXPECT_EQ(handler.seen[0].userCmd, u"");
    handler.Detach();
}

// Three conditions must hold before GUIMouse_CursorSet is returned: a cursor name, an enabled
// control and a manager to reach. Each is taken away in turn, and the result is 0.
TEST(GuiControlMouse, MouseOverSetsTheCursorThroughTheManager) {
    Counted<CGUIManager3> manager(new CGUIManager3());
    manager->Init(nullptr, nullptr);
    auto* window = new CGUIWnd3();
    manager->AddWindow(window);
    window->Release();
    CTestPanel* panel = Adopt(window, NewPanel(u"p", 0, 0, 0));
    EXPECT_EQ(panel->OnMouseOver(1, 1, 0), 0) << "no cursor name";
    panel->m_strMouseCurID.Assign(u"cur_hand");
    EXPECT_EQ(panel->OnMouseOver(1, 1, 0), GUIMouse_CursorSet);
    panel->ModifyStateFlags(GUICtrlState_Disabled, 0);
    EXPECT_EQ(panel->OnMouseOver(1, 1, 0), 0) << "a disabled control sets no cursor";
    Counted<CTestPanel> loose(NewPanel(u"loose", 0, 0, 0));
    loose->m_strMouseCurID.Assign(u"cur_hand");
    EXPECT_EQ(loose->OnMouseOver(1, 1, 0), 0) << "no manager";
    manager->CleanUp();
}

// wnd_main \ box \ p
class GuiControlPaths : public testing::Test {
protected:
    void SetUp() override {
        window.reset(new CGUIWnd3());
        window->SetID(u"wnd_main");
        box = Adopt(window.get(), new CGUIContainer3());
        box->SetID(u"box");
        panel = Adopt(box, NewPanel(u"p", 0, 0, 0));
        // A sibling of p, so that lookups by ID under box have more than one candidate.
        Adopt(box, NewPanel(u"q", 0, 0, 0));
    }
    CountedTree<CGUIWnd3> window;
    CGUIContainer3* box = nullptr;
    CTestPanel* panel = nullptr;
};

TEST_F(GuiControlPaths, PathIsEveryIDFollowedByABackslash) {
    CGString path;
    // Old content shows that GetPath replaces the string instead of appending to it.
    path.Assign(u"old");
    panel->GetPath(path);
    EXPECT_EQ(guitest::Text(path.GetText()), u"wnd_main\\box\\p\\");
}

// The path starts with the ID of the window that is asked, and its trailing backslash is optional.
// If a child ID is given, it is looked up below the control that the path leads to. Matching is
// case-sensitive, and one unknown part makes the whole lookup return null. An empty path with a
// child ID can find the window itself, while a null path finds nothing even with a child ID.
TEST_F(GuiControlPaths, FindByPathAsATable) {
    struct Case {
        const char16_t* path;
        const char16_t* child;
        const char16_t* found;  // null: nothing
    };
    const Case cases[] = {
        {u"wnd_main\\box\\p\\", nullptr, u"p"},
        {u"wnd_main\\box\\p", nullptr, u"p"},
        {u"wnd_main\\box\\", nullptr, u"box"},
        {u"wnd_main\\box\\", u"q", u"q"},
        {u"wnd_main\\box", u"q", u"q"},
        {u"wnd_main", nullptr, u"wnd_main"},
        {u"wnd_main\\", nullptr, u"wnd_main"},
        {u"wnd_main\\", u"box", u"box"},
        {u"wnd_main\\box\\zz\\", nullptr, nullptr},
        {u"wnd_other\\box\\p\\", nullptr, nullptr},
        {u"WND_MAIN\\box\\", nullptr, nullptr},
        {u"wnd_main\\box\\", u"zz", nullptr},
        {u"", u"wnd_main", u"wnd_main"},
        {nullptr, u"q", nullptr},
        {u"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(guitest::Text(c.path).size());
        // FindByPath returns a reference that the caller must release; the holder does so at the
        // end of each pass.
        Counted<CGUIControl3> found(window->FindByPath(c.path, c.child));
        if (!c.found) {
            EXPECT_EQ(found.get(), nullptr);
            continue;
        }
        ASSERT_NE(found.get(), nullptr);
        EXPECT_EQ(guitest::Text(found->GetID()), guitest::Text(c.found));
    }
}

TEST_F(GuiControlPaths, FlagOperationsByIDAndPath) {
    EXPECT_EQ(box->ModifyChildGUIFlags(u"p", GUICtrl_CatchUI, GUICtrl_WantUI),
              uint32_t{GUICtrl_Visible | GUICtrl_CatchUI});
    // An unknown child or path yields 0, the same value as a word with no bits set, so the result
    // alone does not tell the two apart.
    EXPECT_EQ(box->ModifyChildGUIFlags(u"none", 1, 0), 0u);
    EXPECT_EQ(window->ModifyStateFlagsByPath(u"wnd_main\\box\\q\\", GUICtrlState_Checked, 0),
              uint32_t{GUICtrlState_Checked});
    EXPECT_EQ(window->ModifyGUIFlagsByPath(u"nowhere\\", 1, 0), 0u);
    // The result says whether the child was found, not whether it is now visible: hiding q returns
    // true.
    EXPECT_TRUE(box->ShowChild(u"q", false));
    EXPECT_FALSE(box->IsChildVisible(u"q"));
    EXPECT_FALSE(box->ShowChild(u"none", true));
    EXPECT_TRUE(box->SetChildText(u"p", u"hello"));
    EXPECT_EQ(guitest::Text(box->GetChildText(u"p")), u"hello");
    EXPECT_EQ(box->GetChildText(u"none"), nullptr);
    EXPECT_EQ(box->ModifyChildMsgEventFlags(u"p", GUIMsgEvent_NeedMouseClick, 0), 1u);
}

TEST_F(GuiControlPaths, VisibilityNeedsEveryParent) {
    EXPECT_TRUE(panel->IsVisible());
    // The panel's own visible bit is untouched; IsVisible follows the parents and fails at the
    // first hidden one.
    box->ModifyGUIFlags(0, GUICtrl_Visible);
    EXPECT_FALSE(panel->IsVisible());
}

// The search starts at the control itself and moves up, so the nearest handler wins: the window's
// handler serves the panel until the panel gets its own.
TEST_F(GuiControlPaths, HandlerIsFoundUpTheParents) {
    EXPECT_EQ(panel->FindHandler(), nullptr);
    CRecordingHandler handler;
    handler.Attach(window.get());
    EXPECT_EQ(panel->FindHandler(), &handler);
    CRecordingHandler own;
    own.Attach(panel);
    EXPECT_EQ(panel->FindHandler(), &own);
    own.Detach();
    handler.Detach();
    EXPECT_EQ(window->GetHandler(), nullptr);
}

// A clone takes over looks, state, speeds and tooltip settings, and its ID gets the suffix _clone.
// Parent, handler and message queue stay with the source, and the alignment fields go back to
// their defaults. The source is given values other than the defaults, so that a field which was
// not copied can be told from one that was.
TEST(GuiControlCopy, CopiesTheSharedFieldsButNotTheLinks) {
    CountedTree<CGUIContainer3> box(new CGUIContainer3());
    CTestPanel* source = Adopt(box.get(), NewPanel(u"src", 1, 2, 3));
    CRecordingHandler handler;
    handler.Attach(source);
    source->SetHandlerFlags(GUIHandler_Update);
    source->m_nCtrlStateFlags = 0x5;
    source->m_nMsgEventFlags = 1;
    source->m_vScale = {2, 3, 4};
    source->m_fAngleZ = 0.25f;
    source->m_fAlpha = 0.5f;
    source->m_strMouseCurID.Assign(u"cur");
    source->m_fFadeInSpeed = 3.0f;
    source->m_fScaleOutSpeed = 5.0f;
    source->m_fSysToolTipDelay = 2.0f;
    source->m_vSysToolTipPlacement = {4, 5};
    source->m_blSysToolTipEnable = true;
    source->m_nAligmentType = GUIAlignType_Screen;
    source->m_fMinCtrlWidth = 7.0f;
    source->m_vAlignOffset = {9, 9};
    // Without a queue on the source, the null check on the clone would prove nothing.
    source->CreateMessageQueue();
    Counted<CGUIControl3> copy(source->Clone());
    auto* panel = static_cast<CTestPanel*>(copy.get());
    EXPECT_EQ(guitest::Text(panel->GetID()), u"src_clone");
    // The handler flags are copied although the handler is not, so a handler attached to the clone
    // later works under the same flags.
    EXPECT_EQ(panel->GetHandlerFlags(), uint32_t{GUIHandler_Update});
    EXPECT_EQ(panel->GetHandler(), nullptr);
    EXPECT_EQ(panel->PeekParent(), nullptr);
    EXPECT_EQ(panel->GetMessageQueue(), nullptr);
    EXPECT_EQ(panel->GetStateFlags(), 0x5u);
    EXPECT_EQ(panel->m_vPos, (CGVector3{1, 2, 3}));
    EXPECT_EQ(panel->m_vScale, (CGVector3{2, 3, 4}));
    EXPECT_FLOAT_EQ(panel->m_fAngleZ, 0.25f);
    EXPECT_FLOAT_EQ(panel->m_fAlpha, 0.5f);
    EXPECT_EQ(guitest::Text(panel->m_strMouseCurID.GetText()), u"cur");
    EXPECT_FLOAT_EQ(panel->m_fFadeInSpeed, 3.0f);
    EXPECT_FLOAT_EQ(panel->m_fScaleOutSpeed, 5.0f);
    EXPECT_FLOAT_EQ(panel->m_fSysToolTipDelay, 2.0f);
    EXPECT_EQ(panel->m_vSysToolTipPlacement, (CGVector2{4, 5}));
    EXPECT_TRUE(panel->m_blSysToolTipEnable);
    EXPECT_EQ(panel->m_nAligmentType, GUIAlignType_None);
    // -1 is the default that stands for no minimum; the source's 7 must not appear here.
    EXPECT_FLOAT_EQ(panel->m_fMinCtrlWidth, -1.0f);
    EXPECT_EQ(panel->m_vAlignOffset, (CGVector2{0, 0}));
    handler.Detach();
}

TEST(GuiControlProperties, AngleInDegreesQueueAndKindName) {
    Counted<CTestPanel> panel(new CTestPanel());
    CEditParamValue value;
    // The property speaks degrees while the field holds radians: 90 is stored as about 1.5708 and
    // read back as 90, within the rounding of the two conversions.
    value.SetFloat(90.0f);
    ASSERT_TRUE(panel->SetProperty(u"m_fAngleZ", value));
    EXPECT_NEAR(panel->m_fAngleZ, 1.5707963f, 1e-6f);
    ASSERT_TRUE(panel->GetProperty(u"m_fAngleZ", value));
    EXPECT_NEAR(value.m_fValue, 90.0f, 1e-4f);
    // The queue appears as a boolean property: true creates it and also sets GUICtrl_WantTU, false
    // removes it.
    value.SetBool(true);
    ASSERT_TRUE(panel->SetProperty(u"m_pMsgQueue", value));
    EXPECT_NE(panel->GetMessageQueue(), nullptr);
    EXPECT_TRUE(panel->GetGUIFlags() & GUICtrl_WantTU);
    value.SetBool(false);
    ASSERT_TRUE(panel->SetProperty(u"m_pMsgQueue", value));
    EXPECT_EQ(panel->GetMessageQueue(), nullptr);
    ASSERT_TRUE(panel->GetProperty(u"m_nCLSID", value));
    EXPECT_EQ(guitest::Text(value.m_strValue.GetText()), u"CGUIInventory3");
    EXPECT_FALSE(panel->SetProperty(u"m_nCLSID", value)) << "the class name is read-only";
    EXPECT_EQ(panel->GetPropertyType(u"m_nGUICtrlFlags"), nEPT_Flags);
    EXPECT_EQ(panel->GetFlagCount(u"m_nGUICtrlFlags"), 7);
    // The names are compared exactly, so the trailing blank is part of the expected text.
    EXPECT_EQ(guitest::Text(panel->GetFlagNames(u"m_nGUICtrlFlags")[5]), u"Convert LBtnDown to Post Cmd ");
    // Flag values are handed out as signed integers, so the top bit has to be cast before the
    // comparison.
    EXPECT_EQ(panel->GetFlagValues(u"m_nCtrlStateFlags")[4], static_cast<int32_t>(0x80000000u));
    EXPECT_EQ(panel->GetEnumCount(u"m_nAligmentType"), 3);
    EXPECT_EQ(panel->GetEnumValueType(u"m_nAligmentType"), 3);
    EXPECT_EQ(panel->GetPropertyClassID(u"m_pSysToolTipBalon"), 0x710);
    // Adding or removing a property of the control changes this number, so the two have to be
    // updated together.
    EXPECT_EQ(panel->GetPropertyCount(), 32);
}

// A value whose type tag does not fit the property must be refused before anything is written.
// Near misses count too: a Vector2 for m_vPos and a Vector3 for m_vSysToolTipPlacement are both
// rejected.
TEST(GuiControlProperties, WrongTagsChangeNothing) {
    struct Case {
        const char16_t* name;
        int32_t tag;
    };
    const Case cases[] = {
        {u"m_strID", nEPT_Int},        {u"m_nGUICtrlFlags", nEPT_Float}, {u"m_vPos", nEPT_Vector2},
        {u"m_fAlpha", nEPT_Int},       {u"m_nAligmentType", nEPT_Bool},  {u"m_vSysToolTipPlacement", nEPT_Vector3},
        {u"m_pMsgQueue", nEPT_Int},    {u"m_fAngleZ", nEPT_String},
    };
    Counted<CTestPanel> panel(new CTestPanel());
    // Comparing the panel's record before and after covers its recorded fields at once, not only
    // the one named in a row.
    const std::vector<uint8_t> before = guitest::RecordOf(panel.get());
    for (const Case& c : cases) {
        CEditParamValue value;
        // The tag is set by hand and several value members are filled, so a setter that ignored
        // the tag would find 77 or true to store.
        value.m_nType = c.tag;
        value.m_nValue = 77;
        value.m_fValue = 77.0f;
        value.m_blValue = true;
        EXPECT_FALSE(panel->SetProperty(c.name, value)) << guitest::Text(c.name).size();
    }
    EXPECT_EQ(guitest::RecordOf(panel.get()), before);
}

TEST(GuiControlProperties, AlignmentRowsRealign) {
    // A container aligned to its screen moves when a shift is set.
    Counted<CGUIManager3> manager(new CGUIManager3());
    manager->Init(nullptr, nullptr);
    manager->SetScreenRect(0, 0, 1024, 768);
    auto* window = new CGUIWnd3();
    manager->AddWindow(window);
    window->Release();
    CGUIContainer3* box = Adopt(window, new CGUIContainer3());
    Adopt(box, NewPanel(u"p", 0, 0, 0, 100, 50));
    // Writing the fields directly moves nothing; the realignment comes with the SetProperty call
    // below.
    box->m_nAligmentType = GUIAlignType_Screen;
    box->m_nCtrlAligmentFlags = GUIAlign_MoveHRight;
    CEditParamValue value;
    value.SetFloat(24.0f);
    ASSERT_TRUE(box->SetProperty(u"m_fAlignmentShiftRight", value));
    // The panel makes the container 100 wide. Its right edge goes to 1024 - 24 = 1000 and its left
    // edge to 900, and since the container stands at 0, the whole distance ends up in
    // m_vAlignOffset.
    EXPECT_FLOAT_EQ(box->m_vAlignOffset.x, 900.0f) << "right edge at 1024 - 24";
    manager->CleanUp();
}

TEST(GuiControlProperties, Conformance) {
    Counted<CTestPanel> panel(new CTestPanel());
    EditParamsConformanceOptions options;
    // These two names are exempt from the round-trip part of the shared conformance check; a new
    // property is covered unless it is listed here.
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load"};
    ExpectEditParamsConformance(*panel, options);
}

}  // namespace
}  // namespace KV3
