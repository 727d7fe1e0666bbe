#pragma once
// Shared pieces of the rotating tiles' tests: a 4 x 4 board and the centre
// of a block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/CGMemFile.h"
#include "minigames/placement/CGGameRotateRectLevelObject.h"
#include "platform/os/Random.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace rotaterecttest {

using kv3test::MiniGameDriver;
using placetest::Held;
using placetest::RecordBuilder;

inline constexpr int32_t kRotate = CGGameRotateRectLevelObject::kKind;
inline constexpr int32_t kSimple = CGGameSimpleRotateRectLevelObject::kKind;

// A 4 x 4 board over (0, 0) .. (400, 400): cells of 100 x 100.
inline MiniGameDriver Board(int32_t kind, int32_t turns = 5) {
    MiniGameDriver game(kind);
    game.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 400.0f, 400.0f, 0.0f}));
    game.Set(u"m_nGenerateTurnCount", kv3test::IntValue(turns));
    return game;
}

inline std::vector<int32_t> BoardOf(const MiniGameDriver& game) {
    auto* tiles = game.As<CGGameRotateRectLevelObject>();
    return {tiles->m_arrBoard.begin(), tiles->m_arrBoard.end()};
}

// The centre of block k on the 4 x 4 board: the corner its cells share.
inline std::pair<float, float> BlockCentre(int32_t k) {
    return {100.0f * static_cast<float>(k % 4 + 1), 100.0f * static_cast<float>(k / 4 + 1)};
}

}  // namespace rotaterecttest
}  // namespace KV3
