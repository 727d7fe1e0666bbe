#pragma once
// A constellation laid out the designer's way (the three editing modes and
// the mouse), for the constellation's tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "minigames/freeform/CGGameConsellationLevelObject.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3::constellationtest {

using Sky = KV3::CGGameConsellationLevelObject;
using kv3test::MiniGameDriver;

inline constexpr int32_t kKind = Sky::kKind;
// The sky's origin: the position (the game rectangle is centred on it).
inline constexpr float kOx = 400.0f;
inline constexpr float kOy = 300.0f;

struct SLayout {
    std::vector<KV3::CGVector2> stars;
    std::vector<std::pair<int32_t, int32_t>> edges;
    std::vector<KV3::CGVector2> decoys;
};

// Three stars and the two edges of a corner: (0, -100) - (100, 0) - (-100, 0).
inline SLayout Corner() { return {{{0.0f, -100.0f}, {100.0f, 0.0f}, {-100.0f, 0.0f}}, {{0, 1}, {1, 2}}, {}}; }

inline Sky& Of(MiniGameDriver& play) { return *play.As<Sky>(); }

// Presses and releases at a sky point (no turn).
inline MiniGameDriver::Press ClickSky(MiniGameDriver& play, KV3::CGVector2 p) {
    return play.Click(kOx + p.x, kOy + p.y);
}

// A sky at (400, 300) whose designer placed the layout's stars, edges and
// fixed decoys with the mouse; no random decoys, an example of `delay`
// seconds, the given turning factors. Idle afterwards (the last mode off).
inline MiniGameDriver Designed(const SLayout& layout, float delay = 1.0f, float factor = 0.0f) {
    MiniGameDriver play(kKind);
    EXPECT_TRUE(play.Set(u"m_vPos", kv3test::VectorValue({kOx, kOy, 0.5f})));
    EXPECT_TRUE(play.Set(u"m_nFictivStarCount", kv3test::IntValue(0)));
    play.Set(u"m_fExampleDelay", kv3test::FloatValue(delay));
    play.Set(u"m_fMainStarTimeFactor", kv3test::FloatValue(factor));
    play.Set(u"m_fSlaveStarTimeFactor", kv3test::FloatValue(factor));
    play.Set(u"m_blEditMode", kv3test::BoolValue(true));
    for (const KV3::CGVector2& star : layout.stars) ClickSky(play, star);
    play.Set(u"m_blEdgeMode", kv3test::BoolValue(true));
    for (const auto& [a, b] : layout.edges) {
        ClickSky(play, layout.stars[static_cast<size_t>(a)]);
        ClickSky(play, layout.stars[static_cast<size_t>(b)]);
    }
    play.Set(u"m_blNonRandomMode", kv3test::BoolValue(true));
    for (const KV3::CGVector2& decoy : layout.decoys) ClickSky(play, decoy);
    play.Set(u"m_blNonRandomMode", kv3test::BoolValue(false));
    EXPECT_EQ(Of(play).m_arrStars.size(), layout.stars.size());
    EXPECT_EQ(Of(play).m_arrEdges.size(), layout.edges.size());
    EXPECT_EQ(Of(play).m_arrFixedStars.size(), layout.decoys.size());
    return play;
}

// A new game of the layout past its example (1 s): the play has begun.
inline MiniGameDriver Playing(const SLayout& layout, float factor = 0.0f) {
    MiniGameDriver play = Designed(layout, 1.0f, factor);
    play.NewGame(7);
    play.Step(0.5f, 2);
    EXPECT_EQ(Of(play).m_nPhase, Sky::kPlaying);
    return play;
}

// The player's edges as pairs.
inline std::vector<std::pair<int32_t, int32_t>> Pairs(const std::vector<Sky::SEdge>& edges) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const Sky::SEdge& e : edges) pairs.emplace_back(e.a, e.b);
    return pairs;
}

}  // namespace KV3::constellationtest
