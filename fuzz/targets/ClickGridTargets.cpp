// The puzzles played by clicking grid cells, read through the factory from a
// level record, a saved state or a saved state with both streams, then
// saved again and played a little (hovers, clicks over the board and beyond
// it, edit clicks, updates, a new game, the skip, a drawing and the reset
// and skip commands).
#include <cstdint>

#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/MiniGameInputs.h"
#include "fuzz/targets/Targets.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/freeform/CGGameFillHEXLevelObject.h"
#include "minigames/freeform/CGGameNeedleworkLevelObject.h"
#include "minigames/freeform/FreeFormKinds.h"
#include "minigames/tilegrids/CGGameFillRectLevelObject.h"
#include "minigames/tilegrids/CGGameJpnMtrxBWLevelObject.h"
#include "minigames/tilegrids/CGGameSudokuLevelObject.h"
#include "minigames/tilegrids/CGGameTripleRectRotateLevelObject.h"
#include "minigames/tilegrids/TileGridsKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3::fuzz {
namespace {

constexpr int32_t kClickGridKinds[] = {10010, 10011, 10014, 10017, 10028, 10029};

void RegisterKinds() {
    TileGrids_RegisterKinds();
    FreeForm_RegisterKinds();
}

bool HoldsClickGrid(CGFile* file) {
    int32_t kind = 0;
    if (!PeekGameKind(file, kind)) return false;
    for (int32_t known : kClickGridKinds) {
        if (kind == known) return true;
    }
    return false;
}

void ClickGridPlay(CGPuzzleGameLevelObject& puzzle, CGERenderer* renderer) {
    const CGVector3 origin = puzzle.Origin();
    for (float at : {-1000.0f, -60.0f, -20.0f, 0.0f, 20.0f, 60.0f, 1000.0f}) {
        const float x = origin.x + at;
        const float y = origin.y + at / 2.0f;
        puzzle.OnMouseMove(x, y, 0);
        puzzle.OnMouseLBtnDown(x, y, 1);
        puzzle.OnMouseMove(x + 20.0f, y, 1);
        puzzle.OnMouseLBtnUp(x + 20.0f, y, 0);
        puzzle.Update(1, 0.25f);
    }
    puzzle.OnMouseLeave(0.0f, 0.0f, 0);
    puzzle.Update(2, 10.0f);
    puzzle.Render(renderer);
    puzzle.m_blEditMode = true;
    puzzle.OnMouseLBtnDown(origin.x, origin.y, 1);
    puzzle.OnMouseLBtnUp(origin.x, origin.y, 0);
    puzzle.m_blEditMode = false;
    puzzle.Reset();
    puzzle.Skip();
    puzzle.Render(renderer);
}

bool ReadClickGrids(const uint8_t* data, size_t size) {
    RegisterKinds();
    return ReadSaveAndPlayOnRenderer(data, size, HoldsClickGrid, &ClickGridPlay);
}

// The matrix of 3 x 4 whose solution is its diagonal, one cell filled.
CGLevelObject* MatrixSeed() {
    auto* matrix = static_cast<CGGameJpnMtrxBWLevelObject*>(CGLevelObject::CreateByClassID(10017));
    matrix->SetRows(3);
    matrix->SetColumns(4);
    for (int32_t i = 0; i < 3; ++i) matrix->Item(i, i)->m_nCurrent = 1;
    matrix->SaveTrueState();
    matrix->Init();
    matrix->Item(0, 1)->m_nCurrent = 1;
    return matrix;
}

// The stitch grid of 3 x 3 with a diagonal pattern and one cross sewn,
// solved when `solved`.
CGLevelObject* NeedleworkSeed(CGERenderer* renderer, bool solved) {
    auto* grid = static_cast<CGGameNeedleworkLevelObject*>(CGLevelObject::CreateByClassID(10029));
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 10.0f);
    grid->m_Geometry[CGGameNeedleworkLevelObject::kNormal].Assign(square);
    grid->m_Geometry[CGGameNeedleworkLevelObject::kXNormal].Assign(square);
    square->Release();
    grid->SetRowCount(3);
    grid->SetColumnCount(3);
    grid->Init();
    for (int32_t i : {0, 4, 8}) grid->m_arrPattern[i] = 1;
    grid->Init();
    grid->m_arrCanvas[0] = 1;
    if (solved) grid->Skip();
    return grid;
}

// Block rotation on 4 x 5 with three tile types and a cursor, scrambled.
CGLevelObject* BlockRotationSeed(CGERenderer* renderer) {
    auto* grid = static_cast<CGGameTripleRectRotateLevelObject*>(CGLevelObject::CreateByClassID(10010));
    grid->m_vTileSize = {20.0f, 20.0f};
    grid->SetRows(4);
    grid->SetColumns(5);
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 10.0f);
    grid->m_pGeomCursor.Assign(square);
    for (int32_t t = 0; t < 3; ++t) grid->m_arrTileTypes.Add(square);
    square->Release();
    for (size_t i = 0; i < grid->m_arrTiles.size(); ++i) grid->m_arrTiles[i].m_nCurrent = static_cast<int32_t>(i % 3);
    grid->SaveSolved();
    grid->m_nGenerateTurnCount = 5;
    grid->Init();
    return grid;
}

// The fill grid of 3 x 4 with an obstacle, a stroke of two points and a solution.
CGLevelObject* FillSeed(CGERenderer* renderer) {
    auto* grid = static_cast<CGGameFillRectLevelObject*>(CGLevelObject::CreateByClassID(10011));
    grid->m_vTileSize = {20.0f, 20.0f};
    grid->SetRows(3);
    grid->SetColumns(4);
    grid->Cell(1, 2)->m_nState = CGGameFillRectLevelObject::kObstacle;
    grid->SaveInitial();
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 10.0f);
    for (auto& look : grid->m_Geometry) look.Assign(square);
    square->Release();
    grid->m_arrStroke = {{0, 0}, {0, 3}};
    grid->SaveSolution();
    grid->Cell(0, 0)->m_nState = CGGameFillRectLevelObject::kFilled;
    return grid;
}

// The sudoku with a rune, a marker, given cells and markers in a cell.
CGLevelObject* SudokuSeed(CGERenderer* renderer) {
    auto* sudoku = static_cast<CGGameSudokuLevelObject*>(CGLevelObject::CreateByClassID(10014));
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 10.0f);
    sudoku->m_arrRunes.Add(square);
    sudoku->m_arrMarkers.Add(square);
    sudoku->m_Geometry[CGGameSudokuLevelObject::kCellStatic].Assign(square);
    square->Release();
    for (int32_t i = 0; i < CGGameSudokuLevelObject::kCells; ++i) sudoku->m_Cells[i].m_nSolution = i % 9;
    sudoku->m_Cells[0].m_nValue = 0;
    sudoku->m_Cells[1].m_arrMarkers = {0, 3};
    return sudoku;
}

// The hex painter of N = 5 starting at cell 1 with cell 13 blocked, one
// slide made, solved when `solved`.
CGLevelObject* FillHexSeed(CGERenderer* renderer, bool solved) {
    auto* hex = static_cast<CGGameFillHEXLevelObject*>(CGLevelObject::CreateByClassID(10028));
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 10.0f);
    for (auto& look : hex->m_Geometry) look.Assign(square);
    square->Release();
    hex->SetRowCount(3);
    hex->m_nStart = 1;
    hex->m_arrLayout[1] = CGGameFillHEXLevelObject::kPainted;
    hex->m_arrLayout[13] = CGGameFillHEXLevelObject::kBlocked;
    hex->Init();
    hex->m_arrPlay[3] = CGGameFillHEXLevelObject::kPainted;
    hex->m_nHead = 3;
    if (solved) hex->Skip();
    return hex;
}

void WriteClickGridSeeds(Seeds& seeds) {
    RegisterKinds();
    auto* renderer = new CGERenderer();
    AddGameSeeds(seeds, MatrixSeed());
    AddGameSeeds(seeds, NeedleworkSeed(renderer, false));
    AddGameSeeds(seeds, NeedleworkSeed(renderer, true));
    AddGameSeeds(seeds, BlockRotationSeed(renderer));
    AddGameSeeds(seeds, FillSeed(renderer));
    AddGameSeeds(seeds, SudokuSeed(renderer));
    AddGameSeeds(seeds, FillHexSeed(renderer, false));
    AddGameSeeds(seeds, FillHexSeed(renderer, true));
    renderer->Release();
}

}  // namespace

FuzzTarget ClickGridsTarget() { return {"click_grids", ReadClickGrids, WriteClickGridSeeds}; }

}  // namespace KV3::fuzz
