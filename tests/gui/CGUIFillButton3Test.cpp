// The fill button: the fill with its minimum and maximum, a fill time of 0,
// DoFill, freezing and one-time use, the overlay's edges and quadrants,
// the cleared defaults, records, the data block with its reserved byte,
// copies and properties.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/CEditParamValue.h"
#include "gui/CGUIFillButton3.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/gui/GuiButtonSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CountedTree;

// Drives a fill button in a test window through SetFillProgress, Update, mouse calls and commands,
// then compares its state flags, elapsed fill time and the messages collected in handler.seen. A
// running fill shows as the Disabled state, and the update that completes it brings back Normal.
// Firing by a click starts the next fill, so the order of clicks and updates within a test
// matters. The last tests follow the same button through records, data blocks, clones and the
// property interface.
class GuiFillButton : public guitest::ButtonWindowTest {
protected:
    void SetUp() override {
        // The base SetUp has to come first, because the next line already needs its window.
        ButtonWindowTest::SetUp();
        button = guitest::Adopt(window.get(), new CGUIFillButton3());
        button->m_rcButtonRect = {0, 0, 100, 50, 0};
        // With a fill time of 10, the Update(20.0f) calls below pass the end of a fill in one
        // step.
        button->m_fDelayTime = 10.0f;
    }

    CGUIFillButton3* button = nullptr;
};

TEST_F(GuiFillButton, TheFillRunsBetweenItsMinimumAndMaximum) {
    struct Case {
        const char* name;
        float minimum, maximum, total;
        float startElapsed;  // after the restart
        float step;          // one update
        bool complete;       // after that update
        // A completed fill jumps to the whole fill time: with a maximum of 0.9 and a total of 10
        // it completes at 9, yet the elapsed time then reads 10.
        float elapsedAfter;
    };
    // The restart begins at minimum * total, so 0.25 * 10 gives 2.5, and a step of 1 leads to 3.5,
    // which is still short of 10. In the third case 9 of 10 reaches the maximum of 0.9 and
    // completes.
    const Case cases[] = {
        {"plain", 0.0f, 1.0f, 10.0f, 0.0f, 5.0f, false, 5.0f},
        {"a quarter at least", 0.25f, 1.0f, 10.0f, 2.5f, 1.0f, false, 3.5f},
        {"complete at 90 %", 0.0f, 0.9f, 10.0f, 0.0f, 9.0f, true, 10.0f},
        {"a fill time of 0", 0.0f, 1.0f, 0.0f, 0.0f, 0.01f, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler.seen.clear();
        button->m_fMinFillPercent = c.minimum;
        button->m_fMaxFillPercent = c.maximum;
        // The state goes back to Normal first. Otherwise the Disabled left by an unfinished case
        // would satisfy the next check even if SetFillProgress did nothing.
        button->SetStateFlags(GUICtrlState_Normal);
        // The answer is false although the call does restart the fill, so the result says nothing
        // about success.
        EXPECT_FALSE(button->SetFillProgress(0.0f, c.total));
        EXPECT_EQ(button->GetStateFlags(), uint32_t{GUICtrlState_Disabled});
        EXPECT_FLOAT_EQ(button->m_fFillElapsed, c.startElapsed);
        button->Update(c.step);
        EXPECT_EQ(button->GetStateFlags(),
                  c.complete ? uint32_t{GUICtrlState_Normal} : uint32_t{GUICtrlState_Disabled});
        EXPECT_FLOAT_EQ(button->m_fFillElapsed, c.elapsedAfter);
        // handler.seen was emptied at the start of the case, so the count covers this fill alone.
        EXPECT_EQ(SeenFrom(GUIMsg_FillComplete, u"fillbtn_"), c.complete ? 1 : 0);
    }
    // Without a positive total no division takes place and the sign of the elapsed time decides:
    // -1 over -2 gives 0 and not 0.5, and 0.5 over -2 gives 1. This is why a fill time of 0 is
    // still empty after the restart and full after an update of 0.01.
    EXPECT_EQ(CGUIFillButton3::FillFraction(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(CGUIFillButton3::FillFraction(-1.0f, -2.0f), 0.0f);
    EXPECT_EQ(CGUIFillButton3::FillFraction(0.5f, -2.0f), 1.0f);
}

TEST_F(GuiFillButton, DoFillCompletesWithoutFillComplete) {
    // The list gets a command so that the empty handler.seen below proves two things: no
    // FillComplete message and no posting of this list.
    guitest::AddCommand(button->PeekFillCompleteList(), u"wnd\\x\\", GUISysCmd_Show);
    // The fill must be running here, since a button that is already Normal would pass the state
    // check without DoFill.
    button->SetFillProgress(0.0f, 10.0f);
    EXPECT_TRUE(button->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_DoFill, nullptr, 0));
    EXPECT_EQ(button->GetStateFlags(), uint32_t{GUICtrlState_Normal});
    EXPECT_TRUE(handler.seen.empty());
    // A command addressed to another control is left unhandled.
    EXPECT_FALSE(button->OnMessage(u"other", GUIMsg_Command, GUISysCmd_DoFill, nullptr, 0));
}

TEST_F(GuiFillButton, AClickFiresAndRestartsTheFill) {
    guitest::AddCommand(button->PeekClickList(), u"wnd\\x\\", GUISysCmd_Show);
    Counted<CGCmdStringChanelData> channel(guitest::CmdString(u"a", u"b"));
    button->SetChanelCmd(channel.get());
    button->m_blOneTime = true;
    // Only the Caught bit is compared, because the result may carry other bits as well.
    EXPECT_EQ(button->OnLButtonDown(10, 10, 1) & GUIMouse_Caught, GUIMouse_Caught);
    button->OnLButtonUp(10, 10, 0);
    EXPECT_EQ(SeenFrom(GUIMsg_Command, u"fillbtn_"), 1);
    EXPECT_EQ(handler.seen.size(), 2u) << "the command and the list";
    // One click has three effects: the button's own command, its click list and a call that hands
    // the channel to the level.
    EXPECT_EQ(level->Calls(), "channel");
    EXPECT_EQ(button->GetStateFlags(), uint32_t{GUICtrlState_Disabled});
    EXPECT_TRUE(button->m_blFired);
    EXPECT_EQ(button->OnLButtonDown(10, 10, 1) & GUIMouse_Took, 0) << "filling: not handled";
    // 20 is twice the fill time, so only the one-time rule can keep the button disabled.
    button->Update(20.0f);
    EXPECT_EQ(button->GetStateFlags(), uint32_t{GUICtrlState_Disabled}) << "one-time: stays disabled";
    // UnFreeze lifts the one-time block. The test still runs an update before it expects Normal.
    button->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_UnFreeze, nullptr, 0);
    button->Update(20.0f);
    EXPECT_EQ(button->GetStateFlags(), uint32_t{GUICtrlState_Normal});
    // Frozen: the hit is reported but neither state nor fill moves.
    button->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_Freeze, nullptr, 0);
    // Both bits are masked, so the check demands Took and at the same time the absence of Caught.
    EXPECT_EQ(button->OnMouseMove(10, 10, 0) & (GUIMouse_Took | GUIMouse_Caught), GUIMouse_Took);
    EXPECT_EQ(button->GetStateFlags(), uint32_t{GUICtrlState_Normal});
    // SetFillProgress still disables a frozen button. The following update then does not advance
    // the fill, so it stays disabled.
    button->SetFillProgress(0.0f, 10.0f);
    button->Update(20.0f);
    EXPECT_EQ(button->GetStateFlags(), uint32_t{GUICtrlState_Disabled});
    // A Reset channel restarts a used one-time button.
    button->m_blFreezed = false;
    // Set by hand so that the false below can only come from the Reset channel.
    button->m_blFired = true;
    Counted<CGGUIButtonChanelData> reset(new CGGUIButtonChanelData());
    reset->m_nCmdFlags = CGGUIButtonChanelData::kReset;
    EXPECT_TRUE(button->OnChanelData(reset.get()));
    EXPECT_FALSE(button->m_blFired);
    // A string channel is not taken as button data.
    EXPECT_FALSE(button->OnChanelData(channel.get()));
}

TEST_F(GuiFillButton, TheOverlayEdgeAndTheQuadrants) {
    // The states share the part of the texture given by these scales, here 1 x 0.5, so one
    // quadrant measures 0.5 x 0.25.
    button->m_fTexScaleU = 1.0f;
    button->m_fTexScaleV = 0.5f;
    button->m_fDelayTime = 1000.0f;
    button->m_fFillElapsed = 333.0f;
    struct Case {
        int32_t mode;
        CGRect rect;
        float uv[4];
    };
    // The fill is 333 / 1000. Left to right, 33.3 is cut to 33, and from the right 100 - 33.3 =
    // 66.7 is cut to 66. Texture coordinates follow the cut edge: 33 / 100 * 0.5 = 0.165, where
    // the uncut value would be 0.1665, well outside the tolerance.
    const Case cases[] = {
        {CGUIFillButton3::kLeftToRight, {0, 0, 33, 50, 0}, {0, 0, 0.165f, 0.25f}},
        {CGUIFillButton3::kRightToLeft, {66, 0, 100, 50, 0}, {0.33f, 0, 0.5f, 0.25f}},
        {CGUIFillButton3::kTopToBottom, {0, 0, 100, 16, 0}, {0, 0, 0.5f, 0.08f}},
        {CGUIFillButton3::kBottomToTop, {0, 33, 100, 50, 0}, {0, 0.165f, 0.5f, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        button->m_nFillMode = c.mode;
        CGRect rect;
        float uv[4];
        ASSERT_TRUE(button->GetFillOverlay(rect, uv));
        EXPECT_EQ(rect, c.rect);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(uv[i], c.uv[i], 1e-5f) << i;
    }
    // A mode beyond the four directions yields no overlay.
    button->m_nFillMode = 4;
    CGRect rect;
    float uv[4];
    EXPECT_FALSE(button->GetFillOverlay(rect, uv));
    struct Quadrant {
        uint32_t state;
        float uv[4];
    };
    // Normal lies top left, MouseOver top right, MousePressed bottom left and Disabled bottom
    // right.
    for (const Quadrant& q : {Quadrant{GUICtrlState_Normal, {0, 0, 0.5f, 0.25f}},
                              Quadrant{GUICtrlState_MouseOver, {0.5f, 0, 1, 0.25f}},
                              Quadrant{GUICtrlState_MousePressed, {0, 0.25f, 0.5f, 0.5f}},
                              Quadrant{GUICtrlState_Disabled, {0.5f, 0.25f, 1, 0.5f}}}) {
        button->GetQuadrant(q.state, uv);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(uv[i], q.uv[i]) << q.state << " " << i;
    }
}

TEST_F(GuiFillButton, ClearGivesItsOwnDefaults) {
    // Clear does not restore the constructor's values: the fill time is 10 after construction but
    // 35 after Clear, and the empty rectangle becomes a 64 x 64 one around the origin.
    CountedTree<CGUIFillButton3> fresh(new CGUIFillButton3());
    EXPECT_FLOAT_EQ(fresh->m_fDelayTime, 10.0f);
    EXPECT_EQ(fresh->m_rcButtonRect, CGRect{});
    fresh->m_blActiveAreaEnable = true;
    fresh->m_nFillMode = CGUIFillButton3::kLeftToRight;
    fresh->Clear();
    EXPECT_FLOAT_EQ(fresh->m_fDelayTime, 35.0f);
    EXPECT_EQ(fresh->m_nFillMode, CGUIFillButton3::kBottomToTop);
    EXPECT_EQ(fresh->m_rcButtonRect, (CGRect{-32, -32, 32, 32, 0}));
    EXPECT_FALSE(fresh->m_blActiveAreaEnable);
}

TEST_F(GuiFillButton, RecordsBlocksCopiesAndProperties) {
    Counted<CGCmdStringChanelData> channel(guitest::CmdString(u"a", u"b"));
    button->SetChanelCmd(channel.get());
    guitest::AddCommand(button->PeekClickList(), u"wnd\\x\\", GUISysCmd_Show);
    button->m_strTexFilename.Assign(u"diffuse.png");
    button->m_blFreezed = true;
    button->LoadTexture();
    // Without a loaded texture, the later comparison with the clone would only compare two nulls.
    ASSERT_NE(button->PeekTexture(), nullptr) << "through the manager's renderer";
    for (bool scrambled : {false, true}) {
        CountedTree<CGUIControl3> read(guitest::ReadWith(guitest::RecordOf(button, scrambled), renderer.get()));
        ASSERT_NE(read.get(), nullptr);
        auto* b = static_cast<CGUIFillButton3*>(read.get());
        EXPECT_TRUE(b->m_blFreezed);
        EXPECT_EQ(b->PeekClickList()->GetCount(), 1);
        // Comparing whole records also covers the fields that are not checked one by one.
        EXPECT_EQ(guitest::RecordOf(b), guitest::RecordOf(button));
    }
    testing_support::ExpectEveryTruncationFails(guitest::RecordOf(button), [&](CGFile& f) {
        CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&f, nullptr, renderer.get(), nullptr));
        return read.get() != nullptr;
    });
    // The block: base part, version 2, the channel, the reserved byte 0.
    std::unique_ptr<CGUIControlDataBlock> block(button->CreateDataBlock());
    ASSERT_EQ(block->GetType(), GUIBlock_FillButton);
    const std::vector<uint8_t> bytes = testing_support::RecordBytes([&](CGFile& f) { return block->Write(&f); });
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), 0);
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& f) {
        std::unique_ptr<CGUIControlDataBlock> cut(CGUIControlDataBlock::ReadNew(&f));
        return cut != nullptr;
    });
    CGMemFile file(256, testing_support::kRecordKitAccess);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    std::unique_ptr<CGUIControlDataBlock> read(CGUIControlDataBlock::ReadNew(&file));
    CountedTree<CGUIFillButton3> other(new CGUIFillButton3());
    ASSERT_TRUE(other->ApplyDataBlock(read.get()));
    ASSERT_NE(other->PeekChanelCmd(), nullptr);
    CountedTree<CGUIFillButton3> copy(button->Clone());
    // The clone shares the texture but owns a separate channel object.
    EXPECT_EQ(copy->PeekTexture(), button->PeekTexture());
    EXPECT_NE(copy->PeekChanelCmd(), button->PeekChanelCmd());
    EXPECT_EQ(copy->m_rcButtonRect, button->m_rcButtonRect);
    EXPECT_EQ(button->GetPropertyCount(), 32 + 28);
    EXPECT_EQ(button->GetEnumCount(u"m_nFillMode"), 4);
    CEditParamValue value;
    value.SetBool(true);
    // Setting btn_reset to true acts as a command: it restarts the fill, seen as Disabled, and
    // reports false all the same.
    EXPECT_FALSE(button->SetProperty(u"btn_reset", value)) << "the reset answers false";
    EXPECT_EQ(button->GetStateFlags(), uint32_t{GUICtrlState_Disabled});
    value.SetBool(false);
    button->m_blFired = true;
    ASSERT_TRUE(button->SetProperty(u"m_blFreezed", value));
    // Clearing m_blFreezed through the property also makes a used one-time button ready again; a
    // direct write to the field is not what is tested here.
    EXPECT_FALSE(button->m_blFired);
    testing_support::EditParamsConformanceOptions options;
    // btn_reset answers false even when it works, so a set-and-read-back check cannot hold for it.
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load", u"cmd_del_chanel", u"btn_reset"};
    testing_support::ExpectEditParamsConformance(*button, options);
}

}  // namespace
}  // namespace KV3
