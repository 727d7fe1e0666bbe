// The similar-tiles game: groups of tiles picked one after another.
#include "minigames/tiles/CGGameSimilarityLevelObject.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GameArea.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/TGameArrayOps.h"
#include "minigames/tiles/TFaceTileLists.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGLevelFrame.h"
#include "objects/ObjectMath.h"

namespace KV3 {
namespace {

// Runs a board of picture tiles on which the player picks tiles of one group until that group is
// complete and vanishes. Init sets the tiles to normal and has BuildGroups number them by the stem
// of their picture names. A press goes through FindTileAt to OnTileClicked, which selects the tile
// and then waits, cancels the selection or completes the group, while SetTileState starts the
// matching effects. Update declares the game completed once no group is open and the removal
// effects have ended. After loading, CountRunState works out the selection and the open groups
// again from the tiles.
constexpr const char16_t* kTilesName = u"m_arrTiles";
constexpr const char16_t* kVarsName = u"m_arrOnCompleteGroupVars";
// The smallest entries of the lists: a present word, a string, a tile's
// state and group in the saved state.
constexpr uint32_t kWordBytes = 4;
constexpr uint32_t kTileRunBytes = 8;

// There is no setter beside it: the number is worked out by BuildGroups or read from a record, and
// an edited one would no longer fit the group sizes.
bool GetGroupId(CGSimilarityTile& tile, CEditParamValue& value) {
    value.SetInt(tile.m_nGroupId);
    return true;
}

}  // namespace

// ---- Tiles ----

CGSimilarityTile::CGSimilarityTile() = default;

CGSimilarityTile::~CGSimilarityTile() = default;

// Relies on the tile's object rows all being geometries. A row for another kind of object would
// need its own case here.
int32_t CGSimilarityTile::GetPropertyClassID(const char16_t* name) {
    const int32_t type = GetPropertyRows().GetType(name);
    return type == nEPT_Object ? CGExpSimpleGeometryR::kClassID : CEditParams::GetPropertyClassID(name);
}

const CPropertyRowTable& CGSimilarityTile::GetPropertyRows() {
    using O = CGSimilarityTile;
    using R = TPropertyRows<O>;
    using G = TGameObjectRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Custom<nEPT_Int, &GetGroupId>(u"m_nGroupId", u"Group Id( Read only )"),
        G::Geometry<&O::m_pNormGeometry>(u"m_pNormGeometry", u"Normal Geometry"),
        G::Geometry<&O::m_pOverGeometry>(u"m_pOverGeometry", u"Over Geometry"),
        G::Geometry<&O::m_pSelectGeometry>(u"m_pSelectGeometry", u"Select Geometry"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- The game ----

CGGameSimilarityLevelObject::CGGameSimilarityLevelObject()
    : CGFaceTileGameLevelObject(23, u"similarity_", kFlags, kAvailableFlags, {}) {}

// Qualified for the same reason as a virtual call would give in a destructor: this class's version
// runs.
CGGameSimilarityLevelObject::~CGGameSimilarityLevelObject() { CGGameSimilarityLevelObject::CleanUp(); }

void CGGameSimilarityLevelObject::CleanUp() {
    CleanUpKeepingFlags();
    m_arrRemovalEffects.Clear();
    m_arrSelectionEffects.Clear();
    m_pPSTileDisappear.Release();
    m_pPSWrongSelect.Release();
    m_pPSSelectedTile.Release();
    DropTileSounds();
    DropContexts();
    m_arrTiles.RemoveAll();
    m_arrOnCompleteGroupVars.Clear();
}

// Callers hand in -1 for "no tile" and test the result for null, so they need no range check of
// their own.
CGSimilarityTile* CGGameSimilarityLevelObject::PeekTile(int32_t index) const {
    return FaceTiles_Peek(m_arrTiles, index);
}

// ---- Groups and selection ----

// Groups are numbered from the end of the list: the last named tile and
// every earlier tile of its stem make group 0, and so on.
void CGGameSimilarityLevelObject::BuildGroups() {
    // Each work entry pairs a stem with the tile's index in m_arrTiles. For stems a, b, a, c the
    // result is c = group 0, a = group 1 and b = group 2, with sizes 1, 2, 1 and one open group.
    auto work = FaceTiles_NamedStems(m_arrTiles, &CGSimilarityTile::m_pNormGeometry);
    m_nOpenGroups = 0;
    m_arrGroupSizes.Reset();
    int32_t group = 0;
    while (!work.empty()) {
        // Moved out before pop_back destroys the entry, and taken off the list before the scan so
        // that the tile is not matched with itself and counted twice.
        const auto last = std::move(work.back());
        work.pop_back();
        m_arrTiles.GetItems()[last.second]->m_nGroupId = group;
        uint32_t size = 1;
        for (auto it = work.begin(); it != work.end();) {
            if (Str_Compare(it->first.GetText(), last.first.GetText()) != 0) {
                ++it;
                continue;
            }
            m_arrTiles.GetItems()[it->second]->m_nGroupId = group;
            ++size;
            // Erasing invalidates the iterator, so the scan goes on from the one returned, and
            // only a tile that stays moves it forward by hand.
            it = work.erase(it);
        }
        m_arrGroupSizes.AppendValue(size);
        // A lone tile is not an open group, because OnTileClicked does not complete a group of
        // one; counting it would keep the game from ending.
        if (size > 1) ++m_nOpenGroups;
        ++group;
    }
}

// Writes the states directly instead of calling SetTileState, so that a new deal starts no effects
// and plays no sounds.
void CGGameSimilarityLevelObject::Init() {
    // Update waits for this list to run empty before it completes the game, so effects of the
    // former deal must not stay in it.
    m_arrRemovalEffects.Clear();
    for (int32_t i = 0; i < m_arrTiles.GetCount(); ++i) {
        m_arrTiles.GetItems()[i]->m_nTileState = CGSimilarityTile::kNormal;
        m_arrTiles.GetItems()[i]->m_nGroupId = i;
    }
    // Comes after the loop, because it replaces the provisional ids given there.
    BuildGroups();
    m_nSelectedCount = 0;
    m_blCompleted = false;
    m_nCurGroup = -1;
}

// The one place where a change during play gets its effect and sound. Code that must change tiles
// silently, such as Init, Skip and the readers, sets m_nTileState itself.
void CGGameSimilarityLevelObject::SetTileState(int32_t index, int32_t state) {
    CGSimilarityTile* tile = PeekTile(index);
    if (!tile) return;
    tile->m_nTileState = state;
    // This also takes the hover mark away; the next mouse move sets it again if the tile is still
    // normal and under the mouse.
    tile->m_dwTileFlags = 0;
    const CGVector3 at = GameFields_Centre(tile->m_pNormGeometry.Peek(), GetZ());
    // Each start runs on a clone, so several tiles can show the same effect at once and the
    // template stays as it was loaded. An unset template simply shows nothing.
    auto start = [&at](CParticleSystem* system, CGPSEntryArray& into) {
        if (!system) return;
        CEditParams* copy = system->Clone();
        auto* copied = dynamic_cast<CParticleSystem*>(copy);
        if (copied) {
            copied->Reset();
            into.Add(at, copied, u"", false);
        }
        // Gives up the reference that Clone returned. It is done outside the cast check so that a
        // clone of an unexpected type is released as well.
        if (copy) copy->Release();
    };
    if (state == CGSimilarityTile::kNormal) {
        // Goes to the removal list although the tile stays, because CancelSelection clears the
        // selection list right after this and would end the effect at once.
        start(m_pPSWrongSelect.Peek(), m_arrRemovalEffects);
    } else if (state == CGSimilarityTile::kSelected) {
        start(m_pPSSelectedTile.Peek(), m_arrSelectionEffects);
        PlaySound(m_pSndSelect.Peek());
    } else if (state == CGSimilarityTile::kRemoved) {
        start(m_pPSTileDisappear.Peek(), m_arrRemovalEffects);
    }
}

// The first pick after a reset opens its group and so fits by definition; later picks must have
// the same id. The index is used unchecked, so the caller has to pass a valid one.
bool CGGameSimilarityLevelObject::JoinCurrentGroup(int32_t index) {
    const int32_t group = m_arrTiles.GetItems()[index]->m_nGroupId;
    if (m_nCurGroup == -1) m_nCurGroup = group;
    return group == m_nCurGroup;
}

void CGGameSimilarityLevelObject::OnTileClicked(int32_t index) {
    // Selected before the group is checked, so that a wrong tile is among those CancelSelection
    // turns back and shows the wrong-pick effect too.
    SetTileState(index, CGSimilarityTile::kSelected);
    if (!JoinCurrentGroup(index)) {
        CancelSelection();
        // The open sound accompanies a wrong pick and the close sound a completed group.
        PlaySound(m_pSndOpen.Peek());
        return;
    }
    ++m_nSelectedCount;
    // The current group serves as an index into the sizes below, so an id outside the list ends
    // here with the tile left selected.
    if (m_nCurGroup < 0 || m_nCurGroup >= m_arrGroupSizes.GetCount()) return;
    const uint32_t size = m_arrGroupSizes.GetItems()[m_nCurGroup];
    // In a group of three, the first two picks return here and the third goes on. A tile without
    // partners stays selected until a tile of another group cancels it.
    if (size != static_cast<uint32_t>(m_nSelectedCount) || size <= 1) return;
    CompleteGroup();
    PlaySound(m_pSndClose.Peek());
}

// Every selected tile is turned back, not just the wrong one, so the player starts the group again
// from nothing.
void CGGameSimilarityLevelObject::CancelSelection() {
    for (int32_t i = 0; i < m_arrTiles.GetCount(); ++i) {
        if (m_arrTiles.GetItems()[i]->m_nTileState == CGSimilarityTile::kSelected) {
            SetTileState(i, CGSimilarityTile::kNormal);
        }
    }
    m_arrSelectionEffects.ResetAll();
    m_arrSelectionEffects.Clear();
    m_nCurGroup = -1;
    m_nSelectedCount = 0;
}

// Takes the tiles by their selected state, not by their group id. The current group must still be
// set on entry, since it picks the variable below.
void CGGameSimilarityLevelObject::CompleteGroup() {
    for (int32_t i = 0; i < m_arrTiles.GetCount(); ++i) {
        if (m_arrTiles.GetItems()[i]->m_nTileState == CGSimilarityTile::kSelected) {
            SetTileState(i, CGSimilarityTile::kRemoved);
        }
    }
    // The list follows the group numbers, which count from the end of the tiles: string 0 belongs
    // to the group of the last named tile. A shorter list or an empty string means that nothing is
    // applied.
    const CGString* var = m_nCurGroup >= 0 ? m_arrOnCompleteGroupVars.GetAt(m_nCurGroup) : nullptr;
    if (var && var->IsNotEmpty()) {
        CGCountedRef<CGLevelFrame> frame;
        // Adopt takes over the reference that GetFrameRef returned without adding one, and the
        // holder releases it at the end of the block.
        frame.Adopt(GetFrameRef());
        if (frame) frame->ApplyVariableOperation(var->GetText(), 0, true);
    }
    m_arrSelectionEffects.ResetAll();
    m_arrSelectionEffects.Clear();
    // Counted again from the tiles, as a reader counts them: a selection
    // that took tiles of another group away leaves that group open.
    m_nOpenGroups = CountOpenGroups();
    m_nCurGroup = -1;
    m_nSelectedCount = 0;
}

// The tile states decide, and the three counters that came with the record are overwritten, so the
// two cannot disagree. If selected tiles have different groups, the last one in the list sets the
// current group.
void CGGameSimilarityLevelObject::CountRunState() {
    m_nCurGroup = -1;
    m_nSelectedCount = 0;
    for (const CGSimilarityTile* tile : m_arrTiles) {
        if (tile->m_nTileState != CGSimilarityTile::kSelected) continue;
        ++m_nSelectedCount;
        m_nCurGroup = tile->m_nGroupId;
    }
    m_nOpenGroups = CountOpenGroups();
}

// Without group sizes no group can be completed, so this is accepted only for a board not yet
// dealt: no open groups, not completed and each tile normal. Call it before CountRunState, which
// would replace the m_nOpenGroups read from the record with 0.
bool CGGameSimilarityLevelObject::GroupsFitPlay() const {
    if (m_arrGroupSizes.GetCount() != 0 || m_arrTiles.GetCount() == 0) return true;
    const bool played = std::any_of(m_arrTiles.begin(), m_arrTiles.end(), [](const CGSimilarityTile* tile) {
        return tile->m_nTileState != CGSimilarityTile::kNormal;
    });
    return ReadsAsNotYetDealt(m_nOpenGroups == 0 && !m_blCompleted && !played);
}

// One pass over the tiles: the work grows with the tiles and the groups, not
// with their product.
int32_t CGGameSimilarityLevelObject::CountOpenGroups() const {
    // A group is open when its size is above 1 and at least one of its tiles is not removed. With
    // sizes 1, 2, 1 and one tile of group 1 removed, the other tile keeps the count at 1.
    const int32_t groups = m_arrGroupSizes.GetCount();
    std::vector<bool> left(static_cast<size_t>(groups), false);
    for (const CGSimilarityTile* tile : m_arrTiles) {
        const int32_t group = tile->m_nGroupId;
        // The ids may come from a record, so the range is checked before one is used as an index.
        if (group < 0 || group >= groups || tile->m_nTileState == CGSimilarityTile::kRemoved) continue;
        left[static_cast<size_t>(group)] = true;
    }
    int32_t open = 0;
    for (int32_t group = 0; group < groups; ++group) {
        if (m_arrGroupSizes.GetItems()[group] > 1 && left[static_cast<size_t>(group)]) ++open;
    }
    return open;
}

// Tiles vanish without effects or sounds, as the states are written directly. With no group open,
// OnMouseLBtnDown takes no further presses.
void CGGameSimilarityLevelObject::Skip() {
    Complete();
    m_nOpenGroups = 0;
    for (CGSimilarityTile* tile : m_arrTiles) tile->m_nTileState = CGSimilarityTile::kRemoved;
}

// ---- Input ----

int32_t CGGameSimilarityLevelObject::FindTileAt(float x, float y) {
    const CGMatrix move = Translation(m_vPos);
    for (int32_t i = 0; i < m_arrTiles.GetCount(); ++i) {
        CGSimilarityTile* tile = m_arrTiles.GetItems()[i];
        CGExpSimpleGeometryR* geometry = tile->m_pNormGeometry.Peek();
        // Only normal tiles can be found. A selected tile clicked again would otherwise raise
        // m_nSelectedCount twice and complete the group too early.
        if (tile->m_nTileState != CGSimilarityTile::kNormal || !geometry) continue;
        if (geometry->HitTestTransformed(x, y, nullptr, move)) return i;
    }
    return -1;
}

bool CGGameSimilarityLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    // With nothing left to pick, the press is reported as not handled. While a group is open, a
    // press that misses the tiles is still reported as handled.
    if (m_nOpenGroups == 0) return false;
    const int32_t found = FindTileAt(x, y);
    if (found >= 0) OnTileClicked(found);
    return true;
}

bool CGGameSimilarityLevelObject::OnMouseMove(float x, float y, uint32_t) {
    // The old mark is removed before the new tile is looked up, so at most one tile is marked by
    // these handlers. PeekTile copes with an index that has become invalid since the last move.
    if (CGSimilarityTile* over = PeekTile(m_nOverTile)) {
        if (over->m_nTileState == CGSimilarityTile::kNormal && over->m_pNormGeometry) {
            over->m_dwTileFlags &= ~CGSimilarityTile::kMouseOver;
        }
        m_nOverTile = -1;
    }
    const int32_t found = FindTileAt(x, y);
    if (CGSimilarityTile* tile = PeekTile(found)) {
        m_nOverTile = found;
        tile->m_dwTileFlags |= CGSimilarityTile::kMouseOver;
    }
    return true;
}

bool CGGameSimilarityLevelObject::OnMouseLeave(float, float, uint32_t) {
    // Clears the mark here because no further move will arrive to do it, and the tile would go on
    // showing its hover picture.
    if (CGSimilarityTile* over = PeekTile(m_nOverTile)) {
        if (over->m_nTileState == CGSimilarityTile::kNormal) over->m_dwTileFlags &= ~CGSimilarityTile::kMouseOver;
    }
    m_nOverTile = -1;
    return true;
}

// ---- Update and drawing ----

bool CGGameSimilarityLevelObject::Update(int32_t frameId, float seconds) {
    // A true result from the base ends the update: effects do not advance and completion is not
    // tested.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    m_arrRemovalEffects.Update(seconds);
    m_arrSelectionEffects.Update(seconds);
    // Waiting for the removal list lets the last effect play out before the game ends. Wrong-pick
    // effects run in the same list and hold the end back too; selection effects do not. The
    // completed flag makes the block run once.
    if (!m_blCompleted && m_nOpenGroups == 0 && m_arrRemovalEffects.GetCount() == 0) {
        SetFlags(0xC1, 0);
        m_blCompleted = true;
    }
    return false;
}

bool CGGameSimilarityLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, m_vPos, true);
    const float alpha = GetEffectiveAlpha();
    for (CGSimilarityTile* tile : m_arrTiles) {
        CGExpSimpleGeometryR* normal = tile->m_pNormGeometry.Peek();
        // Removed tiles match neither branch and are not drawn. A normal tile needs its normal
        // picture even to show the hover one.
        if (tile->m_nTileState == CGSimilarityTile::kNormal && normal) {
            CGExpSimpleGeometryR* over = tile->m_pOverGeometry.Peek();
            // The hover picture replaces the normal one and gets only the alpha, so the normal
            // tile colour does not tint it.
            if (over && (tile->m_dwTileFlags & CGSimilarityTile::kMouseOver)) {
                over->SetAlpha(alpha);
                over->Render(renderer);
                continue;
            }
            normal->SetAlpha(alpha);
            normal->SetColor(m_dwNormalTileColor);
            normal->Render(renderer);
        } else if (tile->m_nTileState == CGSimilarityTile::kSelected) {
            // Without a select picture the normal one is used, and then only the selected colour
            // tells the tile apart. That is why the normal branch sets its colour each time: both
            // may share one geometry.
            CGExpSimpleGeometryR* shown = tile->m_pSelectGeometry ? tile->m_pSelectGeometry.Peek() : normal;
            if (!shown) continue;
            shown->SetAlpha(alpha);
            shown->SetColor(m_dwSelectedTileColor);
            shown->Render(renderer);
        }
    }
    // Drawn before PopOrigin, since the effects were placed at tile centres taken relative to the
    // board. Removal effects come last and lie on top.
    m_arrSelectionEffects.Render(renderer, 1.0f);
    m_arrRemovalEffects.Render(renderer, 1.0f);
    PopOrigin(renderer);
    return true;
}

// Covers tiles in any state, removed ones included, so the object's hit area does not shrink as
// groups vanish. The depth given back is the board's, not the tile's.
bool CGGameSimilarityLevelObject::HitTest(float x, float y, float* z) {
    const CGMatrix move = Translation(m_vPos);
    for (CGSimilarityTile* tile : m_arrTiles) {
        CGExpSimpleGeometryR* geometry = tile->m_pNormGeometry.Peek();
        if (!geometry || !geometry->HitTestTransformed(x, y, nullptr, move)) continue;
        if (z) *z = m_vPos.z;
        return true;
    }
    return false;
}

bool CGGameSimilarityLevelObject::GetRect(CGRect& out, bool world) {
    CGRect bounds;
    for (int32_t i = 0; i < m_arrTiles.GetCount(); ++i) {
        CGRect own;
        CGExpSimpleGeometryR* geometry = m_arrTiles.GetItems()[i]->m_pNormGeometry.Peek();
        if (!geometry || !geometry->GetBounds(own)) own = {};
        // The first tile sets the bounds instead of being joined to the default rect, which would
        // stretch the result towards that rect.
        if (i == 0) {
            bounds = own;
            continue;
        }
        GameArea_Enclose(bounds, own);
    }
    MoveBounds(out, bounds, world);
    return true;
}

// ---- Resources ----

template <class Work>
void CGGameSimilarityLevelObject::ForEachGeometry(Work&& work) {
    for (CGSimilarityTile* tile : m_arrTiles) {
        for (CGExpSimpleGeometryR* g :
             {tile->m_pNormGeometry.Peek(), tile->m_pOverGeometry.Peek(), tile->m_pSelectGeometry.Peek()}) {
            if (g) work(g);
        }
    }
}

// The set particle templates first, then both running effect lists, by
// `effects(list)`, then every tile geometry.
template <class Templates, class Effects, class Geometries>
void CGGameSimilarityLevelObject::ForEachResource(Templates&& templates, Effects&& effects, Geometries&& geometries) {
    // The recreate, free and load hooks all use this one walk, so a new kind of resource added
    // here reaches each of them.
    for (CParticleSystem* s : {m_pPSTileDisappear.Peek(), m_pPSWrongSelect.Peek(), m_pPSSelectedTile.Peek()}) {
        if (s) templates(s);
    }
    effects(m_arrRemovalEffects);
    effects(m_arrSelectionEffects);
    ForEachGeometry(geometries);
}

void CGGameSimilarityLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    ForEachResource([&](CParticleSystem* s) { s->OnCreateResources(type); },
                    [&](CGPSEntryArray& list) { list.OnCreateResources(type); },
                    [&](CGExpSimpleGeometryR* g) { g->OnCreateResources(renderer, type); });
}

void CGGameSimilarityLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    ForEachResource([&](CParticleSystem* s) { s->OnReleaseResources(type); },
                    [&](CGPSEntryArray& list) { list.OnReleaseResources(type); },
                    [&](CGExpSimpleGeometryR* g) { g->OnReleaseResources(renderer, type); });
}

void CGGameSimilarityLevelObject::OnLoadResources() {
    // The renderer stored by Load or LoadState, which makes it possible to read a board first and
    // create its buffers later.
    CGERenderer* renderer = m_pGeometryRenderer;
    ForEachResource([](CParticleSystem* s) { s->CreateVBs(); }, [](CGPSEntryArray& list) { list.RecreateMaterials(); },
                    [&](CGExpSimpleGeometryR* g) { g->CreateVB(renderer); });
}

// ---- Records ----

// The tile count and each tile's geometries (the hover and selected ones
// from 5); a reader makes the tiles anew.
bool CGGameSimilarityLevelObject::TransferTiles(CRecordTransfer& t, bool createNow) {
    return FaceTiles_Transfer(t, m_arrTiles, kWordBytes, [&](CGSimilarityTile& tile) {
        GameFields_Geometry(t, tile.m_pNormGeometry, m_pGeometryRenderer, createNow);
        // Older records hold just the normal picture. Returning here leaves the other two unset,
        // and Render then manages with the normal one.
        if (!t.From(5)) return;
        GameFields_Geometry(t, tile.m_pOverGeometry, m_pGeometryRenderer, createNow);
        GameFields_Geometry(t, tile.m_pSelectGeometry, m_pGeometryRenderer, createNow);
    });
}

// The group sizes, the completed switch, the current group, the selected
// count and the open groups.
bool CGGameSimilarityLevelObject::TransferGroups(CRecordTransfer& t) {
    // Used by both the level record and the saved state, so a change to the order or the fields
    // changes both formats.
    t.ValueList(m_arrGroupSizes);
    TransferSolvedWord(t, m_blCompleted);
    t.Int32(m_nCurGroup);
    t.Int32(m_nSelectedCount);
    return t.Int32(m_nOpenGroups);
}

// The name, the position and the two colours.
bool CGGameSimilarityLevelObject::TransferHead(CRecordTransfer& t) {
    // Shared by the level record and the saved state as well; a new field here would need a
    // version check in both.
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.UInt32(m_dwSelectedTileColor);
    return t.UInt32(m_dwNormalTileColor);
}

// A tile's state and group.
bool CGGameSimilarityLevelObject::TransferTileRun(CRecordTransfer& t, CGSimilarityTile& tile) {
    t.Int32(tile.m_nTileState);
    return t.Int32(tile.m_nGroupId);
}

// The saved state's first stream before the tiles: the head, the sound
// names, the tile count, the groups and the variables.
bool CGGameSimilarityLevelObject::TransferStateHead(CRecordTransfer& t, int32_t& count) {
    TransferHead(t);
    t.String(m_strSndCloseTilesFilename);
    t.String(m_strSndOpenTilesFilename);
    t.String(m_strSndSelectTileFilename);
    // The count travels apart from the tiles, because the groups and variables lie between them. A
    // writer passes the number in; a reader gets it back and hands it to FaceTiles_ReadState.
    t.Count(count, kTileRunBytes);
    TransferGroups(t);
    return TransferVars(t);
}

// The saved state's second stream before the tiles: its version word and
// the three particle templates.
bool CGGameSimilarityLevelObject::TransferStateResources(CRecordTransfer& s, CGERenderer* renderer, bool createNow) {
    // The second stream has its own version word, as it is read through a separate transfer
    // object.
    TransferVersionWord(s, kStateVersion);
    GameFields_Particles(s, m_pPSTileDisappear, renderer, createNow);
    GameFields_Particles(s, m_pPSWrongSelect, renderer, createNow);
    return GameFields_Particles(s, m_pPSSelectedTile, renderer, createNow);
}

// A tile's three geometries in the second stream.
bool CGGameSimilarityLevelObject::TransferTileGeometries(CRecordTransfer& s, CGSimilarityTile& tile,
                                                         CGERenderer* renderer, bool createNow) {
    GameFields_Geometry(s, tile.m_pNormGeometry, renderer, createNow);
    GameFields_Geometry(s, tile.m_pOverGeometry, renderer, createNow);
    return GameFields_Geometry(s, tile.m_pSelectGeometry, renderer, createNow);
}

bool CGGameSimilarityLevelObject::TransferVars(CRecordTransfer& t) {
    int32_t count = m_arrOnCompleteGroupVars.GetCount();
    if (!t.Count(count, kWordBytes)) return false;
    if (t.IsWriting()) {
        for (CGString* name : m_arrOnCompleteGroupVars) t.String(*name);
        return t.Ok();
    }
    // Names are collected aside and replace the list only after a full read, so a cut record
    // leaves the old names in place.
    CGStringArray read;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        auto name = std::make_unique<CGString>();
        // Ownership passes to the array only for a name that was read; otherwise the unique_ptr
        // frees it.
        if (t.String(*name)) read.AppendValue(name.release());
    }
    if (t.Ok()) m_arrOnCompleteGroupVars = std::move(read);
    return t.Ok();
}

// The fields stand in the order in which versions added them, which is why the selected-tile
// effect comes after two of the sounds. Load depends on this order for its version checks.
bool CGGameSimilarityLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    TransferHead(t);
    TransferTiles(t, false);
    GameFields_Particles(t, m_pPSTileDisappear, nullptr, false);
    GameFields_Particles(t, m_pPSWrongSelect, nullptr, false);
    t.String(m_strSndCloseTilesFilename);
    t.String(m_strSndOpenTilesFilename);
    GameFields_Particles(t, m_pPSSelectedTile, nullptr, false);
    t.String(m_strSndSelectTileFilename);
    for (CGSimilarityTile* tile : m_arrTiles) TransferTileRun(t, *tile);
    TransferGroups(t);
    return TransferVars(t);
}

bool CGGameSimilarityLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                       bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (RecordVersionRefused(t, kRecordVersion)) return false;
    TransferHead(t);
    TransferTiles(t, loadResources);
    GameFields_Particles(t, m_pPSTileDisappear, renderer, loadResources);
    GameFields_Particles(t, m_pPSWrongSelect, renderer, loadResources);
    // Each version check covers fields that older records lack: two sounds from 2, the selection
    // effect and sound from 3, tile states and groups from 4, variables from 6. What is missing
    // keeps its current value.
    if (t.From(2)) {
        t.String(m_strSndCloseTilesFilename);
        t.String(m_strSndOpenTilesFilename);
    }
    if (t.From(3)) {
        GameFields_Particles(t, m_pPSSelectedTile, renderer, loadResources);
        t.String(m_strSndSelectTileFilename);
    }
    TakeSounds(t.Ok(), sound);
    if (t.From(4)) {
        for (CGSimilarityTile* tile : m_arrTiles) {
            TransferTileRun(t, *tile);
            // Play compares states for equality only, so a value outside the three would be
            // neither drawn nor clickable and yet keep its group open.
            t.Check(tile->m_nTileState >= CGSimilarityTile::kNormal &&
                    tile->m_nTileState <= CGSimilarityTile::kRemoved);
        }
        TransferGroups(t);
        // Tested while the open-group count is still the one from the record; CountRunState then
        // replaces it.
        if (t.Ok() && !GroupsFitPlay()) {
            LogRefused(u"no group sizes in a game under way");
            return false;
        }
        if (t.Ok()) CountRunState();
    }
    if (t.From(6)) TransferVars(t);
    if (!t.Ok()) LogRefused(u"cut, unreadable or a tile state outside 0..2");
    m_blCompleted = TrustedSolved(m_blCompleted);
    return t.Ok();
}

bool CGGameSimilarityLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    // The transfer object works at the record version, while the word written first is the state's
    // own version, which is counted separately.
    CRecordTransfer t = CRecordTransfer::Writer(*state, kRecordVersion);
    int32_t version = kStateVersion;
    int32_t count = m_arrTiles.GetCount();
    t.Int32(version);
    TransferStateHead(t, count);
    // No renderer is needed for writing, so null is passed and nothing is created.
    const auto resources = [this](CRecordTransfer& s) { TransferStateResources(s, nullptr, false); };
    const auto tileLooks = [](CRecordTransfer& s, CGSimilarityTile& tile) {
        TransferTileGeometries(s, tile, nullptr, false);
    };
    const bool looks = FaceTiles_WriteState(t, *state, second, m_arrTiles, resources, &TransferTileRun, tileLooks);
    // Both results count: the first stream may be complete while writing the pictures to the
    // second has failed.
    return t.Ok() && looks;
}

bool CGGameSimilarityLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                            CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    if (StateVersionRefused(t, kStateVersion)) return false;
    int32_t count = 0;
    TransferStateHead(t, count);
    TakeSounds(t.Ok(), sound);
    const auto resources = [&](CRecordTransfer& s) { TransferStateResources(s, renderer, loadResources); };
    const auto tileState = [](CRecordTransfer& r, CGSimilarityTile& tile) {
        TransferTileRun(r, tile);
        // The same range check as in Load, made tile by tile so that a bad state marks the read as
        // failed.
        r.Check(tile.m_nTileState >= CGSimilarityTile::kNormal && tile.m_nTileState <= CGSimilarityTile::kRemoved);
    };
    const auto tileLooks = [&](CRecordTransfer& s, CGSimilarityTile& tile) {
        TransferTileGeometries(s, tile, renderer, loadResources);
    };
    if (!ReadIntact(FaceTiles_ReadState(t, *state, second, count, m_arrTiles, resources, tileState, tileLooks))) {
        return false;
    }
    // Follows a complete read of the tiles, since it looks at their states, and precedes the
    // recount for the same reason as in Load.
    if (!GroupsFitPlay()) {
        LogRefused(u"no group sizes in a game under way");
        return false;
    }
    CountRunState();
    m_blCompleted = TrustedSolved(m_blCompleted);
    return true;
}

// ---- Properties ----

bool CGGameSimilarityLevelObject::IsTilesArray(const char16_t* name) const {
    // The null check comes before the comparison; an unnamed array then falls through to the base
    // class in the methods below.
    return name && Str_Compare(name, kTilesName) == 0;
}

bool CGGameSimilarityLevelObject::IsVarsArray(const char16_t* name) const {
    return name && Str_Compare(name, kVarsName) == 0;
}

int32_t CGGameSimilarityLevelObject::GetArrayElementType(const char16_t* name) {
    if (IsTilesArray(name)) return nEPT_Object;
    if (IsVarsArray(name)) return nEPT_String;
    return CGLevelObject::GetArrayElementType(name);
}

int32_t CGGameSimilarityLevelObject::GetArraySize(const char16_t* name) {
    if (IsTilesArray(name)) return m_arrTiles.GetCount();
    if (IsVarsArray(name)) return m_arrOnCompleteGroupVars.GetCount();
    return CGLevelObject::GetArraySize(name);
}

bool CGGameSimilarityLevelObject::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    // Tiles cannot be assigned as a whole; their pictures are set through each tile's own
    // properties.
    if (IsTilesArray(name)) return false;
    if (!IsVarsArray(name)) return CGLevelObject::SetArrayElement(name, index, value);
    CGString* text = m_arrOnCompleteGroupVars.GetAt(index);
    // An index outside the list and a value that is not a string are both refused before the text
    // changes.
    if (!text || value.m_nType != nEPT_String) return false;
    text->Assign(value.m_strValue);
    return true;
}

bool CGGameSimilarityLevelObject::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (IsTilesArray(name)) return TGameArrayOps<CGSimilarityTile>::Element(m_arrTiles, index, value);
    if (!IsVarsArray(name)) return CGLevelObject::GetArrayElement(name, index, value);
    const CGString* text = m_arrOnCompleteGroupVars.GetAt(index);
    if (!text) return false;
    value.SetString(text->GetText());
    return true;
}

int32_t CGGameSimilarityLevelObject::AddNewArrayElement(const char16_t* name) {
    if (IsTilesArray(name)) return TGameArrayOps<CGSimilarityTile>::AddNew(m_arrTiles, new CGSimilarityTile());
    if (!IsVarsArray(name)) return CGLevelObject::AddNewArrayElement(name);
    auto text = std::make_unique<CGString>();
    // The pointer is released only after the array has taken it, so a failed append frees the
    // string and returns -1.
    if (!m_arrOnCompleteGroupVars.AppendValue(text.get())) return -1;
    text.release();
    return m_arrOnCompleteGroupVars.GetCount() - 1;
}

bool CGGameSimilarityLevelObject::RemoveArrayElement(const char16_t* name, int32_t index) {
    // The group sizes and ids are not recounted here; they follow the changed list the next time
    // Init runs.
    if (IsTilesArray(name)) return m_arrTiles.RemoveAt(index);
    if (IsVarsArray(name)) return m_arrOnCompleteGroupVars.RemoveAt(index, true);
    return CGLevelObject::RemoveArrayElement(name, index);
}

bool CGGameSimilarityLevelObject::ClearArray(const char16_t* name) {
    if (IsTilesArray(name)) return TGameArrayOps<CGSimilarityTile>::Clear(m_arrTiles);
    if (!IsVarsArray(name)) return CGLevelObject::ClearArray(name);
    m_arrOnCompleteGroupVars.Clear();
    return true;
}

bool CGGameSimilarityLevelObject::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    // The tiles take their group ids with them. The numbering depends on the list order only when
    // BuildGroups runs, so a swap can change the group numbers, and with them the variable used,
    // at the next Init.
    if (IsTilesArray(name)) return m_arrTiles.Swap(i, j);
    if (IsVarsArray(name)) return m_arrOnCompleteGroupVars.Swap(i, j);
    return CGLevelObject::SwapArrayElements(name, i, j);
}

const CPropertyRowTable& CGGameSimilarityLevelObject::GetPropertyRows() {
    using O = CGGameSimilarityLevelObject;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    // The array rows below use the constants that IsTilesArray and IsVarsArray compare with, so a
    // property name has just one spelling to keep in step.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Similarity Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::PackedColor<&O::m_dwSelectedTileColor>(u"m_dwSelectedTileColor", u"Selected Tile Color"),
        R::PackedColor<&O::m_dwNormalTileColor>(u"m_dwNormalTileColor", u"Normal Tile Color"),
        G::Particles<&O::m_pPSTileDisappear>(u"m_pPSTileDisappear", u"PS Tile Disappear"),
        G::Particles<&O::m_pPSWrongSelect>(u"m_pPSWrongSelect", u"PS Tile Wrong Select"),
        G::Particles<&O::m_pPSSelectedTile>(u"m_pPSSelectedTile", u"PS Selected Tile"),
    };
    static constexpr SPropertyRow kTail[] = {
        R::Plain(kTilesName, nEPT_Array, u"Tiles"),
        R::Plain(kVarsName, nEPT_Array, u"OnCompleteGroupVars"),
        R::Button<&O::Init>(u"cmd_init", u"Init"),
        R::End(u"__Similarity Level Object"),
    };
    // The sound rows are joined in the middle so that they fall between the opening group row and
    // the end row. The joined array is static because the table refers to it after the return.
    static constexpr auto kAll = PropertyRows_Join(kRows, SoundRows<O>(u"Sound On Select Tile Filename"), kTail);
    static constexpr CPropertyRowTable kTable(kAll);
    return kTable;
}

}  // namespace KV3
