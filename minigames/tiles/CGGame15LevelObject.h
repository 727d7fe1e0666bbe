#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/tiles/CGPictureTileGame.h"

namespace KV3 {

class CGBassSound;
class CGERTexture;
class CRecordTransfer;

// Factory id 9: the sliding puzzle. A picture cut into rows x columns
// tiles with one cell left empty; a tile next to the empty cell slides into
// it when pressed. Init shuffles the solved board by random steps of the
// empty cell; the last right move or the skip completes the game.
//
// Cells and tiles are numbered row by row; the board maps a cell to the
// tile it holds and is solved when every cell holds its own tile. The empty
// tile is the one whose home is (m_nEmptyRow, m_nEmptyCol).
//
// Own record after the common one: int32 version 7 (1 to 7 read); name,
// position, game rect, state and over texture names, rows and columns
// (uint32), tile width and height; from 3 the sound name; from 5 the empty
// row and column; from 6 the replacing count; from 7 the show-empty flag
// (byte); from 2 the board (from 4 a count and the tiles), the empty cell
// and the misplaced count. The saved state holds version 1 and the same
// fields without gates.
class CGGame15LevelObject : public CGPictureTileGame {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x40A;
    static constexpr int32_t kRecordVersion = 7;
    static constexpr int32_t kStateVersion = 1;
    static constexpr uint32_t kFlags = 0x40000006;
    static constexpr uint32_t kAvailableFlags = 0x5B000006;
    // Random steps of one shuffle pass are at most this many, and Init
    // gives up after this many passes that left the board solved.
    static constexpr uint32_t kMaxStepsPerPass = 100000;
    static constexpr int32_t kMaxShufflePasses = 64;

    CGGame15LevelObject();
    ~CGGame15LevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void CleanUp() override;
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    bool CapturesMouse() override { return m_nMisplaced != 0; }
    // Init: the solved board shuffled until at least one tile is misplaced.
    void Reset() override;
    void Skip() override;
    bool Render(CGERenderer* renderer) override;
    float GetZ() override { return m_rcGame.z + m_vPos.z; }
    KV3_LEVEL_OBJECT_RECORDS

    // The cell under a point of the parent's space, -1 for none.
    int32_t CellAt(float x, float y) const;
    // Whether the empty cell is an orthogonal neighbour of the cell.
    bool IsMovable(int32_t cell) const;
    // The designed empty cell's tile: m_nEmptyRow x columns + m_nEmptyCol
    // (in 64 bits, which hold it for any row, column and width).
    uint64_t EmptyTile() const { return uint64_t{m_nEmptyRow} * m_nCols + m_nEmptyCol; }
    // Releases and takes both textures again; true when both exist.
    bool LoadTextures() override;
    bool LoadSounds() { return LoadSound(m_pSndEffect, m_strSndFilename); }

    CGString m_strStateTexFilename;
    CGString m_strOverTexFilename;
    uint32_t m_nRows = 0;
    uint32_t m_nCols = 0;
    uint32_t m_nEmptyRow = 0;
    uint32_t m_nEmptyCol = 0;
    bool m_blShowEmptyTile = true;
    uint32_t m_nReplacingCount = 20;
    CGString m_strSndFilename;
    int32_t m_nEmptyCell = -1;
    uint32_t m_nMisplaced = 0;
    CGArray<uint32_t> m_arrBoard;
    float m_fTileWidth = 64.0f;
    float m_fTileHeight = 64.0f;

    CGCountedRef<CGBassSound> m_pSndEffect;

private:
    bool TransferHead(CRecordTransfer& t);
    bool TransferTail(CRecordTransfer& t);
    bool TransferBoard(CRecordTransfer& t, bool counted);
    bool AfterRead(CRecordTransfer& t, bool counted);
    void ShufflePass(int64_t n);
    void RecountMisplaced();
    void SwapCells(int32_t a, int32_t b);
};

}  // namespace KV3
