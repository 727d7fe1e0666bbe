// The puzzles that own direction buttons, read as the puzzles' target reads
// them (record, state, both streams), seeded by their own writers with
// designed boards whose buttons carry looks.
#include <cstdint>

#include "fuzz/targets/MiniGameInputs.h"
#include "fuzz/targets/Targets.h"
#include "minigames/boards/CGGameDarkMazeLevelObject.h"
#include "minigames/boards/CGGameTwistrixLevelObject.h"
#include "minigames/tilegrids/CGGameDigitalJumpLevelObject.h"
#include "minigames/tilegrids/CGGameMoveBlocksLevelObject.h"
#include "minigames/tilegrids/TileGridsKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3::fuzz {
namespace {

// Moving blocks, 3 x 4 at (0, 0) with tiles of 20, one push from solved.
CGLevelObject* MoveBlocks(CGExpSimpleGeometryR* square) {
    auto* blocks = static_cast<CGGameMoveBlocksLevelObject*>(
        CGLevelObject::CreateByClassID(CGGameMoveBlocksLevelObject::kKind));
    blocks->m_vPos = {0.0f, 0.0f, 0.0f};
    blocks->m_vTileSize = {20.0f, 20.0f};
    for (auto& model : blocks->m_Models) model->SetStateGeometry(CGButton::kNormal, square);
    blocks->m_pGeomCellStatic.Assign(square);
    blocks->m_pGeomCellMovable.Assign(square);
    blocks->SetRows(3);
    blocks->SetColumns(4);
    blocks->m_arrCells[0].m_nCurrent = CGGameMoveBlocksLevelObject::kMovable;
    blocks->m_arrCells[5].m_nCurrent = CGGameMoveBlocksLevelObject::kStatic;
    blocks->SaveSolved();
    blocks->Push(CGGameMoveBlocksLevelObject::kRight, 0);
    blocks->SaveInitial();
    return blocks;
}

// Number jump, 3 x 3 with a 1 and a 2, looks on every button.
CGLevelObject* DigitalJump(CGExpSimpleGeometryR* square) {
    auto* jump = static_cast<CGGameDigitalJumpLevelObject*>(
        CGLevelObject::CreateByClassID(CGGameDigitalJumpLevelObject::kKind));
    jump->m_vPos = {0.0f, 0.0f, 0.0f};
    jump->m_vTileSize = {20.0f, 20.0f};
    for (auto& button : jump->m_Buttons) button->SetStateGeometry(CGButton::kNormal, square);
    jump->SetRows(3);
    jump->SetColumns(3);
    jump->m_arrCells[0].m_nNumber = 1;
    jump->m_arrCells[8].m_nNumber = 2;
    jump->SaveInitial();
    return jump;
}

// A dark maze of 3 x 3 with arrows that have looks: a corridor from (0, 0)
// right to (0, 2), down to the finish (2, 2), with a branch from (1, 2) to (1, 1).
CGLevelObject* DarkMaze(CGExpSimpleGeometryR* square) {
    auto* maze = static_cast<CGGameDarkMazeLevelObject*>(
        CGLevelObject::CreateByClassID(CGGameDarkMazeLevelObject::kKind));
    for (auto& arrow : maze->m_Arrows) arrow->SetStateGeometry(CGButton::kNormal, square);
    maze->SetRows(3);
    maze->SetColumns(3);
    maze->m_nFinishRow = maze->m_nFinishCol = 2;
    maze->m_arrCells = {14, 10, 3, 15, 14, 1, 15, 15, 13};
    maze->Init();
    return maze;
}

// Ball columns of 3 x 2 with a gap, three kinds and a decoration.
CGLevelObject* Twistrix(CGExpSimpleGeometryR* square) {
    auto* columns = static_cast<CGGameTwistrixLevelObject*>(
        CGLevelObject::CreateByClassID(CGGameTwistrixLevelObject::kKind));
    columns->m_vPos = {0.0f, 0.0f, 0.0f};
    for (auto& button : columns->m_Buttons) button->SetStateGeometry(CGButton::kNormal, square);
    columns->m_pGeomCenter.Assign(square);
    for (int32_t k = 0; k < 4; ++k) {
        columns->AddNewArrayElement(u"m_arrBallType");
        auto* entry = columns->m_arrBallType.GetItems()[k];
        entry->m_nID = k;
        if (k > 0) entry->m_Geometry[0].Assign(square);
    }
    columns->SetRows(3);
    columns->SetColumns(2);
    const int32_t kinds[6] = {1, 0, 2, 3, 3, 1};
    for (int32_t i = 0; i < 6; ++i) columns->m_arrCells[i].m_nKind = kinds[i];
    columns->Init();
    return columns;
}

void WriteArrowPuzzleSeeds(Seeds& seeds) {
    TileGrids_RegisterKinds();
    auto* renderer = new CGERenderer();
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 8.0f);
    AddGameSeeds(seeds, MoveBlocks(square));
    AddGameSeeds(seeds, DigitalJump(square));
    // The 1 selected: the record adds the selection.
    AddGameSeeds(seeds, PlayedAt(DigitalJump(square), {{-20.0f, -20.0f}}, 0.0f));
    AddGameSeeds(seeds, DarkMaze(square));
    // A maze cut inside a step: its record adds the walk.
    auto* walking = static_cast<CGGameDarkMazeLevelObject*>(DarkMaze(square));
    walking->StartStep(CGGameDarkMazeLevelObject::kRight);
    AddGameSeeds(seeds, PlayedAt(walking, {}, 0.1f));
    AddGameSeeds(seeds, Twistrix(square));
    square->Release();
    renderer->Release();
}

}  // namespace

FuzzTarget ArrowPuzzlesTarget() { return {"arrow_puzzles", PuzzlesTarget().entry, WriteArrowPuzzleSeeds}; }

}  // namespace KV3::fuzz
