#pragma once
// Shared pieces of the marble jump board's tests: a 4 x 4 board of 100 x 100
// cells about (300, 200) with one marble look, and clicks on its cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "minigames/boards/CGGameKlarblesLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3 {
namespace klarblestest {

using Marbles = CGGameKlarblesLevelObject;
using kv3test::MiniGameDriver;
constexpr int32_t kKind = Marbles::kKind;

inline Marbles& Of(MiniGameDriver& play) { return *play.As<Marbles>(); }

// A 4 x 4 board of 100 x 100 cells about (300, 200) with one marble look
// (a square of 80 for the normal look), marbles at the (column, row) cells
// given, started.
inline MiniGameDriver Board(std::vector<std::pair<int32_t, int32_t>> marbles, float angle = 0.0f, int32_t rows = 4) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({300.0f, 200.0f, 0.5f}));
    play.Set(u"m_rcGame", kv3test::RectValue({-200.0f, -50.0f * rows, 200.0f, 50.0f * rows, 0.0f}));
    play.Set(u"m_nRowsCnt", kv3test::IntValue(rows));
    play.Set(u"m_fAngle", kv3test::FloatValue(angle));
    EXPECT_EQ(play.AddElement(u"m_arrStaticTypes"), 0);
    kv3test::Counted<CGExpSimpleGeometryR> square = kv3test::QuadGeometry({-40.0f, -40.0f, 40.0f, 40.0f, 0.0f});
    EXPECT_TRUE(play.SetElement(u"m_arrStaticTypes", 0, u"m_pGeomNorm", kv3test::ObjectValue(square.get())));
    for (const auto& [col, row] : marbles) {
        const int32_t e = play.AddElement(u"m_arrInit");
        play.SetElement(u"m_arrInit", e, u"m_nStaticType", kv3test::IntValue(0));
        play.SetElement(u"m_arrInit", e, u"m_nX", kv3test::IntValue(col));
        play.SetElement(u"m_arrInit", e, u"m_nY", kv3test::IntValue(row));
    }
    play->Reset();
    return play;
}

// The scene point over a cell.
inline CGVector2 At(MiniGameDriver& play, int32_t col, int32_t row) {
    Marbles& m = Of(play);
    const CGVector3 p = m.m_Board.Project(m.m_Board.CellToBoard(col, row));
    const CGVector3 origin = m.Origin();
    return {origin.x + p.x, origin.y + p.y};
}

inline void ClickCell(MiniGameDriver& play, int32_t col, int32_t row) {
    const CGVector2 p = At(play, col, row);
    play.PressAt(p.x, p.y);
}

}  // namespace klarblestest
}  // namespace KV3
