#pragma once
// Shared pieces of the rotating ball columns' tests: a puzzle laid out
// from its balls' kinds, the balls read back, and a hovered ball's button
// clicked.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/boards/CGGameTwistrixLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3 {
namespace twistrixtest {

using Twistrix = CGGameTwistrixLevelObject;
using kv3test::MiniGameDriver;

inline Twistrix& Of(MiniGameDriver& play) { return *play.As<Twistrix>(); }

// A puzzle at (0, 0) of rows x columns with kinds given row by row, a
// palette of a gap and three balls (quads of side 40, ids 0 .. 3), every
// button a quad of side 20, Init run.
inline MiniGameDriver Board(int32_t rows, int32_t columns, const std::vector<int32_t>& kinds, bool vertical = false) {
    MiniGameDriver play(Twistrix::kKind);
    Twistrix& game = Of(play);
    play.Set(u"m_vPos", kv3test::VectorValue({0.0f, 0.0f, 0.0f}));
    play.Set(u"m_blVerticalOrientation", kv3test::BoolValue(vertical));
    EXPECT_TRUE(play.Set(u"m_nRows", kv3test::IntValue(rows)));
    EXPECT_TRUE(play.Set(u"m_nCols", kv3test::IntValue(columns)));
    kv3test::Counted<CGExpSimpleGeometryR> ball = kv3test::QuadGeometry({-20.0f, -20.0f, 20.0f, 20.0f, 0.0f});
    kv3test::Counted<CGExpSimpleGeometryR> arrow = kv3test::QuadGeometry({-10.0f, -10.0f, 10.0f, 10.0f, 0.0f});
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(play.AddElement(u"m_arrBallType"), k);
        EXPECT_TRUE(play.SetElement(u"m_arrBallType", k, u"m_nID", kv3test::IntValue(k)));
        if (k > 0) {
            EXPECT_TRUE(play.SetElement(u"m_arrBallType", k, u"m_pGeomNorm", kv3test::ObjectValue(ball.get())));
        }
    }
    for (auto& button : game.m_Buttons) button->SetStateGeometry(CGButton::kNormal, arrow.get());
    for (size_t i = 0; i < kinds.size() && i < game.m_arrCells.size(); ++i) game.m_arrCells[i].m_nKind = kinds[i];
    play->Reset();
    return play;
}

inline std::vector<int32_t> Balls(MiniGameDriver& play) {
    std::vector<int32_t> out;
    for (const Twistrix::CCell& cell : Of(play).m_arrCells) out.push_back(cell.m_nBall);
    return out;
}

// Hovers the ball of (row, column), then clicks the button alone: the
// buttons the hover places may share a point, so the one clicked is moved
// to a free spot first.
inline void HoverAndClick(MiniGameDriver& play, int32_t row, int32_t column, int32_t button) {
    const CGVector2 at = Of(play).CellPoint(row, column);
    play.MoveTo(at.x, at.y);
    Of(play).m_Buttons[button]->m_vPos = {1000.0f, 1000.0f, 0.0f};
    play.Click(1000.0f, 1000.0f);
}

}  // namespace twistrixtest
}  // namespace KV3
