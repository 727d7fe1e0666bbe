#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/PropertyRows.h"
#include "minigames/common/TileGridPlacementSlots.h"
#include "minigames/tilegrids/TTileGridGame.h"

namespace KV3 {

class CGERTexture;
class CGExpSimpleGeometryR;

// Factory id 10011: the rolling-ball grid fill puzzle. The free cells of a
// grid with obstacles must be filled in one stroke: the first click starts
// it on a free cell, each further click in the row or column of its end
// rolls it that way over every free cell up to the border, a filled cell or
// an obstacle (wherever the click was). A textured line joins the stroke's
// points. Solved when no free cell is left; there is no undo.
//
// Cells lie row by row centred on the position; every look-up is bounded by
// the grid and by the cell array. Sides are 0 .. 256.
//
// Own record after the common one: int32 version 1, name, move sound,
// refusal sound, line texture, position, game rect, rows, columns, tile
// size, the solved byte, line width, six geometries (present word, record),
// the cells (count, then state and initial state), the stroke and the
// solution stroke (count, then row and column each). The state holds
// int32 1 and the same without geometries, which go to the second stream
// after its own int32 1.
class CGGameFillRectLevelObject : public TTileGridGame<CGGameFillRectLevelObject> {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10011;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr bool kCommandsWhileUnsolved = false;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x7B0000C7;

    enum ECell : int32_t { kFree = 0, kMarked = 1, kFilled = 2, kObstacle = 3 };
    // The geometries in the order of the records and resource passes.
    enum EGeometry : int32_t { kPathBall, kCellOver, kCellFill, kCellStatic, kPathStart, kPathEnd, kGeometries };

    struct CCell {
        int32_t m_nState = kFree;
        int32_t m_nInitial = kFree;
    };
    struct CPoint {
        int32_t row = 0;
        int32_t column = 0;
        bool operator==(const CPoint&) const = default;
    };

    CGGameFillRectLevelObject();
    ~CGGameFillRectLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    // Keeps both contexts and reloads both sounds.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_MOUSE
    bool Render(CGERenderer* renderer) override;
    KV3_LEVEL_OBJECT_BUFFERED

    // Every cell to its initial state, the stroke emptied, completion cleared.
    void Init() override;
    // Every free cell filled, the stroke := the solution stroke; completes.
    void Skip() override;
    void SaveSolution() { m_arrSolution = m_arrStroke; }
    void SaveInitial();
    // The cells made afresh, the stroke kept (the grid's size setters
    // build it afresh).
    void BuildGrid();
    // The cell of (row, column); null off the grid or beyond the array.
    CCell* Cell(int32_t row, int32_t column);
    // The cell under a scene point; false when there is none.
    bool CellAt(float x, float y, int32_t& row, int32_t& column);
    // Rolls from the stroke's end toward (row, column) of its row or
    // column: the last cell filled, or false when none was.
    bool Roll(int32_t row, int32_t column, CPoint& stop);
    bool HasFreeCell() const;
    void ReloadSounds();
    void ReloadTexture();

    float m_fPathLineWidth = 32.0f;
    CGString m_strTexPathLineFilename;
    CGString m_strCantMoveSndEffectFilename;
    CGString m_strSndMoveFilename;
    std::array<CGCountedRef<CGExpSimpleGeometryR>, kGeometries> m_Geometry;
    std::vector<CCell> m_arrCells;
    std::vector<CPoint> m_arrStroke;
    std::vector<CPoint> m_arrSolution;
    CGCountedRef<CGBassSound> m_pMoveSound;
    CGCountedRef<CGBassSound> m_pCantMoveSound;
    CGCountedRef<CGERTexture> m_pLineTexture;

private:
    void ClearMarks();
    // Whether a click on (row, column) would extend the stroke (the mark rule).
    bool Reachable(int32_t row, int32_t column);
    bool Click(int32_t row, int32_t column);
    void CheckSolved();
    bool BoardSolved() override { return !HasFreeCell(); }
    bool TransferSettings(CRecordTransfer& t);
    bool TransferCells(CRecordTransfer& t, std::vector<CCell>& cells);
    static bool TransferPoints(CRecordTransfer& t, std::vector<CPoint>& points);
    // The cells, the stroke and the solution stroke of the records.
    bool TransferPlay(CRecordTransfer& t, std::vector<CCell>& cells, std::vector<CPoint>& stroke,
                      std::vector<CPoint>& solution);
    // Takes them over read whole; no cells build the grid afresh.
    void TakePlay(std::vector<CCell>& cells, std::vector<CPoint>& stroke, std::vector<CPoint>& solution);
};

}  // namespace KV3
