// The static text and the black bar: wrapping, localising, drawing the box,
// records, data blocks, properties, and the bar's appear, show and
// disappear states.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/CEditParamValue.h"
#include "foundation/CStrLocTable.h"
#include "gui/CGUIBlackBar3.h"
#include "gui/CGUIStaticText3.h"
#include "gui/GUIControlParts.h"
#include "render/CGERenderer.h"
#include "scene/CGChanelData.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/gui/GuiFontSupport.h"
#include "tests/gui/GuiManagerTestSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CountedTree;
using testing_support::EditParamsConformanceOptions;
using testing_support::ExpectEditParamsConformance;

// A window in a manager on the null backend, its string table filled, and
// the small font.
class GuiText : public kv3test::RendererTest {
protected:
    // Order matters: Create has to succeed before the renderer is used, the font needs the
    // renderer, and the manager is initialised before its string table is filled. The window joins
    // the manager last, so controls added later can find these strings through it.
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
        ASSERT_TRUE(renderer->BeginScene());
        font.reset(guitest::NewSmallFont(renderer.get()));
        ASSERT_NE(font.get(), nullptr);
        manager->Init(nullptr, renderer.get());
        manager->PeekStringTable()->SetString(u"greeting", u"hello there");
        // Three lines by their own breaks, the last being the widest; the wrapping, box and anchor
        // tests count on both.
        manager->PeekStringTable()->SetString(u"three", u"one\ntwo\nthree");
        window.reset(new CGUIWnd3());
        window->SetID(u"w");
        manager->AddWindow(window.get());
    }
    void TearDown() override {
        // The manager cleans up while the window and the renderer are still there; only then is
        // the window's reference dropped and the base taken down.
        manager->CleanUp();
        window.reset();
        RendererTest::TearDown();
    }
    // The font is set before the window takes the control, so a text given afterwards can be
    // wrapped at once. The control's own type is returned, sparing callers a cast.
    template <class T>
    T* Add(T* control) {
        control->SetFont(font.get());
        return guitest::Adopt(window.get(), control);
    }
    // Widths are measured with the font itself, -1 standing for the whole string, so the tests
    // hold no pixel numbers that a different font would break.
    int32_t Width(const char16_t* text) const { return font->GetTextWidth(text, -1); }

    Counted<CGImgFontR> font;
    Counted<CGUIManager3> manager{new CGUIManager3()};
    Counted<CGUIWnd3> window;
};

TEST_F(GuiText, WrapWidthLocalisingAndTheTextID) {
    CGUIStaticText3* text = Add(new CGUIStaticText3());
    EXPECT_EQ(text->GetKind(), GUIKind_StaticText);
    EXPECT_EQ(guitest::Text(text->GetID()), u"stext_");
    EXPECT_EQ(text->GetClassID(), 0x703);
    EXPECT_FLOAT_EQ(text->GetTextBlock().GetWidth(), 256.0f) << "a new text wraps at 256";
    struct Case {
        float width;
        float wrap;
    };
    // The wrap width is the area's width but at least 8: 3 and even -20 give 8, 9 stays 9. The
    // floor keeps a narrow or inverted area from handing the text block a zero or negative width.
    for (const Case& c : {Case{3, 8}, Case{8, 8}, Case{-20, 8}, Case{9, 9}, Case{100, 100}}) {
        text->SetTextArea({0, 0, c.width, 50, 0});
        EXPECT_FLOAT_EQ(text->GetTextBlock().GetWidth(), c.wrap) << c.width;
    }
    text->SetTextArea({0, 0, 1000, 50, 0});
    EXPECT_TRUE(text->SetText(u"greeting"));
    EXPECT_EQ(guitest::Text(text->GetText()), u"hello there");
    EXPECT_EQ(text->GetTextBlock().GetLineCount(), 1);
    // The area is exactly as wide as the first word and its space, so "there" has to move to a
    // second line.
    text->SetTextArea({0, 0, static_cast<float>(Width(u"hello ")), 50, 0});
    EXPECT_EQ(text->GetTextBlock().GetLineCount(), 2) << "re-wrapped at the new width";
    EXPECT_EQ(text->GetTextHeight(), 2 * font->GetLineHeight());
    EXPECT_TRUE(text->SetText(u"no such key"));
    EXPECT_EQ(guitest::Text(text->GetText()), u"no such key") << "a missing key shows itself";
    // The source here is what the control itself returned, so SetText must not overwrite its own
    // string before it has finished reading the argument.
    EXPECT_TRUE(text->SetText(text->GetText()));
    EXPECT_EQ(guitest::Text(text->GetText()), u"no such key") << "the shown text as its own key";
    // A text ID is localised again when the strings change.
    text->m_strTextID.Assign(u"greeting");
    manager->PeekStringTable()->SetString(u"greeting", u"bonjour");
    manager->PeekStringTable()->SetString(u"typed", u"kept?");
    // Changing the table alone does not touch texts already shown. This call on the window reaches
    // its controls, and the text looks its ID up again.
    window->OnStringsChanged();
    EXPECT_EQ(guitest::Text(text->GetText()), u"bonjour");
    Counted<CGCmdStringChanelData> command(new CGCmdStringChanelData());
    command->m_strCmd.Assign(u"three");
    EXPECT_TRUE(text->OnChanelData(command.get()));
    // The string in the channel data goes through the table like any other text: "three" becomes
    // its entry of three lines, and each fits the current width.
    EXPECT_EQ(text->GetTextBlock().GetLineCount(), 3);
    Counted<CGGUIMsgChanelData> other(new CGGUIMsgChanelData());
    EXPECT_FALSE(text->OnChanelData(other.get()));
    // False is returned, yet the old font is gone: the call takes effect even when its result says
    // there is no font to use.
    EXPECT_FALSE(text->SetFont(nullptr));
    EXPECT_EQ(text->PeekFont(), nullptr);
    EXPECT_FALSE(text->SetText(u"greeting")) << "no font: nothing wrapped";
}

// The x extent of the first draw's four vertices.
std::pair<float, float> XSpan(const plat::gfx::cmd::Draw& draw) {
    // The start values lie outside any screen position, so the first vertex replaces both. A draw
    // without vertices would return them as they are, with the low end above the high one.
    float lo = 1e9f;
    float hi = -1e9f;
    for (size_t v = 0; v + 24 <= draw.vertices.size(); v += 24) {
        float x = 0;
        std::memcpy(&x, draw.vertices.data() + v, 4);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    return {lo, hi};
}

TEST_F(GuiText, TheBackBoxHugsTheWidestLine) {
    CGUIStaticText3* text = Add(new CGUIStaticText3());
    // The area is 490 wide, far more than the text, so a box drawn to the area could not be
    // mistaken for one drawn to the text.
    text->SetTextArea({10, 0, 500, 100, 0});
    text->SetText(u"three");
    text->m_blDrawBack = true;
    text->m_nBackMarginH = 4;
    text->m_dwBackColor = 0xFF00FF00u;
    renderer->SetWorldMatrix(CGMatrix::Identity());
    Device().ClearRecord();
    ASSERT_TRUE(text->Render(renderer.get()));
    auto draws = Draws();
    // The box has to be the first draw, since the text drawn after it must lie on top.
    ASSERT_GE(draws.size(), 1u) << "the box first";
    const auto [lo, hi] = XSpan(draws[0]);
    const float widest = static_cast<float>(Width(u"three"));
    // The area's left side less the horizontal margin, 10 - 4 = 6; the margin is added again on
    // the right, hence the 8 in the width.
    EXPECT_NEAR(lo, 10.0f - 4.0f, 1.0f);
    EXPECT_NEAR(hi - lo, widest + 8.0f, 1.0f) << "as wide as the longer line and both margins";
    // No lines: the whole area and the margins.
    text->SetFont(nullptr);
    text->SetTextArea({10, 0, 500, 100, 0});
    Device().ClearRecord();
    text->Render(renderer.get());
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u) << "no font: only the box";
    EXPECT_NEAR(XSpan(draws[0]).second - XSpan(draws[0]).first, 490.0f + 8.0f, 1.0f);
    EXPECT_FALSE(text->Render(nullptr));
}

TEST_F(GuiText, HitsAndRectsUseTheTextArea) {
    CGUIStaticText3* text = Add(new CGUIStaticText3());
    // The area of 40 by 20 now covers 100 to 140 and 50 to 70. Depth comes from the position's z
    // of 3, while GetRect leaves z at the area's 0.
    text->m_vPos = {100, 50, 3};
    text->SetTextArea({0, 0, 40, 20, 0});
    float depth = 0;
    EXPECT_TRUE(text->HitTest(120, 60, &depth, true));
    EXPECT_FLOAT_EQ(depth, 3.0f);
    EXPECT_FALSE(text->HitTest(90, 60, &depth, true));
    text->ModifyGUIFlags(0, GUICtrl_Visible);
    EXPECT_FALSE(text->HitTest(120, 60, &depth, true));
    // With false as the last argument HitTest ignores the visible flag, so a hidden text can still
    // be found by its place.
    EXPECT_TRUE(text->HitTest(120, 60, &depth, false));
    CGRect r;
    ASSERT_TRUE(text->GetRect(r, false));
    EXPECT_EQ(r, (CGRect{100, 50, 140, 70, 0}));
}

// A static text record of version 1: the common record, then version 1 and
// the fields up to the margins (no box flags).
std::vector<uint8_t> VersionOneText() {
    // As with any hand made record, the qualified call writes the common part only and the text's
    // own fields follow in reading order. The chain stops at the first write that fails, and the
    // short record then fails to read in the test that uses it.
    CountedTree<CGUIStaticText3> text(new CGUIStaticText3());
    CGMemFile file(256, testing_support::kRecordKitAccess);
    text->CGUIControl3::Write(&file);
    CRecordTransfer t = CRecordTransfer::Writer(file, 1);
    CGRect area{0, 0, 64, 32, 0};
    CGString fontName;
    CGString textID(u"greeting");
    uint32_t colour = 0xFF112233u, stroke = 0xFF000000u, params = 0x5u, back = 0xFF808080u;
    bool drawBack = true;
    // The horizontal margin comes before the vertical one; their different values let the test see
    // a swap.
    int32_t h = 2, v = 3;
    t.Version() && t.Rect(area) && t.String(fontName) && t.String(textID) && t.UInt32(colour) && t.UInt32(stroke) &&
        t.UInt32(params) && t.UInt32(back) && t.Bool(drawBack) && t.Int32(h) && t.Int32(v);
    return testing_support::RecordKitBytes(file);
}

TEST_F(GuiText, RecordsOfBothVersionsAndTheDataBlock) {
    // The window is passed as parent so that the text can reach the manager's string table while
    // it is being read.
    CountedTree<CGUIControl3> old(guitest::ReadRecord(VersionOneText(), window.get()));
    ASSERT_NE(old.get(), nullptr);
    auto* v1 = static_cast<CGUIStaticText3*>(old.get());
    EXPECT_EQ(v1->m_dwTextBoxAlignParams, 0x5u) << "version 1 takes the text flags";
    EXPECT_EQ(guitest::Text(v1->GetText()), u"hello there") << "the ID localised after reading";
    EXPECT_EQ(v1->m_nBackMarginV, 3);
    CGUIStaticText3* text = Add(new CGUIStaticText3());
    text->m_strFontName.Assign(u"font.fnt");
    text->m_strTextID.Assign(u"greeting");
    // The two sets of flags get different values, because a version 1 record has just one field
    // for both and a mix-up between them would otherwise not show.
    text->m_dwTextBoxAlignParams = 0xA;
    text->m_dwFontTextParams = 0x401;
    text->SetTextArea({-5, -6, 70, 80, 1});
    testing_support::ExpectRecordRoundTrip(
        [&](CGFile& f) { return text->Write(&f); },
        [&](CGFile& in, CGFile& out) {
            CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&in, window.get(), nullptr, nullptr));
            return read && read->Write(&out);
        });
    const std::vector<uint8_t> whole = guitest::RecordOf(text);
    testing_support::ExpectEveryTruncationFails(whole, [&](CGFile& f) {
        CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
        return read.get() != nullptr;
    });
    // The data block keeps the shown text.
    text->SetText(u"typed text");
    std::unique_ptr<CGUIControlDataBlock> block(text->CreateDataBlock());
    ASSERT_EQ(block->GetType(), GUIBlock_StaticText);
    CGMemFile file(256, testing_support::kRecordKitAccess);
    ASSERT_TRUE(block->Write(&file));
    // Writing leaves the position at the end of the block, so the file is rewound before it is
    // read.
    file.Seek(0, FILE_BEGIN);
    std::unique_ptr<CGUIControlDataBlock> read(CGUIControlDataBlock::ReadNew(&file));
    ASSERT_NE(read.get(), nullptr);
    // The text is changed between writing and applying; otherwise it would still read "typed text"
    // even if ApplyDataBlock did nothing.
    text->SetText(u"greeting");
    ASSERT_TRUE(text->ApplyDataBlock(read.get()));
    EXPECT_EQ(guitest::Text(text->GetText()), u"typed text");
    // A copy is wrapped at the copied area's width.
    text->SetTextArea({0, 0, static_cast<float>(Width(u"typed ")), 50, 0});
    // At the width of "typed " the second word needs its own line. The copy must have wrapped its
    // own text block to report 2 lines.
    CountedTree<CGUIStaticText3> copy(text->Clone());
    EXPECT_EQ(copy->GetTextBlock().GetLineCount(), 2);
    EXPECT_EQ(copy->PeekFont(), font.get());
}

TEST_F(GuiText, PropertiesOfTheTextAndTheBar) {
    CGUIStaticText3* text = Add(new CGUIStaticText3());
    EXPECT_EQ(text->GetPropertyCount(), 46);
    CEditParamValue value;
    // A flags field is set through an integer value, although the field itself is unsigned.
    value.SetInt(0x402);
    EXPECT_TRUE(text->SetProperty(u"m_dwFontTextParams", value));
    EXPECT_EQ(text->m_dwFontTextParams, 0x402u);
    value.SetFloat(1.0f);
    EXPECT_FALSE(text->SetProperty(u"m_dwTextBoxAlignParams", value)) << "a value of the wrong tag";
    EXPECT_EQ(text->GetFlagCount(u"m_dwFontTextParams"), 14);
    EXPECT_EQ(text->GetFlagCount(u"m_dwTextBoxAlignParams"), 6);
    ASSERT_TRUE(text->GetProperty(u"m_dwBackColor", value));
    // The field is a plain 32 bit number, but the property is tagged as a colour, and code reading
    // it must go by that tag.
    EXPECT_EQ(value.m_nType, nEPT_Color);
    value.SetString(u"greeting");
    // Setting the ID as a property looks the string up at once, whereas assigning the field
    // directly waits for the strings to change.
    ASSERT_TRUE(text->SetProperty(u"m_strTextID", value));
    EXPECT_EQ(guitest::Text(text->GetText()), u"hello there");
    EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load"};
    ExpectEditParamsConformance(*text, options);
    CGUIBlackBar3* bar = Add(new CGUIBlackBar3());
    // 11 more than the text's 46.
    EXPECT_EQ(bar->GetPropertyCount(), 57);
    // One choice for the top and one for the bottom.
    EXPECT_EQ(bar->GetEnumCount(u"m_nAnchor"), 2);
    ExpectEditParamsConformance(*bar, options);
}

// ---- The black bar ----

TEST_F(GuiText, TheBarAppearsShowsAndDisappears) {
    CGUIBlackBar3* bar = Add(new CGUIBlackBar3());
    EXPECT_EQ(bar->GetKind(), GUIKind_BlackBar);
    EXPECT_EQ(guitest::Text(bar->GetID()), u"blackbar_");
    EXPECT_EQ(bar->GetGUIFlags(), uint32_t{GUICtrl_Visible | GUICtrl_WantTU});
    EXPECT_FLOAT_EQ(bar->m_fAppearTime, 0.75f);
    EXPECT_FLOAT_EQ(bar->m_fShowTime, 4.0f);
    EXPECT_FLOAT_EQ(bar->m_fDisappearTime, 0.5f);
    // Hidden first, so that the visible flag found below can only have come from SetText.
    bar->ModifyGUIFlags(0, GUICtrl_Visible);
    EXPECT_TRUE(bar->SetText(u"greeting"));
    EXPECT_EQ(bar->GetState(), CGUIBlackBar3::kAppearing);
    EXPECT_TRUE(bar->GetGUIFlags() & GUICtrl_Visible) << "a text shows the bar";
    struct Step {
        float dt;
        int32_t state;
        float alpha;
    };
    // Each row gives what holds after the update. 0.375 of 0.75 s is alpha 0.5, and the second
    // 0.375 completes the appearing. 3.9 s is short of the 4 s show time and 0.1 s more reaches
    // it, with alpha still 1 as the fade begins. 0.25 of 0.5 s leaves half. Time is counted afresh
    // in each state. Once idle, alpha reads 1 again: the bar is gone through its visible flag, not
    // through its alpha.
    const Step steps[] = {{0.375f, CGUIBlackBar3::kAppearing, 0.5f}, {0.375f, CGUIBlackBar3::kShown, 1.0f},
                          {3.9f, CGUIBlackBar3::kShown, 1.0f},        {0.1f, CGUIBlackBar3::kDisappearing, 1.0f},
                          {0.25f, CGUIBlackBar3::kDisappearing, 0.5f}, {0.25f, CGUIBlackBar3::kIdle, 1.0f}};
    for (const Step& s : steps) {
        bar->Update(s.dt);
        EXPECT_EQ(bar->GetState(), s.state);
        EXPECT_NEAR(bar->GetEffectiveAlpha(), s.alpha, 1e-4f);
    }
    EXPECT_FALSE(bar->GetGUIFlags() & GUICtrl_Visible) << "hidden after disappearing";
}

TEST_F(GuiText, CommandsShowTimesAndClearing) {
    CGUIBlackBar3* bar = Add(new CGUIBlackBar3());
    Counted<CGCmdStringChanelData> command(new CGCmdStringChanelData());
    command->m_strCmd.Assign(u"greeting");
    // The first string is the text's key, the second may carry a show time for this text, which
    // takes the place of the bar's own 4 s.
    command->m_strCmd2.Assign(u"showtime=2.5");
    ASSERT_TRUE(bar->OnChanelData(command.get()));
    EXPECT_EQ(guitest::Text(bar->m_strTextID.GetText()), u"greeting");
    EXPECT_FLOAT_EQ(bar->GetPendingShowTime(), 2.5f);
    // The first update completes the appearing. The show time then starts at zero: 2.4 s is short
    // of 2.5 and the next 0.1 s reaches it.
    bar->Update(0.75f);
    bar->Update(2.4f);
    EXPECT_EQ(bar->GetState(), CGUIBlackBar3::kShown);
    bar->Update(0.1f);
    EXPECT_EQ(bar->GetState(), CGUIBlackBar3::kDisappearing) << "shown 2.5 s";
    // A new text while fading out appears again from where the fade stood.
    bar->Update(0.25f);
    command->m_strCmd2.Assign(u"no time here");
    bar->OnChanelData(command.get());
    // -1 stands for no time given, so the 2.5 s of the earlier command does not carry over and the
    // bar's own show time counts again.
    EXPECT_FLOAT_EQ(bar->GetPendingShowTime(), -1.0f);
    EXPECT_EQ(bar->GetState(), CGUIBlackBar3::kAppearing);
    // What carries over is time, not alpha. The fade stood at 0.25 of its 0.5 s; 0.25 s of the
    // 0.75 s appear time gives one third, and 0.5 s more completes it.
    EXPECT_NEAR(bar->GetEffectiveAlpha(), 0.25f / 0.75f, 1e-4f);
    bar->Update(0.5f);
    EXPECT_EQ(bar->GetState(), CGUIBlackBar3::kShown);
    // Without the restart, 3 + 3 = 6 s would be past the show time of 4 and the bar would be
    // disappearing.
    bar->Update(3.0f);
    bar->SetText(u"greeting");
    bar->Update(3.0f);
    EXPECT_EQ(bar->GetState(), CGUIBlackBar3::kShown) << "a new text restarts the show time of 4 s";
    // The clear command is matched whatever its case. A text is set before each round so that the
    // bar is not already on its way out when the command arrives.
    for (const char16_t* clear : {u"BLACKBARCMD_CLEAR", u"BlackBarCmd_Clear"}) {
        bar->SetText(u"greeting");
        command->m_strCmd.Assign(clear);
        bar->OnChanelData(command.get());
        EXPECT_EQ(bar->GetState(), CGUIBlackBar3::kDisappearing);
        // The command must not be taken for a text itself: both the ID and the shown text end up
        // empty.
        EXPECT_EQ(bar->m_strTextID.GetLength(), 0);
        EXPECT_EQ(guitest::Text(bar->GetText()), u"");
    }
    Counted<CGGUIMsgChanelData> other(new CGGUIMsgChanelData());
    EXPECT_FALSE(bar->OnChanelData(other.get()));
}

TEST_F(GuiText, AHiddenBarStandsStillAndZeroTimesAreInstant) {
    CGUIBlackBar3* bar = Add(new CGUIBlackBar3());
    bar->SetText(u"greeting");
    bar->Update(0.3f);
    // The parent is hidden and not the bar, so the bar has to look further than its own visible
    // flag. The 10 s would have carried it through all its states.
    window->ModifyGUIFlags(0, GUICtrl_Visible);
    bar->Update(10.0f);
    EXPECT_EQ(bar->GetState(), CGUIBlackBar3::kAppearing) << "a parent hidden: no advance";
    window->ModifyGUIFlags(GUICtrl_Visible, 0);
    // 0.3 s from before the hiding plus 0.45 s makes the 0.75 s appear time, so the earlier time
    // was kept and the hidden 10 s not counted.
    bar->Update(0.45f);
    EXPECT_EQ(bar->GetState(), CGUIBlackBar3::kShown) << "it went on where it stood";
    CGUIBlackBar3* instant = Add(new CGUIBlackBar3());
    // Zero and negative times both mean no fade. Alpha jumps at once, yet the state only moves on
    // with the next Update, even one of 0 s; code that looks at the state before that still sees
    // the old one.
    instant->m_fAppearTime = 0.0f;
    instant->m_fDisappearTime = -1.0f;
    instant->SetText(u"greeting");
    EXPECT_FLOAT_EQ(instant->GetEffectiveAlpha(), 1.0f);
    instant->Update(0.0f);
    EXPECT_EQ(instant->GetState(), CGUIBlackBar3::kShown);
    // A null text clears the bar and so starts the disappearing, which here has no length: alpha
    // is 0 straight away.
    instant->SetText(nullptr);
    EXPECT_FLOAT_EQ(instant->GetEffectiveAlpha(), 0.0f);
    instant->Update(0.0f);
    EXPECT_EQ(instant->GetState(), CGUIBlackBar3::kIdle);
}

TEST_F(GuiText, TheBarSitsAtItsAnchorAndKeepsItsRecord) {
    CGUIBlackBar3* bar = Add(new CGUIBlackBar3());
    bar->m_nAnchor = CGUIBlackBar3::kAnchorBottom;
    bar->SetText(u"three");
    const float h = static_cast<float>(3 * font->GetLineHeight());
    // The bottom side is 768, less the bar's margin of 5 and the back margin of 4, which gives
    // 759. The top follows from the height of the three lines, so the bar grows upwards.
    EXPECT_FLOAT_EQ(bar->m_rcTextArea.bottom, 768.0f - 5.0f - 4.0f);
    EXPECT_FLOAT_EQ(bar->m_rcTextArea.top, bar->m_rcTextArea.bottom - h);
    // At the sides only the bar's own margin of 5 counts, without a back margin: 5 on the left,
    // and 1024 - 5 = 1019 on the right.
    EXPECT_FLOAT_EQ(bar->m_rcTextArea.left, 5.0f);
    EXPECT_FLOAT_EQ(bar->m_rcTextArea.right, 1019.0f);
    bar->m_nAnchor = CGUIBlackBar3::kAnchorTop;
    // Changing the anchor field moves nothing by itself; the area follows when it is recalculated,
    // to 5 + 4 = 9 from the top.
    bar->RecalcRect();
    EXPECT_FLOAT_EQ(bar->m_rcTextArea.top, 9.0f);
    // Screen alignment takes the manager's screen rect.
    manager->SetScreenRect(-171, 0, 1366, 768);
    bar->m_nAligmentType = GUIAlignType_Screen;
    ASSERT_TRUE(bar->Realign());
    EXPECT_FLOAT_EQ(bar->m_rcViewport.left, -171.0f);
    EXPECT_FLOAT_EQ(bar->m_rcTextArea.left, -166.0f);
    // A value other than the default of 4, so that a copy or a record that lost it would show.
    bar->m_fShowTime = 2.0f;
    testing_support::ExpectRecordRoundTrip(
        [&](CGFile& f) { return bar->Write(&f); },
        [&](CGFile& in, CGFile& out) {
            CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&in, nullptr, nullptr, nullptr));
            return read && read->Write(&out);
        });
    testing_support::ExpectEveryTruncationFails(guitest::RecordOf(bar), [&](CGFile& f) {
        CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
        return read.get() != nullptr;
    });
    CountedTree<CGUIBlackBar3> copy(bar->Clone());
    EXPECT_FLOAT_EQ(copy->m_fShowTime, 2.0f);
    EXPECT_EQ(copy->GetState(), CGUIBlackBar3::kIdle) << "the state is not copied";
}

// Margins a bar adds to its viewport's sides are bounded on reading: each of
// the bar's four and the text's two beyond the bound either way fails the
// record.
TEST_F(GuiText, MarginsBeyondTheBoundFailTheRecord) {
    // Pointers to members let a single loop cover the six fields; the text's two back margins are
    // reached through the bar like its own.
    int32_t CGUIBlackBar3::*const margins[] = {&CGUIBlackBar3::m_nMarginLeft, &CGUIBlackBar3::m_nMarginRight,
                                               &CGUIBlackBar3::m_nMarginTop,  &CGUIBlackBar3::m_nMarginBottom,
                                               &CGUIBlackBar3::m_nBackMarginH, &CGUIBlackBar3::m_nBackMarginV};
    for (int32_t CGUIBlackBar3::*margin : margins) {
        // The bound itself is allowed both ways and one more is not. INT32_MIN has no positive
        // counterpart in 32 bits, so a check that merely negated the value would overflow on it.
        for (const int32_t value : {kMaxGuiSpan, -kMaxGuiSpan, kMaxGuiSpan + 1, INT32_MIN, INT32_MAX}) {
            SCOPED_TRACE(testing::Message() << "margin " << (&margin - margins) << " of " << value);
            CGUIBlackBar3* bar = Add(new CGUIBlackBar3());
            // The field takes any value in memory and writing passes it on; the limit is enforced
            // when the record is read. A fresh bar each time keeps the other margins at their
            // defaults, so a failure points to this one.
            bar->*margin = value;
            CountedTree<CGUIControl3> read(guitest::ReadRecord(guitest::RecordOf(bar), window.get()));
            EXPECT_EQ(read.get() != nullptr, value >= -kMaxGuiSpan && value <= kMaxGuiSpan);
        }
    }
}

// A bar places its text by its viewport's top or bottom, the margin on that
// side and the back margin added up: margins a record holds at the bound
// either way are added where they stand; one beyond the bound fails the
// record before any layout.
TEST_F(GuiText, TheBarAddsUpTheMarginsItsRecordHolds) {
    for (const int32_t value : {kMaxGuiSpan, -kMaxGuiSpan, kMaxGuiSpan + 1, INT32_MAX, INT32_MIN}) {
        for (const int32_t anchor : {CGUIBlackBar3::kAnchorTop, CGUIBlackBar3::kAnchorBottom}) {
            SCOPED_TRACE(testing::Message() << "margins of " << value << ", anchor " << anchor);
            CGUIBlackBar3* bar = Add(new CGUIBlackBar3());
            bar->m_nAnchor = anchor;
            // All three get the same value, so whichever anchor is used, the margin on that side
            // and the back margin add up to twice it.
            bar->m_nMarginTop = bar->m_nMarginBottom = bar->m_nBackMarginV = value;
            CountedTree<CGUIControl3> read(guitest::ReadRecord(guitest::RecordOf(bar), window.get()));
            EXPECT_EQ(read.get() != nullptr, value >= -kMaxGuiSpan && value <= kMaxGuiSpan);
            auto* back = dynamic_cast<CGUIBlackBar3*>(read.get());
            // A refused record gives null, and dynamic_cast keeps it null; there is no layout to
            // check then.
            if (!back) continue;
            back->RecalcRect();
            // The value is converted before doubling, so the expected sum is formed in float and
            // not in 32 bit integers.
            const float margins = 2.0f * static_cast<float>(value);
            if (anchor == CGUIBlackBar3::kAnchorTop) {
                // The viewport's top is 0, so the sum stands alone here, while the bottom anchor
                // takes it away from 768. With negative margins the text moves beyond the
                // viewport's side, and that is kept as it is, not clamped.
                EXPECT_FLOAT_EQ(back->m_rcTextArea.top, margins);
            } else {
                EXPECT_FLOAT_EQ(back->m_rcTextArea.bottom, 768.0f - margins);
            }
        }
    }
}

}  // namespace
}  // namespace KV3
