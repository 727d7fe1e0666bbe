#pragma once
// Shared pieces of the line-sliding board's tests: a board of 40 x 40 cells
// centred on (300, 200) laid out from a picture (one text per row: '.' a
// free normal cell, '#' a block, 'D' a destination, a digit the element of
// that index on a normal cell), every element drawn as a square filling
// its cell, and the board read back the same way.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/boards/CGGameLinePuzzleLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3 {
namespace linetest {

using Lines = CGGameLinePuzzleLevelObject;
using kv3test::MiniGameDriver;

constexpr int32_t kKind = Lines::kKind;
constexpr float kCell = 40.0f;

inline Lines& Of(MiniGameDriver& play) { return *play.As<Lines>(); }

inline MiniGameDriver Board(std::initializer_list<const char*> rows, int32_t elements = 2) {
    MiniGameDriver play(kKind);
    const auto rowCount = static_cast<int32_t>(rows.size());
    const auto colCount = static_cast<int32_t>(std::string(*rows.begin()).size());
    play.Set(u"m_vPos", kv3test::VectorValue({300.0f, 200.0f, 0.5f}));
    const float w = kCell * static_cast<float>(colCount) / 2.0f;
    const float h = kCell * static_cast<float>(rowCount) / 2.0f;
    play.Set(u"m_rcGame", kv3test::RectValue({-w, -h, w, h, 0.0f}));
    EXPECT_TRUE(play.Set(u"m_nRowsCnt", kv3test::IntValue(rowCount)));
    EXPECT_TRUE(play.Set(u"m_nColsCnt", kv3test::IntValue(colCount)));
    kv3test::Counted<CGExpSimpleGeometryR> square =
        kv3test::QuadGeometry({-kCell / 2.0f, -kCell / 2.0f, kCell / 2.0f, kCell / 2.0f, 0.0f});
    for (int32_t e = 0; e < elements; ++e) {
        EXPECT_EQ(play.AddElement(u"m_arrElementTypes"), e);
        EXPECT_TRUE(play.SetElement(u"m_arrElementTypes", e, u"m_pNormal", kv3test::ObjectValue(square.get())));
    }
    for (const char* row : rows) {
        for (int32_t c = 0; row[c]; ++c) {
            const int32_t cell = play.AddElement(u"m_arrCellSamples");
            const char k = row[c];
            const int32_t type = k == '#' ? Lines::kBlock : k == 'D' ? Lines::kDestination : Lines::kNormal;
            EXPECT_TRUE(play.SetElement(u"m_arrCellSamples", cell, u"m_nCellType", kv3test::IntValue(type)));
            if (k >= '0' && k <= '9') {
                EXPECT_TRUE(play.SetElement(u"m_arrCellSamples", cell, u"m_nElementType", kv3test::IntValue(k - '0')));
            }
        }
    }
    play->Reset();
    return play;
}

// The board as a picture, rows joined by '/'.
inline std::string Picture(MiniGameDriver& play) {
    Lines& board = Of(play);
    std::string out;
    for (int32_t i = 0; i < board.m_Board.GetCount(); ++i) {
        if (i && i % board.m_nColsCnt == 0) out += '/';
        const Lines::CCell& cell = *board.m_Board.GetItems()[i];
        if (cell.m_nElementType >= 0) {
            out += static_cast<char>('0' + cell.m_nElementType);
        } else {
            out += ".#D"[cell.m_nCellType % 3];
        }
    }
    return out;
}

// The scene point of a cell's centre.
inline CGVector2 At(MiniGameDriver& play, int32_t cell) {
    const CGVector2 centre = Of(play).CellCentre(cell);
    const CGVector3 origin = Of(play).Origin();
    return {origin.x + centre.x, origin.y + centre.y};
}

// Press on one cell, move the held button through the others, release on the last.
inline void DragThrough(MiniGameDriver& play, std::vector<int32_t> cells) {
    CGVector2 p = At(play, cells.front());
    play.PressAt(p.x, p.y);
    for (size_t i = 1; i < cells.size(); ++i) {
        p = At(play, cells[i]);
        play.MoveTo(p.x, p.y, 1);
    }
    play.ReleaseAt(p.x, p.y);
}

}  // namespace linetest
}  // namespace KV3
