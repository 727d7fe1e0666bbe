#pragma once
#include <cstdint>

#include "effects/particles/CGPSEntryArray.h"
#include "foundation/CEditParams.h"
#include "foundation/CGArray.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGStringArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/TElementArray.h"
#include "minigames/tiles/CGFaceTileGameLevelObject.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CParticleSystem;
class CRecordTransfer;

// One tile of the similar-tiles game: its normal, hover and selected
// geometries (the normal one's name gives the group), state and group.
class CGSimilarityTile : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x44B;
    // Tile states.
    static constexpr int32_t kNormal = 0;
    static constexpr int32_t kSelected = 1;
    static constexpr int32_t kRemoved = 2;
    static constexpr uint32_t kMouseOver = 0x1;

    CGSimilarityTile();
    ~CGSimilarityTile() override;

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyClassID(const char16_t* name) override;

    CGCountedRef<CGExpSimpleGeometryR> m_pNormGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pOverGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pSelectGeometry;
    int32_t m_nTileState = kNormal;
    uint32_t m_dwTileFlags = 0;
    int32_t m_nGroupId = 0;
};

// Factory id 23: the similar-tiles game. Tiles whose geometries share the
// name stem before the last "_" form a group; the player selects the tiles
// of one group one after another, and when all are selected the group
// vanishes with a particle effect and a sound and may set a logic variable.
// A tile of another group cancels the selection. A group of one tile is a
// decoy. Solved when every group of two or more is gone and the last
// removal effect has ended.
//
// Own record after the common one: int32 version 6 (1 to 6 read); name,
// position, two colours, the tile count (uint32) and per tile a present
// word and the normal geometry (from 5 also the hover and selected ones);
// the disappear and wrong-select templates; from 2 the close and open
// sound names; from 3 the selected-tile template and the select sound
// name; from 4 the run state (per tile state and group, the group sizes,
// the completed switch, the current group, the selected count and the open
// groups); from 6 the group variable names. The saved state keeps fields
// and run state in the first stream and templates and geometries in the
// second. A reader counts the selection and the open groups again from the
// tiles, whatever the stored counts say.
class CGGameSimilarityLevelObject : public CGFaceTileGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x449;
    static constexpr int32_t kRecordVersion = 6;
    static constexpr int32_t kStateVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;

    CGGameSimilarityLevelObject();
    ~CGGameSimilarityLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    KV3_ARRAY_SLOT_DECLARATIONS
    void CleanUp() override;
    KV3_LEVEL_OBJECT_MOUSE
    bool CapturesMouse() override { return m_nOpenGroups != 0; }
    void Reset() override { Init(); }
    // HitTest and GetRect: over the normal geometry of any tile, removed or not.
    KV3_FACE_TILE_GAME_SLOTS

    // Every tile back in play and the groups built again; the removal
    // effects are dropped and the completion is armed again.
    void Init();
    // The first tile in play (state normal) under a point of the parent's
    // space; -1 for none.
    int32_t FindTileAt(float x, float y);
    CGSimilarityTile* PeekTile(int32_t index) const;
    const CGPSEntryArray& GetRemovalEffects() const { return m_arrRemovalEffects; }
    const CGPSEntryArray& GetSelectionEffects() const { return m_arrSelectionEffects; }

    CGRefArray<CGSimilarityTile> m_arrTiles;
    CGStringArray m_arrOnCompleteGroupVars;
    uint32_t m_dwSelectedTileColor = 0xFFFFFFFFu;
    uint32_t m_dwNormalTileColor = 0xFFFFFFFFu;
    CGCountedRef<CParticleSystem> m_pPSTileDisappear;
    CGCountedRef<CParticleSystem> m_pPSWrongSelect;
    CGCountedRef<CParticleSystem> m_pPSSelectedTile;
    bool m_blCompleted = false;
    int32_t m_nCurGroup = -1;
    int32_t m_nSelectedCount = 0;
    CGArray<uint32_t> m_arrGroupSizes;
    int32_t m_nOpenGroups = 0;
    int32_t m_nOverTile = -1;

private:
    void BuildGroups();
    void SetTileState(int32_t index, int32_t state);
    void OnTileClicked(int32_t index);
    bool JoinCurrentGroup(int32_t index);
    void CancelSelection();
    void CompleteGroup();
    // The current group, the selected count and the open groups as the
    // tiles stand: the group of the selected tiles (-1 with none), how many
    // are selected, and the groups of two or more with a tile not removed.
    void CountRunState();
    // Whether the groups read fit the play read: Init sizes every group and
    // counts the open ones, so no group sizes beside tiles are of a game not
    // yet dealt only where nothing was counted open, selected, removed or
    // completed (else the game lost them under way, and would read as won).
    bool GroupsFitPlay() const;
    // No group left open.
    bool BoardSolved() override { return m_nOpenGroups == 0; }
    // The groups of two or more with a tile not removed.
    int32_t CountOpenGroups() const;
    bool IsTilesArray(const char16_t* name) const;
    bool IsVarsArray(const char16_t* name) const;
    bool TransferTiles(CRecordTransfer& t, bool createNow);
    bool TransferGroups(CRecordTransfer& t);
    bool TransferVars(CRecordTransfer& t);
    bool TransferHead(CRecordTransfer& t);
    static bool TransferTileRun(CRecordTransfer& t, CGSimilarityTile& tile);
    bool TransferStateHead(CRecordTransfer& t, int32_t& count);
    bool TransferStateResources(CRecordTransfer& s, CGERenderer* renderer, bool createNow);
    static bool TransferTileGeometries(CRecordTransfer& s, CGSimilarityTile& tile, CGERenderer* renderer,
                                       bool createNow);
    template <class Work>
    void ForEachGeometry(Work&& work);
    template <class Templates, class Effects, class Geometries>
    void ForEachResource(Templates&& templates, Effects&& effects, Geometries&& geometries);

    CGPSEntryArray m_arrRemovalEffects;
    CGPSEntryArray m_arrSelectionEffects;
};

}  // namespace KV3
