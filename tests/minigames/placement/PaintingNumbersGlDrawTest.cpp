// The painting and the edge-matching board drawn for real on OpenGL into a
// 128 x 128 target: their regions, tiles and symbols, drawn in batches, give
// the pixels of every piece drawn by itself in the same order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/placement/CGFourNumbersPuzzleLevelObject.h"
#include "minigames/placement/CGGamePaintingLevelObject.h"
#include "objects/ObjectMath.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"
#include "tests/render/FontRendererTestSupport.h"
#include "tests/render/GlPixelTestSupport.h"

namespace KV3 {
namespace paintingnumbersgltest {

using kv3test::Counted;

constexpr int32_t kSize = 128;

class PaintingNumbersGlDrawTest : public kv3test::GlPixelTest<kSize> {
protected:
    void SetUp() override {
        GlPixelTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // 16 x 16 texels, every one of its own colour, some translucent.
        folder.WriteBytes("tiles.png", kv3test::PngBytes(16, 16, [](uint32_t x, uint32_t y) {
                              const uint32_t alpha = (x + y) % 3 == 0 ? 0x90u : 0xFFu;
                              return alpha << 24 | (x * 16u) << 16 | (y * 16u) << 8 | 0x40u;
                          }));
    }

    // Compares the batched frame with the reference frame; the batch must
    // take `batchedDraws` draws (0: any number below the reference's).
    template <class Batched, class Single>
    void ExpectSamePixels(Batched&& batched, Single&& single, uint64_t batchedDraws, uint64_t singleDraws) {
        uint64_t drawn = 0;
        const std::vector<uint32_t> fromBatch = Frame(batched, &drawn);
        uint64_t drawnOneByOne = 0;
        const std::vector<uint32_t> fromSingle = Frame(single, &drawnOneByOne);
        EXPECT_EQ(drawnOneByOne, singleDraws);
        if (batchedDraws > 0) {
            EXPECT_EQ(drawn, batchedDraws);
        } else {
            EXPECT_LT(drawn, singleDraws);
        }
        ASSERT_EQ(fromBatch.size(), fromSingle.size());
        EXPECT_EQ(fromBatch, fromSingle);
    }
};

// ---- Painting ----

// Seven by seven regions of 12 x 12 pixels, 8 apart, so each overlaps its
// neighbours, then two swatches. Over six frames every region shows another
// colour and every byte value comes up in every channel. Region 24 has
// another picture, region 30 coloured vertices under a white paint (both
// still carried by vertex colours), region 31 coloured vertices under a
// coloured paint (drawn in its own forced colour), region 32 translucent
// vertices: the runs are 0-23, 24, 25-30, 31, 32 to the swatches.
TEST_F(PaintingNumbersGlDrawTest, PaintedRegionsInRunsGiveThePixelsOfEachRegionInItsForcedColour) {
    Counted<CGGamePaintingLevelObject> game(new CGGamePaintingLevelObject());
    constexpr int32_t kRegions = 49;
    std::vector<Counted<CGExpSimpleGeometryR>> looks;
    for (int32_t i = 0; i < kRegions + 2; ++i) {
        const uint32_t vertex = i == 30 || i == 31 ? 0xFFC0FF60u : i == 32 ? 0x80FFFFFFu : 0xFFFFFFFFu;
        looks.push_back(SquareLook(i == 24 ? u"top.png" : u"tiles.png", 6.0f, vertex));
        ASSERT_TRUE(looks.back());
        const float x = i < kRegions ? static_cast<float>(8 + 8 * (i % 7)) : 80.0f + 16.0f * (i - kRegions);
        const float y = i < kRegions ? static_cast<float>(8 + 8 * (i / 7)) : 20.0f;
        looks.back()->m_mtrxWorld.SetTranslation(x, y, 0.0f);
        if (i < kRegions) {
            ASSERT_EQ(game->AddNewArrayElement(u"m_arrElements"), i);
            game->m_arrElements.GetItems()[i]->m_pGeometry.Assign(looks.back().get());
        } else {
            ASSERT_EQ(game->AddNewArrayElement(u"m_arrPaints"), i - kRegions);
            game->m_arrPaints.GetItems()[i - kRegions]->m_pPaintNormalGeometry.Assign(looks.back().get());
        }
    }
    const auto oneByOne = [&](bool reversed) {
        const float alpha = game->GetEffectiveAlpha();
        for (int32_t k = 0; k < kRegions; ++k) {
            CGPaintingElement& region = *game->m_arrElements.GetItems()[reversed ? kRegions - 1 - k : k];
            region.m_pGeometry->SetAlpha(alpha);
            region.m_pGeometry->SetColor(region.m_dwDisplayedColor);
            region.m_pGeometry->Render(renderer.get());
        }
        for (CGPaintData* paint : game->m_arrPaints) {
            paint->Swatch()->SetAlpha(alpha);
            paint->Swatch()->Render(renderer.get());
        }
    };
    for (int32_t frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        game->m_fCurAlpha = frame % 2 ? 0.7f : 1.0f;
        for (int32_t i = 0; i < kRegions; ++i) {
            const auto k = static_cast<uint32_t>(i + kRegions * frame);
            const uint32_t rgb = (k & 0xFFu) << 16 | ((3 * k + 85) & 0xFFu) << 8 | ((7 * k + 170) & 0xFFu);
            game->m_arrElements.GetItems()[i]->m_dwDisplayedColor = 0xFF000000u | (i == 30 ? 0xFFFFFFu : rgb);
        }
        ExpectSamePixels([&] { game->Render(renderer.get()); }, [&] { oneByOne(false); }, 5u, kRegions + 2);
    }
    uint64_t draws = 0;
    EXPECT_NE(Frame([&] { oneByOne(true); }, &draws), Frame([&] { oneByOne(false); }, &draws))
        << "the regions overlap, so their order shows";
    game->CleanUp();
}

// ---- Edge-matching board ----

using Numbers = CGFourNumbersPuzzleLevelObject;
using Tile = CGFourNumbersPuzzleElement;

// Each tile with its symbols drawn by itself: the tiles then the carried
// one; `part` 1 draws only tiles, 2 only symbols, 3 both.
void DrawTilesOneByOne(Numbers& game, CGImgFontR& font, CGERenderer* renderer, int32_t part) {
    const float alpha = game.GetEffectiveAlpha();
    const CGVector3* glyphs[] = {&game.m_vGlyphPosLeft, &game.m_vGlyphPosTop, &game.m_vGlyphPosRight,
                                 &game.m_vGlyphPosBottom};
    const auto draw = [&](Tile& tile) {
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(Translation(tile.m_vPos));
        game.m_pTileGeometry->SetAlpha(alpha);
        if (part & 1) game.m_pTileGeometry->Render(renderer);
        for (int32_t edge = 0; edge < 4 && (part & 2); ++edge) {
            const char16_t text[] = {static_cast<char16_t>(tile.m_arrNumbers[edge]), 0};
            renderer->PushWorldMatrix();
            renderer->MultiplyWorldMatrix(Translation(*glyphs[edge]));
            renderer->ApplyTransforms();
            font.DrawText(renderer, text, 0, 0.0f, 0.0f, 0.0f, ColorARGB_ScaleAlpha(game.m_dwFontColor, alpha),
                          game.m_dwFontTextParams);
            renderer->PopWorldMatrix();
        }
        renderer->PopWorldMatrix();
    };
    for (int32_t cell = 0; cell < game.GridCells(); ++cell) {
        if (Tile* tile = game.GridTile(cell)) draw(*tile);
    }
    for (Tile* tile : game.m_arrPuzzle) {
        if (tile != game.Carried()) draw(*tile);
    }
    if (game.Carried()) draw(*game.Carried());
}

// A 3 x 3 board of 16-pixel cells with tiles of 14 x 14 pixels and symbols
// A and B at their edges, the fixed tile and six more in their cells, and
// four in the tray, one of them carried. Up: the top symbol reaches over
// the tile and the bottom symbol of the cell above (drawn before it), the
// others keep inside their tiles, and the tray tiles lie apart: one level
// of grid pieces (a batch of tiles, one of symbols) and one of tray pieces.
// Right: the right symbol lies over the next cell's tile, the tray tiles are
// stacked and the carried one lies over the grid: the pieces are sorted
// into levels, and drawing all tiles before all symbols would change the
// picture.
TEST_F(PaintingNumbersGlDrawTest, NumberTilesAndSymbolsInLevelsGiveThePixelsOfEachTileWithItsSymbols) {
    // The small font of the render tests: A and B drawn, C blank.
    Counted<CGImgFontR> font(kv3test::NewDrawableFont(renderer.get()));
    ASSERT_TRUE(font);
    struct Case {
        const char* name;
        float topSymbolY;
        float rightSymbolX;
        bool stacked;
        uint64_t batchedDraws;
    };
    for (const Case& c : {Case{"up", -3.0f, 5.0f, false, 4u}, Case{"right", 1.0f, 12.0f, true, 0u}}) {
        SCOPED_TRACE(c.name);
        Counted<Numbers> game(new Numbers());
        game->m_rcCellMatrix = {0.0f, 0.0f, 48.0f, 48.0f, 0.0f};
        ASSERT_TRUE(game->SetGridSize(3, 3, true));
        game->m_chStartSymbol = u'A';
        game->m_chEndSymbol = u'B';
        game->m_vGlyphPosLeft = {-4.0f, 4.0f, 0.0f};
        game->m_vGlyphPosTop = {0.0f, c.topSymbolY, 0.0f};
        game->m_vGlyphPosRight = {c.rightSymbolX, 4.0f, 0.0f};
        game->m_vGlyphPosBottom = {0.0f, 8.0f, 0.0f};
        game->m_dwFontColor = 0xE0203080u;
        game->m_pFont.Assign(font.get());
        game->m_pTileGeometry.Adopt(SquareLook(u"tiles.png", 7.0f, 0xFFFFFFFFu).release());
        game->m_fCurAlpha = 0.8f;
        const CGVector3 apart[] = {{72, 12, 0}, {108, 12, 0}, {72, 52, 0}, {108, 52, 0}};
        for (int32_t i = 0; i < 12; ++i) {
            ASSERT_EQ(game->AddNewArrayElement(u"m_arrPuzzle"), i);
            const auto step = static_cast<float>(i);
            const CGVector3 stacked{64.0f + 5.0f * static_cast<float>(i % 4), 10.0f + 6.0f * step, 0.0f};
            game->m_arrPuzzle.GetItems()[i]->m_vDefaultPos = c.stacked || i < 8 ? stacked : apart[i - 8];
        }
        plat::Random::Seed(5);
        game->InitGame();
        ASSERT_EQ(game->m_arrPuzzle.GetCount(), 11) << "the fixed tile is in its cell";
        // The tiles of cells 0-4, 6 and 7 dropped into their cells.
        for (int32_t i = game->m_arrPuzzle.GetCount() - 1; i >= 0; --i) {
            Tile* tile = game->m_arrPuzzle.GetItems()[i];
            if (tile->m_nSolutionCell < 0) {
                for (int32_t edge = 0; edge < 4; ++edge) tile->m_arrNumbers[edge] = edge % 2 ? u'B' : u'A';
                continue;
            }
            if (tile->m_nSolutionCell == 8) continue;
            const CGVector2 centre = game->CellCentre(tile->m_nSolutionCell);
            tile->m_vPos = {centre.x, centre.y, 0.0f};
            ASSERT_TRUE(game->TryDrop(*tile));
            game->m_arrPuzzle.RemoveAt(i);
        }
        ASSERT_EQ(game->m_arrPuzzle.GetCount(), 4);
        // A press on the first tray tile picks up the last tile under it.
        const CGVector3 from = game->m_arrPuzzle.GetItems()[0]->m_vPos;
        game->OnMouseLBtnDown(from.x, from.y, 0);
        ASSERT_NE(game->Carried(), nullptr);
        const CGVector3 to = c.stacked ? CGVector3{44.0f, 36.0f, 0.0f} : CGVector3{108.0f, 92.0f, 0.0f};
        game->OnMouseMove(to.x, to.y, 0);

        ExpectSamePixels([&] { game->Render(renderer.get()); },
                         [&] { DrawTilesOneByOne(*game.get(), *font.get(), renderer.get(), 3); }, c.batchedDraws,
                         12u * 5u);
        if (c.stacked) {
            uint64_t draws = 0;
            const auto grouped = [&] {
                DrawTilesOneByOne(*game.get(), *font.get(), renderer.get(), 1);
                DrawTilesOneByOne(*game.get(), *font.get(), renderer.get(), 2);
            };
            EXPECT_NE(Frame(grouped, &draws),
                      Frame([&] { DrawTilesOneByOne(*game.get(), *font.get(), renderer.get(), 3); }, &draws))
                << "tiles cover symbols drawn before them";
        }
        game->CleanUp();
    }
}

}  // namespace paintingnumbersgltest
}  // namespace KV3
