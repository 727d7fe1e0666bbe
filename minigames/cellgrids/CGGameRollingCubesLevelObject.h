#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/cellgrids/CellGridPieces.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/TElementArray.h"
#include "minigames/placement/CGEnvGeometry.h"

namespace KV3 {

class CParticleSystem;
class CRecordTransfer;

// Factory id 10007: rolling cubes. Eight cubes and one empty cell on a
// 3 x 3 board; a click on a cube beside the empty cell (not diagonally)
// rolls it there, which turns the face it shows. Every cube starts on
// face 5 with the centre empty; solved when every cube shows face 4 and
// the centre is empty again. Face f is drawn with entry f of the face
// palette; the board is drawn about the centre of the game rect. The
// level record holds the board: a game at its start writes version 1,
// which a load starts again; a game under way writes version 2 (the same
// fields), which loads the board as it stood.
class CGGameRollingCubesLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10007;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr int32_t kPlayRecordVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    static constexpr int32_t kSide = 3;
    static constexpr int32_t kCells = kSide * kSide;
    // The value of the empty cell.
    static constexpr int32_t kEmpty = 6;
    static constexpr int32_t kStartFace = 5;
    static constexpr int32_t kSolvedFace = 4;
    // The face a cube shows after rolling: [direction][face]; directions
    // 0 up, 1 down, 2 right, 3 left (the way the cube moves).
    static constexpr int32_t kRoll[4][6] = {
        {4, 5, 2, 3, 1, 0},
        {5, 4, 2, 3, 0, 1},
        {0, 1, 4, 5, 3, 2},
        {0, 1, 5, 4, 2, 3},
    };

    CGGameRollingCubesLevelObject();
    ~CGGameRollingCubesLevelObject() override;

    KV3_CELL_GRID_GAME_SLOTS
    KV3_CELL_GRID_EFFECTS_AND_SOUNDS(m_pRollSound)
    bool OnMouseMove(float, float, uint32_t) override { return true; }
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    KV3_CELL_GRID_PLAY_SLOTS
    KV3_CELL_GRID_DRAWING(m_arrGeometry, m_pPSEffect, m_pPSSelectEffect)
    KV3_CELL_GRID_DEPTH_AND_RECORD_FILE

    // Cell size; every cube on face 5, the centre empty.
    void Init();
    // Without completion: the reset sound, then Init.
    void ResetGame();
    void ComputeCellSize();
    // The cell (row x 3 + column) under a scene point, or -1.
    int32_t CellAt(float x, float y);
    // Rolls the cube of a cell into the empty cell when they are
    // neighbours; true when it rolled.
    bool Roll(int32_t cell);
    bool IsSolved() const;
    // Whether the board holds one empty cell, named by the empty-cell
    // fields, and faces 0 .. 5 elsewhere.
    bool BoardIsValid() const;
    // Completed, or a cube rolled from the start board.
    bool PlayUnderWay() const;
    // The cell size again; a board read that does not hold starts again.
    void ResumePlay();
    bool BoardSolved() override { return IsSolved(); }
    void TrustSolvedFlag() { m_blCompleted = TrustedSolved(m_blCompleted); }
    IElementArray* FindElementArray(const char16_t* name) { return m_Faces.Names(name) ? &m_Faces : nullptr; }

    int32_t m_dwNumColumns = kSide;
    int32_t m_dwNumRows = kSide;
    float m_fMarginH = 0.0f;
    float m_fMarginV = 0.0f;
    float m_fCellSizeX = 0.0f;
    float m_fCellSizeY = 0.0f;
    float m_fSpeed = 0.0f;
    bool m_blDrawRect = false;
    bool m_blEditMode = false;
    bool m_blCompleted = false;
    // Row by row: index row x 3 + column.
    int32_t m_arrBoard[kCells] = {5, 5, 5, 5, 6, 5, 5, 5, 5};
    int32_t m_nEmptyColumn = 1;
    int32_t m_nEmptyRow = 1;
    CGRefArray<CGEnvGeometry> m_arrGeometry;
    CGCountedRef<CParticleSystem> m_pPSEffect;
    CGCountedRef<CParticleSystem> m_pPSSelectEffect;
    CGString m_strSndFilename;
    CGString m_strSndResetFilename;
    CGCountedRef<CGBassSound> m_pRollSound;
    CGCountedRef<CGBassSound> m_pResetSound;

private:
    bool TransferScalars(CRecordTransfer& t);
    bool TransferRecord(CRecordTransfer& t, bool createNow);
    // The play a record of a game under way adds: none beyond the board.
    static bool TransferPlay(CRecordTransfer& t);
    // The board of every cube on one face, the centre empty.
    void FillBoard(int32_t face);

    TElementArray<CGEnvGeometry, &EnvGeometry_Make> m_Faces{u"m_arrGeometry", m_arrGeometry};
};

}  // namespace KV3
