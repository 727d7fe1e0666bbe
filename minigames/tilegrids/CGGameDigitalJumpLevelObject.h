#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "minigames/boards/CGButton.h"
#include "minigames/common/TileGridPlacementSlots.h"
#include "minigames/tilegrids/TTileGridGame.h"

namespace KV3 {

// Factory id 10019: the number jump puzzle. Pieces numbered 1 to 4 stand on
// a grid. A selected piece lights every empty, unlocked cell exactly its
// number of cells away along its row, its column or a diagonal, whatever
// lies between; clicking one of those targets moves the piece there and
// locks it. Solved when no unlocked piece is left.
//
// The grid is centred on the position. Five buttons serve only as sets of
// four looks (pieces 1 to 4 and the target cell); they never get the mouse
// and their own positions play no part. Drawing sets no alpha.
//
// Own record after the common one: int32 version (2 written; 1 lacks the
// click sound), name, move sound, position, game rect, rows, columns, tile
// size, solved byte, the five buttons (present word, button record), the
// cell count and cells (number, initial number, flags as int32 each), from
// version 2 the click sound. A cell count other than rows x columns is
// kept; lookups are bounded by both the grid and the cells. A game with a
// piece selected writes version 3, which ends with the selected row and
// column; any other game writes version 2 as before. The saved state ends
// with the selection from state version 2. A selection read back marks its
// targets afresh; one that is not a piece able to jump selects nothing.
class CGGameDigitalJumpLevelObject
    : public TTileGridGame<CGGameDigitalJumpLevelObject, ETileGridRefusal::kCountedSide> {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10019;
    static constexpr int32_t kRecordVersion = 2;
    // The level record of a game with a piece selected.
    static constexpr int32_t kPlayRecordVersion = 3;
    // Version 2 of the saved state ends with the selection.
    static constexpr int32_t kStateVersion = 2;
    static constexpr bool kCommandsWhileUnsolved = true;
    static constexpr uint32_t kFlags = 0x40000006;
    static constexpr uint32_t kAvailableFlags = 0x580000C7;
    static constexpr uint32_t kCleanAvailableFlags = 0x58000006;
    // Cell flag bits.
    static constexpr int32_t kLocked = 1;
    static constexpr int32_t kTarget = 2;
    // The buttons: the looks of pieces 1 .. 4, then of a target cell.
    static constexpr int32_t kButtonCount = 5;
    static constexpr int32_t kPlaceButton = 4;

    struct CCell {
        int32_t m_nNumber = 0;
        int32_t m_nInitial = 0;
        int32_t m_nFlags = 0;
    };

    CGGameDigitalJumpLevelObject();
    ~CGGameDigitalJumpLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    // Keeps only the sound context, then fetches both sounds again.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_MOUSE
    bool Render(CGERenderer* renderer) override;
    KV3_LEVEL_OBJECT_BUFFERED

    // Numbers := initial numbers, every flag 0, unsolved, completion bits
    // cleared; hover and selection stay.
    void Init() override;
    // Nothing while solved; else every cell locked (numbers kept) and solved.
    void Skip() override;
    void SaveInitial();

    // rows x columns empty cells.
    void BuildGrid();
    void ReloadSounds();

    // The cell of (row, column), or null off the grid or the cells.
    CCell* Cell(int32_t row, int32_t column);
    // Marks the targets of the piece at (row, column); their number.
    int32_t MarkTargets(int32_t row, int32_t column);
    void ClearTargets();
    // Whether the cell holds a piece that has not jumped.
    static bool IsActive(const CCell& cell) { return cell.m_nNumber != 0 && !(cell.m_nFlags & kLocked); }
    // A marked target of the selected piece that is not locked.
    static bool IsOpenTarget(const CCell& cell) { return (cell.m_nFlags & kTarget) && !(cell.m_nFlags & kLocked); }

    std::array<CGCountedRef<CGButton>, kButtonCount> m_Buttons;
    CGString m_strSndMoveFilename;
    CGString m_strSndClickFilename;
    std::vector<CCell> m_arrCells;
    int32_t m_nHoverRow = -1;
    int32_t m_nHoverCol = -1;
    int32_t m_nSelRow = -1;
    int32_t m_nSelCol = -1;
    CGCountedRef<CGBassSound> m_pMoveSound;
    CGCountedRef<CGBassSound> m_pClickSound;

private:
    // The cell under a scene point, with its row and column; null off the grid.
    CCell* CellAtPoint(float x, float y, int32_t& row, int32_t& column);
    // Clears the hover; then the cell under a scene point while unsolved,
    // else null.
    CCell* PlayedCellAt(float x, float y, int32_t& row, int32_t& column);
    void ClearHover() { m_nHoverRow = m_nHoverCol = -1; }
    void ClearSelection() { m_nSelRow = m_nSelCol = -1; }
    void Select(int32_t row, int32_t column);
    void Jump(CCell& target);
    void CheckSolved();
    // No cell left to jump.
    bool BoardSolved() override { return std::none_of(m_arrCells.begin(), m_arrCells.end(), IsActive); }
    void PlayClick(int32_t row, int32_t column);
    void RenderCell(CGERenderer* renderer, int32_t row, int32_t column, const CCell& cell);

    bool TransferCells(CRecordTransfer& t, std::vector<CCell>& cells);
    // A selection as a record or state ends with it: row, column.
    struct SReadSelection {
        bool read = false;
        int32_t row = -1;
        int32_t column = -1;
    };
    static bool TransferSelection(CRecordTransfer& t, int32_t& row, int32_t& column);
    // Selects the piece at (row, column) again as read back from a record
    // or state, marking its targets; anything else clears the selection
    // and every target.
    void SelectRead(int32_t row, int32_t column);
};

}  // namespace KV3
