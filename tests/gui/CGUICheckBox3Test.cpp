// The check box: clicks that check and uncheck, the Command flags and the
// lists, commands 19 and 20, hits inside the rotated active area, records
// of every version, copies and properties.
#include <gtest/gtest.h>

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "gui/CGUICheckBox3.h"
#include "gui/CGUIStaticText3.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gui/GuiButtonSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CountedTree;

class GuiCheckBox : public guitest::ButtonWindowTest {
protected:
    void SetUp() override {
        ButtonWindowTest::SetUp();
        box = guitest::Adopt(window.get(), new CGUICheckBox3());
        box->m_rcActiveArea = {0, 0, 20, 20, 0};
        box->m_nSysCmdID = GUISysCmd_UserCommand;
        guitest::AddCommand(box->PeekCheckList(), u"wnd\\on\\", GUISysCmd_Show);
        guitest::AddCommand(box->PeekUncheckList(), u"wnd\\off\\", GUISysCmd_Show);
    }

    CGUICheckBox3* box = nullptr;
};

TEST_F(GuiCheckBox, ClicksCheckAndUncheckAndPostTheirLists) {
    struct Case {
        const char* name;
        bool uncheckByUI;
        bool checkedBefore;
        bool checkedAfter;
        std::vector<std::string> seen;
    };
    // The box's own message comes first and the list's command second. The first one ends in
    // -2147483648 when the click checks the box and in 0 when it unchecks it. Without unchecking
    // by the user, a click on a checked box posts nothing.
    const Case cases[] = {
        {"check", true, false, true, {"6/1/chkbox_//-2147483648", "6/5/wnd\\on\\//0"}},
        {"uncheck", true, true, false, {"6/1/chkbox_//0", "6/5/wnd\\off\\//0"}},
        {"check without unchecking", false, false, true, {"6/1/chkbox_//-2147483648", "6/5/wnd\\on\\//0"}},
        {"a checked box stays checked", false, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler.seen.clear();
        box->m_blEnableUncheckByUI = c.uncheckByUI;
        // The starting state is set directly through the flags, so each case is independent of how
        // the previous one ended.
        box->SetStateFlags(GUICtrlState_Normal | (c.checkedBefore ? GUICtrlState_Checked : 0u));
        const int32_t result = box->OnLButtonDown(5, 5, 0);
        EXPECT_EQ(result & (GUIMouse_Took | GUIMouse_Caught), GUIMouse_Took | GUIMouse_Caught) << "caught either way";
        EXPECT_EQ(box->IsChecked(), c.checkedAfter);
        EXPECT_TRUE(box->GetStateFlags() & GUICtrlState_MouseOver);
        EXPECT_EQ(Seen(), c.seen);
    }
    // The point (50, 50) lies outside the 20 x 20 area, so the press takes the MouseOver flag away
    // and leaves Normal set.
    box->OnLButtonDown(50, 50, 0);
    EXPECT_EQ(box->GetStateFlags() & (GUICtrlState_MouseOver | GUICtrlState_Normal), uint32_t{GUICtrlState_Normal});
    box->SetStateFlags(GUICtrlState_Disabled);
    EXPECT_EQ(box->OnLButtonDown(5, 5, 0) & GUIMouse_Took, 0) << "a disabled box ignores clicks";
    EXPECT_FALSE(box->IsChecked());
}

TEST_F(GuiCheckBox, CommandsNotifyEvenWithoutAChange) {
    box->SetChecked(true);
    handler.seen.clear();
    box->SetChecked(true);
    EXPECT_TRUE(handler.seen.empty()) << "SetChecked notifies only on a change";
    // A command runs the notifications although the box is checked already, unlike SetChecked just
    // above. It is accepted when addressed to the box's own ID and, as the next call shows, with a
    // null ID. Another ID is refused and leaves the state alone.
    EXPECT_TRUE(box->OnMessage(u"chkbox_", GUIMsg_Command, GUISysCmd_CommandOn, nullptr, 0));
    EXPECT_EQ(Seen(), (std::vector<std::string>{"6/1/chkbox_//-2147483648", "6/5/wnd\\on\\//0"}));
    EXPECT_TRUE(box->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_CommandOff, nullptr, 0));
    EXPECT_FALSE(box->IsChecked());
    EXPECT_FALSE(box->OnMessage(u"other", GUIMsg_Command, GUISysCmd_CommandOn, nullptr, 0));
    EXPECT_FALSE(box->IsChecked());
    // A check list that commands its own box again is cut after one round.
    guitest::AddCommand(box->PeekCheckList(), u"chkbox_", GUISysCmd_CommandOn);
    // The capture starts before the change, and the loop must be reported exactly once: the list
    // commands the box, the box would post its list again, and the chain is cut there.
    LogCapture log;
    box->SetChecked(true);
    EXPECT_EQ(guitest::CountOf(log.Text(), "reaches itself"), 1u);
}

TEST_F(GuiCheckBox, ARotatedBoxIsHitInTheBoundsOfItsArea) {
    // The area turns about the box's origin. Its corners (20, 0), (0, 20) and (20, 20) land near
    // (14.1, 14.1), (-14.1, 14.1) and (0, 28.3), so the bounds are about x -14.1 to 14.1 and y 0
    // to 28.3.
    box->m_fAngleZ = 0.78539816f;  // 45 degrees: the 20 x 20 area spans about 28 units each way
    float depth = 1;
    box->m_vPos.z = 3;
    struct Case {
        float x, y;
        bool hit;
    };
    // The point (13, 27) is inside those bounds but outside the turned square itself, and it still
    // counts as a hit. The points (-16, 14) and (0, 30) miss the bounds by about two units on one
    // axis each.
    for (const Case& c : {Case{0, 14, true}, Case{-13, 14, true}, Case{13, 27, true}, Case{-16, 14, false},
                          Case{0, 30, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(box->HitTest(c.x, c.y, &depth, true), c.hit);
    }
    // The depth is the box's own z. It still reads 3 after the two misses that end the table.
    EXPECT_FLOAT_EQ(depth, 3.0f);
    // The last argument of HitTest asks for visible controls only. With true the hidden box is
    // missed, with false it is still hit.
    box->SetVisibleFlag(false);
    EXPECT_FALSE(box->HitTest(0, 14, nullptr, true));
    EXPECT_TRUE(box->HitTest(0, 14, nullptr, false));
}

// kGeometryKind marks the check geometry as present but gives it kind 0, kCheckCount gives the
// check list a count of -1, and kCaptionCut ends the record right after the caption's kind.
enum class EDamage { kNone, kGeometryKind, kCheckCount, kCaptionCut };

// A check-box part of the version, every field a distinct value; `damage`
// puts one bad part in.
std::vector<uint8_t> BoxRecord(int32_t version, EDamage damage = EDamage::kNone) {
    return guitest::HandWrittenRecord<CGUICheckBox3>(version, [damage](CRecordTransfer& t) {
        CGRect area{1, 2, 3, 4, 0};
        int32_t sysCmd = 7;
        CGString user(u"user");
        int32_t absent = 0;
        bool no = false;
        uint32_t color = 0xFF010203u;
        int32_t present = 1;
        int32_t minusOne = -1;
        // The order of these transfers is the record's layout, so a field can't be moved without
        // changing what the reader gets. The && chain stops at the first transfer that fails.
        t.Version() && t.Components(area) && t.Int32(sysCmd) && t.String(user);
        // The check geometry: kind 0 in place of a simple geometry.
        t.Int32(damage == EDamage::kGeometryKind ? present : absent);
        if (damage == EDamage::kGeometryKind) t.Int32(absent);
        t.Int32(absent) && t.Int32(absent);
        // The caption: present, then a record that ends after its kind.
        int32_t captionKind = GUIKind_StaticText;
        t.Int32(damage == EDamage::kCaptionCut ? present : absent);
        if (damage == EDamage::kCaptionCut) t.Int32(captionKind);
        if (damage == EDamage::kCaptionCut) return;
        // Version 1 ends before the two command lists. Version 2 adds them, version 3 adds the
        // uncheck flag and version 4 the four text colors, so a reader of an older record has to
        // keep its defaults for the rest.
        if (t.From(2)) t.Int32(damage == EDamage::kCheckCount ? present : absent);
        if (damage == EDamage::kCheckCount) t.Int32(present) && t.Int32(minusOne);
        if (t.From(2)) t.Int32(absent);
        if (t.From(3)) t.Bool(no);
        if (t.From(4)) {
            for (int i = 0; i < 4; ++i) t.UInt32(color);
        }
        // The cut caption returns before this point, so the check covers the records that are
        // written to their end.
        EXPECT_TRUE(t.Ok());
    });
}

TEST_F(GuiCheckBox, RecordsByVersion) {
    for (int32_t version : {1, 2, 3, 4}) {
        SCOPED_TRACE(version);
        CountedTree<CGUIControl3> read(guitest::ReadWith(BoxRecord(version), renderer.get()));
        ASSERT_NE(read.get(), nullptr);
        auto* b = static_cast<CGUICheckBox3*>(read.get());
        EXPECT_EQ(b->m_nSysCmdID, 7);
        EXPECT_EQ(b->m_rcActiveArea, (CGRect{1, 2, 3, 4, 0}));
        // The record stores false, but only from version 3 on. Versions 1 and 2 leave the default,
        // true, in place. The disabled text color works the same way with version 4 and the
        // default 0xFF959595.
        EXPECT_EQ(b->m_blEnableUncheckByUI, version < 3);
        EXPECT_EQ(b->m_dwTextColorDis, version < 4 ? 0xFF959595u : 0xFF010203u);
    }
    for (EDamage damage : {EDamage::kGeometryKind, EDamage::kCheckCount, EDamage::kCaptionCut}) {
        SCOPED_TRACE(static_cast<int>(damage));
        LogCapture log;
        CountedTree<CGUIControl3> read(guitest::ReadWith(BoxRecord(4, damage), renderer.get()));
        EXPECT_EQ(read.get(), nullptr);
        // A damaged part makes the whole read return null, and the failure is logged once, not
        // again at each level it passes through.
        EXPECT_EQ(guitest::CountOf(log.Text(), "CGUIControl3::"), 1u) << log.Text();
    }
    Counted<CGExpSimpleGeometryR> quad(Quad(0, 0, 10, 10));
    box->SetPart(1, quad.get());
    box->SetPart(2, quad.get());
    box->SetPart(5, quad.get());
    box->SetPart(9, quad.get());
    ASSERT_NE(box->PeekStaticText(), nullptr);
    // The caption's text area has the bounds of the 10 x 10 quad.
    EXPECT_EQ(box->PeekStaticText()->GetTextArea(), (CGRect{0, 0, 10, 10, 0}));
    for (bool scrambled : {false, true}) {
        CountedTree<CGUIControl3> read(guitest::ReadWith(guitest::RecordOf(box, scrambled), renderer.get()));
        ASSERT_NE(read.get(), nullptr);
        auto* b = static_cast<CGUICheckBox3*>(read.get());
        EXPECT_NE(b->PeekCheckGeometry(), nullptr);
        EXPECT_EQ(b->PeekCheckList()->GetCount(), 1);
        // Writing the copy out again must give the same record, which also covers stored fields
        // that the checks above don't name. This holds for the scrambled form too, since both
        // sides are compared in the default form.
        EXPECT_EQ(guitest::RecordOf(b), guitest::RecordOf(box));
    }
    // The callback returns true when a shortened record was accepted. Each cut has to make
    // ReadChild return null, so the reader may not treat a missing tail as defaults.
    testing_support::ExpectEveryTruncationFails(guitest::RecordOf(box), [&](CGFile& f) {
        CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&f, nullptr, renderer.get(), nullptr));
        return read.get() != nullptr;
    });
}

TEST_F(GuiCheckBox, CopiesAndProperties) {
    Counted<CGExpSimpleGeometryR> quad(Quad(0, 0, 10, 10));
    box->SetPart(5, quad.get());
    // Makes sure there is a caption before Clone, since the checks below need one to compare.
    Counted<CGUIStaticText3> caption(box->GetOrCreateStaticText());
    CountedTree<CGUICheckBox3> copy(box->Clone());
    EXPECT_EQ(copy->PeekCheckGeometry(), quad.get()) << "shared";
    // Geometry is shared between the box and its copy, while the caption and the command lists are
    // duplicated. The new caption must point to the copy as its parent, otherwise it would still
    // belong to the original box's tree.
    EXPECT_NE(copy->PeekStaticText(), caption.get());
    EXPECT_EQ(copy->PeekStaticText()->PeekParent(), copy.get());
    EXPECT_NE(copy->PeekCheckList(), box->PeekCheckList());
    EXPECT_EQ(copy->PeekCheckList()->GetCount(), 1);
    EXPECT_EQ(box->GetPropertyCount(), 32 + 17);
    EXPECT_EQ(box->GetPropertyClassID(u"m_pCheckGeometry"), 0x300);
    EXPECT_EQ(box->GetPropertyClassID(u"m_pOnCheckMsgArray"), 0x719);
    CEditParamValue value;
    value.SetObjectRef(nullptr);
    // A null reference is a valid value and removes the geometry. An object of another kind, here
    // the check list, is refused by the setter.
    ASSERT_TRUE(box->SetProperty(u"m_pCheckGeometry", value));
    EXPECT_EQ(box->PeekCheckGeometry(), nullptr);
    value.SetObjectRef(box->PeekCheckList());
    EXPECT_FALSE(box->SetProperty(u"m_pNormalGeometry", value)) << "not a geometry";
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load"};
    testing_support::ExpectEditParamsConformance(*box, options);
}

}  // namespace
}  // namespace KV3
