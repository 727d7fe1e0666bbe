// The balloon container: its body from the children and the minimum size,
// the frame with and without children, clicks on the press and the release,
// the full-screen and normal rects, records of old and new versions,
// copies and properties.
#include <gtest/gtest.h>

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "gui/CGUIBalonContainer3.h"
#include "scene/CGUIMessageArray.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gui/GuiButtonSupport.h"
#include "tests/gui/GuiTestSupport.h"

namespace KV3 {
namespace {

using kv3test::CountedTree;

// These tests lay out, draw, click, save and copy one balloon container that hangs in a window.
// The body is worked out by RecalcRect, so a test that changes children or the minimum calls it
// before reading the rect or drawing. Drawing is judged by the size of the vertex data the device
// recorded, clicks by the messages the handler saw. For old records, VersionThree writes the
// fields by hand and the reader fills in what that version lacks.
class GuiBalloonContainer : public guitest::ButtonWindowTest {
protected:
    void SetUp() override {
        ButtonWindowTest::SetUp();
        ASSERT_TRUE(renderer->BeginScene());
        box = guitest::Adopt(window.get(), new CGUIBalonContainer3());
        guitest::AddCommand(box->PeekCommandList(), u"wnd\\target\\", GUISysCmd_Show);
    }
    CGUIBalonContainer3* box = nullptr;
};

TEST_F(GuiBalloonContainer, TheBodyCoversTheChildrenAndTheMinimum) {
    EXPECT_EQ(box->GetKind(), GUIKind_BalonContainer);
    EXPECT_EQ(box->GetClassID(), 0x717);
    EXPECT_EQ(guitest::Text(box->GetID()), u"blcont_");
    // The mask limits the check to these two flags; others may be set.
    EXPECT_EQ(box->GetGUIFlags() & (GUICtrl_Visible | GUICtrl_WantUI), uint32_t{GUICtrl_Visible | GUICtrl_WantUI});
    EXPECT_EQ(box->GetStateFlags(), uint32_t{GUICtrlState_Normal});
    box->m_fMinWidth = 200;
    auto* child = guitest::NewPanel(u"child", 0, 0, 0, 100, 40);
    box->AddChild(child);
    child->Release();
    // The child spans 0 to 100, so its centre is 50 and the minimum of 200 gives 50 - 100 = -50 to
    // 50 + 100 = 150. The height has no minimum and stays 40.
    box->RecalcRect();
    EXPECT_EQ(box->GetContainerRect(), (CGRect{-50, 0, 150, 40, 0})) << "200 x 40 centred on the child";
    box->m_fBorderMarginH = 4;
    box->m_fBorderMarginV = 3;
    CGRect r;
    // The margins count without another RecalcRect: GetRect gives -50 - 4 = -54 and 150 + 4 = 154
    // across, 0 - 3 and 40 + 3 down.
    ASSERT_TRUE(box->GetRect(r, false));
    EXPECT_EQ(r, (CGRect{-54, -3, 154, 43, 0})) << "the margins around the body";
}

TEST_F(GuiBalloonContainer, WithoutChildrenOnlyTheCornersDraw) {
    // Without children or a minimum the body is empty, so there are no fill or edge cells between
    // the corners.
    box->RecalcRect();
    Device().ClearRecord();
    ASSERT_TRUE(box->Render(renderer.get()));
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Six vertices of 24 bytes make 144 bytes a quad, so four corners take 576.
    EXPECT_EQ(draws[0].vertices.size(), 4u * 6u * 24u) << "four corner quads";
    EXPECT_EQ(box->GetLastFrameDraws(), 1);
    box->m_nAppendixType = 3;
    box->m_blEnableTopCenter = true;
    Device().ClearRecord();
    box->Render(renderer.get());
    // Tail and centre piece add two quads: 6 x 144 = 864 bytes, still in the first draw.
    EXPECT_EQ(Draws()[0].vertices.size(), 6u * 6u * 24u) << "with the tail and the centre piece";
    EXPECT_FALSE(box->Render(nullptr));
}

TEST_F(GuiBalloonContainer, ClicksPostOnThePressAndTheRelease) {
    // The first line carries the container's own id, the second the target of the command added in
    // SetUp.
    const std::vector<std::string> once = {"6/0/blcont_//0", "6/5/wnd\\target\\//0"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    const int32_t down = box->OnLButtonDown(900, 900, 1);
    // Both bits must be set; the mask ignores the rest of the result.
    EXPECT_EQ(down & (GUIMouse_Took | GUIMouse_Caught), GUIMouse_Took | GUIMouse_Caught);
    box->OnLButtonUp(900, 900, 0);
    EXPECT_EQ(Seen(), twice) << "the full-screen container posts on both";
    float depth = 1;
    box->m_vPos.z = 6;
    // In full-screen mode a far-off point hits too, and the depth comes from the container's z of
    // 6.
    EXPECT_TRUE(box->HitTest(-5000, 5000, &depth, true));
    EXPECT_FLOAT_EQ(depth, 6.0f);
    EXPECT_TRUE(box->OnMessage(u"blcont_", GUIMsg_Command, GUISysCmd_SetNormalRect, nullptr, 0));
    EXPECT_FALSE(box->m_blFullScreenRect);
    // Drops the four messages of the first click, so that the empty list below speaks for the
    // second click alone.
    handler.seen.clear();
    box->OnLButtonDown(900, 900, 1);
    box->OnLButtonUp(900, 900, 0);
    EXPECT_TRUE(handler.seen.empty()) << "a click outside every child";
    // A foreign id is refused and leaves the mode as it was, while a null id on the next line is
    // accepted.
    EXPECT_FALSE(box->OnMessage(u"other", GUIMsg_Command, GUISysCmd_SetFullScreenRect, nullptr, 0));
    EXPECT_TRUE(box->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_SetFullScreenRect, nullptr, 0));
    EXPECT_TRUE(box->m_blFullScreenRect);
}

// A balloon container record of version 3: no message list, no minimum.
std::vector<uint8_t> VersionThree(int32_t tileSize) {
    CountedTree<CGUIBalonContainer3> box(new CGUIBalonContainer3());
    CGMemFile file(256, testing_support::kRecordKitAccess);
    // The qualified call writes just the base container's part. The balloon's own fields must
    // follow it by hand in the order of version 3.
    box->CGUIContainer3::Write(&file);
    CRecordTransfer t = CRecordTransfer::Writer(file, 3);
    float alpha = 1, margin = 2, delay = 0, pos = 0.25f;
    uint32_t word = 0xFF0000FFu;
    bool full = false, corners = false, centre = true;
    CGString texture;
    int32_t zero = 0, type = 5;
    // The order of the calls is the file order. Flags go through Bool or Bool32 as the format
    // needs, and swapping the two would shift the fields behind them.
    EXPECT_TRUE(t.Version() && t.Float(alpha) && t.UInt32(word) && t.UInt32(word) && t.Float(margin) &&
                t.Float(margin) && t.Bool(full) && t.Float(delay) && t.Int32(tileSize) && t.String(texture) &&
                t.Bool32(corners) && t.Int32(zero) && t.Int32(zero) && t.Int32(type) && t.Float(pos) &&
                t.Bool(centre) && t.Bool(centre) && t.Int32(zero) && t.Int32(zero));
    return testing_support::RecordKitBytes(file);
}

TEST_F(GuiBalloonContainer, RecordsCopiesAndProperties) {
    CountedTree<CGUIControl3> old(guitest::ReadRecord(VersionThree(64), window.get()));
    ASSERT_NE(old.get(), nullptr);
    auto* v3 = static_cast<CGUIBalonContainer3*>(old.get());
    // The list object exists but is empty, so it can be asked for its count without a null check.
    EXPECT_EQ(v3->PeekCommandList()->GetCount(), 0) << "no list before version 4";
    EXPECT_FLOAT_EQ(v3->m_fMinWidth, 0.0f);
    EXPECT_EQ(v3->m_nAppendixType, 5);
    EXPECT_TRUE(v3->m_blEnableBtmCenter);
    // Zero, a negative size and 7 are each replaced by 32 with one log line; the record itself is
    // still accepted.
    for (int32_t size : {0, -32, 7}) {
        LogCapture log;
        CountedTree<CGUIControl3> read(guitest::ReadRecord(VersionThree(size), window.get()));
        ASSERT_NE(read.get(), nullptr);
        EXPECT_EQ(static_cast<CGUIBalonContainer3*>(read.get())->m_nTileSize, 32) << size;
        EXPECT_EQ(guitest::CountOf(log.Text(), "tile size"), 1u);
    }
    box->m_fMinWidth = 30;
    box->m_fMinHeight = 20;
    auto* child = guitest::NewPanel(u"child", 0, 0, 0, 10, 10);
    box->AddChild(child);
    child->Release();
    for (bool scrambled : {false, true}) {
        CountedTree<CGUIControl3> read(guitest::ReadWith(guitest::RecordOf(box, scrambled), renderer.get()));
        ASSERT_NE(read.get(), nullptr);
        auto* copy = static_cast<CGUIBalonContainer3*>(read.get());
        EXPECT_EQ(copy->PeekCommandList()->GetCount(), 1);
        // The child's centre is (5, 5), so a minimum of 30 x 20 gives 5 - 15 = -10 to 20 across
        // and 5 - 10 = -5 to 15 down.
        EXPECT_EQ(copy->GetContainerRect(), (CGRect{-10, -5, 20, 15, 0})) << "recomputed with the minimum";
        EXPECT_EQ(guitest::RecordOf(copy), guitest::RecordOf(box));
    }
    // The callback reports whether a control came out, which must not happen for any shortened
    // record.
    testing_support::ExpectEveryTruncationFails(guitest::RecordOf(box), [&](CGFile& f) {
        CountedTree<CGUIControl3> cut(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
        return cut.get() != nullptr;
    });
    CountedTree<CGUIBalonContainer3> copy(box->Clone());
    EXPECT_EQ(copy->PeekCommandList()->GetCount(), 1);
    // The clone has a list of its own, so changing one container's commands leaves the other's
    // alone.
    EXPECT_NE(copy->PeekCommandList(), box->PeekCommandList());
    EXPECT_FLOAT_EQ(copy->m_fMinHeight, 20.0f);
    CEditParamValue value;
    value.SetFloat(-2);
    ASSERT_TRUE(box->SetProperty(u"m_fAppendixPos", value));
    // The tail position is clamped on setting: -2 is stored as 0.
    EXPECT_FLOAT_EQ(box->m_fAppendixPos, 0.0f);
    EXPECT_FALSE(box->SetProperty(u"cmd_recalc_layout", value)) << "the command reports false";
    EXPECT_EQ(box->GetEnumCount(u"m_nAppendixType"), 9);
    testing_support::EditParamsConformanceOptions options;
    // These names run an action instead of holding a value, so writing a value and reading it back
    // does not apply to them.
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load", u"cmd_recalc_layout"};
    testing_support::ExpectEditParamsConformance(*box, options);
    copy->Clear();
    // Clear removes the list object itself, unlike reading an old record, which leaves an empty
    // list.
    EXPECT_EQ(copy->PeekCommandList(), nullptr);
}

}  // namespace
}  // namespace KV3
