#pragma once
// Shared pieces of the disjoint lines tests: a 3 x 3 grid of linked nodes
// with its controls, clicks on nodes and on the direction buttons.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "minigames/boards/CGButton.h"
#include "minigames/cellgrids/CGGameDisjointLineLevelObject.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"

namespace KV3 {
namespace disjointtest {

using celltest::Held;
using kv3test::MiniGameDriver;
using Game = CGGameDisjointLineLevelObject;
using Control = Game::CControl;

constexpr float kX = 400.0f;
constexpr float kY = 300.0f;
constexpr int32_t kLeft = 0, kUp = 1, kRight = 2, kDown = 3;
// Where each direction button lies about its node.
constexpr float kButtonDx[] = {-50.0f, 0.0f, 50.0f, 0.0f};
constexpr float kButtonDy[] = {0.0f, -50.0f, 0.0f, 50.0f};

struct ControlSpec {
    int32_t start, end;
    uint32_t color;
    std::vector<std::pair<int32_t, int32_t>> truePath;
};

// A 3 x 3 grid of nodes 100 apart about the origin (node r x 3 + c at
// (-100 + 100 c, -100 + 100 r)), linked to their neighbours, at (400, 300);
// buttons of half size 10 at 50 from the node; controls of half size 20.
inline MiniGameDriver Grid(const std::vector<ControlSpec>& controls) {
    MiniGameDriver game(Game::kKind);
    game.Set(u"m_vPos", kv3test::VectorValue({kX, kY, 0.5f}));
    auto* lines = game.As<Game>();
    for (int32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(game.AddElement(u"m_arrNodes"), 1);
        Game::CGGraphNode* node = lines->m_arrNodes.GetItems()[i];
        EXPECT_EQ(node->m_nID, i) << "ids follow the last one";
        node->m_vPos = {-100.0f + 100.0f * static_cast<float>(i % 3), -100.0f + 100.0f * static_cast<float>(i / 3)};
        node->m_nLink[kLeft] = i % 3 > 0 ? i - 1 : -1;
        node->m_nLink[kRight] = i % 3 < 2 ? i + 1 : -1;
        node->m_nLink[kUp] = i >= 3 ? i - 3 : -1;
        node->m_nLink[kDown] = i < 6 ? i + 3 : -1;
    }
    for (int32_t d = 0; d < 4; ++d) {
        Held<CGExpSimpleGeometryR> face = placetest::Piece(kButtonDx[d], kButtonDy[d], 10.0f);
        lines->m_pButtons[d]->SetStateGeometry(CGButton::kNormal, face.get());
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        EXPECT_EQ(game.AddElement(u"m_arrControls"), 1);
        const auto at = static_cast<int32_t>(i);
        game.SetElement(u"m_arrControls", at, u"m_nCurNode", kv3test::IntValue(controls[i].start));
        game.SetElement(u"m_arrControls", at, u"m_nEndNode", kv3test::IntValue(controls[i].end));
        Control* control = lines->m_arrControls.GetItems()[at];
        control->m_dwColor = controls[i].color;
        Held<CGExpSimpleGeometryR> normal = placetest::Piece(0.0f, 0.0f, 20.0f);
        Held<CGExpSimpleGeometryR> selected = placetest::Piece(0.0f, 0.0f, 20.0f);
        game.SetElement(u"m_arrControls", at, u"m_pGeomNorm", kv3test::ObjectValue(normal.get()));
        game.SetElement(u"m_arrControls", at, u"m_pGeomSel", kv3test::ObjectValue(selected.get()));
        for (const auto& [a, b] : controls[i].truePath) control->m_arrTruePath.push_back({false, a, b});
    }
    lines->BuildEdges();
    game.NewGame(1);
    return game;
}

inline CGVector2 NodePoint(MiniGameDriver& game, int32_t node) {
    const CGVector2 p = game.As<Game>()->m_arrNodes.GetItems()[node]->m_vPos;
    return {kX + p.x, kY + p.y};
}

inline void Select(MiniGameDriver& game, int32_t node) {
    const CGVector2 at = NodePoint(game, node);
    game.PressAt(at.x, at.y);
    game.ReleaseAt(at.x, at.y);
}

// Presses and releases the direction button of the selected control.
inline void PressDirection(MiniGameDriver& game, int32_t direction) {
    const CGVector2 at = NodePoint(game, game.As<Game>()->m_pSelected->m_nCurNode);
    const float x = at.x + kButtonDx[direction];
    const float y = at.y + kButtonDy[direction];
    game.MoveTo(x, y, 0);
    game.PressAt(x, y);
    game.ReleaseAt(x, y);
}

}  // namespace disjointtest
}  // namespace KV3
