// The board puzzles played in steps (sliding bars, the turn-and-drop
// matrix, the line board, the marble and box boards) read through the factory from a level record, a saved state or a
// saved state with both streams, saved again and played: hovering, presses
// and releases over a spread of points, updates long enough to end every
// step, a drawing, Init and the skip.
#include <cstdint>

#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/MiniGameInputs.h"
#include "fuzz/targets/Targets.h"
#include "minigames/boards/BoardsKinds.h"
#include "minigames/boards/CGGameExorbisLevelObject.h"
#include "minigames/boards/CGGameKlarblesLevelObject.h"
#include "minigames/boards/CGGameMultiOrboxLevelObject.h"
#include "minigames/boards/CGGameLinePuzzleLevelObject.h"
#include "minigames/boards/CGGameRotateMatchLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3::fuzz {
namespace {

constexpr int32_t kSteppedKinds[] = {CGGameExorbisLevelObject::kKind, CGGameRotateMatchLevelObject::kKind,
                                     CGGameLinePuzzleLevelObject::kKind, CGGameKlarblesLevelObject::kKind,
                                     CGGameMultiOrboxLevelObject::kKind};

bool HoldsSteppedBoard(CGFile* file) {
    int32_t kind = 0;
    if (!PeekGameKind(file, kind)) return false;
    for (int32_t k : kSteppedKinds) {
        if (k == kind) return true;
    }
    return false;
}

void Play(CGPuzzleGameLevelObject& puzzle, CGERenderer* renderer) {
    for (float x = -160.0f; x <= 160.0f; x += 40.0f) {
        for (float y = -160.0f; y <= 160.0f; y += 80.0f) {
            puzzle.OnMouseMove(x, y, 0);
            puzzle.OnMouseLBtnDown(x, y, 1);
            puzzle.OnMouseLBtnUp(x, y, 0);
            puzzle.Update(1, 0.4f);
        }
    }
    puzzle.Update(2, 10.0f);
    puzzle.Render(renderer);
    puzzle.Reset();
    puzzle.Skip();
    puzzle.Update(3, 10.0f);
    puzzle.Render(renderer);
}

bool ReadSteppedBoards(const uint8_t* data, size_t size) {
    Boards_RegisterKinds();
    return ReadSaveAndPlayOnRenderer(data, size, HoldsSteppedBoard, &Play);
}

// A 5 x 5 bar board over 200 x 200: a horizontal bar of three from (2, 0)
// with looks, a vertical one from (0, 4), a ball at (2, 3), a target at (2, 4).
CGLevelObject* Bars(CGERenderer* renderer) {
    auto* board =
        static_cast<CGGameExorbisLevelObject*>(CGLevelObject::CreateByClassID(CGGameExorbisLevelObject::kKind));
    board->m_rcGame = {-100.0f, -100.0f, 100.0f, 100.0f, 0.0f};
    board->SetRows(5);
    board->SetCols(5);
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 15.0f);
    board->m_pGeomBall.Assign(square);
    for (int32_t i = 0; i < 2; ++i) {
        board->AddNewArrayElement(u"m_arrControls");
        auto* bar = board->m_arrControls.GetItems()[i];
        bar->m_blLocation = i == 0;
        bar->m_nRow = bar->m_nInitRow = i == 0 ? 2 : 0;
        bar->m_nCol = bar->m_nInitCol = i == 0 ? 0 : 4;
        bar->m_nCount = 3;
        bar->m_Look[0][CGGameExorbisLevelObject::kNorm].Assign(square);
        bar->m_Plane[1].Assign(square);
    }
    square->Release();
    board->m_Board[board->Cell(2, 3)].ball = 1;
    board->m_Board[board->Cell(2, 4)].target = 1;
    board->SaveBeginMatrix();
    board->Init();
    return board;
}

// A 4 x 4 turn-and-drop matrix with looks, one turn away from solved,
// saved while it turns.
CGLevelObject* TurnMatrix(CGERenderer* renderer) {
    auto* matrix = static_cast<CGGameRotateMatchLevelObject*>(
        CGLevelObject::CreateByClassID(CGGameRotateMatchLevelObject::kKind));
    matrix->SetMatrixSize(4);
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 15.0f);
    for (auto& geometry : matrix->m_Geometry) geometry.Assign(square);
    square->Release();
    for (int32_t col = 0; col < 4; ++col)
        matrix->m_Cells[matrix->Cell(3, col)].kind = CGGameRotateMatchLevelObject::kLoose;
    matrix->m_Cells[matrix->Cell(0, 0)].kind = CGGameRotateMatchLevelObject::kBlocked;
    matrix->SaveInitState();
    matrix->Init();
    matrix->StartTurn(1);
    matrix->Update(1, 0.3f);
    return matrix;
}

// A 2 x 3 line board: an L-shaped line of three, a block, a destination
// named for the line, looks on every cell kind and element.
CGLevelObject* LineBoard(CGERenderer* renderer) {
    auto* board =
        static_cast<CGGameLinePuzzleLevelObject*>(CGLevelObject::CreateByClassID(CGGameLinePuzzleLevelObject::kKind));
    board->m_rcGame = {-60.0f, -40.0f, 60.0f, 40.0f, 0.0f};
    board->m_nRowsCnt = 2;
    board->m_nColsCnt = 3;
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 15.0f);
    for (int32_t kind = 0; kind < 3; ++kind) board->SetCellGeometry(square, kind);
    board->SetArrowGeometry(square, 0);
    board->AddNewArrayElement(u"m_arrElementTypes");
    board->m_arrElementTypes.GetItems()[0]->m_Look[0].Assign(square);
    square->Release();
    const int32_t elements[] = {0, -1, -1, 0, 0, -1};
    for (int32_t i = 0; i < 6; ++i) {
        board->AddNewArrayElement(u"m_arrCellSamples");
        auto* cell = board->m_arrCellSamples.GetItems()[i];
        cell->m_nElementType = elements[i];
        cell->m_nCellType = i == 2 ? CGGameLinePuzzleLevelObject::kBlock : CGGameLinePuzzleLevelObject::kNormal;
        cell->m_nDestElementType = i == 1 ? 0 : -1;
    }
    board->Init();
    return board;
}

// A tilted 4 x 4 marble board with one look and three marbles in a row.
CGLevelObject* MarbleBoard(CGERenderer* renderer) {
    auto* board =
        static_cast<CGGameKlarblesLevelObject*>(CGLevelObject::CreateByClassID(CGGameKlarblesLevelObject::kKind));
    board->m_Board.angle = 0.4f;
    board->AddNewArrayElement(u"m_arrStaticTypes");
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 15.0f);
    for (auto& look : board->m_arrStaticTypes.GetItems()[0]->m_Look) look.Assign(square);
    square->Release();
    const int32_t cells[3][2] = {{0, 1}, {1, 1}, {3, 1}};
    for (int32_t i = 0; i < 3; ++i) {
        board->AddNewArrayElement(u"m_arrInit");
        auto* marble = board->m_arrInit.GetItems()[i];
        marble->m_nStaticType = 0;
        marble->m_nX = cells[i][0];
        marble->m_nY = cells[i][1];
    }
    board->Init();
    return board;
}

// A tilted 4 x 4 box board: a box with a look and a target, a wall.
CGLevelObject* BoxBoard(CGERenderer* renderer) {
    auto* board = static_cast<CGGameMultiOrboxLevelObject*>(
        CGLevelObject::CreateByClassID(CGGameMultiOrboxLevelObject::kKind));
    board->m_Board.angle = 0.3f;
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 15.0f);
    board->m_pArrowNormal.Assign(square);
    for (int32_t i = 0; i < 2; ++i) {
        board->AddNewArrayElement(u"m_arrElements");
        auto* box = board->m_arrElements.GetItems()[i];
        box->m_nInitX = i == 0 ? 0 : 2;
        box->m_nInitY = 0;
        box->m_nTrueX = 3;
        box->m_nTrueY = 0;
        if (i == 0) {
            box->SetUseStatic(true);
            for (auto& look : box->m_pStatic->m_Look) look.Assign(square);
        }
    }
    square->Release();
    board->Init();
    return board;
}

void WriteSteppedBoardSeeds(Seeds& seeds) {
    Boards_RegisterKinds();
    auto* renderer = new CGERenderer();
    AddGameSeeds(seeds, Bars(renderer));
    AddGameSeeds(seeds, TurnMatrix(renderer));
    for (CGLevelObject* (*make)(CGERenderer*) : {LineBoard, MarbleBoard, BoxBoard}) {
        AddGameSeeds(seeds, make(renderer));
        // Played a little and cut inside a move: the record adds the play.
        AddGameSeeds(seeds, PlayedAt(make(renderer), {{-40.0f, 0.0f}, {0.0f, 0.0f}, {40.0f, 0.0f}}, 0.2f));
    }
    renderer->Release();
}

}  // namespace

FuzzTarget SteppedBoardsTarget() { return {"stepped_boards", ReadSteppedBoards, WriteSteppedBoardSeeds}; }

}  // namespace KV3::fuzz
