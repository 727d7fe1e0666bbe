#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/TileGridPlacementSlots.h"
#include "minigames/placement/MazeGrid.h"

namespace KV3 {

class CGEventArray;
class CGExpSimpleGeometryR;
class CGSpriteAnimation;
class CRecordTransfer;

// Factory id 57: a chase on a grid of open and wall cells. The commands
// "left", "right", "up" and "down" (an empty text counts as "left") move a
// cheese one cell over open cells; a mouse that can reach the cheese within
// the norm of steps runs at it cell by cell along a shortest way of a
// breadth-first wave, else it walks home. A chasing step that ends on the
// finish cell wins; the mouse meeting the cheese elsewhere loses and runs
// the lose events. "reset" starts again. In editing mode clicks toggle
// cells between open (1) and wall (0) and the grid is drawn.
//
// The wave spreads from the target through open cells taking neighbours
// right, left, down, up; the way back from the start takes neighbours up,
// down, left, right, which decides between shortest ways. It is iterative
// and visits each cell once. A Manhattan distance above a positive norm
// rules the chase out before any wave. Cells off the grid are never used as
// indexes (the wave finds nothing from or to them); a mouse speed of 0 or
// less, or not finite, keeps the mouse standing. The mouse stands for the
// stand delay, at most the longest delay, and runs at its speed, a run
// across the grid within the longest motion at the slowest
// (foundation/WaitBounds.h).
//
// Own record after the common one: int32 version 1 (any value read); name,
// position, wrong and eaten sound names, cell width and height, rows and
// columns, start cheese, cheese, home and mouse cells (row, column each),
// the finish cell, the mouse state, speed, stand delay, norm, the solved
// byte, the cheese geometry and both animations (present word and record
// each), the cell count and per cell open and wave (int32 each), and the
// lose events (present word and event-list record). A count other than rows
// x columns, a side beyond 256 or a stored cell off a non-empty grid
// refuses the record.
class CGGameMouseHoleLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 57;
    static constexpr int32_t kClassID = 1133;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr uint32_t kFlags = 0x20000006;
    static constexpr uint32_t kAvailableFlags = 0x3B0000C7;
    static constexpr uint32_t kCleanFlags = 0x60000006;
    static constexpr uint32_t kCleanAvailableFlags = 0x7B000006;
    static constexpr char16_t kHelpKey[] = u"CGGameMouseHoleLevelObject::str_object_help";
    // The wave's answer when the from-cell was not reached.
    static constexpr int32_t kNotFound = -1;

    enum EMouseState : int32_t { kStanding = 0, kChasing = 1, kGoingHome = 2 };
    // Headings of a step: left, up, right, down.
    enum EHeading : int32_t { kLeft = 0, kUp = 1, kRight = 2, kDown = 3 };

    struct SCell {
        int32_t open = 0;
        int32_t wave = -1;
    };

    CGGameMouseHoleLevelObject();
    ~CGGameMouseHoleLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    // Direction texts move the cheese; "skip_btn" and command id 13 skip;
    // "reset" resets.
    void ExecuteEvent(CGEvent* event) override;
    // A copy of the designer's setup: sizes, cells, start cells, norm and
    // speeds, sounds, the shared cheese geometry, copies of the animations
    // and of the lose events; play state and flags start afresh.
    CGLevelObject* Duplicate() override;
    // Editing mode only: toggles the cell under the point.
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    bool CapturesMouse() override { return m_blEditingMode; }
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    // Mouse home, cheese to its start, the flags cleared, the mouse
    // standing (nothing for an empty grid).
    void Reset() override;
    // Cheese and mouse on the finish, solved, completion.
    void Skip() override;
    // Update runs on every call, whatever the base answers.
    KV3_LEVEL_OBJECT_BUFFERED_DRAWING
    KV3_LEVEL_OBJECT_SHAPE

    // The wave from cell `from` to cell `to` (indexes) with a step limit
    // (negative: none), filling `path` (from the cell next to `from` to
    // `to`) when given; the distance, or kNotFound.
    int32_t Wave(int32_t from, int32_t to, int32_t limit, std::vector<int32_t>* path);
    // Moves the cheese one cell; false when it did not move.
    bool MoveCheese(int32_t dRow, int32_t dColumn);
    SMazeGrid Grid() const { return {m_nRows, m_nCols, m_fTileWidth, m_fTileHeight}; }
    // The index of a cell on the grid, or -1.
    int32_t CellIndex(int32_t row, int32_t column) const;
    int32_t GetRows() const { return m_nRows; }
    int32_t GetCols() const { return m_nCols; }
    // Sizes as the properties set them: 0 or less is ignored, above 256
    // refused; the grid is rebuilt of walls.
    bool SetRows(int32_t rows);
    bool SetCols(int32_t cols);
    void ReloadSounds();
    bool IsGameOver() const { return m_blGameOver != 0; }
    bool IsCheeseLocked() const { return m_blCheeseLocked != 0; }

    float m_fTileWidth = 30.0f;
    float m_fTileHeight = 30.0f;
    std::vector<SCell> m_arrCells;
    int32_t m_nStartCheeseRow = 0;
    int32_t m_nStartCheeseCol = 0;
    int32_t m_nCheeseRow = 0;
    int32_t m_nCheeseCol = 0;
    int32_t m_nStartMouseRow = 0;
    int32_t m_nStartMouseCol = 0;
    int32_t m_nMouseRow = 0;
    int32_t m_nMouseCol = 0;
    int32_t m_nFinishRow = 1;
    int32_t m_nFinishCol = 1;
    int32_t m_nNorm = 7;
    float m_fMouseSpeed = 1.0f;
    float m_fMouseStandDelay = 2.0f;
    int32_t m_nMouseState = kStanding;
    int32_t m_nHeading = kLeft;
    float m_fMouseTimer = 0.0f;
    CGVector2 m_vStepOffset;
    std::vector<int32_t> m_arrHomePath;
    int32_t m_nPathPos = 0;
    uint8_t m_blSolved = 0;
    bool m_blEditingMode = false;
    CGCountedRef<CGExpSimpleGeometryR> m_pCheeseGeometry;
    CGCountedRef<CGSpriteAnimation> m_pMouseRunAnim;
    CGCountedRef<CGSpriteAnimation> m_pMouseStandAnim;
    CGCountedRef<CGEventArray> m_pOnLoseEvents;
    CGString m_strWrongSndFilename;
    CGString m_strCheeseEatenSndFilename;
    CGCountedRef<CGBassSound> m_pWrongSound;
    CGCountedRef<CGBassSound> m_pEatenSound;

private:
    bool Runs() const;
    // The cells a second the mouse runs: its speed, at least what takes it
    // across the whole grid within the longest motion
    // (foundation/WaitBounds.h).
    float StepRate() const;
    float StepSeconds() const { return 1.0f / StepRate(); }
    void Stand();
    void StepMouse(int32_t cell);
    bool TryChase();
    void GoHome();
    // The loss when mouse and cheese share a cell; whether it fired.
    bool CheckEaten();
    void Win();
    void Rebuild();
    // A side above 256 is refused; 0 or less keeps the side as it is.
    bool SetSide(int32_t& side, int32_t value);
    // Moves every stored cell onto the grid (after a resize or a position set).
    void KeepCellsOnGrid();
    bool Consistent() const;
    // The mouse on the finish cell.
    bool BoardSolved() override { return m_nMouseRow == m_nFinishRow && m_nMouseCol == m_nFinishCol; }
    // The cells the record stores, as (row, column) field pointers: the
    // cheese's start and place, the mouse's home and place, and the finish.
    template <class Game>
    static auto StoredCells(Game& game) {
        return std::array{std::pair{&game.m_nStartCheeseRow, &game.m_nStartCheeseCol},
                          std::pair{&game.m_nCheeseRow, &game.m_nCheeseCol},
                          std::pair{&game.m_nStartMouseRow, &game.m_nStartMouseCol},
                          std::pair{&game.m_nMouseRow, &game.m_nMouseCol},
                          std::pair{&game.m_nFinishRow, &game.m_nFinishCol}};
    }
    bool TransferScalars(CRecordTransfer& t);
    bool TransferCells(CRecordTransfer& t);
    bool TransferLoseEvents(CRecordTransfer& t);
    bool TransferLooks(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool loadResources);
    bool FinishRead(bool read, CGERenderer* renderer, CGSndManager* sound);

    // The wave's rings, kept so a chase step allocates nothing.
    std::vector<int32_t> m_arrWaveFrontier;
    std::vector<int32_t> m_arrWaveNext;
    int32_t m_nRows = 10;
    int32_t m_nCols = 10;
    uint8_t m_blGameOver = 0;
    uint8_t m_blCheeseLocked = 0;
    CGERenderer* m_pLookRenderer = nullptr;
};

}  // namespace KV3
