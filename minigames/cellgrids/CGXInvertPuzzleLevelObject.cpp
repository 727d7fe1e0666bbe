// The cross-invert grid: a click inverts a cell and its four neighbours.
#include "minigames/cellgrids/CGXInvertPuzzleLevelObject.h"

#include <algorithm>

#include "audio/CGBassSound.h"
#include "effects/particles/CParticleSystem.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/cellgrids/CellGridPieces.h"
#include "minigames/cellgrids/CellGridRecords.h"
#include "minigames/cellgrids/CellGridRows.h"
#include "minigames/cellgrids/CellGridRules.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// Whether an animation has stopped; an absent one counts as stopped.
bool Stopped(const CGCountedRef<CGSpriteAnimation>& animation) {
    return !animation || (animation->GetFlags() & CGSpriteAnimation::kFlagCycleEnded) != 0;
}

// Skips an absent animation, since either of the two may be unset. Only the paused bit is masked
// out; the other flags stay as Rewind leaves them.
void Rewind(const CGCountedRef<CGSpriteAnimation>& animation) {
    if (!animation) return;
    animation->Rewind();
    animation->SetFlags(animation->GetFlags() & ~CGSpriteAnimation::kFlagPaused);
}

}  // namespace

CGXInvertPuzzleLevelObject::CGXInvertPuzzleLevelObject()
    : CGMiniGameLevelObject(kKind, u"xinvert_", kFlags, kAvailableFlags, {}) {}

// The qualified call names this class's own CleanUp. A virtual call from a destructor would end
// here as well, because any derived part is already gone.
CGXInvertPuzzleLevelObject::~CGXInvertPuzzleLevelObject() { CGXInvertPuzzleLevelObject::CleanUp(); }

void CGXInvertPuzzleLevelObject::CleanUp() {
    // An empty CCells is absent, not merely of zero length, so a record written from this state
    // holds only the cleared present word for it.
    m_Cells = {};
    m_InitCells = {};
    DropEffectsAndSounds();
    m_pGeomPopTile.Release();
    m_pGeomNormTile.Release();
    m_pGeomSelectedPopTile.Release();
    m_pGeomSelectedNormTile.Release();
    m_pAnimationNorm.Release();
    m_pAnimationPop.Release();
    // Cleared together with the animations, so that a later Update does not finish a move whose
    // grid is gone.
    m_blAnimating = false;
    m_blMoveRead = false;
    CleanUpKeepingFlags();
    DropContexts();
}

// Gives the class id of the object that a named property holds, and 0 for a name that is not one
// of this class's object properties.
int32_t CGXInvertPuzzleLevelObject::GetPropertyClassID(const char16_t* name) {
    if (CellGrid_IsEffectName(name)) return 1;
    if (CellGrid_NameIs(
            name, {u"m_pGeomPopTile", u"m_pGeomNormTile", u"m_pGeomSelectedPopTile", u"m_pGeomSelectedNormTile"})) {
        return CGExpSimpleGeometryR::kClassID;
    }
    return CellGrid_NameIs(name, {u"m_pAnimationNorm", u"m_pAnimationPop"}) ? CGSpriteAnimation::kClassID : 0;
}

// ---- Board ----

bool CGXInvertPuzzleLevelObject::CellsFit() const {
    // The product is taken in 64 bits because 32 bits could wrap: 65536 x 65536 would become 0 and
    // match an empty array. An absent array fits any grid.
    const uint64_t n = uint64_t{m_dwNumColumns} * m_dwNumRows;
    return (!m_Cells.present || m_Cells.bytes.size() == n) && (!m_InitCells.present || m_InitCells.bytes.size() == n);
}

void CGXInvertPuzzleLevelObject::ComputePitch() {
    // A grid without columns or rows keeps its former pitch instead of dividing by zero.
    if (m_dwNumColumns == 0 || m_dwNumRows == 0) return;
    // One margin is taken off the width first, and each pitch then covers one margin plus one
    // tile. With a width of 100, a margin of 10 and 3 columns the pitch is (100 - 10) / 3 = 30: a
    // gap of 10 and a tile of 20, with the last 10 left as the right-hand margin.
    m_fCellSizeX = ((m_rcGame.right - m_rcGame.left) - m_fMarginH) / static_cast<float>(m_dwNumColumns);
    m_fCellSizeY = ((m_rcGame.bottom - m_rcGame.top) - m_fMarginV) / static_cast<float>(m_dwNumRows);
}

bool CGXInvertPuzzleLevelObject::Resize(int32_t columns, int32_t rows) {
    // Both sides are checked before anything is stored, so a refused size leaves the board as it
    // was.
    if (!CellGrid_SideFits(*this, columns) || !CellGrid_SideFits(*this, rows)) return false;
    // Compares the pair, not the cell count: going from 3 x 4 to 4 x 3 keeps 12 cells but changes
    // their rows and columns, so the layouts are cleared too.
    if (static_cast<uint32_t>(columns) != m_dwNumColumns || static_cast<uint32_t>(rows) != m_dwNumRows) {
        m_dwNumColumns = static_cast<uint32_t>(columns);
        m_dwNumRows = static_cast<uint32_t>(rows);
        const size_t n = size_t{m_dwNumColumns} * m_dwNumRows;
        m_Cells = {true, std::vector<uint8_t>(n, 0)};
        // The start is replaced along with the cells, which keeps both arrays at columns x rows,
        // the rule CellsFit checks after a load.
        m_InitCells = {true, std::vector<uint8_t>(n, 0)};
    }
    ComputePitch();
    return true;
}

// Cells are numbered row by row. In a 3 x 3 grid cell 4 gives 1, 3, 4, 5, 7, and the corner cell 0
// gives -1, -1, 0, 1, 3. The centre has to stay at index 2, where the mouse handlers look up the
// hovered cell.
void CGXInvertPuzzleLevelObject::CrossOf(int32_t cell, int32_t (&cross)[kCrossSize]) const {
    const auto columns = static_cast<int32_t>(m_dwNumColumns);
    const auto rows = static_cast<int32_t>(m_dwNumRows);
    cross[0] = Placement_CellNeighbour(cell, ECellDirection_Up, columns, rows);
    cross[1] = Placement_CellNeighbour(cell, ECellDirection_Left, columns, rows);
    cross[2] = cell;
    cross[3] = Placement_CellNeighbour(cell, ECellDirection_Right, columns, rows);
    cross[4] = Placement_CellNeighbour(cell, ECellDirection_Down, columns, rows);
}

bool CGXInvertPuzzleLevelObject::AnyPopped() const {
    // Testing for exactly 1 is enough, because inversion and reading store only 0 or 1. An empty
    // grid has nothing popped, which is why BoardSolved tests for emptiness separately.
    return std::any_of(m_Cells.bytes.begin(), m_Cells.bytes.end(), [](uint8_t b) { return b == 1; });
}

int32_t CGXInvertPuzzleLevelObject::CellAt(float x, float y) {
    // The pitch must be positive before it divides below; it is not when the margin takes up the
    // whole rect.
    if (!HitTest(x, y, nullptr) || !m_Cells.present || m_fCellSizeX <= 0.0f || m_fCellSizeY <= 0.0f) return -1;
    const CGVector3 centre = CellGrid_RectCentre(m_vPos, m_rcGame);
    // Turns the scene point into a distance from the rect's left edge, the reverse of the origin
    // that Render pushes before it draws.
    const float gx = x - centre.x - m_rcGame.left;
    const float gy = y - centre.y - m_rcGame.top;
    const float column = gx / m_fCellSizeX;
    const float row = gy / m_fCellSizeY;
    // Written so that a point that is not a number finds no cell.
    if (!(column >= 0.0f && row >= 0.0f)) return -1;
    // Rejects the margin strip after the last column or row. With a width of 100, a margin of 10
    // and 3 columns, an offset of 95 gives 95 / 30 = 3.17 and no cell, while an offset of 5 falls
    // in the gap before the first tile and still counts as column 0.
    if (!(column < static_cast<float>(m_dwNumColumns) && row < static_cast<float>(m_dwNumRows))) return -1;
    // Both values are at least 0 here, so the casts round down: row 1.4 and column 2.9 in a grid
    // of 3 columns give 1 * 3 + 2 = 5.
    return static_cast<int32_t>(row) * static_cast<int32_t>(m_dwNumColumns) + static_cast<int32_t>(column);
}

// ---- Play ----

void CGXInvertPuzzleLevelObject::Init() {
    ComputePitch();
    // Copies the bytes only when both arrays are present, so an absent start leaves the cells
    // alone. The solved flag and a move under way are not touched here.
    if (m_Cells.present && m_InitCells.present) m_Cells.bytes = m_InitCells.bytes;
}

void CGXInvertPuzzleLevelObject::SaveInitData() {
    // The reverse of Init. Afterwards the two arrays are equal, so PlayUnderWay no longer sees the
    // cells as moved.
    if (m_Cells.present && m_InitCells.present) m_InitCells.bytes = m_Cells.bytes;
}

void CGXInvertPuzzleLevelObject::ResetGame() {
    // A solved game ignores a reset, so its finished grid stays in place.
    if (m_blSolved) return;
    PlaySound(m_pResetSound.Peek());
    Init();
}

void CGXInvertPuzzleLevelObject::Skip() {
    // No popped cell is what solved means, so zeroing the cells is enough. The start layout is
    // kept.
    std::fill(m_Cells.bytes.begin(), m_Cells.bytes.end(), uint8_t{0});
    // A skip during a move's animations ends them: the skipped grid stays
    // solved instead of taking the move afterwards.
    m_blAnimating = false;
    // Left set, this would make the next animated move end at its first Update without playing.
    m_blMoveRead = false;
    PlaySound(m_pEffectSound.Peek());
    Complete();
    m_blSolved = true;
}

void CGXInvertPuzzleLevelObject::InvertAndCheck() {
    // An animated move uses the copy taken at the click, because OnMouseLeave may have emptied the
    // hovered cross before the animations stop.
    int32_t* cross = m_blUseAnimations ? m_arrPressed : m_arrHover;
    for (int32_t i = 0; i < kCrossSize; ++i) {
        const int32_t cell = cross[i];
        // Skips the -1 entries of a cross at the grid's edge, or of one with no cell under the
        // mouse.
        if (cell < 0 || static_cast<size_t>(cell) >= m_Cells.bytes.size()) continue;
        uint8_t& value = m_Cells.bytes[static_cast<size_t>(cell)];
        // Inverting the same cross twice restores the grid. In a 3 x 3 grid with 1, 3, 4, 5 and 7
        // popped, a move on cell 4 clears them and solves it.
        value = value == 0 ? 1 : 0;
    }
    PlaySound(m_pEffectSound.Peek());
    // An unsolved grid keeps its hovered cross, so another click without moving the mouse acts on
    // the same cell.
    if (AnyPopped()) return;
    m_blSolved = true;
    std::fill(cross, cross + kCrossSize, -1);
    Complete();
}

bool CGXInvertPuzzleLevelObject::OnMouseLeave(float, float, uint32_t) {
    // With no hovered cell Render draws no selected tiles. The pressed cross is left alone, so a
    // move that is still animating finishes on its own cells.
    std::fill(std::begin(m_arrHover), std::end(m_arrHover), -1);
    return false;
}

bool CGXInvertPuzzleLevelObject::OnMouseMove(float x, float y, uint32_t) {
    // The hovered cross is frozen while a move animates, and after solving it follows the mouse
    // only in edit mode.
    if (m_blAnimating || (m_blSolved && !m_blEditMode)) return false;
    const int32_t cell = CellAt(x, y);
    // A point that hits no cell keeps the last cross; OnMouseLeave is what empties it. Staying
    // inside the same cell returns false, so true means the cross changed.
    if (cell < 0 || cell == m_arrHover[2]) return false;
    CrossOf(cell, m_arrHover);
    return true;
}

bool CGXInvertPuzzleLevelObject::OnMouseLBtnDown(float, float, uint32_t) {
    if (m_blEditMode) {
        // The click's own coordinates are unused: the target is the centre of the cross that the
        // last OnMouseMove stored.
        const int32_t cell = m_arrHover[2];
        if (cell < 0 || static_cast<size_t>(cell) >= m_Cells.bytes.size()) return false;
        uint8_t& value = m_Cells.bytes[static_cast<size_t>(cell)];
        value = value == 0 ? 1 : 0;
        // The edited grid may have popped cells again, so the solved state and the completion
        // flags are withdrawn together.
        m_blSolved = false;
        SetFlags(0, kLevObjCompletionFlags & m_nAvailableFlags);
        return false;
    }
    // A grid without cells (none read, or of zero columns or rows) takes no move.
    if (m_blSolved || m_blAnimating || m_Cells.bytes.empty()) return false;
    if (m_blUseAnimations) {
        // Fixes the cells of this move; from here on InvertAndCheck, Render and the saved records
        // work from the copy.
        std::copy(std::begin(m_arrHover), std::end(m_arrHover), m_arrPressed);
        // Both animations are rewound because one cross can hold normal and popped cells at once,
        // each kind showing its own animation.
        Rewind(m_pAnimationNorm);
        Rewind(m_pAnimationPop);
        // Hands the move to Update, which inverts the cells later. Until then further clicks and
        // hover changes are refused.
        m_blAnimating = true;
        return true;
    }
    InvertAndCheck();
    return true;
}

void CGXInvertPuzzleLevelObject::ExecuteEvent(CGEvent* event) {
    // The helper runs the matching callback for a skip or reset event and reports whether it did;
    // other events go on to CGLevelObject.
    if (!CellGrid_SkipOrReset(event, [this] { Skip(); }, [this] { ResetGame(); })) CGLevelObject::ExecuteEvent(event);
}

bool CGXInvertPuzzleLevelObject::Update(int32_t frameId, float seconds) {
    const bool result = CGLevelObject::Update(frameId, seconds);
    if (!m_blAnimating) return result;
    // The two animations are shared by the cells of the cross, so each is advanced once per frame
    // here and not per cell in Render.
    if (m_pAnimationNorm) m_pAnimationNorm->Update(seconds, nullptr, nullptr);
    if (m_pAnimationPop) m_pAnimationPop->Update(seconds, nullptr, nullptr);
    // Waits for both animations even if the cross shows only one of them. With neither set, the
    // move ends at the first Update after the click.
    if (m_blMoveRead || (Stopped(m_pAnimationNorm) && Stopped(m_pAnimationPop))) {
        // Both flags go down before the inversion, so the grid is already out of the move when
        // InvertAndCheck completes the game.
        m_blAnimating = false;
        m_blMoveRead = false;
        InvertAndCheck();
    }
    return result;
}

// ---- Drawing and resources ----

CGVector3 CGXInvertPuzzleLevelObject::CellPoint(int32_t cell) const {
    // The divisor must not be 0, which Render ensures by testing the column count in its loop.
    const auto columns = static_cast<int32_t>(m_dwNumColumns);
    const auto column = static_cast<float>(cell % columns);
    const auto row = static_cast<float>(cell / columns);
    // Skips the leading margin and the whole pitches before the cell, then half a tile. With left
    // -50, margin 10 and pitch 30, column 1 gives -50 + 10 + 30 + 10 = 0, the middle of a 3-column
    // grid.
    return {m_rcGame.left + m_fMarginH + column * m_fCellSizeX + (m_fCellSizeX - m_fMarginH) * 0.5f,
            m_rcGame.top + m_fMarginV + row * m_fCellSizeY + (m_fCellSizeY - m_fMarginV) * 0.5f, m_vPos.z};
}

bool CGXInvertPuzzleLevelObject::InPressed(int32_t cell) const {
    // The caller passes cells from 0 up, so unused -1 entries do not match.
    return std::find(std::begin(m_arrPressed), std::end(m_arrPressed), cell) != std::end(m_arrPressed);
}

void CGXInvertPuzzleLevelObject::DrawTile(CGERenderer* renderer, int32_t cell, CGExpSimpleGeometryR* pop,
                                          CGExpSimpleGeometryR* norm) {
    // The cell is not range-checked here; both loops in Render keep it below the cell count. A
    // tile without geometry draws nothing.
    CGExpSimpleGeometryR* tile = m_Cells.bytes[static_cast<size_t>(cell)] != 0 ? pop : norm;
    if (tile) CellGrid_DrawAt(renderer, CellPoint(cell), 0.0f, [&] { tile->Render(renderer); });
}

bool CGXInvertPuzzleLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, CellGrid_RectCentre(m_vPos, m_rcGame), true);
    const float alpha = GetEffectiveAlpha();
    const auto count = static_cast<int32_t>(m_Cells.bytes.size());
    for (int32_t cell = 0; cell < count && m_dwNumColumns > 0; ++cell) {
        // A cell in the move shows an animation in place of its tile, chosen by its value before
        // the inversion. If that animation is absent, the cell stays blank until the move ends.
        if (m_blAnimating && InPressed(cell)) {
            CGSpriteAnimation* animation =
                m_Cells.bytes[static_cast<size_t>(cell)] != 0 ? m_pAnimationPop.Peek() : m_pAnimationNorm.Peek();
            if (animation) CellGrid_DrawAt(renderer, CellPoint(cell), 0.0f, [&] { animation->Render(renderer); });
            continue;
        }
        DrawTile(renderer, cell, m_pGeomPopTile.Peek(), m_pGeomNormTile.Peek());
    }
    // The selected tiles are drawn over the plain ones already rendered. They are left out during
    // an animated move, where they would cover the animations.
    if (!(m_blAnimating && m_blUseAnimations)) {
        for (int32_t cell : m_arrHover) {
            if (cell >= 0 && cell < count) {
                DrawTile(renderer, cell, m_pGeomSelectedPopTile.Peek(), m_pGeomSelectedNormTile.Peek());
            }
        }
    }
    if (m_blDrawRect) {
        renderer->ApplyTransforms();
        renderer->DrawRectFrame(ColorARGB_WithAlpha(0xFF8040u, alpha), m_rcGame);
    }
    PopOrigin(renderer);
    return false;
}

// ---- Records ----

// A present word and, when set, a byte count (columns x rows) and the bytes.
bool CGXInvertPuzzleLevelObject::TransferCells(CRecordTransfer& t, CCells& cells) {
    bool present = cells.present;
    if (!t.Bool32(present)) return false;
    // Drops the old bytes as well as the flag, so an array read as absent keeps nothing of the
    // former grid.
    if (t.IsReading()) cells = {present, {}};
    if (!present) return true;
    auto count = static_cast<int32_t>(cells.bytes.size());
    if (!t.Count(count, 1)) return false;
    if (t.IsReading()) {
        // Needs the columns and rows of the same record to be read already. The count is matched
        // against them before the array is allocated.
        if (!t.Check(static_cast<uint64_t>(count) == uint64_t{m_dwNumColumns} * m_dwNumRows)) return false;
        cells.bytes.assign(static_cast<size_t>(count), 0);
    }
    for (uint8_t& b : cells.bytes) {
        bool popped = b != 0;
        if (!t.Bool(popped)) return false;
        // Reading stores exactly 0 or 1, which AnyPopped relies on; writing leaves the cell as it
        // is.
        b = t.IsReading() ? (popped ? 1 : 0) : b;
    }
    return t.Ok();
}

// The fields from the name to the margins, then both cell arrays.
bool CGXInvertPuzzleLevelObject::TransferScalars(CRecordTransfer& t, bool stateLayout) {
    // The frame goes first because TransferCells checks its counts against the columns and rows.
    // Only the saved state has the cells directly after it; the level record puts the tiles in
    // between, so TransferRecord moves the cells itself.
    CellGrid_TransferFrame(t, *this, &m_blSolved);
    if (!stateLayout) return t.Ok();
    return TransferCells(t, m_Cells) && TransferCells(t, m_InitCells);
}

// Pop, selected pop and selected normal tiles.
bool CGXInvertPuzzleLevelObject::TransferGeometries(CRecordTransfer& t, bool createNow) {
    Placement_GeometryEntry(t, m_pGeomPopTile, m_pRenderer, createNow);
    Placement_GeometryEntry(t, m_pGeomSelectedPopTile, m_pRenderer, createNow);
    return Placement_GeometryEntry(t, m_pGeomSelectedNormTile, m_pRenderer, createNow);
}

bool CGXInvertPuzzleLevelObject::TransferParticles(CRecordTransfer& t, bool createNow) {
    return GameFields_ParticlePair(t, m_pPSEffect, m_pPSSelectEffect, m_pRenderer, createNow);
}

// The animation count (0 .. 2), then that many animations: normal first.
bool CGXInvertPuzzleLevelObject::TransferAnimations(CRecordTransfer& t, CGSndManager* sound, bool createNow) {
    int32_t count = kAnimations;
    if (!t.Int32(count) || !t.Check(count >= 0 && count <= kAnimations)) return false;
    CGCountedRef<CGSpriteAnimation>* animations[] = {&m_pAnimationNorm, &m_pAnimationPop};
    // A record with a smaller count leaves the remaining animations untouched. Writing uses the
    // full count of two, whether or not both are set.
    for (int32_t i = 0; i < count; ++i) GameFields_Animation(t, *animations[i], m_pRenderer, sound, createNow);
    return t.Ok();
}

// The level record after the base's; from version 2 the animations and the
// normal tile.
bool CGXInvertPuzzleLevelObject::TransferRecord(CRecordTransfer& t, CGSndManager* sound, bool createNow) {
    // The chain is the order of the fields in the stream, for reading and writing alike, and stops
    // at the first failure. A new field belongs behind a version test, or older records would be
    // read out of step.
    const bool read = t.Version() && TransferScalars(t, false) && TransferGeometries(t, createNow) &&
                      TransferCells(t, m_Cells) && TransferCells(t, m_InitCells) && TransferParticles(t, createNow) &&
                      t.String(m_strSndFilename) && t.String(m_strSndResetFilename);
    if (!read || !t.From(2)) return read;
    return t.Bool(m_blUseAnimations) && TransferAnimations(t, sound, createNow) &&
           Placement_GeometryEntry(t, m_pGeomNormTile, m_pRenderer, createNow);
}

bool CGXInvertPuzzleLevelObject::TransferMove(CRecordTransfer& t) {
    t.Bool32(m_blAnimating);
    // The cells must be transferred before this, since the check below measures the cross against
    // their count. In a grid of 9 cells an entry may be -1 to 8.
    for (int32_t& cell : m_arrPressed) t.Int32(cell);
    const auto count = static_cast<int64_t>(m_Cells.bytes.size());
    return t.Check(std::all_of(std::begin(m_arrPressed), std::end(m_arrPressed),
                               [count](int32_t cell) { return cell >= -1 && cell < count; }));
}

bool CGXInvertPuzzleLevelObject::PlayUnderWay() const {
    // A game moved back to its exact start counts as not under way. Without a start layout only
    // the two flags decide.
    return m_blSolved || m_blAnimating || (m_InitCells.present && m_Cells.bytes != m_InitCells.bytes);
}

bool CGXInvertPuzzleLevelObject::Save(CGFile* file) {
    // The version chosen here also decides how the record loads: the older one returns to the
    // start, the newer one keeps the cells and adds the move.
    return SaveRecord(file, PlayUnderWay() ? kPlayRecordVersion : kRecordVersion,
                      [this](CRecordTransfer& t, bool createNow) {
                          return TransferRecord(t, nullptr, createNow) &&
                                 (!t.From(kPlayRecordVersion) || TransferMove(t));
                      });
}

bool CGXInvertPuzzleLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    // Both cell arrays must match the grid read; a game under way adds its move.
    bool played = false;
    const RecordPart part = [this, sound, &played](CRecordTransfer& t, bool createNow) {
        // The sizes are checked once both arrays are in, and before the move, whose cross refers
        // to the cells.
        if (!TransferRecord(t, sound, createNow) || !CellsFit()) return false;
        played = t.From(kPlayRecordVersion);
        return !played || TransferMove(t);
    };
    // A record without a move does not touch this flag, so one left from an earlier game has to be
    // cleared first.
    m_blAnimating = false;
    if (!LoadRecord(file, renderer, sound, loadResources, part)) return false;
    FetchSounds();
    if (!played) {
        Init();
        m_blSolved = TrustedSolved(m_blSolved);
        return true;
    }
    // The cells as played; a move under way ends at the next frame.
    ComputePitch();
    // The record does not say how far the animations had run, so the move cannot resume. Update
    // sees this flag and inverts the cross without waiting.
    m_blMoveRead = m_blAnimating;
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

bool CGXInvertPuzzleLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    // LoadState reads the fields in this same order, so a change here needs its counterpart there.
    t.Version();
    TransferScalars(t, true);
    t.String(m_strSndFilename);
    t.String(m_strSndResetFilename);
    t.Bool(m_blUseAnimations);
    int32_t count = kAnimations;
    t.Int32(count);
    // These words tell LoadState which animations to create, and the same values decide below
    // which ones follow in the second stream.
    bool normPresent = static_cast<bool>(m_pAnimationNorm);
    bool popPresent = static_cast<bool>(m_pAnimationPop);
    t.Bool32(normPresent);
    t.Bool32(popPresent);
    TransferMove(t);
    return EndWithSecondStream(t, second, 1, [&](CRecordTransfer& r) {
        TransferGeometries(r, false);
        TransferParticles(r, false);
        Placement_GeometryEntry(r, m_pGeomNormTile, nullptr, false);
        if (normPresent) r.Check(CGSpriteAnimation::SaveState(second, state, m_pAnimationNorm.Peek()));
        if (popPresent) r.Check(CGSpriteAnimation::SaveState(second, state, m_pAnimationPop.Peek()));
    });
}

bool CGXInvertPuzzleLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                           bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t count = 0;
    bool present[kAnimations] = {false, false};
    bool read = t.Version() && TransferScalars(t, true) && t.String(m_strSndFilename) &&
                t.String(m_strSndResetFilename) && t.Bool(m_blUseAnimations) && t.Int32(count) &&
                t.Check(count >= 0 && count <= kAnimations);
    for (int32_t i = 0; read && i < count; ++i) read = t.Bool32(present[i]);
    // From version 2 the move under way; older states hold none.
    m_blAnimating = false;
    // Empties the cross of an earlier game, which an older state would otherwise leave in place.
    std::fill(std::begin(m_arrPressed), std::end(m_arrPressed), -1);
    if (read && t.From(kStateVersion)) read = TransferMove(t);
    if (read) FetchSounds();
    CGCountedRef<CGSpriteAnimation>* animations[] = {&m_pAnimationNorm, &m_pAnimationPop};
    for (int32_t i = 0; read && i < count; ++i) {
        // The object has to exist before the second stream is read, because the animation's
        // LoadState fills an existing one. It is created even when that stream is not open.
        if (present[i]) animations[i]->Adopt(new CGSpriteAnimation());
    }
    const bool resources = IsOpen(second);
    if (read && resources) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        // Follows the writing order of SaveState: tiles, particles, the normal tile, then the
        // animations that were present.
        read = r.Version() && TransferGeometries(r, loadResources) && TransferParticles(r, loadResources) &&
               Placement_GeometryEntry(r, m_pGeomNormTile, renderer, loadResources);
        for (int32_t i = 0; read && i < count; ++i) {
            if (!present[i]) continue;
            read = CGSpriteAnimation::LoadState(state, animations[i]->Peek(), second, renderer, sound, loadResources);
        }
    }
    // One exit for failures from either stream, so a partly read grid does not go on to play.
    if (!ReadIntactOrCleanUp(read)) return false;
    // The saved cells are the game as it stood: no Init; a move under way
    // ends at the next frame.
    ComputePitch();
    m_blMoveRead = m_blAnimating;
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

// ---- Properties ----

const SEditChoices* CGXInvertPuzzleLevelObject::FindEnum(const char16_t*) { return nullptr; }

const CPropertyRowTable& CGXInvertPuzzleLevelObject::GetPropertyRows() {
    using O = CGXInvertPuzzleLevelObject;
    using R = TCellGridRows<O>;
    static constexpr SPropertyRow kGroup[] = {R::Group(u"X-Invert Puzzle Level Object")};
    static constexpr SPropertyRow kLooks[] = {
        R::Geometry<&O::m_pGeomPopTile>(u"m_pGeomPopTile", u"Pop Tile"),
        R::Geometry<&O::m_pGeomNormTile>(u"m_pGeomNormTile", u"Norm Tile"),
        R::Geometry<&O::m_pGeomSelectedPopTile>(u"m_pGeomSelectedPopTile", u"Selected Pop Tile"),
        R::Geometry<&O::m_pGeomSelectedNormTile>(u"m_pGeomSelectedNormTile", u"Selected Norm Tile"),
        R::Field<nEPT_Bool, &O::m_blUseAnimations>(u"m_blUseAnimations", u"Use Animation"),
        R::Animation<&O::m_pAnimationNorm>(u"m_pAnimationNorm", u"Animation Norm"),
        R::Animation<&O::m_pAnimationPop>(u"m_pAnimationPop", u"Animation Pop"),
        R::Button<&O::SaveInitData>(u"m_btnSaveInitData", u"Save init data"),
    };
    static constexpr SPropertyRow kTail[] = {
        R::End(u"__X-Invert Puzzle Level Object"),
    };
    // The rows are joined in the order given. Edits of the sides go through Resize and edits of
    // the margins through ComputePitch, so the cell arrays and the pitch follow the change.
    static constexpr auto kRows = PropertyRows_Join(
        kGroup, R::Place(), R::template ResizedSides<&O::Resize>(), R::template Margins<&O::ComputePitch>(),
        R::CellSizes(), R::DrawAndEdit(), R::EffectsAndSounds(), kLooks, R::template PlayButtons<&O::Init>(), kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
