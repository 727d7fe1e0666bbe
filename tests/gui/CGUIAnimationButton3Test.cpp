// The animation button: its animation states with and without the reverse
// look, the over look after a press, hover messages, blinking, restarting
// looks, bounds, records with their states, the data block and properties.
#include <gtest/gtest.h>

#include <memory>

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/CRecordTransfer.h"
#include "gui/CAnimBtnState.h"
#include "gui/CGUIAnim3.h"
#include "gui/CGUIAnimationButton3.h"
#include "gui/CGUIButton3.h"
#include "gui/CGUIPSRect3.h"
#include "scene/CGChanelData.h"
#include "scene/CGUIMessageArray.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gui/GuiButtonSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using B = CGUIAnimationButton3;

// These tests steer one animation button by direct mouse calls, messages and time steps, then read
// back its state, its looks' frame indexes and the messages it caused. SetUp hangs the button in
// the window and gives each state an animation of its own, so a test can tell which look moved.
// Handler messages are counted after a gui update, so input comes first, then the update, then the
// count. The record tests turn the button, or fields written by hand, into bytes and read them
// back, also with a byte changed or cut off.
class GuiAnimButton : public guitest::ButtonWindowTest {
protected:
    void SetUp() override {
        ButtonWindowTest::SetUp();
        button = guitest::Adopt(window.get(), new CGUIAnimationButton3());
        // Each look gets three frames of 0.1 s, so its indexes run from 0 to 2 and one pass lasts
        // 0.3 s. The time steps in the tests are chosen against these numbers.
        for (int32_t i = 0; i < B::kStates; ++i) {
            // This handle ends with each pass of the loop, so Look() relies on the state holding a
            // reference of its own.
            Counted<CGSpriteAnimation> frames(spritetest::MakeAnimation({0.1f, 0.1f, 0.1f}, 0));
            button->PeekState(i)->SetAnimation(frames.get());
        }
        // The button has no geometry here, so this area is what the mouse meets: (10, 10) lies
        // inside it and (500, 10) beyond its right edge at 100.
        button->m_blActiveAreaEnable = true;
        button->m_rcActiveArea = {0.0f, 0.0f, 100.0f, 40.0f, 0.0f};
        auto* rest = new CGUIMessage3CPI();
        rest->m_Msg.m_nMsgID = GUIMsg_Command;
        rest->m_Msg.m_strUserCmdID.Assign(u"rested");
        button->PeekRestList()->Add(rest);
        // The list keeps the message from here on; the pointer is not used again after this.
        rest->Release();
    }
    // Returns a borrowed pointer without a null check, so the index must lie in 0 to kStates - 1
    // and SetUp must have run.
    CGSpriteAnimation* Look(int32_t index) const { return button->PeekState(index)->PeekAnimation(); }

    CGUIAnimationButton3* button = nullptr;
};

// Both cases make the same visit: enter, press, release, leave. Without the reverse look, leaving
// goes straight to normal. With it, the button stays in the leaving state, still flagged as
// MouseOver, until the over animation has run backwards.
TEST_F(GuiAnimButton, AnimationStatesWithAndWithoutTheReverseLook) {
    struct Case {
        bool reverse;
        int32_t afterLeave;
        uint32_t flagsAfterLeave;
    };
    for (const Case& c : {Case{false, B::kAnimNormal, GUICtrlState_Normal},
                          Case{true, B::kAnimLeaving, GUICtrlState_MouseOver}}) {
        SCOPED_TRACE(c.reverse);
        // One button serves both cases, so the flag is set on each pass, and each pass has to end
        // in the normal state for the next to start from it.
        button->PeekState(B::kOver)->m_blUseReverse = c.reverse;
        button->OnMouseMove(10.0f, 10.0f, 0);
        EXPECT_EQ(button->GetAnimState(), B::kAnimOver);
        EXPECT_EQ(button->GetStateFlags(), uint32_t{GUICtrlState_MouseOver});
        // Same point as before with the last argument changed from 0 to 1; that alone takes the
        // button from over to pressed, without OnLButtonDown.
        button->OnMouseMove(10.0f, 10.0f, 1);
        EXPECT_EQ(button->GetAnimState(), B::kAnimPressed);
        EXPECT_EQ(button->GetStateFlags(), uint32_t{GUICtrlState_MousePressed});
        // Goes back to over first, so that the next move leaves from the over look and not from
        // the pressed one.
        button->OnMouseMove(10.0f, 10.0f, 0);
        button->OnMouseMove(500.0f, 10.0f, 0);
        EXPECT_EQ(button->GetAnimState(), c.afterLeave);
        EXPECT_EQ(button->GetStateFlags(), c.flagsAfterLeave);
        if (c.reverse) {
            EXPECT_NE(Look(B::kOver)->GetFlags() & CGSpriteAnimation::kFlagPlayReversed, 0);
            // Ten steps of 0.1 s make 1 s, well past the 0.3 s that the reversed animation needs
            // to finish and hand over to normal.
            for (int i = 0; i < 10; ++i) button->Update(0.1f);
        }
        EXPECT_EQ(button->GetAnimState(), B::kAnimNormal);
        EXPECT_EQ(button->GetStateFlags(), uint32_t{GUICtrlState_Normal});
    }
}

TEST_F(GuiAnimButton, ReleasingAfterAPressShowsTheOverLookOnItsEndFrame) {
    button->OnMouseMove(10.0f, 10.0f, 0);
    button->OnLButtonDown(10.0f, 10.0f, 1);
    EXPECT_EQ(button->GetAnimState(), B::kAnimPressed);
    button->OnLButtonUp(10.0f, 10.0f, 0);
    EXPECT_EQ(button->GetAnimState(), B::kAnimOver);
    // Index 2 is the last of the three frames: after a press the over look appears finished and
    // does not play its entry again from 0.
    EXPECT_EQ(Look(B::kOver)->GetCurrentFrameIndex(), 2);
    int commands = 0;
    // A step of zero seconds, so the messages are counted after an update without any time passing
    // for animations or timers.
    gui->Update(0.0f);
    // The whole condition is evaluated before the addition, so each message adds 0 or 1. Matching
    // the control id as well keeps commands of other senders out of the count.
    for (const guitest::SSeen& s : handler.seen) commands += s.msgID == GUIMsg_Command && s.ctrlID == u"btn_";
    EXPECT_EQ(commands, 1);
}

TEST_F(GuiAnimButton, HoverMessagesRunOncePerVisitAndNotAfterAPress) {
    button->m_fOnMouseOverExecCmdDelay = 0.2f;
    button->OnMouseMove(10.0f, 10.0f, 0);
    // 0.3 s passes the delay of 0.2 s, so the command runs here. The second step brings the visit
    // to 0.6 s and must not run it again.
    button->Update(0.3f);
    button->Update(0.3f);
    EXPECT_EQ(UserCommandsAfterUpdate(u"rested"), 1);
    // Leaving ends the first visit; the move after it starts a second one with a fresh timer.
    button->OnMouseLeave(0);
    button->OnMouseMove(10.0f, 10.0f, 0);
    button->OnLButtonDown(10.0f, 10.0f, 1);
    button->Update(0.3f);
    // The count covers the whole test, so 1 is still the first visit's command. Had the second
    // visit fired during its 0.3 s, the result would be 2.
    EXPECT_EQ(UserCommandsAfterUpdate(u"rested"), 1) << "a press ends the visit's timer";
}

TEST_F(GuiAnimButton, BlinkOffStopsAllAdvancingUntilWantTUIsBack) {
    // A null id addresses the button without naming it. Blinking off clears WantTU, which is the
    // flag checked next.
    EXPECT_TRUE(button->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_BlinkOff, nullptr, 0));
    EXPECT_EQ(button->GetGUIFlags() & GUICtrl_WantTU, 0u);
    // 0.15 s would be enough to reach frame 1, so an index of 0 shows that the time never got to
    // the animation.
    window->Update(0.15f);
    EXPECT_EQ(Look(B::kNormal)->GetCurrentFrameIndex(), 0);
    EXPECT_TRUE(button->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_WantTUOn, nullptr, 0));
    // 0.15 s lies inside the second frame, from 0.1 s to 0.2 s. If the earlier 0.15 s had been
    // kept, the total of 0.3 s would have run past frame 1.
    window->Update(0.15f);
    EXPECT_EQ(Look(B::kNormal)->GetCurrentFrameIndex(), 1);
    EXPECT_EQ(Look(B::kOver)->GetCurrentFrameIndex(), 0) << "other looks do not advance";
}

TEST_F(GuiAnimButton, ResetAndPlayRestartsTheCurrentLookOrAll) {
    button->OnMouseMove(10.0f, 10.0f, 0);
    // Puts each look on its last frame, so that a rewind to 0 can be told from a look that was
    // left alone.
    for (int32_t i = 0; i < B::kStates; ++i) Look(i)->SetCurrentFrameIndex(2);
    // "Current" rewinds the look being shown, here over because of the hover, and keeps the state.
    EXPECT_TRUE(button->OnMessage(u"btn_", GUIMsg_Command, GUISysCmd_AnimResetAndPlay, u"Current", 0));
    EXPECT_EQ(Look(B::kOver)->GetCurrentFrameIndex(), 0);
    EXPECT_EQ(Look(B::kNormal)->GetCurrentFrameIndex(), 2);
    EXPECT_EQ(button->GetAnimState(), B::kAnimOver);
    // "All" rewinds the other looks too and also drops the button back to normal, although the
    // mouse has not left it.
    EXPECT_TRUE(button->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_AnimResetAndPlay, u"All", 0));
    EXPECT_EQ(Look(B::kNormal)->GetCurrentFrameIndex(), 0);
    EXPECT_EQ(button->GetAnimState(), B::kAnimNormal);
    // The id does not match "btn_", so the button reports the message as not handled.
    EXPECT_FALSE(button->OnMessage(u"other", GUIMsg_Command, GUISysCmd_Hide, nullptr, 0));
}

TEST_F(GuiAnimButton, BoundsWithoutGeometriesIncludeTheOrigin) {
    // With the active area off, the bounds can come from the states alone.
    button->m_blActiveAreaEnable = false;
    button->m_vPos = {30.0f, 20.0f, 0.0f};
    CGRect r;
    ASSERT_TRUE(button->GetRect(r, false));
    // The position (30, 20) is not added while no state has geometry; the rect stays at zero.
    EXPECT_EQ(r, (CGRect{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
    Counted<CGExpSimpleGeometryR> quad(Quad(0, 0, 50, 10));
    button->SetPart(2, quad.get());
    // The quad spans 0 to 50 and moves with the position to 30 to 80. Joined with the empty rect
    // at 0, the bounds run from 0 to 80.
    ASSERT_TRUE(button->GetRect(r, false));
    EXPECT_FLOAT_EQ(r.left, 0.0f) << "the first state's empty rect stays in";
    EXPECT_FLOAT_EQ(r.right, 80.0f);
    // The state's own rect stays in local coordinates: its right edge is 50, not the moved 80.
    EXPECT_EQ(button->PeekState(B::kOver)->PeekPSRect()->m_rcArea.right, 50.0f);
}

TEST_F(GuiAnimButton, RecordRoundTripsItsStatesAndRefusesAWrongRectKind) {
    button->PeekState(B::kOver)->m_blUseReverse = true;
    button->PeekState(B::kPressed)->m_blDrawPSOnTop = true;
    button->m_strOnMouseMoveSnd.Assign(u"hover");
    const std::vector<uint8_t> bytes = guitest::RecordOf(button, true);
    {
        Counted<CGUIControl3> read(guitest::ReadRecord(bytes));
        auto* copy = dynamic_cast<CGUIAnimationButton3*>(read.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->PeekState(B::kOver)->m_blUseReverse);
        EXPECT_TRUE(copy->PeekState(B::kPressed)->m_blDrawPSOnTop);
        EXPECT_EQ(copy->PeekState(B::kNormal)->PeekAnimation()->GetFrameCount(), 3);
        EXPECT_EQ(guitest::Text(copy->m_strOnMouseMoveSnd.GetText()), u"hover");
        EXPECT_EQ(copy->GetAnimState(), B::kAnimNormal);
        copy->Clear();
    }
    // The normal state's particle rect record opens with its kind word.
    CGMemFile file(256, testing_support::kRecordKitAccess);
    // Writes the state alone to get its bytes as a search pattern. This works because the button's
    // plain record contains them unchanged.
    ASSERT_TRUE(button->PeekState(B::kNormal)->Write(&file));
    const std::vector<uint8_t> state = testing_support::RecordKitBytes(file);
    // Taken without the second argument used above, since the search below needs the fields' plain
    // bytes.
    std::vector<uint8_t> plain = guitest::RecordOf(button);
    const auto at = std::search(plain.begin(), plain.end(), state.begin(), state.end());
    ASSERT_NE(at, plain.end());
    // version, byte, animation flag and animation, geometry flag, rect flag
    Counted<CGSpriteAnimation> frames(spritetest::MakeAnimation({0.1f, 0.1f, 0.1f}, 0));
    CGMemFile animation(256, testing_support::kRecordKitAccess);
    // The animation's length is not fixed, so it is saved separately and measured for the offset.
    ASSERT_TRUE(CGSpriteAnimation::Save(&animation, frames.get()));
    // With N bytes of animation the kind word starts at 4 + 1 + 4 + N + 4 + 4 = N + 17 bytes into
    // the state.
    const size_t kindAt = 4 + 1 + 4 + testing_support::RecordKitBytes(animation).size() + 4 + 4;
    // Confirms that the offset lands on the kind before it is overwritten; a changed state layout
    // stops the test here instead of damaging some other field.
    ASSERT_EQ(*(at + static_cast<long>(kindAt)), GUIKind_PSRect);
    *(at + static_cast<long>(kindAt)) = 7;
    LogCapture log;
    Counted<CGUIControl3> bad(guitest::ReadRecord(plain));
    // One wrong kind inside a state rejects the entire button, and the log names the value found.
    EXPECT_EQ(bad.get(), nullptr);
    EXPECT_NE(log.Text().find("a particle rect of kind 7"), std::string::npos);
}

// An animation button part of the given version written field by field in
// file order, each field a distinct value; states, caption, channel and
// lists absent.
std::vector<uint8_t> AnimRecord(int32_t version) {
    return guitest::HandWrittenRecord<CGUIAnimationButton3>(version, [](CRecordTransfer& t) {
        guitest::ButtonRecordValues v;
        v.WriteHead(t);
        // The && chains stop at the first failed write. Their results are dropped here, and the
        // Ok() check at the end reports a failure.
        t.Int32(v.sysCmd) && t.String(v.text) && t.String(v.text) && t.Int32(v.absent);
        for (int i = 0; i < B::kStates + 2; ++i) t.Int32(v.absent);  // the states, the caption, the click list
        t.Bool(v.yes) && t.Float(v.delay) && t.Bool(v.yes) && t.Float(v.delay) && t.Int32(v.absent) &&
            t.Int32(v.absent) && t.Float(v.speed);
        for (int i = 0; i < 4; ++i) t.Components(v.delta);
        t.Bool(v.yes) && t.String(v.text);
        // Version 1 ends before these two fields, version 2 has them. The flag is written as
        // false, the opposite of what a version 1 record leaves in the button.
        if (t.From(2)) t.Bool(v.no) && t.String(v.text);
        EXPECT_TRUE(t.Ok());
    });
}

TEST_F(GuiAnimButton, RecordVersionOneHoldsEveryFieldButTheSounds) {
    for (int32_t version : {1, 2}) {
        SCOPED_TRACE("version " + std::to_string(version));
        const std::vector<uint8_t> bytes = AnimRecord(version);
        Counted<CGUIControl3> read(guitest::ReadRecord(bytes));
        auto* b = dynamic_cast<CGUIAnimationButton3*>(read.get());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->m_dwTextColorDis, 0xFF112233u);
        EXPECT_TRUE(b->m_blActiveAreaEnable);
        EXPECT_EQ(b->m_rcActiveArea, (CGRect{1, 2, 3, 4, 5}));
        EXPECT_EQ(b->m_nSysCmdID, 9);
        EXPECT_EQ(guitest::Text(b->m_strChanelID.GetText()), u"text");
        EXPECT_TRUE(b->m_blEnableFadeMouseOver);
        EXPECT_TRUE(b->m_blOnlyActiveAreaCollision);
        EXPECT_FLOAT_EQ(b->m_fOnMouseOverExecCmdDelay, 0.25f);
        EXPECT_FLOAT_EQ(b->m_fDA, 3.0f);
        EXPECT_FLOAT_EQ(b->m_vTxtDelta[B::kDisabled].y, 7.0f);
        EXPECT_TRUE(b->m_blCommandToOnLBtnDown);
        EXPECT_EQ(guitest::Text(b->m_strLevelSysCmdID.GetText()), u"text");
        // Version 1 has no sound fields, so the flag keeps its default of true; version 2 stores
        // false. The sound name likewise is filled by version 2 alone.
        EXPECT_EQ(b->m_blPlayOnOverDefaultSound, version == 1);
        EXPECT_EQ(b->m_strOnMouseMoveSnd.IsNotEmpty(), version == 2);
        b->Clear();
        // Dropping one byte cuts into the last string, the level command id in version 1 and the
        // sound name in version 2. A reader that stopped early would still accept the record.
        const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
        LogCapture log;
        EXPECT_EQ(Counted<CGUIControl3>(guitest::ReadRecord(cut)).get(), nullptr) << "the last field is read";
    }
}

TEST_F(GuiAnimButton, TheDataBlockKeepsTheChannel) {
    Counted<CGChanelData> channel(CGChanelData::CreateByKind(CGChanelData::kGUIButton));
    button->SetChanelCmd(channel.get());
    std::unique_ptr<CGUIControlDataBlock> block(button->CreateDataBlock());
    ASSERT_EQ(block->GetType(), GUIBlock_Button);
    // Takes the channel off the button, so that after applying the block it can have come from the
    // block alone.
    button->SetChanelCmd(nullptr);
    ASSERT_TRUE(button->ApplyDataBlock(block.get()));
    // Compares pointers: the block carries the channel object itself, not a copy.
    EXPECT_EQ(button->PeekChanelCmd(), channel.get());
}

TEST_F(GuiAnimButton, PropertiesConform) {
    testing_support::ExpectEditParamsConformance(*button);
    testing_support::ExpectEditParamsConformance(*button->PeekState(B::kNormal));
    // The difference cancels the rows of the common base: (base + 37) - (base + 9) = 28.
    EXPECT_EQ(button->GetPropertyCount() - Counted<CGUIAnim3>(new CGUIAnim3()).get()->GetPropertyCount(), 37 - 9)
        << "37 rows after the base, the animation control 9";
    CEditParamValue value;
    value.SetBool(false);
    // The property belongs to the state but acts on its animation: setting it to false clears the
    // looping flag there.
    ASSERT_TRUE(button->PeekState(B::kNormal)->SetProperty(u"m_blPlayLooping", value));
    EXPECT_EQ(Look(B::kNormal)->GetFlags() & CGSpriteAnimation::kFlagPlayLooping, 0);
}

}  // namespace
}  // namespace KV3
