// The balloon message: its layout around the text and the icon, the tail's
// place and tile, KeepOnScreen, full-screen clicks, the frame in one
// dynamic buffer, records of every version with bad tile sizes and icons,
// the tooltip record and template, copies and properties.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "gui/CGUIBalonMsg3.h"
#include "render/CGERBaseVB.h"
#include "render/CGERenderer.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gui/GuiButtonSupport.h"
#include "tests/gui/GuiListSupport.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TempFolder.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CountedTree;

// One quad of a frame draw: its x, y extent and its u, v at the first
// vertex (left, bottom) and the fifth (right, top).
struct SQuad {
    float left, top, right, bottom;
    float uLeft, vBottom, uRight, vTop;
};

// Reads quads straight from the recorded vertex bytes. A vertex takes 24 bytes, with x at 0, y at
// 4, u at 16 and v at 20, and six vertices form a quad. The result keeps the drawing order, which
// the tail test depends on.
std::vector<SQuad> QuadsOf(const plat::gfx::cmd::Draw& draw) {
    auto at = [&](size_t vertex, size_t offset) {
        float value = 0;
        // Copies the four bytes instead of casting the pointer, since a byte buffer need not be
        // aligned for floats.
        std::memcpy(&value, draw.vertices.data() + vertex * 24 + offset, 4);
        return value;
    };
    std::vector<SQuad> quads;
    // Counts whole quads of 144 bytes; an empty buffer gives none and a rest shorter than a quad
    // is left out.
    for (size_t q = 0; (q + 1) * 6 * 24 <= draw.vertices.size(); ++q) {
        const size_t v = q * 6;
        // The values follow the field order of SQuad. Left and bottom come from vertex 0, top from
        // vertex 1 and right from vertex 4; for q = 2 the first vertex is 12, at byte 288.
        quads.push_back({at(v, 0), at(v + 1, 4), at(v + 4, 0), at(v, 4), at(v, 16), at(v, 20), at(v + 4, 16),
                         at(v + 4, 20)});
    }
    return quads;
}

// A balloon in "wnd" with a recording font 32 high (glyphs 6 wide, spacing
// 1), not full-screen, margins 5 across and 4 down.
class GuiBalloon : public guitest::ButtonWindowTest {
protected:
    void SetUp() override {
        ButtonWindowTest::SetUp();
        ASSERT_TRUE(renderer->BeginScene());
        font.reset(guitest::NewRecordingFont(renderer.get(), 32));
        ASSERT_NE(font.get(), nullptr);
        balloon = guitest::Adopt(window.get(), new CGUIBalonMsg3());
        balloon->SetFont(font.get());
        // With full-screen mode off, hit tests meet the body alone; the click test turns it on
        // where it needs it.
        balloon->m_blFullScreenRect = false;
        balloon->m_fBorderMarginH = 5;
        balloon->m_fBorderMarginV = 4;
    }
    // Asks the font itself, so the expected rects use the same measure as the layout.
    float Width(const char16_t* text) const { return static_cast<float>(font->GetTextWidth(text, -1)); }

    // This handle keeps the font alive when a test takes it away from the balloon with
    // SetFont(nullptr).
    Counted<guitest::CRecordingFont> font;
    CGUIBalonMsg3* balloon = nullptr;
};

TEST_F(GuiBalloon, TheBodyHugsTheTextOrTheFixedWidth) {
    EXPECT_EQ(balloon->GetKind(), GUIKind_BalonMsg);
    EXPECT_EQ(balloon->GetClassID(), 0x710);
    EXPECT_EQ(guitest::Text(balloon->GetID()), u"balon_");
    EXPECT_EQ(balloon->GetGUIFlags(), uint32_t{GUICtrl_Visible | GUICtrl_WantUI});
    EXPECT_EQ(balloon->GetStateFlags(), uint32_t{GUICtrlState_Normal});
    EXPECT_TRUE(balloon->IsContainer());
    balloon->m_blFixedWidth = false;
    balloon->SetBalloonText(u"hello");
    const float w = Width(u"hello");
    // The body is centred on the origin. One line of 32 and two margins of 4 make a height of 40,
    // hence -20 to 20.
    EXPECT_EQ(balloon->GetBodyRect(), (CGRect{-(w + 10) / 2, -20, (w + 10) / 2, 20, 0}))
        << "the word and both margins, a line and both margins";
    EXPECT_EQ(guitest::Text(balloon->GetText()), u"hello");
    balloon->m_blFixedWidth = true;
    balloon->m_fTextWidth = 200;
    // Setting the text again lays the balloon out with the fields changed just above.
    balloon->SetBalloonText(u"hello");
    EXPECT_EQ(balloon->GetBodyRect(), (CGRect{-105, -20, 105, 20, 0}));
    // The text rect leaves out the side margins, 105 - 5 = 100, but keeps the full height of the
    // body.
    EXPECT_EQ(balloon->GetTextRect(), (CGRect{-100, -20, 100, 20, 0}));
    font->drawn.clear();
    ASSERT_TRUE(balloon->Render(renderer.get()));
    ASSERT_EQ(font->drawn.size(), 1u);
    // The fixed width is 200 and the text narrower, so centred text starts at -w / 2; the
    // tolerance of 1 allows for rounding.
    EXPECT_NEAR(font->drawn[0].x, -w / 2, 1.0f) << "the text centred in the fixed width";
    // A long text wraps at the text width.
    balloon->m_fTextWidth = Width(u"hello");
    // The text width fits exactly one "hello", so the second word goes to a new line.
    balloon->SetBalloonText(u"hello hello");
    EXPECT_EQ(balloon->GetTextBlock().GetLineCount(), 2);
    // Two lines of 32 and both margins of 4 give 72.
    EXPECT_FLOAT_EQ(balloon->GetBodyRect().bottom - balloon->GetBodyRect().top, 2 * 32 + 8);
    // No font and no icon: nothing to draw, still true.
    balloon->SetFont(nullptr);
    balloon->SetBalloonText(u"hello");
    Device().ClearRecord();
    // Having nothing to draw counts as success; the false further down is for the missing
    // renderer.
    EXPECT_TRUE(balloon->Render(renderer.get()));
    EXPECT_TRUE(Draws().empty());
    EXPECT_FALSE(balloon->Render(nullptr));
}

TEST_F(GuiBalloon, AnIconSitsLeftOfTheTextAndStaysThere) {
    balloon->m_fIconMargin = 3;
    balloon->m_fTextWidth = 100;
    // The icon starts at z = 7, so that the check for 0 below shows the layout setting its depth
    // as well.
    auto* icon = guitest::NewPanel(u"icon", 0, 0, 7, 30, 40);
    ASSERT_TRUE(balloon->AddChild(icon));
    icon->Release();
    balloon->SetBalloonText(u"hi");
    EXPECT_EQ(balloon->GetChildCount(), 1);
    EXPECT_EQ(icon->PeekParent(), balloon);
    const CGRect& b = balloon->GetBodyRect();
    // The icon's 40 is taller than the text line of 32, so the icon decides the height: 48.
    EXPECT_FLOAT_EQ(b.bottom - b.top, 40 + 8) << "the icon's height and both margins";
    // Text 100, side margins 10, icon margin 3 and icon 30 add up to 143.
    EXPECT_FLOAT_EQ(b.right - b.left, 100 + 10 + 3 + 30);
    EXPECT_FLOAT_EQ(icon->m_vPos.x + 15, b.left + 5 + 15) << "its centre one margin and half its width in";
    // The icon is 40 high and its middle sits at y = 0, the middle of the body.
    EXPECT_FLOAT_EQ(icon->m_vPos.y + 20, 0.0f);
    EXPECT_FLOAT_EQ(icon->m_vPos.z, 0.0f);
    // From the left come the border margin 5, the icon 30 and the icon margin 3, so the text
    // starts 38 inside the body.
    EXPECT_FLOAT_EQ(balloon->GetTextRect().left, b.left + 5 + 30 + 3);
    // A copy, because the layout writes into the icon's own position. Comparing against it shows
    // that a second layout does not push the icon further.
    const CGVector3 placed = icon->m_vPos;
    balloon->Relayout();
    EXPECT_EQ(icon->m_vPos, placed) << "laying out again keeps it";
    EXPECT_EQ(balloon->IndexOfChild(icon), 0);
    CountedTree<CGUIControl3> found(balloon->FindChild(u"icon"));
    EXPECT_EQ(found.get(), icon);
    EXPECT_FALSE(balloon->AddChild(nullptr));
    ASSERT_TRUE(balloon->RemoveChild(icon));
    EXPECT_EQ(balloon->GetChildCount(), 0);
    // The icon can still be read after its removal because the handle found holds a reference.
    EXPECT_EQ(icon->PeekParent(), nullptr);
}

TEST_F(GuiBalloon, TheTailTakesItsPlaceAndTile) {
    balloon->m_blFixedWidth = true;
    balloon->m_fTextWidth = 150;
    balloon->m_fBorderMarginH = 5;
    balloon->SetBalloonText(u"hi");
    CEditParamValue value;
    value.SetFloat(1.5f);
    ASSERT_TRUE(balloon->SetProperty(u"m_fAppendixPos", value));
    // 1.5 is cut to 1, which places the tail at the far end of the edge.
    EXPECT_FLOAT_EQ(balloon->m_fAppendixPos, 1.0f) << "stored clamped";
    balloon->m_nAppendixType = CGUIBalonMsg3::kBottomRight;
    Device().ClearRecord();
    ASSERT_TRUE(balloon->Render(renderer.get()));
    const auto draws = Draws();
    ASSERT_FALSE(draws.empty());
    const CGRect b = balloon->GetBodyRect();
    const float t = 32;
    // The tail is drawn over the edge cell at the same place.
    std::vector<SQuad> there;
    for (const SQuad& q : QuadsOf(draws[0])) {
        // The body is 150 + 10 = 160 wide and 40 high, so this looks for left = 80 - 32 - 0.5 =
        // 47.5 and top = 20 - 0.5 = 19.5. Both are exact in a float, so == works here.
        if (q.left == b.right - t - 0.5f && q.top == b.bottom - 0.5f) there.push_back(q);
    }
    ASSERT_EQ(there.size(), 2u) << "the edge's last cell and the tail";
    // The last match is the tail: it comes after the edge cell in the buffer and is therefore
    // drawn over it.
    const SQuad& q = there.back();
    EXPECT_FLOAT_EQ(q.right, b.right - 0.5f) << "the last T units of the bottom edge";
    EXPECT_FLOAT_EQ(q.bottom, b.bottom + t - 0.5f);
    // Column 3 spans 96 to 128 in u. Mirroring swaps the ends, so the left side has 128 and the
    // right side 96.
    EXPECT_FLOAT_EQ(q.uLeft, 4.0f * t) << "tile (3, 1) mirrored across (no texture: size 1)";
    EXPECT_FLOAT_EQ(q.uRight, 3.0f * t);
    EXPECT_FLOAT_EQ(q.vTop, 1.0f * t);
    EXPECT_FLOAT_EQ(there.front().uLeft, 1.0f * t) << "the edge cell: tile (1, 2)";
    EXPECT_EQ(balloon->GetLastFrameDraws(), 1) << "the whole frame in one draw";
}

TEST_F(GuiBalloon, KeepOnScreenAndClicks) {
    // The screen starts at -171 and is 1366 wide, so its right edge lies at 1195.
    gui->SetScreenRect(-171, 0, 1366, 768);
    balloon->m_fTextWidth = 100;
    balloon->m_fBorderMarginH = 0;
    balloon->m_fBorderMarginV = 0;
    balloon->SetBalloonText(u"hi");
    const CGRect b = balloon->GetBodyRect();
    // The frame reaches one tile of 32 beyond the body. With a body right edge of 50 this gives x
    // = 1153, and the frame ends at 1153 + 50 + 32 = 1235, which is 40 too far.
    balloon->m_vPos = {1195 + 40 - b.right - 32, 100, 0};
    balloon->KeepOnScreen();
    EXPECT_FLOAT_EQ(balloon->m_vPos.x, 1195 - b.right - 32) << "40 back to the left";
    // The same at the top: with a body top of -16, y = 8 and the frame starts at 8 - 16 - 32 =
    // -40. KeepOnScreen moves y to 48, so the frame starts at 0.
    balloon->m_vPos = {100, -40 - b.top + 32, 0};
    balloon->KeepOnScreen();
    EXPECT_FLOAT_EQ(balloon->m_vPos.y, -b.top + 32) << "40 down";
    // Clicks: the body only, or the whole screen.
    balloon->m_vPos = {0, 0, 0};
    float depth = 1;
    // The right edge itself still counts as a hit, and one unit further does not, although the
    // frame is drawn there.
    EXPECT_TRUE(balloon->HitTest(b.right, 0, &depth, true));
    EXPECT_FLOAT_EQ(depth, 0.0f);
    EXPECT_FALSE(balloon->HitTest(b.right + 1, 0, &depth, true));
    balloon->m_blFullScreenRect = true;
    EXPECT_TRUE(balloon->HitTest(5000, -5000, &depth, true));
    // In full-screen mode the depth is a fixed constant and no longer the balloon's own z.
    EXPECT_FLOAT_EQ(depth, CGUIBalonMsg3::kFullScreenDepth);
    balloon->OnLButtonDown(5000, 5000, 1);
    EXPECT_TRUE(handler.seen.empty()) << "nothing on the press";
    balloon->OnLButtonUp(5000, 5000, 0);
    // In contrast to the press, the release posts a single message with the balloon's id.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"6/0/balon_//0"}));
}

TEST_F(GuiBalloon, FramesFlushAtCapacity) {
    CGERDynamicVB* probe = renderer->GetNextDynamicVB();
    ASSERT_NE(probe, nullptr);
    // One quad takes 6 x 24 = 144 bytes. The count that fits in the buffer, less a reserve of two,
    // is what the balloon puts into one draw.
    const uint32_t capacity = probe->GetSize() / 144 - 2;
    probe->Release();
    balloon->m_nTileSize = 16;
    // With tiles of 16 this makes the body exactly capacity columns wide; the one line of 32 gives
    // two rows.
    balloon->m_fTextWidth = 16.0f * static_cast<float>(capacity);
    balloon->m_fBorderMarginH = 0;
    balloon->m_fBorderMarginV = 0;
    balloon->SetBalloonText(u"hi");
    Device().ClearRecord();
    ASSERT_TRUE(balloon->Render(renderer.get()));
    // Fill: capacity x 2 cells; edges: 2 x capacity + 2 x 2; corners 4.
    const uint32_t quads = 2 * capacity + 2 * capacity + 4 + 4;
    // Rounds the division up. The sum is 4 x capacity + 8, so a capacity of 8 or more needs five
    // draws: four full ones and a small rest.
    EXPECT_EQ(balloon->GetLastFrameDraws(), static_cast<int32_t>((quads + capacity - 1) / capacity));
    // A bad tile size draws with 32; a huge body draws nothing rather than
    // looping.
    balloon->m_nTileSize = 0;
    // 3e38 is still a finite float, but divided by 32 it gives about 1e37 columns, far more than a
    // 32-bit integer can count.
    balloon->m_fTextWidth = 3e38f;
    balloon->SetBalloonText(u"hi");
    EXPECT_TRUE(balloon->Render(renderer.get()));
}

// A balloon record of version 1: no tail, centre pieces or fixed width.
std::vector<uint8_t> VersionOneBalloon(int32_t tileSize) {
    CountedTree<CGUIBalonMsg3> balloon(new CGUIBalonMsg3());
    CGMemFile file(256, testing_support::kRecordKitAccess);
    // Writes the base control's part alone; the balloon's own fields then follow by hand, since
    // the current Write would not produce version 1.
    balloon->CGUIControl3::Write(&file);
    CRecordTransfer t = CRecordTransfer::Writer(file, 1);
    float alpha = 0.5f, width = 120, margin = 2, delay = 1;
    CGString font, id(u"tip"), texture;
    uint32_t word = 0xFF00FF00u;
    bool full = true, corners = true;
    bool present = false;
    int32_t dx = 3;
    // The calls must keep the file order, and one failure ends the chain and fails the check.
    // Present is false, so nothing optional follows it.
    EXPECT_TRUE(t.Version() && t.Float(alpha) && t.String(font) && t.String(id) && t.Float(width) && t.UInt32(word) &&
                t.UInt32(word) && t.UInt32(word) && t.UInt32(word) && t.Float(margin) && t.Float(margin) &&
                t.Float(margin) && t.Bool(full) && t.Bool32(present) && t.Float(delay) && t.Int32(tileSize) &&
                t.String(texture) && t.Bool32(corners) && t.Int32(dx) && t.Int32(dx));
    return testing_support::RecordKitBytes(file);
}

TEST_F(GuiBalloon, RecordsTileSizesAndIcons) {
    CountedTree<CGUIControl3> old(guitest::ReadRecord(VersionOneBalloon(64), window.get()));
    ASSERT_NE(old.get(), nullptr);
    auto* v1 = static_cast<CGUIBalonMsg3*>(old.get());
    EXPECT_EQ(v1->m_nTileSize, 64);
    EXPECT_TRUE(v1->m_blEnableAddCorner);
    // Version 1 has no tail or width mode, so these checks read what a new balloon starts with: no
    // tail, position 0.5 and fixed width.
    EXPECT_EQ(v1->m_nAppendixType, 0);
    EXPECT_FLOAT_EQ(v1->m_fAppendixPos, 0.5f);
    EXPECT_TRUE(v1->m_blFixedWidth) << "later fields keep their defaults";
    for (int32_t size : {0, -32, 7}) {
        LogCapture log;
        CountedTree<CGUIControl3> read(guitest::ReadRecord(VersionOneBalloon(size), window.get()));
        ASSERT_NE(read.get(), nullptr) << size;
        // An unusable size is repaired to 32 with one log line, and the balloon is still read.
        EXPECT_EQ(static_cast<CGUIBalonMsg3*>(read.get())->m_nTileSize, 32) << size;
        EXPECT_EQ(guitest::CountOf(log.Text(), "tile size"), 1u) << log.Text();
    }
    auto* icon = guitest::NewPanel(u"icon", 0, 0, 0, 20, 20);
    balloon->AddChild(icon);
    icon->Release();
    balloon->m_nAppendixType = CGUIBalonMsg3::kTopRight;
    balloon->m_blFixedWidth = false;
    balloon->m_strLocID.Assign(u"tip");
    for (bool scrambled : {false, true}) {
        CountedTree<CGUIControl3> read(guitest::ReadWith(guitest::RecordOf(balloon, scrambled), renderer.get()));
        ASSERT_NE(read.get(), nullptr);
        EXPECT_EQ(read->GetChildCount(), 1);
        // Compares the records written again from both sides, which covers the icon and the fields
        // without naming each one.
        EXPECT_EQ(guitest::RecordOf(read.get()), guitest::RecordOf(balloon));
    }
    const std::vector<uint8_t> whole = guitest::RecordOf(balloon);
    testing_support::ExpectEveryTruncationFails(whole, [&](CGFile& f) {
        CountedTree<CGUIControl3> cut(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
        return cut.get() != nullptr;
    });
    // An icon of an unknown kind fails the balloon with one line.
    std::vector<uint8_t> unknown = whole;
    const std::vector<uint8_t> iconBytes = guitest::RecordOf(icon);
    // The icon's record lies unchanged inside the balloon's plain record, so its bytes can be
    // found by search. Its first four bytes are the kind.
    const auto at = std::search(unknown.begin(), unknown.end(), iconBytes.begin(), iconBytes.end());
    ASSERT_NE(at, unknown.end());
    const int32_t bad = 37;
    // Replaces four bytes in place, so the record keeps its length and the kind is the sole
    // difference.
    std::memcpy(&*at, &bad, 4);
    LogCapture log;
    // The unreadable icon makes the whole balloon fail; it is not returned without its icon.
    EXPECT_EQ(guitest::ReadWith(unknown, nullptr), nullptr);
    EXPECT_EQ(guitest::CountOf(log.Text(), "no control kind 37"), 1u) << log.Text();
}

TEST_F(GuiBalloon, TheTooltipRecordAndTemplateKeepTheBalloon) {
    auto* owner = guitest::Adopt(window.get(), guitest::NewPanel(u"owner", 0, 0, 0));
    CEditParamValue any;
    // Setting this property works as a command: it creates the tooltip balloon that the next line
    // fetches, so the value may stay empty.
    ASSERT_TRUE(owner->SetProperty(u"btn_create_balon", any));
    auto* tip = static_cast<CGUIBalonMsg3*>(owner->PeekToolTipBalloon());
    tip->m_fTextWidth = 77;
    tip->m_nAppendixType = CGUIBalonMsg3::kLeftBottom;
    owner->m_blSysToolTipEnable = true;
    testing_support::ExpectRecordRoundTrip(
        [&](CGFile& f) { return owner->Write(&f); },
        [&](CGFile& in, CGFile& out) {
            CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&in, nullptr, nullptr, nullptr));
            // Checks for the balloon before writing, so a tooltip lost in reading fails the round
            // trip at this point.
            return read && read->PeekToolTipBalloon() && read->Write(&out);
        });
    kv3test::TempFolder files;
    const std::u16string path = files.Sub16("tooltip_template.guidat");
    ASSERT_TRUE(owner->SaveToolTip(path.c_str()));
    // The target starts without a tooltip, so the balloon found after loading has been created
    // from the file.
    Counted<guitest::CTestPanel> target(new guitest::CTestPanel());
    ASSERT_TRUE(target->LoadToolTip(path.c_str()));
    auto* loaded = dynamic_cast<CGUIBalonMsg3*>(target->PeekToolTipBalloon());
    ASSERT_NE(loaded, nullptr);
    EXPECT_FLOAT_EQ(loaded->m_fTextWidth, 77);
    EXPECT_EQ(loaded->m_nAppendixType, CGUIBalonMsg3::kLeftBottom);
    // The loaded balloon must hang under the new panel, not under the owner that saved it.
    EXPECT_EQ(loaded->PeekParent(), target.get());
    target->Clear();
}

TEST_F(GuiBalloon, CopiesAndProperties) {
    auto* icon = guitest::NewPanel(u"icon", 0, 0, 0, 20, 20);
    balloon->AddChild(icon);
    icon->Release();
    balloon->m_nCenterDX = 4;
    balloon->SetBalloonText(u"hi");
    CountedTree<CGUIBalonMsg3> copy(balloon->Clone());
    EXPECT_EQ(copy->GetChildCount(), 1);
    // The icon is cloned along with the balloon and has the copy as its parent; a shared icon
    // could have just one of the two.
    CountedTree<CGUIControl3> copiedIcon(copy->GetChild(0));
    EXPECT_NE(copiedIcon.get(), icon) << "an icon of its own";
    EXPECT_EQ(copiedIcon->PeekParent(), copy.get());
    EXPECT_EQ(copy->m_nCenterDX, 4);
    EXPECT_EQ(guitest::Text(copy->GetText()), u"hi");
    // 32 rows come from the base control and 27 from the balloon, 59 together.
    EXPECT_EQ(balloon->GetPropertyCount(), 32 + 27);
    EXPECT_EQ(balloon->GetEnumCount(u"m_nTileSize"), 4);
    EXPECT_EQ(balloon->GetEnumCount(u"m_nAppendixType"), 9);
    balloon->m_fBalonAlpha = 0.25f;
    CEditParamValue value;
    // Base and balloon both list a row named m_fAlpha. The lookup by name must reach the
    // balloon's, set to 0.25 above, and the conformance check is told about the doubled name.
    ASSERT_TRUE(balloon->GetProperty(u"m_fAlpha", value));
    EXPECT_FLOAT_EQ(value.m_fValue, 0.25f) << "the balloon's own alpha";
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load", u"btn_create_balon"};
    options.shadowedNames = {u"m_fAlpha"};
    testing_support::ExpectEditParamsConformance(*balloon, options);
    copy->Clear();
    EXPECT_EQ(copy->GetChildCount(), 0);
    EXPECT_EQ(copy->m_nTileSize, 32);
}

}  // namespace
}  // namespace KV3
