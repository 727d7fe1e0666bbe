// The tab control: sheets and tab buttons, the active sheet and sheets
// shown for a while, messages and channel words, records of both versions,
// the data block, copies and properties.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "gui/CGUIButton3.h"
#include "gui/CGUITabControl3.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/gui/GuiButtonSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CountedTree;

// Sheets "s1", "s2" (panels with Group) and their buttons "b1", "b2".
class GuiTabControl : public guitest::ButtonWindowTest {
protected:
    // The sheets are children marked with Group, and a button belongs to the sheet named by its
    // m_strUserCmdID. The base SetUp must come first, as it provides the window that takes the tab
    // control.
    void SetUp() override {
        ButtonWindowTest::SetUp();
        tabs = guitest::Adopt(window.get(), new CGUITabControl3());
        for (const char16_t* name : {u"s1", u"s2"}) {
            guitest::CTestPanel* sheet = guitest::Adopt(tabs, guitest::NewPanel(name, 0, 0, 0));
            sheet->ModifyGUIFlags(GUICtrl_Group, 0);
        }
        b1 = AddButton(u"b1", u"s1");
        b2 = AddButton(u"b2", u"s2");
    }

    CGUIButton3* AddButton(const char16_t* id, const char16_t* sheet) {
        auto* button = guitest::Adopt(tabs, new CGUIButton3());
        button->SetID(id);
        button->m_strUserCmdID.Assign(sheet);
        return button;
    }

    // Gives the digits of the visible sheets in order, so "1" means s1 alone and "12" would mean
    // both. A name with no child, such as s3 in most tests, is skipped. Counted releases the
    // reference that FindChild hands out.
    std::string Shown() {
        std::string out;
        for (const char16_t* name : {u"s1", u"s2", u"s3"}) {
            Counted<CGUIControl3> sheet(tabs->FindChild(name));
            if (sheet && (sheet->GetGUIFlags() & GUICtrl_Visible)) out += static_cast<char>(name[1]);
        }
        return out;
    }

    CGUITabControl3* tabs = nullptr;
    CGUIButton3* b1 = nullptr;
    CGUIButton3* b2 = nullptr;
};

TEST_F(GuiTabControl, TheActiveSheetIsShownAndItsButtonDisabled) {
    EXPECT_EQ(Shown(), "") << "no active name hides every sheet";
    tabs->SetActiveSheet(u"s1");
    EXPECT_EQ(Shown(), "1");
    EXPECT_EQ(b1->GetStateFlags(), uint32_t{GUICtrlState_Disabled});
    EXPECT_EQ(b2->GetStateFlags(), uint32_t{GUICtrlState_Normal});
    EXPECT_EQ(tabs->GetSwitchState(), CGUITabControl3::kActiveShown);
    Counted<CGUIControl3> s1(tabs->FindChild(u"s1"));
    // Hide the sheet behind the control's back. Setting the same name again must still apply it,
    // so SetActiveSheet can't return early when the name is unchanged.
    s1->SetVisibleFlag(false);
    tabs->SetActiveSheet(u"s1");
    EXPECT_EQ(Shown(), "1") << "the active name is shown again";
    tabs->m_blDisableActiveBtn = false;
    // Both buttons start from states other than normal, so a kept state can be told from a reset
    // one: the active button is left alone and the other goes back to normal.
    b1->SetStateFlags(GUICtrlState_MouseOver);
    b2->SetStateFlags(GUICtrlState_MousePressed);
    tabs->SetActiveSheet(u"s1");
    EXPECT_EQ(b1->GetStateFlags(), uint32_t{GUICtrlState_MouseOver}) << "keeps its state";
    EXPECT_EQ(b2->GetStateFlags(), uint32_t{GUICtrlState_Normal});
    // A name that matches no sheet is accepted: it hides the sheets and leaves no button active,
    // so b1 loses the state it kept before.
    tabs->SetActiveSheet(u"none");
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(b1->GetStateFlags(), uint32_t{GUICtrlState_Normal});
    // A button with Group is a sheet.
    CGUIButton3* s3 = AddButton(u"s3", u"s1");
    // Group decides what a child is, not its class. This button names s1 as its sheet, yet once
    // marked it is shown and hidden like a panel.
    s3->ModifyGUIFlags(GUICtrl_Group, 0);
    tabs->SetActiveSheet(u"s3");
    EXPECT_EQ(Shown(), "3");
    EXPECT_EQ(s3->GetStateFlags(), uint32_t{GUICtrlState_Normal}) << "not treated as a tab button";
}

TEST_F(GuiTabControl, AnotherSheetIsShownForAWhile) {
    tabs->SetActiveSheet(u"s1");
    tabs->ShowSheetFor(u"s1", 5.0f);
    EXPECT_EQ(tabs->GetSwitchState(), CGUITabControl3::kActiveShown) << "the active name does nothing";
    // A null target is accepted by the control. The message shows s2 for a time but leaves the
    // active name at s1, which is what the control returns to later.
    EXPECT_TRUE(tabs->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_ShowTabPanelSheet, u"s2", 0));
    EXPECT_EQ(Shown(), "2");
    EXPECT_EQ(tabs->GetSwitchState(), CGUITabControl3::kOtherShown);
    EXPECT_EQ(guitest::Text(tabs->m_strActiveSheetName.GetText()), u"s1");
    tabs->SetVisibleFlag(false);
    // An update longer than the whole countdown, made while hidden, must leave the 2.0 untouched,
    // or the sheet would switch back unseen.
    tabs->Update(5.0f);
    EXPECT_FLOAT_EQ(tabs->GetSwitchCountdown(), 2.0f) << "counts visible time only";
    tabs->SetVisibleFlag(true);
    // Takes the countdown from 2.0 to 0.5, so s2 stays; the next 0.5 brings it to 0 and s1
    // returns.
    tabs->Update(1.5f);
    EXPECT_EQ(Shown(), "2");
    tabs->Update(0.5f);
    EXPECT_EQ(Shown(), "1");
    EXPECT_EQ(tabs->GetSwitchState(), CGUITabControl3::kActiveShown);
    // Unlike the timed message, this one makes s2 the active sheet. A target is accepted when it
    // is the control's own ID; a message for another ID changes nothing.
    EXPECT_TRUE(tabs->OnMessage(u"tabctrl_", GUIMsg_Command, GUISysCmd_SetTabPanelSheet, u"s2", 0));
    EXPECT_EQ(Shown(), "2");
    EXPECT_FALSE(tabs->OnMessage(u"other", GUIMsg_Command, GUISysCmd_SetTabPanelSheet, u"s1", 0));
    EXPECT_EQ(Shown(), "2");
}

TEST_F(GuiTabControl, ChannelWords) {
    tabs->SetActiveSheet(u"s1");
    struct Case {
        const char* name;
        const char16_t* word;
        std::string shownNow;
        std::string shownAfterUpdate;
    };
    // The cases share one control, so their order matters. The first two show s2 only until the
    // next update and fall back to s1. The third makes s2 active, and the fourth starts from
    // there.
    const Case cases[] = {
        {"default", u"default", "2", "1"},
        {"empty", u"", "2", "1"},
        {"set_active_tab", u"set_active_tab", "2", "2"},
        {"another word", u"jump", "2", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counted<CGCmdStringChanelData> channel(guitest::CmdString(u"s2", c.word));
        EXPECT_TRUE(tabs->OnChanelData(channel.get()));
        EXPECT_EQ(Shown(), c.shownNow);
        // Even the shortest step ends a sheet shown by the default word, so it stays up only while
        // the channel data keeps coming.
        tabs->Update(0.01f);
        EXPECT_EQ(Shown(), c.shownAfterUpdate);
    }
    // The data names a sheet, and the blinking goes to the button whose m_strUserCmdID matches it:
    // b1 for s1, while b2 is left as it was.
    Counted<CGCmdStringChanelData> blink(guitest::CmdString(u"s1", u"blink"));
    EXPECT_TRUE(tabs->OnChanelData(blink.get()));
    EXPECT_TRUE(b1->m_blBlinkMode);
    EXPECT_FLOAT_EQ(b1->m_fDA, 0.75f);
    EXPECT_FALSE(b2->m_blBlinkMode);
    Counted<CGGUIButtonChanelData> other(new CGGUIButtonChanelData());
    // Channel data of another kind is refused.
    EXPECT_FALSE(tabs->OnChanelData(other.get()));
}

TEST_F(GuiTabControl, RecordsBlocksCopiesAndProperties) {
    tabs->SetActiveSheet(u"s2");
    tabs->m_fShowTabSheetTime = 3.0f;
    // Both ways of writing the record must read back alike. Writing the control read from it has
    // to give the same bytes as the source, which covers fields not checked one by one.
    for (bool scrambled : {false, true}) {
        CountedTree<CGUIControl3> read(guitest::ReadWith(guitest::RecordOf(tabs, scrambled), renderer.get()));
        ASSERT_NE(read.get(), nullptr);
        auto* back = static_cast<CGUITabControl3*>(read.get());
        Counted<CGUIControl3> s1(back->FindChild(u"s1"));
        Counted<CGUIControl3> s2(back->FindChild(u"s2"));
        // The visible sheet follows from the stored active name, s2, right after reading, with no
        // further call.
        EXPECT_FALSE(s1->GetGUIFlags() & GUICtrl_Visible);
        EXPECT_TRUE(s2->GetGUIFlags() & GUICtrl_Visible);
        EXPECT_FLOAT_EQ(back->m_fShowTabSheetTime, 3.0f);
        EXPECT_EQ(guitest::RecordOf(back), guitest::RecordOf(tabs));
    }
    testing_support::ExpectEveryTruncationFails(guitest::RecordOf(tabs), [&](CGFile& f) {
        CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&f, nullptr, renderer.get(), nullptr));
        return read.get() != nullptr;
    });
    // Version 1: the name alone.
    CountedTree<CGUITabControl3> bare(new CGUITabControl3());
    CGMemFile file(256, testing_support::kRecordKitAccess);
    // The qualified call writes the container's part only, so that a version 1 block can follow it
    // by hand.
    bare->CGUIContainer3::Write(&file);
    CRecordTransfer t = CRecordTransfer::Writer(file, 1);
    CGString name(u"s9");
    ASSERT_TRUE(t.Version() && t.String(name));
    CountedTree<CGUIControl3> old(guitest::ReadWith(testing_support::RecordKitBytes(file), renderer.get()));
    ASSERT_NE(old.get(), nullptr);
    auto* v1 = static_cast<CGUITabControl3*>(old.get());
    // Fields that version 1 lacks keep their defaults, true and -1. The name s9 is kept although
    // the control has no such sheet.
    EXPECT_TRUE(v1->m_blDisableActiveBtn);
    EXPECT_FLOAT_EQ(v1->m_fShowTabSheetTime, -1.0f);
    EXPECT_EQ(guitest::Text(v1->m_strActiveSheetName.GetText()), u"s9");
    // The block restores the active sheet.
    std::unique_ptr<CGUIControlDataBlock> block(tabs->CreateDataBlock());
    ASSERT_EQ(block->GetType(), GUIBlock_TabControl);
    const std::vector<uint8_t> bytes = testing_support::RecordBytes([&](CGFile& f) { return block->Write(&f); });
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& f) {
        std::unique_ptr<CGUIControlDataBlock> cut(CGUIControlDataBlock::ReadNew(&f));
        return cut != nullptr;
    });
    tabs->SetActiveSheet(u"s1");
    ASSERT_TRUE(tabs->ApplyDataBlock(block.get()));
    EXPECT_EQ(Shown(), "2");
    CountedTree<CGUITabControl3> copy(tabs->Clone());
    EXPECT_EQ(guitest::Text(copy->m_strActiveSheetName.GetText()), u"s2");
    // The two sheets and two buttons are copied along with the control. The sheet time was set to
    // 3.0 in the source, so the -1 in the copy is its default.
    EXPECT_EQ(copy->GetChildCount(), 4);
    EXPECT_FLOAT_EQ(copy->m_fShowTabSheetTime, -1.0f) << "not copied";
    EXPECT_EQ(tabs->GetPropertyCount(), 32 + 3 + 6);
    CEditParamValue value;
    EXPECT_TRUE(tabs->GetProperty(u"str_help", value));
    // An integer must be refused for the sheet name, leaving s2 active for the checks that follow.
    value.SetInt(1);
    EXPECT_FALSE(tabs->SetProperty(u"m_strActiveSheetName", value)) << "a string only";
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load"};
    testing_support::ExpectEditParamsConformance(*tabs, options);
}

}  // namespace
}  // namespace KV3
