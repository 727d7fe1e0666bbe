// The sliding-bar ball board.
#include "minigames/boards/CGGameExorbisLevelObject.h"

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/common/GameRecordVector.h"
#include "minigames/boards/BoardPieceLooks.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/PuzzleGameRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

using Exorbis = CGGameExorbisLevelObject;
using Control = CGGameExorbisLevelObject::CGControl;

// Bytes of one cell in the records: ball and target.
constexpr uint32_t kCellBytes = 2;
// The smallest control record: version, orientation, start, count, the two
// plane offsets and ten present words.
constexpr uint32_t kControlBytes = 4 + 1 + 12 + 16 + 40;
// A control's smallest state part.
constexpr uint32_t kControlStateBytes = 4 + 1 + 12 + 16;

// Pushes the world matrix moved by (x, y).
void PushAt(CGERenderer* renderer, const CGVector2& at) {
    // The push comes first so that the multiply changes only the pushed copy. The matrix stays
    // pushed on return, so each caller has to pop it once it has drawn.
    CGMatrix move;
    move.SetTranslation(at.x, at.y, 0.0f);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(move);
}

// Draws the geometry at (x, y) of the current frame with the alpha.
void RenderAt(CGExpSimpleGeometryR* geometry, CGERenderer* renderer, const CGVector2& at, float alpha) {
    // An empty look is left out before anything is pushed, which keeps the matrix stack balanced.
    // Callers can therefore pass a look that was never set.
    if (!geometry) return;
    PushAt(renderer, at);
    geometry->SetAlpha(alpha);
    geometry->Render(renderer);
    renderer->PopWorldMatrix();
}

CGVector2 Minus(const CGVector2& a, const CGVector2& b) { return {a.x - b.x, a.y - b.y}; }
CGVector2 Plus(const CGVector2& a, const CGVector2& b) { return {a.x + b.x, a.y + b.y}; }

// The cell k steps along a bar from its start (row, column); -1 for steps
// that leave the int32 range.
std::array<int64_t, 2> AlongBar(const Control& c, int64_t k) {
    // A true m_blLocation means a horizontal bar, so k is added to the column, otherwise to the
    // row. For a horizontal bar at row 2, column 3, k = -1 gives (2, 2). The sum is 64-bit because
    // k may be the bar's count, which together with the start could overflow an int32.
    if (c.m_blLocation) return {c.m_nRow, int64_t{c.m_nCol} + k};
    return {int64_t{c.m_nRow} + k, c.m_nCol};
}

}  // namespace

// ---- Bars ----

Control::~CGControl() = default;

Control* Control::Make() { return new CGControl(); }

// Gives (row, column) of an end. The first end is the stored place, the second lies count - 1
// cells further along the bar's axis: a vertical bar at row 1, column 4 with count 3 ends at (3,
// 4). With a count of 1 both ends are the same cell.
std::array<int32_t, 2> Control::EndCell(int32_t end) const {
    if (end == kEnd1) return {m_nRow, m_nCol};
    const int32_t far = static_cast<int32_t>((m_blLocation ? int64_t{m_nCol} : int64_t{m_nRow}) + m_nCount - 1);
    return m_blLocation ? std::array<int32_t, 2>{m_nRow, far} : std::array<int32_t, 2>{far, m_nCol};
}

// The states are tested in a fixed order: disabled hides pressed, pressed hides over, and the
// normal look is what remains. There is no fallback when the chosen look is empty; the result is
// then null and RenderAt draws nothing.
CGExpSimpleGeometryR* Control::EndLook(int32_t end) const {
    if (m_Disable[end]) return m_Look[end][kDisable].Peek();
    if (m_Press[end]) return m_Look[end][kPress].Peek();
    if (m_Over[end]) return m_Look[end][kOver].Peek();
    return m_Look[end][kNorm].Peek();
}

// This is the order in which the looks are written and read: norm, press, over, disable for each
// end, then the two planes. It differs from the order in ForEachGeometry, and changing it would
// make stored records load into the wrong looks. The ten entries match the ten present words
// counted in kControlBytes.
std::array<CGCountedRef<CGExpSimpleGeometryR>*, Control::kGeometries> Control::RecordGeometries() {
    return {&m_Look[0][kNorm], &m_Look[0][kPress], &m_Look[0][kOver], &m_Look[0][kDisable],
            &m_Look[1][kNorm], &m_Look[1][kPress], &m_Look[1][kOver], &m_Look[1][kDisable],
            &m_Plane[0],       &m_Plane[1]};
}

void Control::ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type) {
    // The eight end looks (norm, over, press, disable of each end), then the planes.
    static constexpr int32_t kOrder[] = {kNorm, kOver, kPress, kDisable};
    // Looks that were never set are passed over, since the pass takes a reference and needs a real
    // geometry.
    for (int32_t end = 0; end < 2; ++end) {
        for (int32_t look : kOrder) {
            if (m_Look[end][look]) pass(*m_Look[end][look].Peek(), renderer, type);
        }
    }
    GeometryPass_Each(m_Plane, pass, renderer, type);
}

// One body serves reading and writing, so the order of these calls is the file layout. The column
// comes before the row here, unlike the (row, column) pairs used in the rest of the code.
bool Control::TransferPlace(CRecordTransfer& t) {
    int32_t version = kVersion;
    t.Int32(version);
    t.Bool(m_blLocation);
    t.Int32(m_nCol);
    t.Int32(m_nRow);
    t.Int32(m_nCount);
    t.Vector2(m_vPlanePos[0]);
    t.Vector2(m_vPlanePos[1]);
    // A place that is read also becomes the initial place, the one Init and Skip put the bar back
    // to.
    if (t.IsReading()) {
        m_nInitCol = m_nCol;
        m_nInitRow = m_nRow;
    }
    return t.Ok();
}

// Reads or writes the ten looks in the order of RecordGeometries and stops at the first that
// fails, because the position in the file is then no longer known. The saving calls pass a null
// renderer and false for loadResources.
bool Control::TransferLooks(CRecordTransfer& t, CGERenderer* renderer, bool loadResources) {
    for (CGCountedRef<CGExpSimpleGeometryR>* field : RecordGeometries()) {
        if (!GameFields_Geometry(t, *field, renderer, loadResources)) return false;
    }
    return t.Ok();
}

// The object rows of a bar are all geometries, so the row's type is enough to tell the class. An
// unknown name or a row of plain values gives 0.
int32_t Control::GetPropertyClassID(const char16_t* name) {
    const SPropertyRow* row = GetPropertyRows().Lookup(name);
    return row && row->type == nEPT_Object ? CGExpSimpleGeometryR::kClassID : 0;
}

namespace {

// Bar rows: the four plain values answer true to a write of another tag
// and ignore it; the geometries and plane offsets refuse it.
struct ControlRows {
    template <int32_t Tag, auto Field>
    static bool GetValue(Control& c, CEditParamValue& v) {
        TPropertyCodec<Tag>::Get(c.*Field, v);
        return true;
    }
    // A write of the row's tag goes to every field listed.
    template <int32_t Tag, auto... Fields>
    static bool SetValue(Control& c, const CEditParamValue& v) {
        // The fold assigns the same value to each listed field. The column and row rows list the
        // initial field as well, so a place typed in the editor is also the one that Init
        // restores.
        if (v.m_nType == Tag) (TPropertyCodec<Tag>::Set(c.*Fields, v), ...);
        return true;
    }
    template <int32_t End>
    static bool GetPlanePos(Control& c, CEditParamValue& v) {
        v.SetVector2(c.m_vPlanePos[End]);
        return true;
    }
    template <int32_t End>
    static bool SetPlanePos(Control& c, const CEditParamValue& v) {
        c.m_vPlanePos[End] = v.m_vVector2;
        return true;
    }

    using R = TPropertyRows<Control>;
    template <int32_t Tag, auto Get, auto Set>
    static constexpr SPropertyRow Lenient(const char16_t* name, const char16_t* caption) {
        return GameFields_Accepting(R::Custom<Tag, Get, Set>(name, caption), nEPT_None);
    }
    // A plain value shown from `Field` and written to it and to `Also`.
    template <int32_t Tag, auto Field, auto... Also>
    static constexpr SPropertyRow Plain(const char16_t* name, const char16_t* caption) {
        return Lenient<Tag, &GetValue<Tag, Field>, &SetValue<Tag, Field, Also...>>(name, caption);
    }
    template <int32_t End, int32_t Look>
    static constexpr SPropertyRow LookRow(const char16_t* name, const char16_t* caption) {
        return TBoardLookRows<Control>::Geometry<&Control::m_Look, End, Look>(name, caption);
    }
};

}  // namespace

const CPropertyRowTable& Control::GetPropertyRows() {
    using C = ControlRows;
    using R = TPropertyRows<Control>;
    // The suffixes _1 and _2 in the row names stand for array indices 0 and 1 of the looks and
    // planes. The names are the keys that GetPropertyClassID looks up, so they need not match real
    // members: m_pGeomNorm_1 is an element of m_Look.
    static constexpr SPropertyRow kRows[] = {
        C::Plain<nEPT_Bool, &Control::m_blLocation>(u"m_blLocation", u"Location (false - vert, true - hor)"),
        C::Plain<nEPT_Int, &Control::m_nCol, &Control::m_nInitCol>(u"m_nCol", u"Col"),
        C::Plain<nEPT_Int, &Control::m_nRow, &Control::m_nInitRow>(u"m_nRow", u"Row"),
        C::Plain<nEPT_Int, &Control::m_nCount>(u"m_nCount", u"Count Matrix Elements"),
        C::LookRow<kEnd1, kNorm>(u"m_pGeomNorm_1", u"Geometry Norm 1"),
        C::LookRow<kEnd1, kOver>(u"m_pGeomOver_1", u"Geometry Over 1"),
        C::LookRow<kEnd1, kPress>(u"m_pGeomPress_1", u"Geometry Press 1"),
        C::LookRow<kEnd1, kDisable>(u"m_pGeomDisable_1", u"Geometry Disable 1"),
        C::LookRow<kEnd2, kNorm>(u"m_pGeomNorm_2", u"Geometry Norm 2"),
        C::LookRow<kEnd2, kOver>(u"m_pGeomOver_2", u"Geometry Over 2"),
        C::LookRow<kEnd2, kPress>(u"m_pGeomPress_2", u"Geometry Press 2"),
        C::LookRow<kEnd2, kDisable>(u"m_pGeomDisable_2", u"Geometry Disable 2"),
        R::Custom<nEPT_Vector2, &C::GetPlanePos<0>, &C::SetPlanePos<0>>(u"m_vPosGeomPlane_1", u"Pos Geometry Plane 1"),
        TBoardLookRows<Control>::Geometry<&Control::m_Plane, 0>(u"m_pGeomPlane_1", u"Geometry Plane 1"),
        R::Custom<nEPT_Vector2, &C::GetPlanePos<1>, &C::SetPlanePos<1>>(u"m_vPosGeomPlane_2", u"Pos Geometry Plane 2"),
        TBoardLookRows<Control>::Geometry<&Control::m_Plane, 1>(u"m_pGeomPlane_2", u"Geometry Plane 2"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- The board ----

CGGameExorbisLevelObject::CGGameExorbisLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"exorbis_", kFlags, kAvailableFlags, kOriginPosition) {
    // The area is 256 by 256 around the object's position. CellCentre uses only its width and
    // height, so with 8 columns a cell is 32 wide.
    m_rcGame = {-128.0f, -128.0f, 128.0f, 128.0f, 0.0f};
}

// The call is qualified because virtual dispatch in a destructor stops at this class anyway.
CGGameExorbisLevelObject::~CGGameExorbisLevelObject() { CGGameExorbisLevelObject::CleanUp(); }

int32_t CGGameExorbisLevelObject::GetPropertyClassID(const char16_t* name) {
    // The two names have to match the geometry rows in GetPropertyRows. A null name is tested
    // first so that it never reaches the comparison, and other names go to the base class.
    if (name && (Str_Compare(name, u"m_pGeomBall") == 0 || Str_Compare(name, u"m_pGeomTarget") == 0)) {
        return CGExpSimpleGeometryR::kClassID;
    }
    return CGLevelObject::GetPropertyClassID(name);
}

IElementArray* CGGameExorbisLevelObject::FindElementArray(const char16_t* name) {
    return m_ControlArray.Names(name) ? &m_ControlArray : nullptr;
}

const SPuzzleCommands& CGGameExorbisLevelObject::Commands() const {
    return SkipOrResetCommands<kActionInit>();
}

void CGGameExorbisLevelObject::CleanUp() {
    // Besides the destructor, a failed read ends here through TakeRead, so this has to cope with
    // an object whose settings are only partly replaced.
    m_blSolved = false;
    DropSound(m_pMoveSound);
    m_pGeomBall.Release();
    m_pGeomTarget.Release();
    CleanUpKeepingFlags();
    DropContexts();
    m_pGeometryRenderer = nullptr;
}

void CGGameExorbisLevelObject::ReloadSound() { LoadSound(m_pMoveSound, m_strMoveSndFilename); }

// Only the upper limit is refused. Zero or a negative number is stored and leaves an empty board,
// which HasBoard and Cell then report. A change of size discards all balls and targets, while the
// begin matrix keeps its old content until SaveBeginMatrix is called.
bool CGGameExorbisLevelObject::SetRows(int32_t rows) {
    if (rows > kMaxSide) {
        LogRefused(u"more than 256 rows");
        return false;
    }
    m_nRows = rows;
    Resize();
    return true;
}

bool CGGameExorbisLevelObject::SetCols(int32_t cols) {
    if (cols > kMaxSide) {
        LogRefused(u"more than 256 columns");
        return false;
    }
    m_nCols = cols;
    Resize();
    return true;
}

void CGGameExorbisLevelObject::Resize() {
    // The clear makes sure no cell survives a resize, and the early return keeps a negative side
    // from turning into a huge size_t. The sides are widened before they are multiplied so that
    // the product is not formed in int32.
    m_Board.clear();
    if (m_nRows < 1 || m_nCols < 1) return;
    m_Board.assign(static_cast<size_t>(m_nRows) * static_cast<size_t>(m_nCols), SCell{});
}

// True when there is at least one cell and the area has a positive width and height. PointToCell
// relies on this, as it divides by the cell's size.
bool CGGameExorbisLevelObject::HasBoard() const {
    return m_nRows >= 1 && m_nCols >= 1 && m_rcGame.right - m_rcGame.left > 0.0f &&
           m_rcGame.bottom - m_rcGame.top > 0.0f;
}

int32_t CGGameExorbisLevelObject::Cell(int32_t row, int32_t col) const {
    // The index is also tested against the real number of cells, because m_Board may not hold rows
    // times columns of them: Init copies a begin matrix that may date from another size, and a
    // loaded cell list carries its own count. Callers need only test for a result below 0.
    const int32_t index = CellIndex(row, col, m_nRows, m_nCols);
    return index >= 0 && index < static_cast<int32_t>(m_Board.size()) ? index : -1;
}

// The centre is measured from the middle of the board and leaves out m_vPos, which Render applies
// through PushOrigin. With 8 columns over a width of 256, column 0 lies at 0 - 128 + 16 = -112 and
// column 7 at 224 - 128 + 16 = 112. A cell outside the grid still gets a place by the same
// spacing.
CGVector2 CGGameExorbisLevelObject::CellCentre(int32_t row, int32_t col) const {
    if (m_nRows < 1 || m_nCols < 1) return {};
    const float w = m_rcGame.right - m_rcGame.left;
    const float h = m_rcGame.bottom - m_rcGame.top;
    const float cw = w / static_cast<float>(m_nCols);
    const float ch = h / static_cast<float>(m_nRows);
    return {cw * static_cast<float>(col) - w / 2.0f + cw / 2.0f, ch * static_cast<float>(row) - h / 2.0f + ch / 2.0f};
}

std::array<int32_t, 2> CGGameExorbisLevelObject::PointToCell(float x, float y) const {
    // The inverse of CellCentre for a point that does include m_vPos; the result is (row, column),
    // so y is worked out first. With a width of 256, 8 columns and the board at x = 0, a point at
    // x = 40 gives (40 + 128) / 32 = 5.25, column 5.
    if (!HasBoard()) return {-1, -1};
    const float w = m_rcGame.right - m_rcGame.left;
    const float h = m_rcGame.bottom - m_rcGame.top;
    const float cw = w / static_cast<float>(m_nCols);
    const float ch = h / static_cast<float>(m_nRows);
    return {Math_TruncToInt((y - m_vPos.y + h / 2.0f) / ch), Math_TruncToInt((x - m_vPos.x + w / 2.0f) / cw)};
}

std::array<int32_t, 2> CGGameExorbisLevelObject::ControlEndAt(float x, float y) const {
    // The answer is (bar index, end), or -1 twice. A point off the board is rejected first, so an
    // end lying outside the grid cannot be hit. Where ends share a cell, the bar earlier in the
    // array wins, and a bar of one cell answers with its first end.
    const std::array<int32_t, 2> cell = PointToCell(x, y);
    if (Cell(cell[0], cell[1]) < 0) return {-1, -1};
    for (int32_t i = 0; i < m_arrControls.GetCount(); ++i) {
        const Control* c = m_arrControls.GetItems()[i];
        for (int32_t end : {kEnd1, kEnd2}) {
            if (c->EndCell(end) == cell) return {i, end};
        }
    }
    return {-1, -1};
}

namespace {

// The board index of a cell given as 64-bit (row, column), or -1.
int32_t CellOf(const Exorbis& board, const std::array<int64_t, 2>& at) {
    // The range is tested in 64 bits before the casts, so a far-off cell cannot wrap round into a
    // valid one. Larger sides are refused when set or read, so no real cell is lost by the limit.
    if (at[0] < 0 || at[1] < 0 || at[0] >= Exorbis::kMaxSide || at[1] >= Exorbis::kMaxSide) return -1;
    return board.Cell(static_cast<int32_t>(at[0]), static_cast<int32_t>(at[1]));
}

// The interior steps of a bar that can lie on the board: 1 .. count - 2,
// cut to the board's side.
std::array<int64_t, 2> InteriorSteps(const Control& c) {
    // For a bar starting at column 3 with count 5 the steps are 1 to 3, columns 4 to 6. For one
    // starting at -4 the first step is 4, column 0. A count below 3 gives a last step smaller than
    // the first, so loops over the range do nothing. The cut also keeps those loops short for a
    // bar with an enormous count.
    const int64_t start = c.m_blLocation ? c.m_nCol : c.m_nRow;
    const int64_t first = std::max<int64_t>(1, -start);
    const int64_t last = std::min<int64_t>(int64_t{c.m_nCount} - 2, Exorbis::kMaxSide - 1 - start);
    return {first, last};
}

}  // namespace

bool CGGameExorbisLevelObject::IsEndOfOther(int32_t control, int32_t row, int32_t col) const {
    // The other bar's ends are taken across the moving bar's axis. For a horizontal moving bar,
    // another one at row 1, column 4 with count 3 has its ends at (1, 4) and (3, 4). The sum is
    // widened so that a large count cannot overflow.
    const Control* moving = m_arrControls.GetItems()[control];
    for (int32_t i = 0; i < m_arrControls.GetCount(); ++i) {
        if (i == control) continue;
        const Control* u = m_arrControls.GetItems()[i];
        if (moving->m_blLocation) {
            if (u->m_nCol == col && (u->m_nRow == row || int64_t{u->m_nRow} + u->m_nCount - 1 == row)) return true;
        } else if (u->m_nRow == row && (u->m_nCol == col || int64_t{u->m_nCol} + u->m_nCount - 1 == col)) {
            return true;
        }
    }
    return false;
}

// Changes nothing, so UpdateControlStates can ask it for both ends of a bar. A move needs a free
// way ahead of the bar, and no ball inside the bar may be carried onto an end of another bar.
bool CGGameExorbisLevelObject::IsMoveAllowed(int32_t control, int32_t end) const {
    if (control < 0 || control >= m_arrControls.GetCount()) return false;
    const Control& c = *m_arrControls.GetItems()[control];
    const int64_t step = end == kEnd1 ? -1 : 1;
    // The lead is the step of the cell that the bar is about to enter. A horizontal bar on columns
    // 2 to 5 has lead 4 towards its second end, column 6, and lead -1 towards its first end,
    // column 1.
    const int64_t lead = end == kEnd1 ? -1 : c.m_nCount;
    const int32_t f1 = CellOf(*this, AlongBar(c, lead));
    if (f1 < 0) return false;
    // A ball in the entered cell is pushed one further, so the next cell must be on the board and
    // empty. Two balls in a row ahead of the bar therefore block it.
    if (m_Board[f1].ball) {
        const int32_t f2 = CellOf(*this, AlongBar(c, lead + step));
        if (f2 < 0 || m_Board[f2].ball) return false;
    }
    const std::array<int64_t, 2> steps = InteriorSteps(c);
    for (int64_t k = steps[0]; k <= steps[1]; ++k) {
        const int32_t cell = CellOf(*this, AlongBar(c, k));
        if (cell < 0 || !m_Board[cell].ball) continue;
        // The step starts from a cell on the board, so its target is at most one cell outside and
        // the casts lose nothing.
        const std::array<int64_t, 2> to = AlongBar(c, k + step);
        if (IsEndOfOther(control, static_cast<int32_t>(to[0]), static_cast<int32_t>(to[1]))) return false;
    }
    return true;
}

bool CGGameExorbisLevelObject::Move(int32_t control, int32_t end) {
    // Passing this test also proves that the index is valid, that the entered cell exists and, if
    // it holds a ball, that the cell beyond is there and empty. The code below uses those indices
    // without testing them again.
    if (!IsMoveAllowed(control, end)) return false;
    Control& c = *m_arrControls.GetItems()[control];
    const int64_t step = end == kEnd1 ? -1 : 1;
    const int64_t lead = end == kEnd1 ? -1 : c.m_nCount;
    const int32_t f1 = CellOf(*this, AlongBar(c, lead));
    if (m_Board[f1].ball) {
        const int32_t f2 = CellOf(*this, AlongBar(c, lead + step));
        m_Board[f1].ball = 0;
        m_Board[f2].ball = 1;
        // The flag tells Render to draw this ball with the bar's shift. FinishMove clears it.
        m_Board[f2].moving = 1;
    }
    // The interior from its leading end, so neighbouring balls travel together.
    const std::array<int64_t, 2> steps = InteriorSteps(c);
    // With count 5 moving towards the second end, k runs 3, 2, 1. Balls at steps 2 and 3 then go 3
    // to 4 and 2 to 3. In the opposite order the ball at 2 would find 3 still occupied and be left
    // behind.
    for (int64_t i = 0; i <= steps[1] - steps[0]; ++i) {
        const int64_t k = step > 0 ? steps[1] - i : steps[0] + i;
        const int32_t from = CellOf(*this, AlongBar(c, k));
        const int32_t to = CellOf(*this, AlongBar(c, k + step));
        if (from < 0 || to < 0 || !m_Board[from].ball || m_Board[to].ball) continue;
        m_Board[from].ball = 0;
        m_Board[to].ball = 1;
        m_Board[to].moving = 1;
    }
    PlaySound(m_pMoveSound.Peek());
    m_nActive = control;
    m_blMoving = true;
    // The share of the step still to be shown, from 1 down to 0. Balls and bar take their final
    // cells at once in this method; only the drawing lags behind.
    m_fRemaining = 1.0f;
    // Has to be taken before the bar's place changes, as the displacement is the difference
    // between the two.
    const CGVector2 before = CellCentre(c.m_nRow, c.m_nCol);
    if (c.m_blLocation) {
        c.m_nCol += static_cast<int32_t>(step);
    } else {
        c.m_nRow += static_cast<int32_t>(step);
    }
    const CGVector2 after = CellCentre(c.m_nRow, c.m_nCol);
    // Points from the new place back to the old one. A step to the right with cells 32 wide gives
    // x = -32, so the bar is first drawn where it came from.
    m_vDisplacement = {before.x - after.x, before.y - after.y, 0.0f};
    return true;
}

// Solved when no target lacks a ball. Balls lying elsewhere do not matter, and a board without
// targets, even an empty one, counts as solved.
bool CGGameExorbisLevelObject::IsSolution() const {
    for (const SCell& cell : m_Board) {
        if (cell.target && !cell.ball) return false;
    }
    return true;
}

void CGGameExorbisLevelObject::CheckSolution() {
    if (IsSolution()) Solve();
}

void CGGameExorbisLevelObject::UpdateControlStates() {
    // The flags are a stored result used by EndLook to pick the look. They depend on all bars and
    // balls, so this has to run after either changes; Move itself asks IsMoveAllowed afresh.
    for (int32_t i = 0; i < m_arrControls.GetCount(); ++i) {
        Control* c = m_arrControls.GetItems()[i];
        c->m_Disable[kEnd1] = !IsMoveAllowed(i, kEnd1);
        c->m_Disable[kEnd2] = !IsMoveAllowed(i, kEnd2);
    }
}

// Balls and targets come back from the begin matrix and the bars from their initial places. The
// states are refreshed last because they are worked out from both.
void CGGameExorbisLevelObject::Init() {
    m_nFlags = kFlags;
    m_blSolved = false;
    m_blEditMode = false;
    m_Board = m_Begin;
    for (Control* c : m_arrControls) {
        c->m_nCol = c->m_nInitCol;
        c->m_nRow = c->m_nInitRow;
    }
    UpdateControlStates();
}

void CGGameExorbisLevelObject::Skip() {
    for (Control* c : m_arrControls) {
        c->m_nCol = c->m_nInitCol;
        c->m_nRow = c->m_nInitRow;
    }
    // Placing a ball on exactly the target cells makes the solution test below hold, so the game
    // completes along the same path as a played one. The number of balls may change by this.
    for (SCell& cell : m_Board) cell.ball = cell.target;
    UpdateControlStates();
    CheckSolution();
}

// Takes the present balls and targets as what Init restores. The bars' initial places are not part
// of it; they are set by the row and column properties or by a read.
void CGGameExorbisLevelObject::SaveBeginMatrix() { m_Begin = m_Board; }

// ---- Mouse ----

bool CGGameExorbisLevelObject::OnMouseMove(float x, float y, uint32_t) {
    // While a bar moves or once the board is solved, the mouse is still answered with true but
    // changes nothing. The two button handlers do the same.
    if (m_blSolved || m_blMoving) return true;
    const std::array<int32_t, 2> hit = ControlEndAt(x, y);
    if (hit[0] >= 0) m_arrControls.GetItems()[hit[0]]->m_Over[hit[1]] = true;
    // The stored hover is only an index and the number of bars can change between events, so it is
    // tested against the present count before use.
    if (hit[0] != m_nHover && m_nHover >= 0 && m_nHover < m_arrControls.GetCount()) {
        m_arrControls.GetItems()[m_nHover]->m_Over = {};
    }
    m_nHover = hit[0];
    return true;
}

bool CGGameExorbisLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_blSolved || m_blMoving) return true;
    // In editing, a click toggles the ball or the target of the cell under it, depending on the
    // placing mode. With neither mode on the click has no effect, though it is still answered with
    // true.
    if (m_blEditMode) {
        const std::array<int32_t, 2> at = PointToCell(x, y);
        const int32_t cell = Cell(at[0], at[1]);
        if (cell < 0) return true;
        if (m_blSetBallMode) {
            m_Board[cell].ball = m_Board[cell].ball ? 0 : 1;
        } else if (m_blSetTargetMode) {
            m_Board[cell].target = m_Board[cell].target ? 0 : 1;
        }
        return true;
    }
    const std::array<int32_t, 2> hit = ControlEndAt(x, y);
    // Only the look changes here; the bar is moved by the release.
    if (hit[0] >= 0) m_arrControls.GetItems()[hit[0]]->m_Press[hit[1]] = true;
    return true;
}

bool CGGameExorbisLevelObject::OnMouseLBtnUp(float x, float y, uint32_t) {
    if (m_blSolved || m_blMoving) return true;
    const std::array<int32_t, 2> hit = ControlEndAt(x, y);
    m_nActive = hit[0];
    if (hit[0] < 0) return true;
    m_arrControls.GetItems()[hit[0]]->m_Press[hit[1]] = false;
    // The end under the cursor at the release decides the direction. Move refuses a step that is
    // not allowed, so a disabled end needs no test here.
    Move(hit[0], hit[1]);
    return true;
}

// ---- Frames ----

bool CGGameExorbisLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    if (!m_blMoving) return false;
    // The bar covers its one cell within the longest motion, whatever its
    // speed (one of 0 or below at once).
    m_fRemaining -= Wait_MotionRate(m_fSpeedMove, 1.0f) * seconds;
    // No bar may be active: after LoadState, EndLoadedMove starts a move without one, and then
    // only the countdown matters.
    if (m_nActive >= 0 && m_nActive < m_arrControls.GetCount()) {
        const Control* c = m_arrControls.GetItems()[m_nActive];
        const CGVector2 start = CellCentre(c->m_nRow, c->m_nCol);
        // The bar already stands in its new cell, so the remaining share of the displacement is
        // added back. With -32 and 0.25 left it is drawn 8 units short of its goal.
        m_vAnimStart = {start.x + m_vDisplacement.x * m_fRemaining, start.y + m_vDisplacement.y * m_fRemaining};
    }
    // The last frame can take the remainder below 0, but FinishMove clears the motion at once, so
    // the overshoot is not drawn.
    if (m_fRemaining <= 0.0f) FinishMove();
    return false;
}

// The solution is tested only here, when the motion has been shown, and not in Move. The end
// states are refreshed here as well, so the bars keep their former looks while one of them
// travels.
void CGGameExorbisLevelObject::FinishMove() {
    for (SCell& cell : m_Board) cell.moving = 0;
    CheckSolution();
    UpdateControlStates();
    m_nActive = -1;
    m_blMoving = false;
    m_vAnimStart = {};
    m_vDisplacement = {};
    m_fRemaining = 0.0f;
}

void CGGameExorbisLevelObject::RenderControl(CGERenderer* renderer, const Control& c, float alpha) const {
    const CGVector2 start = CellCentre(c.m_nRow, c.m_nCol);
    // The moving bar is recognised by its address, so c has to be the array's own element and not
    // a copy.
    const bool animated = m_blMoving && m_nActive >= 0 && m_nActive < m_arrControls.GetCount() &&
                          m_arrControls.GetItems()[m_nActive] == &c;
    const CGVector2 shift = animated ? Minus(m_vAnimStart, start) : CGVector2{};
    for (int32_t end : {kEnd1, kEnd2}) {
        const std::array<int32_t, 2> cell = c.EndCell(end);
        const CGVector2 at = Plus(CellCentre(cell[0], cell[1]), shift);
        RenderAt(c.EndLook(end), renderer, at, alpha);
        if (!c.m_Plane[end]) continue;
        // The plane's offset is relative to its end's cell, so the end's matrix is pushed first
        // and RenderAt adds the offset within it. The plane is drawn after the end's look and so
        // lies over it.
        PushAt(renderer, at);
        RenderAt(c.m_Plane[end].Peek(), renderer, c.m_vPlanePos[end], alpha);
        renderer->PopWorldMatrix();
    }
}

bool CGGameExorbisLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    // Returns before the origin is pushed, so the push and the pop below stay paired.
    if (!HasBoard()) return true;
    PushOrigin(renderer, m_vPos, false);
    const float alpha = GetEffectiveAlpha();
    // The drawing order gives the layers: horizontal bars at the bottom, then the balls, then the
    // vertical bars, and the targets on top.
    for (const Control* c : m_arrControls) {
        if (c->m_blLocation) RenderControl(renderer, *c, alpha);
    }
    CGVector2 ballShift;
    if (m_blMoving && m_nActive >= 0 && m_nActive < m_arrControls.GetCount()) {
        const Control* c = m_arrControls.GetItems()[m_nActive];
        // One shift serves all moving balls, since they travel with the same bar by the same
        // distance.
        ballShift = Minus(m_vAnimStart, CellCentre(c->m_nRow, c->m_nCol));
    }
    for (int32_t row = 0; row < m_nRows; ++row) {
        for (int32_t col = 0; col < m_nCols; ++col) {
            const int32_t cell = Cell(row, col);
            if (cell < 0 || !m_Board[cell].ball) continue;
            const CGVector2 at = CellCentre(row, col);
            RenderAt(m_pGeomBall.Peek(), renderer, m_Board[cell].moving ? Plus(at, ballShift) : at, alpha);
        }
    }
    for (const Control* c : m_arrControls) {
        if (!c->m_blLocation) RenderControl(renderer, *c, alpha);
    }
    for (int32_t row = 0; row < m_nRows; ++row) {
        for (int32_t col = 0; col < m_nCols; ++col) {
            const int32_t cell = Cell(row, col);
            if (cell >= 0 && m_Board[cell].target)
                RenderAt(m_pGeomTarget.Peek(), renderer, CellCentre(row, col), alpha);
        }
    }
    PopOrigin(renderer);
    return true;
}

void CGGameExorbisLevelObject::ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type) {
    if (m_pGeomBall) pass(*m_pGeomBall.Peek(), renderer, type);
    if (m_pGeomTarget) pass(*m_pGeomTarget.Peek(), renderer, type);
    for (Control* c : m_arrControls) c->ForEachGeometry(pass, renderer, type);
}

// ---- Records ----

bool CGGameExorbisLevelObject::TransferSettings(CRecordTransfer& t) {
    // Shared by the full record and the saved state, so a change of order here alters both
    // formats. Values are read straight into the members, before it is known whether the rest of
    // the read succeeds.
    TransferHead(t);
    t.Int32(m_nRows);
    t.Int32(m_nCols);
    t.Float(m_fSpeedMove);
    t.String(m_strMoveSndFilename);
    // The limit is the one in SetRows and SetCols. The failed check makes the whole transfer fail,
    // which leads Load and LoadState to clean up.
    if (t.Ok() && (m_nRows > kMaxSide || m_nCols > kMaxSide)) {
        LogRefused(u"more than 256 rows or columns");
        t.Check(false);
    }
    return t.Ok();
}

bool CGGameExorbisLevelObject::TransferCells(CRecordTransfer& t, std::vector<SCell>& cells) {
    // The two flags are the whole stored cell. The moving mark is not kept, so a read cell is not
    // drawn with a bar's shift.
    return GameRecord_Vector(t, cells, kCellBytes, kMaxCells, [&](SCell& cell) {
        t.Bool(cell.ball);
        t.Bool(cell.target);
    });
}

// The order is settings, ball and target geometry, current cells, begin cells, then the count and
// the bars. Load reads in the same order, so both have to be changed together.
bool CGGameExorbisLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    t.Version();
    TransferSettings(t);
    GameFields_Geometry(t, m_pGeomBall, nullptr, false);
    GameFields_Geometry(t, m_pGeomTarget, nullptr, false);
    TransferCells(t, m_Board);
    TransferCells(t, m_Begin);
    int32_t count = m_arrControls.GetCount();
    t.Count(count, kControlBytes);
    BoardPieces_Transfer(t, m_arrControls, count,
                     [&](Control& c) { return c.TransferPlace(t) && c.TransferLooks(t, nullptr, false); });
    return t.Ok();
}

bool CGGameExorbisLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Pieces are read into locals and handed over by TakeRead only when the whole record held. The
    // chain below stops at the first failure.
    CGCountedRef<CGExpSimpleGeometryR> ball;
    CGCountedRef<CGExpSimpleGeometryR> target;
    std::vector<SCell> board;
    std::vector<SCell> begin;
    CGRefArray<Control> controls;
    int32_t count = 0;
    const bool read = t.Version() && TransferSettings(t) && GameFields_Geometry(t, ball, renderer, loadResources) &&
                      GameFields_Geometry(t, target, renderer, loadResources) && TransferCells(t, board) &&
                      TransferCells(t, begin) && t.Count(count, kControlBytes) &&
                      t.Check(count <= IElementArray::kMaxElements) &&
                      BoardPieces_Transfer(t, controls, count, [&](Control& c) {
                          return c.TransferPlace(t) && c.TransferLooks(t, renderer, loadResources);
                      });
    if (!TakeRead(read, ball, target, board, begin, controls)) return false;
    // The contexts are set before the sound is loaded, as ReloadSound passes only the file name.
    // EndLoadedMove comes last because it judges the cells just taken over.
    SetResourceContext(renderer, sound);
    ReloadSound();
    EndLoadedMove();
    return true;
}

bool CGGameExorbisLevelObject::TakeRead(bool read, CGCountedRef<CGExpSimpleGeometryR>& ball,
                                        CGCountedRef<CGExpSimpleGeometryR>& target, std::vector<SCell>& board,
                                        std::vector<SCell>& begin, CGRefArray<Control>& controls) {
    // A failed read drops the bars read so far and cleans up the object as well, since its
    // settings may already be overwritten. On success the cell vectors are moved, which leaves the
    // caller's copies unusable.
    if (!ReadIntact(read)) {
        controls.Free();
        CleanUp();
        return false;
    }
    m_pGeomBall = ball;
    m_pGeomTarget = target;
    m_Board = std::move(board);
    m_Begin = std::move(begin);
    BoardPieces_Replace(m_arrControls, controls);
    return true;
}

// The state is split over two files: the first takes settings, cells and bar places, the second
// the geometries. Either may be closed and is then skipped, but with both closed the result is
// false.
bool CGGameExorbisLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    const bool withState = IsOpen(state);
    const bool withLooks = IsOpen(second);
    bool ok = true;
    int32_t count = m_arrControls.GetCount();
    if (withState) {
        CRecordTransfer t = CRecordTransfer::Writer(*state, kVersion);
        t.Version();
        TransferSettings(t);
        TransferCells(t, m_Board);
        TransferCells(t, m_Begin);
        t.Count(count, kControlStateBytes);
        BoardPieces_Transfer(t, m_arrControls, count, [&](Control& c) { return c.TransferPlace(t); });
        ok = t.Ok();
    }
    if (withLooks) {
        CRecordTransfer r = CRecordTransfer::Writer(*second, kVersion);
        r.Version();
        GameFields_Geometry(r, m_pGeomBall, nullptr, false);
        GameFields_Geometry(r, m_pGeomTarget, nullptr, false);
        // The bars' looks follow without a count, each after a version word. The reader takes the
        // number of bars from the first file, so the two files belong together.
        for (Control* c : m_arrControls) {
            int32_t version = kVersion;
            r.Int32(version);
            c->TransferLooks(r, nullptr, false);
        }
        ok = ok && r.Ok();
    }
    return ok && (withState || withLooks);
}

bool CGGameExorbisLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                         bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    std::vector<SCell> board;
    std::vector<SCell> begin;
    CGRefArray<Control> controls;
    int32_t count = 0;
    bool read = t.Version() && TransferSettings(t) && TransferCells(t, board) && TransferCells(t, begin) &&
                t.Count(count, kControlStateBytes) && t.Check(count <= IElementArray::kMaxElements) &&
                BoardPieces_Transfer(t, controls, count, [&](Control& c) { return c.TransferPlace(t); });
    // Starts from the present geometries, so a state without an open second file keeps the ball
    // and target looks.
    CGCountedRef<CGExpSimpleGeometryR> ball = m_pGeomBall;
    CGCountedRef<CGExpSimpleGeometryR> target = m_pGeomTarget;
    if (read && IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && GameFields_Geometry(r, ball, renderer, loadResources) &&
               GameFields_Geometry(r, target, renderer, loadResources);
        for (Control* c : controls) {
            int32_t version = 0;
            // Testing read first stops further reading after a failure while the loop runs out.
            read = read && r.Int32(version) && c->TransferLooks(r, renderer, loadResources);
        }
    }
    if (!TakeRead(read, ball, target, board, begin, controls)) return false;
    // A motion is not part of the state: the cells and bars in it are already at their final
    // places, so the board comes back standing.
    m_blSolved = false;
    m_blMoving = false;
    m_nActive = -1;
    SetResourceContext(renderer, sound);
    ReloadSound();
    EndLoadedMove();
    return true;
}

// A game saved during its winning move holds the solved board: that move
// ends at the next frame and completes the game.
void CGGameExorbisLevelObject::EndLoadedMove() {
    // Does nothing for an unsolved board or when a completion flag that is also available is set,
    // so a finished game is not completed a second time.
    if (!IsSolution() || (m_nFlags & m_nAvailableFlags & kLevObjCompletionFlags) != 0) return;
    m_blMoving = true;
    // With nothing left to show, the next Update goes straight to FinishMove, whose solution test
    // completes the game. Until then the mouse is ignored, as during a played move.
    m_fRemaining = 0.0f;
}

// ---- Properties ----

namespace {

bool SetEdit(Exorbis& o, const CEditParamValue& v) {
    o.m_blEditMode = v.m_blValue;
    // Leaving editing drops both placing modes, so turning editing on again starts with neither.
    if (!o.m_blEditMode) o.m_blSetBallMode = o.m_blSetTargetMode = false;
    return true;
}
// Turning a placing mode on turns the other one off and editing on.
template <auto Mode, auto Other>
bool SetPlacing(Exorbis& o, const CEditParamValue& v) {
    // The members come in as template arguments, so one body serves both modes with their roles
    // swapped. Turning a mode off leaves editing on and the other mode as it was.
    o.*Mode = v.m_blValue;
    if (v.m_blValue) {
        o.*Other = false;
        o.m_blEditMode = true;
    }
    return true;
}

}  // namespace

const CPropertyRowTable& CGGameExorbisLevelObject::GetPropertyRows() {
    using O = CGGameExorbisLevelObject;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    // The rows and columns go through their setters, so an edit here resizes and empties the
    // board. The geometry names are also spelled out in GetPropertyClassID and have to stay the
    // same in both places.
    static constexpr SPropertyRow kOwnRows[] = {
        R::CheckedInt<&O::Rows, &O::SetRows>(u"m_nRows", u"Rows Count"),
        R::CheckedInt<&O::Cols, &O::SetCols>(u"m_nCols", u"Columns Count"),
        R::SoundFile<&O::m_strMoveSndFilename, &O::ReloadSound>(u"m_strMoveSndFilename", u"Sound Move"),
        R::Field<nEPT_Float, &O::m_fSpeedMove>(u"m_fSpeedMove", u"Speed Move"),
        R::Plain(u"m_arrControls", nEPT_Array, u"Controls"),
        G::Geometry<&O::m_pGeomBall>(u"m_pGeomBall", u"Geom Ball"),
        G::Geometry<&O::m_pGeomTarget>(u"m_pGeomTarget", u"Geom Target"),
        R::Custom<nEPT_Bool, &R::GetFlag<&O::m_blEditMode>, &SetEdit>(u"m_blEditMode", u"Edit Mode"),
        R::Custom<nEPT_Bool, &R::GetFlag<&O::m_blSetBallMode>,
                  &SetPlacing<&O::m_blSetBallMode, &O::m_blSetTargetMode>>(u"m_blSetBallMode", u"Set Ball Mode"),
        R::Custom<nEPT_Bool, &R::GetFlag<&O::m_blSetTargetMode>,
                  &SetPlacing<&O::m_blSetTargetMode, &O::m_blSetBallMode>>(u"m_blSetTargetMode", u"Set Target Mode"),
        R::Button<&O::Init>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::Button<&O::SaveBeginMatrix>(u"m_btnSaveBeginMatrix", u"Save Begin Matrix"),
        R::End(u"__Game Exorbis"),
    };
    // The rows common to puzzle games come first, then the board's own. The joined table is built
    // at compile time and shared by all boards of this class.
    static constexpr auto kRows = PropertyRows_Join(PuzzleRows_Head<O>(u"Game Exorbis"), kOwnRows);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
