#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/cellgrids/CCellGridBatch.h"
#include "minigames/cellgrids/CellGridPieces.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/TElementArray.h"
#include "minigames/placement/CGEnvGeometry.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CGSpriteAnimation;
class CParticleSystem;
class CRecordTransfer;

// One cell of the chain-reaction puzzle: a type and a colour the chain
// rule compares, its place in the game (set by the layout), and the
// animations shown while it is unchecked and once it is checked.
class CGChainReactionPuzzleElement : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    // The smallest cell record: three flags, the place, type and colour,
    // two offsets, the time factor and two present words.
    static constexpr uint32_t kRecordBytes = 68;

    CGChainReactionPuzzleElement();
    ~CGChainReactionPuzzleElement() override;
    int32_t GetClassID() override { return 0; }
    // 0x102 (a sprite animation) for the two animations, 0 otherwise.
    int32_t GetPropertyClassID(const char16_t* name) override;
    // "m_nAnimFlags": Paused, PlayReversed and PlayLooping.
    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;

    // Queues the animation of its state at its place (plus the state's
    // offset) with the alpha; false without a renderer or an animation, or
    // when the animation has nothing to draw.
    bool Queue(CCellGridBatch& batch, CGERenderer* renderer, float alpha);
    // Both animations advanced by dt times the time factor.
    void Update(float dt);
    void CreateVBs(CGERenderer* renderer);
    void OnCreateResources(CGERenderer* renderer, int32_t type);
    void OnReleaseResources(CGERenderer* renderer, int32_t type);
    // What both records hold after the flags: place, type, colour, both
    // animations' places and the time factor.
    bool TransferPlace(CRecordTransfer& t);
    // The cell record (both directions); animations that do not load fail it.
    bool Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool createNow);
    // The cell's two streams of a saved state; `resources` may be null.
    bool TransferState(CRecordTransfer& t, CRecordTransfer* resources, CGERenderer* renderer, CGSndManager* sound,
                       bool createNow);
    // Passes the filtered flag to both animations.
    void ApplyDrawFiltered();

    CGCountedRef<CGSpriteAnimation> m_pCheckedAnim;
    CGCountedRef<CGSpriteAnimation> m_pUncheckedAnim;
    int32_t m_nCellType = -1;
    int32_t m_nCellColor = -1;
    CGVector3 m_vPos;
    CGVector3 m_vCheckedAnimPos;
    CGVector3 m_vUncheckedAnimPos;
    bool m_blReversed = false;
    bool m_blChecked = false;
    bool m_blDrawFiltered = false;
    float m_fTimeFactor = 1.0f;
};

// Factory id 10001: the chain-reaction puzzle. The player builds one chain
// through every cell of a grid: from the current cell (cell 0 at the
// start) a click on an unchecked cell of the same row or column that has
// the current cell's colour or type checks it and makes it current. Solved
// when every grid cell is checked. Cells are laid out from the game
// origin; the matrix rect gives only their size.
class CGChainReactionPuzzleLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10001;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr int32_t kPlayRecordVersion = 2;
    // Version 2 of the saved state ends with the chain's current cell.
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;

    CGChainReactionPuzzleLevelObject();
    ~CGChainReactionPuzzleLevelObject() override;

    KV3_CELL_GRID_GAME_SLOTS
    KV3_CELL_GRID_EFFECTS_AND_SOUNDS(m_pEffectSound)
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    bool CapturesMouse() override { return true; }
    void Reset() override { InitGame(); }
    void Skip() override;
    KV3_LEVEL_OBJECT_DRAWING
    void OnLoadResources() override;
    KV3_CELL_GRID_DEPTH_AND_RECORDS

    // Cell pitch from the matrix size and the margins, and every cell's
    // place; nothing with 0 columns or rows.
    void Layout();
    // Layout; cell 0 checked and current, every other cell unchecked.
    void InitGame();
    // The last unchecked cell whose square contains the scene point, or -1.
    int32_t CellAt(float x, float y);
    // Without completion: the reset sound, then InitGame.
    void ResetGame();
    // Solved, or the chain grown past cell 0.
    bool PlayUnderWay() const;
    // The chain as the cells' checked flags hold it, ending at `current`
    // (cell 0 when that cell is not checked).
    void ResumeChain(uint32_t current);
    // Every cell in the chain.
    bool BoardSolved() override { return uint64_t{m_nCheckedCount} >= uint64_t{m_dwNumColumns} * m_dwNumRows; }
    // Stores a grid side of 0 .. 256 and lays out; others refused.
    bool SetColumns(int32_t columns);
    bool SetRows(int32_t rows);
    IElementArray* FindElementArray(const char16_t* name);

    CGRefArray<CGChainReactionPuzzleElement> m_arrPuzzle;
    CGRefArray<CGEnvGeometry> m_arrEnvGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pMarkerGeometry;
    CGString m_strSndFilename;
    CGString m_strSndResetFilename;
    CGRect m_rcCellMatrix;
    KV3_CELL_GRID_LAYOUT_FIELDS
    bool m_blDrawRect = false;
    bool m_blSolved = false;
    uint32_t m_nCurrentCell = 0;
    uint32_t m_nCheckedCount = 1;
    CGCountedRef<CGBassSound> m_pEffectSound;
    CGCountedRef<CGBassSound> m_pResetSound;
    CGCountedRef<CParticleSystem> m_pPSEffect;
    CGCountedRef<CParticleSystem> m_pPSSelectEffect;

private:
    static CGChainReactionPuzzleElement* MakeCell() { return new CGChainReactionPuzzleElement(); }
    CGChainReactionPuzzleElement* CellOf(uint32_t index) const;
    bool TransferHead(CRecordTransfer& t);
    bool TransferResources(CRecordTransfer& t, bool createNow);

    TElementArray<CGChainReactionPuzzleElement, &CGChainReactionPuzzleLevelObject::MakeCell> m_CellArray{
        u"m_arrPuzzle", m_arrPuzzle};
    TElementArray<CGEnvGeometry, &EnvGeometry_Make> m_EnvArray{u"m_arrEnvGeometry", m_arrEnvGeometry};
    // The cells' animations of a frame, one draw per look and level.
    CCellGridBatch m_Batch;
};

}  // namespace KV3
