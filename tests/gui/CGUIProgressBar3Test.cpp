// The progress bar: the quad and texture rect of each fill mode, the range
// SetPercent keeps to, DoFill and Reset, the texture rect from the image
// rect, drawing, hits, record, copies and properties.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "foundation/CEditParamValue.h"
#include "gui/CGUIProgressBar3.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/gui/GuiButtonSupport.h"

namespace KV3 {
namespace {

using kv3test::CountedTree;

class GuiProgressBar : public guitest::ButtonWindowTest {
protected:
    void SetUp() override {
        ButtonWindowTest::SetUp();
        ASSERT_TRUE(renderer->BeginScene());
        // The image is 300 x 200, not powers of two, so that the texture made for it is larger
        // (512 x 256) and texture coordinates must be worked out from the texture's size.
        folder.WriteBytes("bar.png", kv3test::PngBytes(300, 200, [](uint32_t, uint32_t) { return 0xFF00FF00u; }));
        bar = guitest::Adopt(window.get(), new CGUIProgressBar3());
        // The bar is 256 x 8 around its own origin, which makes half fills come out at whole
        // numbers.
        bar->m_rcBarRect = {-128, -4, 128, 4, 0};
    }
    CGUIProgressBar3* bar = nullptr;
};

TEST_F(GuiProgressBar, EachModeCutsItsQuadAndTextureRect) {
    EXPECT_EQ(bar->GetKind(), GUIKind_ProgressBar);
    EXPECT_EQ(bar->GetClassID(), 0x71E);
    EXPECT_EQ(guitest::Text(bar->GetID()), u"progress_");
    EXPECT_EQ(bar->GetStateFlags(), uint32_t{GUICtrlState_Normal});
    const float full[4] = {0, 0, 1, 1};
    // The texture rect is set by hand to the whole texture, so this test needs no image loaded.
    std::memcpy(bar->m_rcTexUV, full, sizeof full);
    bar->SetPercent(0.5f);
    struct Case {
        int32_t mode;
        CGRect quad;
        float uv[4];
    };
    const Case cases[] = {
        {CGUIProgressBar3::kLeftToRight, {-128, -4, 0, 4, 0}, {0, 0, 0.5f, 1}},
        {CGUIProgressBar3::kRightToLeft, {0, -4, 128, 4, 0}, {0.5f, 0, 1, 1}},
        {CGUIProgressBar3::kTopToBottom, {-128, -4, 128, 0, 0}, {0, 0, 1, 0.5f}},
        {CGUIProgressBar3::kBottomToTop, {-128, 0, 128, 4, 0}, {0, 0.5f, 1, 1}},
        {CGUIProgressBar3::kCenterToLR, {-64, -4, 64, 4, 0}, {0.25f, 0, 0.75f, 1}},
        {CGUIProgressBar3::kCenterToTB, {-128, -2, 128, 2, 0}, {0, 0.25f, 1, 0.75f}},
    };
    // At one half the quad and the texture rect are cut alike, so the picture is uncovered and not
    // squeezed. Left to right ends at -128 + 256 x 0.5 = 0 with u from 0 to 0.5; from the centre,
    // 128 of the 256 remain, -64 to 64, with u from 0.25 to 0.75.
    for (const Case& c : cases) {
        bar->m_nFillMode = c.mode;
        CGRect q;
        float uv[4];
        ASSERT_TRUE(bar->FillQuad(q, uv)) << c.mode;
        EXPECT_EQ(q, c.quad) << c.mode;
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(uv[i], c.uv[i]) << c.mode << " " << i;
    }
    // The six modes above are the whole set, as the enum count further down confirms, so 6 is the
    // first value outside it.
    bar->m_nFillMode = 6;
    CGRect q;
    float uv[4];
    EXPECT_FALSE(bar->FillQuad(q, uv)) << "no fill for another mode";
    // Edges truncated toward zero; a share of an odd width follows the cut.
    bar->m_nFillMode = CGUIProgressBar3::kLeftToRight;
    // The edges 0.9 and 10.7 become 0 and 10. The fill ends at 5.5, cut to 5, and u is taken from
    // that cut edge: 5 / 10 = 0.5 and not 0.55, so texture and quad stay in step.
    bar->m_rcBarRect = {0.9f, 0, 10.7f, 4, 0};
    bar->SetPercent(0.55f);
    ASSERT_TRUE(bar->FillQuad(q, uv));
    EXPECT_FLOAT_EQ(q.left, 0.0f);
    EXPECT_FLOAT_EQ(q.right, 5.0f) << "0 + 10 x 0.55 truncated";
    EXPECT_FLOAT_EQ(uv[2], 0.5f);
    // A zero width divides as 1: no division by zero.
    bar->m_rcBarRect = {3, 0, 3, 4, 0};
    // This mode moves both vertical edges, so uv[0] and uv[2] both depend on the division by the
    // width.
    bar->m_nFillMode = CGUIProgressBar3::kCenterToLR;
    ASSERT_TRUE(bar->FillQuad(q, uv));
    EXPECT_TRUE(std::isfinite(uv[0]) && std::isfinite(uv[2]));
}

TEST_F(GuiProgressBar, PercentsKeepToTheRangeAndCommandsFillAndEmpty) {
    struct Case {
        float min, max, set, shown;
    };
    // The last case has its range the wrong way round and still has a defined result: 0.5 is
    // raised to the minimum 0.9, then lowered to the maximum 0.1. The upper bound therefore wins.
    // std::clamp would not do here, since it requires the low bound not to exceed the high one.
    for (const Case& c : {Case{0, 1, 2, 1}, Case{0, 1, -1, 0}, Case{0.2f, 0.8f, 0, 0.2f}, Case{0.2f, 0.8f, 0.9f, 0.8f},
                          Case{0.9f, 0.1f, 0.5f, 0.1f}}) {
        bar->m_vFillPercentRange = {c.min, c.max};
        bar->SetPercent(c.set);
        EXPECT_FLOAT_EQ(bar->m_fCurFillPercent, c.shown) << c.min << "-" << c.max << " set " << c.set;
    }
    bar->m_vFillPercentRange = {0, 1};
    // A command is taken when it names this control's ID, and the Reset below shows that a null ID
    // is taken as well. Another ID returns false and leaves the fraction alone.
    EXPECT_TRUE(bar->OnMessage(u"progress_", GUIMsg_Command, GUISysCmd_DoFill, nullptr, 0));
    EXPECT_FLOAT_EQ(bar->m_fCurFillPercent, 1.0f);
    EXPECT_TRUE(bar->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_Reset, nullptr, 0));
    EXPECT_FLOAT_EQ(bar->m_fCurFillPercent, 0.0f);
    EXPECT_FALSE(bar->OnMessage(u"other", GUIMsg_Command, GUISysCmd_DoFill, nullptr, 0));
    EXPECT_FLOAT_EQ(bar->m_fCurFillPercent, 0.0f) << "a command for another control";
}

TEST_F(GuiProgressBar, TheTextureRectAndTheDraw) {
    // Entries 2 and 3 are a width and a height, not a right and a bottom edge: the top is 100 and
    // the height 100, which puts the bottom at 200.
    bar->m_rcTexCoordInPixels[2] = 300;
    bar->m_rcTexCoordInPixels[3] = 100;
    bar->m_rcTexCoordInPixels[1] = 100;
    bar->m_strTexFilename.Assign(u"bar.png");
    bar->LoadTexture();
    ASSERT_NE(bar->PeekTexture(), nullptr);
    // The image is 300 x 200 but the divisors are the texture's 512 and 256: the right is (0 +
    // 300) / 512 and the bottom (100 + 100) / 256.
    const float expected[4] = {0, 100.0f / 256, 300.0f / 512, 200.0f / 256};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(bar->m_rcTexUV[i], expected[i]) << i;
    bar->SetPercent(1);
    bar->m_dwColor = 0x80FFFFFFu;
    bar->m_fAlpha = 0.5f;
    // The device's record is emptied just before drawing, so the count that follows belongs to
    // this one Render.
    Device().ClearRecord();
    ASSERT_TRUE(bar->Render(renderer.get()));
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u) << "the outline and the fill";
    EXPECT_EQ(draws[0].primitive, plat::gfx::PrimitiveType::LineList);
    uint32_t color = 0;
    // The colour follows the three floats of the position, 12 bytes into the vertex. Its alpha
    // 0x80 at half strength is 0x40.
    std::memcpy(&color, draws[1].vertices.data() + 12, 4);
    EXPECT_EQ(color, 0x40FFFFFFu);
    bar->m_blShowBorder = false;
    Device().ClearRecord();
    bar->Render(renderer.get());
    EXPECT_EQ(Draws().size(), 1u);
    // A missing image: no texture and a zero texture rect.
    bar->m_strTexFilename.Assign(u"missing.png");
    // A failed load must also drop the earlier texture and its rect, or the bar would go on
    // drawing the old image.
    bar->LoadTexture();
    EXPECT_EQ(bar->PeekTexture(), nullptr);
    for (float uv : bar->m_rcTexUV) EXPECT_FLOAT_EQ(uv, 0.0f);
    EXPECT_FALSE(bar->Render(nullptr));
}

TEST_F(GuiProgressBar, HitsRecordCopiesAndProperties) {
    bar->m_vPos = {200, 100, 7};
    float depth = 0;
    // The bar's left edge is at 200 - 128 = 72 and its bottom at 100 + 4 = 104. Edges count as
    // inside, so 72 hits and 71 does not.
    EXPECT_TRUE(bar->HitTest(72, 104, &depth, true));
    EXPECT_FLOAT_EQ(depth, 7.0f);
    EXPECT_FALSE(bar->HitTest(71, 104, &depth, true));
    CGRect r;
    ASSERT_TRUE(bar->GetRect(r, false));
    EXPECT_EQ(r, (CGRect{72, 96, 328, 104, 0}));
    bar->m_strTexFilename.Assign(u"bar.png");
    bar->m_nFillMode = CGUIProgressBar3::kCenterToTB;
    bar->m_vFillPercentRange = {0.1f, 0.9f};
    bar->m_rcTexCoordInPixels[2] = 30;
    bar->SetPercent(0.5f);
    for (bool scrambled : {false, true}) {
        CountedTree<CGUIControl3> read(guitest::ReadWith(guitest::RecordOf(bar, scrambled), renderer.get()));
        ASSERT_NE(read.get(), nullptr);
        auto* copy = static_cast<CGUIProgressBar3*>(read.get());
        // The value is 0 although the stored range starts at 0.1: reading does not bring the
        // fraction into the range.
        EXPECT_FLOAT_EQ(copy->m_fCurFillPercent, 0.0f) << "the fraction is not stored";
        EXPECT_EQ(copy->m_rcTexCoordInPixels[2], 30);
        // Comparing whole records covers the stored fields that are not checked one by one, in
        // whichever of the two forms the record was read.
        EXPECT_EQ(guitest::RecordOf(copy), guitest::RecordOf(bar));
    }
    testing_support::ExpectEveryTruncationFails(guitest::RecordOf(bar), [&](CGFile& f) {
        CountedTree<CGUIControl3> cut(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
        return cut.get() != nullptr;
    });
    CountedTree<CGUIProgressBar3> copy(bar->Clone());
    // A clone keeps the current fraction, which a record does not.
    EXPECT_FLOAT_EQ(copy->m_fCurFillPercent, 0.5f);
    EXPECT_EQ(copy->m_nFillMode, CGUIProgressBar3::kCenterToTB);
    EXPECT_EQ(bar->GetPropertyCount(), 32 + 11);
    EXPECT_EQ(bar->GetEnumCount(u"m_nFillMode"), 6);
    CEditParamValue value;
    value.SetFloat(3);
    ASSERT_TRUE(bar->SetProperty(u"m_fCurFillPercent", value));
    EXPECT_FLOAT_EQ(bar->m_fCurFillPercent, 0.9f) << "through SetPercent";
    value.SetPixelRect(0, 0, 300, 200);
    // The texture has to be loaded first: writing the pixel rect works out the texture rect again,
    // and that needs the texture's width of 512.
    bar->LoadTexture();
    ASSERT_TRUE(bar->SetProperty(u"m_rcTexCoordInPixels", value));
    EXPECT_FLOAT_EQ(bar->m_rcTexUV[2], 300.0f / 512);
    // Changing the range does not touch the fraction, so 0.9 stays outside 0.3 to 0.4 until
    // something calls SetPercent again.
    value.SetVector2({0.3f, 0.4f});
    ASSERT_TRUE(bar->SetProperty(u"m_vFillPercentRange", value));
    EXPECT_FLOAT_EQ(bar->m_fCurFillPercent, 0.9f) << "the range is stored without clamping again";
    // A fraction inside the range reads back as written.
    bar->m_vFillPercentRange = {0, 1};
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load"};
    testing_support::ExpectEditParamsConformance(*bar, options);
}

}  // namespace
}  // namespace KV3
