// The token row: tiles slide into the one empty place of a row.
#include "minigames/placement/CGGameTripletsExtLevelObject.h"

#include <cstdlib>

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/placement/ElementGeometries.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

// The smallest tile entry of the level record: two present words and the
// three places.
constexpr uint32_t kTripletsExtTileBytes = 20;
// The smallest tile entry of a saved state's first stream: three places.
constexpr uint32_t kStateTileBytes = 12;

// Getter behind the read-only row of the property table. The row has no setter because the value
// follows from the tile places: Reset derives it and MoveTile swaps it, so writing it alone would
// put the empty place on top of a tile.
bool GetEmptyPlace(CGGameTripletsExtLevelObject& game, CEditParamValue& value) {
    value.SetInt(game.m_nEmptyTileIndex);
    return true;
}

}  // namespace

// ---- Tiles ----

CGGameTripletsExtLevelObject::CGTripletsElement::CGTripletsElement() = default;
// Defined here because the header only forward-declares CGExpSimpleGeometryR, the type behind both
// counted references.
CGGameTripletsExtLevelObject::CGTripletsElement::~CGTripletsElement() = default;

// A null name and a name other than the two geometry rows give 0. The names compared here must
// match those in GetPropertyRows, or the row loses its class.
int32_t CGGameTripletsExtLevelObject::CGTripletsElement::GetPropertyClassID(const char16_t* name) {
    if (!name) return 0;
    return Str_Compare(name, u"m_pGeometry") == 0 || Str_Compare(name, u"m_pOverGeometry") == 0 ? 0x300 : 0;
}

// Start and true places can be edited here, the current place cannot. It comes from Reset, from
// play or from a read, so an edited start place shows in the row once Reset has run.
const CPropertyRowTable& CGGameTripletsExtLevelObject::CGTripletsElement::GetPropertyRows() {
    using O = CGTripletsElement;
    using R = TPropertyRows<O>;
    using G = TGameObjectRows<O>;
    static constexpr SPropertyRow kRows[] = {
        G::Geometry<&O::m_pGeometry>(u"m_pGeometry", u"Normal Geometry"),
        G::Geometry<&O::m_pOverGeometry>(u"m_pOverGeometry", u"Over Geometry"),
        R::Field<nEPT_Int, &O::m_nTrueIndex>(u"m_nTrueIndex", u"True Index"),
        R::Field<nEPT_Int, &O::m_nStartIndex>(u"m_nStartIndex", u"Start Index"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Game ----

CGGameTripletsExtLevelObject::CGGameTripletsExtLevelObject()
    : CGMiniGameLevelObject(kKind, u"triplets_ext_", kFlags, kAvailableFlags, {}) {}

// The members are still alive in the destructor body, so CleanUp can release the hover, sounds and
// tiles here. The qualified name fixes the call to this class's version.
CGGameTripletsExtLevelObject::~CGGameTripletsExtLevelObject() { CGGameTripletsExtLevelObject::CleanUp(); }

void CGGameTripletsExtLevelObject::CleanUp() {
    // The hovered tile is a second reference to an element of m_arrTiles, so it is dropped along
    // with the row and not kept past it.
    m_pHovered.Release();
    DropSound(m_pEffectSound);
    DropSound(m_pWrongSound);
    CleanUpKeepingFlags();
    DropContexts();
    m_pGeometryRenderer = nullptr;
    m_arrTiles.Free();
    // With nothing open, OnMouseLBtnDown returns at once and CapturesMouse is false, so an emptied
    // game takes no clicks.
    m_nOpenCount = 0;
    m_blSliding = false;
    // -1 stands for no sliding tile. Render checks for it before it indexes the array.
    m_nSlidingTile = -1;
    m_fSlideTime = 0.0f;
}

void CGGameTripletsExtLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
}

// Loads both sounds from the current file names. It is also the change hook of the two sound rows,
// and both readers call it after the names have been read.
void CGGameTripletsExtLevelObject::ReloadSounds() {
    LoadSound(m_pEffectSound, m_strSndFilename);
    LoadSound(m_pWrongSound, m_strWrongActionSndFilename);
}

// ---- Play ----

void CGGameTripletsExtLevelObject::Reset() {
    const auto n = static_cast<float>(m_arrTiles.GetCount());
    m_nOpenCount = 0;
    // The n + 1 places are numbered 0 to n and add up to n(n + 1)/2, so taking away each start
    // place leaves the free one. With three tiles starting at 0, 1 and 3 the sum is 6 and the
    // empty place is 6 - 4 = 2. This relies on the start places being distinct and within 0 to n.
    int64_t empty = static_cast<int64_t>(n * (n + 1.0f) / 2.0f);
    for (CGTripletsElement* tile : m_arrTiles) {
        tile->m_nPlace = tile->m_nStartIndex;
        empty -= tile->m_nStartIndex;
        // Counted from the start place, which has just become the current one, so the result
        // agrees with CountOpen.
        if (tile->m_nStartIndex != tile->m_nTrueIndex) ++m_nOpenCount;
    }
    m_nEmptyTileIndex = static_cast<int32_t>(empty);
}

void CGGameTripletsExtLevelObject::Skip() {
    // Just the places change here; the sound and the completion follow at once, without a slide.
    for (CGTripletsElement* tile : m_arrTiles) tile->m_nPlace = tile->m_nTrueIndex;
    PlaySound(m_pEffectSound.Peek());
    Complete();
    m_nOpenCount = 0;
}

// The margin acts as the width reserved for a tile. With a 400 wide rect, three tiles and a margin
// of 100, the gap is (400 - 300) / 4 = 25, so places 0 to 3 lie at x = 12.5, 137.5, 262.5 and
// 387.5. An empty row divides by 1, not by 0.
CGVector3 CGGameTripletsExtLevelObject::PlacePoint(int32_t place) const {
    const float n = static_cast<float>(m_arrTiles.GetCount());
    const float width = m_rcGame.right - m_rcGame.left;
    const float height = m_rcGame.bottom - m_rcGame.top;
    const float gap = (width - n * m_fTileMargin) / (n + 1.0f);
    return {(m_fTileMargin + gap) * static_cast<float>(place) + gap / 2.0f, height / 2.0f, 0.0f};
}

int32_t CGGameTripletsExtLevelObject::TileAt(float x, float y) {
    const CGVector2 point = BoardPoint(x, y);
    return Placement_Pick(m_arrTiles.GetCount(), false, [&](int32_t i, float& depth) {
        CGTripletsElement* tile = m_arrTiles.GetItems()[i];
        // A tile without a normal geometry cannot be hit, so it can be neither hovered nor moved.
        if (!tile->m_pGeometry) return false;
        CGMatrix move;
        // The test uses the tile's settled place, not its position during a slide. Both mouse
        // handlers return before calling this while a slide runs.
        move.SetTranslationV(PlacePoint(tile->m_nPlace));
        return tile->m_pGeometry->HitTestTransformed(point.x, point.y, &depth, move);
    });
}

// The index must be valid, as TileAt returns it. The move is booked in full at the click: places,
// empty place and open count are final at once, and the slide that follows is just drawing plus
// the delay before completion.
void CGGameTripletsExtLevelObject::MoveTile(int32_t index) {
    CGTripletsElement* tile = m_arrTiles.GetItems()[index];
    // Widened to 64 bits because places can come from a record with any int32 value, and their
    // difference could overflow 32 bits.
    const int64_t distance = std::llabs(int64_t{m_nEmptyTileIndex} - tile->m_nPlace);
    if (distance >= 3) {
        PlaySound(m_pWrongSound.Peek());
        return;
    }
    // Both count updates must come before the swap, since they compare the old place and the empty
    // place with the true one. A tile that leaves its true place adds one, a tile that lands on it
    // takes one away, and a move between two wrong places changes nothing.
    if (tile->m_nPlace == tile->m_nTrueIndex) ++m_nOpenCount;
    if (m_nEmptyTileIndex == tile->m_nTrueIndex) --m_nOpenCount;
    const int32_t from = tile->m_nPlace;
    tile->m_nPlace = m_nEmptyTileIndex;
    m_nEmptyTileIndex = from;
    PlaySound(m_pEffectSound.Peek());
    m_fSlideTime = kSlideSeconds;
    m_blSliding = true;
    // After the swap m_nEmptyTileIndex holds the place the tile came from, so a is the old point
    // and b the new one. The offset points from new to old: in a row with steps of 125, a move
    // from place 0 to place 2 gives x = -250.
    const CGVector3 a = PlacePoint(m_nEmptyTileIndex);
    const CGVector3 b = PlacePoint(tile->m_nPlace);
    m_vSlideOffset = {a.x - b.x, a.y - b.y, a.z - b.z};
    m_nSlidingTile = index;
}

bool CGGameTripletsExtLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    // Clicks are ignored while a tile slides, so one m_nSlidingTile and one offset are enough.
    if (m_nOpenCount == 0 || m_blSliding) return false;
    const int32_t index = TileAt(x, y);
    if (index < 0) return false;
    MoveTile(index);
    // Released even when MoveTile refused the tile; the next mouse move picks the hover again.
    m_pHovered.Release();
    return true;
}

bool CGGameTripletsExtLevelObject::OnMouseMove(float x, float y, uint32_t) {
    // During a slide the hover stays as it is. MoveTile's caller has already released it, so the
    // moving tile does not show its over look.
    if (m_nOpenCount == 0 || m_blSliding) return true;
    const int32_t index = TileAt(x, y);
    if (index < 0) {
        m_pHovered.Release();
        return true;
    }
    CGTripletsElement* tile = m_arrTiles.GetItems()[index];
    if (tile == m_pHovered.Peek()) return true;
    // The same reach as in MoveTile: a tile three or more places from the empty one is not given
    // the over look, as a click would not move it.
    if (std::llabs(int64_t{m_nEmptyTileIndex} - tile->m_nPlace) < 3) m_pHovered.Assign(tile);
    return true;
}

bool CGGameTripletsExtLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_pHovered.Release();
    return true;
}

bool CGGameTripletsExtLevelObject::Update(int32_t frameId, float seconds) {
    // When the base update returns true the slide timer does not advance in this frame.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    if (!m_blSliding) return false;
    m_fSlideTime -= seconds;
    // The timer counts down from 0.3. With frames of 0.25 s it goes to 0.05 and then below zero,
    // so the slide ends in the second frame.
    if (m_fSlideTime > 0.0f) return false;
    m_fSlideTime = 0.0f;
    m_blSliding = false;
    m_nSlidingTile = -1;
    m_vSlideOffset = {};
    // Completion waits for this point so that the last tile is seen arriving. MoveTile has already
    // brought the count to 0.
    if (m_nOpenCount == 0) Complete();
    return false;
}

// ---- Drawing and resources ----

void CGGameTripletsExtLevelObject::DrawTile(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, const CGVector3& at,
                                            float alpha) {
    // Push and pop keep the translation from reaching the next tile, which would otherwise be
    // drawn relative to this one.
    renderer->PushWorldMatrix();
    CGMatrix move;
    move.SetTranslationV(at);
    renderer->MultiplyWorldMatrix(move);
    geometry->SetAlpha(alpha);
    geometry->Render(renderer);
    renderer->PopWorldMatrix();
}

bool CGGameTripletsExtLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, BoardOrigin(), true);
    const float alpha = GetEffectiveAlpha();
    for (int32_t i = 0; i < m_arrTiles.GetCount(); ++i) {
        // The sliding tile is left for last so that it is drawn over a tile it jumps across.
        if (m_blSliding && i == m_nSlidingTile) continue;
        CGTripletsElement* tile = m_arrTiles.GetItems()[i];
        CGExpSimpleGeometryR* geometry = tile->m_pGeometry.Peek();
        // A hovered tile without an over geometry keeps its normal look.
        if (tile == m_pHovered.Peek() && tile->m_pOverGeometry) geometry = tile->m_pOverGeometry.Peek();
        if (geometry) DrawTile(renderer, geometry, PlacePoint(tile->m_nPlace), alpha);
    }
    // m_blSliding can be set while the index is -1, after EndWinningSlideAfterRead. Then no tile
    // was skipped above and none is drawn here.
    if (m_blSliding && m_nSlidingTile >= 0 && m_nSlidingTile < m_arrTiles.GetCount()) {
        CGTripletsElement* tile = m_arrTiles.GetItems()[m_nSlidingTile];
        // The fraction runs from 1 to 0. For an offset of -250 and 0.15 s left, the tile is drawn
        // 125 to the left of its new place.
        const float k = m_fSlideTime / kSlideSeconds;
        const CGVector3 place = PlacePoint(tile->m_nPlace);
        const CGVector3 at{place.x + m_vSlideOffset.x * k, place.y + m_vSlideOffset.y * k,
                           place.z + m_vSlideOffset.z * k};
        if (tile->m_pGeometry) DrawTile(renderer, tile->m_pGeometry.Peek(), at, alpha);
    }
    PopOrigin(renderer);
    return true;
}

void CGGameTripletsExtLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    ElementGeometries_Recreate<&CGTripletsElement::m_pGeometry, &CGTripletsElement::m_pOverGeometry>(
        m_arrTiles, renderer, type);
}

void CGGameTripletsExtLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    ElementGeometries_Free<&CGTripletsElement::m_pGeometry, &CGTripletsElement::m_pOverGeometry>(
        m_arrTiles, renderer, type);
}

// No renderer is passed in, so the one kept by Load or LoadState is used.
void CGGameTripletsExtLevelObject::OnLoadResources() {
    ElementGeometries_CreateVBs<&CGTripletsElement::m_pGeometry, &CGTripletsElement::m_pOverGeometry>(
        m_arrTiles, m_pGeometryRenderer);
}

// ---- Records ----

bool CGGameTripletsExtLevelObject::TransferScalars(CRecordTransfer& t) {
    // Records and saved states share this order for reading and writing. A field moved or added
    // here changes both formats at once.
    Placement_RecordHead(t, *this);
    t.Float(m_fTileMargin);
    t.Int32(m_nEmptyTileIndex);
    t.Int32(m_nOpenCount);
    t.String(m_strSndFilename);
    return t.String(m_strWrongActionSndFilename);
}

// The tiles: in the level record (`level`) both geometries, then the three
// places; in a saved state the places in the first stream and the
// geometries in the resource stream when there is one. A reader replaces
// the tiles only when all were read.
bool CGGameTripletsExtLevelObject::TransferTiles(CRecordTransfer& t, CRecordTransfer* resources, int32_t count,
                                                 bool level, bool loadResources) {
    CRecordTransfer* looks = level ? &t : resources;
    // One lambda serves both directions, so the written and the read order of an entry cannot
    // drift apart.
    auto entry = [&](CGTripletsElement& tile, CGERenderer* renderer) {
        if (level) {
            Placement_GeometryEntry(t, tile.m_pGeometry, renderer, loadResources);
            Placement_GeometryEntry(t, tile.m_pOverGeometry, renderer, loadResources);
        }
        t.Int32(tile.m_nPlace);
        t.Int32(tile.m_nStartIndex);
        t.Int32(tile.m_nTrueIndex);
        if (!level && looks) {
            // A failure in the resource stream is carried into t, which ends the read loop and
            // makes the whole read fail.
            t.Check(Placement_GeometryEntry(*looks, tile.m_pGeometry, renderer, loadResources) &&
                    Placement_GeometryEntry(*looks, tile.m_pOverGeometry, renderer, loadResources));
        }
    };
    if (t.IsWriting()) {
        for (CGTripletsElement* tile : m_arrTiles) entry(*tile, nullptr);
        return t.Ok();
    }
    CGRefArray<CGTripletsElement> read;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CGCountedRef<CGTripletsElement> tile;
        tile.Adopt(MakeElement());
        entry(*tile.Peek(), m_pGeometryRenderer);
        read.Add(tile.Peek());
    }
    if (!t.Ok()) return false;
    // The hover refers to a tile of the old row and must go before the row is replaced.
    m_pHovered.Release();
    m_arrTiles.Free();
    for (CGTripletsElement* tile : read) m_arrTiles.Add(tile);
    return true;
}

bool CGGameTripletsExtLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    int32_t count = m_arrTiles.GetCount();
    t.Version();
    TransferScalars(t);
    t.Int32(count);
    return TransferTiles(t, nullptr, count, true, false);
}

bool CGGameTripletsExtLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                        bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    SetResourceContext(renderer, sound);
    // Set before the tiles are read, because TransferTiles hands this renderer to the geometries.
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    int32_t count = 0;
    // The chain stops at the first failure, so the tile list is not touched unless head, count and
    // limits were accepted. The 20 bytes are two present words of 4 and three places of 4.
    const bool read = t.Version() && TransferScalars(t) && t.Count(count, kTripletsExtTileBytes) &&
                      t.Check(Placement_ListCountFits(count)) && TransferTiles(t, nullptr, count, true, loadResources);
    if (!ReadIntactOrCleanUp(read)) return false;
    // Must come before EndWinningSlideAfterRead, which decides by this count.
    m_nOpenCount = CountOpen();
    ReloadSounds();
    EndWinningSlideAfterRead();
    return true;
}

bool CGGameTripletsExtLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    int32_t count = m_arrTiles.GetCount();
    t.Version();
    TransferScalars(t);
    t.Int32(count);
    // Without an open second stream the places alone are saved and the geometries are left out.
    if (!IsOpen(second)) return TransferTiles(t, nullptr, count, false, false);
    CRecordTransfer r = CRecordTransfer::Writer(*second, 1);
    r.Version();
    return TransferTiles(t, &r, count, false, false) && r.Ok();
}

bool CGGameTripletsExtLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                             CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    SetResourceContext(renderer, sound);
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t count = 0;
    bool read = t.Version() && TransferScalars(t) && t.Count(count, kStateTileBytes) &&
                t.Check(Placement_ListCountFits(count));
    if (read && IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && TransferTiles(t, &r, count, false, loadResources);
    } else if (read) {
        // Tiles read this way have no geometry, so they are neither drawn nor hit.
        read = TransferTiles(t, nullptr, count, false, loadResources);
    }
    if (!ReadIntactOrCleanUp(read)) return false;
    m_nOpenCount = CountOpen();
    ReloadSounds();
    EndWinningSlideAfterRead();
    return true;
}

// A record or state saved during the winning slide holds a row with nothing
// open that play moved away from its start: that slide ends at the next
// frame and completes the game (a row that starts solved still waits for
// the skip).
void CGGameTripletsExtLevelObject::EndWinningSlideAfterRead() {
    const bool completed = (m_nFlags & m_nAvailableFlags & kLevObjCompletionFlags) != 0;
    // Setting the flag with m_fSlideTime at 0 is enough: the next Update that gets past the base
    // call finds no time left, clears the flag and calls Complete.
    if (m_nOpenCount == 0 && !completed && MovedFromStart()) m_blSliding = true;
}

// Recomputes what MoveTile otherwise keeps up to date step by step; the two must agree on what
// counts as open.
int32_t CGGameTripletsExtLevelObject::CountOpen() const {
    int32_t open = 0;
    for (const CGTripletsElement* tile : m_arrTiles) {
        if (tile->m_nPlace != tile->m_nTrueIndex) ++open;
    }
    return open;
}

// Tells a row solved by play from one whose start places equal its true places. The latter gives
// false and so is not completed by a read.
bool CGGameTripletsExtLevelObject::MovedFromStart() const {
    for (const CGTripletsElement* tile : m_arrTiles) {
        if (tile->m_nPlace != tile->m_nStartIndex) return true;
    }
    return false;
}

// ---- Properties ----

const CPropertyRowTable& CGGameTripletsExtLevelObject::GetPropertyRows() {
    using O = CGGameTripletsExtLevelObject;
    using R = TMiniGameRows<O>;
    // Static, because the returned table refers to these rows after the function has ended.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"TripletsExt Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::Field<nEPT_Float, &O::m_fTileMargin>(u"m_fTileMargin", u"Tile Margin"),
        R::Custom<nEPT_Int, &GetEmptyPlace>(u"m_nEmptyTileIndex", u"Empty Tile Index [Read Only]"),
        R::SoundFile<&O::m_strSndFilename, &O::ReloadSounds>(u"m_strSndFilename", u"Effect sound"),
        R::SoundFile<&O::m_strWrongActionSndFilename, &O::ReloadSounds>(u"m_strWrongActionSndFilename",
                                                                         u"Wrong Action Snd Filename"),
        R::Plain(u"m_arrTiles", nEPT_Array, u"Array Tiles"),
        R::Button<&O::Reset>(u"btn_init", u"Init"),
        R::Button<&O::Skip>(u"btn_skip", u"Skip"),
        R::HelpText<O::kHelpKey>(u"str_object_help", u"Minigame Help"),
        R::End(u"__TripletsExt Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
