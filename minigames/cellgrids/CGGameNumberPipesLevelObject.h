#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/cellgrids/CCellGridBatch.h"
#include "minigames/cellgrids/CellGridPieces.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/TElementArray.h"
#include "minigames/placement/CGEnvGeometry.h"

namespace KV3 {

class CGImgFontR;
class CParticleSystem;
class CRecordTransfer;

// A cell of the number-pipes board: its number (-1 for none), the segments
// on its four sides, indexed 0 left, 1 up, 2 right, 3 down, and its centre
// relative to the game origin (z kept from the level data).
class CGGameNumberPipesElement : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    enum ESide : int32_t { kLeft = 0, kUp = 1, kRight = 2, kDown = 3 };
    static constexpr int32_t kSides = 4;
    // The side across a segment on the neighbour's side.
    static int32_t Opposite(int32_t side) { return (side + 2) % kSides; }

    int32_t GetClassID() override { return 0; }
    // A new cell with the same number, segments, count and position.
    CGGameNumberPipesElement* Copy() const;
    // The 36-byte cell record: number, segment count, up, left, down,
    // right (int32 each), position. A reader counts the segments again
    // from the four sides, whatever the stored count says.
    bool Transfer(CRecordTransfer& t);

    int32_t m_nCellMetric = -1;
    int32_t m_nEdgeCount = 0;
    bool m_blSide[kSides] = {false, false, false, false};
    // Working marks of the solved walk; not stored.
    bool m_blVisited[kSides] = {false, false, false, false};
    CGVector3 m_vPos;
};

// Factory id 10002: number pipes. The player lays segments on the sides of
// the cells; a numbered cell wants that many segments around it. Solved
// when every number is met and the segments form one closed loop. A
// segment that would give a grid corner a third segment is refused. Skip
// shows copies of the stored solution; reset clears the segments.
//
// Cells are placed from the game origin (position plus the game rect's
// top-left corner); the pieces drawn are the fourteen items of the pipes
// geometry palette, by index.
class CGGameNumberPipesLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    using Cell = CGGameNumberPipesElement;
    static constexpr int32_t kKind = 10002;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    // How far the hit area reaches beyond the game rect.
    static constexpr float kHitGrowth = 15.0f;
    // The pieces of the pipes palette.
    enum EPiece : int32_t {
        kAddHorizontal = 0,
        kAddVertical = 1,
        kHorizontal = 2,
        kVertical = 3,
        kJoinHorizontal = 4,
        kJoinVertical = 5,
        kTurnLeftUp = 6,
        kTurnRightUp = 7,
        kTurnLeftDown = 8,
        kTurnRightDown = 9,
        kNumberOpen = 10,
        kNumberMet = 11,
        kRemoveHorizontal = 12,
        kRemoveVertical = 13,
    };

    CGGameNumberPipesLevelObject();
    ~CGGameNumberPipesLevelObject() override;

    KV3_CELL_GRID_GAME_SLOTS
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    void OnLanguageChanged() override { LoadFont(); }
    KV3_LEVEL_OBJECT_MOUSE
    bool CapturesMouse() override { return true; }
    void Reset() override { UpdateLayout(); }
    void Skip() override;
    bool Update(int32_t frameId, float seconds) override;
    // Hits and rects: inside the game rect moved by the position and grown by 15.
    KV3_CELL_GRID_OWN_DRAWING_SLOTS

    // Cell sizes and centres from the rect, the margins and the grid; with
    // 0 columns or rows nothing is laid out.
    void UpdateLayout();
    // A grid side of 0 .. 256 taken, then the layout; false (nothing
    // changed) for another.
    bool SetColumns(int32_t columns);
    bool SetRows(int32_t rows);
    bool LoadSounds();
    void LoadFont();
    void ResetGame();
    // The solution becomes copies of the board's cells.
    void SaveTrueState();
    // Segments on the wanted sides of the cell at (column, row); 0 outside
    // the grid or for a missing cell.
    int32_t CountEdges(int32_t column, int32_t row, bool left, bool up, bool right, bool down) const;
    // Whether the hovered side may flip: removing always, adding when
    // neither end corner already holds two segments.
    bool CanToggleHovered() const;
    // Every number met and the segments one closed loop.
    bool IsSolved();

    KV3_CELL_GRID_LAYOUT_FIELDS
    bool m_blDrawRect = false;
    bool m_blCompleted = false;
    CGRefArray<Cell> m_arrPuzzle;
    CGRefArray<Cell> m_arrSolution;
    CGRefArray<CGEnvGeometry> m_arrPipesGeometry;
    CGRefArray<CGEnvGeometry> m_arrEnvGeometry;
    CGString m_strSndFilename;
    CGString m_strSndResetFilename;
    CGString m_strFontName;
    uint32_t m_dwFontColorCorrect = 0;
    uint32_t m_dwFontColorIncorrect = 0;
    uint32_t m_dwFontTextParams = 0;
    CGCountedRef<CGImgFontR> m_pFont;
    CGCountedRef<CGBassSound> m_pEffectSound;
    CGCountedRef<CGBassSound> m_pResetSound;
    CGCountedRef<CParticleSystem> m_pPSEffect;
    int32_t m_nHoverCell = -1;
    int32_t m_nHoverSide = 0;
    CGVector3 m_vHoverMarker;

protected:
    const SEditChoices* FindEnum(const char16_t* name) override;
    const SEditChoices* FindFlags(const char16_t* name) override;
    IElementArray* FindElementArray(const char16_t* name);

private:
    // The walk state of the solved test: a segment is (cell, side).
    struct SWalk {
        int32_t cell = -1;
        int32_t side = 0;
        int32_t previousCell = -1;
        int32_t previousSide = 0;
        int32_t startCell = -1;
        bool closed = false;
    };

    Cell* CellAt(int32_t column, int32_t row) const;
    bool HasLayout() const { return m_dwNumColumns > 0 && m_dwNumRows > 0; }
    float PitchX() const { return 2.0f * m_fMarginH + m_fCellSizeX; }
    float PitchY() const { return 2.0f * m_fMarginV + m_fCellSizeY; }
    float HalfX() const { return m_fMarginH + 0.5f * m_fCellSizeX; }
    float HalfY() const { return m_fMarginV + 0.5f * m_fCellSizeY; }
    CGVector3 GameOrigin() const;
    // Flips a side of the cell at (column, row) and the matching side of the
    // neighbour across it.
    void FlipSegment(int32_t column, int32_t row, int32_t side);
    bool TryStep(SWalk& walk, int32_t column, int32_t row, int32_t side);
    void ClearVisited();
    static void CopyCells(const CGRefArray<Cell>& from, CGRefArray<Cell>& to);
    bool TransferCells(CRecordTransfer& t, CGRefArray<Cell>& cells);
    bool TransferResources(CRecordTransfer& t, CGERenderer* renderer, bool createNow);
    bool TransferNames(CRecordTransfer& t);
    bool TransferRecord(CRecordTransfer& t, bool createNow);
    // Drawing of the board: pieces and the numbers' texts are queued in
    // m_Batch in their drawing order.
    void DrawPiece(CGERenderer* renderer, int32_t piece, const CGVector3& at, float alpha);
    void DrawCell(CGERenderer* renderer, int32_t index, float alpha);
    void DrawJoints(CGERenderer* renderer, int32_t index, float alpha);
    void DrawNumber(CGERenderer* renderer, const Cell& cell, bool met, float alpha);

    static Cell* MakeCell() { return new Cell(); }
    TElementArray<Cell, &CGGameNumberPipesLevelObject::MakeCell> m_CellArray{u"m_arrPuzzle", m_arrPuzzle};
    TElementArray<CGEnvGeometry, &EnvGeometry_Make> m_PipesArray{u"m_arrPipesGeometry", m_arrPipesGeometry};
    TElementArray<CGEnvGeometry, &EnvGeometry_Make> m_EnvArray{u"m_arrEnvGeometry", m_arrEnvGeometry};
    CCellGridBatch m_Batch;
};

}  // namespace KV3
