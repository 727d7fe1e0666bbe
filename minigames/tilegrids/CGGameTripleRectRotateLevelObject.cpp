// The block rotation tile puzzle.
#include "minigames/tilegrids/CGGameTripleRectRotateLevelObject.h"

#include <array>

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/common/GameRecordVector.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/PuzzleGameRows.h"
#include "minigames/tilegrids/TileGridLookList.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

using Rotate = CGGameTripleRectRotateLevelObject;

// Bytes of one tile in the records.
constexpr uint32_t kTileBytes = 20;

// The ring around a block centre in clockwise order from the top.
constexpr int32_t kClockwiseRing[8][2] = {{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}};

}  // namespace

CGGameTripleRectRotateLevelObject::CGGameTripleRectRotateLevelObject()
    : TTileGridGame(kKind, u"triple_rect_rotate_", kFlags, kAvailableFlags, 5, 90.0f) {
    m_rcGame = {-128.0f, -128.0f, 128.0f, 128.0f, 0.0f};
}

// The qualified call runs this class's own clean-up without virtual dispatch, while its members
// still exist.
CGGameTripleRectRotateLevelObject::~CGGameTripleRectRotateLevelObject() {
    CGGameTripleRectRotateLevelObject::CleanUp();
}

int32_t CGGameTripleRectRotateLevelObject::GetPropertyClassID(const char16_t* name) {
    if (Str_IsName(name, u"m_pGeomCursor")) return CGExpSimpleGeometryR::kClassID;
    return CGLevelObject::GetPropertyClassID(name);
}

const char16_t* CGGameTripleRectRotateLevelObject::GetEditorKind(const char16_t* name) {
    return Str_IsName(name, u"m_arrTileTypes") ? u"Array_Geometries" : CGLevelObject::GetEditorKind(name);
}

IElementArray* CGGameTripleRectRotateLevelObject::FindElementArray(const char16_t* name) {
    return m_TypesArray.Names(name) ? &m_TypesArray : nullptr;
}

// Only the tile types are handled here; other names go to the base class. The value must yield a
// geometry, else the answer is false and the list is unchanged. An index within the list replaces
// that entry; any other index, negative ones included, appends, until the list holds kMaxElements
// entries. With 3 types, index 1 replaces the second and index 7 adds a fourth.
bool CGGameTripleRectRotateLevelObject::SetArrayElement(const char16_t* name, int32_t index,
                                                        const CEditParamValue& value) {
    if (!m_TypesArray.Names(name)) return CGLevelObject::SetArrayElement(name, index, value);
    CGCountedRef<CGExpSimpleGeometryR> geometry;
    if (!GameFields_TakeGeometry(value, geometry) || !geometry) return false;
    if (index >= 0 && index < m_arrTileTypes.GetCount()) return m_arrTileTypes.ReplaceAt(index, geometry.Peek());
    if (m_arrTileTypes.GetCount() >= IElementArray::kMaxElements) return false;
    return m_arrTileTypes.Add(geometry.Peek());
}

// Also run when Load or LoadState fails, because settings are read straight into the members and a
// broken record would otherwise leave new settings beside old tiles.
void CGGameTripleRectRotateLevelObject::CleanUp() {
    m_blSolved = false;
    m_pGeomCursor.Release();
    DropSound(m_pTurnSound);
    m_arrTiles.clear();
    m_arrTileTypes.RemoveAll();
    m_fTurnTimer = 0.0f;
    ClearMouse();
    CleanUpGrid();
}

void CGGameTripleRectRotateLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    ReloadSound();
}

void CGGameTripleRectRotateLevelObject::ReloadSound() { LoadSound(m_pTurnSound, m_strSndFilename); }

// ---- Grid ----

void CGGameTripleRectRotateLevelObject::BuildGrid() { MakeCells(m_arrTiles); }

// Callers treat a null result as "no such cell", so this doubles as the test for being on the
// grid.
Rotate::CTile* CGGameTripleRectRotateLevelObject::Tile(int32_t row, int32_t column) {
    return CellOf(m_arrTiles, row, column);
}

// Moves a cell to the nearest one that can be the centre of a 3 x 3 block: with 5 rows, row 0
// becomes 1 and row 4 becomes 3. This needs at least three rows and columns. With 2 rows, row 0
// becomes 1 and the next test sets it back to 0, which is no block centre.
void CGGameTripleRectRotateLevelObject::Clamp(int32_t& row, int32_t& column) const {
    if (row <= 0) row = 1;
    if (row >= m_nRows - 1) row = m_nRows - 2;
    if (column <= 0) column = 1;
    if (column >= m_nCols - 1) column = m_nCols - 2;
}

// Moves the eight tiles around a centre one place along the ring; the centre tile stays. Only the
// current types change, and each cell gets a slide offset for Render. The turn timer is not
// started here: a click starts it afterwards, while Init turns blocks without showing any
// movement.
void CGGameTripleRectRotateLevelObject::Turn(int32_t row, int32_t column, bool clockwise) {
    if (!HasBlocks()) return;
    Clamp(row, column);
    std::array<CTile*, 8> ring{};
    std::array<CGVector2, 8> centres{};
    // Collects all eight cells before anything is written, so a missing cell leaves the board
    // untouched. Counter-clockwise, k = 1 reads ring entry 7 (top left) and k = 7 reads entry 1
    // (top right).
    for (int32_t k = 0; k < 8; ++k) {
        // Counter-clockwise: the top, then the clockwise ring read backwards.
        const int32_t step = clockwise || k == 0 ? k : 8 - k;
        const int32_t r = row + kClockwiseRing[step][0];
        const int32_t c = column + kClockwiseRing[step][1];
        ring[k] = Tile(r, c);
        centres[k] = CellCentre(r, c);
        if (!ring[k]) return;
    }
    // Entry 7 is overwritten first in the loop below, so its type is kept for entry 0.
    const int32_t last = ring[7]->m_nCurrent;
    // Runs downwards so that each cell takes its predecessor's type before that predecessor is
    // overwritten; upwards, one type would spread round the whole ring.
    for (int32_t k = 7; k >= 0; --k) {
        const int32_t from = (k + 7) % 8;
        ring[k]->m_nCurrent = k == 0 ? last : ring[from]->m_nCurrent;
        // The offset leads from the new cell back to the old one. Turning clockwise around (1, 1),
        // the type from (0, 1) lands in (0, 2) with the offset from (0, 2) to (0, 1), so it is
        // first drawn where it came from.
        ring[k]->m_vSlide = {centres[from].x - centres[k].x, centres[from].y - centres[k].y};
    }
}

// Compares types, not individual tiles, so two tiles of the same type may be swapped. A board
// without tiles counts as solved.
bool CGGameTripleRectRotateLevelObject::IsSolvedArrangement() const {
    for (const CTile& tile : m_arrTiles) {
        if (tile.m_nCurrent != tile.m_nSolved) return false;
    }
    return true;
}

void CGGameTripleRectRotateLevelObject::StopSlides() {
    for (CTile& tile : m_arrTiles) tile.m_vSlide = {0.0f, 0.0f};
    m_fTurnTimer = 0.0f;
}

// ---- Game ----

void CGGameTripleRectRotateLevelObject::Init() {
    // With no scramble turns the stored initial arrangement is used. Otherwise the board starts
    // solved and is scrambled by counter-clockwise turns. Clicks turn clockwise, so clicking the
    // same blocks in reverse order undoes the scramble and it can be solved.
    m_blSolved = false;
    StopSlides();
    if (m_nGenerateTurnCount <= 0) {
        for (CTile& tile : m_arrTiles) tile.m_nCurrent = tile.m_nInitial;
        return;
    }
    for (CTile& tile : m_arrTiles) tile.m_nCurrent = tile.m_nSolved;
    if (!HasBlocks()) {
        GLog_Write(nullptr, u"%s \"%s\": a grid of %d x %d has no block to turn", GetClassDisplayName(kKind), GetName(),
                   m_nRows, m_nCols);
        return;
    }
    int32_t turns = m_nGenerateTurnCount;
    if (turns > kMaxTurns) {
        GLog_Write(nullptr, u"%s \"%s\": %d scramble turns counted as %d", GetClassDisplayName(kKind), GetName(), turns,
                   kMaxTurns);
        turns = kMaxTurns;
    }
    std::vector<std::array<int32_t, 2>> draws;
    for (int32_t i = 0; i < turns; ++i) {
        // Picks a centre from 1 to the row count minus 2, given draws from 0 to 32767. With 5
        // rows, a draw of 16384 gives 0.5 * 3 + 1 = 2.5, cut to row 2.
        const int32_t row = Math_TruncToInt(static_cast<double>(plat::Random::Next()) / 32768.0 * (m_nRows - 2) + 1);
        const int32_t column =
            Math_TruncToInt(static_cast<double>(plat::Random::Next()) / 32768.0 * (m_nCols - 2) + 1);
        // Only the first kMaxExtraTurns draws are kept, as the loop below can use no more than
        // that.
        if (draws.size() < static_cast<size_t>(kMaxExtraTurns)) draws.push_back({row, column});
        Turn(row, column, false);
    }
    // Turns that cancelled out: the same draws again until the board differs.
    for (int32_t i = 0; i < kMaxExtraTurns && IsSolvedArrangement(); ++i) {
        // Eight turns of one block bring every tile back, for instance, and one more breaks that
        // up. The list holds at least one draw, since turns is at least 1 here. If all tiles share
        // a type the board never differs, and the loop limit ends the attempt.
        const auto& draw = draws[static_cast<size_t>(i) % draws.size()];
        Turn(draw[0], draw[1], false);
    }
    // The scramble turns left slide offsets behind; clearing them makes the board start at rest.
    StopSlides();
}

void CGGameTripleRectRotateLevelObject::Skip() {
    for (CTile& tile : m_arrTiles) tile.m_nCurrent = tile.m_nSolved;
    StopSlides();
    Solve();
}

// Stores the arrangement on the board as the goal, typically after setting the tiles by clicks in
// edit mode.
void CGGameTripleRectRotateLevelObject::SaveSolved() {
    for (CTile& tile : m_arrTiles) tile.m_nSolved = tile.m_nCurrent;
    StopSlides();
}

// Stores the arrangement Init restores; it matters only while the scramble turn count is zero or
// less.
void CGGameTripleRectRotateLevelObject::SaveInitial() {
    for (CTile& tile : m_arrTiles) tile.m_nInitial = tile.m_nCurrent;
    StopSlides();
}

// ---- Mouse ----

bool CGGameTripleRectRotateLevelObject::OnMouseLeave(float, float, uint32_t) {
    ClearMouse();
    return true;
}

bool CGGameTripleRectRotateLevelObject::OnMouseMove(float x, float y, uint32_t) {
    // Cleared first, so each early return below leaves no cell highlighted.
    ClearMouse();
    if (IsSliding() || m_blSolved) return true;
    int32_t row = 0;
    int32_t column = 0;
    CellOfPoint(x, y, row, column);
    if (!Tile(row, column)) return true;
    // In play the highlight marks the centre of the block a click would turn, so pointing at (0,
    // 0) marks (1, 1). In edit mode it marks the cell itself, since a click changes just that
    // tile.
    if (!m_blEditMode) Clamp(row, column);
    m_nMouseRow = row;
    m_nMouseCol = column;
    return true;
}

bool CGGameTripleRectRotateLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (IsSliding() || m_blSolved) {
        ClearMouse();
        return true;
    }
    int32_t row = 0;
    int32_t column = 0;
    CellOfPoint(x, y, row, column);
    if (m_blEditMode) {
        if (CTile* tile = Tile(row, column)) {
            // Steps to the next type and wraps round: with 4 types, 3 becomes 4 and then 0. Edit
            // clicks neither play the sound nor test for a win.
            ++tile->m_nCurrent;
            if (tile->m_nCurrent >= m_arrTileTypes.GetCount()) tile->m_nCurrent = 0;
        }
        return true;
    }
    if (!HasBlocks()) return true;
    if (m_pTurnSound) m_pTurnSound->Play(true);
    Clamp(row, column);
    Turn(row, column, true);
    // Started after the turn has set the offsets. The types have already changed, so the win test
    // below need not wait for the slide to end.
    m_fTurnTimer = Wait_Delay(m_fRotateTime);
    if (IsSolvedArrangement()) Solve();
    return true;
}

// ---- Frames ----

bool CGGameTripleRectRotateLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    if (m_fTurnTimer <= 0.0f) return false;
    m_fTurnTimer -= seconds;
    // Clears the offsets and sets the timer to exactly zero, dropping any overshoot of the last
    // frame.
    if (m_fTurnTimer <= 0.0f) StopSlides();
    return false;
}

bool CGGameTripleRectRotateLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    const float alpha = GetEffectiveAlpha();
    // The same Wait_Delay value that a click puts in the timer, so the share f starts at 1 and
    // falls to 0. With 0.4 to turn and 0.1 left, f is 0.25 and a tile is drawn a quarter of its
    // offset from its cell. A zero duration skips the division.
    const float turn = Wait_Delay(m_fRotateTime);
    const float f = turn != 0.0f ? m_fTurnTimer / turn : 0.0f;
    // Paired with PopOrigin at the end; a return added in between would leave the origin pushed.
    PushOrigin(renderer, m_vPos, false);
    auto drawAt = [&](CGExpSimpleGeometryR& geometry, const CGVector2& at) {
        geometry.SetAlpha(alpha);
        TileGrid_RenderAt(renderer, geometry, at);
    };
    const int32_t types = m_arrTileTypes.GetCount();
    for (int32_t r = 0; r < m_nRows; ++r) {
        for (int32_t c = 0; c < m_nCols; ++c) {
            const CTile* tile = Tile(r, c);
            // Types outside the list draw nothing, which also keeps the index below in range.
            if (!tile || tile->m_nCurrent < 0 || tile->m_nCurrent >= types) continue;
            // All tiles of a type share one geometry, so alpha and place are set anew for each
            // draw.
            CGExpSimpleGeometryR* look = m_arrTileTypes.GetItems()[tile->m_nCurrent];
            if (!look) continue;
            CGVector2 at = CellCentre(r, c);
            if (f > 0.0f) at = {at.x + f * tile->m_vSlide.x, at.y + f * tile->m_vSlide.y};
            drawAt(*look, at);
        }
    }
    // Drawn after the tiles so that it lies on top of them.
    if (m_pGeomCursor && Tile(m_nMouseRow, m_nMouseCol) && !IsSliding()) {
        drawAt(*m_pGeomCursor.Peek(), CellCentre(m_nMouseRow, m_nMouseCol));
    }
    PopOrigin(renderer);
    return true;
}

void CGGameTripleRectRotateLevelObject::ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type) {
    if (m_pGeomCursor) pass(*m_pGeomCursor.Peek(), renderer, type);
    for (CGExpSimpleGeometryR* geometry : m_arrTileTypes) {
        if (geometry) pass(*geometry, renderer, type);
    }
}

// ---- Records ----

bool CGGameTripleRectRotateLevelObject::TransferSettings(CRecordTransfer& t) {
    TransferGridHead(t, m_strSndFilename);
    t.Float(m_fRotateTime);
    t.Int32(m_nGenerateTurnCount);
    return CheckSides(t);
}

bool CGGameTripleRectRotateLevelObject::TransferTiles(CRecordTransfer& t, std::vector<CTile>& tiles) {
    // The 20 bytes are three 4-byte numbers and a vector of two floats (12 + 8). A field added
    // here must be counted in kTileBytes too.
    return GameRecord_Vector(t, tiles, kTileBytes, kMaxCells, [&](CTile& tile) {
        TransferNumber(t, tile.m_nCurrent);
        TransferNumber(t, tile.m_nInitial);
        TransferNumber(t, tile.m_nSolved);
        t.Vector2(tile.m_vSlide);
    });
}

bool CGGameTripleRectRotateLevelObject::TransferLooks(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& cursor,
                                                      CGRefArray<CGExpSimpleGeometryR>& types, CGERenderer* renderer,
                                                      bool loadResources) {
    return GameFields_Geometry(t, cursor, renderer, loadResources) &&
           TileGrid_TransferLookList(t, types, renderer, loadResources);
}

bool CGGameTripleRectRotateLevelObject::Save(CGFile* file) {
    // Settings, looks, tiles: Load must read them in this same order.
    return CGLevelObject::Save(file) && WriteStream(file, kRecordVersion, [this](CRecordTransfer& t) {
               TransferSettings(t);
               TransferLooks(t, m_pGeomCursor, m_arrTileTypes, nullptr, false);
               return TransferTiles(t, m_arrTiles);
           });
}

bool CGGameTripleRectRotateLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                             bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CGCountedRef<CGExpSimpleGeometryR> cursor;
    CGRefArray<CGExpSimpleGeometryR> types;
    std::vector<CTile> tiles;
    // Looks and tiles go into locals and are taken over only once the whole record has been read.
    const bool read = ReadStream(*file, [&](CRecordTransfer& t) {
        return TransferSettings(t) && TransferLooks(t, cursor, types, renderer, loadResources) &&
               TransferTiles(t, tiles);
    });
    if (!ReadIntact(read)) {
        types.Free();
        CleanUp();
        return false;
    }
    m_pGeomCursor = cursor;
    m_arrTileTypes.RemoveAll();
    m_arrTileTypes.CopyFrom(types);
    types.Free();
    m_arrTiles = std::move(tiles);
    m_fTurnTimer = 0.0f;
    // The highlighted cell belonged to the grid before the load.
    ClearMouse();
    // Follows the read because the sound's file name comes with the settings.
    ReloadSound();
    // A record may hold no tiles; the grid is then built from the sides just read.
    if (m_arrTiles.empty()) BuildGrid();
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

// Splits the object over two streams: settings and tiles go to the first, looks to the second.
bool CGGameTripleRectRotateLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    const bool written = WriteStream(state, kStateVersion, [this](CRecordTransfer& t) {
        TransferSettings(t);
        return TransferTiles(t, m_arrTiles);
    });
    const auto looks = [this](CRecordTransfer& r) {
        return TransferLooks(r, m_pGeomCursor, m_arrTileTypes, nullptr, false);
    };
    // The second stream is written even if the first failed; success needs both.
    return WriteStream(second, kStateVersion, looks) && written;
}

bool CGGameTripleRectRotateLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                                  CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    std::vector<CTile> tiles;
    const bool withState = IsOpen(state);
    // Either stream may be absent. Without the first, settings and tiles stay as they are and this
    // counts as read; without the second, the looks stay.
    bool read = !withState || ReadStream(*state, [&](CRecordTransfer& t) {
        return TransferSettings(t) && TransferTiles(t, tiles);
    });
    CGCountedRef<CGExpSimpleGeometryR> cursor = m_pGeomCursor;
    CGRefArray<CGExpSimpleGeometryR> types;
    // A failed first stream skips the second and leads to the clean-up below.
    const bool withLooks = read && IsOpen(second);
    if (withLooks) {
        read = ReadStream(*second, [&](CRecordTransfer& r) {
            return TransferLooks(r, cursor, types, renderer, loadResources);
        });
    }
    if (!ReadIntact(read)) {
        types.Free();
        CleanUp();
        return false;
    }
    if (withLooks) {
        m_pGeomCursor = cursor;
        m_arrTileTypes.RemoveAll();
        m_arrTileTypes.CopyFrom(types);
    }
    types.Free();
    if (withState) {
        m_arrTiles = std::move(tiles);
        ReloadSound();
        if (m_arrTiles.empty()) BuildGrid();
    }
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGGameTripleRectRotateLevelObject::GetPropertyRows() {
    using O = CGGameTripleRectRotateLevelObject;
    using R = TMiniGameRows<O>;
    // The tile list row is plain because its elements go through SetArrayElement, not through a
    // member row.
    static constexpr SPropertyRow kOwnRows[] = {
        R::Field<nEPT_Float, &O::m_fRotateTime>(u"m_fRotateTime", u"Rotate time"),
        R::Field<nEPT_Int, &O::m_nGenerateTurnCount>(u"m_nGenerateTurnCount", u"GenerateTurn Count"),
        TGameObjectRows<O>::Geometry<&O::m_pGeomCursor>(u"m_pGeomCursor", u"Select Cursor"),
        R::Plain(u"m_arrTileTypes", nEPT_Array, u"Tiles array"),
        R::SoundFile<&O::m_strSndFilename, &O::ReloadSound>(u"m_strSndFilename", u"Snd Filename"),
        R::Field<nEPT_Bool, &O::m_blEditMode>(u"m_blEditMode", u"Edit mode"),
        R::Button<&O::SaveSolved>(u"m_btnSaveTrueState", u"Save TRUE state"),
        R::Button<&O::SaveInitial>(u"m_btnSaveInitState", u"Save Init State"),
    };
    static constexpr auto kRows = PropertyRows_Join(GridRows(u"GameTripleRectRotate Level Object"), kOwnRows,
                                                    PuzzleRows_Tail<O>(u"__GameTripleRectRotate Level Object"));
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
