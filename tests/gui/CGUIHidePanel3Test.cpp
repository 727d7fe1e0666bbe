// The hide panel: presses and moves by its mask, Show, Hide, Fix and
// Invert, the slide's timing and lists, the countdown under the pointer,
// anchors and alpha, records by version, the data block, copies and
// properties.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "gui/CGUIHidePanel3.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/gui/GuiButtonSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CountedTree;

// A panel sliding from (0, -100) to (0, 0) over a child 100 x 100.
class GuiHidePanel : public guitest::ButtonWindowTest {
protected:
    void SetUp() override {
        ButtonWindowTest::SetUp();
        panel = guitest::Adopt(window.get(), new CGUIHidePanel3());
        // The child covers 100 x 100, which gives the pointer tests something to hit at (50, 50)
        // and the anchors a size to work with.
        guitest::Adopt(panel, guitest::NewPanel(u"inside", 0, 0, 0, 100, 100));
        panel->m_vPosHide = {0, -100, 0};
        // Each list posts to a path of its own, so Posted can tell from the path which list ran.
        guitest::AddCommand(panel->PeekOnShowList(), u"wnd\\shown\\", GUISysCmd_Show);
        guitest::AddCommand(panel->PeekOnHideList(), u"wnd\\hidden\\", GUISysCmd_Show);
        guitest::AddCommand(panel->PeekOnPreShowList(), u"wnd\\preshow\\", GUISysCmd_Show);
        guitest::AddCommand(panel->PeekOnPreHideList(), u"wnd\\prehide\\", GUISysCmd_Show);
    }

    // The lists posted so far, in order, by their path's name.
    std::string Posted() const {
        std::string out;
        for (const guitest::SSeen& s : handler.seen) {
            std::string id;
            // Narrowing each unit loses nothing here, because the paths set up above are plain
            // ASCII.
            for (char16_t unit : s.ctrlID) id += static_cast<char>(unit);
            if (!out.empty()) out += ',';
            // Cuts the leading "wnd\" and the closing backslash: "wnd\shown\" has 10 units, and 5
            // of them from index 4 give "shown". An id shorter than 4 units would make substr
            // throw, so only messages with such paths may be in handler.seen.
            out += id.substr(4, id.size() - 5);
        }
        return out;
    }

    // The number of updates matters as well as their sum, since arrival and the lists are handled
    // inside an update.
    void Slide(float seconds, int steps) {
        for (int i = 0; i < steps; ++i) panel->Update(seconds);
    }

    CGUIHidePanel3* panel = nullptr;
};

TEST_F(GuiHidePanel, ASlideTakesOneOverItsSpeedAndPostsItsLists) {
    panel->StartSlide(false);
    EXPECT_EQ(panel->GetSlideState(), CGUIHidePanel3::kToHidden);
    // Half the way in 0.0625 means a speed of 8, so a full slide takes 1 / 8 = 0.125 seconds.
    // These steps are exact in binary.
    Slide(0.0625f, 1);
    EXPECT_FLOAT_EQ(panel->m_vPos.y, -50.0f);
    Slide(0.0625f, 1);
    EXPECT_EQ(panel->GetSlideState(), CGUIHidePanel3::kHidden);
    EXPECT_FLOAT_EQ(panel->m_vPos.y, -100.0f) << "placed in the update reaching the end";
    // The prehide list goes out when the slide starts and the hidden list on arrival.
    EXPECT_EQ(Posted(), "prehide,hidden");
    EXPECT_LT(panel->GetShowCountdown(), 0.0f) << "a hidden panel stays hidden";
    // 5 seconds exceed the 0.8 countdown by far, so this shows that no countdown runs at the
    // hidden end.
    Slide(5.0f, 1);
    EXPECT_EQ(panel->GetSlideState(), CGUIHidePanel3::kHidden);
    handler.seen.clear();
    panel->SlideToActive();
    // 0.1 * 8 = 0.8 of the way: the slide has started but not arrived, so only the first list may
    // be there. The next 0.025 adds the remaining 0.2.
    Slide(0.1f, 1);
    EXPECT_EQ(Posted(), "preshow");
    Slide(0.025f, 1);
    EXPECT_EQ(Posted(), "preshow,shown") << "posted in the update reaching 1";
    EXPECT_EQ(panel->GetSlideState(), CGUIHidePanel3::kActive);
    // The countdown is set on arrival and starts at its full 0.8.
    EXPECT_FLOAT_EQ(panel->GetShowCountdown(), 0.8f);
}

TEST_F(GuiHidePanel, TheCountdownWaitsWhileThePointerRests) {
    panel->StartSlide(true);
    // 0.2 is more than the 0.125 a slide needs, so one update arrives.
    Slide(0.2f, 1);
    ASSERT_EQ(panel->GetSlideState(), CGUIHidePanel3::kActive);
    // With an empty mask the move below cannot start a slide, which leaves the resting pointer as
    // the only influence.
    panel->m_nUIMask = 0;
    panel->OnMouseMove(50, 50, 0);
    // Four updates make 2 seconds, more than twice the countdown, and still nothing is taken off
    // it.
    Slide(0.5f, 4);
    EXPECT_EQ(panel->GetSlideState(), CGUIHidePanel3::kActive);
    EXPECT_FLOAT_EQ(panel->GetShowCountdown(), 0.8f);
    panel->OnMouseLeave(0);
    Slide(0.5f, 1);
    // Once the pointer has left, time counts again: 0.8 - 0.5 = 0.3.
    EXPECT_FLOAT_EQ(panel->GetShowCountdown(), 0.3f);
    // Show restarts the countdown of an active panel.
    EXPECT_TRUE(panel->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_Show, nullptr, 0));
    EXPECT_FLOAT_EQ(panel->GetShowCountdown(), 0.8f);
    // Exactly the whole countdown passes, and reaching 0 is enough to start the slide out.
    Slide(0.8f, 1);
    EXPECT_EQ(panel->GetSlideState(), CGUIHidePanel3::kToHidden);
}

TEST_F(GuiHidePanel, CommandsAndThePointerByTheMask) {
    struct Case {
        const char* name;
        int32_t mask;
        int32_t before;
        bool move;
        int32_t after;
    };
    // Bit 1 activates on a press, bit 2 inverts on a press and bit 4 activates on a move. Mask 3
    // holds both press bits, and inverting wins: an active panel slides out instead of staying.
    const Case cases[] = {
        {"mask 3 inverts an active panel", 3, CGUIHidePanel3::kActive, false, CGUIHidePanel3::kToHidden},
        {"mask 3 inverts a hidden panel", 3, CGUIHidePanel3::kHidden, false, CGUIHidePanel3::kToActive},
        {"mask 1 activates", 1, CGUIHidePanel3::kHidden, false, CGUIHidePanel3::kToActive},
        {"mask 1 leaves an active panel", 1, CGUIHidePanel3::kActive, false, CGUIHidePanel3::kActive},
        {"a move without mask 4", 3, CGUIHidePanel3::kHidden, true, CGUIHidePanel3::kHidden},
        {"a move with mask 4", 4, CGUIHidePanel3::kHidden, true, CGUIHidePanel3::kToActive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->m_nUIMask = c.mask;
        if (c.before == CGUIHidePanel3::kActive) {
            panel->StartSlide(true);
            // One second finishes the slide, and the rest of that update is not charged to the 0.8
            // countdown. Otherwise the panel would already be leaving when its state is asserted.
            Slide(1.0f, 1);
        } else {
            panel->StartSlide(false);
            Slide(1.0f, 1);
            panel->m_vPos = {0, 0, 0};  // the pointer reaches it where it is tested
        }
        ASSERT_EQ(panel->GetSlideState(), c.before);
        if (c.move) {
            panel->OnMouseMove(50, 50, 0);
        } else {
            // The press is taken even where the panel stays as it is, as with mask 1 on an active
            // panel.
            EXPECT_TRUE(panel->OnLButtonDown(50, 50, 0) & GUIMouse_Took);
        }
        EXPECT_EQ(panel->GetSlideState(), c.after);
    }
    // Fixed: Hide keeps it active; FixHidePanel with 0 unfixes and slides out.
    EXPECT_TRUE(panel->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_FixHidePanel, nullptr, 1));
    EXPECT_TRUE(panel->m_blFixed);
    // The last case left the panel on its way in, so this brings it to the active end before Hide
    // is tried.
    Slide(1.0f, 1);
    // Hide is reported as handled although the fixed panel does not move.
    EXPECT_TRUE(panel->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_Hide, nullptr, 0));
    EXPECT_EQ(panel->GetSlideState(), CGUIHidePanel3::kActive);
    Slide(5.0f, 1);
    EXPECT_EQ(panel->GetSlideState(), CGUIHidePanel3::kActive) << "no countdown while fixed";
    EXPECT_TRUE(panel->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_FixHidePanel, nullptr, 0));
    EXPECT_EQ(panel->GetSlideState(), CGUIHidePanel3::kToHidden);
    // Inverting works in the middle of a slide: the panel turns round at once without first
    // reaching the hidden end.
    EXPECT_TRUE(panel->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_InvertShowHide, nullptr, 0));
    EXPECT_EQ(panel->GetSlideState(), CGUIHidePanel3::kToActive);
    EXPECT_FALSE(panel->OnMessage(u"other", GUIMsg_Command, GUISysCmd_Hide, nullptr, 0));
    // As a plain container the panel answers Hide by dropping its visible flag, and the slide
    // state keeps the value it had.
    panel->m_blWorkLikeContainer = true;
    EXPECT_TRUE(panel->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_Hide, nullptr, 0));
    EXPECT_FALSE(panel->GetGUIFlags() & GUICtrl_Visible) << "a plain container's Hide";
    EXPECT_EQ(panel->GetSlideState(), CGUIHidePanel3::kToActive);
}

TEST_F(GuiHidePanel, AnchorsAndAlpha) {
    panel->m_nAnchorHideV = CGUIHidePanel3::kTop;
    panel->m_nAnchorActiveH = CGUIHidePanel3::kRight;
    // The anchors were written directly to the fields, so the offsets have to be recomputed by
    // hand. Setting them as properties does this by itself.
    panel->RecalcRect();
    // The offset is half the panel's size: 100 / 2 = 50, positive for a top anchor and negative
    // for a bottom one.
    EXPECT_FLOAT_EQ(panel->GetHideOffset().y, 50.0f);
    EXPECT_FLOAT_EQ(panel->GetActiveOffset().x, 50.0f);
    panel->StartSlide(false);
    Slide(1.0f, 1);
    EXPECT_FLOAT_EQ(panel->m_vPos.y, -50.0f) << "the hide end lies 50 lower";
    // With 1 at the active end and 0 at the hidden end, the alpha equals the slide position and
    // can be read off directly.
    panel->m_fAlphaActive = 1.0f;
    panel->m_fAlphaHide = 0.0f;
    panel->StartSlide(true);
    // 0.0625 * 8 puts the panel exactly halfway, and the alpha is mixed to 0.5 accordingly.
    Slide(0.0625f, 1);
    EXPECT_FLOAT_EQ(panel->GetSlidePosition(), 0.5f);
    EXPECT_FLOAT_EQ(panel->GetEffectiveAlpha(), 0.5f);
    Counted<CGUIControl3> inside(panel->FindChild(u"inside"));
    EXPECT_FLOAT_EQ(inside->GetEffectiveAlpha(), 0.5f) << "children follow";
    // A block places the panel without the offsets.
    std::unique_ptr<CGUIControlDataBlock> block(panel->CreateDataBlock());
    ASSERT_EQ(block->GetType(), GUIBlock_HidePanel);
    // The block was made halfway in. Moving the panel to its active end first ensures that the
    // values below come from the block.
    panel->StartSlide(true);
    Slide(1.0f, 1);
    ASSERT_TRUE(panel->ApplyDataBlock(block.get()));
    EXPECT_FLOAT_EQ(panel->GetSlidePosition(), 0.5f);
    EXPECT_EQ(panel->GetSlideState(), CGUIHidePanel3::kToActive);
    // Halfway between the plain ends (0, -100) and (0, 0) lies (0, -50). With the offsets the ends
    // would be (0, -50) and (50, 0), and the panel would stand at (25, -25).
    EXPECT_FLOAT_EQ(panel->m_vPos.x, 0.0f);
    EXPECT_FLOAT_EQ(panel->m_vPos.y, -50.0f);
    const std::vector<uint8_t> bytes = testing_support::RecordBytes([&](CGFile& f) { return block->Write(&f); });
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& f) {
        std::unique_ptr<CGUIControlDataBlock> cut(CGUIControlDataBlock::ReadNew(&f));
        return cut != nullptr;
    });
}

// A panel part of the version: every field a distinct value, each list
// flagged present with 7 and empty.
std::vector<uint8_t> PanelRecord(int32_t version) {
    // The record is built field by field so that older versions, which the panel itself no longer
    // writes, can be read as well.
    return guitest::HandWrittenRecord<CGUIHidePanel3, CGUIContainer3>(version, [](CRecordTransfer& t) {
        CGVector3 active{1, 2, 3};
        CGVector3 hide{4, 5, 6};
        float speed = 2.0f;
        float delay = 3.0f;
        bool yes = true;
        float alpha = 0.5f;
        int32_t sysCmd = 6;
        CGString user(u"u");
        int32_t mask = 4;
        int32_t anchor = 2;
        int32_t seven = 7;
        int32_t listVersion = 1;
        int32_t none = 0;
        // Writes the flag, the list's version and a count of 0. Like the chains below, it stops at
        // the first failed write, and the final check of t.Ok() reports that.
        auto list = [&] { return t.Int32(seven) && t.Int32(listVersion) && t.Int32(none); };
        t.Version() && t.Components(active) && t.Components(hide) && t.Float(speed) && t.Float(delay) && t.Bool(yes);
        // Each step adds the fields that came with that version. For version 3, for example, the
        // base fields, the alphas and the command with its string are written, and nothing after
        // them.
        if (t.From(2)) t.Float(alpha) && t.Float(alpha);
        if (t.From(3)) t.Int32(sysCmd) && t.String(user);
        if (t.From(4)) t.Bool(yes);
        if (t.From(5)) t.Int32(mask) && list() && list();
        if (t.From(6)) t.Int32(anchor) && t.Int32(anchor);
        if (t.From(7)) t.Int32(anchor) && t.Int32(anchor);
        if (t.From(8)) t.Bool(yes);
        if (t.From(9)) list() && list();
        if (t.From(10)) t.Bool(yes);
        EXPECT_TRUE(t.Ok());
    });
}

TEST_F(GuiHidePanel, RecordsByVersion) {
    for (int32_t version = 1; version <= 10; ++version) {
        SCOPED_TRACE(version);
        CountedTree<CGUIControl3> read(guitest::ReadWith(PanelRecord(version), renderer.get()));
        ASSERT_NE(read.get(), nullptr);
        auto* p = static_cast<CGUIHidePanel3*>(read.get());
        // 6 is the last component of the second vector, so both vectors must have been read in
        // order.
        EXPECT_FLOAT_EQ(p->m_vPosHide.z, 6.0f);
        EXPECT_TRUE(p->m_blFixed);
        // Each comparison has two sides: from the version that brought the field the written value
        // must appear, and before it the default must remain.
        EXPECT_FLOAT_EQ(p->m_fAlphaHide, version > 1 ? 0.5f : 1.0f);
        EXPECT_EQ(p->m_nOnHideSysCmdID, version > 2 ? 6 : 0);
        EXPECT_EQ(p->m_blFirstHide, version > 3);
        EXPECT_EQ(p->m_nUIMask, version > 4 ? 4 : 3);
        EXPECT_EQ(p->m_nAnchorActiveV, version > 5 ? 2 : 0);
        EXPECT_EQ(p->m_nAnchorActiveH, version > 6 ? 2 : 0);
        EXPECT_EQ(p->m_blSendMsgAlways, version > 7);
        EXPECT_EQ(p->m_blWorkLikeContainer, version > 9);
        EXPECT_EQ(p->GetSlideState(), CGUIHidePanel3::kToActive) << "fixed: towards active after loading";
    }
    panel->m_nAnchorHideV = CGUIHidePanel3::kBottom;
    panel->m_blSendMsgAlways = true;
    for (bool scrambled : {false, true}) {
        CountedTree<CGUIControl3> read(guitest::ReadWith(guitest::RecordOf(panel, scrambled), renderer.get()));
        ASSERT_NE(read.get(), nullptr);
        auto* back = static_cast<CGUIHidePanel3*>(read.get());
        // The record is read into a new panel, which has to derive the offset from the stored
        // anchor: a bottom anchor on a height of 100 gives -50.
        EXPECT_FLOAT_EQ(back->GetHideOffset().y, -50.0f) << "offsets recomputed after reading";
        EXPECT_EQ(back->PeekOnPreHideList()->GetCount(), 1);
        EXPECT_EQ(guitest::RecordOf(back), guitest::RecordOf(panel));
    }
    testing_support::ExpectEveryTruncationFails(guitest::RecordOf(panel), [&](CGFile& f) {
        CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&f, nullptr, renderer.get(), nullptr));
        return read.get() != nullptr;
    });
}

TEST_F(GuiHidePanel, CopiesAndProperties) {
    panel->m_fHideSpeed = 4.0f;
    panel->m_nUIMask = 4;
    CountedTree<CGUIHidePanel3> copy(panel->Clone());
    EXPECT_FLOAT_EQ(copy->m_fHideSpeed, 4.0f);
    // 3 is the default mask, so the clone starts afresh here while the speed is carried over.
    EXPECT_EQ(copy->m_nUIMask, 3) << "the mask is not copied";
    EXPECT_EQ(copy->GetChildCount(), 1);
    EXPECT_NE(copy->PeekOnShowList(), panel->PeekOnShowList());
    // The clone has its own list object, but with the command from SetUp in it.
    EXPECT_EQ(copy->PeekOnShowList()->GetCount(), 1);
    EXPECT_EQ(panel->GetPropertyCount(), 32 + 3 + 23);
    CEditParamValue value;
    value.SetInt(3);
    ASSERT_TRUE(panel->SetProperty(u"m_nUIMask", value));
    // Setting the mask as a property keeps only one of the two press bits: 3 loses bit 1 and
    // becomes 2. The default of 3 and direct writes to the field are not reduced in this way.
    EXPECT_EQ(panel->m_nUIMask, 2) << "Invert clears Activate";
    value.SetInt(CGUIHidePanel3::kTop);
    ASSERT_TRUE(panel->SetProperty(u"m_nAnchorHideV", value));
    EXPECT_FLOAT_EQ(panel->GetHideOffset().y, 50.0f) << "recomputed";
    value.SetBool(true);
    ASSERT_TRUE(panel->SetProperty(u"m_blFixed", value));
    // Fixing by property also starts the slide towards the active end, as the command does.
    EXPECT_EQ(panel->GetSlideState(), CGUIHidePanel3::kToActive);
    EXPECT_EQ(panel->GetEnumCount(u"m_nOnHideSysCmdID"), 36);
    EXPECT_EQ(panel->GetFlagCount(u"m_nUIMask"), 3);
    testing_support::EditParamsConformanceOptions options;
    // m_nUIMask is left out because a value such as 3 is read back as 2.
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load", u"m_nUIMask"};
    testing_support::ExpectEditParamsConformance(*panel, options);
}

}  // namespace
}  // namespace KV3
