#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/PropertyRows.h"
#include "minigames/common/GeometryPassSlots.h"
#include "minigames/tilegrids/TTileGridGame.h"
#include "render/CGERGeometryBatch.h"
#include "render/CGImgFontTextBatch.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CGImgFontR;

// Factory id 10017: the black-and-white matrix. The player fills and empties
// cells of a rows x columns grid by clicks; above each column and left of
// each row the solution's count of filled cells is written, below each
// column and right of each row a marker shows whether the line's current
// count matches. Solved when every line's count matches (which cells are
// filled is not compared).
//
// The matrix holds (rows + 1) x (columns + 1) items row by row, each a
// current and a solution value: cells, then the row counts in the last
// column and the column counts in the last row. A shorter matrix leaves the
// missing cells out of play and drawing, and their counts match. The grid
// is centred on the position; sizes are 0 .. 256.
//
// Own record after the common one: int32 version 1, name, click sound,
// position, game rect, rows, columns, tile size, the solved byte, font
// name, font colour, text flags, six geometries (present word, record) and
// the items (count, then current and solution as two int32 each). The
// state holds int32 1 and the same but the geometries, which go to the
// second stream after its own int32 1.
class CGGameJpnMtrxBWLevelObject : public TTileGridGame<CGGameJpnMtrxBWLevelObject> {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10017;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr bool kCommandsWhileUnsolved = true;
    static constexpr uint32_t kFlags = 0x40000006;
    static constexpr uint32_t kAvailableFlags = 0x580000C7;
    static constexpr uint32_t kCleanAvailableFlags = 0x58000006;
    static constexpr int32_t kMaxItems = (kMaxSide + 1) * (kMaxSide + 1);

    // The geometries in the order of the records and resource passes.
    enum EGeometry : int32_t { kCellOver, kCell, kFullOver, kFull, kMarkerTrue, kMarkerFalse, kGeometries };

    struct CItem {
        int32_t m_nCurrent = 0;
        int32_t m_nSolution = 0;
    };

    CGGameJpnMtrxBWLevelObject();
    ~CGGameJpnMtrxBWLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    // Keeps the sound context and fetches the click sound again.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    void OnLanguageChanged() override { RecreateFont(); }
    KV3_LEVEL_OBJECT_MOUSE
    bool Render(CGERenderer* renderer) override;
    KV3_LEVEL_OBJECT_GEOMETRY_BUFFERED

    // Clears the solved flag, every current value and the completion bits.
    void Init() override;
    // While unsolved: every current value := its solution, then completes.
    void Skip() override;
    // Counts the lines, then every solution := its current value.
    void SaveTrueState();
    // All items cleared and (rows + 1) x (columns + 1) items of zeros made
    // (the grid's size setters build it afresh).
    void BuildGrid();
    // The item of (row, column) with the count row and column included;
    // null off them or beyond the array.
    CItem* Item(int32_t row, int32_t column);
    // Each line's current count of filled cells into its count item.
    void Count();
    // Whether every line's count item matches its solution (missing match).
    bool CountsMatch();
    // The counts of the cells as they stand match the solution's.
    bool BoardSolved() override {
        Count();
        return CountsMatch();
    }
    // The cell under a scene point: false off the grid.
    bool CellAt(float x, float y, int32_t& row, int32_t& column) const;
    void ReloadSound();
    // The held font released and looked up again through the frame.
    void RecreateFont();
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }

    std::array<CGCountedRef<CGExpSimpleGeometryR>, kGeometries> m_Geometry;
    CGString m_strSndMoveFilename;
    CGString m_strFontName;
    uint32_t m_dwFontColor = 0xFFFFFFFFu;
    uint32_t m_dwFontTextParams = 67;
    std::vector<CItem> m_arrMatrix;
    int32_t m_nHoverRow = -1;
    int32_t m_nHoverCol = -1;

protected:
    const SEditChoices* FindFlags(const char16_t* name) override;

private:
    KV3_GEOMETRY_SET_WALK(m_Geometry)
    void ClearHover();
    bool TransferSettings(CRecordTransfer& t);
    bool TransferItems(CRecordTransfer& t, std::vector<CItem>& items);
    // Takes the items over read whole (no items build the grid afresh) and
    // looks the font up again.
    void TakeMatrix(std::vector<CItem>& items);
    // Queues the piece at `at` in the frame's batch.
    void AddPiece(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, const CGVector2& at, float alpha);
    // Queues the number at `at` in the frame's clue batch.
    void AddNumber(CGERenderer* renderer, const CGVector2& at, int32_t number, uint32_t color);

    CGCountedRef<CGBassSound> m_pMoveSound;
    CGCountedRef<CGImgFontR> m_pFont;
    CGString m_strNumber;
    // The cells and markers of a frame, one draw per look.
    CGERGeometryBatch m_Batch;
    // The line numbers of a frame, one draw for them all.
    CGImgFontTextBatch m_Clues;
};

}  // namespace KV3
