// The node board played through the mini-game driver: the seeded shuffle,
// one-way edges, the open count kept move by move, the win by undoing the
// hole's walk, editing mode, picking through the board's matrix and the
// skip.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/placement/CGGameGraphLevelObject.h"
#include "platform/os/Random.h"
#include "tests/minigames/placement/NodeBoardTestSupport.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3::nodeboardtest {
namespace {

TEST(NodeBoardGame, SeedOneShufflesSevenNodesToAnExactBoard) {
    MiniGameDriver game = Board(Forward(7), 6);
    game.NewGame(1);
    // Draws % 2 pick the walk 6, 1, 3, 4, 5, 0, 1.
    EXPECT_EQ(Tiles(game), (std::vector<int32_t>{3, -1, 2, 4, 5, 0, 1}));
    EXPECT_EQ(game.As<Graph>()->m_nEmptyNode, 1);
    EXPECT_EQ(game.As<Graph>()->m_nOpenCount, 6);
    // The layout: node 0 at angle 0, node i at 2 pi i / 7.
    const CGRect& first = game.As<Graph>()->m_arrNodes.GetItems()[0]->m_rc;
    EXPECT_EQ(first, (CGRect{80.0f, -20.0f, 120.0f, 20.0f, 0.0f}));
}

TEST(NodeBoardGame, UndoingTheHolesWalkWinsAndTheLastClickCompletesDuringItsSlide) {
    const int32_t kSteps = 6;
    // The walk: the hole after each prefix of the shuffle (same seed).
    std::vector<int32_t> walk{6};
    for (int32_t k = 1; k <= kSteps; ++k) {
        MiniGameDriver prefix = Board(Forward(7), k);
        prefix.NewGame(1);
        ASSERT_GT(prefix.As<Graph>()->CountOpen(), 0) << "no prefix comes home";
        walk.push_back(prefix.As<Graph>()->m_nEmptyNode);
    }
    MiniGameDriver game = Board(Forward(7), kSteps);
    game.NewGame(1);
    auto* graph = game.As<Graph>();
    for (int32_t k = kSteps - 1; k >= 0; --k) {
        EXPECT_EQ(game.CompletionBits(), 0u) << k;
        const CGVector2 at = NodePoint(game, walk[k]);
        const MiniGameDriver::Press press = game.Click(at.x, at.y);
        EXPECT_TRUE(press.taken);
        EXPECT_EQ(press.captured, k > 0) << k;
        EXPECT_EQ(graph->m_nOpenCount, graph->CountOpen()) << k;
        EXPECT_EQ(graph->m_nSlidingNode, walk[k + 1]);
        game.Step(0.1f);
    }
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
    EXPECT_GT(graph->m_fSlideTime, 0.0f) << "completed while the slide runs";
    EXPECT_EQ(Tiles(game), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, -1}));
    const std::vector<int32_t> before = Tiles(game);
    const CGVector2 at = NodePoint(game, 5);
    EXPECT_TRUE(game.Click(at.x, at.y).taken);
    EXPECT_EQ(Tiles(game), before) << "a solved board refuses moves";
    game.Step(0.5f);
    EXPECT_EQ(graph->m_nSlidingNode, -1);
    EXPECT_EQ(graph->m_fSlideTime, 0.0f);
}

TEST(NodeBoardGame, RandomMovesKeepTheOpenCountOfARecount) {
    MiniGameDriver game = Board(Forward(9), 40);
    auto* graph = game.As<Graph>();
    game.NewGame(5);
    plat::Random::Seed(77);
    for (int32_t i = 0; i < 200 && graph->m_nOpenCount != 0; ++i) {
        const CGVector2 at = NodePoint(game, plat::Random::Next() % 9);
        game.Click(at.x, at.y);
        ASSERT_EQ(graph->m_nOpenCount, graph->CountOpen()) << "move " << i;
    }
}

TEST(NodeBoardGame, EdgesAreOneWayAndIndexesOffTheBoardAreSkipped) {
    // Node 0 lists the hole; the hole lists nothing back; node 1 lists only
    // indexes off the board.
    MiniGameDriver game = Board({{-1, 99, 2}, {-1, 99}, {}}, 0);
    auto* graph = game.As<Graph>();
    // Tiles 0 and 1 exchanged, the hole on node 2: shift 0 keeps them.
    graph->m_arrNodes.GetItems()[0]->m_nTile = 1;
    graph->m_arrNodes.GetItems()[1]->m_nTile = 0;
    graph->m_arrNodes.GetItems()[2]->m_nTile = -1;
    game.NewGame(1);
    ASSERT_EQ(graph->m_nOpenCount, 2);
    const CGVector2 one = NodePoint(game, 1);
    game.Click(one.x, one.y);
    EXPECT_EQ(Tiles(game), (std::vector<int32_t>{1, 0, -1}));
    const CGVector2 zero = NodePoint(game, 0);
    game.Click(zero.x, zero.y);
    EXPECT_EQ(Tiles(game), (std::vector<int32_t>{-1, 0, 1}));
    EXPECT_EQ(graph->m_nOpenCount, 3);
    EXPECT_EQ(graph->m_nOpenCount, graph->CountOpen());
    game.Click(NodePoint(game, 2).x, NodePoint(game, 2).y);
    EXPECT_EQ(Tiles(game), (std::vector<int32_t>{-1, 0, 1})) << "no edge from 2 back to 0";
    CEditParamValue element;
    ASSERT_TRUE(game->GetArrayElement(u"m_arrNodes", 0, element));
    Held<CEditParams> node(element.GetObjectRef());
    EXPECT_EQ(eventtest::Narrow(node->GetDisplaySuffix()), " -> -1 99 2 ");
    EXPECT_EQ(node->GetClassID(), 1128);
}

TEST(NodeBoardGame, TheNodeSuffixAndTheNeighbourListOperations) {
    MiniGameDriver game = Board({{1, 4}, {}}, 0);
    CEditParamValue element;
    ASSERT_TRUE(game->GetArrayElement(u"m_arrNodes", 0, element));
    Held<CEditParams> node(element.GetObjectRef());
    EXPECT_EQ(eventtest::Narrow(node->GetDisplaySuffix()), " -> 1 4 ");
    EXPECT_EQ(node->GetArrayElementType(u"m_arrNeighbours"), nEPT_Int);
    EXPECT_TRUE(node->InsertNewArrayElement(u"m_arrNeighbours", 0));
    EXPECT_TRUE(node->SwapArrayElements(u"m_arrNeighbours", 0, 2));
    EXPECT_EQ(eventtest::Narrow(node->GetDisplaySuffix()), " -> 4 1 0 ");
    EXPECT_FALSE(node->SwapArrayElements(u"m_arrNeighbours", 0, 3));
    EXPECT_TRUE(node->RemoveArrayElement(u"m_arrNeighbours", 1));
    EXPECT_EQ(node->GetArraySize(u"m_arrNeighbours"), 2);
    EXPECT_FALSE(node->RemoveArrayElement(u"m_arrNeighbours", 2));
    EXPECT_EQ(node->GetArraySize(u"m_arrOther"), -1);
    EXPECT_TRUE(node->ClearArray(u"m_arrNeighbours"));
    EXPECT_EQ(eventtest::Narrow(node->GetDisplaySuffix()), " -> ");
    // The node rows: setting the true id sets the tile too.
    EXPECT_EQ(node->GetPropertyType(u"m_arrNeighbours"), nEPT_Array);
    EXPECT_EQ(eventtest::Narrow(node->GetPropertyCaption(u"m_nTrueID")), "True ID");
    EXPECT_TRUE(node->SetProperty(u"m_nTrueID", kv3test::IntValue(7)));
    EXPECT_EQ(game.As<Graph>()->m_arrNodes.GetItems()[0]->m_nTile, 7);
    // The node array: insert lays out, remove keeps other lists as they are.
    EXPECT_TRUE(game->InsertNewArrayElement(u"m_arrNodes", 1));
    EXPECT_EQ(game->GetArraySize(u"m_arrNodes"), 3);
    EXPECT_EQ(game->GetArraySize(u"m_arrOther"), -1);
    EXPECT_FALSE(game->InsertNewArrayElement(u"m_arrNodes", 4));
    EXPECT_TRUE(game->SwapArrayElements(u"m_arrNodes", 0, 2));
    EXPECT_TRUE(game->RemoveArrayElement(u"m_arrNodes", 0));
    EXPECT_TRUE(game->ClearArray(u"m_arrNodes"));
    EXPECT_EQ(game->GetArraySize(u"m_arrNodes"), 0);
}

TEST(NodeBoardGame, AShuffleThatComesHomeWalksOnAndAHoleWithoutEdgesStops) {
    // Two nodes joined both ways: two steps bring the hole home, so the
    // walk goes on one more step.
    MiniGameDriver twoWay = Board({{1}, {0}}, 2);
    twoWay.NewGame(1);
    EXPECT_EQ(Tiles(twoWay), (std::vector<int32_t>{-1, 0}));
    EXPECT_EQ(twoWay.As<Graph>()->m_nOpenCount, 2);
    // A hole whose neighbours are all off the board stops at once, even
    // with the largest step count (taken as 1,000,000).
    MiniGameDriver stuck = Board({{}, {-1, 99}}, 2147483647);
    stuck.NewGame(1);
    EXPECT_EQ(Tiles(stuck), (std::vector<int32_t>{0, -1}));
    EXPECT_EQ(stuck.As<Graph>()->m_nOpenCount, 0);
    EXPECT_FALSE(stuck->CapturesMouse());
    // No hole at all: every tile home, count 0; a shift of 0 keeps the board.
    MiniGameDriver kept = Board({{1}, {0}}, 0);
    kept.As<Graph>()->m_arrNodes.GetItems()[0]->m_nTile = -1;
    kept.As<Graph>()->m_arrNodes.GetItems()[1]->m_nTile = 0;
    kept.NewGame(1);
    EXPECT_EQ(Tiles(kept), (std::vector<int32_t>{-1, 0}));
    EXPECT_EQ(kept.As<Graph>()->m_nOpenCount, 2);
}

TEST(NodeBoardGame, EditingMovesNeitherCountNorCompleteAndSkipCompletes) {
    MiniGameDriver game = Board({{1}, {0}}, 0);
    auto* graph = game.As<Graph>();
    game.NewGame(1);
    ASSERT_EQ(graph->m_nOpenCount, 0);
    game.Set(u"m_blEditingMode", kv3test::BoolValue(true));
    game.Click(NodePoint(game, 0).x, NodePoint(game, 0).y);
    EXPECT_EQ(Tiles(game), (std::vector<int32_t>{-1, 0})) << "editing moves a solved board";
    EXPECT_EQ(graph->m_nOpenCount, 0);
    game.Button(u"m_btnInit");
    EXPECT_EQ(graph->m_nOpenCount, 2) << "a new count of the arranged board";
    game.Click(NodePoint(game, 1).x, NodePoint(game, 1).y);
    EXPECT_EQ(Tiles(game), (std::vector<int32_t>{0, -1}));
    EXPECT_EQ(graph->m_nOpenCount, 2);
    EXPECT_EQ(game.CompletionBits(), 0u);
    game.Set(u"m_blEditingMode", kv3test::BoolValue(false));
    game.Button(u"m_btnInit");
    game.Click(NodePoint(game, 0).x, NodePoint(game, 0).y);
    EXPECT_TRUE(game.CommandText(u"skip_btn"));
    EXPECT_EQ(Tiles(game), (std::vector<int32_t>{0, -1}));
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
    EXPECT_EQ(graph->m_nOpenCount, 0);
}

TEST(NodeBoardGame, PicksGoThroughTheBoardMatrixAndAScaleOfZeroFindsNoNode) {
    MiniGameDriver game = Board(Forward(4), 0);
    auto* graph = game.As<Graph>();
    game.NewGame(1);
    // Turned by 90 degrees: node 0 now lies below the centre.
    EXPECT_TRUE(game.Set(u"m_fAngleZ", kv3test::FloatValue(90.0f)));
    EXPECT_FLOAT_EQ(graph->m_fAngleZ, 90.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(game.Get(u"m_fAngleZ").m_fValue, 90.0f * 0.017453292f * 57.29578f);
    EXPECT_EQ(graph->NodeAt(kPos.x, kPos.y + 100.0f), 0);
    EXPECT_EQ(graph->NodeAt(kPos.x + 100.0f, kPos.y), 3);
    game.Set(u"m_vScale", kv3test::VectorValue({2.0f, 2.0f, 1.0f}));
    EXPECT_EQ(graph->NodeAt(kPos.x, kPos.y + 200.0f), 0);
    game.Set(u"m_vScale", kv3test::VectorValue({0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(graph->NodeAt(kPos.x, kPos.y), -1);
    EXPECT_TRUE(game.PressAt(kPos.x, kPos.y).taken);
    // The start angle lays the nodes out again.
    game.Set(u"m_vScale", kv3test::VectorValue({1.0f, 1.0f, 1.0f}));
    game.Set(u"m_fAngleZ", kv3test::FloatValue(0.0f));
    EXPECT_TRUE(game.Set(u"m_fStartAngel", kv3test::FloatValue(90.0f)));
    EXPECT_EQ(graph->NodeAt(kPos.x, kPos.y + 100.0f), 0);
    CGRect rect;
    ASSERT_TRUE(game->GetRect(rect, false));
    EXPECT_NEAR(rect.left, kPos.x - 120.0f, 1e-3f);
    EXPECT_NEAR(rect.bottom, kPos.y + 120.0f, 1e-3f);
    float depth = 0.0f;
    EXPECT_TRUE(game->HitTest(kPos.x, kPos.y, &depth));
    EXPECT_EQ(depth, 0.5f);
    EXPECT_EQ(game->GetWorldPosition(), kPos);
}

}  // namespace
}  // namespace KV3::nodeboardtest
