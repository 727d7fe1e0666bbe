// One balloon frame on the OpenGL backend (offscreen through EGL): a
// generated 4 x 4 tile atlas of 16-texel tiles (the fill tile green, the
// edge and corner tiles red, the rest blue) laid around a body 32 x 16,
// read back and compared with a tolerance at the middle of each piece.
#include <gtest/gtest.h>

#include <vector>

#include "gui/CGUIBalonMsg3.h"
#include "tests/gui/GuiManagerTestSupport.h"
#include "tests/gui/GuiPixelKit.h"
#include "tests/gui/GuiTestSupport.h"

namespace KV3 {
namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;

using kv3test::Counted;

class GuiBalloonGl : public guitest::GuiPixelTest {
protected:
    void SetUp() override {
        GuiPixelTest::SetUp();
        folder.WriteBytes("tiles.png", kv3test::PngBytes(64, 64, [](uint32_t x, uint32_t y) {
                              const uint32_t column = x / 16, row = y / 16;
                              if (column == 1 && row == 1) return 0xFF00FF00u;
                              if (column < 3 && row < 3) return 0xFFFF0000u;
                              return 0xFF0000FFu;
                          }));
        SetUpWindow(kWidth, kHeight);
    }
};

TEST_F(GuiBalloonGl, TheFrameSurroundsTheBody) {
    if (IsSkipped()) return;
    Counted<CGUIWnd3> window(new CGUIWnd3());
    auto* balloon = guitest::Adopt(window.get(), new CGUIBalonMsg3());
    ASSERT_TRUE(gui->AddWindow(window.get()));
    balloon->m_nTileSize = 16;
    balloon->m_fTextWidth = 0;
    balloon->m_vPos = {32, 24, 0};
    balloon->m_strTexName.Assign(u"tiles.png");
    // An icon 32 x 16 that draws nothing gives the body its size.
    auto* icon = guitest::NewPanel(u"icon", 0, 0, 0, 32, 16);
    balloon->AddChild(icon);
    icon->Release();
    balloon->LoadResources();
    ASSERT_NE(balloon->PeekTexture(), nullptr);
    ASSERT_EQ(balloon->GetBodyRect(), (CGRect{-16, -8, 16, 8, 0}));

    ASSERT_NO_FATAL_FAILURE(DrawGui());
    struct Probe {
        uint32_t x, y, colour;
    };
    const Probe probes[] = {
        {32, 24, 0x00FF00u},  // the fill
        {32, 8, 0xFF0000u},   // the top edge
        {32, 40, 0xFF0000u},  // the bottom edge
        {8, 24, 0xFF0000u},   // the left edge
        {56, 24, 0xFF0000u},  // the right edge
        {8, 8, 0xFF0000u},    // a corner
        {56, 40, 0xFF0000u},  // the opposite corner
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(kv3test::NearColour(Rgb(p.x, p.y), p.colour, 8)) << p.x << "," << p.y << ": " << std::hex
                                                                      << Rgb(p.x, p.y);
    }
}

}  // namespace
}  // namespace KV3
