// The sliding marker: slides cell by cell until a border or the edge.
#include "minigames/cellgrids/CGOrboxPuzzleLevelObject.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/cellgrids/CellGridPieces.h"
#include "minigames/cellgrids/CellGridRecords.h"
#include "minigames/cellgrids/CellGridRows.h"
#include "minigames/cellgrids/CellGridRules.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using OrboxPuzzleGame = CGOrboxPuzzleLevelObject;
using OrboxCell = CGOrboxPuzzleElement;

// The directions serve both as single values and as bits that are combined in masks, so each must
// be a separate bit. The order here is also the order in which the arrows are drawn.
constexpr int32_t kDirections[] = {ECellDirection_Up, ECellDirection_Down, ECellDirection_Left, ECellDirection_Right};
constexpr float kPi = 3.14159265f;

// Takes one direction, not a mask. The default branch stands for right, and a combination of bits
// would end up there too.
int32_t Opposite(int32_t direction) {
    switch (direction) {
        case ECellDirection_Up: return ECellDirection_Down;
        case ECellDirection_Down: return ECellDirection_Up;
        case ECellDirection_Left: return ECellDirection_Right;
        default: return ECellDirection_Left;
    }
}

// Reads the four flags directly, whereas SlideFrom reads m_nBorderMask. The two agree as long as
// UpdateMask runs after a flag changes.
bool HasBorder(const OrboxCell& cell, int32_t direction) {
    switch (direction) {
        case ECellDirection_Up: return cell.m_blUp;
        case ECellDirection_Down: return cell.m_blDown;
        case ECellDirection_Left: return cell.m_blLeft;
        default: return cell.m_blRight;
    }
}

// An arrow's turn about z: up, down, left, right.
float ArrowAngle(int32_t direction) {
    // Y grows downward, as row 0 is at the top, so a negative quarter turn points up. An arrow
    // that is not turned has to point right.
    switch (direction) {
        case ECellDirection_Up: return -kPi / 2.0f;
        case ECellDirection_Down: return kPi / 2.0f;
        case ECellDirection_Left: return kPi;
        default: return 0.0f;
    }
}

// Moves one component toward its target; true when it passed and snapped.
// A component or target that is not finite is put on its target at once,
// since no step of time brings it there; a step too small for the value's
// precision still moves it (Wait_MotionStep).
bool Approach(float& value, float target, float step) {
    if (!std::isfinite(value) || !std::isfinite(target)) {
        value = target;
        return true;
    }
    // Only passing the target counts as the end. From 0 toward 100 in steps of 60 the value
    // becomes 60 and the result is false; the next step gives 120, which is set back to 100 with
    // the result true. Landing on 100 exactly gives false, and MoveMarker's distance test catches
    // that case.
    if (value < target) {
        value = Wait_MotionStep(value, step);
        if (value <= target) return false;
    } else if (value > target) {
        value = Wait_MotionStep(value, -step);
        if (value >= target) return false;
    } else {
        // An axis already in place must not report an end. In a slide to the right y equals its
        // target from the start, and true here would end the slide on its first step.
        return false;
    }
    value = target;
    return true;
}

}  // namespace

// ---- Cell ----

OrboxCell::CGOrboxPuzzleElement() = default;
OrboxCell::~CGOrboxPuzzleElement() = default;

// Packs the four flags into one value, so that SlideFrom can test a direction with a single bit
// operation. It must run after each change of a flag: SetBorder calls it for edits and Layout for
// the cells of the board.
void OrboxCell::UpdateMask() {
    m_nBorderMask = (m_blUp ? ECellDirection_Up : 0) | (m_blDown ? ECellDirection_Down : 0) |
                    (m_blLeft ? ECellDirection_Left : 0) | (m_blRight ? ECellDirection_Right : 0);
}

// The mask is stored beside the flags it comes from, but the flags decide: Init and ResumePlay go
// through Layout, which builds it again.
bool OrboxCell::Transfer(CRecordTransfer& t) {
    return t.Bool32(m_blUp) && t.Bool32(m_blDown) && t.Bool32(m_blLeft) && t.Bool32(m_blRight) &&
           t.Int32(m_nBorderMask);
}

namespace {

// The flag is a template argument, so one getter and one setter serve all four borders while each
// row still gets plain functions of its own.
template <bool OrboxCell::*Flag>
bool GetBorder(OrboxCell& o, CEditParamValue& value) {
    value.SetBool(o.*Flag);
    return true;
}
template <bool OrboxCell::*Flag>
bool SetBorder(OrboxCell& o, const CEditParamValue& value) {
    o.*Flag = value.m_blValue;
    // Without this the edited border would show on the board and close its arrow, yet a slide
    // would still pass through it.
    o.UpdateMask();
    return true;
}

}  // namespace

const CPropertyRowTable& OrboxCell::GetPropertyRows() {
    using O = OrboxCell;
    using R = TPropertyRows<O>;
    // The rows use the custom setter instead of plain field access, because a plain write would
    // leave the mask behind.
    static constexpr SPropertyRow kRows[] = {
        R::Custom<nEPT_Bool, &GetBorder<&O::m_blUp>, &SetBorder<&O::m_blUp>>(u"m_blUp", u"Up Border"),
        R::Custom<nEPT_Bool, &GetBorder<&O::m_blDown>, &SetBorder<&O::m_blDown>>(u"m_blDown", u"Down Border"),
        R::Custom<nEPT_Bool, &GetBorder<&O::m_blLeft>, &SetBorder<&O::m_blLeft>>(u"m_blLeft", u"Left Border"),
        R::Custom<nEPT_Bool, &GetBorder<&O::m_blRight>, &SetBorder<&O::m_blRight>>(u"m_blRight", u"Right Border"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Game ----

CGOrboxPuzzleLevelObject::CGOrboxPuzzleLevelObject()
    : CGMiniGameLevelObject(kKind, u"orbox_", kFlags, kAvailableFlags, {}) {}

CGOrboxPuzzleLevelObject::~CGOrboxPuzzleLevelObject() { CGOrboxPuzzleLevelObject::CleanUp(); }

void CGOrboxPuzzleLevelObject::CleanUp() {
    DropSound(m_pSlideSound);
    DropSound(m_pResetSound);
    m_pPSEffect.Release();
    m_pPSSelectEffect.Release();
    m_pGeomMarker.Release();
    m_pGeomArrow.Release();
    m_pGeomBar.Release();
    m_pGeomCorner.Release();
    m_arrPuzzle.RemoveAll();
    // With the cells gone there is nothing to slide toward; a flag left set would have Update go
    // on moving the marker.
    m_blSliding = false;
    m_fSlideSpan = 0.0f;
    m_nOpenDirections = 0;
    CleanUpKeepingFlags();
    DropContexts();
}

int32_t CGOrboxPuzzleLevelObject::GetPropertyClassID(const char16_t* name) {
    if (CellGrid_IsEffectName(name)) return 1;
    return CellGrid_NameIs(name, {u"m_pGeomMarker", u"m_pGeomArrow", u"m_pGeomBar", u"m_pGeomCorner"})
               ? CGExpSimpleGeometryR::kClassID
               : 0;
}

// The base takes the context first, since FetchSounds asks the sound manager for the files.
void CGOrboxPuzzleLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    FetchSounds();
}

void CGOrboxPuzzleLevelObject::FetchSounds() {
    // The old sound goes before the name is looked at, so an emptied name or an absent sound
    // manager leaves no slide sound instead of the previous one.
    DropSound(m_pSlideSound);
    if (m_pSound && m_strSndFilename.IsNotEmpty()) {
        m_pSlideSound.Adopt(m_pSound->GetSound(m_strSndFilename.GetText(), kSlideSoundFlags, 2));
    }
    LoadSound(m_pResetSound, m_strSndResetFilename);
}

bool CGOrboxPuzzleLevelObject::SetColumns(int32_t columns) {
    return CellGrid_SetSide(*this, m_dwNumColumns, columns, &CGOrboxPuzzleLevelObject::Layout);
}

bool CGOrboxPuzzleLevelObject::SetRows(int32_t rows) {
    return CellGrid_SetSide(*this, m_dwNumRows, rows, &CGOrboxPuzzleLevelObject::Layout);
}

// ---- Board ----

void CGOrboxPuzzleLevelObject::Layout() {
    // Either side may be zero, and both are divisors below. In that case the old cell size and
    // places stay as they are.
    if (m_dwNumColumns == 0 || m_dwNumRows == 0) return;
    m_fCellSizeX = (m_rcGame.right - m_rcGame.left - m_fMarginH) / static_cast<float>(m_dwNumColumns);
    m_fCellSizeY = (m_rcGame.bottom - m_rcGame.top - m_fMarginV) / static_cast<float>(m_dwNumRows);
    for (uint32_t r = 0; r < m_dwNumRows; ++r) {
        for (uint32_t c = 0; c < m_dwNumColumns; ++c) {
            // The index is computed in 64 bits, because the product of two 32-bit sides can wrap
            // round and name a wrong cell. The list may be shorter than the sides call for, and
            // places without a cell are skipped.
            OrboxCell* cell = ElementOf(int64_t{c} + int64_t{r} * m_dwNumColumns);
            if (!cell) continue;
            cell->UpdateMask();
            // The place is the centre of the cell, measured from the corner of the board: with
            // cells 100 wide, column 2 lies at 2.5 x 100 = 250. The drawing code subtracts half
            // the rect to measure from the centre.
            cell->m_vPos = {(static_cast<float>(c) + 0.5f) * m_fCellSizeX,
                            (static_cast<float>(r) + 0.5f) * m_fCellSizeY, 0.0f};
        }
    }
}

// The wide parameter lets signed ids and the unsigned current cell go through the same check. An
// id of -1 kept in m_nCurrentCell arrives as 4294967295 and fails the upper bound. The list keeps
// ownership of the cell returned.
CGOrboxPuzzleElement* CGOrboxPuzzleLevelObject::ElementOf(int64_t cell) const {
    if (cell < 0 || cell >= m_arrPuzzle.GetCount()) return nullptr;
    return m_arrPuzzle.GetItems()[cell];
}

int32_t CGOrboxPuzzleLevelObject::NeighbourOf(int32_t cell, int32_t direction) const {
    const int32_t n = Placement_CellNeighbour(cell, direction, static_cast<int32_t>(m_dwNumColumns),
                                              static_cast<int32_t>(m_dwNumRows));
    // A neighbour the list does not hold is reported as -1 too, so callers may use ElementOf on a
    // result of 0 or more without a null check.
    return ElementOf(n) ? n : -1;
}

void CGOrboxPuzzleLevelObject::ComputeOpenDirections() {
    // The mask is emptied first, so a current cell that does not exist leaves no direction open.
    m_nOpenDirections = 0;
    const auto current = static_cast<int32_t>(m_nCurrentCell);
    const OrboxCell* cell = ElementOf(m_nCurrentCell);
    if (!cell) return;
    for (int32_t d : kDirections) {
        if (HasBorder(*cell, d)) continue;
        const int32_t n = NeighbourOf(current, d);
        // A wall may be recorded on either of the two cells it separates, so both are asked. The
        // way right from cell 6 is closed by the right border of cell 6 or by the left border of
        // cell 7.
        if (n >= 0 && !HasBorder(*ElementOf(n), Opposite(d))) m_nOpenDirections |= d;
    }
}

int32_t CGOrboxPuzzleLevelObject::SlideFrom(int32_t cell, int32_t direction) const {
    // One step per cell is more than a straight slide needs; the limit keeps the walk finite
    // whatever neighbours come back. The product is taken in 64 bits so that it cannot wrap.
    const int64_t steps = int64_t{m_dwNumColumns} * m_dwNumRows;
    for (int64_t k = 0; k < steps; ++k) {
        const OrboxCell* here = ElementOf(cell);
        // On a board 5 wide, a slide right from cell 5 goes over 6 and 7 and returns 8 if cell 8
        // has a right border. If the first step is already closed, the starting cell comes back,
        // which the caller takes as no move.
        if (!here || (here->m_nBorderMask & direction) != 0) break;
        const int32_t n = NeighbourOf(cell, direction);
        if (n < 0 || (ElementOf(n)->m_nBorderMask & Opposite(direction)) != 0) break;
        cell = n;
    }
    return cell;
}

// ---- Play ----

void CGOrboxPuzzleLevelObject::Init() {
    // Layout comes first because the marker takes its place from the start cell, and the open
    // directions are worked out last, for the cell just set. If the start id names no cell, the
    // marker stays where it is and no direction is open.
    Layout();
    m_nCurrentCell = static_cast<uint32_t>(m_nStartPointID);
    if (const OrboxCell* start = ElementOf(m_nStartPointID)) m_vMarker = start->m_vPos;
    ComputeOpenDirections();
}

void CGOrboxPuzzleLevelObject::Skip() {
    m_nCurrentCell = static_cast<uint32_t>(m_nEndPointID);
    // The marker jumps to the end cell without sliding. If the end id names no cell, it keeps its
    // place and the game is completed all the same.
    if (const OrboxCell* end = ElementOf(m_nEndPointID)) m_vMarker = end->m_vPos;
    Complete();
    m_blCompleted = true;
}

void CGOrboxPuzzleLevelObject::ResetGame() {
    // A reset is refused during a slide because Init changes neither m_blSliding nor m_vTarget:
    // the marker would leave the start cell again for the old target.
    if (m_blCompleted || m_blSliding) return;
    PlaySound(m_pResetSound.Peek());
    Init();
}

bool CGOrboxPuzzleLevelObject::OnMouseMove(float x, float y, uint32_t) {
    const CGVector3 origin = BoardOrigin();
    // The pointer is measured from the marker, not from the centre of the board, so the same spot
    // can mean another direction once the marker has moved.
    m_nPointedDirection = CellGrid_PointedDirection(x - (origin.x + m_vMarker.x), y - (origin.y + m_vMarker.y));
    return true;
}

bool CGOrboxPuzzleLevelObject::OnMouseLBtnDown(float, float, uint32_t) {
    // The click's own position is not used: the direction is the one the last mouse move stored,
    // and 0 means that none is pointed at.
    if (m_blCompleted || m_blSliding || m_nPointedDirection == 0) return true;
    const auto current = static_cast<int32_t>(m_nCurrentCell);
    const int32_t stop = SlideFrom(current, m_nPointedDirection);
    if (stop == current) return true;
    // The current cell becomes the stopping cell at once, while the marker takes until EndSlide to
    // get there. For that time m_nCurrentCell says where the slide will end, not where the marker
    // is seen.
    m_nCurrentCell = static_cast<uint32_t>(stop);
    if (const OrboxCell* cell = ElementOf(stop)) {
        PlaySound(m_pSlideSound.Peek());
        m_vTarget = cell->m_vPos;
    } else {
        m_vTarget = m_vMarker;
    }
    // Measured once, before the marker moves. SlideRate reads it at every update, and a distance
    // measured anew each time would shrink along the way and change the rate.
    m_fSlideSpan = CellGrid_MotionSpan(m_vMarker, m_vTarget);
    m_blSliding = true;
    return true;
}

float CGOrboxPuzzleLevelObject::SlideRate() const {
    // A slide across the board runs from the first cell's centre to the
    // last one's: one cell fewer than the board is wide or high.
    const float across = std::max(std::fabs(m_fCellSizeX) * (static_cast<float>(m_dwNumColumns) - 1.0f),
                                  std::fabs(m_fCellSizeY) * (static_cast<float>(m_dwNumRows) - 1.0f));
    // On a board of 5 x 4 cells, each 100 x 100, the distance across is the larger of 400 and 300.
    // The span of the slide replaces it when longer, which can happen if a loaded marker starts
    // far from its cell.
    return Wait_MotionRate(m_fSpeed, std::max(across, m_fSlideSpan));
}

bool CGOrboxPuzzleLevelObject::MoveMarker(float step) {
    // A speed that cannot move the marker puts it on its target at once.
    if (!CellGrid_SpeedMoves(m_fSpeed)) {
        m_vMarker = m_vTarget;
        return true;
    }
    bool ended = Approach(m_vMarker.x, m_vTarget.x, step);
    // The call stands before the || so that y moves even when x has just ended; the other way
    // round its step would be skipped.
    ended = Approach(m_vMarker.y, m_vTarget.y, step) || ended;
    // Catches a marker that landed exactly on its target or was there from the start, for which
    // Approach reports no end.
    const bool arrived = std::fabs(m_vMarker.x - m_vTarget.x) <= 0.00001f &&
                         std::fabs(m_vMarker.y - m_vTarget.y) <= 0.00001f &&
                         std::fabs(m_vMarker.z - m_vTarget.z) <= 0.00001f;
    return ended || arrived;
}

void CGOrboxPuzzleLevelObject::EndSlide() {
    m_blSliding = false;
    // The arrows are not drawn during a slide, so the open directions are brought up to date only
    // now, for the cell set at the click.
    ComputeOpenDirections();
    if (m_pSlideSound) m_pSlideSound->FadeOutAndStop();
    // Only the cell a slide stops on counts. If the end cell is 7 and the marker slides from 5 to
    // 8, it passes over the end and the game goes on.
    if (static_cast<int32_t>(m_nCurrentCell) != m_nEndPointID) return;
    m_blCompleted = true;
    Complete();
}

bool CGOrboxPuzzleLevelObject::Update(int32_t frameId, float seconds) {
    const bool result = CGLevelObject::Update(frameId, seconds);
    // The marker moves only while a slide is on, by rate times elapsed seconds, and the step that
    // brings it in ends the slide within the same update.
    if (m_blSliding && MoveMarker(SlideRate() * seconds)) EndSlide();
    if (m_pPSSelectEffect) m_pPSSelectEffect->Update(seconds, nullptr, nullptr);
    return result;
}

void CGOrboxPuzzleLevelObject::ExecuteEvent(CGEvent* event) {
    if (!CellGrid_SkipOrReset(event, [this] { Skip(); }, [this] { ResetGame(); })) CGLevelObject::ExecuteEvent(event);
}

// ---- Drawing and resources ----

void CGOrboxPuzzleLevelObject::DrawBorders(CGERenderer* renderer, const OrboxCell& cell) {
    const float w = m_rcGame.right - m_rcGame.left;
    const float h = m_rcGame.bottom - m_rcGame.top;
    // Moves the cell's centre from corner-based to centre-based coordinates: on a rect 500 wide, a
    // centre at 50 is drawn at 50 - 250 = -200.
    const float x = cell.m_vPos.x - w * 0.5f;
    const float y = cell.m_vPos.y - h * 0.5f;
    const float z = cell.m_vPos.z;
    const float hx = m_fCellSizeX * 0.5f;
    const float hy = m_fCellSizeY * 0.5f;
    // The bar geometry stands upright when not turned, so the borders above and below need a
    // quarter turn. It is used without a null check, because Render calls this method only when
    // there is a bar.
    auto bar = [&](float bx, float by, float angle) {
        CellGrid_DrawAt(renderer, {bx, by, z}, angle, [&] { m_pGeomBar->Render(renderer); });
    };
    if (cell.m_blUp) bar(x, y - hy, kPi / 2.0f);
    if (cell.m_blDown) bar(x, y + hy, kPi / 2.0f);
    if (cell.m_blLeft) bar(x - hx, y, 0.0f);
    if (cell.m_blRight) bar(x + hx, y, 0.0f);
    if (!m_pGeomCorner || m_fCellSizeX == 0.0f || m_fCellSizeY == 0.0f) return;
    // Kept as floats: a tiny cell size must not overflow a conversion.
    const float column = std::trunc(cell.m_vPos.x / m_fCellSizeX);
    // The cell does not know its row, so it is recovered from its centre: 250 / 100 = 2.5, cut to
    // 2. The half cell keeps rounding errors well away from the next whole number.
    const float row = std::trunc(cell.m_vPos.y / m_fCellSizeY);
    const bool notFirstColumn = column > 0.0f;
    const bool notLastColumn = column < static_cast<float>(m_dwNumColumns) - 1.0f;
    const bool notFirstRow = row > 0.0f;
    const bool notLastRow = row < static_cast<float>(m_dwNumRows) - 1.0f;
    auto corner = [&](bool draw, float cx, float cy) {
        if (draw) CellGrid_DrawAt(renderer, {cx, cy, z}, 0.0f, [&] { m_pGeomCorner->Render(renderer); });
    };
    // A border gets a corner piece at each end, except where that end lies on the outer edge of
    // the board. In column 0 of 5, an upper border gets just its right corner.
    if (cell.m_blUp) {
        corner(notFirstColumn, x - hx, y - hy);
        corner(notLastColumn, x + hx, y - hy);
    }
    if (cell.m_blDown) {
        corner(notFirstColumn, x - hx, y + hy);
        corner(notLastColumn, x + hx, y + hy);
    }
    // Upright borders end at rows instead of columns, so here the first and last row decide which
    // corner is left out.
    if (cell.m_blLeft) {
        corner(notFirstRow, x - hx, y - hy);
        corner(notLastRow, x - hx, y + hy);
    }
    if (cell.m_blRight) {
        corner(notFirstRow, x + hx, y - hy);
        corner(notLastRow, x + hx, y + hy);
    }
}

bool CGOrboxPuzzleLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, CellGrid_RectCentre(m_vPos, m_rcGame), true);
    const float alpha = GetEffectiveAlpha();
    const float w = m_rcGame.right - m_rcGame.left;
    const float h = m_rcGame.bottom - m_rcGame.top;
    // The corners are drawn from DrawBorders too, so without a bar geometry they do not appear
    // either.
    if (m_pGeomBar) {
        for (const OrboxCell* cell : m_arrPuzzle) DrawBorders(renderer, *cell);
    }
    const OrboxCell* current = ElementOf(m_nCurrentCell);
    // During a slide the current cell is already the stopping cell, so arrows drawn then would
    // appear ahead of the marker.
    if (!m_blSliding && !m_blCompleted && m_pGeomArrow && current) {
        const CGVector3 at{current->m_vPos.x - w * 0.5f, current->m_vPos.y - h * 0.5f, current->m_vPos.z};
        for (int32_t d : kDirections) {
            if ((m_nOpenDirections & d) == 0) continue;
            const CGColor& color = d == m_nPointedDirection ? m_vColorArrowActive : m_vColorArrowInactive;
            CellGrid_DrawAt(renderer, at, ArrowAngle(d), [&] {
                // One arrow geometry serves all directions, so colour and alpha are set anew
                // before each drawing; otherwise an arrow would take over the look of the one
                // before.
                m_pGeomArrow->SetColor(color.ToARGB());
                m_pGeomArrow->SetAlpha(color.a * alpha);
                m_pGeomArrow->Render(renderer);
            });
        }
    }
    if (m_pGeomMarker) {
        // Drawn at the marker's own place and not at that of the current cell, which is what makes
        // the slide visible.
        CellGrid_DrawAt(renderer, {m_vMarker.x - w * 0.5f, m_vMarker.y - h * 0.5f, m_vMarker.z}, 0.0f,
                        [&] { m_pGeomMarker->Render(renderer); });
    }
    if (m_blDrawRect) CellGrid_DrawOutline(renderer, m_rcGame, alpha);
    PopOrigin(renderer);
    return false;
}

// ---- Records ----

// The level record's rows from the name through the cells.
bool CGOrboxPuzzleLevelObject::TransferHead(CRecordTransfer& t) {
    CellGrid_TransferFrame(t, *this, &m_blCompleted);
    t.Color(m_vColorArrowInactive);
    t.Color(m_vColorArrowActive);
    t.Int32(m_nStartPointID);
    t.Int32(m_nEndPointID);
    t.Float(m_fSpeed);
    int32_t count = m_arrPuzzle.GetCount();
    // The count is checked before the old cells are dropped or new ones made, so a count that is
    // refused leaves the list as it was.
    if (!t.Count(count, OrboxCell::kRecordBytes) || !t.Check(Placement_ListCountFits(count))) return false;
    // Reading replaces the list; without this the cells read would be added behind the old ones.
    if (t.IsReading()) m_arrPuzzle.RemoveAll();
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        if (t.IsWriting()) {
            m_arrPuzzle.GetItems()[i]->Transfer(t);
            continue;
        }
        CGCountedRef<OrboxCell> cell;
        cell.Adopt(MakeCell());
        // A cell that was read only in part does not enter the list, and the loop's own test then
        // ends the reading.
        if (cell->Transfer(t)) m_arrPuzzle.Add(cell.Peek());
    }
    return t.Ok();
}

// The four geometries and the two particle systems.
bool CGOrboxPuzzleLevelObject::TransferResources(CRecordTransfer& t, bool createNow) {
    for (auto* g : {&m_pGeomMarker, &m_pGeomArrow, &m_pGeomBar, &m_pGeomCorner}) {
        Placement_GeometryEntry(t, *g, m_pRenderer, createNow);
    }
    // Both references are emptied before either is read, so neither system from before the load
    // remains beside the new ones.
    if (t.IsReading()) {
        m_pPSEffect.Release();
        m_pPSSelectEffect.Release();
    }
    GameFields_Particles(t, m_pPSEffect, m_pRenderer, createNow);
    return GameFields_Particles(t, m_pPSSelectEffect, m_pRenderer, createNow);
}

// The level record after the base's: the head, the looks and effects, the
// sound names.
bool CGOrboxPuzzleLevelObject::TransferRecord(CRecordTransfer& t, bool createNow) {
    return t.Version() && TransferHead(t) && TransferResources(t, createNow) && t.String(m_strSndFilename) &&
           t.String(m_strSndResetFilename);
}

// From version 2 the saved state (and the level record of a game under
// way) ends with the marker as played: its cell, place, slide target and
// whether it slides (TransferPlay). A slide read goes on toward the place
// of the cell read (ResumePlay).
constexpr int32_t kPlayedStateVersion = 2;

bool CGOrboxPuzzleLevelObject::PlayUnderWay() const {
    // The slide flag is needed beside the cell test: in a slide back to the start cell,
    // m_nCurrentCell already equals the start id although the marker is still on its way.
    return m_blCompleted || m_blSliding || m_nCurrentCell != static_cast<uint32_t>(m_nStartPointID);
}

void CGOrboxPuzzleLevelObject::ResumePlay() {
    // The cells need their places before the target can be taken from one of them. Unlike Init,
    // this leaves the current cell and the marker as they were read.
    Layout();
    ComputeOpenDirections();
    if (!m_blSliding) return;
    // A slide always heads for the place of the cell it stops on, so that
    // place is the target; the marker goes on from where it was read, as
    // fast as brings it there within the longest motion.
    if (const OrboxCell* cell = ElementOf(m_nCurrentCell)) m_vTarget = cell->m_vPos;
    // The span is not part of the record, so it is measured again from where the marker now
    // stands.
    m_fSlideSpan = CellGrid_MotionSpan(m_vMarker, m_vTarget);
}

bool CGOrboxPuzzleLevelObject::TransferPlay(CRecordTransfer& t) {
    t.UInt32(m_nCurrentCell);
    t.Vector3(m_vMarker);
    t.Vector3(m_vTarget);
    t.Bool(m_blSliding);
    return t.Ok();
}

bool CGOrboxPuzzleLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kPlayedStateVersion);
    t.Version();
    TransferHead(t);
    t.String(m_strSndFilename);
    t.String(m_strSndResetFilename);
    // The played state stays behind all the fields of version 1, so that LoadState can stop before
    // it when it reads an older state.
    TransferPlay(t);
    return EndWithSecondStream(t, second, 1, [this](CRecordTransfer& r) { TransferResources(r, false); });
}

bool CGOrboxPuzzleLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                         bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    // The base version is named on purpose: this class's own would fetch the sounds at once,
    // before their names have been read.
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    bool read = t.Version() && TransferHead(t) && t.String(m_strSndFilename) && t.String(m_strSndResetFilename);
    // Gives each state a complete start position. That is the final result for version 1, while
    // from version 2 the played cell and marker are read over it.
    if (read) Init();
    // From version 2 the marker as played; older states start at the start cell.
    if (read && t.From(kPlayedStateVersion)) {
        read = TransferPlay(t);
        if (read) ResumePlay();
    }
    // Geometries, effects and sounds are taken up only when there is a second stream; without one
    // the load can still succeed on the board alone.
    if (read && IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && TransferResources(r, loadResources);
        if (read) FetchSounds();
    }
    // Any failure above ends here, so a state read halfway is not kept as a playable board.
    if (!ReadIntactOrCleanUp(read)) return false;
    TrustSolvedFlag();
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGOrboxPuzzleLevelObject::GetPropertyRows() {
    using O = CGOrboxPuzzleLevelObject;
    using R = TCellGridRows<O>;
    static constexpr SPropertyRow kGroup[] = {R::Group(u"Orbox Puzzle Level Object")};
    // A change to the start or end id runs Init, which puts the marker back on the start cell and
    // works out its open directions again.
    static constexpr SPropertyRow kPlay[] = {
        R::Field<nEPT_Color, &O::m_vColorArrowInactive>(u"m_vColorArrowInactive", u"Color arrow inactive"),
        R::Field<nEPT_Color, &O::m_vColorArrowActive>(u"m_vColorArrowActive", u"Color arrow active"),
        R::Field<nEPT_Int, &O::m_nStartPointID>(u"m_nStartPointID", u"Start point ID").Then(R::template Run<&O::Init>),
        R::Field<nEPT_Int, &O::m_nEndPointID>(u"m_nEndPointID", u"End point ID").Then(R::template Run<&O::Init>),
        R::Field<nEPT_Float, &O::m_fSpeed>(u"m_fSpeed", u"Speed"),
    };
    static constexpr SPropertyRow kLooks[] = {
        R::Geometry<&O::m_pGeomMarker>(u"m_pGeomMarker", u"Marker geom"),
        R::Geometry<&O::m_pGeomArrow>(u"m_pGeomArrow", u"Arrow geom"),
        R::Geometry<&O::m_pGeomBar>(u"m_pGeomBar", u"Bar geom"),
        R::Geometry<&O::m_pGeomCorner>(u"m_pGeomCorner", u"Corner geom"),
        R::Plain(u"m_arrPuzzle", nEPT_Array, u"Array cells"),
    };
    static constexpr SPropertyRow kTail[] = {
        R::End(u"__Orbox Puzzle Level Object"),
    };
    // Layout goes to the margin rows because the margins change both the cell size and the place
    // of every cell.
    static constexpr auto kRows = PropertyRows_Join(
        kGroup, R::Place(), R::template Sides<&O::SetColumns, &O::SetRows>(), R::template Margins<&O::Layout>(),
        R::CellSizes(), kPlay, R::DrawAndEdit(), R::EffectsAndSounds(), kLooks, R::template PlayButtons<&O::Init>(),
        kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
