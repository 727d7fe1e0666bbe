// The pairs memory game's level record and saved state, and the checks
// that keep a stored selection and partner list inside the tiles.
#include <algorithm>

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/WaitBounds.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/tiles/CGGameMemorizerLevelObject.h"
#include "minigames/tiles/TFaceTileLists.h"

namespace KV3 {
namespace {

// The smallest tile entry of each list: a present word (level record), a
// tile state record (version, state, flags, fade time and length).
constexpr uint32_t kFaceBytes = 4;
constexpr uint32_t kTileStateBytes = 20;
// The version of a saved state's resource record and of each tile's records.
constexpr int32_t kTileRecordVersion = 1;

}  // namespace

bool CGGameMemorizerLevelObject::TransferSettings(CRecordTransfer& t) {
    t.UInt32(m_nGameFlags);
    t.Float(m_fDelayAfterSecondSelect);
    t.UInt32(m_dwSelectedTileColor);
    t.UInt32(m_dwOpenedTileColor);
    t.Int32(m_nAnimTileAppearCycles);
    t.Int32(m_nAnimTileDisappearCycles);
    t.Int32(m_nAnimOpenPairCycles);
    t.String(m_strSndCloseTilesFilename);
    t.String(m_strSndOpenTilesFilename);
    if (t.From(2)) t.String(m_strSndSelectTileFilename);
    return t.Ok();
}

bool CGGameMemorizerLevelObject::TransferEffects(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound,
                                                 bool createNow) {
    GameFields_Particles(t, m_pPSTileDisappear, renderer, createNow);
    GameFields_Particles(t, m_pPSTileAppear, renderer, createNow);
    GameFields_Particles(t, m_pPSOpenPair, renderer, createNow);
    GameFields_Animation(t, m_pAnimTileDisappear, renderer, sound, createNow);
    GameFields_Animation(t, m_pAnimTileAppear, renderer, sound, createNow);
    GameFields_Animation(t, m_pAnimOpenPair, renderer, sound, createNow);
    return t.Ok();
}

// The tile count and each tile's face; a reader makes the tiles anew.
bool CGGameMemorizerLevelObject::TransferFaces(CRecordTransfer& t, bool createNow) {
    return FaceTiles_Transfer(t, m_arrTiles, kFaceBytes, [&](CGMemorizerTile& tile) {
        GameFields_Geometry(t, tile.m_pGeom, m_pGeometryRenderer, createNow);
    });
}

// The two backs every tile lacking its own takes.
bool CGGameMemorizerLevelObject::TransferBacks(CRecordTransfer& t, CGERenderer* renderer, bool createNow) {
    GameFields_Geometry(t, m_pShirtGeometry, renderer, createNow);
    return GameFields_Geometry(t, m_pOverGeometry, renderer, createNow);
}

// A tile's state, flags and fade.
bool CGGameMemorizerLevelObject::TransferTileRun(CRecordTransfer& t, CGMemorizerTile& tile) {
    t.Int32(tile.m_nTileState);
    t.UInt32(tile.m_dwTileFlags);
    t.Float(tile.m_fFadeTime);
    // A fade read runs at most the longest delay.
    if (t.IsReading()) tile.m_fFadeTime = Wait_CappedDelay(tile.m_fFadeTime);
    return t.Float(tile.m_fFadeLength);
}

bool CGGameMemorizerLevelObject::TransferRunState(CRecordTransfer& t) {
    for (CGMemorizerTile* tile : m_arrTiles) {
        GameFields_Geometry(t, tile->m_pOverShirtGeom, m_pGeometryRenderer, true);
        GameFields_Geometry(t, tile->m_pShirtGeom, m_pGeometryRenderer, true);
        TransferTileRun(t, *tile);
    }
    return TransferPlay(t);
}

// The saved state's first fields: name, position, settings, tile count.
bool CGGameMemorizerLevelObject::TransferStateHead(CRecordTransfer& t, int32_t& count) {
    t.String(m_strName);
    t.Vector3(m_vPos);
    TransferSettings(t);
    return t.Count(count, kTileStateBytes);
}

// The record a saved state keeps in its second stream before the tiles:
// its version word, the backs and the effects.
bool CGGameMemorizerLevelObject::TransferStateResources(CRecordTransfer& s, CGERenderer* renderer, CGSndManager* sound,
                                                        bool createNow) {
    TransferVersionWord(s, kTileRecordVersion);
    TransferBacks(s, renderer, createNow);
    return TransferEffects(s, renderer, sound, createNow);
}

// A tile's record in a saved state's first stream: version word and run.
bool CGGameMemorizerLevelObject::TransferTileState(CRecordTransfer& t, CGMemorizerTile& tile) {
    TransferVersionWord(t, kTileRecordVersion);
    return TransferTileRun(t, tile);
}

// A tile's record in the second stream: version word, face (made when
// `createFace`) and both backs (made at once).
bool CGGameMemorizerLevelObject::TransferTileGeometries(CRecordTransfer& s, CGMemorizerTile& tile,
                                                        CGERenderer* renderer, bool createFace) {
    TransferVersionWord(s, kTileRecordVersion);
    GameFields_Geometry(s, tile.m_pGeom, renderer, createFace);
    GameFields_Geometry(s, tile.m_pOverShirtGeom, renderer, true);
    return GameFields_Geometry(s, tile.m_pShirtGeom, renderer, true);
}

// The partner list, the selection, the timer, the pairs left and the game
// state: the end of the level record's run state and of a saved state.
bool CGGameMemorizerLevelObject::TransferPlay(CRecordTransfer& t) {
    t.ValueList(m_arrPartners);
    t.Int32(m_nFirstTile);
    t.Int32(m_nSecondTile);
    t.Float(m_fResolveTimer);
    // The next judgement waits at most the longest delay.
    if (t.IsReading()) m_fResolveTimer = Wait_CappedDelay(m_fResolveTimer);
    t.Int32(m_nPairsLeft);
    t.Int32(m_nGameState);
    return t.Ok();
}

// A state of version 1 holds no play: the partners are found again from
// the faces, the pairs already matched are counted off, tiles left open by
// a turn that was not judged close, and the game waits for a first tile.
void CGGameMemorizerLevelObject::RecoverPlay() {
    m_arrPartners.Reset();
    for (int32_t i = 0; i < m_arrTiles.GetCount(); ++i) m_arrPartners.AppendValue(i);
    PairTiles();
    for (int32_t i = 0; i < m_arrTiles.GetCount(); ++i) {
        CGMemorizerTile* tile = m_arrTiles.GetItems()[i];
        if (tile->m_nTileState == CGMemorizerTile::kOpen) tile->m_nTileState = CGMemorizerTile::kClosed;
        const int32_t partner = m_arrPartners.GetItems()[i];
        if (partner > i && tile->m_nTileState == CGMemorizerTile::kMatched &&
            m_arrTiles.GetItems()[partner]->m_nTileState == CGMemorizerTile::kMatched) {
            --m_nPairsLeft;
        }
    }
    m_nFirstTile = -1;
    m_nSecondTile = -1;
    m_nGameState = m_nPairsLeft == 0 ? kSolved : kNoneOpen;
}

// Stored states, the selection and the partners name tiles of the list, and
// the selection names the open tiles as play leaves them: none before the
// first pick, the first alone, then the first and a second other tile (a
// tile left open outside the selection could never be picked or matched
// again, and the game never end). A solved game may show every tile.
bool CGGameMemorizerLevelObject::RunStateFits() const {
    const int32_t n = m_arrTiles.GetCount();
    if (m_arrPartners.GetCount() > n) return false;
    for (int32_t partner : m_arrPartners) {
        if (partner < 0 || partner >= n) return false;
    }
    int32_t open = 0;
    for (const CGMemorizerTile* tile : m_arrTiles) {
        if (tile->m_nTileState < CGMemorizerTile::kClosed || tile->m_nTileState > CGMemorizerTile::kMatched) {
            return false;
        }
        if (tile->m_nTileState == CGMemorizerTile::kOpen) ++open;
    }
    if (!CellOrNone(m_nFirstTile, n) || !CellOrNone(m_nSecondTile, n)) return false;
    auto isOpen = [&](int32_t tile) {
        return tile >= 0 && m_arrTiles.GetItems()[tile]->m_nTileState == CGMemorizerTile::kOpen;
    };
    switch (m_nGameState) {
        case kNoneOpen:
            return open == 0 && m_nFirstTile < 0 && m_nSecondTile < 0;
        case kOneOpen:
            return open == 1 && isOpen(m_nFirstTile) && m_nSecondTile < 0;
        case kTwoOpen:
            return open == 2 && isOpen(m_nFirstTile) && isOpen(m_nSecondTile) && m_nFirstTile != m_nSecondTile;
        case kSolved:
            return true;
        default:
            return false;
    }
}

bool CGGameMemorizerLevelObject::PartnersFitPlay() const {
    if (m_arrPartners.GetCount() != 0 || m_arrTiles.GetCount() == 0) return true;
    const bool matched = std::any_of(m_arrTiles.begin(), m_arrTiles.end(), [](const CGMemorizerTile* tile) {
        return tile->m_nTileState == CGMemorizerTile::kMatched;
    });
    return ReadsAsNotYetDealt(m_nPairsLeft == 0 && m_nGameState == kNoneOpen && !matched);
}

int32_t CGGameMemorizerLevelObject::CountPairsLeft() const {
    if (m_nGameState == kSolved) return 0;
    const int32_t n = m_arrPartners.GetCount();
    auto matched = [&](int32_t tile) {
        return tile >= 0 && tile < m_arrTiles.GetCount() &&
               m_arrTiles.GetItems()[tile]->m_nTileState == CGMemorizerTile::kMatched;
    };
    int32_t left = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t partner = m_arrPartners.GetItems()[i];
        const bool pair = partner > i && partner < n && m_arrPartners.GetItems()[partner] == i;
        if (pair && !(matched(i) && matched(partner))) ++left;
    }
    // A second tile that made a pair counted it off at once; the turn is
    // judged, and the pair marked, only after the delay.
    const bool waiting = m_nGameState == kTwoOpen && IsPair(m_nSecondTile) &&
                         !(matched(m_nFirstTile) && matched(m_nSecondTile));
    return waiting && left > 0 ? left - 1 : left;
}

bool CGGameMemorizerLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    t.String(m_strName);
    t.Vector3(m_vPos);
    TransferBacks(t, nullptr, false);
    return TransferSettings(t) && TransferFaces(t, false) && TransferEffects(t, nullptr, nullptr, false) &&
           TransferRunState(t);
}

bool CGGameMemorizerLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                      bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (RecordVersionRefused(t, kRecordVersion)) return false;
    t.String(m_strName);
    t.Vector3(m_vPos);
    TransferBacks(t, renderer, loadResources);
    TransferSettings(t);
    m_nGameFlags &= ~kShowTiles;
    // Before version 4 one switch waited for every effect.
    if (!t.From(4)) {
        const uint32_t waits = kWaitParticles | kWaitAnims;
        m_nGameFlags = (m_nGameFlags & kWaitFade) ? (m_nGameFlags | waits) : (m_nGameFlags & ~waits);
    }
    TransferFaces(t, loadResources);
    TransferEffects(t, renderer, sound, loadResources);
    TakeSounds(t.Ok(), sound);
    if (t.From(3)) {
        m_arrPartners.Reset();
        if (TransferRunState(t) && !RunStateFits()) {
            LogRefused(u"a stored tile, partner or game state lies outside the tiles");
            return false;
        }
        if (t.Ok() && !PartnersFitPlay()) {
            LogRefused(u"no partners in a game under way");
            return false;
        }
        m_nPairsLeft = CountPairsLeft();
    }
    return ReadIntact(t.Ok());
}

bool CGGameMemorizerLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kRecordVersion);
    int32_t stateVersion = kStateVersion;
    int32_t count = m_arrTiles.GetCount();
    t.Int32(stateVersion);
    TransferStateHead(t, count);
    const auto resources = [this](CRecordTransfer& s) { TransferStateResources(s, nullptr, nullptr, false); };
    const auto tileLooks = [](CRecordTransfer& s, CGMemorizerTile& tile) {
        TransferTileGeometries(s, tile, nullptr, false);
    };
    const bool looks = FaceTiles_WriteState(t, *state, second, m_arrTiles, resources, &TransferTileState, tileLooks);
    // From version 2 the state ends with the play.
    return TransferPlay(t) && looks;
}

bool CGGameMemorizerLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                           CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t stateVersion = 0;
    if (t.Int32(stateVersion) && stateVersion != 1 && stateVersion != kStateVersion) {
        LogRefused(u"unknown state version");
        return false;
    }
    t.SetVersion(kRecordVersion);
    int32_t count = 0;
    TransferStateHead(t, count);
    m_nGameFlags &= ~kShowTiles;
    TakeSounds(t.Ok(), sound);
    const auto resources = [&](CRecordTransfer& s) { TransferStateResources(s, renderer, sound, loadResources); };
    const auto tileState = [](CRecordTransfer& r, CGMemorizerTile& tile) {
        TransferTileState(r, tile);
        r.Check(tile.m_nTileState >= CGMemorizerTile::kClosed && tile.m_nTileState <= CGMemorizerTile::kMatched);
    };
    const auto tileLooks = [&](CRecordTransfer& s, CGMemorizerTile& tile) {
        TransferTileGeometries(s, tile, renderer, loadResources);
    };
    if (!ReadIntact(FaceTiles_ReadState(t, *state, second, count, m_arrTiles, resources, tileState, tileLooks))) {
        return false;
    }
    if (stateVersion == 1) {
        RecoverPlay();
        return true;
    }
    m_arrPartners.Reset();
    if (!ReadIntact(TransferPlay(t))) return false;
    if (!RunStateFits()) {
        LogRefused(u"a stored partner or game state lies outside the tiles");
        return false;
    }
    if (!PartnersFitPlay()) {
        LogRefused(u"no partners in a game under way");
        return false;
    }
    m_nPairsLeft = CountPairsLeft();
    return true;
}

}  // namespace KV3
