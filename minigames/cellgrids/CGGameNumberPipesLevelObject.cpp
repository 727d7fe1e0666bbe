// Number pipes: segments on cell sides forming one loop that meets every number.
#include "minigames/cellgrids/CGGameNumberPipesLevelObject.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "audio/CGBassSound.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/cellgrids/CellGridRecords.h"
#include "minigames/cellgrids/CellGridRows.h"
#include "minigames/cellgrids/CellGridRules.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFontR.h"
#include "render/TextDrawFlags.h"
#include "scene/CGLevelFrame.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

using NumberPipesGame = CGGameNumberPipesLevelObject;
using PipeCell = CGGameNumberPipesElement;

// Runs a loop-drawing puzzle on a cell grid, where a segment between two cells is stored in both
// of them and FlipSegment changes the two together. A mouse move picks the nearest side of a cell
// and checks that it may flip; a press flips that stored choice and then asks IsSolved, which
// compares the numbers and walks the segments from corner to corner. Drawing queues palette pieces
// in m_Batch, relative to the game origin. Loading rebuilds the cells, then sounds, font and
// layout from what was read, and takes the completed flag from IsSolved, since it is not recorded.
constexpr int32_t kNumberPipesStateVersion = 1;
// A cell record: six int32 and a position.
constexpr uint32_t kCellBytes = 36;
// The file order of the sides: up, left, down, right.
constexpr int32_t kFileSides[] = {PipeCell::kUp, PipeCell::kLeft, PipeCell::kDown, PipeCell::kRight};
// The step from a cell to its neighbour across each side.
constexpr int32_t kSideDx[] = {-1, 0, 1, 0};
// Used together with Opposite to find the second copy of a segment: side 2 of cell (3, 1) steps by
// (1, 0) to cell (4, 1), whose side 0 is the same segment.
constexpr int32_t kSideDy[] = {0, -1, 0, 1};

// The solved walk's candidates from a segment on each side: (dx, dy, side),
// three at one end of the segment, then three at the other.
struct SCandidate {
    int32_t dx, dy, side;
};
// Rows are indexed by side, in the order left, up, right, down. For the left segment of cell (2,
// 2), the first three entries meet its top corner: up of (2, 2), up of (1, 2) and left of (2, 1).
// The last three meet its bottom corner: down of (2, 2), left of (2, 3) and down of (1, 2). A
// changed entry must still name a segment that touches the right corner, or the walk would jump.
constexpr SCandidate kCandidates[PipeCell::kSides][6] = {
    {{0, 0, 1}, {-1, 0, 1}, {0, -1, 0}, {0, 0, 3}, {0, 1, 0}, {-1, 0, 3}},  // left
    {{0, 0, 2}, {1, 0, 1}, {0, -1, 2}, {0, 0, 0}, {0, -1, 0}, {-1, 0, 1}},  // up
    {{0, 0, 3}, {1, 0, 3}, {0, 1, 2}, {0, 0, 1}, {1, 0, 1}, {0, -1, 2}},    // right
    {{0, 0, 0}, {-1, 0, 3}, {0, 1, 0}, {0, 0, 2}, {0, 1, 2}, {1, 0, 3}},    // down
};

// The name must equal the property row's name, because FindFlags looks the choices up by it.
constexpr SEditChoices kFlagChoices[] = {
    EditChoices(u"m_dwFontTextParams", kTextDrawFlagNames, kTextDrawFlagValues),
};

}  // namespace

// ---- Cell ----

PipeCell* PipeCell::Copy() const {
    // The caller gets a reference of its own and has to release it, as CopyCells does. The visited
    // marks are left at false, since IsSolved clears them before each walk anyway.
    auto* copy = new PipeCell();
    copy->m_nCellMetric = m_nCellMetric;
    copy->m_nEdgeCount = m_nEdgeCount;
    std::copy(std::begin(m_blSide), std::end(m_blSide), copy->m_blSide);
    copy->m_vPos = m_vPos;
    return copy;
}

// The stored edge count is read and then counted again from the sides, so
// that every flip play makes keeps it in 0 .. 4 and in step with them.
bool PipeCell::Transfer(CRecordTransfer& t) {
    // The order of these calls is the record layout for reading and writing alike: two numbers,
    // four sides and three floats, 4 + 4 + 16 + 12 = 36 bytes, which has to agree with kCellBytes.
    t.Int32(m_nCellMetric);
    t.Int32(m_nEdgeCount);
    for (int32_t side : kFileSides) t.Bool32(m_blSide[side]);
    // A writer leaves here with its stored count untouched, as does a read that failed on the
    // position; the recount below is for a completed read.
    if (!t.Vector3(m_vPos) || !t.IsReading()) return t.Ok();
    m_nEdgeCount = static_cast<int32_t>(std::count(std::begin(m_blSide), std::end(m_blSide), true));
    return true;
}

// The sides and the segment count have no rows here: they change through play, reset, skip and
// reading, which keep the two in step.
const CPropertyRowTable& PipeCell::GetPropertyRows() {
    using R = TPropertyRows<PipeCell>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Vector3, &PipeCell::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Int, &PipeCell::m_nCellMetric>(u"m_nCellMetric", u"Cell Metric"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Game ----

CGGameNumberPipesLevelObject::CGGameNumberPipesLevelObject()
    : CGMiniGameLevelObject(kKind, u"mg_numberpipes_", kFlags, kAvailableFlags, {}) {}

// The call is qualified because virtual dispatch does not reach further derived classes from a
// destructor. CleanUp leaves the solution alone, so it is freed separately here.
CGGameNumberPipesLevelObject::~CGGameNumberPipesLevelObject() {
    CGGameNumberPipesLevelObject::CleanUp();
    m_arrSolution.Free();
}

// Frees the board, the palettes and the loaded resources but keeps m_arrSolution; a caller that
// wants that gone too, such as a failed Load, frees it itself.
void CGGameNumberPipesLevelObject::CleanUp() {
    DropSound(m_pEffectSound);
    DropSound(m_pResetSound);
    m_pPSEffect.Release();
    m_pFont.Release();
    m_arrPuzzle.Free();
    m_arrPipesGeometry.Free();
    m_arrEnvGeometry.Free();
    // The hover index refers to m_arrPuzzle, which has just been emptied.
    m_nHoverCell = -1;
    CleanUpKeepingFlags();
    DropContexts();
}

// Gives the editor access to the puzzle and both geometry lists by name, and null for another
// name. The solution is not reachable this way; it is filled by SaveTrueState or by reading.
IElementArray* CGGameNumberPipesLevelObject::FindElementArray(const char16_t* name) {
    if (m_CellArray.Names(name)) return &m_CellArray;
    if (m_PipesArray.Names(name)) return &m_PipesArray;
    return m_EnvArray.Names(name) ? &m_EnvArray : nullptr;
}

// Accepts a null name, which gives 0 like a name that does not match.
int32_t CGGameNumberPipesLevelObject::GetPropertyClassID(const char16_t* name) {
    return name && Str_Compare(name, u"m_pPSEffect") == 0 ? 1 : 0;
}

// The base has to store the sound manager first, because LoadSounds reads m_pSound. Load and
// LoadState call the base version directly, so that sounds are not loaded before their file names
// have been read.
void CGGameNumberPipesLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    LoadSounds();
}

// Drops both old sounds even when no sound manager is set, so a changed name never leaves the
// previous sound playing on. Also serves as the callback of both sound file rows.
bool CGGameNumberPipesLevelObject::LoadSounds() {
    DropSound(m_pEffectSound);
    DropSound(m_pResetSound);
    if (!m_pSound) return false;
    // Both loads are run before the results are combined, so a failure of the first sound does not
    // keep the second from loading.
    const bool effect = LoadSound(m_pEffectSound, m_strSndFilename);
    const bool reset = LoadSound(m_pResetSound, m_strSndResetFilename);
    return effect && reset;
}

void CGGameNumberPipesLevelObject::LoadFont() { CGMiniGameLevelObject::LoadFont(m_pFont, m_strFontName); }

// ---- Board ----

PipeCell* CGGameNumberPipesLevelObject::CellAt(int32_t column, int32_t row) const {
    // Column and row are checked separately: in a grid of 4 columns, (4, 0) would otherwise become
    // index 4, which is cell (0, 1). Callers rely on the null result to treat cells beyond the
    // border as having no segments.
    if (column < 0 || row < 0 || column >= static_cast<int32_t>(m_dwNumColumns) ||
        row >= static_cast<int32_t>(m_dwNumRows)) {
        return nullptr;
    }
    // Cells lie row by row. The list may be shorter than columns times rows, so the index is
    // checked against its count as well.
    const int32_t index = row * static_cast<int32_t>(m_dwNumColumns) + column;
    return index < m_arrPuzzle.GetCount() ? m_arrPuzzle.GetItems()[index] : nullptr;
}

CGVector3 CGGameNumberPipesLevelObject::GameOrigin() const {
    return {m_vPos.x + m_rcGame.left, m_vPos.y + m_rcGame.top, m_vPos.z};
}

// Must run after a change of the rect, the margins, the grid or the cell list, because hit finding
// and drawing both use the stored centres. Without columns or rows it returns early, which also
// avoids dividing by zero.
void CGGameNumberPipesLevelObject::UpdateLayout() {
    if (!HasLayout()) return;
    const auto columns = static_cast<float>(m_dwNumColumns);
    const auto rows = static_cast<float>(m_dwNumRows);
    // Each cell has a margin on both of its sides. With a width of 400, 4 columns and a margin of
    // 5, the size is (400 - 40) / 4 = 90 and the pitch 90 + 10 = 100, so the pitches fill the rect
    // exactly.
    m_fCellSizeX = ((m_rcGame.right - m_rcGame.left) - m_fMarginH * columns * 2.0f) / columns;
    m_fCellSizeY = ((m_rcGame.bottom - m_rcGame.top) - m_fMarginV * rows * 2.0f) / rows;
    for (int32_t i = 0; i < m_arrPuzzle.GetCount(); ++i) {
        PipeCell* cell = m_arrPuzzle.GetItems()[i];
        const auto index = static_cast<uint32_t>(i);
        // With 4 columns and a pitch of 100, index 6 is column 2 of row 1, and its centre x is 200
        // + 50 = 250. The z value is not touched.
        cell->m_vPos.x = static_cast<float>(index % m_dwNumColumns) * PitchX() + 0.5f * PitchX();
        cell->m_vPos.y = static_cast<float>(index / m_dwNumColumns) * PitchY() + 0.5f * PitchY();
    }
}

// The four flags select sides in index order, so a call with 0, 1, 0, 0 asks for the up side
// alone. A cell beyond the border adds 0, which lets CanToggleHovered sum over a corner without
// special cases at the edges.
int32_t CGGameNumberPipesLevelObject::CountEdges(int32_t column, int32_t row, bool left, bool up, bool right,
                                                 bool down) const {
    const PipeCell* cell = CellAt(column, row);
    if (!cell) return 0;
    const bool wanted[PipeCell::kSides] = {left, up, right, down};
    int32_t count = 0;
    for (int32_t side = 0; side < PipeCell::kSides; ++side) count += wanted[side] && cell->m_blSide[side] ? 1 : 0;
    return count;
}

// Counts the segments already meeting at each end of the hovered side. A corner touches up to four
// segments; leaving out the hovered one gives the three terms of each sum.
bool CGGameNumberPipesLevelObject::CanToggleHovered() const {
    if (m_nHoverCell < 0 || m_nHoverCell >= m_arrPuzzle.GetCount() || !HasLayout()) return false;
    const PipeCell* cell = m_arrPuzzle.GetItems()[m_nHoverCell];
    // Removing a segment can only lower the counts at its corners, so no corner is examined.
    if (cell->m_blSide[m_nHoverSide]) return true;
    const auto index = static_cast<uint32_t>(m_nHoverCell);
    const auto x = static_cast<int32_t>(index % m_dwNumColumns);
    const auto y = static_cast<int32_t>(index / m_dwNumColumns);
    int32_t first = 0;
    int32_t second = 0;
    switch (m_nHoverSide) {
        case PipeCell::kLeft:
            // For a left side, first is the top corner and second the bottom one. If the cell's
            // own up side and the left neighbour's up side are both set, first is 2 and the new
            // segment is refused, as it would make a branch.
            first = CountEdges(x, y, 0, 1, 0, 0) + CountEdges(x - 1, y, 0, 1, 0, 0) + CountEdges(x, y - 1, 1, 0, 0, 0);
            second = CountEdges(x, y, 0, 0, 0, 1) + CountEdges(x - 1, y, 0, 0, 0, 1) + CountEdges(x, y + 1, 1, 0, 0, 0);
            break;
        case PipeCell::kUp:
            first = CountEdges(x, y, 1, 0, 0, 0) + CountEdges(x, y - 1, 1, 0, 0, 0) + CountEdges(x - 1, y, 0, 1, 0, 0);
            second = CountEdges(x, y, 0, 0, 1, 0) + CountEdges(x, y - 1, 0, 0, 1, 0) + CountEdges(x + 1, y, 0, 1, 0, 0);
            break;
        case PipeCell::kRight:
            first = CountEdges(x, y, 0, 1, 0, 0) + CountEdges(x + 1, y, 0, 1, 0, 0) + CountEdges(x, y - 1, 0, 0, 1, 0);
            second = CountEdges(x, y, 0, 0, 0, 1) + CountEdges(x + 1, y, 0, 0, 0, 1) + CountEdges(x, y + 1, 0, 0, 1, 0);
            break;
        default:
            first = CountEdges(x, y, 1, 0, 0, 0) + CountEdges(x, y + 1, 1, 0, 0, 0) + CountEdges(x - 1, y, 0, 0, 0, 1);
            second = CountEdges(x, y, 0, 0, 1, 0) + CountEdges(x, y + 1, 0, 0, 1, 0) + CountEdges(x + 1, y, 0, 0, 0, 1);
            break;
    }
    // At most one segment at each end now means at most two after adding, so a line can be
    // extended or closed but not branched.
    return first <= 1 && second <= 1;
}

// The way play changes a segment. Both cells negate their own copy, so the result is right only
// while the two copies agree; each count moves with its side, which IsSolved and DrawCell depend
// on.
void CGGameNumberPipesLevelObject::FlipSegment(int32_t column, int32_t row, int32_t side) {
    auto flip = [](PipeCell& cell, int32_t s) {
        cell.m_blSide[s] = !cell.m_blSide[s];
        cell.m_nEdgeCount += cell.m_blSide[s] ? 1 : -1;
    };
    PipeCell* cell = CellAt(column, row);
    if (!cell) return;
    flip(*cell, side);
    PipeCell* neighbour = CellAt(column + kSideDx[side], row + kSideDy[side]);
    // A segment on the outer border belongs to one cell only, so there is no second copy to flip.
    if (neighbour) flip(*neighbour, PipeCell::Opposite(side));
}

void CGGameNumberPipesLevelObject::ClearVisited() {
    for (PipeCell* cell : m_arrPuzzle) std::fill(std::begin(cell->m_blVisited), std::end(cell->m_blVisited), false);
}

// Tries to move the walk onto one segment, given as a cell and a side. It fails without changing
// the walk when the cell is outside the grid, the side is empty or the segment was already used,
// unless that segment is the start, which closes the loop.
bool CGGameNumberPipesLevelObject::TryStep(SWalk& walk, int32_t column, int32_t row, int32_t side) {
    PipeCell* cell = CellAt(column, row);
    if (!cell || !cell->m_blSide[side]) return false;
    const int32_t index = row * static_cast<int32_t>(m_dwNumColumns) + column;
    if (cell->m_blVisited[side]) {
        // The second segment of the walk touches the start as well. Without this test it could
        // step straight back and report a closed loop after two segments.
        if (index == walk.previousCell && side == walk.previousSide) return false;
        // The start is recognised only as the up side of its own cell, not as the down side of the
        // cell above. That is enough: the start is the leftmost segment of the loop's top line, so
        // the loop returns along the left side of the start cell, and both ways of naming that
        // segment have the start's up side among their candidates.
        if (index != walk.startCell || side != PipeCell::kUp) return false;
        walk.closed = true;
        return true;
    }
    // Both copies are marked, since a later candidate may name the same segment from the other
    // cell, and the final check in IsSolved looks at the sides of each cell.
    cell->m_blVisited[side] = true;
    PipeCell* neighbour = CellAt(column + kSideDx[side], row + kSideDy[side]);
    if (neighbour) neighbour->m_blVisited[PipeCell::Opposite(side)] = true;
    // The previous segment has to be saved before the current one is overwritten.
    walk.previousCell = walk.cell;
    walk.previousSide = walk.side;
    walk.cell = index;
    walk.side = side;
    return true;
}

// Works in three stages: the numbers, a walk along one loop, then a search for segments the walk
// did not reach. It overwrites the visited marks, so it is not const, but leaves segments and
// counts as they are.
bool CGGameNumberPipesLevelObject::IsSolved() {
    if (!HasLayout()) return false;
    for (const PipeCell* cell : m_arrPuzzle) {
        // A number of 0 is a real demand that no side be set; -1 alone leaves the cell free. This
        // cheap test comes first, so an unfinished board usually ends here without a walk.
        if (cell->m_nCellMetric != -1 && cell->m_nCellMetric != cell->m_nEdgeCount) return false;
    }
    ClearVisited();
    // Picks the first up segment in row order. A closed loop has a topmost horizontal line, which
    // is the up side of the cells beneath it, so a board without any up segment cannot hold a
    // loop.
    int32_t start = -1;
    for (int32_t i = 0; i < m_arrPuzzle.GetCount() && start < 0; ++i) {
        if (m_arrPuzzle.GetItems()[i]->m_blSide[PipeCell::kUp]) start = i;
    }
    if (start < 0) return false;
    const auto columns = static_cast<int32_t>(m_dwNumColumns);
    SWalk walk{start, PipeCell::kUp, start, PipeCell::kUp, start, false};
    // Marks the start as visited and leaves it as both current and previous segment, which is what
    // stops the second segment from turning back.
    if (!TryStep(walk, start % columns, start / columns, PipeCell::kUp)) return false;
    // A bound on the steps: the grid cannot have more segments than four per cell. On a 1 by 1
    // grid with all sides set, the four passes go to right, down and left, and then back to up,
    // which closes the walk.
    const int64_t passes = int64_t{m_dwNumColumns} * m_dwNumRows * 4;
    for (int64_t pass = 0; pass < passes && !walk.closed; ++pass) {
        const int32_t x = walk.cell % columns;
        const int32_t y = walk.cell / columns;
        bool stepped = false;
        // Candidates at the end the walk came from are tried too, but they are already visited and
        // get refused, so the walk goes on from the other end. If neither end offers a segment,
        // the line is open and the board is not solved.
        for (const SCandidate& c : kCandidates[walk.side]) {
            if (TryStep(walk, x + c.dx, y + c.dy, c.side)) {
                stepped = true;
                break;
            }
        }
        if (!stepped) return false;
    }
    if (!walk.closed) return false;
    // The walk covers a single loop. A second separate loop, or a loose piece elsewhere, shows up
    // here as a set side without a mark.
    for (const PipeCell* cell : m_arrPuzzle) {
        for (int32_t side = 0; side < PipeCell::kSides; ++side) {
            if (cell->m_blSide[side] && !cell->m_blVisited[side]) return false;
        }
    }
    return true;
}

// ---- Play ----

bool CGGameNumberPipesLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_nHoverCell = -1;
    return false;
}

// Chooses the hovered cell and side for OnMouseLBtnDown and Render to use, and returns whether a
// press would flip it. The hover is cleared first, so that an early return leaves nothing to
// press.
bool CGGameNumberPipesLevelObject::OnMouseMove(float x, float y, uint32_t) {
    m_nHoverCell = -1;
    if (m_blCompleted) return true;
    if (!HasLayout() || !(PitchX() > 0.0f) || !(PitchY() > 0.0f)) return false;
    const CGVector3 origin = GameOrigin();
    // Points left of or above the board, which the grown hit area lets through, count as lying on
    // its edge.
    const float gx = std::max(0.0f, x - origin.x);
    const float gy = std::max(0.0f, y - origin.y);
    const float fx = gx / PitchX();
    const float fy = gy / PitchY();
    // Written so that a point that is not a number lands on the last cell.
    const auto lastColumn = static_cast<int32_t>(m_dwNumColumns) - 1;
    const auto lastRow = static_cast<int32_t>(m_dwNumRows) - 1;
    // With a pitch of 100 and 4 columns, x = 430 gives 4.3 and is taken as column 3, so the outer
    // border segments can be reached from slightly outside the board.
    const int32_t column = fx < static_cast<float>(m_dwNumColumns) ? static_cast<int32_t>(fx) : lastColumn;
    const int32_t row = fy < static_cast<float>(m_dwNumRows) ? static_cast<int32_t>(fy) : lastRow;
    m_nHoverCell = row * static_cast<int32_t>(m_dwNumColumns) + column;
    if (m_nHoverCell < m_arrPuzzle.GetCount()) {
        const PipeCell* cell = m_arrPuzzle.GetItems()[m_nHoverCell];
        // The offset from the centre decides the side, with the diagonals as dividing lines. In a
        // cell centred at (150, 150), the point (130, 160) gives dx = -20 and dy = 10: the
        // horizontal offset is larger, so the left side is chosen. On a tie, left or right wins.
        const float dx = gx - cell->m_vPos.x;
        const float dy = gy - cell->m_vPos.y;
        m_nHoverSide = dx <= 0.0f ? PipeCell::kLeft : PipeCell::kRight;
        m_vHoverMarker = {cell->m_vPos.x + (dx <= 0.0f ? -HalfX() : HalfX()), cell->m_vPos.y, cell->m_vPos.z};
        if (std::fabs(dx) < std::fabs(dy)) {
            m_nHoverSide = dy <= 0.0f ? PipeCell::kUp : PipeCell::kDown;
            m_vHoverMarker = {cell->m_vPos.x, cell->m_vPos.y + (dy <= 0.0f ? -HalfY() : HalfY()), cell->m_vPos.z};
        }
    }
    // Reads the cell and side set above, so it has to come after them. It also rejects an index
    // past the end of the cell list, for which no side was chosen.
    const bool toggles = CanToggleHovered();
    if (!toggles) m_nHoverCell = -1;
    return toggles;
}

// Ignores its coordinates and acts on the side the last move accepted. The hover stays after a
// flip that does not solve the board, so a second press in the same place takes the segment back.
bool CGGameNumberPipesLevelObject::OnMouseLBtnDown(float, float, uint32_t) {
    if (m_nHoverCell < 0) return false;
    if (m_nHoverCell >= m_arrPuzzle.GetCount() || !HasLayout()) return true;
    const auto index = static_cast<uint32_t>(m_nHoverCell);
    FlipSegment(static_cast<int32_t>(index % m_dwNumColumns), static_cast<int32_t>(index / m_dwNumColumns),
                m_nHoverSide);
    PlaySound(m_pEffectSound.Peek());
    // Tested after each flip, since removing a segment can finish the board as well as adding one.
    if (IsSolved()) {
        m_blCompleted = true;
        // With no hovered cell, further presses do nothing on a finished board.
        m_nHoverCell = -1;
        Complete();
    }
    return true;
}

// Makes separate cells, so play on the board cannot alter the stored solution. The copies are
// completed before the target is emptied, which keeps the source intact even if both arguments are
// the same list.
void CGGameNumberPipesLevelObject::CopyCells(const CGRefArray<PipeCell>& from, CGRefArray<PipeCell>& to) {
    CGRefArray<PipeCell> copies;
    for (const PipeCell* cell : from) {
        PipeCell* copy = cell->Copy();
        copies.Add(copy);
        // Gives up the reference that came with Copy; the list holds its own.
        copy->Release();
    }
    to.Free();
    for (PipeCell* cell : copies) to.Add(cell);
}

// Shows the stored solution and completes the game without asking IsSolved. The solution is
// copied, not moved, so it stays available; if none was saved, the board ends up empty.
void CGGameNumberPipesLevelObject::Skip() {
    PlaySound(m_pEffectSound.Peek());
    CopyCells(m_arrSolution, m_arrPuzzle);
    m_blCompleted = true;
    m_nHoverCell = -1;
    Complete();
}

// Does nothing once the game is completed, so a won board stays on view. Numbers and positions are
// kept; sides and counts are cleared together to stay in step.
void CGGameNumberPipesLevelObject::ResetGame() {
    if (m_blCompleted) return;
    PlaySound(m_pResetSound.Peek());
    for (PipeCell* cell : m_arrPuzzle) {
        std::fill(std::begin(cell->m_blSide), std::end(cell->m_blSide), false);
        cell->m_nEdgeCount = 0;
    }
}

bool CGGameNumberPipesLevelObject::SetColumns(int32_t columns) {
    return CellGrid_SetSide(*this, m_dwNumColumns, columns, &CGGameNumberPipesLevelObject::UpdateLayout);
}

bool CGGameNumberPipesLevelObject::SetRows(int32_t rows) {
    return CellGrid_SetSide(*this, m_dwNumRows, rows, &CGGameNumberPipesLevelObject::UpdateLayout);
}

// Stores the segments as they stand, with no test that they solve the puzzle; Skip shows exactly
// this board later.
void CGGameNumberPipesLevelObject::SaveTrueState() { CopyCells(m_arrPuzzle, m_arrSolution); }

bool CGGameNumberPipesLevelObject::Update(int32_t frameId, float seconds) {
    return CGLevelObject::Update(frameId, seconds);
}

// An event the helper does not take as a skip or a reset goes on to the base class.
void CGGameNumberPipesLevelObject::ExecuteEvent(CGEvent* event) {
    if (!CellGrid_SkipOrReset(event, [this] { Skip(); }, [this] { ResetGame(); })) CGLevelObject::ExecuteEvent(event);
}

// ---- Place ----

bool CGGameNumberPipesLevelObject::HitTest(float x, float y, float* z) {
    if (x < m_vPos.x + m_rcGame.left - kHitGrowth || x > m_vPos.x + m_rcGame.right + kHitGrowth) return false;
    if (y < m_vPos.y + m_rcGame.top - kHitGrowth || y > m_vPos.y + m_rcGame.bottom + kHitGrowth) return false;
    if (z) *z = m_vPos.z;
    return true;
}

// With world set, the rect is placed by the world position instead of the object's own; the growth
// is the same as in HitTest.
bool CGGameNumberPipesLevelObject::GetRect(CGRect& out, bool world) {
    const CGVector3 offset = world ? GetWorldPosition() : m_vPos;
    out = {m_rcGame.left + offset.x - kHitGrowth, m_rcGame.top + offset.y - kHitGrowth,
           m_rcGame.right + offset.x + kHitGrowth, m_rcGame.bottom + offset.y + kHitGrowth, m_rcGame.z + offset.z};
    return true;
}

// ---- Drawing ----

void CGGameNumberPipesLevelObject::DrawPiece(CGERenderer* renderer, int32_t piece, const CGVector3& at, float alpha) {
    if (piece >= m_arrPipesGeometry.GetCount()) return;
    CGExpSimpleGeometryR* geometry = m_arrPipesGeometry.GetItems()[piece]->m_pGeometry.Peek();
    if (!geometry) return;
    // The geometry is shared by all places where the piece is drawn, so its alpha is set each time
    // before it is queued.
    geometry->SetAlpha(alpha);
    m_Batch.AddAt(renderer, geometry, at);
}

// The position is relative to the game origin, which Render has pushed before. Without a font the
// number is left out and its background still shows.
void CGGameNumberPipesLevelObject::DrawNumber(CGERenderer* renderer, const PipeCell& cell, bool met, float alpha) {
    if (!m_pFont) return;
    char16_t text[kStrIntUnits];
    const int32_t length = Str_FormatInt(cell.m_nCellMetric, text);
    const uint32_t color = ColorARGB_ScaleAlpha(met ? m_dwFontColorCorrect : m_dwFontColorIncorrect, alpha);
    m_Batch.AddText(renderer, m_pFont.Peek(), text, length, cell.m_vPos, color, m_dwFontTextParams);
}

// Draws each segment once although two cells store it: a cell draws its right and down sides, and
// only column 0 and row 0 add left and up. The segment between columns 0 and 1 is thus drawn by
// column 0 alone.
void CGGameNumberPipesLevelObject::DrawCell(CGERenderer* renderer, int32_t index, float alpha) {
    const PipeCell& cell = *m_arrPuzzle.GetItems()[index];
    const auto i = static_cast<uint32_t>(index);
    const uint32_t column = i % m_dwNumColumns;
    const uint32_t row = i / m_dwNumColumns;
    const CGVector3& c = cell.m_vPos;
    if (cell.m_nCellMetric >= 0) {
        const bool met = cell.m_nEdgeCount == cell.m_nCellMetric;
        const int32_t background = met ? kNumberMet : kNumberOpen;
        DrawPiece(renderer, background, c, alpha);
        // The number depends on its background: if the palette has no such item, the text is
        // skipped too.
        if (background < m_arrPipesGeometry.GetCount()) DrawNumber(renderer, cell, met, alpha);
    }
    if (cell.m_blSide[PipeCell::kRight]) DrawPiece(renderer, kVertical, {c.x + HalfX(), c.y, c.z}, alpha);
    if (cell.m_blSide[PipeCell::kLeft] && column == 0) DrawPiece(renderer, kVertical, {c.x - HalfX(), c.y, c.z}, alpha);
    if (cell.m_blSide[PipeCell::kDown]) DrawPiece(renderer, kHorizontal, {c.x, c.y + HalfY(), c.z}, alpha);
    if (cell.m_blSide[PipeCell::kUp] && row == 0) DrawPiece(renderer, kHorizontal, {c.x, c.y - HalfY(), c.z}, alpha);
}

// Fills the corners where two segments meet, with a straight joint for two in line and a turn for
// two at a right angle. Each joint is assigned to one cell, so none is drawn twice.
void CGGameNumberPipesLevelObject::DrawJoints(CGERenderer* renderer, int32_t index, float alpha) {
    const PipeCell& cell = *m_arrPuzzle.GetItems()[index];
    const auto i = static_cast<uint32_t>(index);
    const auto column = static_cast<int32_t>(i % m_dwNumColumns);
    const auto row = static_cast<int32_t>(i / m_dwNumColumns);
    const CGVector3& c = cell.m_vPos;
    const bool* s = cell.m_blSide;
    const float hx = HalfX();
    const float hy = HalfY();
    const PipeCell* right = CellAt(column + 1, row);
    // This cell and its right neighbour both have a down side, so the line runs straight through
    // the corner between them. Lines along the top border are no cell's down side, which is why
    // row 0 handles its up sides as well.
    if (right && s[PipeCell::kDown] && right->m_blSide[PipeCell::kDown]) {
        DrawPiece(renderer, kJoinHorizontal, {c.x + hx, c.y + hy, c.z}, alpha);
    }
    if (right && row == 0 && s[PipeCell::kUp] && right->m_blSide[PipeCell::kUp]) {
        DrawPiece(renderer, kJoinHorizontal, {c.x + hx, c.y - hy, c.z}, alpha);
    }
    const PipeCell* below = CellAt(column, row + 1);
    // The same for vertical lines, joined with the cell below; column 0 adds the left border.
    if (below && s[PipeCell::kRight] && below->m_blSide[PipeCell::kRight]) {
        DrawPiece(renderer, kJoinVertical, {c.x + hx, c.y + hy, c.z}, alpha);
    }
    if (below && column == 0 && s[PipeCell::kLeft] && below->m_blSide[PipeCell::kLeft]) {
        DrawPiece(renderer, kJoinVertical, {c.x - hx, c.y + hy, c.z}, alpha);
    }
    // A turn lies at a corner of the one cell that has both segments as its sides, so looking at
    // the cell's own four corners finds every turn once.
    if (s[PipeCell::kLeft] && s[PipeCell::kUp]) DrawPiece(renderer, kTurnLeftUp, {c.x - hx, c.y - hy, c.z}, alpha);
    if (s[PipeCell::kRight] && s[PipeCell::kUp]) DrawPiece(renderer, kTurnRightUp, {c.x + hx, c.y - hy, c.z}, alpha);
    if (s[PipeCell::kLeft] && s[PipeCell::kDown]) DrawPiece(renderer, kTurnLeftDown, {c.x - hx, c.y + hy, c.z}, alpha);
    if (s[PipeCell::kRight] && s[PipeCell::kDown])
        DrawPiece(renderer, kTurnRightDown, {c.x + hx, c.y + hy, c.z}, alpha);
}

// The order of queueing is the order of layers: the marker for adding lies under the cells, the
// one for removing over them, and the joints come last to cover segment ends. Nothing may return
// between PushOrigin and PopOrigin, as the two must pair up.
bool CGGameNumberPipesLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, GameOrigin(), true);
    const float alpha = GetEffectiveAlpha();
    const PipeCell* hovered = m_nHoverCell >= 0 && m_nHoverCell < m_arrPuzzle.GetCount()
                              ? m_arrPuzzle.GetItems()[m_nHoverCell]
                              : nullptr;
    const bool horizontal = m_nHoverSide == PipeCell::kUp || m_nHoverSide == PipeCell::kDown;
    // Without columns or rows the cell loops are skipped, because DrawCell and DrawJoints divide
    // by the number of columns.
    const bool cellsDrawn = HasLayout();
    // Pieces lie about their cells inside the game rect; a grain of half a
    // pitch tells pieces of neighbouring cells apart.
    m_Batch.Begin({0.0f, 0.0f, m_rcGame.right - m_rcGame.left, m_rcGame.bottom - m_rcGame.top, 0.0f},
                  0.5f * std::min(PitchX(), PitchY()));
    if (hovered && !hovered->m_blSide[m_nHoverSide]) {
        DrawPiece(renderer, horizontal ? kAddHorizontal : kAddVertical, m_vHoverMarker, alpha);
    }
    for (int32_t i = 0; cellsDrawn && i < m_arrPuzzle.GetCount(); ++i) DrawCell(renderer, i, alpha);
    if (hovered && hovered->m_blSide[m_nHoverSide]) {
        DrawPiece(renderer, horizontal ? kRemoveHorizontal : kRemoveVertical, m_vHoverMarker, alpha);
    }
    for (int32_t i = 0; cellsDrawn && i < m_arrPuzzle.GetCount(); ++i) DrawJoints(renderer, i, alpha);
    // The queued pieces have to be drawn before the environment geometry for it to appear on top
    // of the board.
    m_Batch.Draw(renderer);
    EnvGeometry_RenderList(m_arrEnvGeometry, renderer, alpha);
    if (m_blDrawRect) {
        renderer->ApplyTransforms();
        renderer->DrawRectFrame(ColorARGB_WithAlpha(0xFF8040u, alpha), m_rcGame);
    }
    PopOrigin(renderer);
    return false;
}

void CGGameNumberPipesLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    EnvGeometry_Recreate(m_arrPipesGeometry, renderer, type);
    EnvGeometry_Recreate(m_arrEnvGeometry, renderer, type);
    if (m_pPSEffect) m_pPSEffect->OnCreateResources(type);
}

void CGGameNumberPipesLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    EnvGeometry_Free(m_arrPipesGeometry, renderer, type);
    EnvGeometry_Free(m_arrEnvGeometry, renderer, type);
    if (m_pPSEffect) m_pPSEffect->OnReleaseResources(type);
}

void CGGameNumberPipesLevelObject::OnLoadResources() {
    EnvGeometry_CreateVBs(m_arrPipesGeometry, m_pRenderer);
    EnvGeometry_CreateVBs(m_arrEnvGeometry, m_pRenderer);
    if (m_pPSEffect) m_pPSEffect->CreateVBs();
}

// ---- Records ----

// A cell count and the cell records; a reader replaces the cells.
bool CGGameNumberPipesLevelObject::TransferCells(CRecordTransfer& t, CGRefArray<PipeCell>& cells) {
    // A reader overwrites this with the stored count; for a writer it is the value that goes out.
    int32_t count = cells.GetCount();
    if (!t.Count(count, kCellBytes) || !t.Check(Placement_ListCountFits(count))) return false;
    if (t.IsWriting()) {
        for (PipeCell* cell : cells) cell->Transfer(t);
        return t.Ok();
    }
    // New cells are gathered in a separate list, so a record that breaks off halfway leaves the
    // current cells as they were.
    CGRefArray<PipeCell> read;
    for (int32_t i = 0; i < count; ++i) {
        CGCountedRef<PipeCell> cell;
        // Adopt takes over the reference from MakeCell, so a cell whose reading fails is released
        // on the early return.
        cell.Adopt(MakeCell());
        if (!cell->Transfer(t)) return false;
        read.Add(cell.Peek());
    }
    cells.Free();
    for (PipeCell* cell : read) cells.Add(cell);
    return true;
}

// The sound and font names, the font colours and the text flags.
bool CGGameNumberPipesLevelObject::TransferNames(CRecordTransfer& t) {
    return t.String(m_strSndFilename) && t.String(m_strSndResetFilename) && t.String(m_strFontName) &&
           t.UInt32(m_dwFontColorCorrect) && t.UInt32(m_dwFontColorIncorrect) && t.UInt32(m_dwFontTextParams);
}

// The particle system and both geometry lists.
bool CGGameNumberPipesLevelObject::TransferResources(CRecordTransfer& t, CGERenderer* renderer, bool createNow) {
    // A reader lets go of the old effect first, so that it does not survive when the stream brings
    // none.
    if (t.IsReading()) m_pPSEffect.Release();
    GameFields_Particles(t, m_pPSEffect, renderer, createNow);
    return EnvGeometry_TransferList(t, m_arrPipesGeometry, renderer, createNow) &&
           EnvGeometry_TransferList(t, m_arrEnvGeometry, renderer, createNow);
}

// The level record after the base's: the frame, the effect, the names,
// both geometry lists, the board and the solution.
bool CGGameNumberPipesLevelObject::TransferRecord(CRecordTransfer& t, bool createNow) {
    // One chain serves both directions, so the order written is the order read, and the first
    // failure stops the rest. Moving a call changes the record format.
    if (t.IsReading()) m_pPSEffect.Release();
    return t.Version() && CellGrid_TransferFrame(t, *this, nullptr) &&
           GameFields_Particles(t, m_pPSEffect, m_pRenderer, createNow) && TransferNames(t) &&
           EnvGeometry_TransferList(t, m_arrPipesGeometry, m_pRenderer, createNow) &&
           EnvGeometry_TransferList(t, m_arrEnvGeometry, m_pRenderer, createNow) && TransferCells(t, m_arrPuzzle) &&
           TransferCells(t, m_arrSolution);
}

// The bound function leaves the transfer and the createNow flag for SaveRecord to supply.
bool CGGameNumberPipesLevelObject::Save(CGFile* file) {
    return SaveRecord(file, kRecordVersion, std::bind_front(&CGGameNumberPipesLevelObject::TransferRecord, this));
}

// The base record comes first in the file, then this class's own. Everything derived, such as
// sounds, font and layout, waits until the whole record is in.
bool CGGameNumberPipesLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                        bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    // Calls the base version on purpose: this class's override would load sounds under names that
    // have not been read yet.
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!ReadIntact(TransferRecord(t, loadResources))) {
        CleanUp();
        // CleanUp keeps the solution, so a half-read one has to be freed here.
        m_arrSolution.Free();
        return false;
    }
    LoadSounds();
    LoadFont();
    UpdateLayout();
    // The records keep no completed flag: a board read solved is the game won.
    m_blCompleted = IsSolved();
    return true;
}

// Splits the data over two streams: frame, names, board and solution go to the first, the effect
// and the geometry lists to the second. LoadState must read in the same order.
bool CGGameNumberPipesLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kNumberPipesStateVersion);
    t.Version();
    CellGrid_TransferFrame(t, *this, nullptr);
    TransferNames(t);
    TransferCells(t, m_arrPuzzle);
    TransferCells(t, m_arrSolution);
    return EndWithSecondStream(t, second, kNumberPipesStateVersion,
                               [this](CRecordTransfer& r) { TransferResources(r, nullptr, false); });
}

// The second stream is optional. When it is not open, the effect, geometry and sounds already
// present stay in use, and only the data from the first stream is replaced.
bool CGGameNumberPipesLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                             CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    bool read = t.Version();
    if (read) CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    // The chain stops at the first failure, and the result is also needed below: the second stream
    // is not touched unless the first was read completely.
    read = read && CellGrid_TransferFrame(t, *this, nullptr) && TransferNames(t) && TransferCells(t, m_arrPuzzle) &&
           TransferCells(t, m_arrSolution);
    const bool resources = IsOpen(second);
    if (read && resources) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && TransferResources(r, renderer, loadResources);
    }
    // A failure in either stream empties the object, so that no mixture of old and new data
    // remains.
    if (!ReadIntact(read)) {
        CleanUp();
        m_arrSolution.Free();
        return false;
    }
    LoadFont();
    UpdateLayout();
    // Sounds are loaded again only together with the other resources, while the font follows its
    // name each time.
    if (resources) LoadSounds();
    // Needs the new cells in place; their segment counts were taken from the sides during reading,
    // so the numbers are compared with what is really set.
    m_blCompleted = IsSolved();
    return true;
}

// ---- Properties ----

namespace {

bool GetFontName(NumberPipesGame& o, CEditParamValue& value) {
    value.SetString(o.m_strFontName.GetText());
    return true;
}
bool PutFontName(NumberPipesGame& o, const CEditParamValue& value) {
    // The name has to be stored before LoadFont, which reads it from the field.
    o.m_strFontName.Assign(value.m_strValue);
    o.LoadFont();
    return true;
}

bool GetTextParams(NumberPipesGame& o, CEditParamValue& value) {
    // The flags pass through a signed value and back in PutTextParams; the casts keep all 32 bits.
    value.SetInt(static_cast<int32_t>(o.m_dwFontTextParams));
    return true;
}
bool PutTextParams(NumberPipesGame& o, const CEditParamValue& value) {
    // Takes the plain integer that GetTextParams produces as well as a flags value; another type
    // is refused and the field keeps its value.
    if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
    o.m_dwFontTextParams = static_cast<uint32_t>(value.m_nValue);
    return true;
}

}  // namespace

const SEditChoices* CGGameNumberPipesLevelObject::FindEnum(const char16_t*) { return nullptr; }

// Own choices are looked up first, so they would win over a base entry of the same name.
const SEditChoices* CGGameNumberPipesLevelObject::FindFlags(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kFlagChoices, name);
    return own ? own : CGLevelObject::FindFlags(name);
}

// Joins the rows in the order they are listed. Rows whose change affects something derived carry a
// callback: margins run UpdateLayout, the sides go through SetColumns and SetRows, and either
// sound name reloads both sounds.
const CPropertyRowTable& CGGameNumberPipesLevelObject::GetPropertyRows() {
    using O = CGGameNumberPipesLevelObject;
    using R = TCellGridRows<O>;
    static constexpr SPropertyRow kGroup[] = {R::Group(u"Game Number Pipes Level Object")};
    static constexpr SPropertyRow kDrawing[] = {
        R::Field<nEPT_Bool, &O::m_blDrawRect>(u"m_blDrawRect", u"Draw Rect"),
        R::Custom<nEPT_String, &GetFontName, &PutFontName>(u"m_strFontName", u"Font Name"),
        R::PackedColor<&O::m_dwFontColorCorrect>(u"m_dwFontColorCorrect", u"Font color correct"),
        R::PackedColor<&O::m_dwFontColorIncorrect>(u"m_dwFontColorIncorrect", u"Font color incorrect"),
        GameFields_Accepting(R::Custom<nEPT_Flags, &GetTextParams, &PutTextParams>(u"m_dwFontTextParams",
                                                                                  u"Text anchors"),
                             nEPT_None),
        R::Particles<&O::m_pPSEffect>(u"m_pPSEffect", u"PS Effect"),
        R::SoundFile<&O::m_strSndFilename, &O::LoadSounds>(u"m_strSndFilename", u"Effect sound"),
        R::SoundFile<&O::m_strSndResetFilename, &O::LoadSounds>(u"m_strSndResetFilename", u"Reset Effect sound"),
        R::Plain(u"m_arrPuzzle", nEPT_Array, u"Tiles Array"),
        R::Plain(u"m_arrPipesGeometry", nEPT_Array, u"Pipes Geometry Array"),
        R::Plain(u"m_arrEnvGeometry", nEPT_Array, u"Env Geometry Array"),
    };
    static constexpr SPropertyRow kTail[] = {
        R::Button<&O::SaveTrueState>(u"m_btnSaveTrueState", u"Save True State"),
        R::End(u"__Game Number Pipes Level Object"),
    };
    static constexpr auto kRows = PropertyRows_Join(
        kGroup, R::Place(), R::template Sides<&O::SetColumns, &O::SetRows>(), R::template Margins<&O::UpdateLayout>(),
        R::CellSizes(), kDrawing, R::template PlayButtons<&O::UpdateLayout>(), kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
