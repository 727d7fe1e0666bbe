#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "render/CGERRectBatch.h"

namespace KV3 {

class CRecordTransfer;

// Factory id 48: rotating tiles. A picture cut into rows x columns cells
// is scrambled by turning 2 x 2 blocks; a click turns the block under the
// mouse one step clockwise with a 0.5 s slide, and the game completes when
// every tile is back in its own cell. Only the checkerboard blocks turn:
// those whose top-left cell lies in a row and a column of the same parity.
// The tiles come straight from one texture (tile t is column t mod the
// texture's columns, row t / the texture's columns); a highlight texture
// marks the block under the mouse.
//
// Own record after the common one: int32 version (any value read); name,
// position, game rect, the picture, highlight and sound file names, rows,
// columns, the texture's rows and columns, the tile width and height
// (floats), the board (int32 count, then the tile of each cell row by row),
// the misplaced count and the scramble's turn count. A board whose length
// is not rows x columns, and sides outside 0 .. 256, refuse the record. The
// saved state holds int32 1 and the same fields in the first stream and
// int32 1 in the second.
class CGGameRotateRectLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 48;
    static constexpr int32_t kClassID = 1122;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x7B0000C7;
    static constexpr uint32_t kCleanAvailableFlags = 0x7B000006;
    static constexpr float kSlideSeconds = 0.5f;

    CGGameRotateRectLevelObject();
    ~CGGameRotateRectLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void CleanUp() override;
    KV3_LEVEL_OBJECT_MOUSE
    bool CapturesMouse() override { return m_nMisplaced != 0; }
    void Reset() override { Scramble(); }
    void Skip() override;
    KV3_LEVEL_OBJECT_DRAWING
    void OnLoadResources() override { LoadTextures(); }
    float GetZ() override { return m_vPos.z; }
    float HitDepth() override { return m_vPos.z; }
    KV3_LEVEL_OBJECT_RECORDS

    // The board solved, then the turn count's random block turns (at most
    // 1,000,000); a board that came out solved gets one more turn of the
    // first block. Boards with fewer than 2 rows or columns stay solved.
    void Scramble();
    // The block (its top-left cell) under a scene point; -1 off the board
    // or on a board without blocks. Points on the right or bottom edge
    // count in the last column or row.
    int32_t BlockAt(float x, float y) const;
    // Turns the block whose top-left cell is `k` one step clockwise.
    void TurnClockwise(int32_t k);
    // The cells whose tile is not their own.
    int32_t CountMisplaced() const;
    // Sides as the properties set them; a value outside 0 .. 256 (after the
    // class's rounding) is refused with a log line and the old one kept.
    bool SetRows(int32_t rows);
    bool SetCols(int32_t cols);
    void LoadTextures();
    void ReloadSound() { LoadSound(m_pEffectSound, m_strSndFilename); }

    CGCountedRef<CGERTexture> m_pGameTexture;
    CGCountedRef<CGERTexture> m_pOverTexture;
    CGString m_strGameTexFilename;
    CGString m_strOverRectTexFilename;
    CGString m_strSndFilename;
    int32_t m_nRows = 4;
    int32_t m_nCols = 4;
    int32_t m_nTexRows = 4;
    int32_t m_nTexCols = 4;
    int32_t m_nHovered = -1;
    int32_t m_nMisplaced = 0;
    CGArray<int32_t> m_arrBoard{8};
    float m_fTurnTimer = 0.0f;
    CGCountedRef<CGBassSound> m_pEffectSound;
    int32_t m_nGenerateTurnCount = 5;
    float m_fTileWidth = 32.0f;
    float m_fTileHeight = 32.0f;
    CGVector2 m_vTextureSize{256.0f, 256.0f};
    CGVector2 m_vOverUVScale{0.0f, 0.0f};

protected:
    CGGameRotateRectLevelObject(int32_t kind, const char16_t* name);

    // What the simple variant does its own way.
    // The turnable blocks, row by row.
    virtual void ListBlocks(CGArray<int32_t>& blocks) const;
    // The block a cell (row, column) and a point inside it (measured from
    // the cell's top-left corner, cell size w x h) belong to.
    virtual int32_t BlockInCell(int32_t row, int32_t col, float fx, float fy, float w, float h) const;
    // One random turn of the scramble.
    virtual void RandomTurn(const CGArray<int32_t>& blocks);
    // The extra turn of a scramble that came out solved.
    virtual void UnsolveTurn(const CGArray<int32_t>& blocks);
    // A side as the property sets it before the bound check.
    virtual int32_t AdjustSide(int32_t side) const;
    // What a click does after the turn (the simple variant plays the sound).
    virtual void AfterClickTurn() {}
    bool HasBlocks() const { return m_nRows >= 2 && m_nCols >= 2; }
    bool SetSide(int32_t& side, int32_t value, const char16_t* what);

private:
    bool TransferFields(CRecordTransfer& t);
    bool ReadFields(CRecordTransfer& t);
    // The fields after the version word, the board, the misplaced count and
    // the scramble's turn count: the level record and the saved state alike.
    bool WriteFields(CRecordTransfer& t);
    void AddTile(int32_t cell, uint32_t color, float w, float h);

    // The tiles of a frame, drawn as one batch in cell order.
    CGERRectBatch m_Tiles;
};

// Factory id 49: the simple variant. Every 2 x 2 block turns, a point
// picks the block whose centre is the cell corner nearest to it (moved
// inward at the border), the scramble draws a column and a row per turn and
// turns that block anticlockwise, a click plays the effect sound, and the
// side properties store their values as given.
class CGGameSimpleRotateRectLevelObject : public CGGameRotateRectLevelObject {
public:
    static constexpr int32_t kKind = 49;
    static constexpr int32_t kClassID = 1125;

    CGGameSimpleRotateRectLevelObject();

    int32_t GetClassID() override { return kClassID; }
    // Turns the block whose top-left cell is `k` one step anticlockwise.
    void TurnAnticlockwise(int32_t k);

protected:
    void ListBlocks(CGArray<int32_t>& blocks) const override;
    int32_t BlockInCell(int32_t row, int32_t col, float fx, float fy, float w, float h) const override;
    void RandomTurn(const CGArray<int32_t>& blocks) override;
    void UnsolveTurn(const CGArray<int32_t>& blocks) override;
    int32_t AdjustSide(int32_t side) const override { return side; }
    void AfterClickTurn() override { PlaySound(m_pEffectSound.Peek()); }
};

}  // namespace KV3
