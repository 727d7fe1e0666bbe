// The GUI manager's first pass on the OpenGL backend (offscreen through
// EGL): a window behind, the shade under the active ShadeOther window and a
// static text with its box on that window, over a cleared target, read back
// and compared with a tolerance.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/CStrLocTable.h"
#include "gui/CGUIStaticText3.h"
#include "tests/gui/GuiFontSupport.h"
#include "tests/gui/GuiManagerTestSupport.h"
#include "tests/gui/GuiPixelKit.h"
#include "tests/render/FontRendererTestSupport.h"

namespace KV3 {
namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 32;

using kv3test::Counted;

class GuiManagerGl : public guitest::GuiPixelTest {
protected:
    void SetUp() override {
        GuiPixelTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(kv3test::CopyTextEffect(folder));
        SetUpWindow(kWidth, kHeight);
        if (IsSkipped()) return;
        font.reset(guitest::NewSmallFont(renderer.get()));
        ASSERT_NE(font.get(), nullptr);
    }
    void TearDown() override {
        font.reset();
        GuiPixelTest::TearDown();
    }

    // A window holding one static text with a box in the colour given.
    CGUIStaticText3* AddWindow(const char16_t* id, float z, uint32_t wndFlags, const CGRect& area, uint32_t back) {
        Counted<CGUIWnd3> window(new CGUIWnd3());
        window->SetID(id);
        window->m_vPos.z = z;
        window->m_nGUIWndFlags = static_cast<int32_t>(wndFlags);
        auto* text = guitest::Adopt(window.get(), new CGUIStaticText3());
        text->m_blDrawBack = true;
        text->m_dwBackColor = back;
        text->SetTextArea(area);
        window->RecalcChildrenRect();
        EXPECT_TRUE(gui->AddWindow(window.get()));
        if (wndFlags & GUIWnd_ShadeOther) gui->ActivateWindow(window.get());
        return text;
    }

    Counted<CGImgFontR> font;
};

TEST_F(GuiManagerGl, AShadedWindowWithAStaticTextOverAClearedTarget) {
    if (IsSkipped()) return;
    // Behind: a white box over the whole target, no text.
    AddWindow(u"back", 5, 0, {0, 0, kWidth, kHeight, 0}, 0xFFFFFFFFu);
    // In front: a green box hugging the text "hi" at (8, 8), margins 4.
    CGUIStaticText3* text = AddWindow(u"front", 1, GUIWnd_ShadeOther, {8, 8, 56, 24, 0}, 0xFF00FF00u);
    text->SetFont(font.get());
    text->SetText(u"hi");
    ASSERT_EQ(text->GetTextBlock().GetLineCount(), 1);
    const int32_t widest = text->GetTextBlock().GetWidestLine();
    ASSERT_GT(widest, 0);

    ASSERT_NO_FATAL_FAILURE(DrawGui(true));

    // White dimmed by black at alpha 176: 255 x (1 - 176 / 255) = 79.
    for (auto [x, y] : {std::pair{1u, 1u}, std::pair{60u, 2u}, std::pair{2u, 30u}, std::pair{62u, 30u}}) {
        EXPECT_TRUE(kv3test::NearColour(Rgb(x, y), 0x4F4F4Fu, 2)) << x << "," << y;
    }
    // The box: green from 4 to 8 + widest + 4 across, 4 to 28 down.
    const uint32_t boxRight = static_cast<uint32_t>(8 + widest + 4);
    EXPECT_TRUE(kv3test::NearColour(Rgb(5, 20), 0x00FF00u, 2));
    EXPECT_TRUE(kv3test::NearColour(Rgb(boxRight - 2, 26), 0x00FF00u, 2));
    EXPECT_TRUE(kv3test::NearColour(Rgb(boxRight + 2, 20), 0x4F4F4Fu, 2)) << "the box hugs the text";
    // The glyph of 'h': white cells over the box.
    EXPECT_TRUE(kv3test::NearColour(Rgb(10, 11), 0xFFFFFFu, 2));
}

}  // namespace
}  // namespace KV3
