// The placement boards drawn for real on OpenGL into a 64 x 64 target: their
// tiles and pieces, drawn in batches, give the pixels of every piece drawn by
// itself in the same order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/placement/CGGameGraphLevelObject.h"
#include "minigames/placement/CGGamePipeLevelObject.h"
#include "minigames/placement/CGGameRotateRectLevelObject.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGERenderer.h"
#include "tests/render/GlPixelTestSupport.h"

namespace KV3 {
namespace placementboardsgltest {

using kv3test::Counted;

constexpr int32_t kSize = 64;

class PlacementBoardsGlDrawTest : public kv3test::GlPixelTest<kSize> {
protected:
    void SetUp() override {
        GlPixelTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // 16 x 16 texels, every one of its own colour.
        folder.WriteBytes("tiles.png", kv3test::PngBytes(16, 16, [](uint32_t x, uint32_t y) {
                              return 0xFF000000u | (x * 16u) << 16 | (y * 16u) << 8 | 0x40u;
                          }));
    }

    // Compares the batched frame with the reference frame; the board must
    // have drawn something and the batch must take at most `batchedDraws`.
    template <class Batched, class Single>
    void ExpectSamePixels(Batched&& batched, Single&& single, uint64_t batchedDraws, uint64_t singleDraws) {
        uint64_t drawn = 0;
        const std::vector<uint32_t> fromBatch = Frame(batched, &drawn);
        EXPECT_EQ(drawn, batchedDraws);
        uint64_t drawnOneByOne = 0;
        const std::vector<uint32_t> fromSingle = Frame(single, &drawnOneByOne);
        EXPECT_EQ(drawnOneByOne, singleDraws);
        ASSERT_EQ(fromBatch.size(), fromSingle.size());
        EXPECT_EQ(fromBatch, fromSingle);
        EXPECT_NE(fromSingle[20 * kSize + 20], fromSingle[0]) << "the board drew something";
    }
};

// Six tiles in a row, each overlapping the next, the third hovered and the
// fifth half way through a slide over the fourth: drawing order shows.
TEST_F(PlacementBoardsGlDrawTest, NodeBoardTilesInOneBatchKeepTheOrderOfOverlappingTiles) {
    using Graph = CGGameGraphLevelObject;
    Counted<Graph> game(new Graph());
    game->SetResourceContext(renderer.get(), nullptr);
    game->m_strTexFilename.Assign(u"tiles.png");
    ASSERT_TRUE(game->LoadTexture());
    game->m_vTexTileSize = {2.0f, 8.0f};
    constexpr int32_t kNodes = 7;
    for (int32_t i = 0; i < kNodes; ++i) {
        ASSERT_EQ(game->AddNewArrayElement(u"m_arrNodes"), 1);
        Graph::CGGraphNode* node = game->m_arrNodes.GetItems()[i];
        const auto left = static_cast<float>(2 + 9 * i);
        node->m_rc = {left, 14.0f, left + 14.0f, 30.0f, 0.0f};
        node->m_nTile = i == kNodes - 1 ? -1 : (i * 5) % kNodes;
    }
    game->m_nHoverNode = 2;
    game->m_nSlidingNode = 4;
    game->m_vSlide = {-9.0f, 3.0f};
    game->m_fSlideTime = Graph::kSlideSeconds / 2.0f;

    const auto oneByOne = [&] {
        std::vector<int32_t> tiles;
        for (const Graph::CGGraphNode* node : game->m_arrNodes) tiles.push_back(node->m_nTile);
        for (int32_t shown = 0; shown < kNodes; ++shown) {
            for (int32_t i = 0; i < kNodes; ++i) game->m_arrNodes.GetItems()[i]->m_nTile = i == shown ? tiles[i] : -1;
            game->Render(renderer.get());
        }
        for (int32_t i = 0; i < kNodes; ++i) game->m_arrNodes.GetItems()[i]->m_nTile = tiles[i];
    };
    ExpectSamePixels([&] { game->Render(renderer.get()); }, oneByOne, 1u, kNodes - 1);
    game->CleanUp();
}

// A 4 x 4 board of shuffled tiles with the hover frame over a block: the
// tiles in one batch, then the frame over them.
TEST_F(PlacementBoardsGlDrawTest, RotatingTilesInOneBatchGiveThePixelsOfEachTileAndTheFrameOverThem) {
    Counted<CGGameRotateRectLevelObject> game(new CGGameRotateRectLevelObject());
    game->m_rcGame = {0.0f, 0.0f, 48.0f, 48.0f, 0.0f};
    game->SetResourceContext(renderer.get(), nullptr);
    game->m_strGameTexFilename.Assign(u"tiles.png");
    game->m_strOverRectTexFilename.Assign(u"top.png");
    game->LoadTextures();
    ASSERT_TRUE(game->m_pGameTexture && game->m_pOverTexture);
    ASSERT_TRUE(game->SetRows(4));
    ASSERT_TRUE(game->SetCols(4));
    ASSERT_EQ(game->m_arrBoard.GetCount(), 16);
    for (int32_t cell = 0; cell < 16; ++cell) game->m_arrBoard.GetItems()[cell] = (cell * 5 + 3) % 16;
    game->m_fTileWidth = 4.0f;
    game->m_fTileHeight = 4.0f;
    game->m_nMisplaced = 1;
    game->m_nHovered = 5;
    game->m_fTurnTimer = 0.0f;

    const auto oneByOne = [&] {
        const uint32_t color = 0xFFFFFFFFu;
        const CGVector2 size = game->m_vTextureSize;
        const float tw = game->m_fTileWidth;
        const float th = game->m_fTileHeight;
        for (int32_t cell = 0; cell < 16; ++cell) {
            const int32_t tile = game->m_arrBoard.GetItems()[cell];
            const float u0 = tw * static_cast<float>(tile % game->m_nTexCols);
            const float v0 = th * static_cast<float>(tile / game->m_nTexCols);
            const auto left = static_cast<float>(12 * (cell % 4));
            const auto top = static_cast<float>(12 * (cell / 4));
            renderer->DrawTexturedRect(game->m_pGameTexture.Peek(), {left, top, left + 12.0f, top + 12.0f, 0.0f},
                                       color, u0 / size.x, v0 / size.y, (u0 + tw) / size.x, (v0 + th) / size.y);
        }
        // Block 5 (row 1, column 1): its two cells each way, about the corner it turns round.
        renderer->DrawTexturedRect(game->m_pOverTexture.Peek(), {12.0f, 12.0f, 36.0f, 36.0f, 0.0f}, color, 0.0f,
                                   0.0f, game->m_vOverUVScale.x, game->m_vOverUVScale.y);
    };
    ExpectSamePixels([&] { game->Render(renderer.get()); }, oneByOne, 2u, 17u);
    game->CleanUp();
}

// Six turned pieces in a row, each overlapping the next, each with a
// material of its own; the fourth of another picture: the runs before and
// after it are drawn in one batch each.
TEST_F(PlacementBoardsGlDrawTest, PipePiecesOfOnePictureInRunsGiveThePixelsOfEachPieceTurnedByItself) {
    Counted<CGGamePipeLevelObject> game(new CGGamePipeLevelObject());
    game->m_rcGame = {0.0f, 0.0f, 64.0f, 64.0f, 0.0f};
    game->m_fCurAlpha = 0.75f;
    constexpr int32_t kPieces = 6;
    std::vector<Counted<CGExpSimpleGeometryR>> looks;
    for (int32_t i = 0; i < kPieces; ++i) {
        looks.push_back(SquareLook(i == 3 ? u"top.png" : u"tiles.png", 7.0f, i == 1 ? 0xC0FFC0FFu : 0xFFFFFFFFu));
        ASSERT_TRUE(looks.back());
        looks.back()->m_mtrxWorld.SetTranslation(static_cast<float>(9 + 9 * i), 20.0f + static_cast<float>(i % 2),
                                                 0.0f);
        CGGamePipeLevelObject::CPipePiece& piece = game->m_arrPieces.emplace_back();
        piece.m_pGeometry.Assign(looks.back().get());
        piece.m_fSectorStep = CGGamePipeLevelObject::kTwoPi / 4.0f;
        piece.m_nSector = static_cast<uint32_t>(i % 4);
    }
    const auto oneByOne = [&] {
        const float alpha = game->GetEffectiveAlpha();
        for (CGGamePipeLevelObject::CPipePiece& piece : game->m_arrPieces) {
            piece.m_pGeometry->SetAlpha(alpha);
            Placement_RenderTurned(*piece.m_pGeometry.Peek(), piece.Turn(), renderer.get());
        }
    };
    ExpectSamePixels([&] { game->Render(renderer.get()); }, oneByOne, 3u, kPieces);
    game->CleanUp();
}

}  // namespace placementboardsgltest
}  // namespace KV3
