#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGArray.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/TElementArray.h"
#include "minigames/tiles/CGPictureTileGame.h"
#include "render/CGERRectBatch.h"

namespace KV3 {

class CGBassSound;
class CGERTexture;
class CRecordTransfer;

// Factory id 11: a catalogue page, a large picture cut into tiles, shown
// through a window of a few rows and columns that scrolls sideways. Each
// tile can be clicked once: a tile listed as right gets a check mark, plays
// the right sound and sets the logic variable its entry names to true; any
// other tile gets a cross and plays the wrong sound. The game completes by
// itself only when every tile is a right one; scenes read the variables.
//
// Own record after the common one: int32 version 4 (1 to 4 read); name,
// position, game rect, state, over and check texture names; real rows and
// columns, shown rows and columns, row and column scroll (int32 each); real
// and texture tile sizes (4 floats); the scroll steps (2 int32); the right
// tiles (uint32 count, then per entry a presence word and row, column and
// variable name); from 3 the right and wrong sound names; from 2 the cell
// states (from 4 a count and the states) and the open count. The saved
// state holds version 1 and every field without gates.
class CGCatalogLevelObject : public CGPictureTileGame {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x415;
    static constexpr int32_t kRecordVersion = 4;
    static constexpr int32_t kStateVersion = 1;
    static constexpr uint32_t kFlags = 0x40000006;
    static constexpr uint32_t kAvailableFlags = 0x5B000006;
    // Cell states.
    static constexpr int32_t kCellOpen = 0;
    static constexpr int32_t kCellRight = 1;
    static constexpr int32_t kCellWrong = 2;

    // One right tile: its catalogue row and column and the logic variable
    // a find sets.
    class CGRightTile : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)

    public:
        static constexpr int32_t kClassID = 0x414;

        int32_t GetClassID() override { return kClassID; }
        // " (row, column)".
        const char16_t* GetDisplaySuffix() override;

        int32_t m_nRow = 0;
        int32_t m_nCol = 0;
        CGString m_strLogicVarName;

    private:
        CGString m_strSuffix;
    };

    CGCatalogLevelObject();
    ~CGCatalogLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    // "left" (or an empty text) and "right" scroll and are marked
    // processed; every event then goes to the base.
    void ExecuteEvent(CGEvent* event) override;
    void CleanUp() override;
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    bool CapturesMouse() override { return m_nOpenCount != 0; }
    // Init: every cell unclicked, the open count the number of cells, both
    // scrolls 0.
    void Reset() override;
    bool Render(CGERenderer* renderer) override;
    float GetZ() override { return m_vPos.z; }
    KV3_LEVEL_OBJECT_RECORDS

    // Scrolls by the column step: left moves the window to later columns.
    void ScrollLeft();
    void ScrollRight();
    // The catalogue cell under a point of the parent's space, -1 for none.
    int32_t CellAt(float x, float y) const;
    // The number of catalogue cells, -1 for negative sizes.
    int64_t RealCells() const;
    bool LoadTextures() override;
    bool LoadSounds();

    CGString m_strStateTexFilename;
    CGString m_strOverTexFilename;
    CGString m_strCheckTexFilename;
    int32_t m_nRealRows = 3;
    int32_t m_nRealCols = 3;
    int32_t m_nShowRows = 3;
    int32_t m_nShowCols = 3;
    int32_t m_nRowScroll = 0;
    int32_t m_nColScroll = 0;
    int32_t m_nDeltaRowScroll = 1;
    int32_t m_nDeltaColScroll = 1;
    CGString m_strRightSndFilename;
    CGString m_strWrongSndFilename;
    int32_t m_nOpenCount = 0;
    CGRefArray<CGRightTile> m_arrRightTiles;
    CGArray<int32_t> m_arrCellStates;
    float m_fRealTileWidth = 64.0f;
    float m_fRealTileHeight = 64.0f;
    float m_fTexTileWidth = 64.0f;
    float m_fTexTileHeight = 64.0f;
    CGVector2 m_vCheckExtent{1.0f, 1.0f};

    CGCountedRef<CGERTexture> m_pCheckTex;
    CGCountedRef<CGBassSound> m_pRightSnd;
    CGCountedRef<CGBassSound> m_pWrongSnd;

protected:
    void ReleasePictures() override;

private:
    IElementArray* FindElementArray(const char16_t* name);

    TElementArray<CGRightTile> m_TileArray{u"m_arrRightTiles", m_arrRightTiles};
    bool TransferHead(CRecordTransfer& t);
    bool TransferRightTiles(CRecordTransfer& t);
    bool TransferSounds(CRecordTransfer& t);
    bool TransferCells(CRecordTransfer& t, bool counted);
    bool AfterRead(CRecordTransfer& t, bool counted);
    // Whether a record without cell states reads, with the states it tells.
    bool StatesTold(int64_t n);
    void ClickCell(int32_t cell);

    // The marks' drawing, kept between frames for its storage.
    CGERRectBatch m_Checks;
};

}  // namespace KV3
