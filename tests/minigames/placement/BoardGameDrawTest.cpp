// The drawing of the sudoku, token-row, node-board and maze games on a
// renderer without a device: the trembling origin's two draws of the
// engine generator (none for the node board, which does not tremble), the
// world matrix left as it was, the token row's alpha on its tiles, and the
// node board drawing nothing without its texture.
#include <gtest/gtest.h>

#include <cstring>

#include "minigames/placement/CGGameDirectTripletsLevelObject.h"
#include "minigames/placement/CGGameGraphLevelObject.h"
#include "minigames/placement/CGGameLabyrinthLevelObject.h"
#include "minigames/placement/CGGameMouseHoleLevelObject.h"
#include "minigames/placement/CGGameSudoku4x4LevelObject.h"
#include "minigames/placement/CGGameTripletsExtLevelObject.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/TVFGR.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using placetest::Held;

// A token row of two tiles whose meshes start at alpha 0.8, one sliding.
MiniGameDriver TokenRow() {
    MiniGameDriver game(CGGameTripletsExtLevelObject::kKind);
    game.Set(u"m_rcGame", kv3test::RectValue({0, 0, 200, 40, 0}));
    for (int32_t k = 0; k < 2; ++k) {
        game.AddElement(u"m_arrTiles");
        Held<CGExpSimpleGeometryR> look = placetest::Piece(0.0f, 0.0f, 10.0f);
        // The start value differs from the 0.5 that the alpha test sets later, so a tile that
        // Render never touched cannot pass there.
        look->SetAlpha(0.8f);
        game.SetElement(u"m_arrTiles", k, u"m_pGeometry", kv3test::ObjectValue(look.get()));
        game.SetElement(u"m_arrTiles", k, u"m_nTrueIndex", kv3test::IntValue(k));
        // 1 - k swaps the two tiles: tile 0 starts on place 1 and tile 1 on place 0.
        game.SetElement(u"m_arrTiles", k, u"m_nStartIndex", kv3test::IntValue(1 - k));
    }
    game.NewGame(1);
    game.As<CGGameTripletsExtLevelObject>()->MoveTile(0);
    return game;
}

// Serves both maze kinds, which share the names of their row, column and editing properties. The
// cast below gives null for the labyrinth, so the open cell and the cheese are set for the mouse
// game alone, before NewGame starts play.
MiniGameDriver Maze(int32_t kind, bool editing) {
    MiniGameDriver game(kind);
    game.Set(u"m_nRows", kv3test::IntValue(2));
    game.Set(u"m_nCols", kv3test::IntValue(2));
    game.Set(u"m_blEditingMode", kv3test::BoolValue(editing));
    if (auto* mouse = game.As<CGGameMouseHoleLevelObject>()) {
        mouse->m_arrCells[0].open = 1;
        Held<CGExpSimpleGeometryR> cheese = placetest::Piece(0.0f, 0.0f, 5.0f);
        mouse->m_pCheeseGeometry.Assign(cheese.get());
    }
    game.NewGame(1);
    return game;
}

TEST(BoardGameDraw, TremblingGamesDrawTwoValuesPerRenderAndTheWorldIsRestored) {
    struct Case {
        const char* what;
        // Makes a fresh game for each case. The lambdas in the table capture nothing, which lets
        // them convert to this plain function pointer.
        MiniGameDriver (*make)();
        int32_t vibratingDraws;
    };
    const Case cases[] = {
        {"sudoku", [] { return MiniGameDriver(CGGameSudoku4x4LevelObject::kKind); }, 2},
        {"token row", &TokenRow, 2},
        {"direct triplets", [] { return MiniGameDriver(CGGameDirectTripletsLevelObject::kKind); }, 2},
        {"node board", [] { return MiniGameDriver(CGGameGraphLevelObject::kKind); }, 0},
        {"mouse hole", [] { return Maze(CGGameMouseHoleLevelObject::kKind, false); }, 2},
        {"mouse hole editing", [] { return Maze(CGGameMouseHoleLevelObject::kKind, true); }, 2},
        {"labyrinth", [] { return Maze(CGGameLabyrinthLevelObject::kKind, false); }, 2},
        {"labyrinth editing", [] { return Maze(CGGameLabyrinthLevelObject::kKind, true); }, 2},
    };
    CGERenderer* renderer = placetest::GeometryRenderer();
    // A copy, not a reference: the comparison after each render needs the matrix as it was before
    // the first one.
    const CGMatrix world = renderer->GetWorldMatrix();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver game = c.make();
        EXPECT_FALSE(game->Render(nullptr));
        for (float vibration : {0.0f, 0.5f}) {
            // With vibration 0 no game may touch the generator; with 0.5 the sudoku must draw
            // twice and the node board not at all.
            const int32_t draws = vibration > 0.0f ? c.vibratingDraws : 0;
            plat::Random::Seed(77);
            for (int32_t i = 0; i < draws; ++i) plat::Random::Next();
            const uint32_t expected = plat::Random::State();
            // The generator has no call counter, so draws are counted through its state: seed 77
            // plus the expected number of draws by hand must end in the same state as seed 77 plus
            // one Render. Without this second seeding the two runs would start apart.
            plat::Random::Seed(77);
            game->m_fVibroTime = vibration;
            game->Render(renderer);
            EXPECT_EQ(plat::Random::State(), expected) << "vibration " << vibration;
            // Compared byte for byte, so a matrix that is merely close, for instance after
            // rounding, fails too.
            EXPECT_EQ(std::memcmp(&renderer->GetWorldMatrix(), &world, sizeof(CGMatrix)), 0);
        }
    }
}

TEST(BoardGameDraw, TheTokenRowGivesItsTilesItsAlphaAndTheNodeBoardNeedsItsTexture) {
    MiniGameDriver row = TokenRow();
    row->m_fCurAlpha = 0.5f;
    EXPECT_TRUE(row->Render(placetest::GeometryRenderer()));
    for (CGGameTripletsExtLevelObject::CGTripletsElement* tile : row.As<CGGameTripletsExtLevelObject>()->m_arrTiles) {
        // The row's alpha replaces the tile's own: a product would give 0.8 * 0.5 = 0.4. The loop
        // covers the sliding tile as well as the resting one.
        EXPECT_EQ(tile->m_pGeometry->PeekMesh()->m_fAlpha, 0.5f);
    }
    MiniGameDriver graph(CGGameGraphLevelObject::kKind);
    // With a node on the board, the false result below cannot come from an empty node list.
    graph->AddNewArrayElement(u"m_arrNodes");
    EXPECT_FALSE(graph->Render(placetest::GeometryRenderer())) << "no texture: nothing drawn";
}

}  // namespace
}  // namespace KV3
