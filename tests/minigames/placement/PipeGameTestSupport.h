#pragma once
// Shared pieces of the pipe games' tests: the two games over square pieces in
// a row, and the scene point of a game point.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "minigames/placement/CGGamePipeExtLevelObject.h"
#include "minigames/placement/CGGamePipeLevelObject.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace pipetest {

using kv3test::MiniGameDriver;
using placetest::Held;
using placetest::Piece;

// The game's position and game rect: scene points are game points moved by
// (10 + 5, 20 + 8).
inline constexpr CGVector3 kPos{10.0f, 20.0f, 0.0f};
inline constexpr CGRect kRect{5.0f, 8.0f, 400.0f, 100.0f, 0.0f};

inline float SceneX(float x) { return x + kPos.x + kRect.left; }
inline float SceneY(float y) { return y + kPos.y + kRect.top; }

// A pipe game of four sectors over square pieces centred at (40 + 60 i, 40)
// of the game, at the depths given.
inline MiniGameDriver PipeGame(std::initializer_list<float> depths) {
    MiniGameDriver game(CGGamePipeLevelObject::kKind);
    game.Set(u"m_vPos", kv3test::VectorValue(kPos));
    game.Set(u"m_rcGame", kv3test::RectValue(kRect));
    auto* pipe = game.As<CGGamePipeLevelObject>();
    float x = 40.0f;
    for (float z : depths) {
        pipe->m_arrPieces.push_back(placetest::PipePiece(x, 40.0f, 20.0f, z));
        x += 60.0f;
    }
    return game;
}

// An extended game of pieces centred at (40 + 60 i, 40), at the depths given.
inline MiniGameDriver PipeExtGame(std::initializer_list<float> depths) {
    MiniGameDriver game(CGGamePipeExtLevelObject::kKind);
    game.Set(u"m_vPos", kv3test::VectorValue(kPos));
    game.Set(u"m_rcGame", kv3test::RectValue(kRect));
    float x = 40.0f;
    for (float z : depths) {
        const int32_t i = game.AddElement(u"m_arrPuzzle");
        Held<CGExpSimpleGeometryR> geometry = Piece(x, 40.0f, 20.0f, z);
        game.SetElement(u"m_arrPuzzle", i, u"m_pGeometry", kv3test::ObjectValue(geometry.get()));
        x += 60.0f;
    }
    return game;
}

}  // namespace pipetest
}  // namespace KV3
