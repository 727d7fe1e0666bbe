/*
 * Drives CGStaticTextEffect from setting its font and text ID through to drawing, hit testing,
 * editing by property, saving and cloning. The fixture supplies fake GUI services that hold one
 * font and a text table, and the effect takes its font and localised string from them before
 * breaking the string into lines at the width of its text area. Tests that draw clear the device's
 * command record just before rendering and then read the recorded draws in order. Tests that save
 * compare the effect read back with the one written.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/CGStaticTextEffect.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "tests/effects/EffectKindsTestSupport.h"

namespace KV3 {
namespace {

using kindtest::FakeGUI;
using kindtest::Ref;
using kindtest::Tree;

// The fake services are built with this name and MakeEffect asks for it, so the font lookup
// succeeds. Asking for another name, such as "absent.fnt", exercises the missing-font path.
constexpr const char16_t* kFont = u"small.fnt";

// Static text effects with the small font of the fake GUI services, drawn
// on the null backend over the sample effect files.
class StaticTextEffectTest : public kv3test::MaterialTest {
protected:
    // The base set-up has to run first, because the fake services are built on the renderer.
    void SetUp() override {
        MaterialTest::SetUp();
        gui.p = new FakeGUI(renderer.get(), kFont);
        gui->table[u"GREETING"] = u"Hello there";
        renderer->SetViewMatrix(CGMatrix::Identity());
        renderer->SetProjMatrix(CGMatrix::Identity());
    }

    // The context goes in before the font name and text ID, since both are looked up through the
    // services it carries. The caller takes over the raw pointer, so put it straight into a Tree.
    CGStaticTextEffect* MakeEffect(IGEffectGUIServices* services) {
        auto* effect = new CGStaticTextEffect();
        effect->SetContext(renderer.get(), nullptr, services);
        effect->SetFontName(kFont);
        effect->SetTextID(u"GREETING");
        return effect;
    }

    // Gives the wrapped lines as UTF-8 so that they compare with plain literals and print readably
    // on failure. A block that was never wrapped gives an empty vector.
    static std::vector<std::string> Lines(const CGTextBlock& block) {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < block.GetLineCount(); ++i) lines.push_back(plat::Utf16ToUtf8(block.GetLine(i)));
        return lines;
    }

    // Tests edit its table to imitate a language change or a missing key, and read its
    // fontRequests to see whether a font was looked up again.
    Ref<FakeGUI> gui;
};

// Loading fetches the font and localises the text through the GUI
// services; a language change looks the text up again. Without services
// the effect keeps what it has.
TEST_F(StaticTextEffectTest, LoadingFetchesTheFontAndLocalisesTheText) {
    Tree effect(MakeEffect(gui.get()));
    effect->SetTextArea({0.0f, 0.0f, 300.0f, 100.0f, 0.0f});
    // The effect read back gets its font and string from the services passed here, because the
    // record brings only their names.
    Tree read(kindtest::RoundTrip(*effect.get(), renderer.get(), gui.get()));
    auto* text = dynamic_cast<CGStaticTextEffect*>(read.get());
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->PeekFont(), nullptr);
    EXPECT_EQ(plat::Utf16ToUtf8(text->GetLocalizedText()), "Hello there");
    EXPECT_EQ(Lines(text->GetTextBlock()), std::vector<std::string>{"Hello there"});
    EXPECT_EQ(text->GetTextBlock().GetWidth(), 300.0f) << "the loaded area sets the wrap width";

    // Editing the table does not touch the text already localised; the new string shows once
    // OnLanguageChanged has looked up the same ID again and wrapped the result.
    gui->table[u"GREETING"] = u"Bonjour";
    text->OnLanguageChanged();
    EXPECT_EQ(Lines(text->GetTextBlock()), std::vector<std::string>{"Bonjour"});

    // The same record read without services still loads, but with no font and an empty localised
    // text. The language change that follows must cope with the null services and leave the text
    // empty.
    Tree bare(kindtest::RoundTrip(*effect.get(), renderer.get(), nullptr));
    auto* plain = dynamic_cast<CGStaticTextEffect*>(bare.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->PeekFont(), nullptr);
    EXPECT_EQ(plat::Utf16ToUtf8(plain->GetLocalizedText()), "");
    plain->OnLanguageChanged();
    EXPECT_EQ(plat::Utf16ToUtf8(plain->GetLocalizedText()), "");

    gui->table.clear();
    text->OnLanguageChanged();
    EXPECT_EQ(plat::Utf16ToUtf8(text->GetLocalizedText()), "GREETING") << "a missing key shows itself";
}

// The text area sets the wrap width, never below 8.
TEST_F(StaticTextEffectTest, TextAreaSetsTheWrapWidth) {
    Tree effect(MakeEffect(gui.get()));
    const struct {
        float width;
        float wrap;
    } cases[] = {{5.0f, 8.0f}, {40.0f, 40.0f}, {300.0f, 300.0f}};
    for (const auto& c : cases) {
        CEditParamValue area;
        // Starting at x = 10 tells the width from the right edge: the first case spans 10 to 15,
        // so its width of 5 is raised to 8, while code that used the right edge would give 15.
        area.SetRect({10.0f, 0.0f, 10.0f + c.width, 50.0f, 0.0f});
        ASSERT_TRUE(effect->SetProperty(u"m_rcTextArea", area));
        EXPECT_EQ(effect->GetTextBlock().GetWidth(), c.wrap) << c.width;
    }
    EXPECT_EQ(Lines(effect->GetTextBlock()), std::vector<std::string>{"Hello there"});
    CEditParamValue area;
    // A width of 40 holds either word but not both, so the text breaks at the space. Setting the
    // area is enough to wrap again; no other call is needed.
    area.SetRect({0.0f, 0.0f, 40.0f, 50.0f, 0.0f});
    effect->SetProperty(u"m_rcTextArea", area);
    EXPECT_EQ(Lines(effect->GetTextBlock()), (std::vector<std::string>{"Hello", "there"}));
}

// The text draws whatever the Visible flag, after the back plate: the text
// area narrowed to the widest line, grown by the margins, in the back
// colour with the effect's alpha.
TEST_F(StaticTextEffectTest, DrawsWhetherVisibleOrNotWithTheBackPlateFirst) {
    Tree effect(MakeEffect(gui.get()));
    effect->SetTextArea({0.0f, 0.0f, 300.0f, 100.0f, 0.0f});
    effect->m_blDrawBack = 1;
    effect->m_nBackMarginH = 4;
    effect->m_nBackMarginV = 2;
    effect->SetAlpha(0.5f);
    effect->SetFlags(0);
    ASSERT_TRUE(renderer->BeginScene());
    // Drops what was recorded up to here, so that draws[0] is the first thing Render itself draws.
    Device().ClearRecord();
    ASSERT_TRUE(effect->Render());
    const std::vector<plat::gfx::cmd::Draw> draws = Draws();
    ASSERT_GE(draws.size(), 2u) << "the plate and the text";
    const std::vector<CVertexCT1> plate = kv3test::VerticesOf(draws[0]);
    ASSERT_EQ(plate.size(), 4u);
    const float widest = static_cast<float>(effect->GetTextBlock().GetWidestLine());
    ASSERT_GT(widest, 0.0f);
    // The back colour was not set above, so this also pins its default, 0xFF808080, before alpha
    // 0.5 is applied.
    EXPECT_EQ(plate[0].color, ColorARGB_ScaleAlpha(0xFF808080u, 0.5f));
    // Vertex 1 is the top left corner and vertex 2 the bottom right, both shifted by half a pixel.
    // Left is 0 - 4 - 0.5 = -4.5, top is 0 - 2 - 0.5 = -2.5 and bottom is 100 + 2 - 0.5 = 101.5.
    // The right edge follows the widest line, not the area's 300.
    EXPECT_EQ(plate[1].x, -4.5f);
    EXPECT_EQ(plate[1].y, -2.5f);
    EXPECT_EQ(plate[2].x, widest + 4.0f - 0.5f);
    EXPECT_EQ(plate[2].y, 101.5f);
    // Render must not leave a world matrix of its own behind for whatever is drawn next.
    EXPECT_TRUE(kv3test::SameMatrix(renderer->GetWorldMatrix(), CGMatrix::Identity()));
}

TEST_F(StaticTextEffectTest, MissingFontIsLoggedAndTheTextNotWrapped) {
    // Capturing starts before the font name is set, so a message logged during the lookup is
    // caught too.
    LogCapture log;
    Tree effect(new CGStaticTextEffect());
    effect->SetContext(renderer.get(), nullptr, gui.get());
    effect->SetFontName(u"absent.fnt");
    effect->SetTextID(u"GREETING");
    EXPECT_EQ(effect->PeekFont(), nullptr);
    // Localising does not depend on the font: the string is found, and only the wrapping is left
    // out, hence the zero lines below.
    EXPECT_EQ(plat::Utf16ToUtf8(effect->GetLocalizedText()), "Hello there");
    EXPECT_EQ(effect->GetTextBlock().GetLineCount(), 0);
    EXPECT_TRUE(effect->Render()) << "drawing without a font is the text block's business";
    EXPECT_NE(log.Text().find("no font \"absent.fnt\""), std::string::npos) << log.Text();
}

TEST_F(StaticTextEffectTest, RecordRoundTripsEveryStoredField) {
    Tree effect(MakeEffect(gui.get()));
    // The numbers differ from field to field, so two fields swapped between writer and reader
    // would show up. The fractions are exact in binary, which lets the rectangle be compared
    // without a tolerance.
    effect->SetTextArea({-5.0f, -6.0f, 70.0f, 80.0f, 0.25f});
    effect->m_dwFontColor = 0xFF102030u;
    effect->m_dwFontShadowColor = 0x80405060u;
    effect->m_dwFontTextParams = 0x401u;
    effect->m_dwBackColor = 0x11223344u;
    effect->m_blDrawBack = 1;
    effect->m_nBackMarginH = 7;
    effect->m_nBackMarginV = 9;
    effect->m_blShowRect = 1;
    Tree read(kindtest::RoundTrip(*effect.get(), renderer.get(), gui.get()));
    auto* text = dynamic_cast<CGStaticTextEffect*>(read.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTextArea(), (CGRect{-5.0f, -6.0f, 70.0f, 80.0f, 0.25f}));
    EXPECT_EQ(plat::Utf16ToUtf8(text->GetFontName()), "small.fnt");
    EXPECT_EQ(plat::Utf16ToUtf8(text->GetTextID()), "GREETING");
    EXPECT_EQ(text->m_dwFontColor, 0xFF102030u);
    EXPECT_EQ(text->m_dwFontShadowColor, 0x80405060u);
    EXPECT_EQ(text->m_dwFontTextParams, 0x401u);
    EXPECT_EQ(text->m_dwBackColor, 0x11223344u);
    EXPECT_EQ(text->m_blDrawBack, 1);
    EXPECT_EQ(text->m_nBackMarginH, 7);
    EXPECT_EQ(text->m_nBackMarginV, 9);
    // It was set to 1 before saving, so the 0 is the state of a newly made effect and shows that
    // the record does not carry it.
    EXPECT_EQ(text->m_blShowRect, 0) << "not stored";
    EXPECT_TRUE(text->IsAlive());
}

TEST_F(StaticTextEffectTest, RecordKitHolds) {
    Tree effect(MakeEffect(gui.get()));
    effect->m_dwFontTextParams = 0x401u;
    effect->m_blDrawBack = 1;
    kindtest::ExpectEffectRecordKit(*effect.get(), renderer.get(), gui.get());
}

// The own hit test takes the point into the effect's space and may skip an
// invisible effect; the tree's hit test never hits a text.
TEST_F(StaticTextEffectTest, OwnHitTestAndBoundsCoverTheTextArea) {
    Tree effect(MakeEffect(gui.get()));
    effect->SetTextArea({0.0f, 0.0f, 40.0f, 20.0f, 0.0f});
    effect->SetPos({100.0f, 50.0f, 3.0f});
    effect->SetScale({2.0f, 2.0f, 1.0f});
    float z = 0.0f;
    // Undoing position and scale gives (180 - 100) / 2 = 40 and (90 - 50) / 2 = 20, the far corner
    // of the area, so the edges count as inside. One pixel further, 181 gives 40.5 and misses.
    EXPECT_TRUE(effect->HitTestText(180.0f, 90.0f, &z, true));
    EXPECT_EQ(z, 3.0f);
    EXPECT_FALSE(effect->HitTestText(181.0f, 90.0f, &z, false));
    effect->SetFlags(0);
    // The point maps to (10, 5), well inside the area, so the last argument alone decides: true
    // makes the cleared flags refuse the hit, false ignores them.
    EXPECT_FALSE(effect->HitTestText(120.0f, 60.0f, &z, true));
    EXPECT_TRUE(effect->HitTestText(120.0f, 60.0f, &z, false));
    EXPECT_FALSE(effect->HitTest(120.0f, 60.0f, &z));
    CGRect bounds;
    ASSERT_TRUE(effect->GetLocalBoundRect(&bounds));
    // The area scaled by 2 and moved by (100, 50), still given although the flags are cleared.
    EXPECT_EQ(bounds, (CGRect{100.0f, 50.0f, 180.0f, 90.0f, 0.0f}));
    EXPECT_FALSE(effect->GetBoundRect(&bounds, true));
}

TEST_F(StaticTextEffectTest, PropertiesChangeTheTextAndItsColours) {
    Tree effect(MakeEffect(gui.get()));
    // The text's own group takes 13 of these rows, as PropertiesListTheTextRows lists them, so a
    // row added to or removed from the remaining 16 changes this number too.
    EXPECT_EQ(effect->GetPropertyCount(), 29);
    EXPECT_EQ(effect->GetFlagCount(u"m_dwFontTextParams"), 14);
    EXPECT_EQ(plat::Utf16ToUtf8(effect->GetFlagNames(u"m_dwFontTextParams")[13]), "<draw_stroke_8>");
    EXPECT_EQ(effect->GetFlagValues(u"m_dwFontTextParams")[13], 0x800);
    CEditParamValue value;
    value.SetInt(0x102);
    EXPECT_TRUE(effect->SetProperty(u"m_dwFontTextParams", value));
    EXPECT_EQ(effect->m_dwFontTextParams, 0x102u);
    value.SetColor(CGColor{1.0f, 0.0f, 0.0f, 0.5f});
    EXPECT_TRUE(effect->SetProperty(u"m_dwBackColor", value));
    // Alpha 0.5 becomes 0.5 * 255 = 127.5, cut down to 127 or 0x7F; rounding up would give 0x80.
    EXPECT_EQ(effect->m_dwBackColor, 0x7FFF0000u);
    // Setting the ID by property localises at once, and an ID that is not in the table comes back
    // as its own text.
    value.SetString(u"MISSING");
    EXPECT_TRUE(effect->SetProperty(u"m_strTextID", value));
    EXPECT_EQ(plat::Utf16ToUtf8(effect->GetLocalizedText()), "MISSING");
    value.SetInt(3);
    EXPECT_FALSE(effect->SetProperty(u"m_strFontName", value)) << "wrong tag";
    // Counted after the refused call, so only the accepted one is measured. The name is the one
    // already set, yet the font is requested again.
    const int before = gui->fontRequests;
    value.SetString(kFont);
    EXPECT_TRUE(effect->SetProperty(u"m_strFontName", value));
    EXPECT_EQ(gui->fontRequests, before + 1);
}

TEST_F(StaticTextEffectTest, PropertiesListTheTextRows) {
    Tree effect(MakeEffect(gui.get()));
    // The first and last rows bracket the group of text properties.
    kindtest::ExpectKindRows(*effect.get(), {{u"Static Text properties", 1, nullptr},
                                             {u"m_rcTextArea", 9, u"Text Area"},
                                             {u"m_blShowRect", 14, u"Show Rect"},
                                             {u"m_strFontName", 10, u"Font name"},
                                             {u"m_strTextID", 10, u"TextID"},
                                             {u"m_dwFontColor", 5, u"Font color"},
                                             {u"m_dwFontShadowColor", 5, u"Font stroke color"},
                                             {u"m_dwFontTextParams", 13, u"Anchors"},
                                             {u"m_dwBackColor", 5, u"Back color"},
                                             {u"m_blDrawBack", 14, u"Draw back"},
                                             {u"m_nBackMarginH", 3, u"Back margin H"},
                                             {u"m_nBackMarginV", 3, u"Back margin V"},
                                             {u"__Static Text properties", 2, nullptr}});
    // Names and values are parallel arrays: entry i of one belongs to entry i of the other.
    const char16_t* const* names = effect->GetFlagNames(u"m_dwFontTextParams");
    const int32_t* values = effect->GetFlagValues(u"m_dwFontTextParams");
    const std::u16string expectedNames[] = {u"<left>",          u"<top>",           u"<hcenter>",
                                            u"<vcenter>",       u"<right>",         u"<bottom>",
                                            u"<top_baseline>",  u"<bottom_baseline>", u"<draw_filtered>",
                                            u"<draw_z_enable>", u"<draw_shadow>",   u"<draw_bright>",
                                            u"<draw_stroke_4>", u"<draw_stroke_8>"};
    // Left and top are both 0 because they are the absence of the centre, right and bottom bits;
    // each later entry is a single bit, so values combine by OR, as in 0x401 for <hcenter> with
    // <draw_stroke_4>.
    const int32_t expectedValues[] = {0x0, 0x0, 0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800};
    // Must stop the test on a mismatch, since the loop reads 14 entries through bare pointers that
    // carry no length.
    ASSERT_EQ(effect->GetFlagCount(u"m_dwFontTextParams"), 14);
    for (int i = 0; i < 14; ++i) {
        // Wrapped in a string so that the characters are compared and not the pointers.
        EXPECT_EQ(std::u16string(names[i]), expectedNames[i]) << i;
        EXPECT_EQ(values[i], expectedValues[i]) << i;
    }
}

// With show rect the text area's outline is drawn last, as lines in the
// back colour with the effect's alpha.
TEST_F(StaticTextEffectTest, ShowRectOutlinesTheTextAreaAfterTheText) {
    Tree effect(MakeEffect(gui.get()));
    effect->SetTextArea({0.0f, 0.0f, 300.0f, 100.0f, 0.0f});
    effect->m_blShowRect = 1;
    effect->SetAlpha(0.5f);
    ASSERT_TRUE(renderer->BeginScene());
    Device().ClearRecord();
    ASSERT_TRUE(effect->Render());
    const std::vector<plat::gfx::cmd::Draw> draws = Draws();
    ASSERT_GE(draws.size(), 2u) << "the text and the outline";
    const plat::gfx::cmd::Draw& outline = draws.back();
    EXPECT_EQ(outline.primitive, plat::gfx::PrimitiveType::LineList);
    const std::vector<CVertexCT1> lines = kv3test::VerticesOf(outline);
    // Four edges with two end points each, as a line list shares no vertices between lines.
    ASSERT_EQ(lines.size(), 8u);
    for (const CVertexCT1& vertex : lines) EXPECT_EQ(vertex.color, ColorARGB_ScaleAlpha(0xFF808080u, 0.5f));
    EXPECT_NE(draws.front().primitive, plat::gfx::PrimitiveType::LineList) << "the text comes first";
}

// A clone shares the font and copies the text, its area, wrapping, colours
// and margins.
TEST_F(StaticTextEffectTest, CloneSharesTheFontAndCopiesTheText) {
    Tree effect(MakeEffect(gui.get()));
    // Narrow enough to break the greeting in two, so the clone's two lines show that the wrapping
    // came across as well as the string.
    effect->SetTextArea({0.0f, 0.0f, 40.0f, 50.0f, 0.0f});
    effect->m_dwFontColor = 0xFF00FF00u;
    effect->m_dwFontShadowColor = 0xFF0000FFu;
    effect->m_dwFontTextParams = 0x100u;
    effect->m_dwBackColor = 0x80FFFFFFu;
    effect->m_blDrawBack = 1;
    effect->m_nBackMarginH = 11;
    effect->m_nBackMarginV = 12;
    effect->m_blShowRect = 1;
    // Taken before cloning, so that the clone's own reference shows as exactly one more.
    const int32_t fontCount = effect->PeekFont()->GetRefCount();
    Tree clone(static_cast<CGStaticTextEffect*>(effect->Clone()));
    EXPECT_EQ(clone->PeekFont(), effect->PeekFont());
    EXPECT_EQ(effect->PeekFont()->GetRefCount(), fontCount + 1);
    EXPECT_EQ(clone->GetTextArea(), effect->GetTextArea());
    EXPECT_EQ(plat::Utf16ToUtf8(clone->GetFontName()), "small.fnt");
    EXPECT_EQ(plat::Utf16ToUtf8(clone->GetTextID()), "GREETING");
    EXPECT_EQ(plat::Utf16ToUtf8(clone->GetLocalizedText()), "Hello there");
    EXPECT_EQ(Lines(clone->GetTextBlock()), (std::vector<std::string>{"Hello", "there"}));
    EXPECT_EQ(clone->m_dwFontColor, 0xFF00FF00u);
    EXPECT_EQ(clone->m_dwFontShadowColor, 0xFF0000FFu);
    EXPECT_EQ(clone->m_dwFontTextParams, 0x100u);
    EXPECT_EQ(clone->m_dwBackColor, 0x80FFFFFFu);
    EXPECT_EQ(clone->m_blDrawBack, 1);
    EXPECT_EQ(clone->m_nBackMarginH, 11);
    EXPECT_EQ(clone->m_nBackMarginV, 12);
    // A clone keeps this switch, unlike a saved record, which drops it.
    EXPECT_EQ(clone->m_blShowRect, 1);
}

}  // namespace
}  // namespace KV3
