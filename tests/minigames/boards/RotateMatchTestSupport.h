#pragma once
// Shared pieces of the turn-and-drop matrix's tests: a matrix of 40 x 40
// tiles at (300, 200) laid out from a picture (one text per row: '.'
// empty, '#' blocked, 'F' fixed, 'o' loose) and read back the same way.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "minigames/boards/CGGameRotateMatchLevelObject.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace matchtest {

using Match = CGGameRotateMatchLevelObject;
using kv3test::MiniGameDriver;

constexpr int32_t kKind = Match::kKind;
constexpr float kTile = 40.0f;

inline Match& Of(MiniGameDriver& play) { return *play.As<Match>(); }

inline uint8_t KindOf(char c) {
    switch (c) {
        case '#': return Match::kBlocked;
        case 'F': return Match::kFixed;
        case 'o': return Match::kLoose;
        default: return Match::kEmpty;
    }
}

// An n x n matrix laid out from the picture, saved as the initial state
// (and as the solved one with every loose tile fixed), then started.
inline MiniGameDriver Matrix(std::initializer_list<const char*> rows) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({300.0f, 200.0f, 0.5f}));
    CEditParamValue tile;
    tile.SetVector2({kTile, kTile});
    EXPECT_TRUE(play.Set(u"m_vTileSize", tile));
    EXPECT_TRUE(play.Set(u"m_nMatrixSize", kv3test::IntValue(static_cast<int32_t>(rows.size()))));
    Match& m = Of(play);
    int32_t r = 0;
    for (const char* row : rows) {
        for (int32_t c = 0; row[c]; ++c) {
            const int32_t cell = m.Cell(r, c);
            EXPECT_GE(cell, 0);
            if (cell < 0) continue;
            m.m_Cells[cell].kind = KindOf(row[c]) == Match::kLoose ? uint8_t{Match::kFixed} : KindOf(row[c]);
        }
        ++r;
    }
    EXPECT_TRUE(play.Button(u"m_btnSaveTrueState"));
    r = 0;
    for (const char* row : rows) {
        for (int32_t c = 0; row[c]; ++c) m.m_Cells[m.Cell(r, c)].kind = KindOf(row[c]);
        ++r;
    }
    EXPECT_TRUE(play.Button(u"m_btnSaveInitState"));
    play->Reset();
    return play;
}

// The kinds as a picture, rows joined by '/'.
inline std::string Picture(MiniGameDriver& play) {
    Match& m = Of(play);
    std::string out;
    for (int32_t r = 0; r < m.MatrixSize(); ++r) {
        if (r) out += '/';
        for (int32_t c = 0; c < m.MatrixSize(); ++c) out += ".#Fo"[m.m_Cells[m.Cell(r, c)].kind & 3];
    }
    return out;
}

// A click on the left (side -1) or right half of the matrix.
inline void TurnClick(MiniGameDriver& play, int32_t side) {
    play.Click(300.0f + static_cast<float>(side) * 10.0f, 200.0f);
}

}  // namespace matchtest
}  // namespace KV3
