#pragma once
// Shared pieces of the sliding-bar board's tests: a board of 40 x 40 cells
// centred on (300, 200), bars added as an editor adds them, the scene point
// of a cell, and the board as a picture (one text per row: '.' empty, 'o' a
// ball, 'x' a target, '@' both).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "minigames/boards/CGGameExorbisLevelObject.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace exorbistest {

using Exorbis = CGGameExorbisLevelObject;
using kv3test::MiniGameDriver;

constexpr int32_t kKind = Exorbis::kKind;
constexpr float kCell = 40.0f;

inline Exorbis& Of(MiniGameDriver& play) { return *play.As<Exorbis>(); }

// A board of rows x columns over a game rect of columns x 40 by rows x 40,
// its position (300, 200, 0.5).
inline MiniGameDriver Board(int32_t rows = 5, int32_t cols = 5) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({300.0f, 200.0f, 0.5f}));
    const float w = kCell * static_cast<float>(cols) / 2.0f;
    const float h = kCell * static_cast<float>(rows) / 2.0f;
    play.Set(u"m_rcGame", kv3test::RectValue({-w, -h, w, h, 0.0f}));
    EXPECT_TRUE(play.Set(u"m_nRows", kv3test::IntValue(rows)));
    EXPECT_TRUE(play.Set(u"m_nCols", kv3test::IntValue(cols)));
    return play;
}

// Adds a bar of `count` cells starting at (row, col); its index.
inline int32_t AddBar(MiniGameDriver& play, bool horizontal, int32_t row, int32_t col, int32_t count) {
    const int32_t bar = play.AddElement(u"m_arrControls");
    EXPECT_GE(bar, 0);
    EXPECT_TRUE(play.SetElement(u"m_arrControls", bar, u"m_blLocation", kv3test::BoolValue(horizontal)));
    EXPECT_TRUE(play.SetElement(u"m_arrControls", bar, u"m_nRow", kv3test::IntValue(row)));
    EXPECT_TRUE(play.SetElement(u"m_arrControls", bar, u"m_nCol", kv3test::IntValue(col)));
    EXPECT_TRUE(play.SetElement(u"m_arrControls", bar, u"m_nCount", kv3test::IntValue(count)));
    return bar;
}

inline Exorbis::CGControl& BarOf(MiniGameDriver& play, int32_t bar) {
    return *Of(play).m_arrControls.GetItems()[bar];
}

// Lays out the board from a picture (see above), saves it as the begin
// matrix and starts the game.
inline void Lay(MiniGameDriver& play, std::initializer_list<const char*> rows) {
    Exorbis& board = Of(play);
    int32_t r = 0;
    for (const char* row : rows) {
        for (int32_t c = 0; row[c]; ++c) {
            const int32_t cell = board.Cell(r, c);
            EXPECT_GE(cell, 0);
            if (cell < 0) continue;
            board.m_Board[cell].ball = row[c] == 'o' || row[c] == '@';
            board.m_Board[cell].target = row[c] == 'x' || row[c] == '@';
        }
        ++r;
    }
    EXPECT_TRUE(play.Button(u"m_btnSaveBeginMatrix"));
    play->Reset();
}

// The board as a picture, rows joined by '/'.
inline std::string Picture(MiniGameDriver& play) {
    Exorbis& board = Of(play);
    std::string out;
    for (int32_t r = 0; r < board.Rows(); ++r) {
        if (r) out += '/';
        for (int32_t c = 0; c < board.Cols(); ++c) {
            const Exorbis::SCell& cell = board.m_Board[board.Cell(r, c)];
            out += cell.ball ? (cell.target ? '@' : 'o') : (cell.target ? 'x' : '.');
        }
    }
    return out;
}

// The scene point of the centre of cell (row, col).
inline CGVector2 PointOf(MiniGameDriver& play, int32_t row, int32_t col) {
    Exorbis& board = Of(play);
    const CGVector2 centre = board.CellCentre(row, col);
    return {board.m_vPos.x + centre.x, board.m_vPos.y + centre.y};
}

inline void ClickCell(MiniGameDriver& play, int32_t row, int32_t col) {
    const CGVector2 at = PointOf(play, row, col);
    play.Click(at.x, at.y);
}

}  // namespace exorbistest
}  // namespace KV3
