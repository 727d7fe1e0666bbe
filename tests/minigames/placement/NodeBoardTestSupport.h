#pragma once
// Shared pieces of the node board's tests: nodes on a circle with their
// neighbour lists, and the scene point of a node.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/placement/CGGameGraphLevelObject.h"
#include "platform/os/Random.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace nodeboardtest {

using kv3test::MiniGameDriver;
using placetest::Held;
using Graph = CGGameGraphLevelObject;

inline constexpr CGVector3 kPos{200.0f, 150.0f, 0.5f};

// A board of `n` nodes on a circle of radius 100 about kPos, tiles 40 x 40;
// node i holds tile i, the last node is the hole; neighbours as given.
inline MiniGameDriver Board(const std::vector<std::vector<int32_t>>& neighbours, int32_t shift) {
    MiniGameDriver game(Graph::kKind);
    game.Set(u"m_vPos", kv3test::VectorValue(kPos));
    game.Set(u"m_fRadius", kv3test::FloatValue(100.0f));
    game.Set(u"m_vRealTileSize", [] {
        CEditParamValue v;
        v.SetVector2({40.0f, 40.0f});
        return v;
    }());
    game.Set(u"m_nGenerateShift", kv3test::IntValue(shift));
    const auto n = static_cast<int32_t>(neighbours.size());
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(game->AddNewArrayElement(u"m_arrNodes"), 1) << "adding answers 1";
        game.SetElement(u"m_arrNodes", i, u"m_nTrueID", kv3test::IntValue(i == n - 1 ? -1 : i));
        CEditParamValue element;
        game->GetArrayElement(u"m_arrNodes", i, element);
        Held<CEditParams> node(element.GetObjectRef());
        for (int32_t neighbour : neighbours[i]) {
            const int32_t at = node->AddNewArrayElement(u"m_arrNeighbours");
            EXPECT_TRUE(node->SetArrayElement(u"m_arrNeighbours", at, kv3test::IntValue(neighbour)));
        }
    }
    return game;
}

// Seven nodes, each listing the next two around the circle.
inline std::vector<std::vector<int32_t>> Forward(int32_t n) {
    std::vector<std::vector<int32_t>> lists(n);
    for (int32_t i = 0; i < n; ++i) lists[i] = {(i + 1) % n, (i + 2) % n};
    return lists;
}

inline CGVector2 NodePoint(MiniGameDriver& game, int32_t node) {
    const CGRect& r = game.As<Graph>()->m_arrNodes.GetItems()[node]->m_rc;
    return {kPos.x + (r.left + r.right) / 2.0f, kPos.y + (r.top + r.bottom) / 2.0f};
}

inline std::vector<int32_t> Tiles(MiniGameDriver& game) {
    std::vector<int32_t> tiles;
    for (const Graph::CGGraphNode* node : game.As<Graph>()->m_arrNodes) tiles.push_back(node->m_nTile);
    return tiles;
}

}  // namespace nodeboardtest
}  // namespace KV3
