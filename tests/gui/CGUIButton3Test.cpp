// The button: clicks as sequences of mouse events, the rest and leave
// lists, blinking, the level's names and channels, hits by state, records
// of every version, bad records, the data block, copies and properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "gui/CGUIButton3.h"
#include "gui/CGUIStaticText3.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gui/GuiButtonSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CountedTree;

// Fixture for a button in a window whose messages the handler records and whose level calls the
// level records. Normal, over and pressed share one quad from 0, 0 to 100, 40, so 10, 10 is on the
// button and 300, 300 is off it. The disabled state gets no geometry here; a test that needs one
// sets its own.
class GuiButton : public guitest::ButtonWindowTest {
protected:
    void SetUp() override {
        ButtonWindowTest::SetUp();
        // The bare pointer stays usable only while the window keeps the button as its child.
        button = guitest::Adopt(window.get(), new CGUIButton3());
        Counted<CGExpSimpleGeometryR> quad(Quad(0, 0, 100, 40));
        button->SetStateGeometry(GUICtrlState_Normal, quad.get());
        button->SetStateGeometry(GUICtrlState_MouseOver, quad.get());
        button->SetStateGeometry(GUICtrlState_MousePressed, quad.get());
        // With GUISysCmd_UserCommand the recorded message carries the string go.
        button->m_nSysCmdID = GUISysCmd_UserCommand;
        button->m_strUserCmdID.Assign(u"go");
    }

    CGUIButton3* button = nullptr;
};

// Each string of events is replayed on the same button, and the messages from btn_ and the final
// state are compared with the row. A click needs both its press and its release on the button,
// unless the command is set to go out on the press.
TEST_F(GuiButton, AClickFiresOnceByTheSequenceOfEvents) {
    struct Case {
        const char* name;
        const char* events;  // d: press, u: release, m: move with the button held; upper case off the button
        bool onPress;
        int fired;
        uint32_t state;
    };
    const Case cases[] = {
        {"press and release", "du", false, 1, GUICtrlState_MouseOver},
        {"press, move off, release", "dMU", false, 0, GUICtrlState_Normal},
        {"press outside, move on held, release", "Dmu", false, 0, GUICtrlState_MouseOver},
        {"command on the press", "du", true, 1, GUICtrlState_MouseOver},
        {"command on the press, press only", "d", true, 1, GUICtrlState_MousePressed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages and state would otherwise carry over from the case before and spoil the count.
        handler.seen.clear();
        button->SetStateFlags(GUICtrlState_Normal);
        button->m_blCommandToOnLBtnDown = c.onPress;
        for (const char* e = c.events; *e; ++e) {
            const bool off = *e >= 'A' && *e <= 'Z';
            const float at = off ? 300.0f : 10.0f;
            // Setting bit 0x20 folds an upper case ASCII letter to lower case, so D (0x44) and d
            // (0x64) take the same branch and differ only in the position worked out above.
            switch (*e | 0x20) {
                case 'd': button->OnLButtonDown(at, at, 1); break;
                case 'u': button->OnLButtonUp(at, at, 0); break;
                default:
                    button->OnMouseMove(at, at, 1);
                    if (!off) {
                        // A held move over the button shows it pressed even in Dmu, where the
                        // press was outside. The pressed state alone is therefore no proof of a
                        // click: the release in that row must still fire nothing.
                        EXPECT_EQ(button->GetStateFlags(), uint32_t{GUICtrlState_MousePressed});
                    }
                    break;
            }
        }
        // For du with the command on the press this also shows that the release does not fire a
        // second time.
        EXPECT_EQ(SeenFrom(GUIMsg_Command, u"btn_"), c.fired);
        EXPECT_EQ(button->GetStateFlags(), c.state);
    }
    // The list was cleared at the start of each case, so entry 0 comes from the last row, a press
    // alone; its flags are the 1 handed to OnLButtonDown.
    ASSERT_FALSE(handler.seen.empty());
    EXPECT_EQ(guitest::Text(handler.seen[0].userCmd.c_str()), u"go");
    EXPECT_EQ(handler.seen[0].sysCmd, GUISysCmd_UserCommand);
    EXPECT_EQ(handler.seen[0].flags, 1) << "the keys of the press";
}

// One firing reaches four receivers: the window's handler, the click list, the level's channel and
// the level's command. The handler and the level keep separate records, so the order is checked
// within each record, not between the two.
TEST_F(GuiButton, FireCommandGoesOutInItsOrder) {
    guitest::AddCommand(button->PeekClickList(), u"wnd\\other\\", GUISysCmd_Hide);
    Counted<CGCmdStringChanelData> channel(guitest::CmdString(u"a", u"b"));
    button->SetChanelCmd(channel.get());
    button->m_strLevelSysCmdID.Assign(u"hint");
    button->FireCommand(4);
    // In the first entry go is the user command and 4 the flags given to FireCommand; the entry
    // from the click list carries 0 instead.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"6/1/btn_/go/4", "6/6/wnd\\other\\//0"}));
    EXPECT_EQ(level->Calls(), "channel,command");
    // Without a manager the message and the list still go out.
    CountedTree<CGUIButton3> loose(button->Clone());
    // The clone belongs to no window, so it needs a handler of its own to be heard.
    guitest::CRecordingHandler own;
    own.Attach(loose.get());
    loose->FireCommand(0);
    // The clone took the click list along, which makes two messages: its own and the one from the
    // list. The level's record below stays as it was, since nothing connects the clone to the
    // level.
    EXPECT_EQ(own.seen.size(), 2u);
    EXPECT_EQ(level->Calls(), "channel,command");
    own.Detach();
}

TEST_F(GuiButton, AListReachingItsButtonIsNotPostedAgain) {
    // The click list names the button itself. Firing posts the list, the list commands the button
    // to fire, and without a guard that would go round without end.
    guitest::AddCommand(button->PeekClickList(), u"btn_", GUISysCmd_CommandOn);
    LogCapture log;
    button->FireCommand(0);
    EXPECT_EQ(SeenFrom(GUIMsg_Command, u"btn_"), 1) << "the nested command is refused";
    // One line in the log for one refused round; the button's own message, counted above, has gone
    // out as usual.
    EXPECT_EQ(guitest::CountOf(log.Text(), "reaches itself"), 1u);
}

// A level command that opens a window takes the focus from the button's
// window while the command runs: the button is left, and its leave list
// goes out, which is no loop.
TEST_F(GuiButton, ItsLeaveListGoesOutWhileItsCommandRuns) {
    guitest::AddCommand(button->PeekLeaveList(), u"wnd\\leave\\", GUISysCmd_Show);
    button->m_strLevelSysCmdID.Assign(u"hint");
    // Deactivate is called from inside the level's command, so the leave list is posted while
    // FireCommand is still on the stack. A guard against loops that refused every list during a
    // firing would lose this message.
    level->onCommand = [this] { button->Deactivate(); };
    LogCapture log;
    button->FireCommand(0);
    // The hook is taken out again so that no later level command runs it.
    level->onCommand = nullptr;
    EXPECT_EQ(SeenFrom(GUIMsg_Command, u"wnd\\leave\\"), 1);
    EXPECT_EQ(guitest::CountOf(log.Text(), "reaches itself"), 0u);
}

// A level command may close the button's window and so let go of the
// button: it is freed only once its firing is over.
TEST_F(GuiButton, ACommandThatLetsGoOfItsButtonFreesItAfterTheFiring) {
    button->m_strLevelSysCmdID.Assign(u"close");
    // The window's reference is dropped in the middle of FireCommand, which still has to return
    // through the button. The button must be kept alive by the firing itself until then.
    // ASSERT_TRUE can stand in the lambda because it returns void.
    level->onCommand = [this] { ASSERT_TRUE(window->RemoveChild(button)); };
    button->FireCommand(0);
    level->onCommand = nullptr;
    // The object is gone after the firing, so the fixture's pointer must not be used any more.
    button = nullptr;
    EXPECT_EQ(level->Calls(), "command");
    EXPECT_EQ(window->GetChildCount(), 0);
}

// The delay is left at its default of 0.55 seconds. Entering starts the wait, Update counts it
// down, and the rest list goes out once for each stay of the mouse.
TEST_F(GuiButton, TheRestListGoesOutOnceAfterTheDelay) {
    guitest::AddCommand(button->PeekRestList(), u"wnd\\rest\\", GUISysCmd_Show);
    guitest::AddCommand(button->PeekLeaveList(), u"wnd\\leave\\", GUISysCmd_Show);
    auto rests = [&] {
        int count = 0;
        // The comparison yields 0 or 1, so the sum counts the messages addressed to the rest
        // target alone and leaves out those of the leave list.
        for (const guitest::SSeen& s : handler.seen) count += s.ctrlID == u"wnd\\rest\\";
        return count;
    };
    button->OnMouseMove(10, 10, 0);
    EXPECT_EQ(button->m_nMouseOverState, 1);
    button->Update(0.5f);
    EXPECT_EQ(rests(), 0);
    // 0.5 and 0.06 make 0.56 seconds, just past the delay; the update before it stopped short at
    // 0.5.
    button->Update(0.06f);
    EXPECT_EQ(rests(), 1);
    button->Update(1.0f);
    button->OnMouseMove(11, 11, 0);
    EXPECT_EQ(rests(), 1) << "not again while the mouse stays";
    // Leaving sends the leave list at once, with no delay, and arms the rest list for the next
    // entry.
    button->OnMouseLeave(0);
    EXPECT_EQ(handler.seen.back().ctrlID, u"wnd\\leave\\");
    button->OnMouseMove(10, 10, 0);
    button->Update(0.3f);
    // A move within the button must not restart the wait: 0.3 before it and 0.3 after it make 0.6,
    // which is past 0.55. With a restart the count below would still be 1.
    button->OnMouseMove(10, 10, 0);
    EXPECT_EQ(rests(), 1);
    button->Update(0.3f);
    EXPECT_EQ(rests(), 2) << "once more after coming back";
}

// The level climbs from 0 to 1 and falls back to 0 at one unit a second, so a full wave takes two
// seconds. Blinking depends on Update, which is why the GUICtrl_WantTU flag has to come and go
// with it.
TEST_F(GuiButton, BlinkingIsATriangleWave) {
    EXPECT_TRUE(button->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_BlinkOn, nullptr, 0));
    EXPECT_TRUE(button->GetGUIFlags() & GUICtrl_WantTU);
    EXPECT_FLOAT_EQ(button->m_fBlinkAlpha, 0.0f);
    // Steps of 0.25 seconds reach the top at the fourth update and the bottom at the eighth; the
    // ninth shows that the wave turns upwards again and does not stop or go below 0.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f};
    for (float level : expected) {
        button->Update(0.25f);
        EXPECT_FLOAT_EQ(button->m_fBlinkAlpha, level);
    }
    // Switching off in mid wave, at 0.25, has to bring the level to 1 and not leave the button
    // half faded; the update afterwards must not move it.
    button->SetBlinkMode(false, 2.0f);
    EXPECT_FALSE(button->GetGUIFlags() & GUICtrl_WantTU);
    EXPECT_FLOAT_EQ(button->m_fBlinkAlpha, 1.0f);
    button->Update(0.25f);
    EXPECT_FLOAT_EQ(button->m_fBlinkAlpha, 1.0f);
}

// Disabling by name both hides the button and sets its disabled state, and enabling undoes both. A
// button with no level name, or a null request, matches nothing.
TEST_F(GuiButton, TheLevelEnablesAndDisablesItByName) {
    struct Case {
        const char* name;
        const char16_t* own;
        bool disable;
        const char16_t* asked;
        bool visible;
        bool disabled;
    };
    const Case cases[] = {
        {"disable by its name", u"hint", true, u"hint", false, true},
        {"another name", u"hint", true, u"skip", true, false},
        {"no name of its own", u"", true, u"", true, false},
        {"a null name", u"hint", true, nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->m_strLevelSysCmdID.Assign(c.own);
        // Both marks of a disabled button are put back first, so a row that expects no change does
        // not depend on the row before it.
        button->SetVisibleFlag(true);
        button->SetStateFlags(GUICtrlState_Normal);
        gui->DisableCommand(c.asked);
        EXPECT_EQ((button->GetGUIFlags() & GUICtrl_Visible) != 0, c.visible);
        EXPECT_EQ((button->GetStateFlags() & GUICtrlState_Disabled) != 0, c.disabled);
        // The request to enable goes straight to the button, while the one to disable went through
        // the manager. Rows that never matched simply stay enabled here.
        button->EnableCommand(c.asked);
        EXPECT_TRUE(button->GetGUIFlags() & GUICtrl_Visible);
        EXPECT_FALSE(button->GetStateFlags() & GUICtrlState_Disabled);
    }
}

TEST_F(GuiButton, GuiButtonChannelsShowHideAndInstallTheReturnChannel) {
    Counted<CGGUIButtonChanelData> channel(new CGGUIButtonChanelData());
    Counted<CGCmdStringChanelData> back(guitest::CmdString(u"x", u"y"));
    channel->m_pReturnChanelData.Assign(back.get());
    // The flags choose which parts of the channel count. m_blVisible has not been set to true yet,
    // so kSetVisible hides the button, and kSetChanelData installs the return channel in the same
    // call.
    channel->m_nCmdFlags = CGGUIButtonChanelData::kSetVisible | CGGUIButtonChanelData::kSetChanelData;
    EXPECT_TRUE(button->OnChanelData(channel.get()));
    EXPECT_FALSE(button->GetGUIFlags() & GUICtrl_Visible);
    // The pointer is the same one, so the return channel is installed as it is and not copied.
    EXPECT_EQ(button->PeekChanelCmd(), back.get());
    channel->m_nCmdFlags = CGGUIButtonChanelData::kSetVisible;
    channel->m_blVisible = true;
    EXPECT_TRUE(button->OnChanelData(channel.get()));
    EXPECT_TRUE(button->GetGUIFlags() & GUICtrl_Visible);
    // A string channel is a kind the button does not handle; it answers false, although the same
    // object is now its own channel.
    EXPECT_FALSE(button->OnChanelData(back.get())) << "another kind";
}

TEST_F(GuiButton, HitsFollowTheStateAndTheDisabledCaptionColour) {
    Counted<CGExpSimpleGeometryR> away(Quad(50, 50, 60, 60));
    // The two geometries are told apart by their points: 5, 5 lies in the quad of the normal state
    // only, and 55, 55 lies below that quad, which ends at 40, but inside this one.
    button->SetStateGeometry(GUICtrlState_Disabled, away.get());
    button->SetStateFlags(GUICtrlState_Disabled);
    Counted<CGUIStaticText3> caption(button->GetOrCreateStaticText());
    // The caption lies well away from both geometries, so a hit at 205, 205 can come only from the
    // caption.
    caption->SetTextArea({200, 200, 210, 210, 0});
    EXPECT_FALSE(button->HitTest(5, 5, nullptr, true));
    EXPECT_TRUE(button->HitTest(55, 55, nullptr, true)) << "the disable geometry decides";
    EXPECT_TRUE(button->HitTest(205, 205, nullptr, true)) << "the caption hits";
    EXPECT_EQ(button->OnLButtonDown(55, 55, 1) & GUIMouse_Took, 0) << "a disabled button ignores the mouse";
    EXPECT_EQ(caption->m_dwFontColor, button->m_dwTextColorDis);
    button->SetStateFlags(GUICtrlState_Normal);
    button->m_blActiveAreaEnable = true;
    // With this flag the geometry no longer counts for hits, only the active area does.
    button->m_blOnlyActiveAreaCollision = true;
    button->m_rcActiveArea = {0, 0, 4, 4, 0};
    button->m_vPos = {100, 0, 7};
    float depth = 0;
    // Hits are tested relative to m_vPos: 102, 2 becomes 2, 2, inside the area from 0 to 4. The
    // depth handed back is the z of the position. The next point becomes 10, 10, which is on the
    // quad but outside the area.
    EXPECT_TRUE(button->HitTest(102, 2, &depth, true));
    EXPECT_FLOAT_EQ(depth, 7.0f);
    EXPECT_FALSE(button->HitTest(110, 10, nullptr, true)) << "only the active area";
    CGRect r;
    ASSERT_TRUE(button->GetRect(r, false));
    // The rectangle spans all parts and is then moved by the position: from 0, 0 to the caption's
    // far corner 210, 210, plus 100 in x. The flag that limits hits to the active area does not
    // shrink it.
    EXPECT_EQ(r, (CGRect{100, 0, 310, 210, 0}));
}

// A button that its own click disables (a book's Next on the last page)
// keeps the mouse state of that click, since a disabled button takes no
// mouse: its caption must show the disabled colour all the same, under the
// pointer and after the pointer has left.
TEST_F(GuiButton, AButtonDisabledUnderThePointerLooksDisabled) {
    Counted<CGUIStaticText3> caption(button->GetOrCreateStaticText());
    // The two colours are set apart so that a caption left in the mouse over colour cannot pass
    // for a disabled one.
    button->m_dwTextColorMO = 0xFFFFFFFFu;
    button->m_dwTextColorDis = 0xFF808080u;
    button->OnLButtonDown(10, 10, 1);
    button->OnLButtonUp(10, 10, 0);
    ASSERT_EQ(SeenFrom(GUIMsg_Command, u"btn_"), 1);
    // This adds the disabled bit and clears none, so the over bit from the click stays set beside
    // it. The colour must therefore be chosen by the disabled bit first.
    button->ModifyStateFlags(GUICtrlState_Disabled, 0);
    // One move on the button and one off it; neither may change the colour, and nor may the leave
    // that follows.
    for (const float at : {10.0f, 300.0f}) {
        SCOPED_TRACE(at);
        button->OnMouseMove(at, at, 0);
        EXPECT_EQ(caption->m_dwFontColor, button->m_dwTextColorDis);
    }
    button->OnMouseLeave(0);
    EXPECT_EQ(caption->m_dwFontColor, button->m_dwTextColorDis);
}

// ---- Records ----

enum class EDamage { kNone, kChannelKind, kGeometryKind, kMessageCount, kCollisionsNegative, kCollisionsHuge };

// A button part of the given version written field by field in file order,
// each field a distinct value; `damage` puts one bad part in.
std::vector<uint8_t> ButtonRecord(int32_t version, EDamage damage = EDamage::kNone) {
    // The callback writes the fields through the transfer, and From(n) lets a field through from
    // version n on. Calls joined by && stop at the first that fails, and the check of Ok at the
    // end reports it. The order of the lines is the layout of the record and must not be changed.
    return guitest::HandWrittenRecord<CGUIButton3>(version, [damage](CRecordTransfer& t) {
        guitest::ButtonRecordValues v;
        v.WriteHead(t);
        if (t.From(2)) t.Int32(v.sysCmd) && t.String(v.text);
        int32_t present = 1;
        // The kind written after a present mark: 9 for the unknown channel kind, 0 for the
        // geometry of kind 0.
        int32_t bad = damage == EDamage::kChannelKind ? 9 : 0;
        if (t.From(3)) t.String(v.text) && t.Int32(damage == EDamage::kChannelKind ? present : v.absent);
        if (damage == EDamage::kChannelKind) t.Int32(bad);
        // Five optional geometries, each an absent mark here; only the first is turned into a
        // present one for the damaged record.
        for (int i = 0; i < 5; ++i) t.Int32(i == 0 && damage == EDamage::kGeometryKind ? present : v.absent);
        if (damage == EDamage::kGeometryKind) t.Int32(bad);
        int32_t one = 1;
        int32_t minusOne = -1;
        if (t.From(4)) t.Int32(damage == EDamage::kMessageCount ? present : v.absent);
        // The 1 goes ahead of the count, so the -1 lands where the reader expects the number of
        // messages.
        if (damage == EDamage::kMessageCount) t.Int32(one) && t.Int32(minusOne);
        if (t.From(5)) t.Bool(v.yes) && t.Float(v.delay);
        if (t.From(6)) t.Bool(v.yes);
        if (t.From(7)) t.Float(v.delay) && t.Int32(v.absent);
        // The field added in version 9 stands before the one added in version 8, just as the
        // string of version 21 stands before the count of version 20. Sorting these lines by
        // version would give a different record.
        if (t.From(9)) t.Int32(v.absent);
        if (t.From(8)) t.Float(v.speed);
        if (t.From(16)) {
            for (int i = 0; i < 4; ++i) t.Components(v.delta);
        }
        if (t.From(17)) t.Bool(v.yes);
        if (t.From(18)) t.String(v.text);
        if (t.From(19)) t.Bool(v.no);
        if (t.From(21)) t.String(v.text);
        // The collision count is the last field and is normally 0. The damaged values are -1 and
        // the largest 32-bit integer; no geometry follows either, so the count itself has to be
        // refused.
        int32_t count = damage == EDamage::kCollisionsNegative ? -1
                        : damage == EDamage::kCollisionsHuge   ? 0x7FFFFFFF
                                                               : 0;
        if (t.From(20)) t.Int32(count);
        EXPECT_TRUE(t.Ok());
    });
}

// Each row names the fields a record of that version holds; a field it lacks must keep the default
// of a new button. Versions 9, 15 and 20 expect the same as the row before, which shows that their
// additions do not shift the fields around them.
TEST_F(GuiButton, RecordEveryVersionReadsItsFields) {
    struct Case {
        int32_t version;
        bool sysCmd, chanelID, fade, onlyArea, delay, speed, deltas, onPress, levelCmd, defaultSound, enterSound;
    };
    const Case cases[] = {
        {1, false, false, false, false, false, false, false, false, false, false, false},
        {2, true, false, false, false, false, false, false, false, false, false, false},
        {3, true, true, false, false, false, false, false, false, false, false, false},
        {7, true, true, true, true, true, false, false, false, false, false, false},
        {8, true, true, true, true, true, true, false, false, false, false, false},
        {9, true, true, true, true, true, true, false, false, false, false, false},
        {15, true, true, true, true, true, true, false, false, false, false, false},
        {16, true, true, true, true, true, true, true, false, false, false, false},
        {19, true, true, true, true, true, true, true, true, true, true, false},
        {20, true, true, true, true, true, true, true, true, true, true, false},
        {21, true, true, true, true, true, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        const std::vector<uint8_t> bytes = ButtonRecord(c.version);
        CountedTree<CGUIControl3> read(guitest::ReadRecord(bytes));
        ASSERT_NE(read.get(), nullptr);
        // ReadRecord hands back the base type; the cast is right because the record was written as
        // a CGUIButton3.
        auto* b = static_cast<CGUIButton3*>(read.get());
        EXPECT_EQ(b->m_dwTextColorDis, 0xFF112233u);
        EXPECT_EQ(b->m_rcActiveArea, (CGRect{1, 2, 3, 4, 5}));
        EXPECT_EQ(b->m_nSysCmdID, c.sysCmd ? 9 : 0);
        EXPECT_EQ(b->m_strChanelID.IsNotEmpty(), c.chanelID);
        EXPECT_EQ(b->m_blEnableFadeMouseOver, c.fade);
        EXPECT_EQ(b->m_blOnlyActiveAreaCollision, c.onlyArea);
        // 0.25 is the written value and 0.55 the default, so a version that wrongly read or
        // skipped the field shows up. The other fields work the same way, with written values that
        // differ from the defaults.
        EXPECT_FLOAT_EQ(b->m_fOnMouseOverExecCmdDelay, c.delay ? 0.25f : 0.55f);
        EXPECT_FLOAT_EQ(b->m_fDA, c.speed ? 3.0f : 1.0f);
        EXPECT_FLOAT_EQ(b->m_vTxtDelta[3].y, c.deltas ? 7.0f : 0.0f);
        EXPECT_EQ(b->m_blCommandToOnLBtnDown, c.onPress);
        EXPECT_EQ(b->m_strLevelSysCmdID.IsNotEmpty(), c.levelCmd);
        // The record holds false and the default is true, so the expectation is turned round: the
        // sound is off only where the field was read.
        EXPECT_EQ(b->m_blPlayOnOverDefaultSound, !c.defaultSound);
        EXPECT_EQ(b->m_strOnMouseMoveSnd.IsNotEmpty(), c.enterSound);
    }
}

// A button with every part: geometries, caption, channel, lists, a
// collision geometry.
CGUIButton3* FullButton(CGERenderer* renderer) {
    // The caller receives the object with the reference from new and has to release it; the tests
    // wrap it in a CountedTree.
    auto* b = new CGUIButton3();
    // One quad serves all four states and the collision list, so the copy test can compare
    // geometries by pointer.
    Counted<CGExpSimpleGeometryR> quad(guitest::Quad(renderer, 0, 0, 20, 10));
    for (uint32_t bit :
         {GUICtrlState_Normal, GUICtrlState_MouseOver, GUICtrlState_MousePressed, GUICtrlState_Disabled}) {
        b->SetStateGeometry(bit, quad.get());
    }
    b->AddCollisionGeometry(quad.get());
    // The getter hands out a reference of its own, which the Counted handle gives back at the end
    // of the function.
    Counted<CGUIStaticText3> caption(b->GetOrCreateStaticText());
    caption->m_strTextID.Assign(u"key");
    Counted<CGCmdStringChanelData> channel(guitest::CmdString(u"a", u"b"));
    b->SetChanelCmd(channel.get());
    b->m_strChanelID.Assign(u"chan");
    guitest::AddCommand(b->PeekClickList(), u"wnd\\x\\", GUISysCmd_Hide);
    guitest::AddCommand(b->PeekRestList(), u"wnd\\y\\", GUISysCmd_Show);
    guitest::AddCommand(b->PeekLeaveList(), u"wnd\\z\\", GUISysCmd_Show);
    b->m_strOnMouseMoveSnd.Assign(u"snd");
    b->m_vTxtDelta[CGUIButton3::kPressed] = {1, 2};
    return b;
}

// The button is written plain and scrambled, read back, and written again.
TEST_F(GuiButton, RecordRoundTripsPlainAndScrambledAndEveryCutFails) {
    CountedTree<CGUIButton3> full(FullButton(renderer.get()));
    for (bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        CountedTree<CGUIControl3> read(guitest::ReadWith(guitest::RecordOf(full.get(), scrambled), renderer.get()));
        ASSERT_NE(read.get(), nullptr);
        auto* b = static_cast<CGUIButton3*>(read.get());
        EXPECT_EQ(b->GetCollisionGeometryCount(), 1);
        ASSERT_NE(b->PeekStaticText(), nullptr);
        // The caption has to be tied to the button that was read, not left without a parent.
        EXPECT_EQ(b->PeekStaticText()->PeekParent(), b);
        EXPECT_EQ(b->PeekChanelCmd()->GetKind(), CGChanelData::kCmdString);
        EXPECT_EQ(b->PeekLeaveList()->GetCount(), 1);
        // Comparing the two records byte by byte covers each field that is written, also those not
        // looked at above. Both are made with the same default setting, so the scrambled pass must
        // arrive at the same bytes too.
        EXPECT_EQ(guitest::RecordOf(b), guitest::RecordOf(full.get()));
    }
    testing_support::ExpectEveryTruncationFails(guitest::RecordOf(full.get()), [&](CGFile& f) {
        CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&f, nullptr, renderer.get(), nullptr));
        // The helper offers shortened records and expects false for each; any control handed back
        // means a cut went unnoticed.
        return read.get() != nullptr;
    });
}

TEST_F(GuiButton, RecordBadPartsFailTheWholeRecordWithOneLine) {
    struct Case {
        const char* name;
        EDamage damage;
    };
    const Case cases[] = {
        {"an unknown channel kind", EDamage::kChannelKind},
        {"a geometry of kind 0", EDamage::kGeometryKind},
        {"a message count of -1", EDamage::kMessageCount},
        {"a collision count of -1", EDamage::kCollisionsNegative},
        {"a collision count past the bytes left", EDamage::kCollisionsHuge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The damage goes into a record of the current version, since the older ones lack some of
        // the fields to be damaged.
        CountedTree<CGUIControl3> read(guitest::ReadRecord(ButtonRecord(CGUIButton3::kOwnVersion, c.damage)));
        EXPECT_EQ(read.get(), nullptr);
        // A failure deep in the record is passed up through several readers; it may be logged
        // once, not again by each of them.
        EXPECT_EQ(guitest::CountOf(log.Text(), "CGUIControl3::"), 1u) << log.Text();
    }
}

TEST_F(GuiButton, TheDataBlockKeepsTheChannel) {
    CountedTree<CGUIButton3> full(FullButton(renderer.get()));
    std::unique_ptr<CGUIControlDataBlock> block(full->CreateDataBlock());
    ASSERT_EQ(block->GetType(), GUIBlock_Button);
    CGMemFile file(256, testing_support::kRecordKitAccess);
    file.WriteHeader();
    file.SetScrambled(true);
    ASSERT_TRUE(block->Write(&file));
    // The header is checked from the start of the file before the block is read, in the same order
    // as it was written.
    file.Seek(0, FILE_BEGIN);
    file.CheckHeader();
    std::unique_ptr<CGUIControlDataBlock> read(CGUIControlDataBlock::ReadNew(&file));
    ASSERT_NE(read.get(), nullptr);
    CountedTree<CGUIButton3> other(new CGUIButton3());
    // The button starts out hidden, so the visible flag below can come only from the block.
    other->SetVisibleFlag(false);
    ASSERT_TRUE(other->ApplyDataBlock(read.get()));
    ASSERT_NE(other->PeekChanelCmd(), nullptr);
    EXPECT_EQ(other->PeekChanelCmd()->GetKind(), CGChanelData::kCmdString);
    EXPECT_TRUE(other->GetGUIFlags() & GUICtrl_Visible);
    // A type-0 block restores the flags only.
    CountedTree<CGUIButton3> plain(new CGUIButton3());
    CGUIControlDataBlock base;
    // The qualified call passes by the button's own override and fills only what the base control
    // keeps, so no channel gets into this block.
    full->CGUIControl3::FillDataBlock(&base);
    plain->ApplyDataBlock(&base);
    EXPECT_EQ(plain->PeekChanelCmd(), nullptr);
    EXPECT_EQ(plain->GetGUIFlags(), full->GetGUIFlags());
    testing_support::ExpectEveryTruncationFails(
        testing_support::RecordBytes([&](CGFile& f) { return block->Write(&f); }), [](CGFile& f) {
            std::unique_ptr<CGUIControlDataBlock> cut(CGUIControlDataBlock::ReadNew(&f));
            return cut != nullptr;
        });
}

TEST_F(GuiButton, CopiesShareGeometriesAndCopyTheRest) {
    CountedTree<CGUIButton3> full(FullButton(renderer.get()));
    CountedTree<CGUIButton3> copy(full->Clone());
    // Geometries are shared by pointer, while the caption, the channel and the lists below must be
    // separate objects, so that changing the copy leaves its source alone.
    EXPECT_EQ(copy->PeekStateGeometry(CGUIButton3::kOver), full->PeekStateGeometry(CGUIButton3::kOver));
    EXPECT_EQ(copy->GetCollisionGeometryCount(), 1);
    ASSERT_NE(copy->PeekStaticText(), nullptr);
    EXPECT_NE(copy->PeekStaticText(), full->PeekStaticText());
    EXPECT_EQ(copy->PeekStaticText()->PeekParent(), copy.get());
    EXPECT_NE(copy->PeekChanelCmd(), full->PeekChanelCmd());
    EXPECT_NE(copy->PeekClickList(), full->PeekClickList());
    EXPECT_EQ(copy->PeekClickList()->GetCount(), 1);
    EXPECT_FLOAT_EQ(copy->m_vTxtDelta[CGUIButton3::kPressed].y, 2.0f);
    // The disabled bit wins over the others. With no bit set the index is -1, so a caller has to
    // check it before using it on the arrays kept by state.
    EXPECT_EQ(CGUIButton3::StateIndex(GUICtrlState_Disabled | GUICtrlState_Normal), CGUIButton3::kDisabled);
    EXPECT_EQ(CGUIButton3::StateIndex(GUICtrlState_MousePressed), CGUIButton3::kPressed);
    EXPECT_EQ(CGUIButton3::StateIndex(0), -1);
}

TEST_F(GuiButton, Properties) {
    CountedTree<CGUIButton3> b(FullButton(renderer.get()));
    EXPECT_EQ(b->GetPropertyCount(), 70);
    EXPECT_EQ(b->GetPropertyClassID(u"m_pNormalGeometry"), 0x300);
    EXPECT_EQ(b->GetPropertyClassID(u"m_pStaticText"), 0x703);
    EXPECT_EQ(b->GetPropertyClassID(u"m_pChanelCmd"), CGCmdStringChanelData::kClassID);
    EXPECT_EQ(b->GetPropertyClassID(u"m_pOnCmdMsgArray"), 0x719);
    EXPECT_EQ(guitest::Text(b->GetEditorKind(u"m_arrCollisGeom")), u"Array_Geometries");
    EXPECT_EQ(b->GetEnumCount(u"m_nSysCmdID"), 36);
    EXPECT_EQ(b->GetObjectKindCount(u"m_pChanelCmd"), 4);
    // The string channel from FullButton is replaced by a new object of the asked kind.
    ASSERT_TRUE(b->CreatePropertyObject(u"m_pChanelCmd", CGChanelData::kGUIButton));
    EXPECT_EQ(b->PeekChanelCmd()->GetKind(), CGChanelData::kGUIButton);
    CEditParamValue value;
    value.SetBool(true);
    // Setting this property to true is an action: it removes the channel and stores no value.
    // Setting blStaticText_enable to false removes the caption in the same manner.
    ASSERT_TRUE(b->SetProperty(u"cmd_del_chanel", value));
    EXPECT_EQ(b->PeekChanelCmd(), nullptr);
    value.SetBool(false);
    ASSERT_TRUE(b->SetProperty(u"blStaticText_enable", value));
    EXPECT_EQ(b->PeekStaticText(), nullptr);
    value.SetFloat(0.3f);
    // The flag is cleared first, so finding it set afterwards proves that changing the delay turns
    // the updates on again.
    b->ModifyGUIFlags(0, GUICtrl_WantTU);
    ASSERT_TRUE(b->SetProperty(u"m_fOnMouseOverExecCmdDelay", value));
    EXPECT_TRUE(b->GetGUIFlags() & GUICtrl_WantTU);
    // The button already has one collision geometry at 0, so the new element gets index 1. After
    // the swap it stands at 0, and removing 0 takes out the new one and leaves the original.
    EXPECT_EQ(b->AddNewArrayElement(u"m_arrCollisGeom"), 1);
    EXPECT_TRUE(b->SwapArrayElements(u"m_arrCollisGeom", 0, 1));
    EXPECT_TRUE(b->RemoveArrayElement(u"m_arrCollisGeom", 0));
    EXPECT_EQ(b->GetArraySize(u"m_arrCollisGeom"), 1);
    testing_support::EditParamsConformanceOptions options;
    // The delete command has no value that could be read back, so the check that sets and reads
    // each property has to leave it out.
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load", u"cmd_del_chanel"};
    testing_support::ExpectEditParamsConformance(*b, options);
}

}  // namespace
}  // namespace KV3
