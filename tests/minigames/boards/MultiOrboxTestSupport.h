#pragma once
// Shared pieces of the sliding box board's tests: a flat 4 x 4 board of
// 100 x 100 cells about (300, 200) with its pieces, clicks on cells and pushes.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "minigames/boards/CGGameMultiOrboxLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3 {
namespace multiorboxtest {

using Boxes = CGGameMultiOrboxLevelObject;
using Box = Boxes::CMultiOrboxElement;
using kv3test::MiniGameDriver;
constexpr int32_t kKind = Boxes::kKind;

inline Boxes& Of(MiniGameDriver& play) { return *play.As<Boxes>(); }

struct Piece {
    int32_t x, y;    // initial cell
    int32_t tx, ty;  // target cell
    bool look;       // a box (with a look) or a wall
};

// A flat 4 x 4 board of 100 x 100 cells about (300, 200) with the pieces.
inline MiniGameDriver Board(std::vector<Piece> pieces) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({300.0f, 200.0f, 0.5f}));
    play.Set(u"m_rcGame", kv3test::RectValue({-200.0f, -200.0f, 200.0f, 200.0f, 0.0f}));
    kv3test::Counted<CGExpSimpleGeometryR> square = kv3test::QuadGeometry({-40.0f, -40.0f, 40.0f, 40.0f, 0.0f});
    for (const Piece& p : pieces) {
        const int32_t i = play.AddElement(u"m_arrElements");
        play.SetElement(u"m_arrElements", i, u"m_nInitX", kv3test::IntValue(p.x));
        play.SetElement(u"m_arrElements", i, u"m_nInitY", kv3test::IntValue(p.y));
        play.SetElement(u"m_arrElements", i, u"m_nTrueX", kv3test::IntValue(p.tx));
        play.SetElement(u"m_arrElements", i, u"m_nTrueY", kv3test::IntValue(p.ty));
        if (!p.look) continue;
        EXPECT_TRUE(play.SetElement(u"m_arrElements", i, u"m_blUseStatic", kv3test::BoolValue(true)));
        Box* box = Of(play).m_arrElements.GetItems()[i];
        EXPECT_TRUE(box->m_pStatic->SetProperty(u"m_pGeomNorm", kv3test::ObjectValue(square.get())));
    }
    play->Reset();
    return play;
}

inline CGVector2 At(float col, float row) { return {300.0f - 150.0f + 100.0f * col, 200.0f - 150.0f + 100.0f * row}; }

inline void Click(MiniGameDriver& play, float col, float row) {
    const CGVector2 p = At(col, row);
    play.MoveTo(p.x, p.y);
    play.PressAt(p.x, p.y);
}

inline std::pair<float, float> Where(MiniGameDriver& play, int32_t i) {
    const Box* b = Of(play).m_arrElements.GetItems()[i];
    return {b->m_fX, b->m_fY};
}

// Selects box `i` at its cell, then points and clicks one cell to the side.
inline void Push(MiniGameDriver& play, int32_t i, float dx, float dy) {
    const auto [x, y] = Where(play, i);
    Click(play, x, y);
    Click(play, x + dx, y + dy);
}

}  // namespace multiorboxtest
}  // namespace KV3
