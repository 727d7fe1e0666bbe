#pragma once
#include <cstdint>

#include "effects/particles/CGPSEntryArray.h"
#include "effects/sprites/CGAnimEntryArray.h"
#include "foundation/CEditParams.h"
#include "foundation/CGArray.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/TElementArray.h"
#include "minigames/tiles/CGFaceTileGameLevelObject.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CGSpriteAnimation;
class CParticleSystem;
class CRecordTransfer;

// One card of the pairs memory game: its face (whose name gives its pair),
// its two backs, its state and fade, and the effects running on it.
class CGMemorizerTile : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x448;
    // Tile states.
    static constexpr int32_t kClosed = 0;
    static constexpr int32_t kOpen = 1;
    static constexpr int32_t kMatched = 2;
    // Tile flags.
    static constexpr uint32_t kMouseOver = 0x1;
    static constexpr uint32_t kFading = 0x2;
    static constexpr uint32_t kFadingIn = 0x4;
    static constexpr uint32_t kFadingOut = 0x8;
    static constexpr uint32_t kAnimating = 0x10;
    static constexpr uint32_t kParticles = 0x20;

    CGMemorizerTile();
    ~CGMemorizerTile() override;

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyClassID(const char16_t* name) override;
    // flags = (flags | set) & ~clear.
    void ChangeFlags(uint32_t clear, uint32_t set) { m_dwTileFlags = (m_dwTileFlags | set) & ~clear; }
    // The running fade's share left: time left over length (0 without one).
    float FadeShare() const { return m_fFadeLength > 0.0f ? m_fFadeTime / m_fFadeLength : 0.0f; }

    int32_t m_nTileState = kClosed;
    uint32_t m_dwTileFlags = 0;
    float m_fFadeTime = 0.0f;
    float m_fFadeLength = 0.0f;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeom;
    CGCountedRef<CGExpSimpleGeometryR> m_pOverShirtGeom;
    CGCountedRef<CGExpSimpleGeometryR> m_pShirtGeom;
    CGPSEntryArray m_arrParticles;
    CGAnimEntryArray m_arrAnims;
};

// Factory id 22: the pairs memory game. Tiles lie face down; the player
// turns two over, and when their faces' names share the stem before the
// last "_" they stay open, otherwise both turn back after a delay (at most
// the longest delay, foundation/WaitBounds.h, as are a timer and a fade
// read from a record). Opening,
// closing and matching may fade the face and start particle effects and
// sprite animations on the tile, which the judgement can wait for. Solved
// when every pair is found.
//
// Own record after the common one: int32 version 4 (1 to 4 read); name,
// position, the two shared backs (present word and geometry each), game
// flags, delay, two colours, three cycle counts, close and open sound
// names, from 2 the select sound name; the tile count and each face; the
// three particle templates and the three animations (present word each);
// from 3 the run state: per tile both backs, state, flags and fade, the
// partner list, the selection, timer, pairs left and game state (a reader
// counts the pairs left again from the partners and the tiles). The saved
// state (version 2) keeps the fields, each tile's state and, last, the
// play in the first stream and the backs, templates, animations and each
// tile's geometries in the second; a state of version 1, without the play,
// reads with its partners found again.
class CGGameMemorizerLevelObject : public CGFaceTileGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x447;
    static constexpr int32_t kRecordVersion = 4;
    // Version 2 of the saved state adds the play (partners, selection,
    // timer, pairs left, game state).
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    static constexpr const char16_t* kHelpKey = u"CGGameMemorizerLevelObject::str_object_help";
    // Game flags.
    static constexpr uint32_t kShowTiles = 0x1;
    static constexpr uint32_t kAlphaFadeIn = 0x2;
    static constexpr uint32_t kAlphaFadeOut = 0x4;
    static constexpr uint32_t kWaitFade = 0x8;
    static constexpr uint32_t kWaitParticles = 0x10;
    static constexpr uint32_t kWaitAnims = 0x20;
    // Game states.
    static constexpr int32_t kNoneOpen = 0;
    static constexpr int32_t kOneOpen = 1;
    static constexpr int32_t kTwoOpen = 2;
    static constexpr int32_t kSolved = 3;

    CGGameMemorizerLevelObject();
    ~CGGameMemorizerLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    KV3_LEVEL_OBJECT_MOUSE
    bool CapturesMouse() override { return m_nGameState != kSolved; }
    void Reset() override { Init(); }
    // HitTest: over the face of any tile, whatever its state; z gets the
    // position's z. GetRect: the union of the faces' bounds moved by the position.
    KV3_FACE_TILE_GAME_SLOTS

    // Every tile closed and given the shared backs it lacks, the selection
    // cleared and the pairs found again.
    void Init();
    // The first tile whose face lies under a point of the parent's space,
    // whatever its state; -1 for none.
    int32_t FindTileAt(float x, float y);
    // Whether the tile is the partner of the first open tile.
    bool IsPair(int32_t tile) const;
    bool IsBusy(const CGMemorizerTile& tile) const;
    CGMemorizerTile* PeekTile(int32_t index) const;

    CGRefArray<CGMemorizerTile> m_arrTiles;
    CGCountedRef<CGExpSimpleGeometryR> m_pShirtGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pOverGeometry;
    uint32_t m_nGameFlags = 0;
    float m_fTileFadeTime = 0.5f;
    float m_fDelayAfterSecondSelect = 0.5f;
    uint32_t m_dwSelectedTileColor = 0xFFFFFFFFu;
    uint32_t m_dwOpenedTileColor = 0xFFFFFFFFu;
    CGCountedRef<CParticleSystem> m_pPSTileAppear;
    CGCountedRef<CParticleSystem> m_pPSTileDisappear;
    CGCountedRef<CParticleSystem> m_pPSOpenPair;
    CGCountedRef<CGSpriteAnimation> m_pAnimTileAppear;
    CGCountedRef<CGSpriteAnimation> m_pAnimTileDisappear;
    CGCountedRef<CGSpriteAnimation> m_pAnimOpenPair;
    int32_t m_nAnimTileAppearCycles = 1;
    int32_t m_nAnimTileDisappearCycles = 1;
    int32_t m_nAnimOpenPairCycles = 1;
    CGArray<int32_t> m_arrPartners;
    int32_t m_nFirstTile = -1;
    int32_t m_nSecondTile = -1;
    float m_fResolveTimer = 0.5f;
    int32_t m_nPairsLeft = 0;
    int32_t m_nOverTile = -1;
    int32_t m_nGameState = kNoneOpen;

protected:
    const SEditChoices* FindFlags(const char16_t* name) override;

private:
    void PairTiles();
    void SetTileState(int32_t state, int32_t index);
    void StartEffects(CGMemorizerTile& tile, CParticleSystem* particles, CGSpriteAnimation* animation,
                      int32_t cycles);
    void SelectTile(int32_t index);
    void CloseSelected();
    void Judge();
    void RenderTile(CGERenderer* renderer, CGMemorizerTile& tile, uint32_t selected, uint32_t opened);
    IElementArray* FindElementArray(const char16_t* name);

    TElementArray<CGMemorizerTile> m_TileArray{u"m_arrTiles", m_arrTiles};
    bool TransferSettings(CRecordTransfer& t);
    bool TransferEffects(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool createNow);
    bool TransferFaces(CRecordTransfer& t, bool createNow);
    bool TransferRunState(CRecordTransfer& t);
    bool TransferBacks(CRecordTransfer& t, CGERenderer* renderer, bool createNow);
    static bool TransferTileRun(CRecordTransfer& t, CGMemorizerTile& tile);
    bool TransferStateHead(CRecordTransfer& t, int32_t& count);
    bool TransferStateResources(CRecordTransfer& s, CGERenderer* renderer, CGSndManager* sound, bool createNow);
    static bool TransferTileState(CRecordTransfer& t, CGMemorizerTile& tile);
    static bool TransferTileGeometries(CRecordTransfer& s, CGMemorizerTile& tile, CGERenderer* renderer,
                                       bool createFace);
    bool TransferPlay(CRecordTransfer& t);
    void RecoverPlay();
    bool RunStateFits() const;
    // Whether the partners read fit the play read: Init gives every tile a
    // partner and counts the pairs, so no partners beside tiles are of a
    // game not yet dealt only where nothing was counted, opened or matched
    // (else the game lost them under way, and no pair could be found).
    bool PartnersFitPlay() const;
    // The pairs still to find: none once solved, else the partner pairs not
    // yet matched, less the pair of a judged turn that waits for its delay.
    int32_t CountPairsLeft() const;
    template <class Work>
    void ForEachGeometry(Work&& work);
    void PassResources(CGERenderer* renderer, int32_t type, bool create);
};

}  // namespace KV3
