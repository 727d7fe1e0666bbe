// The loop and graph games (number pipes, one-stroke graph, disjoint
// lines) read through the factory from a level record, a saved state or a
// saved state with both streams, then saved again and played a little:
// presses, moves, releases, updates, a new game, the skip and a drawing.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/MiniGameInputs.h"
#include "fuzz/targets/Targets.h"
#include "minigames/boards/CGButton.h"
#include "minigames/cellgrids/CGGameDisjointLineLevelObject.h"
#include "minigames/cellgrids/CGGameEulerGraphLevelObject.h"
#include "minigames/cellgrids/CGGameNumberPipesLevelObject.h"
#include "minigames/cellgrids/CellGridsKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3::fuzz {
namespace {

void LoopGamePlay(CGMiniGameLevelObject& game, CGERenderer* renderer) {
    for (float at : {0.0f, 35.0f, 105.0f, 175.0f}) {
        game.OnMouseMove(at + 40.0f, at, 1);
        game.OnMouseLBtnDown(at, at, 0);
        game.OnMouseMove(at + 50.0f, at, 1);
        game.OnMouseLBtnUp(at + 50.0f, at, 0);
        game.Update(1, 0.25f);
    }
    game.Update(2, 10.0f);
    game.Render(renderer);
    game.Reset();
    game.Skip();
    game.Render(renderer);
}

bool HoldsLoopGame(CGFile* file) {
    int32_t kind = 0;
    return PeekGameKind(file, kind) &&
           (kind == CGGameNumberPipesLevelObject::kKind || kind == CGGameEulerGraphLevelObject::kKind ||
            kind == CGGameDisjointLineLevelObject::kKind);
}

bool ReadGames(const uint8_t* data, size_t size) {
    CellGrids_RegisterKinds();
    return ReadSaveAndPlayOnRenderer(data, size, HoldsLoopGame, &LoopGamePlay);
}

// A 3 x 3 number-pipes board of twos with two pieces and a laid segment.
CGLevelObject* PipesGame(CGERenderer* renderer) {
    auto* game = new CGGameNumberPipesLevelObject();
    game->m_rcGame = {0.0f, 0.0f, 210.0f, 210.0f, 0.0f};
    game->m_dwNumColumns = 3;
    game->m_dwNumRows = 3;
    for (int32_t i = 0; i < 9; ++i) game->AddNewArrayElement(u"m_arrPuzzle");
    for (CGGameNumberPipesElement* cell : game->m_arrPuzzle) cell->m_nCellMetric = 2;
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 15.0f);
    for (int32_t i = 0; i < 2; ++i) {
        game->AddNewArrayElement(u"m_arrPipesGeometry");
        game->m_arrPipesGeometry.GetItems()[i]->m_pGeometry.Assign(square);
    }
    square->Release();
    game->Reset();
    game->OnMouseMove(35.0f, 10.0f, 0);
    game->OnMouseLBtnDown(35.0f, 10.0f, 0);
    game->SaveTrueState();
    return game;
}

// The house graph with a node picture and the current node's picture, a
// stroke of two edges.
CGLevelObject* GraphGame(CGERenderer* renderer) {
    auto* game = new CGGameEulerGraphLevelObject();
    const float xs[] = {0.0f, -100.0f, 100.0f, -100.0f, 100.0f};
    const float ys[] = {-100.0f, 0.0f, 0.0f, 100.0f, 100.0f};
    const std::vector<std::vector<int32_t>> links = {{1, 2}, {2, 3, 4}, {4, 3}, {4}, {}};
    for (int32_t i = 0; i < 5; ++i) {
        game->AddNewArrayElement(u"m_arrNodes");
        CGGameEulerGraphLevelObject::CGGraphNode* node = game->m_arrNodes.GetItems()[i];
        node->m_nID = i;
        node->m_vPos = {xs[i], ys[i]};
        node->m_arrNeighbours = links[static_cast<size_t>(i)];
    }
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 15.0f);
    game->m_pGeomVertNormal.Assign(square);
    game->m_pGeomMouse.Assign(square);
    square->Release();
    game->Reset();
    for (int32_t node : {3, 1, 0}) game->OnMouseLBtnDown(xs[node], ys[node], 0);
    return game;
}

// Two controls on a 3 x 3 grid of nodes, one with a line and a true path,
// buttons with a geometry.
CGLevelObject* LinesGame(CGERenderer* renderer) {
    auto* game = new CGGameDisjointLineLevelObject();
    for (int32_t i = 0; i < 9; ++i) {
        game->AddNewArrayElement(u"m_arrNodes");
        CGGameDisjointLineLevelObject::CGGraphNode* node = game->m_arrNodes.GetItems()[i];
        node->m_vPos = {-100.0f + 100.0f * static_cast<float>(i % 3), -100.0f + 100.0f * static_cast<float>(i / 3)};
        node->m_nLink[0] = i % 3 > 0 ? i - 1 : -1;
        node->m_nLink[2] = i % 3 < 2 ? i + 1 : -1;
        node->m_nLink[1] = i >= 3 ? i - 3 : -1;
        node->m_nLink[3] = i < 6 ? i + 3 : -1;
    }
    game->BuildEdges();
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 15.0f);
    for (auto& button : game->m_pButtons) button->SetStateGeometry(CGButton::kNormal, square);
    for (int32_t i = 0; i < 2; ++i) {
        game->AddNewArrayElement(u"m_arrControls");
        CGGameDisjointLineLevelObject::CControl* control = game->m_arrControls.GetItems()[i];
        control->m_nStartNode = i * 6;
        control->m_nCurNode = i * 6;
        control->m_nEndNode = i * 6 + 2;
        control->m_pGeomNorm.Assign(square);
        control->m_pCurrentGeometry = square;
    }
    square->Release();
    game->m_arrControls.GetItems()[0]->m_arrTruePath = {{false, 0, 1}, {false, 1, 2}};
    game->Reset();
    game->m_pSelected.Assign(game->m_arrControls.GetItems()[0]);
    game->Move(2);
    return game;
}

void WriteGameSeeds(Seeds& seeds) {
    CellGrids_RegisterKinds();
    auto* renderer = new CGERenderer();
    AddGameSeeds(seeds, PipesGame(renderer));
    AddGameSeeds(seeds, GraphGame(renderer));
    AddGameSeeds(seeds, LinesGame(renderer));
    renderer->Release();
}

}  // namespace

FuzzTarget LoopGamesTarget() { return {"loop_games", ReadGames, WriteGameSeeds}; }

}  // namespace KV3::fuzz
