#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/cellgrids/CellGridPieces.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/TElementArray.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CRecordTransfer;

// Factory id 10006: the release-brick puzzle. Straight bricks one cell
// thick lie along x or y on a board of cells; the player drags a brick
// along its axis, cell by cell, never through another brick or off the
// board. Solved when the first brick (the main brick) covers the finish
// cell. Brick shapes come from a palette of types (a length and a
// geometry). The board is drawn about the centre of the game rect.
class CGReleaseBrickLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10006;
    static constexpr int32_t kRecordVersion = 2;
    // A game under way (solved, or a brick moved from its initial cell)
    // writes the version-2 fields as version 3, whose load keeps every brick
    // where it was moved; a version-2 record starts the bricks again.
    static constexpr int32_t kPlayRecordVersion = 3;
    static constexpr uint32_t kFlags = 0x40000006;
    static constexpr uint32_t kAvailableFlags = 0x400000C7;
    static constexpr const char16_t* kHelpText = u"skip_btn\n reset\n show_main_brick\n hide_main_brick\n";

    // A brick type: its length in cells and its geometry.
    class CBrickType : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)

    public:
        CBrickType();
        ~CBrickType() override;
        int32_t GetClassID() override { return 0; }
        int32_t GetPropertyClassID(const char16_t* name) override;

        int32_t m_nLength = 0;
        CGCountedRef<CGExpSimpleGeometryR> m_pGeom;
    };

    // A brick: its type, axis, first cell now, at the start and in the
    // solved layout, and the drag offset along its axis.
    class CBrick : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)

    public:
        // A brick record without the last byte.
        static constexpr uint32_t kRecordBytes = 34;

        CBrick();
        ~CBrick() override;
        int32_t GetClassID() override { return 0; }
        // The record of one brick; `movable` adds the movable byte.
        bool Transfer(CRecordTransfer& t, bool movable);

        int32_t m_nType = 0;
        bool m_blVertical = false;
        bool m_blVisible = true;
        bool m_blWantUI = true;
        int32_t m_nCellPosX = 0;
        int32_t m_nCellPosY = 0;
        float m_fCellPosDelta = 0.0f;
        int32_t m_nInitCellPosX = 0;
        int32_t m_nInitCellPosY = 0;
        int32_t m_nTrueCellPosX = 0;
        int32_t m_nTrueCellPosY = 0;
    };

    CGReleaseBrickLevelObject();
    ~CGReleaseBrickLevelObject() override;

    int32_t GetClassID() override { return 0; }
    void CleanUp() override;
    void ExecuteEvent(CGEvent* event) override;
    KV3_CELL_GRID_SOUNDS(m_pSlideSound)
    KV3_LEVEL_OBJECT_DRAG
    KV3_CELL_GRID_PLAY_SLOTS
    bool Render(CGERenderer* renderer) override;
    KV3_LEVEL_OBJECT_RESOURCES
    void OnLoadResources() override;
    KV3_CELL_GRID_DEPTH_AND_RECORDS

    // Cell size, not completed, nothing grabbed, every brick on its
    // initial cell.
    void Init();
    // Without completion: the reset sound, then Init.
    void ResetGame();
    void SaveInitData();
    void SaveTrueData();
    bool PlayUnderWay() const;
    // The layout made again with every brick where it stands and a solved
    // puzzle solved.
    void ResumePlay();
    void ComputeCellSize();
    bool SetColumns(int32_t columns);
    bool SetRows(int32_t rows);
    // The length of a brick's type; -1 for a type outside the palette.
    int32_t LengthOf(const CBrick& brick) const;
    // The first brick (array order) of positive length covering the cell.
    CBrick* BrickAt(int64_t column, int64_t row) const;
    // The brick under a scene point, or null.
    CBrick* BrickUnder(float x, float y);
    IElementArray* FindElementArray(const char16_t* name);

    int32_t m_dwNumColumns = 6;
    int32_t m_dwNumRows = 6;
    float m_fCellSizeX = 0.0f;
    float m_fCellSizeY = 0.0f;
    bool m_blDrawRect = false;
    bool m_blEditMode = false;
    bool m_blCompleted = false;
    int32_t m_nFinishCellX = 0;
    int32_t m_nFinishCellY = 0;
    CGCountedRef<CBrick> m_pGrabbed;
    float m_fLastMouseX = 0.0f;
    float m_fLastMouseY = 0.0f;
    CGCountedRef<CGBassSound> m_pSlideSound;
    CGCountedRef<CGBassSound> m_pResetSound;
    CGRefArray<CBrickType> m_arrBickPalette;
    CGRefArray<CBrick> m_arrBicks;
    CGString m_strSndFilename;
    CGString m_strSndResetFilename;

private:
    static CBrickType* MakeType() { return new CBrickType(); }
    static CBrick* MakeBrick() { return new CBrick(); }
    bool TransferHead(CRecordTransfer& t);
    bool TransferBricks(CRecordTransfer& t, bool movable);
    // Lets the grabbed brick go: one more step, its offset cleared.
    void DropGrab();
    // Steps the grabbed brick while its offset is beyond half a cell.
    void Step(CBrick& brick);
    void DragMove(float x, float y);
    void CheckCompletion();
    // Whether the main brick covers the finish cell.
    bool BoardSolved() override;
    // The brick's position along its axis, and the board's extent there.
    int32_t& AxisPos(CBrick& brick) const;
    int32_t AxisExtent(const CBrick& brick) const;
    // The brick (if any) at the cell `offset` cells along the brick's axis
    // from its first cell.
    CBrick* BrickAlong(const CBrick& brick, int32_t offset) const;

    TElementArray<CBrickType, &CGReleaseBrickLevelObject::MakeType> m_Palette{u"m_arrBickPalette", m_arrBickPalette};
    TElementArray<CBrick, &CGReleaseBrickLevelObject::MakeBrick> m_Bricks{u"m_arrBicks", m_arrBicks};
};

}  // namespace KV3
