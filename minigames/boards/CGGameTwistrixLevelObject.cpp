// The rotating ball columns.
#include "minigames/boards/CGGameTwistrixLevelObject.h"

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/boards/ButtonGridFields.h"
#include "minigames/common/GameRecordVector.h"
#include "minigames/boards/BoardPieceLooks.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

using Twistrix = CGGameTwistrixLevelObject;
using BallType = CGGameTwistrixLevelObject::CGBallType;

// Bytes of one cell and of the smallest palette entry in the records.
constexpr uint32_t kTwistrixCellBytes = 36;
constexpr uint32_t kEntryBytes = 32;
// What is left of a glide below this counts as done.
constexpr float kGlideEpsilon = 1.0e-5f;

// Two spellings lead to each action. Commands() gives the length of this table as a literal 4, so
// a row added here is reached only when that number grows with it.
constexpr SPuzzleCommand kCommandTexts[] = {
    {u"skip_btn", CGPuzzleGameLevelObject::kActionSkip},
    {u"btn_skip", CGPuzzleGameLevelObject::kActionSkip},
    {u"reset", CGPuzzleGameLevelObject::kActionInit},
    {u"btn_reset", CGPuzzleGameLevelObject::kActionInit},
};

// Looked up by button index in ButtonRow, so the order must stay that of kLeft, kRight, kUp,
// kDown, kRotateCW and kRotateCCW.
constexpr const char16_t* kButtonNames[Twistrix::kButtonCount] = {u"m_pBtnLeft", u"m_pBtnRight",    u"m_pBtnUp",
                                                                 u"m_pBtnDown", u"m_pBtnRotateCW", u"m_pBtnRotateCCW"};
// Position i names m_Geometry[i], the same index that a cell's m_nHover picks when it is drawn.
constexpr const char16_t* kTwistrixLookNames[3] = {u"m_pGeomNorm", u"m_pGeomOver", u"m_pGeomPress"};

// Draws the geometry moved by a point on top of the current world matrix, so a local point lands
// relative to the origin already pushed. The push and pop keep the move from reaching the next
// ball.
void RenderAt(CGExpSimpleGeometryR& geometry, CGERenderer* renderer, const CGVector3& at) {
    CGMatrix move;
    move.SetTranslation(at.x, at.y, at.z);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(move);
    geometry.Render(renderer);
    renderer->PopWorldMatrix();
}

}  // namespace

// ---- Palette entries ----

const CPropertyRowTable& CGGameTwistrixLevelObject::CGBallType::GetPropertyRows() {
    using R = TPropertyRows<BallType>;
    using L = TBoardLookRows<BallType>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Int, &BallType::m_nID>(u"m_nID", u"ID (0 = empty)"),
        R::Field<nEPT_Color, &BallType::m_nEditColor>(u"m_nEditColor", u"Edit Color"),
        L::Geometry<&BallType::m_Geometry, 0>(kTwistrixLookNames[0], u"Geom Norm"),
        L::Geometry<&BallType::m_Geometry, 1>(kTwistrixLookNames[1], u"Geom Over"),
        L::Geometry<&BallType::m_Geometry, 2>(kTwistrixLookNames[2], u"Geom Press"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

CGGameTwistrixLevelObject::CGBallType::~CGBallType() = default;

// Gives the geometry class for the three look names and 0 for other names; a null name matches
// none of them.
int32_t CGGameTwistrixLevelObject::CGBallType::GetPropertyClassID(const char16_t* name) {
    for (const char16_t* look : kTwistrixLookNames) {
        if (name && Str_Compare(name, look) == 0) return CGExpSimpleGeometryR::kClassID;
    }
    return 0;
}

// One body both reads and writes an entry, so the order of the calls is the layout of the record.
// Single results are not looked at; t.Ok() sums them up at the end. The version is carried along
// without being compared.
bool CGGameTwistrixLevelObject::CGBallType::Transfer(CRecordTransfer& t, CGERenderer* renderer,
                                                     bool loadResources) {
    int32_t version = 1;
    t.Int32(version);
    t.Int32(m_nID);
    t.Color(m_nEditColor);
    for (auto& look : m_Geometry) GameFields_Geometry(t, look, renderer, loadResources);
    return t.Ok();
}

// Splits the entry over two streams, id and colour in the first, the looks in the second, each
// part with its own version. A stream that is null or not open is skipped and does not count as a
// failure.
bool CGGameTwistrixLevelObject::CGBallType::SaveState(CGFile* state, CGFile* resources) {
    bool ok = true;
    if (state && state->IsOpen()) {
        CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
        t.Version();
        t.Int32(m_nID);
        t.Color(m_nEditColor);
        ok = t.Ok();
    }
    if (resources && resources->IsOpen()) {
        CRecordTransfer r = CRecordTransfer::Writer(*resources, 1);
        r.Version();
        for (auto& look : m_Geometry) GameFields_Geometry(r, look, nullptr, false);
        ok = r.Ok() && ok;
    }
    return ok;
}

// The counterpart of SaveState, with the same split and order. A failed read can leave the entry
// half filled, which is why the puzzle's LoadState reads into a newly made entry and drops it on
// false.
bool CGGameTwistrixLevelObject::CGBallType::LoadState(CGFile* state, CGFile* resources, CGERenderer* renderer,
                                                      bool loadResources) {
    if (state && state->IsOpen()) {
        CRecordTransfer t = CRecordTransfer::Reader(*state);
        if (!(t.Version() && t.Int32(m_nID) && t.Color(m_nEditColor))) return false;
    }
    if (resources && resources->IsOpen()) {
        CRecordTransfer r = CRecordTransfer::Reader(*resources);
        r.Version();
        for (auto& look : m_Geometry) GameFields_Geometry(r, look, renderer, loadResources);
        return r.Ok();
    }
    return true;
}

// ---- The puzzle ----

CGGameTwistrixLevelObject::CGGameTwistrixLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"mg_twistrix_", kFlags, kAvailableFlags, kOriginPosition) {
    // The game rectangle reaches 300 units to each side of this position.
    m_vPos = {512.0f, 384.0f, 0.0f};
    m_rcGame = {-300.0f, -300.0f, 300.0f, 300.0f, 0.0f};
    for (auto& button : m_Buttons) button = ButtonGrid_NewButton();
}

// The qualified name calls this class's CleanUp directly, without going through virtual dispatch
// while the object is being destroyed.
CGGameTwistrixLevelObject::~CGGameTwistrixLevelObject() { CGGameTwistrixLevelObject::CleanUp(); }

// Answers for the three decorations; other names, the buttons' among them, go on to the base
// class.
int32_t CGGameTwistrixLevelObject::GetPropertyClassID(const char16_t* name) {
    for (const char16_t* decoration : {u"m_pGeomSide1", u"m_pGeomSide2", u"m_pGeomCenter"}) {
        if (name && Str_Compare(name, decoration) == 0) return CGExpSimpleGeometryR::kClassID;
    }
    return CGLevelObject::GetPropertyClassID(name);
}

// The palette is the one array known here. InsertNewArrayElement uses the null result to pass
// other names on to the base class.
IElementArray* CGGameTwistrixLevelObject::FindElementArray(const char16_t* name) {
    return m_PaletteArray.Names(name) ? &m_PaletteArray : nullptr;
}

bool CGGameTwistrixLevelObject::InsertNewArrayElement(const char16_t* name, int32_t index) {
    if (!FindElementArray(name)) return CGLevelObject::InsertNewArrayElement(name, index);
    // An index equal to the count is allowed and appends. The upper limit is the one Load and
    // LoadState check, so a palette filled here does not grow past what they accept.
    if (index < 0 || index > m_arrBallType.GetCount() || m_arrBallType.GetCount() >= IElementArray::kMaxElements) {
        return false;
    }
    CGCountedRef<BallType> entry;
    entry.Adopt(BallType::Make());
    return m_arrBallType.InsertAt(entry.Peek(), index);
}

const SPuzzleCommands& CGGameTwistrixLevelObject::Commands() const {
    static constexpr SPuzzleCommands kCommands{kCommandTexts, 4, true, true};
    return kCommands;
}

// Also run by a failed Load or LoadState. Afterwards the buttons are null and the cells are gone,
// while the row and column counts are not reset here; later code therefore has to test each button
// and check cell indices against the vector's size. The flags are set last, after the base
// clean-up and the dropped contexts.
void CGGameTwistrixLevelObject::CleanUp() {
    DropSound(m_pMoveSound);
    for (auto& button : m_Buttons) button.Release();
    m_pGeomSide1.Release();
    m_pGeomSide2.Release();
    m_pGeomCenter.Release();
    m_arrBallType.RemoveAll();
    m_arrCells.clear();
    CleanUpKeepingFlags();
    DropContexts();
    m_nFlags = kCleanFlags;
    m_nAvailableFlags = kCleanAvailableFlags;
}

// The renderer is not kept: the base class gets null in its place. The sound is loaded after the
// new sound context is set, as it is meant to come from that one.
void CGGameTwistrixLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(nullptr, sound);
    ReloadSound();
}

void CGGameTwistrixLevelObject::ReloadSound() { LoadSound(m_pMoveSound, m_strSndMoveFilename); }

// ---- Grid and tracks ----

bool CGGameTwistrixLevelObject::SetRows(int32_t rows) {
    // A refused count leaves the grid alone. An accepted one replaces the cells with default ones,
    // so a painted arrangement is lost.
    if (!TakeCountedSide(m_nRows, rows, u"rows")) return false;
    DefaultGrid();
    return true;
}

bool CGGameTwistrixLevelObject::SetColumns(int32_t columns) {
    // Cells are stored row by row, so another column count gives the same index another row and
    // column; the grid is rebuilt rather than kept.
    if (!TakeCountedSide(m_nCols, columns, u"columns")) return false;
    DefaultGrid();
    return true;
}

void CGGameTwistrixLevelObject::DefaultGrid() {
    // Both sides are widened before the multiplication, so the product is not formed in 32-bit
    // signed arithmetic.
    m_arrCells.assign(static_cast<size_t>(m_nRows) * static_cast<size_t>(m_nCols), CCell{});
}

// Holds the set value within 0 and the track's last cell. With a set value of 2, a track of two
// cells gives 1 and a track of none gives 0. The result can be 0 but not negative, so code that
// divides by it tests for 0 alone.
int32_t CGGameTwistrixLevelObject::LastVisible() const {
    const int32_t last = TrackLength() - 1;
    if (m_nLastVisibleTile > last) return last < 0 ? 0 : last;
    return m_nLastVisibleTile < 0 ? 0 : m_nLastVisibleTile;
}

// A point on a quadratic curve with three control points, t running from 0 at the first to 1 at
// the third. The tile size is half a cell, as neighbouring tracks lie two tile sizes apart. With
// three rows and columns, a tile size of 50 and a bend of 40, column 0 has the points (-100,
// -100), (-60, 0) and (-100, 100); t = 0.5 gives (-80, 0), half the bend.
CGVector2 CGGameTwistrixLevelObject::TrackPoint(int32_t track, float t) const {
    const float tx = m_vTileSize.x;
    const float ty = m_vTileSize.y;
    const float hw = static_cast<float>(m_nCols) * tx;
    const float hh = static_cast<float>(m_nRows) * ty;
    const float b = m_fBendValue;
    CGVector2 p[3];
    // With this flag set a track is a row that runs along x and bends along y; without it a track
    // is a column that runs along y and bends along x. The rest of the class follows the same
    // meaning.
    if (m_blVerticalOrientation) {
        const float yr = (static_cast<float>(track) + 0.5f) * 2.0f * ty - hh;
        p[0] = {tx - hw, yr};
        p[1] = {3.0f * tx - hw, yr + b};
        p[2] = {5.0f * tx - hw, yr};
    } else {
        const float xc = (static_cast<float>(track) + 0.5f) * 2.0f * tx - hw;
        p[0] = {xc, ty - hh};
        p[1] = {xc + b, 3.0f * ty - hh};
        p[2] = {xc, 5.0f * ty - hh};
    }
    // t is not limited to 0..1. A value outside it carries the curve on past its ends, which the
    // scroll offsets and the cells beyond the last visible one make use of.
    const float u = 1.0f - t;
    return {u * u * p[0].x + 2.0f * t * u * p[1].x + t * t * p[2].x,
            u * u * p[0].y + 2.0f * t * u * p[1].y + t * t * p[2].y};
}

// Spreads the visible cells evenly over t: with a last visible cell of 2, cells 0, 1 and 2 get 0,
// 0.5 and 1. A track with a single visible cell stays at t = 0, which also avoids a division by
// zero.
CGVector2 CGGameTwistrixLevelObject::CellPoint(int32_t row, int32_t column) const {
    const int32_t last = LastVisible();
    const int32_t along = m_blVerticalOrientation ? column : row;
    const float t = last == 0 ? 0.0f : static_cast<float>(along) / static_cast<float>(last);
    return TrackPoint(m_blVerticalOrientation ? row : column, t);
}

// Null off the grid, and also where the vector is shorter than rows times columns. Callers step
// over the edge on purpose and take null as "no neighbour".
Twistrix::CCell* CGGameTwistrixLevelObject::Cell(int32_t row, int32_t column) {
    const int32_t index = CellIndex(row, column, m_nRows, m_nCols);
    return index >= 0 && index < static_cast<int32_t>(m_arrCells.size()) ? &m_arrCells[index] : nullptr;
}

// The ball number is used as a position in the palette, counted from 0, and is not compared with
// m_nID. A number outside the palette gives null, and such a ball is neither drawn nor hit.
BallType* CGGameTwistrixLevelObject::Entry(int32_t ball) const {
    if (ball < 0 || ball >= m_arrBallType.GetCount()) return nullptr;
    return m_arrBallType.GetItems()[ball];
}

namespace {

// Each ball moves one cell toward the front of the line (`forward`) or the
// back; the ball at the end it leaves wraps round to the other end.
template <class Cell>
void ShiftBalls(const std::vector<Cell*>& cells, bool forward) {
    // The list must not be empty, as both ends are read; the callers return early below two cells.
    // Only the ball numbers move, while kinds and positions stay with their cells. Forward turns
    // 1, 2, 3 into 2, 3, 1.
    const size_t n = cells.size();
    if (forward) {
        const int32_t first = cells[0]->m_nBall;
        for (size_t i = 0; i + 1 < n; ++i) cells[i]->m_nBall = cells[i + 1]->m_nBall;
        cells[n - 1]->m_nBall = first;
        return;
    }
    // Runs from the end down so that each number is read before it is overwritten: 1, 2, 3 becomes
    // 3, 1, 2.
    const int32_t last = cells[n - 1]->m_nBall;
    for (size_t i = n - 1; i > 0; --i) cells[i]->m_nBall = cells[i - 1]->m_nBall;
    cells[0]->m_nBall = last;
}

}  // namespace

// Up moves each ball to the next lower row, and the ball of row 0 wraps round to the last row. The
// numbers change at once; the glide that follows is only a matter of drawing.
void CGGameTwistrixLevelObject::TurnColumn(int32_t column, bool up) {
    std::vector<CCell*> cells;
    for (int32_t r = 0; r < m_nRows; ++r) {
        if (CCell* cell = Cell(r, column)) cells.push_back(cell);
    }
    if (cells.size() < 2) return;
    const size_t n = cells.size();
    ShiftBalls(cells, up);
    // Update advances the scroll only in the layout where columns are the tracks. A scroll set in
    // the other layout would stay and hold back the check for a solution.
    if (m_blVerticalOrientation) return;
    // The scroll is an offset in t. After a turn up each ball starts half a track further on,
    // which with three visible cells is the place of the cell it came from. Cells past the last
    // visible one get no offset, since Update would not run it down.
    for (int32_t r = 0; r <= LastVisible() && r < static_cast<int32_t>(n); ++r) cells[r]->m_fScroll = up ? 0.5f : -0.5f;
}

// Left moves each ball to the next lower column, with wrap-round. No scroll is set, so the balls
// show in their new cells without a glide.
void CGGameTwistrixLevelObject::TurnRow(int32_t row, bool left) {
    std::vector<CCell*> cells;
    for (int32_t c = 0; c < m_nCols; ++c) {
        if (CCell* cell = Cell(row, c)) cells.push_back(cell);
    }
    if (cells.size() < 2) return;
    ShiftBalls(cells, left);
}

// Turns the tracks all the same way: clockwise is left for rows and up for columns.
void CGGameTwistrixLevelObject::RotateAll(bool clockwise) {
    if (m_blVerticalOrientation) {
        for (int32_t r = 0; r < m_nRows; ++r) TurnRow(r, clockwise);
        return;
    }
    for (int32_t c = 0; c < m_nCols; ++c) TurnColumn(c, clockwise);
}

// Moves the pair of arrows that turns a whole track to the two ends of that track. The coordinate
// along the track comes from track 0, the one across it from the given track. Each button keeps
// its z.
void CGGameTwistrixLevelObject::PlaceArrowsForTrack(int32_t track) {
    const auto place = [](CGButton* button, float x, float y) {
        if (button) button->m_vPos = {x, y, button->m_vPos.z};
    };
    if (m_blVerticalOrientation) {
        const float y = TrackPoint(track, 0.0f).y;
        place(m_Buttons[kLeft].Peek(), TrackPoint(0, 0.0f).x, y);
        place(m_Buttons[kRight].Peek(), TrackPoint(0, 1.0f).x, y);
        return;
    }
    const float x = TrackPoint(track, 0.0f).x;
    place(m_Buttons[kUp].Peek(), x, TrackPoint(0, 0.0f).y);
    place(m_Buttons[kDown].Peek(), x, TrackPoint(0, 1.0f).y);
}

// Moves the other pair, the one that shifts a single ball, to the cell. Both buttons get the same
// point.
void CGGameTwistrixLevelObject::PlaceArrowsForCell(int32_t row, int32_t column) {
    const CGVector2 at = CellPoint(row, column);
    const bool vertical = m_blVerticalOrientation;
    for (CGButton* button : {m_Buttons[vertical ? kUp : kLeft].Peek(), m_Buttons[vertical ? kDown : kRight].Peek()}) {
        if (button) button->m_vPos = {at.x, at.y, button->m_vPos.z};
    }
}

bool CGGameTwistrixLevelObject::IsSolvedArrangement() const {
    // Cell() is not const; the cast only serves to call it, and nothing is written through it.
    auto* self = const_cast<CGGameTwistrixLevelObject*>(this);
    for (int32_t r = 0; r < m_nRows; ++r) {
        for (int32_t c = 0; c < m_nCols; ++c) {
            const CCell* here = self->Cell(r, c);
            // Compares neighbours across the tracks, not along them. Without the orientation flag
            // each row must hold one number: rows 1 1 1, 2 2 2 and 0 0 0 are solved. Rows and
            // columns past the last visible cell count too.
            const CCell* next = m_blVerticalOrientation ? self->Cell(r + 1, c) : self->Cell(r, c + 1);
            // At the last row or column the neighbour is null and the pair is passed over. A grid
            // without cells therefore counts as solved.
            if (here && next && here->m_nBall != next->m_nBall) return false;
        }
    }
    return true;
}

// ---- Game ----

void CGGameTwistrixLevelObject::Init() {
    for (int32_t i = 0; i < static_cast<int32_t>(m_arrCells.size()); ++i) {
        CCell& cell = m_arrCells[i];
        // The kind is the starting arrangement and the ball the current one, so a reset is a copy
        // from one to the other. Glides still under way are dropped with it.
        cell.m_nBall = cell.m_nKind;
        cell.m_fScroll = cell.m_fSlide = 0.0f;
        // The index is split by the column count, so without columns the cell goes to the origin
        // instead of dividing by zero.
        const CGVector2 at = m_nCols > 0 ? CellPoint(i / m_nCols, i % m_nCols) : CGVector2{};
        cell.m_vPos = {at.x, at.y, 0.0f};
    }
    PlaceArrowsForTrack(0);
    PlaceArrowsForCell(0, 0);
    ClearCompletion();
    m_blSolved = false;
}

void CGGameTwistrixLevelObject::Skip() {
    if (CompletedAsShown(m_blSolved)) return;
    Solve();
}

// ---- Mouse ----

int32_t CGGameTwistrixLevelObject::CellUnder(const CGVector2& point) {
    // Takes a point relative to the puzzle's position and returns the first cell in storage order
    // whose look is hit, or -1. The test uses the normal look at the cell's resting place, not
    // m_vPos, so a gliding ball is hit where it will come to rest.
    const int32_t last = LastVisible();
    for (int32_t i = 0; i < static_cast<int32_t>(m_arrCells.size()) && m_nCols > 0; ++i) {
        const int32_t row = i / m_nCols;
        const int32_t column = i % m_nCols;
        // Cells past the last visible one are not drawn and must not catch the mouse either.
        if (row >= m_nRows || (m_blVerticalOrientation ? column : row) > last) continue;
        BallType* entry = Entry(m_arrCells[i].m_nBall);
        CGExpSimpleGeometryR* look = entry ? entry->m_Geometry[kNormal].Peek() : nullptr;
        if (!look) continue;
        const CGVector2 at = CellPoint(row, column);
        CGMatrix move;
        move.SetTranslation(at.x, at.y, 0.0f);
        float z = 0.0f;
        if (look->HitTestTransformed(point.x, point.y, &z, move)) return i;
    }
    return -1;
}

bool CGGameTwistrixLevelObject::OnMouseMove(float x, float y, uint32_t keys) {
    if (m_blSolved) return false;
    // Cleared for the whole grid first, so at most one cell is left with the hover look.
    for (CCell& cell : m_arrCells) cell.m_nHover = kNormal;
    const CGVector2 local = LocalPoint(x, y);
    const int32_t found = CellUnder(local);
    // Without a hit the selection and the arrows stay as they were. The mouse can then leave a
    // ball for an arrow and the click still applies to that ball.
    if (found >= 0) {
        m_nSelRow = found / m_nCols;
        m_nSelCol = found % m_nCols;
        PlaceArrowsForTrack(m_blVerticalOrientation ? m_nSelRow : m_nSelCol);
        // A hit cell that holds ball 0 selects only its track: the index along the track becomes
        // -1, so the track can be turned but there is no single ball to shift.
        if (m_arrCells[found].m_nBall != 0) {
            m_arrCells[found].m_nHover = kOver;
            PlaceArrowsForCell(m_nSelRow, m_nSelCol);
        } else if (m_blVerticalOrientation) {
            m_nSelCol = -1;
        } else {
            m_nSelRow = -1;
        }
    }
    for (int32_t i = 0; i < kButtonCount; ++i) {
        if (!m_Buttons[i]) continue;
        // The two rotate buttons are drawn before the origin is moved and take the scene point as
        // it came; the four arrows are drawn inside it and take the local point.
        const bool design = i >= kRotateCW;
        m_Buttons[i]->OnMouseMove(design ? x : local.x, design ? y : local.y, keys);
    }
    return true;
}

bool CGGameTwistrixLevelObject::OnMouseLeave(float x, float y, uint32_t keys) {
    const CGVector2 local = LocalPoint(x, y);
    for (int32_t i = 0; i < kButtonCount; ++i) {
        if (!m_Buttons[i]) continue;
        const bool design = i >= kRotateCW;
        m_Buttons[i]->OnMouseLeave(design ? x : local.x, design ? y : local.y, keys);
    }
    return true;
}

// Sets the start kind along with the current ball, so a later Init keeps what was painted. A cell
// is found by its look, so one that shows none cannot be painted this way.
void CGGameTwistrixLevelObject::EditPaint(const CGVector2& point) {
    const int32_t found = CellUnder(point);
    if (found < 0) return;
    m_arrCells[found].m_nKind = m_arrCells[found].m_nBall = m_nEditElementIndex;
}

bool CGGameTwistrixLevelObject::OnMouseLBtnDown(float x, float y, uint32_t keys) {
    if (m_blSolved) return false;
    const CGVector2 local = LocalPoint(x, y);
    // In edit mode the press paints and does not reach the buttons; OnMouseLBtnUp ignores the
    // matching release.
    if (m_blEditMode) {
        EditPaint(local);
        return true;
    }
    for (int32_t i = 0; i < kButtonCount; ++i) {
        if (!m_Buttons[i]) continue;
        const bool design = i >= kRotateCW;
        m_Buttons[i]->OnMouseDown(design ? x : local.x, design ? y : local.y, keys);
    }
    return true;
}

// Starts the glide of the selected ball into an empty neighbour, one cell or two tile sizes away.
// The ball still belongs to its old cell until AdvanceSlide finishes. At the edge of the grid
// there is no neighbour and nothing starts.
void CGGameTwistrixLevelObject::StartSlide(int32_t sign) {
    CCell* cell = Cell(m_nSelRow, m_nSelCol);
    CCell* next = Cell(m_nSelRow, m_nSelCol + sign);
    if (!cell || !next || next->m_nBall != 0) return;
    cell->m_fSlide = static_cast<float>(sign) * 2.0f * m_vTileSize.x;
}

// The three loops together hand the release to each of the six buttons once, even after one was
// clicked, so none misses its mouse-up. Which pair turns a track and which shifts a ball depends
// on the orientation.
void CGGameTwistrixLevelObject::ReleaseButtons(const CGVector2& local, float x, float y, uint32_t keys) {
    const auto clicked = [&](int32_t i) {
        const bool design = i >= kRotateCW;
        return m_Buttons[i] && m_Buttons[i]->OnMouseUp(design ? x : local.x, design ? y : local.y, keys);
    };
    const bool vertical = m_blVerticalOrientation;
    for (int32_t i : {kRotateCW, kRotateCCW}) {
        if (!clicked(i)) continue;
        RotateAll(i == kRotateCW);
        // The selected ball has moved away, so the selection is dropped. The loops below test it
        // and then do nothing for the same release.
        m_nSelRow = m_nSelCol = -1;
    }
    for (int32_t i : {kLeft, kRight}) {
        if (!clicked(i)) continue;
        // With the flag set the selected row is a track and turns; otherwise the selected ball
        // slides sideways if its neighbour is empty.
        if (vertical && m_nSelRow >= 0) {
            TurnRow(m_nSelRow, i == kLeft);
            m_nSelCol = -1;
        } else if (!vertical && m_nSelRow >= 0 && m_nSelCol >= 0) {
            StartSlide(i == kLeft ? -1 : 1);
        }
    }
    for (int32_t i : {kUp, kDown}) {
        if (!clicked(i)) continue;
        const int32_t sign = i == kUp ? -1 : 1;
        if (!vertical) {
            if (m_nSelCol >= 0) TurnColumn(m_nSelCol, i == kUp);
            // The column stays selected so it can be turned again, while the single cell is
            // forgotten because another ball now lies in it.
            if (m_nSelCol >= 0) m_nSelRow = -1;
            continue;
        }
        CCell* cell = m_nSelCol >= 0 ? Cell(m_nSelRow, m_nSelCol) : nullptr;
        CCell* next = m_nSelCol >= 0 ? Cell(m_nSelRow + sign, m_nSelCol) : nullptr;
        // A ball moves only into an existing cell that holds 0. Unlike the sideways slide, this
        // swap takes place at once.
        if (!cell || !next || next->m_nBall != 0) continue;
        std::swap(cell->m_nBall, next->m_nBall);
        m_nSelCol = -1;
    }
}

bool CGGameTwistrixLevelObject::OnMouseLBtnUp(float x, float y, uint32_t keys) {
    // A release in edit mode belongs to a press that painted, so the buttons are left out.
    if (m_blSolved || m_blEditMode) return false;
    ReleaseButtons(LocalPoint(x, y), x, y, keys);
    return true;
}

// ---- Frames ----

void CGGameTwistrixLevelObject::AdvanceScroll(CCell& cell, int32_t row, int32_t column) {
    // Brings the scroll one step nearer to 0 per update, whatever time has passed, and sets the
    // drawing place from what remains.
    if (cell.m_fScroll == 0.0f) return;
    if (cell.m_fScroll > 0.0f) {
        // Repeated subtraction of a float step may end a little off zero. A tiny rest is taken as
        // exactly 0, because this function and Update both test for equality with 0.
        cell.m_fScroll = cell.m_fScroll - kScrollStep < kGlideEpsilon ? 0.0f : cell.m_fScroll - kScrollStep;
    } else {
        cell.m_fScroll = cell.m_fScroll + kScrollStep > -kGlideEpsilon ? 0.0f : cell.m_fScroll + kScrollStep;
    }
    const int32_t last = LastVisible();
    // The resting t plus the rest of the glide. In row 0 with three visible cells, a rest of 0.5
    // lies on row 1's place, and the ball reaches its own at 0.
    const float t = (last == 0 ? 0.0f : static_cast<float>(row) / static_cast<float>(last)) + cell.m_fScroll;
    const CGVector2 at = TrackPoint(column, t);
    cell.m_vPos.x = at.x;
    cell.m_vPos.y = at.y;
}

// The slide holds the signed distance still to go: each step takes a fixed share of one cell from
// it and adds the same to the drawing place. It is counted per update, not by time. The column
// count must be above 0, which Update makes sure of.
void CGGameTwistrixLevelObject::AdvanceSlide(int32_t index) {
    CCell& cell = m_arrCells[index];
    if (cell.m_fSlide == 0.0f) return;
    const float sign = cell.m_fSlide > 0.0f ? 1.0f : -1.0f;
    const float step = 2.0f * m_vTileSize.x * kSlideFraction;
    SetFlags(0, kWantUI);
    cell.m_fSlide -= sign * step;
    cell.m_vPos.x += sign * step;
    // Still on the same side of zero, so the ball has further to go. At or past zero the glide is
    // over.
    if (cell.m_fSlide * sign > 0.0f) return;
    cell.m_fSlide = 0.0f;
    // The neighbour is found from the direction of the slide. Only here does the ball number
    // change cells, so the check for a solution sees the old arrangement while the ball glides.
    CCell* next = Cell(index / m_nCols, index % m_nCols + static_cast<int32_t>(sign));
    if (next) {
        std::swap(cell.m_nBall, next->m_nBall);
        std::swap(cell.m_fSlide, next->m_fSlide);
        std::swap(cell.m_vPos, next->m_vPos);
    }
    m_nSelRow = -1;
    SetFlags(kWantUI, 0);
}

bool CGGameTwistrixLevelObject::Update(int32_t frameId, float seconds) {
    // When the base class reports true, the frame ends here without glides or a check for a
    // solution.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    if (m_blSolved) return false;
    // Glides exist only in the layout with columns as tracks; with the flag set, moves take effect
    // at once.
    if (!m_blVerticalOrientation && m_nCols > 0) {
        const int32_t last = LastVisible();
        for (int32_t r = 0; r <= last && r < m_nRows; ++r) {
            for (int32_t c = 0; c < m_nCols; ++c) {
                const int32_t index = CellIndex(r, c, m_nRows, m_nCols);
                // The vector may hold fewer cells than rows times columns, so the index is checked
                // against its real size.
                if (index < 0 || index >= static_cast<int32_t>(m_arrCells.size())) continue;
                AdvanceScroll(m_arrCells[index], r, c);
                AdvanceSlide(index);
            }
        }
    }
    for (const CCell& cell : m_arrCells) {
        // The numbers are already final when a turn starts. Waiting for the scrolls to end lets
        // the last turn be seen before the puzzle is solved.
        if (cell.m_fScroll != 0.0f) return false;
    }
    if (IsSolvedArrangement()) Solve();
    return false;
}

// The edit view: flat rectangles in place of the looks, coloured by each cell's start kind and not
// by its current ball. The first palette entry with that id gives the colour, white stands for a
// kind without an entry, and cells past the last visible one are drawn too.
void CGGameTwistrixLevelObject::RenderPlan(CGERenderer* renderer) {
    for (int32_t i = 0; i < static_cast<int32_t>(m_arrCells.size()) && m_nCols > 0; ++i) {
        const int32_t kind = m_arrCells[i].m_nKind;
        uint32_t color = kind == 0 ? kGapEditColor : 0xFFFFFFFFu;
        for (BallType* entry : m_arrBallType) {
            if (kind != 0 && entry->m_nID == kind) {
                color = entry->m_nEditColor.ToARGB();
                break;
            }
        }
        const CGVector2 at = CellPoint(i / m_nCols, i % m_nCols);
        // Half a width, so with a tile size of 50 a rectangle is 90 wide in a cell of 100 and
        // leaves a gap to its neighbour.
        const float w = 0.9f * m_vTileSize.x;
        const float h = 0.9f * m_vTileSize.y;
        renderer->DrawTexturedRect(nullptr, {at.x - w, at.y - h, at.x + w, at.y + h, 0.0f}, color, 0.0f, 0.0f, 1.0f,
                                   1.0f);
    }
}

// The arrows for a single ball appear only with a cell selected and a cell on that side; whether
// that cell is empty is left to the click. The pair that turns a track is drawn without such a
// test.
void CGGameTwistrixLevelObject::RenderArrows(CGERenderer* renderer, float alpha) {
    const auto draw = [&](int32_t i) {
        if (m_Buttons[i]) m_Buttons[i]->Render(renderer, alpha);
    };
    if (!m_blVerticalOrientation) {
        if (m_nSelRow >= 0 && m_nSelCol > 0) draw(kLeft);
        if (m_nSelRow >= 0 && m_nSelCol < m_nCols - 1) draw(kRight);
        draw(kUp);
        draw(kDown);
        return;
    }
    if (m_nSelCol >= 0 && m_nSelRow > 0) draw(kUp);
    if (m_nSelCol >= 0 && m_nSelRow < m_nRows - 1) draw(kDown);
    draw(kLeft);
    draw(kRight);
}

bool CGGameTwistrixLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    const float alpha = GetEffectiveAlpha();
    // A disabled or solved puzzle still shows its balls and decorations, but no buttons.
    const bool active = (m_nFlags & EGLevObjFlags_Enable) && !m_blSolved;
    if (active) {
        for (int32_t i : {kRotateCW, kRotateCCW}) {
            if (m_Buttons[i]) m_Buttons[i]->Render(renderer, alpha);
        }
    }
    PushOrigin(renderer, m_vPos, false);
    renderer->ApplyTransforms();
    if (m_blEditMode) {
        RenderPlan(renderer);
        // Both ways out after PushOrigin have to pop it, or the shift would stay for whatever is
        // drawn next.
        PopOrigin(renderer);
        return true;
    }
    const int32_t last = LastVisible();
    for (int32_t i = 0; i < static_cast<int32_t>(m_arrCells.size()) && m_nCols > 0; ++i) {
        const CCell& cell = m_arrCells[i];
        const int32_t along = m_blVerticalOrientation ? i % m_nCols : i / m_nCols;
        if (i / m_nCols >= m_nRows || along > last || cell.m_nBall == 0) continue;
        BallType* entry = Entry(cell.m_nBall);
        // The hover value indexes the array of looks, so it is checked before use.
        if (!entry || cell.m_nHover < 0 || cell.m_nHover > kPress) continue;
        if (CGExpSimpleGeometryR* look = entry->m_Geometry[cell.m_nHover].Peek())
            RenderAt(*look, renderer, cell.m_vPos);
    }
    renderer->PushWorldMatrix();
    // The decorations are drawn with no world shift, so the puzzle's position does not move them.
    // The pop brings the origin back for the arrows.
    renderer->SetWorldMatrix(CGMatrix::Identity());
    for (auto* decoration : {&m_pGeomSide1, &m_pGeomSide2, &m_pGeomCenter}) {
        if (*decoration) (*decoration)->Render(renderer);
    }
    renderer->PopWorldMatrix();
    if (active) RenderArrows(renderer, alpha);
    PopOrigin(renderer);
    return true;
}

// Calls the pass once for each button, decoration and look that is present. One of the two
// arguments is null in each call, so a pass has to test both.
template <class Pass>
void CGGameTwistrixLevelObject::ForEachResource(Pass&& pass) {
    for (auto& button : m_Buttons) {
        if (button) pass(button.Peek(), static_cast<CGExpSimpleGeometryR*>(nullptr));
    }
    for (auto* decoration : {&m_pGeomCenter, &m_pGeomSide1, &m_pGeomSide2}) {
        if (*decoration) pass(static_cast<CGButton*>(nullptr), decoration->Peek());
    }
    for (BallType* entry : m_arrBallType) {
        for (auto& look : entry->m_Geometry) {
            if (look) pass(static_cast<CGButton*>(nullptr), look.Peek());
        }
    }
}

void CGGameTwistrixLevelObject::OnLoadResources() {
    CGERenderer* renderer = m_pRenderer;
    ForEachResource([&](CGButton* button, CGExpSimpleGeometryR* geometry) {
        if (button) button->CreateVBs(renderer, 0);
        if (geometry) geometry->CreateVB(renderer);
    });
}

void CGGameTwistrixLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    ForEachResource([&](CGButton* button, CGExpSimpleGeometryR* geometry) {
        if (button) button->OnCreateResources(renderer, type);
        if (geometry) geometry->OnCreateResources(renderer, type);
    });
}

void CGGameTwistrixLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    ForEachResource([&](CGButton* button, CGExpSimpleGeometryR* geometry) {
        if (button) button->OnReleaseResources(renderer, type);
        if (geometry) geometry->OnReleaseResources(renderer, type);
    });
}

// ---- Records ----

struct CGGameTwistrixLevelObject::SSettings {
    // Filled by position in Load and LoadState, so the order here must match both lists. It holds
    // what TransferSettings overwrites while reading.
    CGString name, sound;
    CGVector3 position;
    CGRect game;
    bool vertical;
    int32_t rows, columns;
    CGVector2 tile;
    float bend;
};

// Used for both directions, so the order of calls is the layout of the record. A read writes
// straight into the members, and the sides are checked only after that; callers keep the old
// values first.
bool CGGameTwistrixLevelObject::TransferSettings(CRecordTransfer& t) {
    t.String(m_strName);
    t.String(m_strSndMoveFilename);
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    t.Bool(m_blVerticalOrientation);
    t.Int32(m_nRows);
    t.Int32(m_nCols);
    t.Within(m_vTileSize);
    t.Float(m_fBendValue);
    return CheckReadSides(t, m_nRows, m_nCols);
}

// Stops at the first geometry that fails. The order is that of the record and differs from the
// order of drawing.
bool CGGameTwistrixLevelObject::TransferDecorations(CRecordTransfer& t, CGERenderer* renderer, bool loadResources) {
    return GameFields_Geometry(t, m_pGeomCenter, renderer, loadResources) &&
           GameFields_Geometry(t, m_pGeomSide1, renderer, loadResources) &&
           GameFields_Geometry(t, m_pGeomSide2, renderer, loadResources);
}

// The seven fields make up the 36 bytes: four integers, two floats and a vector of three floats.
// The cells go into the caller's vector, so a failed read can leave the current grid untouched.
bool CGGameTwistrixLevelObject::TransferCells(CRecordTransfer& t, std::vector<CCell>& cells) {
    return GameRecord_Vector(t, cells, kTwistrixCellBytes, kMaxCells, [&](CCell& cell) {
        t.Int32(cell.m_nKind);
        t.Int32(cell.m_nBall);
        t.Int32(cell.m_nHover);
        t.Int32(cell.m_nSpare);
        t.Float(cell.m_fScroll);
        t.Float(cell.m_fSlide);
        t.Vector3(cell.m_vPos);
    });
}

void CGGameTwistrixLevelObject::AfterRead() {
    // A record without cells still gives a grid of the size just read.
    if (m_arrCells.empty()) DefaultGrid();
    for (CCell& cell : m_arrCells) {
        cell.m_nHover = kNormal;
        cell.m_fScroll = cell.m_fSlide = 0.0f;
    }
    // The edit fields, the selection and the last visible cell are not in the record, so they
    // return to fixed values; 2 shows three cells per track. This comes before the arrows are
    // placed, as CellPoint depends on it.
    m_nEditElementIndex = 0;
    m_nLastVisibleTile = 2;
    m_blEditMode = false;
    m_nSelRow = m_nSelCol = -1;
    PlaceArrowsForTrack(0);
    PlaceArrowsForCell(0, 0);
}

bool CGGameTwistrixLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    TransferSettings(t);
    TransferDecorations(t, nullptr, false);
    // The count passes through a variable because the same call fills it on a read.
    int32_t count = m_arrBallType.GetCount();
    t.Count(count, kEntryBytes);
    for (BallType* entry : m_arrBallType) entry->Transfer(t, nullptr, false);
    TransferCells(t, m_arrCells);
    ButtonGrid_TransferButtons(t, m_Buttons, nullptr, nullptr, false);
    return t.Ok();
}

bool CGGameTwistrixLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // TransferSettings changes the members before the rest of the record has proved readable, so
    // the old values are kept for a failure.
    const SSettings kept{m_strName, m_strSndMoveFilename, m_vPos, m_rcGame, m_blVerticalOrientation,
                         m_nRows,   m_nCols,              m_vTileSize, m_fBendValue};
    // Palette and cells are read into locals and take the place of the current ones only after the
    // whole record has been read.
    CGRefArray<BallType> palette;
    std::vector<CCell> cells;
    int32_t count = 0;
    bool read = t.Version() && TransferSettings(t) && TransferDecorations(t, renderer, loadResources) &&
                t.Count(count, kEntryBytes) && t.Check(count <= IElementArray::kMaxElements);
    // A failed read of the count or of an entry ends the loop, and the steps after it are skipped
    // through the same flag.
    for (int32_t i = 0; i < count && read; ++i) {
        CGCountedRef<BallType> entry;
        entry.Adopt(BallType::Make());
        read = entry->Transfer(t, renderer, loadResources) && palette.Add(entry.Peek());
    }
    read = read && TransferCells(t, cells) && ButtonGrid_TransferButtons(t, m_Buttons, renderer, sound, loadResources);
    if (!ReadIntact(read)) {
        palette.Free();
        // The old settings come back, but CleanUp then empties the palette, the cells and the
        // buttons: a failed load does not bring back the former board.
        m_strName = kept.name;
        m_strSndMoveFilename = kept.sound;
        m_vPos = kept.position;
        m_rcGame = kept.game;
        m_blVerticalOrientation = kept.vertical;
        m_nRows = kept.rows;
        m_nCols = kept.columns;
        m_vTileSize = kept.tile;
        m_fBendValue = kept.bend;
        CleanUp();
        return false;
    }
    BoardPieces_Replace(m_arrBallType, palette);
    m_arrCells = std::move(cells);
    // Needs the new cells and settings in place, since it may build a default grid and places the
    // arrows by them. The sound comes after it, from the file name just read.
    AfterRead();
    ReloadSound();
    return true;
}

// The first stream takes settings, button presence, palette count and cells, the second the
// decorations. The buttons' own states and then the palette entries follow in both, and LoadState
// must read them in that order.
bool CGGameTwistrixLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    const bool written = WriteOpenStreams(
        state, second, kStateVersion,
        [this](CRecordTransfer& t) {
            TransferSettings(t);
            std::array<bool, kButtonCount> present{};
            ButtonGrid_TransferPresence(t, m_Buttons, present);
            int32_t count = m_arrBallType.GetCount();
            t.Int32(count);
            TransferCells(t, m_arrCells);
        },
        [this](CRecordTransfer& r) { TransferDecorations(r, nullptr, false); });
    bool ok = ButtonGrid_SaveStates(m_Buttons, state, second);
    // The call stands before "&& ok" so that the remaining entries are still written after one has
    // failed.
    for (BallType* entry : m_arrBallType) ok = entry->SaveState(state, second) && ok;
    return written && ok;
}

bool CGGameTwistrixLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                          bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    const SSettings kept{m_strName, m_strSndMoveFilename, m_vPos, m_rcGame, m_blVerticalOrientation,
                         m_nRows,   m_nCols,              m_vTileSize, m_fBendValue};
    std::array<bool, kButtonCount> present{};
    // These start from the current board, so when the first stream is not open the cells stay as
    // they are and the current palette count tells how many entries to read.
    std::vector<CCell> cells = m_arrCells;
    int32_t count = m_arrBallType.GetCount();
    bool read = true;
    const bool first = IsOpen(state);
    if (first) {
        CRecordTransfer t = CRecordTransfer::Reader(*state);
        read = t.Version() && TransferSettings(t) && ButtonGrid_TransferPresence(t, m_Buttons, present) &&
               t.Count(count, 4) && t.Check(count <= IElementArray::kMaxElements) && TransferCells(t, cells);
    }
    if (read && IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && TransferDecorations(r, renderer, loadResources);
    }
    // A copy of the references, so a button replaced during the read reaches the puzzle only once
    // the rest has succeeded.
    std::array<CGCountedRef<CGButton>, kButtonCount> buttons = m_Buttons;
    read = read && ButtonGrid_LoadStates(buttons, present, state, second, renderer, sound, loadResources);
    CGRefArray<BallType> palette;
    for (int32_t i = 0; i < count && read; ++i) {
        CGCountedRef<BallType> entry;
        entry.Adopt(BallType::Make());
        read = entry->LoadState(state, second, renderer, loadResources) && palette.Add(entry.Peek());
    }
    if (!ReadIntact(read)) {
        palette.Free();
        m_strName = kept.name;
        m_nRows = kept.rows;
        m_nCols = kept.columns;
        CleanUp();
        return false;
    }
    // From here on nothing can fail: the parts that were read replace the old ones, then the state
    // that depends on them is set up again.
    m_Buttons = buttons;
    BoardPieces_Replace(m_arrBallType, palette);
    m_arrCells = std::move(cells);
    AfterRead();
    ReloadSound();
    return true;
}

// ---- Properties ----

namespace {

template <int32_t Index>
bool GetButton(Twistrix& o, CEditParamValue& value) {
    value.SetObjectRef(o.m_Buttons[Index].Peek());
    return true;
}
// Refuses a new value, so the button rows hand out their object but do not let it be replaced.
bool SetNothing(Twistrix&, const CEditParamValue&) { return false; }

template <int32_t Index>
constexpr SPropertyRow ButtonRow(const char16_t* caption) {
    return TMiniGameRows<Twistrix>::Custom<nEPT_Object, &GetButton<Index>, &SetNothing>(kButtonNames[Index], caption);
}

// Run after the last visible tile changes. CellPoint divides by that value, so the arrow at the
// cell would otherwise keep its old place.
void PlaceFirst(Twistrix& o) {
    o.PlaceArrowsForTrack(0);
    o.PlaceArrowsForCell(0, 0);
}

}  // namespace

const CPropertyRowTable& CGGameTwistrixLevelObject::GetPropertyRows() {
    using O = CGGameTwistrixLevelObject;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    // Rows and columns go through their setters, which check the value and rebuild the grid. The
    // tile size and the bend are plain fields: changing them does not move the arrows or the
    // stored ball positions until something like Init places them again.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Game Twistrix"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Custom<nEPT_Object, &G::GetObject<&O::m_pGeomSide1>, &G::SetGeometry<&O::m_pGeomSide1>>(u"m_pGeomSide1",
                                                                                                   u"Side 1 env."),
        R::Custom<nEPT_Object, &G::GetObject<&O::m_pGeomSide2>, &G::SetGeometry<&O::m_pGeomSide2>>(u"m_pGeomSide2",
                                                                                                   u"Side 2 env."),
        R::Custom<nEPT_Object, &G::GetObject<&O::m_pGeomCenter>, &G::SetGeometry<&O::m_pGeomCenter>>(u"m_pGeomCenter",
                                                                                                     u"Center env."),
        R::Field<nEPT_Bool, &O::m_blEditMode>(u"m_blEditMode", u"Edit mode"),
        R::Field<nEPT_Int, &O::m_nEditElementIndex>(u"m_nEditElementIndex", u"Edit element"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::Field<nEPT_Bool, &O::m_blVerticalOrientation>(u"m_blVerticalOrientation", u"Vertical orientation"),
        R::Field<nEPT_Float, &O::m_fBendValue>(u"m_fBendValue", u"Bend value"),
        R::CheckedInt<&O::GetRows, &O::SetRows>(u"m_nRows", u"Rows amount"),
        R::CheckedInt<&O::GetColumns, &O::SetColumns>(u"m_nCols", u"Cols amount"),
        R::Field<nEPT_Int, &O::m_nLastVisibleTile>(u"m_nLastVisibleTile", u"Last visible tile")
            .Then(R::Run<&PlaceFirst>),
        R::Field<nEPT_Vector2, &O::m_vTileSize>(u"m_vTileSize", u"Tile size"),
        ButtonRow<kLeft>(u"Button Left"),
        ButtonRow<kRight>(u"Button Right"),
        ButtonRow<kUp>(u"Button Up"),
        ButtonRow<kDown>(u"Button Down"),
        ButtonRow<kRotateCW>(u"Button Rotate CW"),
        ButtonRow<kRotateCCW>(u"Button Rotate CCW"),
        R::Plain(u"m_arrBallType", nEPT_Array, u"Palette"),
        R::Button<&O::Init>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__Game Twistrix"),
        // Taken and given by name, but not listed and without a type of its own.
        GameFields_Accepting(
            R::Custom<nEPT_None,
                      &R::template GetFile<&O::m_strSndMoveFilename, CGMiniGameLevelObject::kSoundFilter,
                                           sizeof(CGMiniGameLevelObject::kSoundFilter)>,
                      &R::template SetFile<&O::m_strSndMoveFilename, &O::ReloadSound>>(u"m_strSndMoveFilename",
                                                                                       u"Snd Filename"),
            nEPT_FileName)
            .Unlisted(),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
