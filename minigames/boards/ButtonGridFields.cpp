// Shared pieces of the grid puzzles that own direction buttons.
#include "minigames/boards/ButtonGridFields.h"

#include <vector>

#include "foundation/CRecordTransfer.h"
#include "foundation/MathConvert.h"

namespace KV3 {

// Adopt takes over the new button's first reference, so the returned handle is its only owner.
CGCountedRef<CGButton> ButtonGrid_NewButton() {
    CGCountedRef<CGButton> button;
    button.Adopt(new CGButton());
    return button;
}

// Cells are laid out around the grid's middle at (0, 0). With 4 columns of width 50, column 0
// gives 0.5 * 50 - 100 = -75 and column 3 gives 75.
CGVector2 ButtonGrid_CellCentre(int32_t rows, int32_t columns, const CGVector2& tile, int32_t row, int32_t column) {
    return {(static_cast<float>(column) + 0.5f) * tile.x - tile.x * static_cast<float>(columns) * 0.5f,
            (static_cast<float>(row) + 0.5f) * tile.y - static_cast<float>(rows) * tile.y * 0.5f};
}

// Inverse of the centre formula: x = -75 in that grid gives (100 - 75) / 50 = 0.5, column 0.
// Nothing is clamped, as x = 130 gives column 4, so check the range before indexing. Tile sides
// must not be zero.
void ButtonGrid_CellOfPoint(int32_t rows, int32_t columns, const CGVector2& tile, const CGVector2& point,
                            int32_t& row, int32_t& column) {
    column = Math_TruncToInt((static_cast<float>(columns) * tile.x * 0.5f + point.x) / tile.x);
    row = Math_TruncToInt((static_cast<float>(rows) * tile.y * 0.5f + point.y) / tile.y);
}

bool ButtonGrid_TransferButtons(CRecordTransfer& t, std::span<CGCountedRef<CGButton>> buttons,
                                CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    for (auto& button : buttons) {
        bool present = static_cast<bool>(button);
        t.Optional(present, [&] {
            if (t.IsWriting()) return button->Save(&t.File());
            CGCountedRef<CGButton> read = ButtonGrid_NewButton();
            if (!read->Load(&t.File(), renderer, sound, loadResources)) return false;
            // Assigned only after a full load, so a failed read leaves this slot's earlier button
            // in place.
            button = read;
            return true;
        });
    }
    return t.Ok();
}

bool ButtonGrid_TransferPresence(CRecordTransfer& t, std::span<CGCountedRef<CGButton>> buttons,
                                 std::span<bool> present) {
    // The shorter span sets the bound. A writer derives the flags from the slots; a reader fills
    // only the flags and creates no buttons.
    for (size_t i = 0; i < buttons.size() && i < present.size(); ++i) {
        if (t.IsWriting()) present[i] = static_cast<bool>(buttons[i]);
        t.Bool32(present[i]);
    }
    return t.Ok();
}

bool ButtonGrid_LoadStates(std::span<CGCountedRef<CGButton>> buttons, std::span<const bool> present, CGFile* state,
                           CGFile* second, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    // States are read into clones or new buttons first and installed once all have loaded, so a
    // failure leaves every slot as it was.
    std::vector<CGCountedRef<CGButton>> loaded(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        const bool wanted = i < present.size() && present[i];
        // An existing button is read even when its flag is false; a flag beyond the end of the
        // span counts as false.
        if (!buttons[i] && !wanted) continue;
        loaded[i].Adopt(buttons[i] ? buttons[i]->Clone() : new CGButton());
        if (!loaded[i]->LoadState(state, second, renderer, sound, loadResources)) return false;
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (loaded[i]) buttons[i] = loaded[i];
    }
    return true;
}

bool ButtonGrid_SaveStates(std::span<CGCountedRef<CGButton>> buttons, CGFile* state, CGFile* second) {
    bool ok = true;
    for (auto& button : buttons) {
        // SaveState stands left of && so that it still runs after an earlier failure. Empty slots
        // write nothing.
        if (button) ok = button->SaveState(state, second) && ok;
    }
    return ok;
}

}  // namespace KV3
