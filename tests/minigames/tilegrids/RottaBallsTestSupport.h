#pragma once
// Shared pieces of the ball rotation puzzle's tests: a puzzle of N = 5 with
// a palette of three hexagon balls (one geometry per display state), the
// scene point of a place, and the arrangements read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/tilegrids/CGGameRottaBallsLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3 {
namespace ballstest {

using Balls = CGGameRottaBallsLevelObject;
using kv3test::MiniGameDriver;

constexpr int32_t kKind = Balls::kKind;

// The puzzle of the factory at (300, 200, 0.5) with `colours` palette
// entries, each holding a hexagon for all four display states.
inline MiniGameDriver Puzzle(int32_t colours = 3, int32_t n = 5) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({300.0f, 200.0f, 0.5f}));
    play.Set(u"m_rcGame", kv3test::RectValue({-100.0f, -100.0f, 140.0f, 120.0f, 0.0f}));
    for (int32_t c = 0; c < colours; ++c) {
        const int32_t entry = play.AddElement(u"m_arrBallPalette");
        EXPECT_EQ(entry, c);
        kv3test::Counted<CGExpSimpleGeometryR> ball = kv3test::HexagonGeometry(0.0f, 0.0f, 30.0f);
        for (const char16_t* state : {u"m_pNorm", u"m_pOver", u"m_pOverRotate", u"m_pPress"}) {
            EXPECT_TRUE(play.SetElement(u"m_arrBallPalette", entry, state, kv3test::ObjectValue(ball.get())));
        }
    }
    EXPECT_TRUE(play.Set(u"m_nCenterRowBallsCount", kv3test::IntValue(n)));
    return play;
}

inline Balls& Of(MiniGameDriver& play) { return *play.As<Balls>(); }

// The scene point over the home of place (row, column).
inline CGVector2 PointOf(MiniGameDriver& play, int32_t row, int32_t column) {
    Balls& balls = Of(play);
    const int32_t index = balls.PlaceIndex(row, column);
    EXPECT_GE(index, 0);
    const CGVector3 origin = balls.Origin();
    const CGVector2 home = balls.m_arrSlots[index].m_vHome;
    return {origin.x + home.x, origin.y + home.y};
}

// Press and release at the ball of (row, column).
inline void Turn(MiniGameDriver& play, int32_t row, int32_t column) {
    const CGVector2 at = PointOf(play, row, column);
    play.Click(at.x, at.y);
}

// The current balls of the on-board places, row by row.
inline std::vector<int32_t> Current(MiniGameDriver& play) {
    std::vector<int32_t> out;
    for (const Balls::CBallSlot& slot : Of(play).m_arrSlots) {
        if (slot.m_blOnBoard) out.push_back(slot.m_nCurrent);
    }
    return out;
}

// A solved arrangement of three colours over the on-board places (place
// index modulo 3) saved as both the solved and the current one.
inline void ColourBoard(MiniGameDriver& play) {
    Balls& balls = Of(play);
    for (size_t i = 0; i < balls.m_arrSlots.size(); ++i) balls.m_arrSlots[i].m_nCurrent = static_cast<int32_t>(i % 3);
    EXPECT_TRUE(play.Button(u"m_btnSaveTrue"));
    EXPECT_TRUE(play.Button(u"m_btnSaveInit"));
}

}  // namespace ballstest
}  // namespace KV3
