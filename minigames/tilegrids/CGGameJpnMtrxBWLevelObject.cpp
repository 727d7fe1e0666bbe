// The black-and-white matrix puzzle.
#include "minigames/tilegrids/CGGameJpnMtrxBWLevelObject.h"

#include "audio/CGBassSound.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GameRecordVector.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/PuzzleGameRows.h"
#include "objects/TextKindSupport.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFontR.h"
#include "scene/CGLevelFrame.h"

namespace KV3 {
namespace {

using Matrix = CGGameJpnMtrxBWLevelObject;

// Bytes of one item in the records.
constexpr uint32_t kItemBytes = 8;

// Both the property rows and GetPropertyClassID take the look names from this one table, so a look
// is found under the same name by either.
constexpr const char16_t* kJpnMtrxBWGeometryNames[Matrix::kGeometries] = {
    u"m_pGeomCellOver", u"m_pGeomCell", u"m_pGeomCellFullOver", u"m_pGeomCellFull", u"m_pGeomMarkerTrue",
    u"m_pGeomMarkerFalse"};

// The property rows of the looks.
using MatrixRows = TGameLookRows<Matrix, &Matrix::m_Geometry, kJpnMtrxBWGeometryNames>;

}  // namespace

CGGameJpnMtrxBWLevelObject::CGGameJpnMtrxBWLevelObject()
    : TTileGridGame(kKind, u"mg_jpn_mtrx_bw_", kFlags, kAvailableFlags, 10, 50.0f) {
    PlaceAtScreenCentre();
}

// The qualified call names this class's own version; within a destructor a virtual call would not
// reach a further derived override anyway.
CGGameJpnMtrxBWLevelObject::~CGGameJpnMtrxBWLevelObject() { CGGameJpnMtrxBWLevelObject::CleanUp(); }

int32_t CGGameJpnMtrxBWLevelObject::GetPropertyClassID(const char16_t* name) {
    return LookClassID(name, kJpnMtrxBWGeometryNames);
}

// The anchor names are tried first; a null result means the name is not one of them, and the base
// class then answers.
const SEditChoices* CGGameJpnMtrxBWLevelObject::FindFlags(const char16_t* name) {
    const SEditChoices* anchors = TextKind_FindAnchorFlags(name);
    return anchors ? anchors : CGLevelObject::FindFlags(name);
}

// Emptying the matrix makes Item return null for every position, so Render draws no cells, markers
// or numbers until BuildGrid or a load fills it again.
void CGGameJpnMtrxBWLevelObject::CleanUp() {
    m_blSolved = false;
    for (auto& geometry : m_Geometry) geometry.Release();
    DropSound(m_pMoveSound);
    m_pFont.Release();
    m_arrMatrix.clear();
    ClearHover();
    CleanUpGrid(kFlags, kCleanAvailableFlags);
}

void CGGameJpnMtrxBWLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(nullptr, sound);
    ReloadSound();
}

void CGGameJpnMtrxBWLevelObject::ReloadSound() { LoadSound(m_pMoveSound, m_strSndMoveFilename); }

// The old font goes first, so an object without a frame ends up with no font rather than one found
// under an earlier name. The local reference adopts what GetFrameRef returns and gives it up on
// leaving.
void CGGameJpnMtrxBWLevelObject::RecreateFont() {
    m_pFont.Release();
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    if (!frame) return;
    m_pFont.Adopt(TextKind_FindFont(frame.Peek(), m_strFontName, u"CGGameJpnMtrxBWLevelObject", GetName()));
}

// ---- Matrix ----

void CGGameJpnMtrxBWLevelObject::BuildGrid() {
    // Resizing alone would keep the items already there; clearing first makes every item a fresh
    // one.
    m_arrMatrix.clear();
    // One row and one column more than the playing field hold the line totals: 10 rows by 10
    // columns take 11 * 11 = 121 items.
    m_arrMatrix.resize(static_cast<size_t>(m_nRows + 1) * static_cast<size_t>(m_nCols + 1));
}

// The items lie row by row with a stride of m_nCols + 1. With 10 columns, Item(2, 3) is index 2 *
// 11 + 3 = 25 and Item(2, 10), the total of row 2, is index 32. Row m_nRows and column m_nCols are
// therefore valid here, though they are not playing cells.
Matrix::CItem* CGGameJpnMtrxBWLevelObject::Item(int32_t row, int32_t column) {
    if (row < 0 || row > m_nRows || column < 0 || column > m_nCols) return nullptr;
    const size_t index = static_cast<size_t>(row) * static_cast<size_t>(m_nCols + 1) + static_cast<size_t>(column);
    // The sides and the vector are set separately, so the index is also held against the real
    // size; callers must expect null.
    return index < m_arrMatrix.size() ? &m_arrMatrix[index] : nullptr;
}

// Recounts everything from the cells: row totals go to column m_nCols and column totals to row
// m_nRows. A row of 1, 0, 1, 1 gets the total 3. The corner item belongs to neither loop and is
// left as it is.
void CGGameJpnMtrxBWLevelObject::Count() {
    for (int32_t r = 0; r < m_nRows; ++r) {
        int32_t filled = 0;
        for (int32_t c = 0; c < m_nCols; ++c) {
            const CItem* cell = Item(r, c);
            if (cell && cell->m_nCurrent != 0) ++filled;
        }
        if (CItem* count = Item(r, m_nCols)) count->m_nCurrent = filled;
    }
    for (int32_t c = 0; c < m_nCols; ++c) {
        int32_t filled = 0;
        for (int32_t r = 0; r < m_nRows; ++r) {
            const CItem* cell = Item(r, c);
            if (cell && cell->m_nCurrent != 0) ++filled;
        }
        if (CItem* count = Item(m_nRows, c)) count->m_nCurrent = filled;
    }
}

// Compares the totals alone, not the cells, so any filling with the right totals passes: on a 2 by
// 2 field whose totals are all 1, either diagonal solves it. The totals must be fresh, so Count
// has to run first.
bool CGGameJpnMtrxBWLevelObject::CountsMatch() {
    for (int32_t c = 0; c < m_nCols; ++c) {
        const CItem* count = Item(m_nRows, c);
        if (count && count->m_nCurrent != count->m_nSolution) return false;
    }
    for (int32_t r = 0; r < m_nRows; ++r) {
        const CItem* count = Item(r, m_nCols);
        if (count && count->m_nCurrent != count->m_nSolution) return false;
    }
    return true;
}

// The row and column are written even when the result is false, so they may be used only after
// true. The bounds are tighter than in Item: the total row and column cannot be hovered or
// clicked.
bool CGGameJpnMtrxBWLevelObject::CellAt(float x, float y, int32_t& row, int32_t& column) const {
    CellOfPoint(x, y, row, column);
    return row >= 0 && row < m_nRows && column >= 0 && column < m_nCols;
}

// ---- Game ----

void CGGameJpnMtrxBWLevelObject::Init() {
    m_blSolved = false;
    // The totals are zeroed along with the cells, which agrees with an empty field without a
    // Count. The solutions stay.
    for (CItem& item : m_arrMatrix) item.m_nCurrent = 0;
    ClearCompletion();
}

void CGGameJpnMtrxBWLevelObject::Skip() {
    if (CompletedAsShown(m_blSolved)) return;
    // The totals are items too and take their solutions here, so the markers need no recount.
    for (CItem& item : m_arrMatrix) item.m_nCurrent = item.m_nSolution;
    Solve();
}

void CGGameJpnMtrxBWLevelObject::SaveTrueState() {
    // Clicks in edit mode do not recount, so the totals may be out of date here; without this call
    // stale numbers would be stored as the clues.
    Count();
    for (CItem& item : m_arrMatrix) item.m_nSolution = item.m_nCurrent;
}

void CGGameJpnMtrxBWLevelObject::ClearHover() { m_nHoverRow = m_nHoverCol = -1; }

bool CGGameJpnMtrxBWLevelObject::OnMouseLeave(float, float, uint32_t) {
    ClearHover();
    return true;
}

bool CGGameJpnMtrxBWLevelObject::OnMouseMove(float x, float y, uint32_t) {
    // Clearing first leaves no cell highlighted when the point is off the field or the puzzle is
    // solved.
    ClearHover();
    int32_t row = 0;
    int32_t column = 0;
    if (!m_blSolved && CellAt(x, y, row, column)) {
        m_nHoverRow = row;
        m_nHoverCol = column;
    }
    return true;
}

bool CGGameJpnMtrxBWLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    ClearHover();
    int32_t row = 0;
    int32_t column = 0;
    if (m_blSolved || !CellAt(x, y, row, column)) return true;
    m_nHoverRow = row;
    m_nHoverCol = column;
    // Any non-zero value counts as filled and goes to 0; an empty cell goes to 1.
    if (CItem* cell = Item(row, column)) cell->m_nCurrent = cell->m_nCurrent != 0 ? 0 : 1;
    // In edit mode a click only flips the cell, so a solution can be laid out without the sound or
    // the puzzle becoming solved.
    if (m_blEditMode) return true;
    PlaySound(m_pMoveSound.Peek());
    // CountsMatch reads the stored totals, so they must take in this click before it runs.
    Count();
    if (CountsMatch()) Solve();
    return true;
}

// ---- Drawing ----

void CGGameJpnMtrxBWLevelObject::AddPiece(CGERenderer* renderer, CGExpSimpleGeometryR* geometry,
                                          const CGVector2& at, float alpha) {
    if (!geometry) return;
    geometry->SetAlpha(alpha);
    m_Batch.AddAt(renderer, geometry, at.x, at.y);
}

void CGGameJpnMtrxBWLevelObject::AddNumber(CGERenderer* renderer, const CGVector2& at, int32_t number,
                                           uint32_t color) {
    // The string is a member reused for every clue and AppendInt adds to its end; uncleared, a 3
    // followed by a 5 would read 35.
    m_strNumber.Clear();
    m_strNumber.AppendInt(number);
    m_Clues.Add(renderer, m_pFont.Peek(), m_strNumber.GetText(), m_strNumber.GetLength(), {at.x, at.y, 0.0f}, color,
                m_dwFontTextParams);
}

bool CGGameJpnMtrxBWLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    const float alpha = GetEffectiveAlpha();
    // The font colour is scaled by the same alpha the geometries get, so the numbers fade together
    // with the cells.
    const uint32_t color = ColorARGB_ScaleAlpha(m_dwFontColor, alpha);
    PushOrigin(renderer, m_vPos, false);
    for (int32_t r = 0; r < m_nRows; ++r) {
        for (int32_t c = 0; c < m_nCols; ++c) {
            const CItem* cell = Item(r, c);
            if (!cell) continue;
            const bool full = cell->m_nCurrent != 0;
            // A cleared hover is -1, which no row or column of the loops equals.
            const bool over = r == m_nHoverRow && c == m_nHoverCol;
            const EGeometry look = over ? (full ? kFullOver : kCellOver) : (full ? kFull : kCell);
            AddPiece(renderer, m_Geometry[look].Peek(), CellCentre(r, c), alpha);
        }
    }
    // The cells go before the numbers, which may reach over the first row
    // and column; the markers, on the far sides, go after them. Nothing is
    // drawn between the numbers, so they all go in one draw.
    m_Batch.Draw(renderer);
    // The number shown is the wanted total, while the marker tells whether the present one equals
    // it: with 2 cells filled for a clue of 3, the line shows 3 and kMarkerFalse.
    auto drawLine = [&](const CItem* count, const CGVector2& marker, const CGVector2& number) {
        if (!count) return;
        const EGeometry look = count->m_nCurrent == count->m_nSolution ? kMarkerTrue : kMarkerFalse;
        AddPiece(renderer, m_Geometry[look].Peek(), marker, alpha);
        AddNumber(renderer, number, count->m_nSolution, color);
    };
    // With 10 rows, the total of column c is item (10, c); its marker stands at row 10, just past
    // the field, and its number at row -1, just before it.
    for (int32_t c = 0; c < m_nCols; ++c) drawLine(Item(m_nRows, c), CellCentre(m_nRows, c), CellCentre(-1, c));
    for (int32_t r = 0; r < m_nRows; ++r) drawLine(Item(r, m_nCols), CellCentre(r, m_nCols), CellCentre(r, -1));
    m_Clues.Draw(renderer);
    m_Batch.Draw(renderer);
    PopOrigin(renderer);
    return true;
}

// ---- Records ----

bool CGGameJpnMtrxBWLevelObject::TransferSettings(CRecordTransfer& t) {
    // The same calls serve saving and loading, so their order is the record's layout; moving one
    // would misread records already written.
    TransferGridHead(t, m_strSndMoveFilename);
    t.String(m_strFontName);
    t.UInt32(m_dwFontColor);
    t.UInt32(m_dwFontTextParams);
    return CheckSides(t);
}

// The vector is a parameter so that saving can pass m_arrMatrix while loading fills a local one.
// The two Int32 calls make up the 8 bytes of kItemBytes and must change together with it.
bool CGGameJpnMtrxBWLevelObject::TransferItems(CRecordTransfer& t, std::vector<CItem>& items) {
    return GameRecord_Vector(t, items, kItemBytes, kMaxItems, [&](CItem& item) {
        t.Int32(item.m_nCurrent);
        t.Int32(item.m_nSolution);
    });
}

bool CGGameJpnMtrxBWLevelObject::Save(CGFile* file) {
    return SaveWithLooks(file, [this](CRecordTransfer& t) { return TransferSettings(t); },
                         [this](CRecordTransfer& t) { return TransferItems(t, m_arrMatrix); });
}

bool CGGameJpnMtrxBWLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    // The items are read into a local vector and reach m_arrMatrix only through TakeMatrix, after
    // the whole read succeeded. The settings, in contrast, are read straight into the members.
    std::vector<CItem> items;
    const auto settings = [this](CRecordTransfer& t) { return TransferSettings(t); };
    const auto matrix = [&](CRecordTransfer& t) { return TransferItems(t, items); };
    if (!LoadWithLooks(file, renderer, sound, loadResources, settings, matrix)) return false;
    ClearHover();
    // The sound's file name has just come in with the settings, so it is fetched only now.
    ReloadSound();
    TakeMatrix(items);
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

bool CGGameJpnMtrxBWLevelObject::SaveState(CGFile* state, CGFile* second) {
    // The settings and the items go as one part here, where Save hands them over separately;
    // LoadState reads them in the same order.
    return SaveStateWithLooks(state, second, [this](CRecordTransfer& t) {
        return TransferSettings(t) && TransferItems(t, m_arrMatrix);
    });
}

bool CGGameJpnMtrxBWLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                           CGSndManager* sound, bool loadResources) {
    std::vector<CItem> items;
    const auto parts = [&](CRecordTransfer& t) { return TransferSettings(t) && TransferItems(t, items); };
    if (!LoadStateWithLooks(state, second, renderer, sound, loadResources, parts)) return false;
    // Without an open state nothing was read into the items, and TakeMatrix would replace the
    // present matrix with a blank one.
    if (IsOpen(state)) TakeMatrix(items);
    ClearHover();
    ReloadSound();
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

void CGGameJpnMtrxBWLevelObject::TakeMatrix(std::vector<CItem>& items) {
    m_arrMatrix = std::move(items);
    // A record without items gives a blank matrix for the present sides, so the settings must have
    // been read before this.
    if (m_arrMatrix.empty()) BuildGrid();
    // The font name may have changed with the settings, so the font is looked up again.
    RecreateFont();
}

// ---- Properties ----

const CPropertyRowTable& CGGameJpnMtrxBWLevelObject::GetPropertyRows() {
    using O = CGGameJpnMtrxBWLevelObject;
    using R = TMiniGameRows<O>;
    using T = TTextKindRows<O>;
    // Changing the sound file name or the font name also runs the matching reload, so the new
    // value takes effect at once. The button stores the present filling as the solution.
    static constexpr SPropertyRow kOwnRows[] = {
        MatrixRows::Look<kCell>(u"Geometry Cell"),
        MatrixRows::Look<kCellOver>(u"Geometry Cell Over"),
        MatrixRows::Look<kFull>(u"Geometry FullCell"),
        MatrixRows::Look<kFullOver>(u"Geometry FullCell Over"),
        MatrixRows::Look<kMarkerTrue>(u"Geometry Marker True"),
        MatrixRows::Look<kMarkerFalse>(u"Geometry Marker False"),
        R::SoundFile<&O::m_strSndMoveFilename, &O::ReloadSound>(u"m_strSndMoveFilename", u"Snd Filename"),
        R::Field<nEPT_String, &O::m_strFontName>(u"m_strFontName", u"Font Name").Then(R::Run<&O::RecreateFont>),
        T::template Color<&O::m_dwFontColor>(u"m_dwFontColor", u"Font color"),
        T::template Mask<&O::m_dwFontTextParams>(kTextAnchorsName, u"Text anchors"),
        R::Field<nEPT_Bool, &O::m_blEditMode>(u"m_blEditMode", u"Edit mode"),
        R::Button<&O::SaveTrueState>(u"m_btnSaveTrueState", u"Save True state"),
    };
    // The rows are static because the table built on them is returned by reference and outlives
    // the call.
    static constexpr auto kRows =
        PropertyRows_Join(GridRows(u"Game Japan Matrix BW"), kOwnRows, PuzzleRows_Tail<O>(u"__Game Japan Matrix BW"));
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
