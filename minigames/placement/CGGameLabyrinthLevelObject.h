#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/placement/MazeGrid.h"

namespace KV3 {

class CGERTexture;
class CRecordTransfer;

// Factory id 41: a token in a maze of open and wall cells. The commands
// "left", "right", "up" and "down" (an empty text counts as "left") move
// the token one cell with a 0.5 s slide when the cell there is open; a
// refused move plays the wrong sound without fade-in. The game completes
// at the command that moves the token onto the finish cell. In editing
// mode clicks toggle cells between open (1) and wall (0) and the grid is
// drawn instead of the token.
//
// Grids hold at most 256 x 256 cells; setting rows or columns to 0 or less
// gives an empty grid, above 256 is refused. Cells outside the grid are
// never used as indexes: a token off the grid cannot move.
//
// Own record after the common one: int32 version 1 (any value read); name,
// position, texture and wrong-sound names, token width and height, cell
// width and height, rows and columns, the token, start and finish cells
// (row, column each), the solved byte, the cell count and the cells
// (int32 each). A count other than rows x columns, a side beyond 256 or a
// stored cell off a non-empty grid refuses the record. The saved state
// holds version 1 and the same fields; its second stream a version word.
class CGGameLabyrinthLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 41;
    static constexpr int32_t kClassID = 1119;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr uint32_t kFlags = 0x20000006;
    static constexpr uint32_t kAvailableFlags = 0x3B0000C7;
    static constexpr uint32_t kCleanFlags = 0x60000006;
    static constexpr uint32_t kCleanAvailableFlags = 0x7B000006;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr char16_t kHelpKey[] = u"CGGameLabyrinthLevelObject::str_object_help";

    CGGameLabyrinthLevelObject();
    ~CGGameLabyrinthLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    // Direction texts move, "skip_btn" and command id 13 skip; no reset.
    void ExecuteEvent(CGEvent* event) override;
    void CleanUp() override;
    // Editing mode only: toggles the cell under the point.
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    bool CapturesMouse() override { return m_blEditingMode; }
    // Keeps both contexts; the sound is not reloaded here.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    // The token to the start cell, solved cleared (nothing for an empty
    // grid); slide, cells and flags stay.
    void Reset() override;
    // The token to the finish cell, completion, solved set.
    void Skip() override;
    // Update runs on every call, whatever the base answers.
    KV3_LEVEL_OBJECT_DRAWING
    void OnLoadResources() override { LoadTexture(); }
    float GetZ() override { return m_vPos.z; }
    KV3_LEVEL_OBJECT_SHAPE
    KV3_LEVEL_OBJECT_RECORDS

    // One step of the token by (rows, columns); false when refused.
    bool Move(int32_t dRow, int32_t dColumn);
    SMazeGrid Grid() const { return {m_nRows, m_nCols, m_fTileWidth, m_fTileHeight}; }
    int32_t GetRows() const { return m_nRows; }
    int32_t GetCols() const { return m_nCols; }
    // Sizes as the properties set them: 0 or less gives 0, above 256 is
    // refused (false, old size kept); the grid is rebuilt of walls.
    bool SetRows(int32_t rows);
    bool SetCols(int32_t cols);
    bool LoadTexture();
    void ReloadSound() { LoadSound(m_pWrongSound, m_strWrongSndFilename); }

    float m_fFishkaWidth = 0.0f;
    float m_fFishkaHeight = 0.0f;
    float m_fTileWidth = 0.0f;
    float m_fTileHeight = 0.0f;
    std::vector<int32_t> m_arrCells;
    int32_t m_nTokenRow = 0;
    int32_t m_nTokenCol = 0;
    int32_t m_nStartRow = 0;
    int32_t m_nStartCol = 0;
    int32_t m_nFinishRow = 0;
    int32_t m_nFinishCol = 0;
    uint8_t m_blSolved = 0;
    bool m_blEditingMode = false;
    CGVector3 m_vSlideOffset;
    float m_fSlideTime = 0.0f;
    CGString m_strTexFilename;
    CGString m_strWrongSndFilename;
    CGCountedRef<CGERTexture> m_pTexture;
    CGVector2 m_vUVScale{0.0f, 0.0f};
    CGCountedRef<CGBassSound> m_pWrongSound;

private:
    void Rebuild();
    // A side above 256 is refused; 0 or less empties the grid.
    bool SetSide(int32_t& side, int32_t value);
    // Moves every stored cell onto the grid (after a resize or a position set).
    void KeepCellsOnGrid();
    // Whether the stored sizes, cells and cell positions can be played.
    bool Consistent() const;
    // The token on the finish cell.
    bool BoardSolved() override { return m_nTokenRow == m_nFinishRow && m_nTokenCol == m_nFinishCol; }
    // The cells the record stores, as (row, column) field pointers: token,
    // start and finish.
    template <class Game>
    static auto StoredCells(Game& game) {
        return std::array{std::pair{&game.m_nTokenRow, &game.m_nTokenCol},
                          std::pair{&game.m_nStartRow, &game.m_nStartCol},
                          std::pair{&game.m_nFinishRow, &game.m_nFinishCol}};
    }
    bool Transfer(CRecordTransfer& t);

    int32_t m_nRows = 3;
    int32_t m_nCols = 3;
};

}  // namespace KV3
