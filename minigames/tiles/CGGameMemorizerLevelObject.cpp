// The pairs memory game: tiles turned over two at a time, pairs by name.
#include "minigames/tiles/CGGameMemorizerLevelObject.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "effects/particles/CParticleSystem.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/common/GameArea.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/tiles/TFaceTileLists.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/EventEditTables.h"
#include "objects/ObjectMath.h"

namespace KV3 {
namespace {

// Plays a memory game in which two tiles are opened, compared and then kept or closed. Init closes
// the tiles and finds the partners; a click passes through FindTileAt to SelectTile, which moves
// m_nGameState from none open to one and then two open. With two open, Update counts down the wait
// and calls Judge, which settles the pair and either reopens input or completes the game.
// SetTileState starts the fades, effects and sounds of a change, and the tile flags that Update
// refreshes tell the drawing and the wait which of them still run.
constexpr const char16_t* kGameFlagNames[] = {u"Show Tiles",           u"Alpha FadeIn",
                                              u"Alpha FadeOut",        u"Wait Fade Effect End",
                                              u"Wait PS Effect End",   u"Wait Anim Effect End"};
// One bit per option, in the order of the names above, so options combine by adding: 0x1 and 0x8
// together are 0x9.
constexpr int32_t kGameFlagValues[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20};
constexpr SEditChoices kGameFlags[] = {EditChoices(u"m_nGameFlags", kGameFlagNames, kGameFlagValues)};

// Covers the tile's three geometry properties and the game's two shared ones, because both
// GetPropertyClassID methods ask it. A null name is no match.
bool IsGeometryName(const char16_t* name) {
    return name && (Str_Compare(name, u"m_pGeom") == 0 || Str_Compare(name, u"m_pShirtGeom") == 0 ||
                    Str_Compare(name, u"m_pOverShirtGeom") == 0 || Str_Compare(name, u"m_pShirtGeometry") == 0 ||
                    Str_Compare(name, u"m_pOverGeometry") == 0);
}

}  // namespace

// ---- Tiles ----

CGMemorizerTile::CGMemorizerTile() = default;

CGMemorizerTile::~CGMemorizerTile() = default;

int32_t CGMemorizerTile::GetPropertyClassID(const char16_t* name) {
    return IsGeometryName(name) ? CGExpSimpleGeometryR::kClassID : CEditParams::GetPropertyClassID(name);
}

const CPropertyRowTable& CGMemorizerTile::GetPropertyRows() {
    using O = CGMemorizerTile;
    using G = TGameObjectRows<O>;
    // Static, as the table made from it is returned by reference and must outlive the call.
    static constexpr SPropertyRow kRows[] = {
        G::Geometry<&O::m_pGeom>(u"m_pGeom", u"Geometry"),
        G::Geometry<&O::m_pShirtGeom>(u"m_pShirtGeom", u"ShirtGeom"),
        G::Geometry<&O::m_pOverShirtGeom>(u"m_pOverShirtGeom", u"OverShirtGeom"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- The game ----

CGGameMemorizerLevelObject::CGGameMemorizerLevelObject()
    : CGFaceTileGameLevelObject(22, u"memorizer_", kFlags, kAvailableFlags, {}) {}

// Named with its class because a virtual call from a base destructor would no longer reach this
// version.
CGGameMemorizerLevelObject::~CGGameMemorizerLevelObject() { CGGameMemorizerLevelObject::CleanUp(); }

void CGGameMemorizerLevelObject::CleanUp() {
    // The flags, the tiles and the other fields keep their values.
    CleanUpKeepingFlags();
    // Gives up just the game's own reference. Tiles that borrowed this geometry in Init keep
    // theirs, since the tile list is not emptied here.
    m_pShirtGeometry.Release();
    m_pOverGeometry.Release();
    m_pPSTileAppear.Release();
    m_pPSTileDisappear.Release();
    m_pPSOpenPair.Release();
    m_pAnimTileAppear.Release();
    m_pAnimTileDisappear.Release();
    m_pAnimOpenPair.Release();
    DropTileSounds();
    DropContexts();
}

CGMemorizerTile* CGGameMemorizerLevelObject::PeekTile(int32_t index) const {
    return FaceTiles_Peek(m_arrTiles, index);
}

const SEditChoices* CGGameMemorizerLevelObject::FindFlags(const char16_t* name) {
    // The game's own flag list comes first; other names fall through to the base class.
    const SEditChoices* own = EditChoices_Find(kGameFlags, name);
    return own ? own : CGLevelObject::FindFlags(name);
}

int32_t CGGameMemorizerLevelObject::GetPropertyClassID(const char16_t* name) {
    return IsGeometryName(name) ? CGExpSimpleGeometryR::kClassID : CGLevelObject::GetPropertyClassID(name);
}

// ---- Pairs and turns ----

void CGGameMemorizerLevelObject::Init() {
    m_arrPartners.Reset();
    // Each tile starts as its own partner, which stands for having none. It also gives the array
    // one entry per tile, which PairTiles needs as it writes by index.
    for (int32_t i = 0; i < m_arrTiles.GetCount(); ++i) m_arrPartners.AppendValue(i);
    m_nGameState = kNoneOpen;
    for (CGMemorizerTile* tile : m_arrTiles) {
        // Written directly and not through SetTileState, so a new game starts without closing
        // fades, effects or sounds.
        tile->m_nTileState = CGMemorizerTile::kClosed;
        // The shared back is lent just to tiles without one of their own. From then on the tile
        // holds it like its own, so a later change of the shared geometry does not reach tiles
        // already filled.
        if (m_pShirtGeometry && !tile->m_pShirtGeom) tile->m_pShirtGeom = m_pShirtGeometry;
        if (m_pOverGeometry && !tile->m_pOverShirtGeom) tile->m_pOverShirtGeom = m_pOverGeometry;
        tile->m_dwTileFlags = 0;
    }
    m_nFirstTile = -1;
    m_nSecondTile = -1;
    m_nOverTile = -1;
    // Comes last, because it overwrites entries of the partner list built above and sets the count
    // of pairs.
    PairTiles();
}

// The last unmatched tile pairs with the first one of the same stem.
void CGGameMemorizerLevelObject::PairTiles() {
    // Each entry holds a stem and the index of its tile, so removing entries does not disturb the
    // tile numbers. With a(0), b(1), a(2), b(3), c(4), c finds nothing and drops out, 3 pairs with
    // 1, 2 pairs with 0, and two pairs are left to find.
    auto work = FaceTiles_NamedStems(m_arrTiles, &CGMemorizerTile::m_pGeom);
    m_nPairsLeft = 0;
    while (!work.empty()) {
        const auto last = std::move(work.back());
        work.pop_back();
        for (auto it = work.begin(); it != work.end(); ++it) {
            if (Str_Compare(it->first.GetText(), last.first.GetText()) != 0) continue;
            // Written both ways, so it makes no difference which tile of the pair is opened first.
            // Of three tiles with one stem, the last and the first pair up and the middle one
            // stays its own partner.
            m_arrPartners.GetItems()[last.second] = it->second;
            m_arrPartners.GetItems()[it->second] = last.second;
            // The erase ends the use of the iterator, so the loop must be left right after it.
            work.erase(it);
            ++m_nPairsLeft;
            break;
        }
    }
}

bool CGGameMemorizerLevelObject::IsPair(int32_t tile) const {
    // With no first tile open there is nothing to compare, and an index beyond the partner list
    // must not be read.
    if (tile < 0 || m_nFirstTile < 0 || m_nFirstTile >= m_arrPartners.GetCount()) return false;
    return m_arrPartners.GetItems()[m_nFirstTile] == tile;
}

// A running effect counts just when its matching wait option is set. A fading tile without
// kWaitFade is therefore not busy and holds up neither the judging nor its own drawing.
bool CGGameMemorizerLevelObject::IsBusy(const CGMemorizerTile& tile) const {
    const uint32_t flags = tile.m_dwTileFlags;
    return ((flags & CGMemorizerTile::kFading) && (m_nGameFlags & kWaitFade)) ||
           ((flags & CGMemorizerTile::kParticles) && (m_nGameFlags & kWaitParticles)) ||
           ((flags & CGMemorizerTile::kAnimating) && (m_nGameFlags & kWaitAnims));
}

void CGGameMemorizerLevelObject::StartEffects(CGMemorizerTile& tile, CParticleSystem* particles,
                                              CGSpriteAnimation* animation, int32_t cycles) {
    // Effects play at the middle of the tile's face, at the depth of the whole object.
    const CGVector3 at = GameFields_Centre(tile.m_pGeom.Peek(), GetZ());
    if (particles) {
        // The tile plays a copy, so the configured system stays unplayed and several tiles can run
        // the effect at once.
        if (CEditParams* copy = particles->Clone()) {
            tile.m_arrParticles.Add(at, dynamic_cast<CParticleSystem*>(copy), u"", false);
            // Gives back the reference that came with Clone after the tile's list has been handed
            // the copy. Without it each played effect would stay in memory.
            copy->Release();
        }
    }
    if (animation) {
        if (CGSpriteAnimation* copy = animation->Clone()) {
            tile.m_arrAnims.Add(copy, at, cycles);
            copy->Release();
        }
    }
}

void CGGameMemorizerLevelObject::SetTileState(int32_t state, int32_t index) {
    // An index outside the list is ignored, so callers may pass a tile number that no longer
    // exists.
    CGMemorizerTile* tile = PeekTile(index);
    if (!tile) return;
    tile->m_nTileState = state;
    auto startFade = [&](uint32_t flag) {
        // Without a positive fade time the tile changes at once, and the fade flags stay clear.
        if (m_fTileFadeTime <= 0.0f) return;
        // One field counts down in Update while the other keeps the full length to measure it
        // against.
        tile->m_fFadeTime = m_fTileFadeTime;
        tile->m_fFadeLength = m_fTileFadeTime;
        tile->ChangeFlags(0, flag);
    };
    if (state == CGMemorizerTile::kClosed) {
        if (m_nGameFlags & kAlphaFadeOut) startFade(CGMemorizerTile::kFadingOut);
        StartEffects(*tile, m_pPSTileDisappear.Peek(), m_pAnimTileDisappear.Peek(), m_nAnimTileDisappearCycles);
        // The tile may have been under the mouse when it was opened. Clearing the mark shows the
        // plain back until the next mouse move finds the tile again.
        tile->ChangeFlags(CGMemorizerTile::kMouseOver, 0);
    } else if (state == CGMemorizerTile::kOpen) {
        if (m_nGameFlags & kAlphaFadeIn) startFade(CGMemorizerTile::kFadingIn);
        StartEffects(*tile, m_pPSTileAppear.Peek(), m_pAnimTileAppear.Peek(), m_nAnimTileAppearCycles);
        PlaySound(m_pSndSelect.Peek());
    } else if (state == CGMemorizerTile::kMatched) {
        StartEffects(*tile, m_pPSOpenPair.Peek(), m_pAnimOpenPair.Peek(), m_nAnimOpenPairCycles);
    }
}

void CGGameMemorizerLevelObject::SelectTile(int32_t index) {
    // The caller must pass a closed tile while fewer than two are open, as OnMouseLBtnDown checks.
    // Otherwise the second click could land on the first tile or replace a tile still waiting to
    // be judged.
    SetTileState(CGMemorizerTile::kOpen, index);
    PlaySound(m_pSndSelect.Peek());
    if (m_nGameState == kNoneOpen) {
        m_nFirstTile = index;
        m_nGameState = kOneOpen;
        return;
    }
    m_nSecondTile = index;
    m_nGameState = kTwoOpen;
    // The pair is counted off as soon as it is found, but the tiles change and the game completes
    // later, in Judge. Until then m_nPairsLeft can be 0 while the game is not yet solved.
    if (IsPair(index)) --m_nPairsLeft;
}

// Both numbers go back to -1 after closing, so a second call does nothing.
void CGGameMemorizerLevelObject::CloseSelected() {
    if (m_nFirstTile >= 0) SetTileState(CGMemorizerTile::kClosed, m_nFirstTile);
    if (m_nSecondTile >= 0) SetTileState(CGMemorizerTile::kClosed, m_nSecondTile);
    m_nFirstTile = -1;
    m_nSecondTile = -1;
}

void CGGameMemorizerLevelObject::Judge() {
    // This sets the wait for the next pair. The one for the current pair has already run out when
    // Update gets here.
    m_fResolveTimer = Wait_Delay(m_fDelayAfterSecondSelect);
    // Must be asked before the two numbers are cleared, because IsPair compares against
    // m_nFirstTile.
    if (IsPair(m_nSecondTile)) {
        if (m_nFirstTile != -1) SetTileState(CGMemorizerTile::kMatched, m_nFirstTile);
        if (m_nSecondTile != -1) SetTileState(CGMemorizerTile::kMatched, m_nSecondTile);
        m_nFirstTile = -1;
        m_nSecondTile = -1;
        PlaySound(m_pSndOpen.Peek());
    } else {
        CloseSelected();
        PlaySound(m_pSndClose.Peek());
    }
    if (m_nPairsLeft != 0) {
        // Allows clicks again, whether the two tiles matched or were closed.
        m_nGameState = kNoneOpen;
        return;
    }
    Complete();
    m_nGameState = kSolved;
}

void CGGameMemorizerLevelObject::Skip() {
    Complete();
    m_nPairsLeft = 0;
    m_nGameState = kSolved;
    // Set directly, so revealing the whole board does not start an effect and a select sound on
    // each tile. The solved state above already makes the mouse handlers refuse input.
    for (CGMemorizerTile* tile : m_arrTiles) tile->m_nTileState = CGMemorizerTile::kOpen;
}

// ---- Input ----

int32_t CGGameMemorizerLevelObject::FindTileAt(float x, float y) {
    // The faces are tested as if moved to the object's position, the same shift Render applies, so
    // the mouse meets the tiles where they are drawn.
    const CGMatrix move = Translation(m_vPos);
    for (int32_t i = 0; i < m_arrTiles.GetCount(); ++i) {
        CGExpSimpleGeometryR* face = m_arrTiles.GetItems()[i]->m_pGeom.Peek();
        // The first hit in list order wins, so of two overlapping tiles the lower index is
        // returned. The face is the target even while the tile shows its back.
        if (face && face->HitTestTransformed(x, y, nullptr, move)) return i;
    }
    return -1;
}

bool CGGameMemorizerLevelObject::OnMouseMove(float x, float y, uint32_t) {
    // While two tiles wait to be judged, and after the game is solved, the highlight stays as it
    // is.
    if (m_nGameState != kNoneOpen && m_nGameState != kOneOpen) return false;
    // The old highlight goes before the new tile is looked up, so moving straight from one tile to
    // the next never leaves both marked.
    if (CGMemorizerTile* over = PeekTile(m_nOverTile)) {
        // A tile opened under the mouse may keep its mark. RenderTile looks at it just for closed
        // tiles, and closing the tile clears it.
        if (over->m_pGeom && over->m_nTileState == CGMemorizerTile::kClosed) {
            over->ChangeFlags(CGMemorizerTile::kMouseOver, 0);
        }
        m_nOverTile = -1;
    }
    const int32_t found = FindTileAt(x, y);
    CGMemorizerTile* tile = PeekTile(found);
    // Open and matched tiles take no highlight, since there is nothing left to click on them.
    if (tile && tile->m_nTileState == CGMemorizerTile::kClosed) {
        m_nOverTile = found;
        tile->ChangeFlags(0, CGMemorizerTile::kMouseOver);
    }
    return true;
}

bool CGGameMemorizerLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_nGameState != kNoneOpen && m_nGameState != kOneOpen) return false;
    const int32_t found = FindTileAt(x, y);
    CGMemorizerTile* tile = PeekTile(found);
    // The test for a closed tile stops the first tile from being chosen as its own partner and
    // keeps matched tiles out of play.
    if (tile && tile->m_nTileState == CGMemorizerTile::kClosed) SelectTile(found);
    return false;
}

bool CGGameMemorizerLevelObject::OnMouseLeave(float, float, uint32_t) {
    // Unlike OnMouseMove this runs in every game state, so a highlight cannot remain once the
    // mouse is gone.
    if (CGMemorizerTile* over = PeekTile(m_nOverTile)) {
        if (over->m_nTileState == CGMemorizerTile::kClosed) over->ChangeFlags(CGMemorizerTile::kMouseOver, 0);
    }
    m_nOverTile = -1;
    return true;
}

// ---- Update and drawing ----

bool CGGameMemorizerLevelObject::Update(int32_t frameId, float seconds) {
    // When the base update reports true, fades, effects and the wait all stand still for this
    // frame.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    bool busy = false;
    for (CGMemorizerTile* tile : m_arrTiles) {
        tile->m_arrParticles.Update(seconds);
        tile->m_arrAnims.Update(seconds);
        if (tile->m_fFadeTime > 0.0f) {
            tile->m_fFadeTime -= seconds;
        } else {
            tile->m_fFadeTime = 0.0f;
            // Ends the direction of the fade, and with it RenderTile's special drawing. A tile
            // that is not fading passes here on every update.
            tile->ChangeFlags(CGMemorizerTile::kFadingIn | CGMemorizerTile::kFadingOut, 0);
        }
        // The running marks are worked out afresh from the timer and the two lists, so an effect
        // that has just ended stops holding the game up in this same update.
        const uint32_t running = (tile->m_fFadeTime > 0.0f ? CGMemorizerTile::kFading : 0u) |
                                 (tile->m_arrParticles.GetCount() ? CGMemorizerTile::kParticles : 0u) |
                                 (tile->m_arrAnims.GetCount() ? CGMemorizerTile::kAnimating : 0u);
        // All three are cleared before the current ones are set; otherwise the mark of a finished
        // effect would stay on.
        tile->ChangeFlags(CGMemorizerTile::kFading | CGMemorizerTile::kParticles | CGMemorizerTile::kAnimating,
                          0);
        tile->ChangeFlags(0, running);
        busy = busy || IsBusy(*tile);
    }
    if (m_nGameState != kTwoOpen) return false;
    if (m_fResolveTimer > 0.0f) {
        // The wait counts down just while no tile is busy. With a delay of 1 second and a waited
        // effect of 0.5, the pair is judged after about 1.5 seconds.
        if (!busy) m_fResolveTimer -= seconds;
        return false;
    }
    // Reached on the first update that finds the timer already at zero or below, so the frame that
    // uses up the wait does not judge yet.
    Judge();
    return false;
}

void CGGameMemorizerLevelObject::RenderTile(CGERenderer* renderer, CGMemorizerTile& tile, uint32_t selected,
                                            uint32_t opened) {
    CGExpSimpleGeometryR* face = tile.m_pGeom.Peek();
    const bool closed = tile.m_nTileState == CGMemorizerTile::kClosed;
    CGVector3 backAt;
    if (m_pShirtGeometry && closed && face) backAt = GameFields_Centre(face, face->GetMinDepth());
    // Shows the faces whatever their state, and Render leaves out the effects to match.
    if (m_nGameFlags & kShowTiles) {
        if (!face) return;
        // Tint and alpha stay on the geometry between frames, so both are reset here, or the face
        // would keep the look of its last normal drawing.
        face->SetColor(0xFFFFFFFFu);
        face->SetAlpha(1.0f);
        face->Render(renderer);
        return;
    }
    // While a waited effect runs, the tile itself is not drawn; its particles and animations still
    // come in Render's second pass.
    if (IsBusy(tile)) return;
    if (tile.m_nTileState == CGMemorizerTile::kMatched || tile.m_nTileState == CGMemorizerTile::kOpen) {
        if (!face) return;
        const bool matched = tile.m_nTileState == CGMemorizerTile::kMatched;
        // A match drops the fade-in, so a tile matched in the middle of one appears at full
        // strength.
        const bool fadingIn = !matched && (tile.m_dwTileFlags & CGMemorizerTile::kFadingIn);
        // An open tile waiting for judgement gets the selected tint and a matched one the opened
        // tint.
        face->SetColor(matched ? opened : selected);
        // The opening face uses one minus the share that the closing face uses directly, so the
        // two fades run in opposite directions.
        face->SetAlpha(fadingIn ? 1.0f - tile.FadeShare() : 1.0f);
        face->Render(renderer);
        return;
    }
    if (!closed) return;
    // A closing tile goes on showing its face until the flag is cleared, and just then its back.
    // The tint is not set again, so the face fades in the colour it had while open.
    if ((tile.m_dwTileFlags & CGMemorizerTile::kFadingOut) && face) {
        face->SetAlpha(tile.FadeShare());
        face->Render(renderer);
        return;
    }
    // The back may be one geometry lent to many tiles, so it is moved by the matrix to the middle
    // of this face instead of being changed itself. The pop below must match on each path.
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(Translation(backAt));
    // A tile without a highlight back keeps showing its plain one under the mouse.
    if (tile.m_pOverShirtGeom && (tile.m_dwTileFlags & CGMemorizerTile::kMouseOver)) {
        tile.m_pOverShirtGeom->Render(renderer);
    } else if (tile.m_pShirtGeom) {
        tile.m_pShirtGeom->SetAlpha(1.0f);
        tile.m_pShirtGeom->Render(renderer);
    }
    renderer->PopWorldMatrix();
}

bool CGGameMemorizerLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, m_vPos, true);
    const float alpha = GetEffectiveAlpha();
    // The object's alpha is folded into both tints once per frame, ahead of the loop, as they are
    // the same for each tile.
    const uint32_t selected = ColorARGB_ScaleAlpha(m_dwSelectedTileColor, alpha);
    const uint32_t opened = ColorARGB_ScaleAlpha(m_dwOpenedTileColor, alpha);
    for (CGMemorizerTile* tile : m_arrTiles) RenderTile(renderer, *tile, selected, opened);
    if (!(m_nGameFlags & kShowTiles)) {
        // A second pass, so that an effect reaching beyond its tile lies over the neighbours and
        // is not covered by those drawn later.
        for (CGMemorizerTile* tile : m_arrTiles) {
            tile->m_arrParticles.Render(renderer, 1.0f);
            tile->m_arrAnims.Render(renderer);
        }
    }
    PopOrigin(renderer);
    return true;
}

bool CGGameMemorizerLevelObject::HitTest(float x, float y, float* z) {
    if (FindTileAt(x, y) < 0) return false;
    // Reports the object's depth and not that of the tile hit; a null z means the caller does not
    // want it.
    if (z) *z = m_vPos.z;
    return true;
}

bool CGGameMemorizerLevelObject::GetRect(CGRect& out, bool world) {
    CGRect bounds;
    bool first = true;
    for (CGMemorizerTile* tile : m_arrTiles) {
        CGRect own;
        // Tiles without a face or without bounds are left out and do not stretch the result.
        if (!tile->m_pGeom || !tile->m_pGeom->GetBounds(own)) continue;
        // The first rect is taken over as it is. Enclosing it in the untouched bounds would draw
        // their starting values into the result.
        if (first) {
            bounds = own;
            first = false;
            continue;
        }
        GameArea_Enclose(bounds, own);
    }
    // The bounds are gathered without the object's position, so world placement is left to
    // MoveBounds. With no usable tile it receives the untouched rect, and the method still returns
    // true.
    MoveBounds(out, bounds, world);
    return true;
}

// ---- Resources ----

template <class Work>
void CGGameMemorizerLevelObject::ForEachGeometry(Work&& work) {
    // A shared back is visited once here and again for each tile that borrowed it in Init: with
    // four borrowing tiles, five times. The work passed in must therefore bear being repeated on
    // the same geometry.
    if (m_pShirtGeometry) work(m_pShirtGeometry.Peek());
    if (m_pOverGeometry) work(m_pOverGeometry.Peek());
    for (CGMemorizerTile* tile : m_arrTiles) {
        for (CGExpSimpleGeometryR* g :
             {tile->m_pGeom.Peek(), tile->m_pOverShirtGeom.Peek(), tile->m_pShirtGeom.Peek()}) {
            if (g) work(g);
        }
    }
}

// The device's resources of the type, remade (create) or freed: the
// geometries, the three particle systems and animations of the effects, and
// every tile's running particles and animations, in that order.
void CGGameMemorizerLevelObject::PassResources(CGERenderer* renderer, int32_t type, bool create) {
    ForEachGeometry([&](CGExpSimpleGeometryR* g) {
        if (create) {
            g->OnCreateResources(renderer, type);
        } else {
            g->OnReleaseResources(renderer, type);
        }
    });
    // These are the configured originals that StartEffects copies. Each may be unset, so null is
    // skipped for both directions.
    for (CParticleSystem* s : {m_pPSTileDisappear.Peek(), m_pPSTileAppear.Peek(), m_pPSOpenPair.Peek()}) {
        if (s && create) s->OnCreateResources(type);
        if (s && !create) s->OnReleaseResources(type);
    }
    for (CGSpriteAnimation* a : {m_pAnimTileDisappear.Peek(), m_pAnimTileAppear.Peek(), m_pAnimOpenPair.Peek()}) {
        if (a && create) a->OnCreateResources(renderer, type);
        if (a && !create) a->OnReleaseResources(renderer, type);
    }
    // The copies now playing are separate objects with device resources of their own, so handling
    // the originals above does not cover them.
    for (CGMemorizerTile* tile : m_arrTiles) {
        if (create) {
            tile->m_arrParticles.OnCreateResources(type);
            tile->m_arrAnims.OnCreateResources(renderer, type);
        } else {
            tile->m_arrParticles.OnReleaseResources(type);
            tile->m_arrAnims.OnReleaseResources(renderer, type);
        }
    }
}

void CGGameMemorizerLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    PassResources(renderer, type, true);
}

void CGGameMemorizerLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    PassResources(renderer, type, false);
}

void CGGameMemorizerLevelObject::OnLoadResources() {
    CGERenderer* renderer = m_pGeometryRenderer;
    ForEachGeometry([&](CGExpSimpleGeometryR* g) { g->CreateVB(renderer); });
    // The originals are prepared here too, not just the copies in play, because StartEffects can
    // clone them at any later click.
    for (CParticleSystem* s : {m_pPSTileDisappear.Peek(), m_pPSTileAppear.Peek(), m_pPSOpenPair.Peek()}) {
        if (s) s->CreateVBs();
    }
    for (CGSpriteAnimation* a : {m_pAnimTileDisappear.Peek(), m_pAnimTileAppear.Peek(), m_pAnimOpenPair.Peek()}) {
        if (a) a->CreateVBs(renderer);
    }
    for (CGMemorizerTile* tile : m_arrTiles) {
        tile->m_arrParticles.RecreateMaterials();
        tile->m_arrAnims.CreateVBs(renderer);
    }
}

// ---- Properties ----

IElementArray* CGGameMemorizerLevelObject::FindElementArray(const char16_t* name) {
    // The tiles are the one array this class offers; for other names the caller gets null.
    return m_TileArray.Names(name) ? &m_TileArray : nullptr;
}

namespace {

using Memorizer = CGGameMemorizerLevelObject;

bool GetGameFlags(Memorizer& o, CEditParamValue& value) {
    // The flags are unsigned while the property value is signed. The casts here and in
    // SetGameFlags carry the bits over unchanged.
    value.SetInt(static_cast<int32_t>(o.m_nGameFlags));
    return true;
}

bool SetGameFlags(Memorizer& o, const CEditParamValue& value) {
    o.m_nGameFlags = static_cast<uint32_t>(value.m_nValue);
    return true;
}

// The field is a template argument, so a single body serves the three animation rows and each row
// still gets a plain function pointer.
template <CGCountedRef<CGSpriteAnimation> Memorizer::*Field>
bool GetAnimation(Memorizer& o, CEditParamValue& value) {
    CGSpriteAnimation* animation = (o.*Field).Peek();
    // An unset animation is shown as the text NULL, so the row has a value to display in either
    // case.
    value.SetString(animation ? animation->GetID() : u"NULL");
    return true;
}

template <CGCountedRef<CGSpriteAnimation> Memorizer::*Field>
bool SetAnimation(Memorizer& o, const CEditParamValue& value) {
    return GameFields_TakeAnimation(value, o.*Field);
}

bool GetHelp(Memorizer&, CEditParamValue& value) {
    value.SetText(Memorizer::kHelpKey);
    return true;
}

}  // namespace

const CPropertyRowTable& CGGameMemorizerLevelObject::GetPropertyRows() {
    using O = CGGameMemorizerLevelObject;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Memorizer Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        G::Geometry<&O::m_pShirtGeometry>(u"m_pShirtGeometry", u"Shirt Geometry"),
        G::Geometry<&O::m_pOverGeometry>(u"m_pOverGeometry", u"Over Geometry"),
        GameFields_Accepting(R::Custom<nEPT_Flags, &GetGameFlags, &SetGameFlags>(u"m_nGameFlags", u"Game Flags"),
                            nEPT_Int),
        R::Field<nEPT_Float, &O::m_fDelayAfterSecondSelect>(u"m_fDelayAfterSecondSelect",
                                                            u"Delay After Second Select"),
        R::PackedColor<&O::m_dwSelectedTileColor>(u"m_dwSelectedTileColor", u"Selected Tile Color"),
        R::PackedColor<&O::m_dwOpenedTileColor>(u"m_dwOpenedTileColor", u"Opened Tile Color"),
        G::Particles<&O::m_pPSTileAppear>(u"m_pPSTileAppear", u"PS Tile Appear"),
        G::Particles<&O::m_pPSTileDisappear>(u"m_pPSTileDisappear", u"PS Tile Disappear"),
        G::Particles<&O::m_pPSOpenPair>(u"m_pPSOpenPair", u"PS Open Pair"),
        GameFields_Accepting(R::Custom<nEPT_String, &GetAnimation<&O::m_pAnimTileAppear>,
                                      &SetAnimation<&O::m_pAnimTileAppear>>(u"m_pAnimTileAppear",
                                                                            u"Anim Tile Appear"),
                            nEPT_Object),
        GameFields_Accepting(R::Custom<nEPT_String, &GetAnimation<&O::m_pAnimTileDisappear>,
                                      &SetAnimation<&O::m_pAnimTileDisappear>>(u"m_pAnimTileDisappear",
                                                                               u"Anim Tile Disappear"),
                            nEPT_Object),
        GameFields_Accepting(R::Custom<nEPT_String, &GetAnimation<&O::m_pAnimOpenPair>,
                                      &SetAnimation<&O::m_pAnimOpenPair>>(u"m_pAnimOpenPair", u"Anim Open Pair"),
                            nEPT_Object),
        R::Field<nEPT_Int, &O::m_nAnimTileAppearCycles>(u"m_nAnimTileAppearCycles", u"Anim Appear Cycles"),
        R::Field<nEPT_Int, &O::m_nAnimTileDisappearCycles>(u"m_nAnimTileDisappearCycles", u"Anim Disappear Cycles"),
        R::Field<nEPT_Int, &O::m_nAnimOpenPairCycles>(u"m_nAnimOpenPairCycles", u"Anim Open Pair Cycles"),
    };
    // Kept apart from kRows so that the shared sound rows can be placed between the game's
    // settings and the tile list.
    static constexpr SPropertyRow kTail[] = {
        R::Plain(u"m_arrTiles", nEPT_Array, u"Tiles"),
        R::Custom<nEPT_HelpText, &GetHelp>(u"str_object_help", u"Minigame Help"),
        R::End(u"__Memorizer Level Object"),
    };
    // Joins the three parts in display order. The group opened in kRows is closed by the last row
    // of kTail, so the tail must stay at the end.
    static constexpr auto kAll = PropertyRows_Join(kRows, SoundRows<O>(u"Sound Select Tile Filename"), kTail);
    static constexpr CPropertyRowTable kTable(kAll);
    return kTable;
}

}  // namespace KV3
