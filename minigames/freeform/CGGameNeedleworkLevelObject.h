#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/PropertyRows.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/GeometryPassSlots.h"
#include "minigames/freeform/TBoardLookRecords.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

// Factory id 10029: the stitch pattern grid. A click on a canvas cell sews a
// cross into it or takes it out; solved when the canvas equals the target
// pattern (compared over the pattern's cells that the canvas has), after
// which the grid shows the pattern. In edit mode clicks edit the pattern.
//
// Cells lie row by row about the position plus the game rectangle's centre,
// cell (row, column) at pitch x (column - columns / 2, row - rows / 2), the
// pitch being the normal geometry's size plus the margin; that geometry's
// shape is what the mouse hits. Sides are 0 .. 256.
//
// Own record after the common one: int32 version 1, name, position, game
// rect, margin, an int32 kept for the records (-100), columns, rows, sew
// sound, four geometries (present word, record), then the pattern block:
// the solved byte, the cell count, and per cell a present word followed by
// the value byte when non-zero. A game under way (a cross sewn) is written
// as version 2, which ends with the canvas as stitched (the state's tail),
// and loads as it was. The state holds int32 2, the fields up to the
// sound, the solved byte, the pattern block and the canvas; the geometries
// go to the second stream after its own int32 2. A version 1 record of an
// unsolved puzzle starts on an empty canvas; one of a solved puzzle shows
// its pattern and stays solved.
class CGGameNeedleworkLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10029;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kRecordVersion = 1;
    // The record of a game under way: version 1 and the canvas as stitched.
    static constexpr int32_t kUnderWayVersion = 2;
    // Version 2 of the state adds the canvas as stitched.
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    static constexpr int32_t kMaxSide = 256;
    static constexpr int32_t kStoredDefault = -100;

    // The geometries in the order of the records and resource passes.
    enum EGeometry : int32_t { kNormal, kOver, kXNormal, kXOver, kGeometries };

    CGGameNeedleworkLevelObject();
    ~CGGameNeedleworkLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    // Keeps the sound context only.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_DRAG
    bool Render(CGERenderer* renderer) override;
    KV3_BOARD_LOOK_GAME_SLOTS

    // Clears completion, sizes the pattern to the grid (emptied when its
    // size differs), empties the canvas, then runs the solved test.
    void Init() override;
    // With a pattern: completes; the canvas is left as it is.
    void Skip() override;
    // Whether the canvas equals the pattern; completes when it does.
    bool TestSolved();
    // A pattern, and the canvas stitched as it shows.
    bool BoardSolved() override;
    // Every pattern cell set to 1 (respectively 0).
    void PaintAll() { SetPattern(1); }
    void ClearAll() { SetPattern(0); }
    // The edit mode as the editor sets it (Init runs), and the init action
    // (edit mode left, then Init).
    void SetEditMode(bool on);
    void InitGame();
    // Sizes as the editor sets them: 0 .. 256 (used at the next Init);
    // others refused with a log line.
    bool SetRowCount(int32_t rows);
    bool SetColumnCount(int32_t columns);
    int32_t GetRowCount() const { return m_nRowsCnt; }
    int32_t GetColumnCount() const { return m_nColsCnt; }
    // The centre of cell `index` relative to the grid origin (no normal
    // geometry: the origin).
    CGVector2 CellCentre(int32_t index) const;
    // The first cell of the array in use whose normal shape holds the
    // scene point; -1 for none.
    int32_t CellAt(float x, float y) const;

    float m_fCellMargin = 0.0f;
    int32_t m_nStored = kStoredDefault;
    CGString m_strSndSewCross;
    std::array<CGCountedRef<CGExpSimpleGeometryR>, kGeometries> m_Geometry;
    std::vector<uint8_t> m_arrCanvas;
    std::vector<uint8_t> m_arrPattern;
    int32_t m_nHover = -1;

protected:
    const SPuzzleCommands& Commands() const override;

private:
    struct Rows;
    KV3_GEOMETRY_SET_WALK(m_Geometry)
    void SetPattern(uint8_t value);
    void PlaySew();
    const std::vector<uint8_t>& CellsInUse() const { return m_blEditMode ? m_arrPattern : m_arrCanvas; }
    // Shows the pattern as a solved puzzle does (after a record of one).
    void KeepSolved();
    bool TransferSettings(CRecordTransfer& t);
    bool TransferPattern(CRecordTransfer& t, bool& solved, std::vector<uint8_t>& pattern);
    // The canvas as stitched, kept in saved states.
    struct Play {
        std::vector<uint8_t> canvas;
    };
    static bool TransferPlay(CRecordTransfer& t, Play& played);
    Play CurrentPlay() const;
    void RestorePlay(Play played);
    // Whether a cross is sewn into the canvas.
    bool IsUnderWay() const;
    // The level record and saved state.
    using Records = TBoardLookRecords<CGGameNeedleworkLevelObject, &CGGameNeedleworkLevelObject::m_arrPattern,
                                      &CGGameNeedleworkLevelObject::TransferPattern, true>;
    friend Records;

    int32_t m_nRowsCnt = 10;
    int32_t m_nColsCnt = 10;
    CGERenderer* m_pGeometryRenderer = nullptr;
};

}  // namespace KV3
