// A window with an inventory bar of three items over grey cells and a target
// list of one line, drawn on the OpenGL backend (offscreen through EGL), read
// back and compared with a tolerance.
#include <gtest/gtest.h>

#include <vector>

#include "gamegui/CGUIInventory3.h"
#include "gamegui/CGUITargetList3.h"
#include "gui/CGUIManager3.h"
#include "render/CGImgFontR.h"
#include "scene/CGTargetString.h"
#include "tests/gamegui/GameGuiTestSupport.h"
#include "tests/gui/GuiFontSupport.h"
#include "tests/gui/GuiPixelKit.h"
#include "tests/render/FontRendererTestSupport.h"

namespace KV3 {
namespace {

constexpr uint32_t kWidth = 128;
constexpr uint32_t kHeight = 96;

using gameguitest::CItem;
using gameguitest::Held;
using gameguitest::SLevel;

class GameGuiGl : public guitest::GuiPixelTest {
protected:
    void SetUp() override {
        GuiPixelTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(kv3test::CopyTextEffect(folder));
        SetUpWindow(kWidth, kHeight);
    }
};

TEST_F(GameGuiGl, ABarOfThreeItemsAndATargetList) {
    if (IsSkipped()) return;
    SLevel scene;
    const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int32_t i = 0; i < 3; ++i) {
        CItem* item = scene.Add(std::u16string(1, u'a' + i).c_str(), 2, i);
        item->m_dwColor = colours[i];
    }
    Held<CGTargetString> target(new CGTargetString(u"t"));
    target->m_strText.Assign(u"A");
    scene.level->AddTargetString(target.get(), false);

    Held<CGUIWnd3> window(new CGUIWnd3());
    // 3 cells of 32 with gaps of 1 in 100 x 34: the first cell spans 1 to 33.
    auto* bar = guitest::Adopt(window.get(), new CGUIInventory3());
    bar->m_rcArea = {0.0f, 0.0f, 100.0f, 34.0f, 0.0f};
    bar->m_nInventoryCategory = 2;
    bar->m_blDrawInvBack = true;
    bar->m_dwInvBackColor = 0xFF808080u;
    Held<CGImgFontR> font(guitest::NewSmallFont(renderer.get()));
    ASSERT_NE(font.get(), nullptr);
    auto* list = guitest::Adopt(window.get(), new CGUITargetList3());
    list->m_vPos = {0.0f, 40.0f, 0.0f};
    list->m_rcArea = {0.0f, 0.0f, 120.0f, 20.0f, 0.0f};
    list->TakeAreaWidth();
    list->SetFont(font.get());
    ASSERT_TRUE(gui->AddWindow(window.get()));
    window->AttachLevel(scene.root.get());
    bar->Rebuild();
    ASSERT_EQ(list->GetEntryCount(), 1);

    ASSERT_NO_FATAL_FAILURE(DrawGui());
    struct Probe {
        uint32_t x, y, colour;
    } probes[] = {
        {17, 17, 0xFF0000u}, {50, 17, 0x00FF00u}, {83, 17, 0x0000FFu},  // the items at their cell centres
        {30, 17, 0x808080u}, {4, 30, 0x808080u},                        // cell backs around them
        {110, 17, 0x000000u},                                           // right of the grid
        {100, 55, 0x000000u},                                           // right of the text
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(kv3test::NearColour(Rgb(p.x, p.y), p.colour, 3))
            << p.x << "," << p.y << ": " << std::hex << Rgb(p.x, p.y);
    }
    // "1) A" in the white glyph boxes of the small font, on the list's line.
    int white = 0;
    for (uint32_t y = 40; y < 60; ++y) {
        for (uint32_t x = 0; x < 40; ++x) white += kv3test::NearColour(Rgb(x, y), 0xFFFFFFu, 3) ? 1 : 0;
    }
    EXPECT_GE(white, 3 * 6 * 8) << "the numbered line is not drawn";
    window->AttachLevel(nullptr);
}

// The HUD sets its bar above its container's origin: the bar's cells and
// items show over the bar's whole area wherever it stands, and only what
// runs below its bottom edge is cut.
TEST_F(GameGuiGl, ABarAboveItsParentsOriginShowsBothRowsAndCutsBelowItself) {
    if (IsSkipped()) return;
    SLevel scene;
    const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    CItem* items[3] = {};
    for (int32_t i = 0; i < 3; ++i) {
        items[i] = scene.Add(std::u16string(1, u'a' + i).c_str(), 2, i);
        items[i]->m_dwColor = colours[i];
    }
    // The second item (first column, second row) is taller than its cell.
    items[1]->m_fSize = 40.0f;

    Held<CGUIWnd3> window(new CGUIWnd3());
    window->m_vPos = {0.0f, 50.0f, 0.0f};
    // Cells of 32 with gaps of 1 in 100 x 67 from (0, 10) on screen: rows
    // span 11 to 43 and 44 to 76, columns 1 to 33 and 34 to 66.
    auto* bar = guitest::Adopt(window.get(), new CGUIInventory3());
    bar->m_vPos = {0.0f, -40.0f, 0.0f};
    bar->m_rcArea = {0.0f, 0.0f, 100.0f, 67.0f, 0.0f};
    bar->m_nInventoryCategory = 2;
    bar->m_blDrawInvBack = true;
    bar->m_dwInvBackColor = 0xFF808080u;
    ASSERT_TRUE(gui->AddWindow(window.get()));
    window->AttachLevel(scene.root.get());
    bar->Rebuild();

    ASSERT_NO_FATAL_FAILURE(DrawGui());
    struct Probe {
        uint32_t x, y, colour;
    } probes[] = {
        {17, 27, 0xFF0000u}, {50, 27, 0x0000FFu},  // the first row's items at their cell centres
        {17, 50, 0x00FF00u}, {17, 75, 0x00FF00u},  // the second row's item down to the bar's bottom
        {50, 60, 0x808080u},                       // the second row's cell back
        {17, 78, 0x000000u},                       // the tall item below the bar is cut
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(kv3test::NearColour(Rgb(p.x, p.y), p.colour, 3))
            << p.x << "," << p.y << ": " << std::hex << Rgb(p.x, p.y);
    }
    window->AttachLevel(nullptr);
}

// The colour of the background texture's cell in column i and row j of its
// 4 x 4 grid of cells.
uint32_t CellColour(uint32_t i, uint32_t j) {
    return 0xFF000000u | (0x40u * i + 0x20u) << 16 | (0x40u * j + 0x20u) << 8;
}

TEST_F(GameGuiGl, TheTargetListsBackgroundTakesNinePiecesOfItsTexture) {
    if (IsSkipped()) return;
    folder.WriteBytes("back.png", kv3test::PngBytes(16, 16, [](uint32_t x, uint32_t y) {
                          return CellColour(x / 4, y / 4);
                      }));
    SLevel scene;
    Held<CGTargetString> target(new CGTargetString(u"t"));
    target->m_strText.Assign(u"A");
    scene.level->AddTargetString(target.get(), false);
    Held<CGUIWnd3> window(new CGUIWnd3());
    Held<CGImgFontR> font(guitest::NewSmallFont(renderer.get()));
    ASSERT_NE(font.get(), nullptr);
    auto* list = guitest::Adopt(window.get(), new CGUITargetList3());
    list->m_vPos = {20.0f, 44.0f, 0.0f};
    list->m_rcArea = {0.0f, 0.0f, 80.0f, 32.0f, 0.0f};  // one line: the extent is 16 high
    list->TakeAreaWidth();
    list->SetFont(font.get());
    ASSERT_TRUE(gui->AddWindow(window.get()));
    list->m_strTexName.Assign(u"back.png");
    list->LoadBackTexture();
    ASSERT_NE(list->PeekBackTexture(), nullptr);
    list->SetTargetSource(scene.level.get());

    ASSERT_NO_FATAL_FAILURE(DrawGui());
    // The area spans x 20-100 and the line y 44-60; the border 16 around.
    struct Probe {
        uint32_t x, y, i, j;
    } probes[] = {
        {80, 52, 1, 1},  {12, 52, 0, 1},  {108, 52, 2, 1}, {60, 36, 1, 0}, {60, 68, 1, 2},
        {12, 36, 0, 0},  {108, 36, 2, 0}, {12, 68, 0, 2},  {108, 68, 2, 2},
    };
    for (const Probe& p : probes) {
        const uint32_t expected = CellColour(p.i, p.j) & 0x00FFFFFFu;
        EXPECT_TRUE(kv3test::NearColour(Rgb(p.x, p.y), expected, 3))
            << p.x << "," << p.y << ": " << std::hex << Rgb(p.x, p.y) << " for cell " << p.i << "," << p.j;
    }
    EXPECT_TRUE(kv3test::NearColour(Rgb(60, 84), 0x000000u, 3)) << "below the border";
}

}  // namespace
}  // namespace KV3
