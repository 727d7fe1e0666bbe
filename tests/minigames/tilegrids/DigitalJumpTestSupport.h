#pragma once
// Shared pieces of the number jump tests: a puzzle of 10 x 10 cells at
// (0, 0) with its initial numbers, and presses on its cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/tilegrids/CGGameDigitalJumpLevelObject.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace jumptest {

using Jump = CGGameDigitalJumpLevelObject;
using kv3test::MiniGameDriver;

constexpr int32_t kKind = Jump::kKind;

inline Jump& Of(MiniGameDriver& play) { return *play.As<Jump>(); }

// A rows x columns puzzle of 10 x 10 cells at (0, 0) with these numbers
// saved as the initial ones.
inline MiniGameDriver Board(int32_t rows, int32_t columns, const std::vector<int32_t>& numbers) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({0.0f, 0.0f, 0.0f}));
    CEditParamValue size;
    size.SetVector2({10.0f, 10.0f});
    EXPECT_TRUE(play.Set(u"m_vTileSize", size));
    EXPECT_TRUE(play.Set(u"m_nRows", kv3test::IntValue(rows)));
    EXPECT_TRUE(play.Set(u"m_nCols", kv3test::IntValue(columns)));
    Jump& jump = Of(play);
    for (size_t i = 0; i < numbers.size() && i < jump.m_arrCells.size(); ++i) jump.m_arrCells[i].m_nNumber = numbers[i];
    EXPECT_TRUE(play.Button(u"m_btnSaveInitState"));
    return play;
}

// Press at the centre of (row, column).
inline void ClickCell(MiniGameDriver& play, int32_t row, int32_t column) {
    const Jump& jump = Of(play);
    const float x = (static_cast<float>(column) + 0.5f) * 10.0f - static_cast<float>(jump.GetColumns()) * 5.0f;
    const float y = (static_cast<float>(row) + 0.5f) * 10.0f - static_cast<float>(jump.GetRows()) * 5.0f;
    play.PressAt(x, y);
}

}  // namespace jumptest
}  // namespace KV3
