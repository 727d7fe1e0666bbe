// The tile boards drawn for real on OpenGL into a 64 x 64 target: their
// plain tiles in one batch give the pixels of every tile drawn by itself in
// the board's order, hovered, selected, sliding tiles and marks included.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/CGColor.h"
#include "minigames/common/MiniGameSupport.h"
#include "minigames/tiles/CGCatalogLevelObject.h"
#include "minigames/tiles/CGGame15LevelObject.h"
#include "minigames/tiles/CGGameSimple15LevelObject.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "tests/render/GlPixelTestSupport.h"

namespace KV3::tileboardsgltest {
namespace {

using kv3test::Counted;

constexpr int32_t kSize = 64;

// The board's top-left corner, where it draws from.
CGVector3 Origin(const CGMiniGameLevelObject& game) {
    return {game.m_vPos.x + game.m_rcGame.left, game.m_vPos.y + game.m_rcGame.top, game.m_vPos.z};
}

class TileBoardsGlDrawTest : public kv3test::GlPixelTest<kSize> {
protected:
    void SetUp() override {
        GlPixelTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        WriteTexelPicture("picture.png");
    }

    // Compares the board's frame with the reference frame of its tiles
    // drawn one by one; the board must take `boardDraws` draws.
    template <class Board, class Single>
    void ExpectSamePixels(Board&& board, Single&& single, uint64_t boardDraws, uint64_t singleDraws) {
        uint64_t drawn = 0;
        uint64_t drawnOneByOne = 0;
        ExpectSameFrame(board, single, &drawn, &drawnOneByOne);
        EXPECT_EQ(drawn, boardDraws);
        EXPECT_EQ(drawnOneByOne, singleDraws);
    }

    // One tile as the boards draw it: `texel` is the top-left corner of its
    // part of the picture, `texels` its side there.
    void Tile(CGERTexture* texture, const CGRect& rect, uint32_t color, float u, float v, float texels,
              const CGVector2& textureSize) {
        renderer->DrawTexturedRect(texture, rect, color, u / textureSize.x, v / textureSize.y,
                                   (u + texels) / textureSize.x, (v + texels) / textureSize.y);
    }
};

// A shuffled 4 x 4 sliding board, translucent, the hovered tile of another
// picture and one cell empty.
TEST_F(TileBoardsGlDrawTest, SlidingTilesInOneBatchGiveThePixelsOfEachTile) {
    Counted<CGGame15LevelObject> game(new CGGame15LevelObject());
    game->SetResourceContext(renderer.get(), nullptr);
    game->m_vPos = {6.0f, 4.0f, 0.0f};
    game->m_rcGame = {2.0f, 4.0f, 50.0f, 52.0f, 0.0f};
    game->m_fCurAlpha = 0.75f;
    game->m_strStateTexFilename.Assign(u"picture.png");
    game->m_strOverTexFilename.Assign(u"top.png");
    ASSERT_TRUE(game->LoadTextures());
    game->m_fTileWidth = 4.0f;
    game->m_fTileHeight = 4.0f;
    game->m_nRows = 4;
    game->m_nCols = 4;
    plat::Random::Seed(4);
    game->Reset();
    ASSERT_EQ(game->m_arrBoard.GetCount(), 16);
    ASSERT_GE(game->m_nEmptyCell, 0);
    game->m_nHoverCell = game->m_nEmptyCell == 5 ? 6 : 5;

    const auto oneByOne = [&] {
        MiniGame_PushOrigin(*game, renderer.get(), Origin(*game), true);
        const uint32_t color = ColorARGB_ScaleAlpha(0xFFFFFFFFu, game->GetEffectiveAlpha());
        for (int32_t c = 0; c < 16; ++c) {
            if (c == game->m_nEmptyCell) continue;
            CGERTexture* texture = c == game->m_nHoverCell ? game->m_pOverTex.Peek() : game->m_pStateTex.Peek();
            const uint32_t t = game->m_arrBoard.GetItems()[c];
            const auto left = static_cast<float>(12 * (c % 4));
            const auto top = static_cast<float>(12 * (c / 4));
            Tile(texture, {left, top, left + 12.0f, top + 12.0f, 0.0f}, color, 4.0f * static_cast<float>(t % 4),
                 4.0f * static_cast<float>(t / 4), 4.0f, game->m_vTexSize);
        }
        MiniGame_PopOrigin(renderer.get());
    };
    ExpectSamePixels([&] { game->Render(renderer.get()); }, oneByOne, 2u, 15u);
    game->CleanUp();
}

// A 4 x 4 swap board, translucent, a selected and a hovered tile (each of
// its own picture) and two tiles half way through a swap, each over one of
// those: the sliding tiles are drawn after every resting tile.
TEST_F(TileBoardsGlDrawTest, SwapTilesInOneBatchGiveThePixelsOfEachTileWithTheSlidingOnesOnTop) {
    Counted<CGGameSimple15LevelObject> game(new CGGameSimple15LevelObject());
    game->SetResourceContext(renderer.get(), nullptr);
    game->m_vPos = {4.0f, 6.0f, 0.0f};
    game->m_rcGame = {4.0f, 2.0f, 52.0f, 50.0f, 0.0f};
    game->m_fCurAlpha = 0.75f;
    game->m_strStateTexFilename.Assign(u"picture.png");
    game->m_strOverTexFilename.Assign(u"top.png");
    game->m_strSelectTexFilename.Assign(u"bottom.png");
    ASSERT_TRUE(game->LoadTextures());
    game->m_fTileWidth = 4.0f;
    game->m_fTileHeight = 4.0f;
    game->m_nRows = 4;
    game->m_nCols = 4;
    game->m_nTexCols = 4;
    game->m_arrBoard.Reset();
    for (uint32_t c = 0; c < 16; ++c) game->m_arrBoard.AppendValue((c * 7 + 3) % 16);
    game->m_nHoverCell = 8;
    game->m_nSelectedCell = 11;
    game->m_nSlideCellA = 9;
    game->m_nSlideCellB = 10;
    game->m_vSlideOffset = {-12.0f, 0.0f};
    game->m_fSlideTime = 0.25f;

    bool slidesFirst = false;
    const auto oneByOne = [&] {
        MiniGame_PushOrigin(*game, renderer.get(), Origin(*game), false);
        const uint32_t color = ColorARGB_ScaleAlpha(0xFFFFFFFFu, game->GetEffectiveAlpha());
        const auto tile = [&](CGERTexture* texture, int32_t c, float dx) {
            const uint32_t t = game->m_arrBoard.GetItems()[c];
            const auto left = static_cast<float>(12 * (c % 4)) + dx;
            const auto top = static_cast<float>(12 * (c / 4));
            Tile(texture, {left, top, left + 12.0f, top + 12.0f, 0.0f}, color, 4.0f * static_cast<float>(t % 4),
                 4.0f * static_cast<float>(t / 4), 4.0f, game->m_vTexSize);
        };
        const auto slides = [&] {
            tile(game->m_pStateTex.Peek(), 9, -6.0f);
            tile(game->m_pStateTex.Peek(), 10, 6.0f);
        };
        if (slidesFirst) slides();
        for (int32_t c = 0; c < 16; ++c) {
            if (c == 9 || c == 10) continue;
            CGERTexture* texture = game->m_pStateTex.Peek();
            if (c == 11) texture = game->m_pSelectTex.Peek();
            if (c == 8) texture = game->m_pOverTex.Peek();
            tile(texture, c, 0.0f);
        }
        if (!slidesFirst) slides();
        MiniGame_PopOrigin(renderer.get());
    };
    // The hovered, the selected, the plain and the sliding tiles.
    ExpectSamePixels([&] { game->Render(renderer.get()); }, oneByOne, 3u, 16u);
    // The fixture shows order: the sliding tiles drawn first give other pixels.
    uint64_t draws = 0;
    const std::vector<uint32_t> onTop = Frame(oneByOne, &draws);
    slidesFirst = true;
    EXPECT_NE(Frame(oneByOne, &draws), onTop);
    game->CleanUp();
}

// A catalogue of 4 x 6 pictures shown through a 3 x 4 window scrolled by
// one each way, some tiles marked right or wrong, the hovered one marked.
TEST_F(TileBoardsGlDrawTest, CatalogueTilesAndMarksInABatchEachGiveThePixelsOfEachTileAndItsMark) {
    Counted<CGCatalogLevelObject> game(new CGCatalogLevelObject());
    game->SetResourceContext(renderer.get(), nullptr);
    game->m_vPos = {3.0f, 5.0f, 0.0f};
    game->m_rcGame = {3.0f, 3.0f, 51.0f, 39.0f, 0.0f};
    game->m_fCurAlpha = 0.75f;
    game->m_strStateTexFilename.Assign(u"picture.png");
    game->m_strOverTexFilename.Assign(u"top.png");
    game->m_strCheckTexFilename.Assign(u"noise.png");
    ASSERT_TRUE(game->LoadTextures());
    game->m_nRealRows = 4;
    game->m_nRealCols = 6;
    game->m_nShowRows = 3;
    game->m_nShowCols = 4;
    game->m_fRealTileWidth = 12.0f;
    game->m_fRealTileHeight = 12.0f;
    game->m_fTexTileWidth = 2.0f;
    game->m_fTexTileHeight = 2.0f;
    game->Reset();
    ASSERT_EQ(game->m_arrCellStates.GetCount(), 24);
    game->m_nRowScroll = 1;
    game->m_nColScroll = 1;
    int32_t marks = 0;
    for (int32_t cell = 0; cell < 24; ++cell) {
        const int32_t state = cell % 3 == 0 ? CGCatalogLevelObject::kCellRight
                              : cell % 3 == 1 ? CGCatalogLevelObject::kCellWrong
                                              : CGCatalogLevelObject::kCellOpen;
        game->m_arrCellStates.GetItems()[cell] = state;
        const bool shown = cell / 6 >= 1 && cell % 6 >= 1 && cell % 6 <= 4;
        if (shown && state != CGCatalogLevelObject::kCellOpen) ++marks;
    }
    game->m_nHoverCell = 9;  // row 1, column 3: marked right

    const auto oneByOne = [&] {
        MiniGame_PushOrigin(*game, renderer.get(), Origin(*game), true);
        const uint32_t color = ColorARGB_ScaleAlpha(0xFFFFFFFFu, game->GetEffectiveAlpha());
        for (int32_t wr = 0; wr < 3; ++wr) {
            for (int32_t wc = 0; wc < 4; ++wc) {
                const int32_t cell = (wr + 1) * 6 + wc + 1;
                CGERTexture* texture = cell == 9 ? game->m_pOverTex.Peek() : game->m_pStateTex.Peek();
                const auto left = static_cast<float>(12 * wc);
                const auto top = static_cast<float>(12 * wr);
                const CGRect rect{left, top, left + 12.0f, top + 12.0f, 0.0f};
                Tile(texture, rect, color, 2.0f * static_cast<float>(wc + 1), 2.0f * static_cast<float>(wr + 1), 2.0f,
                     game->m_vTexSize);
                const int32_t state = game->m_arrCellStates.GetItems()[cell];
                if (state == CGCatalogLevelObject::kCellOpen) continue;
                const float half = game->m_vCheckExtent.x / 2.0f;
                const float u = state == CGCatalogLevelObject::kCellRight ? 0.0f : half;
                renderer->DrawTexturedRect(game->m_pCheckTex.Peek(), rect, color, u, 0.0f, u + half,
                                           game->m_vCheckExtent.y);
            }
        }
        MiniGame_PopOrigin(renderer.get());
    };
    ASSERT_GT(marks, 0);
    // The plain tiles, the hovered one, the marks.
    ExpectSamePixels([&] { game->Render(renderer.get()); }, oneByOne, 3u, 12u + static_cast<uint64_t>(marks));
    game->CleanUp();
}

}  // namespace
}  // namespace KV3::tileboardsgltest
