#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/GeometryPassSlots.h"
#include "minigames/common/TElementArray.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

class CGEventArray;

// Factory id 10014: the rune sudoku. A 9 x 9 board of rune geometries
// beside a runes palette and a markers palette of 3 x 3 each. The pointer
// highlights free board cells and palette entries; any left click on the
// board or a palette plays the click sound and solves the puzzle (the board
// does not change). Skip shows every cell's solution rune; the check
// command runs the "check failed" events.
//
// Regions are n x n grids of one cell size centred on their rectangles'
// centres, relative to the position; points map to cells by truncation, so
// a point just left of or above a grid counts as column or row 0.
//
// Own record after the common one: int32 version 1, name, click sound,
// position, the game, board, runes and markers rectangles, cell size, the
// solved byte, the two event arrays (present word, array record), the
// three cell geometries (present word, record), runes and markers (count,
// then present word and record each) and the 81 cell records (int32 1,
// fixed byte, value, solution, marker count and numbers). The state holds
// int32 1, the fields up to the event arrays and the cells; the geometries
// go to the second stream after its own int32 1.
class CGGameSudokuLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10014;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr int32_t kStateVersion = 1;
    static constexpr int32_t kCellVersion = 1;
    static constexpr uint32_t kFlags = 0x40000006;
    static constexpr uint32_t kAvailableFlags = 0x580000C7;
    static constexpr uint32_t kCleanFlags = 0x60000006;
    static constexpr uint32_t kCleanAvailableFlags = 0x78000006;
    static constexpr int32_t kSide = 9;
    static constexpr int32_t kCells = kSide * kSide;

    enum ERegion : int32_t { kNone = -1, kBoard = 0, kRunes = 1, kMarkers = 2 };
    // The cell geometries in the order of the records and resource passes.
    enum EGeometry : int32_t { kCellStatic, kCellOver, kCellSelected, kGeometries };

    struct CCell {
        bool m_blFixed = false;
        int32_t m_nValue = -1;
        int32_t m_nSolution = -1;
        std::vector<int32_t> m_arrMarkers;
    };
    struct CHit {
        int32_t region = kNone;
        int32_t row = -1;
        int32_t column = -1;
    };

    CGGameSudokuLevelObject();
    ~CGGameSudokuLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    const char16_t* GetEditorKind(const char16_t* name) override;
    // Object values replace the element below the count, or append; other
    // values are ignored (answering true).
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;
    // Command strings (case ignored): the skip names skip, then the reset
    // names reset, then "check_correct" checks (a text-less event runs all
    // three); command 13 skips; both kinds marked processed.
    void ExecuteEvent(CGEvent* event) override;
    // Keeps the sound context and fetches the click sound again.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_MOUSE
    bool OnMouseLBtnUp(float, float, uint32_t) override { return true; }
    bool Render(CGERenderer* renderer) override;
    KV3_LEVEL_OBJECT_GEOMETRY_BUFFERED

    // Clears completion and the solved flag; every cell with a value
    // becomes fixed.
    void Init() override;
    // Every cell shows its solution without markers; completes.
    void Skip() override;
    // Runs the "check failed" events through the frame's logic machine.
    void Check();
    // The region, row and column under a scene point (board first).
    CHit HitAt(float x, float y) const;
    CGVector2 CellCentre(int32_t region, int32_t row, int32_t column) const;
    void ReloadSound();

    CGRect m_rcMainRect{-270.0f, -270.0f, 270.0f, 270.0f, 0.0f};
    CGRect m_rcRunesRect{-497.0f, -210.0f, -317.0f, -30.0f, 0.0f};
    CGRect m_rcMarkersRect{-497.0f, 91.0f, -317.0f, 271.0f, 0.0f};
    bool m_blDrawRects = false;
    CGVector2 m_vCellSize{60.0f, 60.0f};
    CGCountedRef<CGEventArray> m_pOnCheckEventsOK;
    CGCountedRef<CGEventArray> m_pOnCheckEventsFAIL;
    std::array<CGCountedRef<CGExpSimpleGeometryR>, kGeometries> m_Geometry;
    CGRefArray<CGExpSimpleGeometryR> m_arrRunes;
    CGRefArray<CGExpSimpleGeometryR> m_arrMarkers;
    CGString m_strSndFilename;
    std::array<CCell, kCells> m_Cells;
    CHit m_Hover;
    int32_t m_nSelRow = -1;
    int32_t m_nSelCol = -1;
    CGCountedRef<CGBassSound> m_pClickSound;

private:
    static CGExpSimpleGeometryR* NewGeometry() { return new CGExpSimpleGeometryR(); }
    IElementArray* FindElementArray(const char16_t* name);
    const CGRect& RegionRect(int32_t region) const;
    bool TransferSettings(CRecordTransfer& t, CGCountedRef<CGEventArray>& ok, CGCountedRef<CGEventArray>& fail);
    static bool TransferCells(CRecordTransfer& t, std::array<CCell, kCells>& cells);
    bool TransferLooks(CRecordTransfer& t, std::array<CGCountedRef<CGExpSimpleGeometryR>, kGeometries>& looks,
                       CGRefArray<CGExpSimpleGeometryR>& runes, CGRefArray<CGExpSimpleGeometryR>& markers,
                       CGERenderer* renderer, bool loadResources);
    void ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type);

    // What a record read brings besides the cells, held until it is read
    // whole: the check events (empty arrays, replaced by those read) and
    // the looks.
    struct SReadParts {
        SReadParts();
        CGCountedRef<CGEventArray> ok;
        CGCountedRef<CGEventArray> fail;
        std::array<CGCountedRef<CGExpSimpleGeometryR>, kGeometries> looks;
        CGRefArray<CGExpSimpleGeometryR> runes;
        CGRefArray<CGExpSimpleGeometryR> markers;
    };
    bool TransferSettings(CRecordTransfer& t, SReadParts& parts);
    bool TransferLooks(CRecordTransfer& t, SReadParts& parts, CGERenderer* renderer, bool loadResources);
    // The check events and the cells taken over, the click sound reloaded.
    void TakeSettings(SReadParts& parts, std::array<CCell, kCells>& cells);
    // Every cell showing its solution, as skip leaves the board. A click's
    // win leaves the board as it was, so the flag of a game a rule hides is
    // trusted too: the rule clears the completion bits with Visible, and the
    // rule that shows the game again sets them.
    bool BoardSolved() override;
    void TakeLooks(SReadParts& parts);

    CGERenderer* m_pGeometryRenderer = nullptr;
    TElementArray<CGExpSimpleGeometryR, &NewGeometry> m_RunesArray{u"m_arrRunes", m_arrRunes};
    TElementArray<CGExpSimpleGeometryR, &NewGeometry> m_MarkersArray{u"m_arrMarkers", m_arrMarkers};
};

}  // namespace KV3
