#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/cellgrids/CellGridPieces.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/TElementArray.h"
#include "minigames/placement/CGEnvGeometry.h"
#include "render/CGERGeometryBatch.h"
#include "render/CGERRectBatch.h"

namespace KV3 {

class CParticleSystem;
class CRecordTransfer;

// Factory id 10008: box pushing. Cells of a board are walls or floor; floor
// cells may hold a box and may be targets. A click toward an open side of
// the player steps it one cell, pushing a box ahead when the cell behind the
// box is free, at the player's speed, a cell (or the span from wherever the
// player stood as the step started or was read) within the longest motion
// at the slowest (foundation/WaitBounds.h). Solved, at the end of a step, when
// every target holds a box. In edit mode a click cycles the cell under the
// mouse: wall, floor, floor with a box, target, and back to floor as the
// start. The geometry palette keeps its roles by index: 0 a box, 1 the
// player, then the left, right, up and down arrows in four states each. The
// saved state from version 3 keeps the player's cell and step, so a loaded
// game goes on where it stood; so does the level record of a game under way
// (version 3: the version-2 record and the same play). A game at its start
// writes version 2.
class CGSokobanPuzzleLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10008;
    static constexpr int32_t kRecordVersion = 2;
    static constexpr int32_t kPlayRecordVersion = 3;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    // Cell bits.
    static constexpr int32_t kWall = 1;
    static constexpr int32_t kFree = 2;
    static constexpr int32_t kBoxStart = 4;
    static constexpr int32_t kBox = 8;
    static constexpr int32_t kTarget = 16;

    CGSokobanPuzzleLevelObject();
    ~CGSokobanPuzzleLevelObject() override;

    KV3_CELL_GRID_GAME_SLOTS
    KV3_CELL_GRID_EFFECTS_AND_SOUNDS(m_pEffectSound)
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    KV3_CELL_GRID_PLAY_SLOTS
    KV3_CELL_GRID_DRAWING(m_arrGeometries, m_pPSEffect, m_pPSSelectEffect)
    KV3_CELL_GRID_DEPTH_AND_RECORD_FILE

    // Layout; the player on the start cell; boxes back on their starts.
    void Init();
    // Without completion: the reset sound, then Init.
    void ResetGame();
    // Cell sizes from the rect, the margins and the board size.
    void Layout();
    // New board size (0 .. 256 each): a changed pair walls a new board.
    bool Resize(int32_t columns, int32_t rows);
    // The neighbour of a cell in a direction, or -1.
    int32_t Neighbour(int32_t cell, int32_t direction) const;
    // The value of a cell, 0 for -1 and cells off the board.
    int32_t CellValue(int32_t cell) const;
    // The centre of a cell in board coordinates; the origin for 0 columns.
    CGVector3 CellCentre(int32_t cell) const;
    void ComputeOpenDirections();
    // Whether no target lacks a box.
    bool AllTargetsFilled() const;
    // Solved, stepping, or the player or a box off its start.
    bool PlayUnderWay() const;
    // The board laid out again around the player and boxes as read, the
    // arrows following the step read; a step read heads for the centre of
    // the player's cell and covers its span from where the player stands.
    void ResumePlay();
    bool BoardSolved() override { return !m_blMoving && AllTargetsFilled(); }
    void TrustSolvedFlag() { m_blSolved = TrustedSolved(m_blSolved); }
    IElementArray* FindElementArray(const char16_t* name) {
        return m_Geometries.Names(name) ? &m_Geometries : nullptr;
    }

    int32_t m_dwNumColumns = 0;
    int32_t m_dwNumRows = 0;
    float m_fMarginH = 0.0f;
    float m_fMarginV = 0.0f;
    float m_fCellSizeX = 0.0f;
    float m_fCellSizeY = 0.0f;
    bool m_blDrawRect = false;
    bool m_blSolved = false;
    bool m_blEditMode = false;
    int32_t m_nStartPointID = 0;
    float m_fSpeed = 0.0f;
    CGVector3 m_vPlayer;
    CGVector3 m_vTarget;
    int32_t m_nPlayerCell = 0;
    CGVector3 m_vPushedBox;
    int32_t m_nPushedBoxCell = -1;
    int32_t m_nOpenDirections = 0;
    int32_t m_nPointedDirection = 0;
    bool m_blMoving = false;
    // The span of the step under way, from the player to its target as the
    // step started, the player was placed or the step was read
    // (CellGrid_MotionSpan); not stored.
    float m_fStepSpan = 0.0f;
    bool m_blArrowMoving = false;
    bool m_blShowPlayer = false;
    CGArray<int32_t> m_arrCells{8};
    CGRefArray<CGEnvGeometry> m_arrGeometries;
    CGString m_strSndFilename;
    CGString m_strSndResetFilename;
    CGCountedRef<CGBassSound> m_pEffectSound;
    CGCountedRef<CGBassSound> m_pResetSound;
    CGCountedRef<CParticleSystem> m_pPSEffect;
    CGCountedRef<CParticleSystem> m_pPSSelectEffect;

private:
    bool TransferScalars(CRecordTransfer& t);
    bool TransferRecord(CRecordTransfer& t, bool createNow);
    // The player to the start cell, pointing nowhere; every box taken off.
    void PlacePlayerAtStart();
    void TryStep(int32_t direction);
    void EditCell(float x, float y);
    // The step's span from where the player stands (m_fStepSpan).
    void MeasureStep();
    // One frame of the step; true when it ended (the player passed, reached
    // or stands on its target).
    bool MoveStep(float step);
    bool TransferPlay(CRecordTransfer& t);
    CGExpSimpleGeometryR* Geometry(int32_t index) const;
    void DrawArrows(CGERenderer* renderer);

    TElementArray<CGEnvGeometry, &EnvGeometry_Make> m_Geometries{u"m_arrGeometries", m_arrGeometries};
    // The boxes of a frame in one draw, and the edit mode's wall and
    // target cells in another.
    CGERGeometryBatch m_Boxes;
    CGERRectBatch m_EditCells;
};

}  // namespace KV3
