#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/tiles/CGPictureTileGame.h"

namespace KV3 {

class CGBassSound;
class CGERTexture;
class CRecordTransfer;

// Factory id 24: the tile-swap puzzle. Every tile of a rows x columns
// picture is present, randomly permuted; the player selects one tile and
// then another, and the two swap places with a half-second slide. The last
// right swap or the skip completes the game.
//
// The textures may hold their tiles in a grid of their own: tile t lies at
// texture column t mod m_nTexCols and texture row t / m_nTexCols.
//
// Own record after the common one: int32 version 5 (1 to 5 read); name,
// position, game rect, state, over and select texture names, rows and
// columns (uint32); from 2 the texture rows and columns; tile width and
// height; from 3 the board (from 4 a count and the tiles), the selected
// cell, the misplaced count, the slide timer, offset and cells; from 5 the
// select and move sound names. The saved state holds version 1 and every
// field without gates.
class CGGameSimple15LevelObject : public CGPictureTileGame {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x40A;
    static constexpr int32_t kRecordVersion = 5;
    static constexpr int32_t kStateVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x7B0000C7;
    static constexpr uint32_t kCleanAvailableFlags = 0x7B000006;
    static constexpr float kSlideTime = 0.5f;
    // Init reshuffles a permutation that came out solved at most this often.
    static constexpr int32_t kMaxShuffles = 64;

    CGGameSimple15LevelObject();
    ~CGGameSimple15LevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void CleanUp() override;
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    bool CapturesMouse() override { return m_nMisplaced != 0; }
    // Init: a random permutation of the solved board, drawn again while it
    // is the solved board itself.
    void Reset() override;
    void Skip() override;
    bool Render(CGERenderer* renderer) override;
    bool Update(int32_t frameId, float seconds) override;
    float GetZ() override { return m_rcGame.z + m_vPos.z; }
    KV3_LEVEL_OBJECT_RECORDS

    // The cell under a point of the parent's space, -1 for none.
    int32_t CellAt(float x, float y) const;
    // Releases and takes the three textures again; true when all exist.
    bool LoadTextures() override;
    // Stops and takes both sounds again; true when one of them exists.
    bool LoadSounds();

    CGString m_strStateTexFilename;
    CGString m_strOverTexFilename;
    CGString m_strSelectTexFilename;
    uint32_t m_nRows = 3;
    uint32_t m_nCols = 3;
    uint32_t m_nTexRows = 3;
    uint32_t m_nTexCols = 3;
    int32_t m_nSelectedCell = -1;
    uint32_t m_nMisplaced = 0;
    CGArray<uint32_t> m_arrBoard;
    float m_fSlideTime = 0.0f;
    CGVector2 m_vSlideOffset;
    int32_t m_nSlideCellA = -1;
    int32_t m_nSlideCellB = -1;
    float m_fTileWidth = 64.0f;
    float m_fTileHeight = 64.0f;
    CGString m_strSelectSndFilename;
    CGString m_strMoveSndFilename;

    CGCountedRef<CGERTexture> m_pSelectTex;
    CGCountedRef<CGBassSound> m_pSelectSnd;
    CGCountedRef<CGBassSound> m_pMoveSnd;

protected:
    void ReleasePictures() override;

private:
    bool TransferHead(CRecordTransfer& t);
    bool TransferPlay(CRecordTransfer& t, bool counted);
    bool TransferSounds(CRecordTransfer& t);
    bool AfterRead(CRecordTransfer& t, bool counted);
    void Shuffle(int64_t n);
    CGVector2 CellSize() const;
    CGVector2 CellPos(int32_t cell) const;
    // Queues a tile of the state picture on m_Tiles; one of another picture
    // is drawn at once.
    void DrawTile(CGERenderer* renderer, CGERTexture* texture, int32_t cell, const CGVector2& shift, uint32_t color);
};

}  // namespace KV3
