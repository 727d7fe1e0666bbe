// The fill button on the OpenGL backend (offscreen through EGL): the
// Disabled quadrant of its texture with the Normal quadrant laid over its
// left half at the fill alpha, read back and compared with a tolerance.
#include <gtest/gtest.h>

#include <vector>

#include "gui/CGUIFillButton3.h"
#include "tests/gui/GuiManagerTestSupport.h"
#include "tests/gui/GuiPixelKit.h"

namespace KV3 {
namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 32;

using kv3test::Counted;

class GuiFillButtonGl : public guitest::GuiPixelTest {
protected:
    void SetUp() override {
        GuiPixelTest::SetUp();
        // Normal red, MouseOver green, MousePressed blue, Disabled white.
        folder.WriteBytes("quads.png", kv3test::PngBytes(8, 8, [](uint32_t x, uint32_t y) {
                              if (y < 4) return x < 4 ? 0xFFFF0000u : 0xFF00FF00u;
                              return x < 4 ? 0xFF0000FFu : 0xFFFFFFFFu;
                          }));
        SetUpWindow(kWidth, kHeight);
    }
};

TEST_F(GuiFillButtonGl, HalfFilledFromTheLeft) {
    if (IsSkipped()) return;
    Counted<CGUIWnd3> window(new CGUIWnd3());
    auto* button = guitest::Adopt(window.get(), new CGUIFillButton3());
    ASSERT_TRUE(gui->AddWindow(window.get()));
    button->m_rcButtonRect = {0, 0, kWidth, kHeight, 0};
    button->m_nFillMode = CGUIFillButton3::kLeftToRight;
    button->m_strTexFilename.Assign(u"quads.png");
    button->LoadTexture();
    ASSERT_NE(button->PeekTexture(), nullptr);
    button->SetFillProgress(5.0f, 10.0f);
    ASSERT_EQ(button->GetStateFlags(), uint32_t{GUICtrlState_Disabled});

    ASSERT_NO_FATAL_FAILURE(DrawGui());
    // Away from the quadrants' edges, where the filter mixes neighbours:
    // red at 0.8 over white, 255, 51, 51, then white.
    for (auto [x, y] : {std::pair{12u, 12u}, std::pair{16u, 16u}, std::pair{24u, 20u}}) {
        EXPECT_TRUE(kv3test::NearColour(Rgb(x, y), 0xFF3333u, 3)) << x << "," << y << ": " << std::hex << Rgb(x, y);
    }
    for (auto [x, y] : {std::pair{40u, 12u}, std::pair{48u, 16u}, std::pair{52u, 20u}}) {
        EXPECT_TRUE(kv3test::NearColour(Rgb(x, y), 0xFFFFFFu, 3)) << x << "," << y << ": " << std::hex << Rgb(x, y);
    }
}

}  // namespace
}  // namespace KV3
