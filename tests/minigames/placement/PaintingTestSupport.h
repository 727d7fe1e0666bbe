/*
 * Builds a painting game from two short lists and lets a test play it by region and paint number
 * instead of by coordinates. The same position functions place the shapes and aim the clicks, so a
 * change of layout moves both together. Building does not start the game: a test first sets
 * further properties if it needs them, then calls NewGame, and only then clicks. Clicks go through
 * the driver like real input, while the element accessors reach into the game's arrays to read or
 * prepare state.
 */
#pragma once
// Shared pieces of the painting puzzle's tests: square regions on one row,
// paints on another, and clicks on them.
#include <gtest/gtest.h>

#include <cstdint>

#include "minigames/placement/CGGamePaintingLevelObject.h"
#include "tests/minigames/placement/CarryTestSupport.h"

namespace KV3 {
namespace paintingtest {

using carrytest::Box;
using carrytest::SceneX;
using carrytest::SceneY;
using kv3test::MiniGameDriver;
using Game = CGGamePaintingLevelObject;

inline constexpr int32_t kKind = Game::kKind;
inline constexpr uint32_t kRed = 0xFFFF0000u;
// Packed as alpha, red, green and blue from the highest byte down, here with full alpha.
inline constexpr uint32_t kBlue = 0xFF0000FFu;
// Regions lie on the row y = 40, paints on y = 200.
inline float ElementX(int32_t i) { return 40.0f + 60.0f * static_cast<float>(i); }
inline float PaintX(int32_t i) { return 40.0f + 60.0f * static_cast<float>(i); }
inline constexpr float kElementY = 40.0f;
inline constexpr float kPaintY = 200.0f;

// The index is what a region's own paint refers to, not the position in the palette, so two paints
// may share one.
struct PaintSpec {
    int32_t index;
    uint32_t color;
};

// Square regions with their own paint indexes and square paints.
inline MiniGameDriver Painting(std::initializer_list<int32_t> ownPaints, std::initializer_list<PaintSpec> paints) {
    MiniGameDriver game = carrytest::PlacedGame(kKind);
    int32_t i = 0;
    for (int32_t own : ownPaints) {
        game.AddElement(u"m_arrElements");
        // The 60-unit spacing keeps neighbouring shapes apart, so a click at a centre hits one
        // region only.
        auto shape = Box(ElementX(i), kElementY, 20.0f, 20.0f);
        carrytest::SetElementObject(game, u"m_arrElements", i, u"m_pGeometry", shape.get());
        game.SetElement(u"m_arrElements", i, u"m_nPaintIndex", kv3test::IntValue(own));
        ++i;
    }
    i = 0;
    for (const PaintSpec& p : paints) {
        game.AddElement(u"m_arrPaints");
        auto swatch = Box(PaintX(i), kPaintY, 20.0f, 20.0f);
        carrytest::SetElementObject(game, u"m_arrPaints", i, u"m_pPaintNormalGeometry", swatch.get());
        game.SetElement(u"m_arrPaints", i, u"m_nPaintIndex", kv3test::IntValue(p.index));
        CGColor color;
        CEditParamValue value;
        value.SetColor(CGColor::FromARGB(color, p.color));
        game.SetElement(u"m_arrPaints", i, u"m_dwColor", value);
        ++i;
    }
    return game;
}

// The caller keeps i below the number of regions it built; the index is used as it is.
inline CGPaintingElement& ElementOf(MiniGameDriver& game, int32_t i) {
    return *game.As<Game>()->m_arrElements.GetItems()[i];
}
inline CGPaintData& PaintOf(MiniGameDriver& game, int32_t i) { return *game.As<Game>()->m_arrPaints.GetItems()[i]; }

inline MiniGameDriver::Press ClickElement(MiniGameDriver& game, int32_t i) {
    return game.Click(SceneX(ElementX(i)), SceneY(kElementY));
}
inline MiniGameDriver::Press ClickPaint(MiniGameDriver& game, int32_t i) {
    return game.Click(SceneX(PaintX(i)), SceneY(kPaintY));
}

}  // namespace paintingtest
}  // namespace KV3
