// The edit string: typing up to the most characters and only what the font
// draws, Back Space and Enter, SetText, focus reaching the handler, where
// the caret stands for each placement, record, copies and properties.
#include <gtest/gtest.h>

#include "foundation/CEditParamValue.h"
#include "gui/CGUIEditString3.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/gui/GuiButtonSupport.h"
#include "tests/gui/GuiListSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CountedTree;

// A handler that records the focus changes reaching it.
class CFocusHandler : public guitest::CRecordingHandler {
public:
    // Stores each change in order of arrival and does not call the base class. The control
    // pointers are kept only for comparison and own nothing.
    void OnFocusChanged(CGUIControl3* control, bool focused) override { changes.push_back({control, focused}); }
    std::vector<std::pair<CGUIControl3*, bool>> changes;
};

// An edit string in "wnd" with the area (0, 0)-(200, 40) and a recording
// font 16 high whose glyphs run from ' ' to 'z'.
class GuiEditString : public guitest::ButtonWindowTest {
protected:
    // The order matters: the base SetUp has to provide the renderer and window first, the font is
    // made from that renderer, and only then can the edit take the font. The edit is kept as a
    // plain pointer because the window has adopted it.
    void SetUp() override {
        ButtonWindowTest::SetUp();
        ASSERT_TRUE(renderer->BeginScene());
        font.reset(guitest::NewRecordingFont(renderer.get(), 16));
        ASSERT_NE(font.get(), nullptr);
        edit = guitest::Adopt(window.get(), new CGUIEditString3());
        edit->SetFont(font.get());
        edit->m_rcTextArea = {0, 0, 200, 40, 0};
    }
    void Type(const std::u16string& text) {
        // Sends one character per call with a repeat count of 1. It expects true even for dropped
        // characters, so callers must check the text to learn what was accepted.
        for (char16_t unit : text) EXPECT_TRUE(edit->OnChar(unit, 1, 0));
    }
    Counted<guitest::CRecordingFont> font;
    CGUIEditString3* edit = nullptr;
};

TEST_F(GuiEditString, TypingBackSpaceAndEnter) {
    EXPECT_EQ(edit->GetKind(), GUIKind_EditString);
    EXPECT_EQ(edit->GetClassID(), 0x70C);
    EXPECT_EQ(guitest::Text(edit->GetID()), u"edit_");
    EXPECT_EQ(edit->GetGUIFlags(), uint32_t{GUICtrl_Visible | GUICtrl_WantUI});
    EXPECT_TRUE(edit->IsFocused());
    EXPECT_TRUE(edit->CanTakeFocus());
    // With the limit of 32 in force, the last of the 33 characters is dropped while OnChar still
    // reports it as handled.
    Type(std::u16string(33, u'a'));
    EXPECT_EQ(guitest::Text(edit->GetText()).size(), 32u) << "the 33rd character is dropped";
    edit->SetText(std::u16string(40, u'b').c_str());
    EXPECT_EQ(guitest::Text(edit->GetText()), std::u16string(32, u'b')) << "SetText keeps 32";
    edit->SetText(u"");
    // The second argument is a repeat count, so one call adds "xxx". The next two calls fall
    // outside the font's glyphs on either side: '{' comes right after 'z', and the carriage return
    // lies below the space.
    EXPECT_TRUE(edit->OnChar(u'x', 3, 0));
    EXPECT_TRUE(edit->OnChar(u'{', 4, 0)) << "no glyph: dropped, still handled";
    EXPECT_TRUE(edit->OnChar(u'\r', 1, 0));
    EXPECT_EQ(guitest::Text(edit->GetText()), u"xxx");
    edit->m_nMaxChars = 5;
    // Three characters are present and four more are asked for; with a limit of 5 only two fit.
    EXPECT_TRUE(edit->OnChar(u'y', 4, 0));
    EXPECT_EQ(guitest::Text(edit->GetText()), u"xxxyy") << "a repeat stops at the most characters";
    edit->m_nMaxChars = 2;
    EXPECT_EQ(guitest::Text(edit->GetText()), u"xxxyy") << "kept until the next SetText";
    edit->m_nMaxChars = 32;
    edit->SetText(u"abc");
    // A repeat of 5 on three characters must stop at the empty text and not run below it.
    EXPECT_TRUE(edit->OnKeyDown(CGUIEditString3::kKeyBack, 5, 0));
    EXPECT_EQ(guitest::Text(edit->GetText()), u"");
    EXPECT_TRUE(edit->OnKeyDown(CGUIEditString3::kKeyBack, 1, 0)) << "handled on an empty text";
    edit->SetText(u"name");
    // Enter sends its message but returns false, unlike Back Space, and leaves the text as it was.
    // The third argument travels in the message: 0x1C0001 is 1835009 in decimal.
    EXPECT_FALSE(edit->OnKeyDown(CGUIEditString3::kKeyEnter, 1, 0x1C0001));
    EXPECT_EQ(Seen(), (std::vector<std::string>{"5/0/edit_//1835009"}));
    EXPECT_EQ(guitest::Text(edit->GetText()), u"name");
    EXPECT_FALSE(edit->OnKeyDown(0x41, 1, 0));
    edit->SetFont(nullptr);
    EXPECT_TRUE(edit->OnChar(u'a', 1, 0));
    EXPECT_EQ(guitest::Text(edit->GetText()), u"name") << "no font: nothing accepted";
    EXPECT_FALSE(edit->Render(renderer.get()));
}

TEST_F(GuiEditString, FocusReachesTheNearestHandler) {
    CFocusHandler screen;
    screen.Attach(edit);
    edit->KillFocus();
    EXPECT_FALSE(edit->IsFocused());
    float x = 0, y = 0;
    EXPECT_FALSE(edit->CaretTop(x, y)) << "no caret without the focus";
    const int32_t result = edit->OnLButtonDown(10, 10, 1);
    EXPECT_EQ(result & (GUIMouse_Took | GUIMouse_Caught), GUIMouse_Took | GUIMouse_Caught);
    EXPECT_TRUE(edit->IsFocused());
    // Only the first and last changes are fixed, the loss from KillFocus and the gain from the
    // click, so extra notices in between are allowed.
    ASSERT_GE(screen.changes.size(), 2u);
    EXPECT_EQ(screen.changes.front(), std::make_pair(static_cast<CGUIControl3*>(edit), false));
    EXPECT_EQ(screen.changes.back(), std::make_pair(static_cast<CGUIControl3*>(edit), true));
    // The handler is a local that ends with this test while the edit lives on in the fixture, so
    // the link is cut first.
    screen.Detach();
    edit->OnLButtonDown(500, 10, 1);
    EXPECT_TRUE(edit->IsFocused()) << "a miss changes nothing";
}

TEST_F(GuiEditString, TheCaretStandsAfterTheText) {
    edit->SetText(u"abc");
    const float w = static_cast<float>(font->GetTextWidth(u"abc", -1));
    struct Case {
        const char* name;
        uint32_t flags;
        float x, y;
    };
    // The caret stands one unit after the text, and the stroke bit 0x400 moves it two further.
    // Centring cuts to whole numbers before halving: a width of 24 gives 25 / 2 = 12, so x is 112.
    // Right alignment gives 200 + 1 whatever the width. Vertical centring takes half the font
    // height, 8, from the middle of the area, 20.
    const Case cases[] = {
        {"left", 0x40, 1 + w, 0},
        {"stroke", 0x440, 3 + w, 0},
        {"hcenter", 0x41, 100 + static_cast<float>(static_cast<int32_t>(1 + w) / 2), 0},
        {"right", 0x44, 201, 0},
        {"vcenter", 0x42, 1 + w, 20 - 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->m_dwFontTextParams = c.flags;
        float x = 0, y = 0;
        ASSERT_TRUE(edit->CaretTop(x, y));
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
    }
    edit->SetText(u"");
    edit->m_dwFontTextParams = 0x40;
    float x = 0, y = 0;
    ASSERT_TRUE(edit->CaretTop(x, y));
    EXPECT_FLOAT_EQ(x, 1.0f) << "an empty text: one unit right of the anchor";
    // Drawing: four stroke copies (eight with 0x800) and the text.
    edit->SetText(u"ab");
    for (const auto& [flags, copies] : {std::pair{0x40u, 1u}, std::pair{0x440u, 5u}, std::pair{0x840u, 9u}}) {
        edit->m_dwFontTextParams = flags;
        // Both records are emptied so that the count belongs to this pass alone. The last text
        // drawn must have the font colour, which puts the text on top of its strokes.
        font->drawn.clear();
        Device().ClearRecord();
        ASSERT_TRUE(edit->Render(renderer.get()));
        EXPECT_EQ(font->drawn.size(), copies) << flags;
        EXPECT_EQ(font->drawn.back().color, edit->m_dwFontColor);
        EXPECT_EQ(Draws().back().primitive, plat::gfx::PrimitiveType::LineList) << "the caret last";
    }
}

TEST_F(GuiEditString, HitsRecordCopiesAndProperties) {
    edit->m_vPos = {10, 10, 4};
    float depth = 0;
    // The area is 200 by 40 from position (10, 10), and its far edges count as inside: (210, 50)
    // hits and x = 211 misses. The depth reported is the z of the position.
    EXPECT_TRUE(edit->HitTest(210, 50, &depth, true));
    EXPECT_FLOAT_EQ(depth, 4.0f);
    EXPECT_FALSE(edit->HitTest(211, 50, &depth, true));
    edit->m_strFontName.Assign(u"name.fnt");
    edit->m_nMaxChars = 12;
    edit->m_dwFontTextParams = 0x441;
    edit->SetText(u"not stored");
    // The plain and the scrambled form must load to the same control. The records compare equal
    // although the texts differ, because the text is not part of them.
    for (bool scrambled : {false, true}) {
        CountedTree<CGUIControl3> read(guitest::ReadWith(guitest::RecordOf(edit, scrambled), nullptr));
        ASSERT_NE(read.get(), nullptr);
        EXPECT_EQ(guitest::Text(read->GetText()), u"") << "the text is not stored";
        EXPECT_EQ(static_cast<CGUIEditString3*>(read.get())->m_nMaxChars, 12);
        EXPECT_EQ(guitest::RecordOf(read.get()), guitest::RecordOf(edit));
    }
    testing_support::ExpectEveryTruncationFails(guitest::RecordOf(edit), [&](CGFile& f) {
        CountedTree<CGUIControl3> cut(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
        return cut.get() != nullptr;
    });
    // A new edit string starts focused, so the focus is removed first; the copy being unfocused
    // then shows that Clone carries the state over. Unlike the record, Clone also keeps the text
    // and shares the same font.
    edit->KillFocus();
    CountedTree<CGUIEditString3> copy(edit->Clone());
    EXPECT_EQ(guitest::Text(copy->GetText()), u"not stored");
    EXPECT_FALSE(copy->IsFocused());
    EXPECT_EQ(copy->PeekFont(), font.get());
    EXPECT_EQ(edit->GetPropertyCount(), 32 + 8);
    EXPECT_EQ(edit->GetFlagCount(u"m_dwFontTextParams"), 14);
    CEditParamValue value;
    // A float is the wrong type for the flags property, and SetProperty must refuse it rather than
    // convert it.
    value.SetFloat(2);
    EXPECT_FALSE(edit->SetProperty(u"m_dwFontTextParams", value));
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load"};
    testing_support::ExpectEditParamsConformance(*edit, options);
}

}  // namespace
}  // namespace KV3
