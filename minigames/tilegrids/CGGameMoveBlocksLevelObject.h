#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "minigames/boards/CGButton.h"
#include "minigames/common/CTurnedPiecesBatch.h"
#include "minigames/common/GeometryPassSlots.h"
#include "minigames/common/TileGridPlacementSlots.h"
#include "minigames/tilegrids/TTileGridGame.h"
#include "render/CGERGeometryBatch.h"

namespace KV3 {

class CGExpSimpleGeometryR;

// Factory id 10018: the moving blocks puzzle. A grid of cells holds static
// blocks (1), movable blocks (2) or nothing (0). Arrow buttons stand around
// it: right of every row one that pushes the row left, left of it one that
// pushes it right, below every column one that pushes it up and above one
// that pushes it down. A push moves every movable block one cell where the
// cell ahead is free; static blocks stay and hold back the blocks behind.
// Solved when every cell holds its stored solved value (tested after every
// release, also in edit mode).
//
// The grid is centred on the position; the mouse and drawing are about the
// position. The visible buttons are clones of the four model buttons.
//
// Own record after the common one: int32 version 1, name, move sound,
// position, game rect, rows, columns, tile size, solved byte, the static
// and movable geometries (present word, record), the four model buttons
// (present word, button record) Left, Right, Up, Down, the cell count and
// the cells (current, initial, solved as int32 each). A cell count other
// than rows x columns is kept; the extra cells join only the win test.
class CGGameMoveBlocksLevelObject
    : public TTileGridGame<CGGameMoveBlocksLevelObject, ETileGridRefusal::kCountedSide> {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10018;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr bool kCommandsWhileUnsolved = true;
    static constexpr uint32_t kFlags = 0x40000006;
    static constexpr uint32_t kAvailableFlags = 0x580000C7;
    static constexpr uint32_t kCleanAvailableFlags = 0x58000006;

    enum ECell : int32_t { kEmpty = 0, kStatic = 1, kMovable = 2 };
    // The push directions, which are also the button lists' order.
    enum EPush : int32_t { kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };
    static constexpr int32_t kPushCount = 4;

    struct CCell {
        int32_t m_nCurrent = kEmpty;
        int32_t m_nInitial = kEmpty;
        int32_t m_nSolved = kEmpty;
    };

    CGGameMoveBlocksLevelObject();
    ~CGGameMoveBlocksLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    // Keeps only the sound context, then fetches the move sound again.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_DRAG
    bool Render(CGERenderer* renderer) override;
    KV3_LEVEL_OBJECT_BUFFERED

    // Current values := initial values, unsolved, completion bits cleared.
    void Init() override;
    // Nothing while solved; else the solved values and completion.
    void Skip() override;
    void SaveInitial();
    void SaveSolved();

    // Empty cells for rows x columns, then the button layout (the grid's
    // size setters build it afresh).
    void BuildGrid();
    // Fresh clones of the model buttons around the grid.
    void LayoutButtons();
    // One push pass over a row (left, right) or a column (up, down); true
    // when a step copied. The move sound plays then.
    bool Push(EPush direction, int32_t line);
    // Whether every cell holds its solved value.
    bool IsSolvedArrangement() const;
    bool BoardSolved() override { return IsSolvedArrangement(); }

    // The cell index of (row, column), or -1 off the grid or the array.
    int32_t CellAt(int32_t row, int32_t column) const;
    void ReloadSound();

    CGCountedRef<CGExpSimpleGeometryR> m_pGeomCellStatic;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomCellMovable;
    // The model buttons Left, Right, Up, Down.
    std::array<CGCountedRef<CGButton>, kPushCount> m_Models;
    // The visible buttons per direction, indexed by row or column.
    std::array<std::vector<CGCountedRef<CGButton>>, kPushCount> m_Buttons;
    CGString m_strSndMoveFilename;
    std::vector<CCell> m_arrCells;
    CGCountedRef<CGBassSound> m_pMoveSound;

private:
    using ButtonSlot = bool (CGButton::*)(float, float, uint32_t);

    void CheckSolved();
    // `slot` of every placed button at the point in the puzzle's frame.
    void ToButtons(ButtonSlot slot, float x, float y, uint32_t keys);
    void ForEachModel(void (*pass)(CGButton&, CGERenderer*, int32_t), CGERenderer* renderer, int32_t type);
    void PassResources(void (*model)(CGButton&, CGERenderer*, int32_t), GeometryPass look, CGERenderer* renderer,
                       int32_t type);
    void EmptyButtonLists();
    // Draws the cells batched when their looks stay inside their tiles,
    // else queues them on m_Pieces.
    void DrawCells(CGERenderer* renderer, float alpha);
    // Queues every button's current look on m_Pieces.
    void QueueButtons(float alpha);

    bool TransferCells(CRecordTransfer& t, std::vector<CCell>& cells);
    bool TransferLooks(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& still,
                       CGCountedRef<CGExpSimpleGeometryR>& movable, CGERenderer* renderer, bool loadResources);

    // The cells' looks, queued while drawing.
    CGERGeometryBatch m_Batch;
    // The cells whose looks reach past their tiles, then the arrow buttons,
    // queued in drawing order and drawn in a few batches.
    CTurnedPiecesBatch m_Pieces;
};

}  // namespace KV3
