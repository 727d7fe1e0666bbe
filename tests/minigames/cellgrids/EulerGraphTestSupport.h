#pragma once
// Shared pieces of the euler graph tests: graphs built through the editor's
// operations at (400, 300), the house, and clicks on nodes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/cellgrids/CGGameEulerGraphLevelObject.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"

namespace KV3 {
namespace eulertest {

using celltest::Held;
using kv3test::MiniGameDriver;
using Game = CGGameEulerGraphLevelObject;

// The game sits at (400, 300); node positions are relative to it.
constexpr float kX = 400.0f;
constexpr float kY = 300.0f;

struct NodeSpec {
    float x, y;
    std::vector<int32_t> neighbours;
};

// A graph built through the editor's operations, then Reset.
inline MiniGameDriver Graph(const std::vector<NodeSpec>& nodes) {
    MiniGameDriver game(Game::kKind);
    game.Set(u"m_vPos", kv3test::VectorValue({kX, kY, 0.5f}));
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(game.AddElement(u"m_arrNodes"), 1) << "adding a node answers 1";
        const auto index = static_cast<int32_t>(i);
        CEditParamValue pos;
        pos.SetVector2({nodes[i].x, nodes[i].y});
        game.SetElement(u"m_arrNodes", index, u"m_vPos", pos);
        game.SetElement(u"m_arrNodes", index, u"m_nID", kv3test::IntValue(index));
        CEditParamValue element;
        EXPECT_TRUE(game->GetArrayElement(u"m_arrNodes", index, element));
        Held<CEditParams> node(element.GetObjectRef());
        for (int32_t n : nodes[i].neighbours) {
            const int32_t at = node->GetArraySize(u"m_arrNeighbours");
            EXPECT_EQ(node->AddNewArrayElement(u"m_arrNeighbours"), 1);
            EXPECT_TRUE(node->SetArrayElement(u"m_arrNeighbours", at, kv3test::IntValue(n)));
        }
    }
    game.NewGame(1);
    return game;
}

// The house: the square 1, 2, 4, 3 with both diagonals and the roof apex 0
// joined to 1 and 2; eight edges, odd corners 3 and 4.
inline MiniGameDriver House() {
    return Graph({{0.0f, -100.0f, {1, 2}},
                  {-100.0f, 0.0f, {0, 2, 3, 4}},
                  {100.0f, 0.0f, {1, 4, 3}},
                  {-100.0f, 100.0f, {4}},
                  {100.0f, 100.0f, {}}});
}

inline MiniGameDriver K4() {
    return Graph({{0.0f, 0.0f, {1, 2, 3}}, {100.0f, 0.0f, {2, 3}}, {0.0f, 100.0f, {3}}, {100.0f, 100.0f, {}}});
}

inline MiniGameDriver::Press ClickNode(MiniGameDriver& game, int32_t node) {
    const auto* graph = game.As<Game>();
    const CGVector2 at = graph->m_arrNodes.GetItems()[node]->m_vPos;
    game.MoveTo(kX + at.x, kY + at.y);
    return game.Click(kX + at.x, kY + at.y);
}

}  // namespace eulertest
}  // namespace KV3
