#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGColor.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/cellgrids/CellGridPieces.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/TElementArray.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CParticleSystem;
class CRecordTransfer;

// One cell of the sliding-marker board: the borders on its four sides
// (the mask keeps the direction bits of the set flags) and its centre in
// game coordinates, set by the layout.
class CGOrboxPuzzleElement : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    // A cell record: four flags and the mask, int32 each.
    static constexpr uint32_t kRecordBytes = 20;

    CGOrboxPuzzleElement();
    ~CGOrboxPuzzleElement() override;
    int32_t GetClassID() override { return 0; }
    // The mask from the four flags.
    void UpdateMask();
    bool Transfer(CRecordTransfer& t);

    CGVector3 m_vPos;
    int32_t m_nBorderMask = 0;
    bool m_blUp = false;
    bool m_blDown = false;
    bool m_blLeft = false;
    bool m_blRight = false;
};

// Factory id 10005: the sliding marker. A marker stands in one cell of a
// board whose cell sides may carry borders; a click slides it toward the
// side of the marker the mouse points to until a border or the edge stops
// it, at the marker's speed, a slide across the whole board (or from
// wherever the marker stood as it started or was read) within the longest
// motion at the slowest (foundation/WaitBounds.h). Solved when a
// slide ends on the end cell. The board is drawn about the centre of the
// game rect. The saved state from version 2 keeps the marker's cell and
// slide, so a loaded game goes on where it stood; so does the level record
// of a game under way (version 2, the same play after the version-1 record).
// A game at its start writes version 1.
class CGOrboxPuzzleLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10005;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr int32_t kPlayRecordVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    // The slide sound loops.
    static constexpr uint32_t kSlideSoundFlags = 0x80000001u;

    CGOrboxPuzzleLevelObject();
    ~CGOrboxPuzzleLevelObject() override;

    KV3_CELL_GRID_GAME_SLOTS
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    KV3_CELL_GRID_PLAY_SLOTS
    KV3_CELL_GRID_DRAWING(m_pGeomMarker, m_pGeomArrow, m_pGeomBar, m_pGeomCorner, m_pPSEffect, m_pPSSelectEffect)
    KV3_CELL_GRID_DEPTH_AND_RECORD_FILE

    // Cell sizes and every laid-out cell's centre and mask; nothing with
    // 0 columns or rows.
    void Layout();
    // Layout; the marker on the start cell; the open directions again.
    void Init();
    // Without completion or a running slide: the reset sound, then Init.
    void ResetGame();
    void FetchSounds();
    // The cell a slide from `cell` toward `direction` stops on.
    int32_t SlideFrom(int32_t cell, int32_t direction) const;
    // The element of a cell index, or null (off the board or missing).
    CGOrboxPuzzleElement* ElementOf(int64_t cell) const;
    // The neighbour of a cell that holds an element, or -1.
    int32_t NeighbourOf(int32_t cell, int32_t direction) const;
    void ComputeOpenDirections();
    // Moved from the start, sliding or completed.
    bool PlayUnderWay() const;
    // The board laid out again around the marker as read; a slide read
    // heads for the place of its cell and covers its span from where the
    // marker stands.
    void ResumePlay();
    bool BoardSolved() override {
        return !m_blSliding && static_cast<int32_t>(m_nCurrentCell) == m_nEndPointID;
    }
    void TrustSolvedFlag() { m_blCompleted = TrustedSolved(m_blCompleted); }
    bool SetColumns(int32_t columns);
    bool SetRows(int32_t rows);
    IElementArray* FindElementArray(const char16_t* name) { return m_Cells.Names(name) ? &m_Cells : nullptr; }

    KV3_CELL_GRID_LAYOUT_FIELDS
    CGColor m_vColorArrowInactive{1.0f, 1.0f, 1.0f, 1.0f};
    CGColor m_vColorArrowActive{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_nStartPointID = 0;
    int32_t m_nEndPointID = -1;
    float m_fSpeed = 0.0f;
    bool m_blDrawRect = false;
    bool m_blEditMode = false;
    bool m_blCompleted = false;
    CGVector3 m_vMarker;
    CGVector3 m_vTarget;
    uint32_t m_nCurrentCell = 0;
    int32_t m_nOpenDirections = 0;
    int32_t m_nPointedDirection = 0;
    bool m_blSliding = false;
    // The span of the slide under way, from the marker to its target as the
    // slide started or was read (CellGrid_MotionSpan); not stored.
    float m_fSlideSpan = 0.0f;
    CGRefArray<CGOrboxPuzzleElement> m_arrPuzzle;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomMarker;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomArrow;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomBar;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomCorner;
    CGCountedRef<CParticleSystem> m_pPSEffect;
    CGCountedRef<CParticleSystem> m_pPSSelectEffect;
    CGString m_strSndFilename;
    CGString m_strSndResetFilename;
    CGCountedRef<CGBassSound> m_pSlideSound;
    CGCountedRef<CGBassSound> m_pResetSound;

private:
    static CGOrboxPuzzleElement* MakeCell() { return new CGOrboxPuzzleElement(); }
    bool TransferHead(CRecordTransfer& t);
    bool TransferPlay(CRecordTransfer& t);
    bool TransferResources(CRecordTransfer& t, bool createNow);
    bool TransferRecord(CRecordTransfer& t, bool createNow);
    // The marker's speed, at least what slides it across the whole board
    // (from its first cell's centre to its last one's), and over the
    // slide's span, within the longest motion (foundation/WaitBounds.h).
    float SlideRate() const;
    // One frame of the slide; true when it ended.
    bool MoveMarker(float step);
    void EndSlide();
    void DrawBorders(CGERenderer* renderer, const CGOrboxPuzzleElement& cell);

    TElementArray<CGOrboxPuzzleElement, &CGOrboxPuzzleLevelObject::MakeCell> m_Cells{u"m_arrPuzzle", m_arrPuzzle};
};

}  // namespace KV3
