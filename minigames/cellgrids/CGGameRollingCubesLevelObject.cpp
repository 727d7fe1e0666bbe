// Rolling cubes: eight cubes rolled around one empty cell of a 3 x 3 board.
#include "minigames/cellgrids/CGGameRollingCubesLevelObject.h"

#include <cmath>
#include <functional>

#include "audio/CGBassSound.h"
#include "effects/particles/CParticleSystem.h"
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

using Cubes = CGGameRollingCubesLevelObject;

CGGameRollingCubesLevelObject::CGGameRollingCubesLevelObject()
    : CGMiniGameLevelObject(kKind, u"rolling_cubes_", kFlags, kAvailableFlags, {}) {}

CGGameRollingCubesLevelObject::~CGGameRollingCubesLevelObject() { CGGameRollingCubesLevelObject::CleanUp(); }

// Leaves a board that could be played again, not a blank one: both sides return to 3 and the cells
// to the start position.
void CGGameRollingCubesLevelObject::CleanUp() {
    DropEffectsAndSounds();
    m_arrGeometry.RemoveAll();
    m_dwNumColumns = kSide;
    m_dwNumRows = kSide;
    FillBoard(kStartFace);
    CleanUpKeepingFlags();
    DropContexts();
}

int32_t CGGameRollingCubesLevelObject::GetPropertyClassID(const char16_t* name) {
    return CellGrid_IsEffectName(name) ? 1 : 0;
}

// The margins come off the whole board once, and Render gives half of each back as an inset. A
// rect 320 wide with a horizontal margin of 20 gives cells (320 - 20) / 3 = 100 wide.
void CGGameRollingCubesLevelObject::ComputeCellSize() {
    m_fCellSizeX = (m_rcGame.right - m_rcGame.left - m_fMarginH) / static_cast<float>(kSide);
    m_fCellSizeY = (m_rcGame.bottom - m_rcGame.top - m_fMarginV) / static_cast<float>(kSide);
}

// ---- Play ----

void CGGameRollingCubesLevelObject::FillBoard(int32_t face) {
    for (int32_t& value : m_arrBoard) value = face;
    // 9 / 2 is 4, which is row 1 x 3 + column 1. The two fields below must name this same cell, or
    // BoardIsValid rejects the board and Roll moves cubes to the wrong place.
    m_arrBoard[kCells / 2] = kEmpty;
    m_nEmptyColumn = 1;
    m_nEmptyRow = 1;
}

void CGGameRollingCubesLevelObject::Init() {
    ComputeCellSize();
    FillBoard(kStartFace);
}

void CGGameRollingCubesLevelObject::Skip() {
    // The solved position is written straight in, with no rolls, so it also serves a board in the
    // middle of play.
    FillBoard(kSolvedFace);
    PlaySound(m_pRollSound.Peek());
    Complete();
    m_blCompleted = true;
}

void CGGameRollingCubesLevelObject::ResetGame() {
    if (m_blCompleted) return;
    PlaySound(m_pResetSound.Peek());
    Init();
}

// The loop accepts the empty value in any cell, so it is the centre test that turns down eight
// solved faces with the gap elsewhere. The result relies on the board holding a single empty cell,
// which FillBoard and Roll maintain.
bool CGGameRollingCubesLevelObject::IsSolved() const {
    if (m_arrBoard[kCells / 2] != kEmpty) return false;
    for (int32_t value : m_arrBoard) {
        if (value != kSolvedFace && value != kEmpty) return false;
    }
    return true;
}

bool CGGameRollingCubesLevelObject::BoardIsValid() const {
    // The bounds are tested first because the last line of the method uses both fields as an index
    // into the board.
    if (m_nEmptyColumn < 0 || m_nEmptyColumn >= kSide || m_nEmptyRow < 0 || m_nEmptyRow >= kSide) return false;
    int32_t empties = 0;
    for (int32_t value : m_arrBoard) {
        if (value < 0 || value > kEmpty) return false;
        empties += value == kEmpty ? 1 : 0;
    }
    // Counting alone is not enough, since Roll finds the gap through the fields and not by
    // searching. With column 2 and row 1 the empty value must stand at index 1 x 3 + 2 = 5.
    return empties == 1 && m_arrBoard[m_nEmptyRow * kSide + m_nEmptyColumn] == kEmpty;
}

int32_t CGGameRollingCubesLevelObject::CellAt(float x, float y) {
    // A cell size of zero, as before the first ComputeCellSize, would make the divisions below
    // meaningless.
    if (!HitTest(x, y, nullptr) || m_fCellSizeX == 0.0f || m_fCellSizeY == 0.0f) return -1;
    const CGVector2 point = BoardPoint(x, y);
    const float column = std::trunc(point.x / m_fCellSizeX);
    const float row = std::trunc(point.y / m_fCellSizeY);
    // The range is tested on the floats, before the conversion, because converting a float that
    // does not fit an int is undefined. Written as a negation, the test also turns away NaN. With
    // cells of 100 x 100, the board point (250, 120) gives column 2, row 1 and so cell 5.
    if (!(column >= 0.0f && column < static_cast<float>(kSide) && row >= 0.0f && row < static_cast<float>(kSide))) {
        return -1;
    }
    return static_cast<int32_t>(row) * kSide + static_cast<int32_t>(column);
}

// The cell must lie in 0 .. 8, as CellAt returns it once -1 is excluded; the index is not checked
// here.
bool CGGameRollingCubesLevelObject::Roll(int32_t cell) {
    const int32_t c = cell % kSide;
    const int32_t r = cell / kSide;
    int32_t direction = -1;
    // The direction is the way the cube moves, not the side it lies on: a cube below the gap moves
    // up. From the start board cell 7 gets direction 0, so its face 5 becomes kRoll[0][5] = 0 in
    // cell 4, and cell 7 becomes the gap. Rolling it back down gives kRoll[1][0] = 5 again.
    if (c == m_nEmptyColumn && r == m_nEmptyRow + 1) direction = 0;
    if (c == m_nEmptyColumn && r == m_nEmptyRow - 1) direction = 1;
    if (r == m_nEmptyRow && c == m_nEmptyColumn - 1) direction = 2;
    if (r == m_nEmptyRow && c == m_nEmptyColumn + 1) direction = 3;
    // Diagonal cells, cells further off and the gap itself match none of the four cases, and the
    // board stays as it was.
    if (direction < 0) return false;
    const int32_t face = m_arrBoard[cell];
    // The gap fields still name the old gap here, so they may change only after this write. A
    // value outside 0 .. 5 moves unchanged, because the table has no entry for it.
    m_arrBoard[m_nEmptyRow * kSide + m_nEmptyColumn] = face >= 0 && face < kEmpty ? kRoll[direction][face] : face;
    m_arrBoard[cell] = kEmpty;
    m_nEmptyColumn = c;
    m_nEmptyRow = r;
    return true;
}

bool CGGameRollingCubesLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_blCompleted) return true;
    const int32_t cell = CellAt(x, y);
    // A click that misses the board or hits a cube that cannot roll is still reported as handled,
    // but makes no sound.
    if (cell < 0 || !Roll(cell)) return true;
    PlaySound(m_pRollSound.Peek());
    if (!IsSolved()) return true;
    Complete();
    m_blCompleted = true;
    return true;
}

void CGGameRollingCubesLevelObject::ExecuteEvent(CGEvent* event) {
    if (!CellGrid_SkipOrReset(event, [this] { Skip(); }, [this] { ResetGame(); })) CGLevelObject::ExecuteEvent(event);
}

bool CGGameRollingCubesLevelObject::Update(int32_t frameId, float seconds) {
    const bool result = CGLevelObject::Update(frameId, seconds);
    // A roll is finished within Roll itself, so no cube motion needs time here; just the effect
    // does.
    if (m_pPSSelectEffect) m_pPSSelectEffect->Update(seconds, nullptr, nullptr);
    return result;
}

// ---- Drawing and resources ----

bool CGGameRollingCubesLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    // Each push needs the PopOrigin at the end, so the null check returns before it and the loop
    // skips cells with continue instead of leaving the method.
    PushOrigin(renderer, CellGrid_RectCentre(m_vPos, m_rcGame), true);
    const float w = m_rcGame.right - m_rcGame.left;
    const float h = m_rcGame.bottom - m_rcGame.top;
    for (int32_t cell = 0; cell < kCells; ++cell) {
        const int32_t face = m_arrBoard[cell];
        // The test against the empty value keeps the gap blank even if the palette has an entry 6.
        // A palette that is too short leaves the cubes with the missing faces undrawn.
        if (face < 0 || face >= kEmpty || face >= m_arrGeometry.GetCount()) continue;
        CGExpSimpleGeometryR* geometry = m_arrGeometry.GetItems()[face]->m_pGeometry.Peek();
        if (!geometry) continue;
        const auto c = static_cast<float>(cell % kSide);
        const auto r = static_cast<float>(cell / kSide);
        // Places are measured from the centre of the rect. With a width of 320, a margin of 20 and
        // cells of 100, column 0 lies at 0 + 50 + 10 - 160 = -100, column 1 at 0 and column 2 at
        // 100.
        const CGVector3 at{c * m_fCellSizeX + m_fCellSizeX / 2.0f + m_fMarginH / 2.0f - w / 2.0f,
                           r * m_fCellSizeY + m_fCellSizeY / 2.0f + m_fMarginV / 2.0f - h / 2.0f, 0.0f};
        CellGrid_DrawAt(renderer, at, 0.0f, [&] { geometry->Render(renderer); });
    }
    if (m_blDrawRect) CellGrid_DrawOutline(renderer, m_rcGame, GetEffectiveAlpha());
    PopOrigin(renderer);
    return false;
}

// ---- Records ----

// The fields from the name through the board. A board of another size than
// 3 x 3 fails the transfer.
bool CGGameRollingCubesLevelObject::TransferScalars(CRecordTransfer& t) {
    // The sides are held to 3 because m_arrBoard is a fixed array of nine values and every index
    // is computed with kSide.
    CellGrid_TransferFrame(t, *this, &m_blCompleted,
                           [](int32_t columns, int32_t rows) { return columns == kSide && rows == kSide; });
    t.Float(m_fSpeed);
    t.Int32(m_nEmptyColumn);
    t.Int32(m_nEmptyRow);
    for (int32_t& value : m_arrBoard) t.Int32(value);
    return t.Ok();
}

// The level record after the base's: the scalars, the face palette, the
// effects and the sound names.
bool CGGameRollingCubesLevelObject::TransferRecord(CRecordTransfer& t, bool createNow) {
    // The same chain reads and writes, so its order is the record's layout. It stops at the first
    // part that fails, and nothing after that is transferred.
    return t.Version() && TransferScalars(t) && EnvGeometry_TransferList(t, m_arrGeometry, m_pRenderer, createNow) &&
           GameFields_ParticlePair(t, m_pPSEffect, m_pPSSelectEffect, m_pRenderer, createNow) &&
           t.String(m_strSndFilename) && t.String(m_strSndResetFilename);
}

// There is nothing to add, since TransferScalars already carries the cells and the place of the
// gap.
bool CGGameRollingCubesLevelObject::TransferPlay(CRecordTransfer& t) { return t.Ok(); }

bool CGGameRollingCubesLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    t.Version();
    TransferScalars(t);
    t.String(m_strSndFilename);
    t.String(m_strSndResetFilename);
    int32_t count = m_arrGeometry.GetCount();
    t.Int32(count);
    CellGrid_WritePositions(t, m_arrGeometry);
    // The looks go to the second stream before the first one's result is examined, and the save
    // succeeds when both were written.
    const bool looks = CellGrid_WriteSceneryLooks(second, 1, m_pPSEffect, m_pPSSelectEffect, m_arrGeometry);
    return t.Ok() && looks;
}

bool CGGameRollingCubesLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                              CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t count = 0;
    bool read = t.Version() && TransferScalars(t) && t.String(m_strSndFilename) && t.String(m_strSndResetFilename);
    // The sounds can be fetched only now, since their names have just been read.
    if (read) FetchSounds();
    read = read && t.Count(count, 12) && t.Check(Placement_ListCountFits(count));
    read = read && CellGrid_ReadPositions(t, m_arrGeometry, count);
    // This decides how strict the board check is. With a resource stream open, a board that does
    // not hold is let through and ResumePlay replaces it with the start board; without one, the
    // load fails.
    const bool resources = IsOpen(second);
    read = read && CellGrid_ReadSceneryLooks(second, m_pPSEffect, m_pPSSelectEffect, m_arrGeometry, renderer,
                                             loadResources);
    // Without a resource stream the board read stays: it must hold.
    if (!ReadIntactOrCleanUp(read && (resources || BoardIsValid()))) return false;
    // The saved board is the game as it stood.
    ResumePlay();
    // Runs after ResumePlay, which may have put the start board back, so that the flag is looked
    // at with the board settled.
    TrustSolvedFlag();
    return true;
}

bool CGGameRollingCubesLevelObject::PlayUnderWay() const {
    if (m_blCompleted) return true;
    for (int32_t cell = 0; cell < kCells; ++cell) {
        // The board is compared with the start position and moves are not counted: a cube rolled
        // out and straight back shows face 5 again, and the game counts as not begun.
        if (m_arrBoard[cell] != (cell == kCells / 2 ? kEmpty : kStartFace)) return true;
    }
    return false;
}

void CGGameRollingCubesLevelObject::ResumePlay() {
    // The cell size follows from the rect and the margins, so it is worked out afresh for the
    // values just loaded.
    ComputeCellSize();
    if (!BoardIsValid()) FillBoard(kStartFace);
}

// ---- Properties ----

const CPropertyRowTable& CGGameRollingCubesLevelObject::GetPropertyRows() {
    using O = CGGameRollingCubesLevelObject;
    using R = TCellGridRows<O>;
    static constexpr SPropertyRow kGroup[] = {R::Group(u"Rolling Cubes Puzzle Level Object")};
    static constexpr SPropertyRow kSides[] = {
        R::ReadOnly<nEPT_Int, &O::m_dwNumColumns>(u"m_dwNumColumns", u"Num Columns in Matrix [read only]"),
        R::ReadOnly<nEPT_Int, &O::m_dwNumRows>(u"m_dwNumRows", u"Num Rows in Matrix [read only]"),
    };
    static constexpr SPropertyRow kSpeed[] = {R::Field<nEPT_Float, &O::m_fSpeed>(u"m_fSpeed", u"Speed")};
    // This name must match the one given to m_Faces in the header, by which FindElementArray finds
    // the list.
    static constexpr SPropertyRow kLooks[] = {
        R::Plain(u"m_arrGeometry", nEPT_Array, u"Geometries"),
    };
    static constexpr SPropertyRow kTail[] = {
        R::End(u"__Rolling Cubes Puzzle Level Object"),
    };
    // The rows keep the order in which they are joined. ComputeCellSize goes to the margin rows
    // because the cell size depends on the margins.
    static constexpr auto kRows = PropertyRows_Join(
        kGroup, R::Place(), kSides, R::template Margins<&O::ComputeCellSize>(), R::CellSizes(), kSpeed,
        R::DrawAndEdit(), R::EffectsAndSounds(), kLooks, R::template PlayButtons<&O::Init>(), kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
