// The stitch pattern grid.
#include "minigames/freeform/CGGameNeedleworkLevelObject.h"

#include <algorithm>

#include "audio/CGSndManager.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/PuzzleGameRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Needlework = CGGameNeedleworkLevelObject;

// The smallest pattern cell in the records: its present word.
constexpr uint32_t kCellBytes = 4;

// Listed in the order of EGeometry, and spelled as the property names, because the class lookup
// below and the property rows share this one array.
constexpr const char16_t* kGeometryNames[Needlework::kGeometries] = {u"m_pNormal", u"m_pOver", u"m_pXNormal",
                                                                     u"m_pXOver"};

}  // namespace

CGGameNeedleworkLevelObject::CGGameNeedleworkLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"mgneedlework_", kFlags, kAvailableFlags, kOriginRectCentre) {
    // A rectangle symmetric about zero has its centre at (0, 0), so with the rectangle-centre
    // origin a new grid lies about the object's own position.
    m_rcGame = {-128.0f, -128.0f, 128.0f, 128.0f, 0.0f};
}

CGGameNeedleworkLevelObject::~CGGameNeedleworkLevelObject() { CGGameNeedleworkLevelObject::CleanUp(); }

// The four geometry names answer with the geometry class; a null name skips the comparison and is
// left to the base class, like a name not found here.
int32_t CGGameNeedleworkLevelObject::GetPropertyClassID(const char16_t* name) {
    for (const char16_t* geometry : kGeometryNames) {
        if (name && Str_Compare(name, geometry) == 0) return CGExpSimpleGeometryR::kClassID;
    }
    return CGLevelObject::GetPropertyClassID(name);
}

const SPuzzleCommands& CGGameNeedleworkLevelObject::Commands() const {
    static constexpr SPuzzleCommands kCommands{kSkipOrInitButtonTexts, 4, false, true};
    return kCommands;
}

// Emptying both cell arrays makes BoardSolved answer false until Init sizes them again. The
// geometry references are given back here, and the hover index is reset because it would otherwise
// point into arrays that are gone.
void CGGameNeedleworkLevelObject::CleanUp() {
    m_blSolved = false;
    m_arrCanvas.clear();
    m_arrPattern.clear();
    for (auto& geometry : m_Geometry) geometry.Release();
    m_nHover = -1;
    CleanUpKeepingFlags();
    DropContexts();
    m_pGeometryRenderer = nullptr;
}

// The renderer is replaced by null before the base class sees it; drawing uses the one handed to
// Render instead.
void CGGameNeedleworkLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(nullptr, sound);
}

// Changes the side alone and leaves the cell arrays at their old size. Until Init runs, sides and
// arrays can disagree, which is why the mouse and drawing code check indices against the arrays
// rather than against rows times columns.
bool CGGameNeedleworkLevelObject::SetRowCount(int32_t rows) {
    return TakeGridSide(m_nRowsCnt, rows, true);
}

bool CGGameNeedleworkLevelObject::SetColumnCount(int32_t columns) {
    return TakeGridSide(m_nColsCnt, columns, false);
}

// ---- Game ----

void CGGameNeedleworkLevelObject::Init() {
    ClearCompletion();
    m_blSolved = false;
    const size_t n = static_cast<size_t>(m_nColsCnt) * static_cast<size_t>(m_nRowsCnt);
    // The pattern is kept by cell count, not by shape: going from 10 x 10 to 5 x 20 keeps the same
    // 100 flags, now read in rows of the new length, while 10 x 11 starts from a blank pattern.
    if (m_arrPattern.size() != n) m_arrPattern.assign(n, 0);
    m_arrCanvas.assign(n, 0);
    // A blank pattern with at least one cell already equals the emptied canvas, so this test
    // passes for it straight away.
    TestSolved();
}

// A grid of no cells can never be stitched: skip completes it all the same,
// so the level is never left with a puzzle that cannot end.
void CGGameNeedleworkLevelObject::Skip() { Solve(); }

bool CGGameNeedleworkLevelObject::BoardSolved() {
    // A grid without cells would pass the loop below with nothing compared, so it is ruled out
    // first.
    if (m_arrPattern.empty()) return false;
    const size_t compared = m_arrPattern.size() < m_arrCanvas.size() ? m_arrPattern.size() : m_arrCanvas.size();
    for (size_t i = 0; i < compared; ++i) {
        if (m_arrPattern[i] != m_arrCanvas[i]) return false;
    }
    return true;
}

// More than a query: a match runs Solve, so callers must be ready for the puzzle to be completed
// when this returns true. BoardSolved is the test without that effect.
bool CGGameNeedleworkLevelObject::TestSolved() {
    if (!BoardSolved()) return false;
    Solve();
    return true;
}

// Sets the solved look directly instead of going through Solve, and copies the pattern so that the
// canvas agrees with what is shown.
void CGGameNeedleworkLevelObject::KeepSolved() {
    m_arrCanvas = m_arrPattern;
    m_blSolved = true;
    m_nHover = -1;
}

// Writes the cells the pattern has without resizing it, and runs no solved test; a match that
// results is found at the next click, release or Init.
void CGGameNeedleworkLevelObject::SetPattern(uint8_t value) {
    for (uint8_t& cell : m_arrPattern) cell = value;
}

void CGGameNeedleworkLevelObject::SetEditMode(bool on) {
    m_blEditMode = on;
    if (on) m_nHover = -1;
    Init();
    // Init ends with the solved test, which a blank pattern passes, so the flag is cleared once
    // more to leave the board unsolved after the switch.
    m_blSolved = false;
}

void CGGameNeedleworkLevelObject::InitGame() {
    m_blEditMode = false;
    Init();
}

void CGGameNeedleworkLevelObject::PlaySew() {
    if (m_pSound) m_pSound->PlaySound(m_strSndSewCross.GetText());
}

// ---- Grid ----

CGVector2 CGGameNeedleworkLevelObject::CellCentre(int32_t index) const {
    CGRect bounds{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    CGExpSimpleGeometryR* normal = m_Geometry[kNormal].Peek();
    // The column count is a divisor below, so a grid with no columns has to leave here along with
    // a missing geometry or missing bounds.
    if (!normal || m_nColsCnt <= 0 || !normal->GetBounds(bounds)) return {0.0f, 0.0f};
    const float pitchX = bounds.right - bounds.left + m_fCellMargin;
    const float pitchY = bounds.bottom - bounds.top + m_fCellMargin;
    const int32_t column = index % m_nColsCnt;
    const int32_t row = index / m_nColsCnt;
    // The halves are integer divisions. With 10 x 10 cells, a geometry 20 x 20 and a margin of 2,
    // index 23 is column 3, row 2, and its centre is 22 * (3 - 5) = -44, 22 * (2 - 5) = -66. An
    // even side therefore runs from -5 to 4 pitches, while an odd one is balanced about the
    // origin.
    return {pitchX * static_cast<float>(column - m_nColsCnt / 2), pitchY * static_cast<float>(row - m_nRowsCnt / 2)};
}

int32_t CGGameNeedleworkLevelObject::CellAt(float x, float y) const {
    CGExpSimpleGeometryR* normal = m_Geometry[kNormal].Peek();
    if (!normal) return -1;
    const CGVector2 p = LocalPoint(x, y);
    const auto count = static_cast<int32_t>(CellsInUse().size());
    // Tries the cells in index order, moving the point into each cell's own space. The normal
    // shape is used whichever look the cell shows, so the area that reacts does not change with a
    // cross or a hover. Where shapes overlap, as with a negative margin, the lower index wins.
    for (int32_t i = 0; i < count; ++i) {
        const CGVector2 centre = CellCentre(i);
        float z = 0.0f;
        if (normal->HitTest(p.x - centre.x, p.y - centre.y, &z)) return i;
    }
    return -1;
}

// ---- Mouse ----

bool CGGameNeedleworkLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_nHover = -1;
    return true;
}

bool CGGameNeedleworkLevelObject::OnMouseMove(float x, float y, uint32_t) {
    const int32_t cell = CellAt(x, y);
    const bool plays = m_blEditMode || !m_blSolved;
    // CellAt searches the canvas during play, so the index is checked against the pattern
    // separately before it may become the hover.
    const bool onPattern = cell >= 0 && static_cast<size_t>(cell) < m_arrPattern.size();
    m_nHover = plays && onPattern ? cell : -1;
    return true;
}

bool CGGameNeedleworkLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    const int32_t cell = CellAt(x, y);
    if (m_blEditMode) {
        if (cell >= 0 && static_cast<size_t>(cell) < m_arrPattern.size()) {
            PlaySew();
            // Editing flips the target cell and returns without a solved test, so drawing a
            // pattern that happens to equal the canvas does not complete the puzzle.
            m_arrPattern[cell] = m_arrPattern[cell] != 0 ? 0 : 1;
        }
        return true;
    }
    if (m_blSolved) return true;
    if (cell >= 0 && static_cast<size_t>(cell) < m_arrCanvas.size()) {
        PlaySew();
        m_arrCanvas[cell] = m_arrCanvas[cell] != 0 ? 0 : 1;
    }
    // The hover is dropped at once because the finished board should not keep a highlighted cell
    // until the next mouse move.
    if (TestSolved()) m_nHover = -1;
    return true;
}

bool CGGameNeedleworkLevelObject::OnMouseLBtnUp(float, float, uint32_t) {
    // Catches a board that came to match without a click, for instance when the pattern was
    // cleared over a canvas with no cross.
    if (!m_blEditMode && !m_blSolved) TestSolved();
    return true;
}

// ---- Drawing ----

bool CGGameNeedleworkLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, Origin(), true);
    const float alpha = GetEffectiveAlpha();
    if (m_Geometry[kNormal]) {
        // A solved board draws the pattern, so a skipped puzzle shows its solution although its
        // canvas was not stitched. The loop count comes from the array in use, which may be the
        // other one; hence the bound check on each cell.
        const std::vector<uint8_t>& shown = m_blEditMode || m_blSolved ? m_arrPattern : m_arrCanvas;
        const auto count = static_cast<int32_t>(CellsInUse().size());
        for (int32_t i = 0; i < count; ++i) {
            const bool cross = static_cast<size_t>(i) < shown.size() && shown[i] != 0;
            const bool over = i == m_nHover;
            CGExpSimpleGeometryR* look =
                m_Geometry[over ? (cross ? kXOver : kOver) : (cross ? kXNormal : kNormal)].Peek();
            if (!look) continue;
            const CGVector2 centre = CellCentre(i);
            CGMatrix move;
            move.SetTranslation(centre.x, centre.y, 0.0f);
            // One geometry object serves many cells, so its place comes from a matrix pushed and
            // popped around each draw rather than from the geometry itself.
            renderer->PushWorldMatrix();
            renderer->MultiplyWorldMatrix(move);
            look->SetAlpha(alpha);
            look->Render(renderer);
            renderer->PopWorldMatrix();
        }
    }
    PopOrigin(renderer);
    return true;
}

// ---- Records ----

bool CGGameNeedleworkLevelObject::TransferSettings(CRecordTransfer& t) {
    // The same calls read and write, so their order is the stored layout; moving one breaks
    // existing records. The sides are checked last, after both have been transferred.
    TransferHead(t);
    t.Float(m_fCellMargin);
    t.Int32(m_nStored);
    t.Int32(m_nColsCnt);
    t.Int32(m_nRowsCnt);
    t.String(m_strSndSewCross);
    return CheckGridSides(t, m_nRowsCnt, m_nColsCnt);
}

bool CGGameNeedleworkLevelObject::TransferPattern(CRecordTransfer& t, bool& solved, std::vector<uint8_t>& pattern) {
    return BoardLooks_TransferBoard(t, solved, pattern, kCellBytes,
                                    [](CRecordTransfer& r, uint8_t& cell) { return r.Bool(cell); });
}

// The canvas as stitched (version 2 of the state and of the record of a
// game under way): one flag per cell.
bool CGGameNeedleworkLevelObject::TransferPlay(CRecordTransfer& t, Play& played) {
    std::vector<uint8_t>& canvas = played.canvas;
    int32_t count = static_cast<int32_t>(canvas.size());
    // The count is checked before the resize, so an oversized one from a record is refused without
    // allocating for it.
    if (!t.Count(count, 1) || !t.Check(count <= kMaxCells)) return false;
    canvas.resize(static_cast<size_t>(count));
    for (uint8_t& cell : canvas) t.Bool(cell);
    return t.Ok();
}

CGGameNeedleworkLevelObject::Play CGGameNeedleworkLevelObject::CurrentPlay() const { return Play{m_arrCanvas}; }

bool CGGameNeedleworkLevelObject::IsUnderWay() const {
    // Taking out the last cross makes this false again, as if the board had not been touched.
    return std::any_of(m_arrCanvas.begin(), m_arrCanvas.end(), [](uint8_t cell) { return cell != 0; });
}

// A stitched canvas that fits the pattern goes on as played.
void CGGameNeedleworkLevelObject::RestorePlay(Play played) {
    // A canvas of another cell count is dropped and the current one stays.
    if (played.canvas.size() == m_arrCanvas.size()) m_arrCanvas = std::move(played.canvas);
}

// ---- Properties ----

struct CGGameNeedleworkLevelObject::Rows : TGameLookRows<Needlework, &Needlework::m_Geometry, kGeometryNames> {};

const CPropertyRowTable& CGGameNeedleworkLevelObject::GetPropertyRows() {
    using O = CGGameNeedleworkLevelObject;
    using R = TMiniGameRows<O>;
    // Rows and columns go through their checked setters, and edit mode goes through SetEditMode,
    // so ticking it also runs Init; a plain field row would skip both effects.
    static constexpr SPropertyRow kOwnRows[] = {
        R::Field<nEPT_String, &O::m_strSndSewCross>(u"m_strSndSewCross", u"Sew Cross Sound"),
        R::CheckedInt<&O::m_nRowsCnt, &O::SetRowCount>(u"m_nRowsCnt", u"Rows"),
        R::CheckedInt<&O::m_nColsCnt, &O::SetColumnCount>(u"m_nColsCnt", u"Cols"),
        R::Field<nEPT_Float, &O::m_fCellMargin>(u"m_fCellMargin", u"Cell Margin"),
        Rows::Look<kNormal>(u"Normal Geometry"),
        Rows::Look<kOver>(u"Over Geometry"),
        Rows::Look<kXNormal>(u"XNormal Geometry"),
        Rows::Look<kXOver>(u"XOver Geometry"),
        R::Access<nEPT_Bool, &O::m_blEditMode, &O::SetEditMode>(u"m_blEditMode", u"EDIT MODE"),
        R::Button<&O::InitGame>(u"m_btnInit", u"Init Game"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::Button<&O::PaintAll>(u"m_btnAllPaint", u"All Paint"),
        R::Button<&O::ClearAll>(u"m_btnAllClear", u"All Clear"),
        R::End(u"__RottaBalls Level Object"),
    };
    static constexpr auto kRows = PropertyRows_Join(PuzzleRows_Head<O>(u"RottaBalls Level Object"), kOwnRows);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
