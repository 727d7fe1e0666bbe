#pragma once
#include <cstdint>
#include <span>

#include "foundation/CGVector2.h"
#include "foundation/CRefCounter.h"
#include "minigames/boards/CGButton.h"

namespace KV3 {

class CGERenderer;
class CGSndManager;
class CRecordTransfer;

// What the grid puzzles that own direction buttons share: the grid centred
// on the position, the cell under a point, and the buttons' record fields.

// A new empty button (count 1).
CGCountedRef<CGButton> ButtonGrid_NewButton();

// The centre of (row, column) relative to the grid's centre on a grid of
// rows x columns cells of `tile`; rows and columns outside it extend the grid.
CGVector2 ButtonGrid_CellCentre(int32_t rows, int32_t columns, const CGVector2& tile, int32_t row, int32_t column);

// The (row, column) of a point given relative to the grid's centre, each
// truncated toward zero (a point less than a cell left of or above the grid
// lands in column or row 0).
void ButtonGrid_CellOfPoint(int32_t rows, int32_t columns, const CGVector2& tile, const CGVector2& point,
                            int32_t& row, int32_t& column);

// Per button: a present word, then the button record when present. A reader
// puts a freshly read button in place of each present one (a zero word
// leaves the slot as it was); a record that does not read fails the
// transfer.
bool ButtonGrid_TransferButtons(CRecordTransfer& t, std::span<CGCountedRef<CGButton>> buttons,
                                CGERenderer* renderer, CGSndManager* sound, bool loadResources);

// The present words alone (the state's first stream).
bool ButtonGrid_TransferPresence(CRecordTransfer& t, std::span<CGCountedRef<CGButton>> buttons,
                                 std::span<bool> present);

// Each button that exists (after creating one for each present word) reads
// its state parts from the two streams into a copy; `buttons` takes the
// copies only when every part read.
bool ButtonGrid_LoadStates(std::span<CGCountedRef<CGButton>> buttons, std::span<const bool> present, CGFile* state,
                           CGFile* second, CGERenderer* renderer, CGSndManager* sound, bool loadResources);

// Each button that exists writes its state parts; false when one failed.
bool ButtonGrid_SaveStates(std::span<CGCountedRef<CGButton>> buttons, CGFile* state, CGFile* second);

}  // namespace KV3
