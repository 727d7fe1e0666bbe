#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/PropertyRows.h"
#include "minigames/common/BoardsFreeformSlots.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"

namespace KV3 {

class CGButton;
class CGExpSimpleGeometryR;

// Factory id 10025: the two-figure maze. Two figures stand on a hidden grid
// of cells (walls, the two start cells, the finish); the maze itself is part
// of the scene's picture. Four arrow buttons gather on the selected figure's
// cell: an arrow moves the selected figure one cell and, at once, the other
// figure one cell in the same vertical and the mirrored horizontal
// direction. Only walls block. Solved when both figures stand on the first
// finish cell in row order.
//
// A cell is 2 x tile.x by 2 x tile.y and the grid is centred on the
// position; drawing and the mouse are about the position.
//
// Own record after the common one: int32 version (2), name, move sound,
// position, game rect, rows, columns, tile half size, solved byte, speed,
// six figure geometries and four buttons (present word, record), the cells
// (count, then type and working type each), and from version 2 the two
// 32-byte figures. Rows and columns above 256 are refused; a figure read
// off the grid is brought onto its nearest cell.
class CGGameTwoMazedLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10025;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kRecordVersion = 2;
    static constexpr int32_t kStateVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x780000C7;
    static constexpr int32_t kMaxSide = 256;

    enum ECellType : int32_t { kFloor = 0, kWall = 1, kStart1 = 2, kStart2 = 3, kFinish = 4, kMarked = 5 };
    enum EArrow : int32_t { kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };
    enum EGeometry : int32_t { kHero1Normal, kHero1Over, kHero1Press, kHero2Normal, kHero2Over, kHero2Press };

    struct SCell {
        int32_t type = kFloor;
        int32_t work = kFloor;
    };
    // A figure as the records hold it (32 bytes with two padding bytes).
    struct SFigure {
        int32_t id = 0;
        int32_t row = 0;
        int32_t column = 0;
        float dirX = 0.0f;
        float dirY = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
        bool selected = false;
        bool hovered = false;
    };

    CGGameTwoMazedLevelObject();
    ~CGGameTwoMazedLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    // Keeps only the sound context, then reloads the move sound.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_DRAG
    KV3_DRAWN_GAME_SLOTS

    void Init() override;
    void Skip() override;

    // Sizes as the editor sets them: each rebuilds the default grid; values
    // outside 0 .. 256 are refused with a log line.
    bool SetRows(int32_t rows);
    bool SetColumns(int32_t columns);
    // The speed as the editor sets it; below 1 (or not a number) it is
    // stored as 1 with a log line.
    void SetSpeed(float speed);
    // Border cells walls, the rest floor.
    void BuildDefaultGrid();
    // The cell of (row, column), or null off the grid or past the stored cells.
    SCell* CellAt(int32_t row, int32_t column);
    // The centre of a cell in the puzzle's frame.
    CGVector2 CellCentre(int32_t row, int32_t column) const;
    // The cell under a scene point; false off the grid.
    bool PointCell(float x, float y, int32_t& row, int32_t& column) const;
    // One step of figure id 1 or 2; false when refused.
    bool StepFigure(int32_t id, int32_t dRow, int32_t dColumn);
    // The arrows on the figure's cell.
    void PlaceArrows(const SFigure& figure);
    // The speed's whole divisor of the tile's half width, as Update uses it.
    int32_t EffectiveSpeed() const;
    void ReloadSound();

    int32_t m_nRows = 10;
    int32_t m_nCols = 10;
    CGVector2 m_vTileSize{50.0f, 50.0f};
    std::array<CGCountedRef<CGExpSimpleGeometryR>, 6> m_pGeomHero;
    std::array<CGCountedRef<CGButton>, 4> m_pBtn;
    CGString m_strSndMoveFilename;
    float m_fSpeed = 6.0f;
    std::vector<SCell> m_arrCells;
    std::array<SFigure, 2> m_Figures;
    bool m_blAtRest = true;
    CGCountedRef<CGBassSound> m_pMoveSound;

protected:
    const SPuzzleCommands& Commands() const override;

private:
    void ArrowClick(int32_t arrow);
    void WinTest();
    int32_t FirstCell(int32_t workType) const;
    void PutFigureOn(SFigure& figure, int32_t cell);
    void ClearMarks();
    bool TransferSettings(CRecordTransfer& t);
    bool TransferCells(CRecordTransfer& t, std::vector<SCell>& cells);
    // A figure's record; a reader refuses an id other than `id` (1 for the
    // first figure, 2 for the second).
    static bool TransferFigure(CRecordTransfer& t, SFigure& figure, int32_t id);
    bool TransferGeometries(CRecordTransfer& t, std::array<CGCountedRef<CGExpSimpleGeometryR>, 6>& geometry,
                            CGERenderer* renderer, bool loadResources);
    void ForEachButton(void (*pass)(CGButton&, CGERenderer*, int32_t), CGERenderer* renderer, int32_t type);
    // After a read: the figures bounded, the arrows on the selected one,
    // the sound, a default grid for a level without cells.
    void AfterRead();
    // Brings each figure read onto the grid: its cell within the rows and
    // columns, its drawn point within the cell centres it moves between.
    void BoundFigures();

    CGERenderer* m_pGeometryRenderer = nullptr;
};

}  // namespace KV3
