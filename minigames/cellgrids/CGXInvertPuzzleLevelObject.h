#pragma once
#include <cstdint>
#include <vector>

#include "foundation/PropertyRows.h"
#include "minigames/cellgrids/CellGridPieces.h"
#include "minigames/common/CGMiniGameLevelObject.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CGSpriteAnimation;
class CParticleSystem;
class CRecordTransfer;

// Factory id 10004: the cross-invert grid. Every cell is normal (0) or
// popped (1); a click inverts the cell under the mouse and its up to four
// orthogonal neighbours (the cross). Solved when every cell is normal.
// With tile animations on, a move first plays them on its cells and the
// inversion follows when both have stopped. In edit mode a click inverts
// one cell (and reopens a solved game); "Save init data" stores the cells
// as the start that Init restores.
//
// Cells are drawn and picked from the centre of the game rect (the rect's
// left and top edge measured from there).
//
// The level record holds the cells and the start. A game under way
// (solved, moved from the start or inside a move's animations) writes
// version 3: the version-2 record followed by the move under way (the
// animating word and the pressed cross, five int32), and loads as it stood,
// a move under way ending (its cross inverted) at the next frame. A game at its start
// writes version 2, whose load restores the start. The saved state from
// version 2 ends with the same move under way.
class CGXInvertPuzzleLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10004;
    static constexpr int32_t kRecordVersion = 2;
    static constexpr int32_t kPlayRecordVersion = 3;
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    // The cross: up, left, centre, right, down.
    static constexpr int32_t kCrossSize = 5;
    static constexpr int32_t kAnimations = 2;

    // A cell array that a record may hold or not.
    struct CCells {
        bool present = false;
        std::vector<uint8_t> bytes;
    };

    CGXInvertPuzzleLevelObject();
    ~CGXInvertPuzzleLevelObject() override;

    KV3_CELL_GRID_GAME_SLOTS
    KV3_CELL_GRID_EFFECTS_AND_SOUNDS(m_pEffectSound)
    KV3_LEVEL_OBJECT_MOUSE
    KV3_CELL_GRID_PLAY_SLOTS
    KV3_CELL_GRID_DRAWING(m_pGeomPopTile, m_pGeomNormTile, m_pGeomSelectedPopTile, m_pGeomSelectedNormTile, m_pPSEffect,
                          m_pPSSelectEffect, m_pAnimationNorm, m_pAnimationPop)
    KV3_CELL_GRID_DEPTH_AND_RECORDS

    // Inverts the cross of the move (the pressed one with animations, else
    // the hovered one), plays the sound, and completes when no cell is 1.
    virtual void InvertAndCheck();
    // The cell pitch again, then the start layout into the cells.
    void Init();
    // Without completion: the reset sound, then Init.
    void ResetGame();
    // The cells into the start layout.
    void SaveInitData();
    // New board sizes (0 .. 256 each): both layouts cleared to 0 when the
    // pair changes; the pitch recomputed in every case.
    bool Resize(int32_t columns, int32_t rows);
    void ComputePitch();
    // The cell under a scene point, or -1.
    int32_t CellAt(float x, float y);
    // The cross of a cell: up, left, centre, right, down, -1 where none.
    void CrossOf(int32_t cell, int32_t (&cross)[kCrossSize]) const;
    bool AnyPopped() const;
    bool BoardSolved() override { return !m_Cells.bytes.empty() && !AnyPopped(); }
    // Solved, inside a move's animations, or the cells off the start.
    bool PlayUnderWay() const;

    CGString m_strSndFilename;
    CGString m_strSndResetFilename;
    KV3_CELL_GRID_LAYOUT_FIELDS
    bool m_blDrawRect = false;
    bool m_blSolved = false;
    bool m_blEditMode = false;
    int32_t m_arrHover[kCrossSize] = {-1, -1, -1, -1, -1};
    int32_t m_arrPressed[kCrossSize] = {-1, -1, -1, -1, -1};
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomPopTile;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomNormTile;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomSelectedPopTile;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomSelectedNormTile;
    CCells m_Cells;
    CCells m_InitCells;
    CGCountedRef<CGBassSound> m_pEffectSound;
    CGCountedRef<CGBassSound> m_pResetSound;
    CGCountedRef<CParticleSystem> m_pPSEffect;
    CGCountedRef<CParticleSystem> m_pPSSelectEffect;
    bool m_blUseAnimations = false;
    bool m_blAnimating = false;
    CGCountedRef<CGSpriteAnimation> m_pAnimationNorm;
    CGCountedRef<CGSpriteAnimation> m_pAnimationPop;
    // A move under way was read: it ends at the next frame.
    bool m_blMoveRead = false;

protected:
    // No enumerated property, the common ones included.
    const SEditChoices* FindEnum(const char16_t* name) override;

private:
    bool TransferCells(CRecordTransfer& t, CCells& cells);
    bool TransferScalars(CRecordTransfer& t, bool stateLayout);
    bool TransferGeometries(CRecordTransfer& t, bool createNow);
    bool TransferParticles(CRecordTransfer& t, bool createNow);
    bool TransferAnimations(CRecordTransfer& t, CGSndManager* sound, bool createNow);
    bool TransferRecord(CRecordTransfer& t, CGSndManager* sound, bool createNow);
    // The move under way: whether the animations play and the pressed
    // cross (cells of the grid or -1).
    bool TransferMove(CRecordTransfer& t);
    bool CellsFit() const;
    // Where a cell is drawn, measured from the rect's centre.
    CGVector3 CellPoint(int32_t cell) const;
    bool InPressed(int32_t cell) const;
    void DrawTile(CGERenderer* renderer, int32_t cell, CGExpSimpleGeometryR* pop, CGExpSimpleGeometryR* norm);
};

}  // namespace KV3
