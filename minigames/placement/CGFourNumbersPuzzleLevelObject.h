#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/TileGridPlacementSlots.h"
#include "minigames/common/TElementArray.h"
#include "minigames/placement/CGEnvGeometry.h"
#include "minigames/placement/CFourNumbersTileBatch.h"
#include "minigames/placement/CGameParticleEffects.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CGImgFontR;
class CRecordTransfer;

// A square tile of the edge-matching puzzle: the symbols at its left, top,
// right and bottom edge, where it is drawn, its start place in the tray,
// whether the game put it into its cell, whether it can be picked up and
// the cell it has in the generated solution (-1 none).
class CGFourNumbersPuzzleElement : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    enum EEdge : int32_t { kLeft, kTop, kRight, kBottom };

    CGFourNumbersPuzzleElement();
    ~CGFourNumbersPuzzleElement() override;
    int32_t GetClassID() override { return 0; }
    // Clearing the drag flag also zeroes the start place.
    void SetDrag(bool drag);

    uint16_t m_arrNumbers[4] = {};
    CGVector3 m_vPos;
    CGVector3 m_vDefaultPos;
    bool m_blPlacedByGame = false;
    bool m_blDrag = true;
    int32_t m_nSolutionCell = -1;
};

// Factory id 10000: edge-matching number tiles. Square tiles, drawn with one
// geometry, show a symbol (a character of a bitmap font) at each edge. A
// new game draws the symbols of a solution laid out row by row, shuffles
// the tiles' start places and puts the tile of cell 5 into its cell. A
// press picks a tray tile up, the next press drops it: taken only over a
// free cell whose placed neighbours show the same symbols on the facing
// edges, else the tile goes back to its start place. Solved when the tray
// is empty. The game always takes the mouse.
//
// Own record after the common one: int32 version (any value read); name,
// position, game rect, the epsilon, the draw-rect word, the four glyph
// positions, the cell-matrix rect, columns, rows, margins, shuffle count,
// the tile geometry (present word and record), the font name, colour and
// text flags, the first and last symbol (uint16 each), the effect template
// (present word and record), the sound file name, the tray (count and
// 44-byte tile records), the grid (cell count, columns, rows, per cell a
// present word and a tile record) and the scenery list block. A grid whose
// cell count is not columns x rows, or with a side above 256, is refused.
// Saving leaves a carry as it is: a game with a tile carried writes
// version 2, which ends with the carry (the carried tile's tray index and
// the mouse point it follows); any other game writes version 1 as before.
// Saved states end with the carry from state version 2.
class CGFourNumbersPuzzleLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10000;
    static constexpr int32_t kRecordVersion = 1;
    // The level record of a game with a tile carried.
    static constexpr int32_t kCarryRecordVersion = 2;
    // Version 2 of the saved state ends with the carry.
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    // The cell whose tile a new game puts in place.
    static constexpr int32_t kFixedCell = 5;
    // Draws of one edge's symbol before the last one is taken anyway.
    static constexpr int32_t kDrawAttempts = 50;
    // Red-orange of the grid outline (the alpha comes from the game).
    static constexpr uint32_t kRectColor = 0xFF8040u;

    using Tile = CGFourNumbersPuzzleElement;
    static Tile* MakeTile() { return new Tile(); }

    CGFourNumbersPuzzleLevelObject();
    ~CGFourNumbersPuzzleLevelObject() override;

    int32_t GetClassID() override { return 0; }
    int32_t GetPropertyClassID(const char16_t* name) override;
    void CleanUp() override;
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    void OnLanguageChanged() override { FindFont(); }
    void ExecuteEvent(CGEvent* event) override;
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnUp(float x, float y, uint32_t keys) override;
    bool OnMouseLeave(float, float, uint32_t) override { return true; }
    bool CapturesMouse() override { return true; }
    void Reset() override { InitGame(); }
    void Skip() override { SkipGame(); }
    float HitDepth() override { return m_vPos.z; }
    KV3_LEVEL_OBJECT_BUFFERED_DRAWING

    // A new game: grid tiles back to the tray (those the game had put in
    // place become draggable again), start places restored, symbols drawn,
    // start places shuffled and the tile of cell 5 put in place.
    void InitGame();
    void GenerateNumbers();
    void Shuffle();
    void PlaceFixedTile();
    // Every tile into its solution cell; completes.
    void SkipGame();
    // Unless solved: the sound, the carried tile and every draggable grid
    // tile back to the tray.
    void ResetGame();
    void ZeroDefaultPositions();
    // Replaces the grid by columns x rows empty cells (unless the size is
    // the same and not forced); tiles in the old grid are dropped. Sides
    // above 256 are refused with a log line (false).
    bool SetGridSize(uint32_t columns, uint32_t rows, bool force);
    // The cell under a game point, or -1 (also for a cell size of 0 or one
    // that is not finite).
    int32_t CellAt(float x, float y) const;
    // The centre of a cell (the origin on a grid without columns).
    CGVector2 CellCentre(int32_t cell) const;
    bool CanPlace(const Tile& tile, int32_t cell) const;
    // Whether the tile was put into the free cell under its position.
    bool TryDrop(Tile& tile);
    // The tray tile (from the last) or grid tile under a game point:
    // `inTray` tells which list `index` is of; -1 for none.
    int32_t TileAt(const CGVector2& point, bool& inTray);
    void ReloadSound() { LoadSound(m_pEffectSound, m_strSndFilename); }
    void FindFont();
    void RecomputeCellSizes();
    IElementArray* FindElementArray(const char16_t* name);
    Tile* Carried() const { return m_pCarried.Peek(); }
    int32_t CarriedIndex() const { return m_nCarried; }
    Tile* GridTile(int32_t cell) const { return m_arrGrid[static_cast<size_t>(cell)].Peek(); }
    int32_t GridCells() const { return static_cast<int32_t>(m_arrGrid.size()); }

    CGRefArray<Tile> m_arrPuzzle;
    CGString m_strSndFilename;
    CGVector3 m_vGlyphPosLeft;
    CGVector3 m_vGlyphPosTop;
    CGVector3 m_vGlyphPosRight;
    CGVector3 m_vGlyphPosBottom;
    CGRect m_rcCellMatrix;
    uint32_t m_dwNumColumns = 0;
    uint32_t m_dwNumRows = 0;
    float m_fMarginH = 0.0f;
    float m_fMarginV = 0.0f;
    float m_fCellSizeX = 0.0f;
    float m_fCellSizeY = 0.0f;
    uint32_t m_dwNumShuffleIterations = 0;
    bool m_blDrawRect = false;
    bool m_blSolved = false;
    CGCountedRef<CGExpSimpleGeometryR> m_pTileGeometry;
    CGCountedRef<CGImgFontR> m_pFont;
    CGString m_strFontName;
    uint32_t m_dwFontColor = 0xFFFFFFFFu;
    uint32_t m_dwFontTextParams = 3;
    uint16_t m_chStartSymbol = 0;
    uint16_t m_chEndSymbol = 0;
    bool m_blEditingMode = false;
    float m_fPosEpsilon = 10.0f;
    CGameParticleEffects m_Effects;
    CGRefArray<CGEnvGeometry> m_arrEnvGeometry;
    CGCountedRef<CGBassSound> m_pEffectSound;

protected:
    const SEditChoices* FindFlags(const char16_t* name) override;

private:
    uint16_t DrawNumber(const Tile& tile) const;
    // Every grid tile the filter accepts back to the tray at its start
    // place; `restoreDrag` makes those the game had put in place draggable.
    void ReturnGridTiles(bool onlyDraggable, bool restoreDrag);
    void EndCarry();
    void Drop();
    void DrawTile(Tile& tile, CGERenderer* renderer, float alpha);
    // Queues the tile and its symbols in the batch (`cell`: its grid cell,
    // null for a tray tile); a tile geometry a batch cannot carry draws the
    // batch, then the tile by itself.
    void QueueTile(Tile& tile, CGERenderer* renderer, float alpha, const CGRect* cell);
    // The rectangle of a grid cell as CellAt divides the cell matrix.
    CGRect CellRect(int32_t cell) const;
    void DrawNumbers(Tile& tile, CGERenderer* renderer, float alpha);
    int32_t TrayIndexOf(Tile* tile) const;
    bool TransferHead(CRecordTransfer& t, bool state);
    bool TransferFont(CRecordTransfer& t);
    bool TransferTiles(CRecordTransfer& t);
    // The carry of a record or state; a reader carries the tray tile read
    // at the index again when it can be carried.
    bool TransferCarry(CRecordTransfer& t);

    TElementArray<Tile, &CGFourNumbersPuzzleLevelObject::MakeTile> m_TrayArray{u"m_arrPuzzle", m_arrPuzzle};
    TElementArray<CGEnvGeometry, &EnvGeometry_Make> m_EnvArray{u"m_arrEnvGeometry", m_arrEnvGeometry};
    std::vector<CGCountedRef<Tile>> m_arrGrid;
    CGCountedRef<Tile> m_pCarried;
    int32_t m_nCarried = -1;
    CGVector3 m_vLastMouse;
    CGERenderer* m_pGeometryRenderer = nullptr;
    CFourNumbersTileBatch m_Tiles;
};

}  // namespace KV3
