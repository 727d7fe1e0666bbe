// The line-sliding board.
#include "minigames/boards/CGGameLinePuzzleLevelObject.h"

#include <vector>

#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "minigames/boards/BoardPieceLooks.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Lines = CGGameLinePuzzleLevelObject;
using Cell = CGGameLinePuzzleLevelObject::CCell;
using Element = CGGameLinePuzzleLevelObject::CElementType;

// A present word and the smallest record: a cell's version and three ints,
// an element's version and three present words.
constexpr uint32_t kCellEntryBytes = 4;
// Version 2 of the saved state ends with the board as played.
constexpr int32_t kPlayedStateVersion = 2;
// An entry marked as not present consists of its present word alone, so four bytes is the least
// one can take.
constexpr uint32_t kElementEntryBytes = 4;

// Names and values are paired by position, and GetEnumCount reports 3 for both, so a new cell type
// needs an entry in each array and a higher count.
constexpr const char16_t* kCellTypeNames[] = {u"Normal", u"Block", u"Destination"};
constexpr int32_t kCellTypeValues[] = {Lines::kNormal, Lines::kBlock, Lines::kDestination};
// The order is that of the states taken by Render: 0 normal, 1 over, 2 selected. Property rows use
// the same index into m_Look.
constexpr const char16_t* kLookNames[Element::kStates] = {u"m_pNormal", u"m_pOver", u"m_pSelected"};

bool IsCellType(const char16_t* name) { return name && Str_Compare(name, u"m_nCellType") == 0; }

}  // namespace

// ---- Cells ----

const CPropertyRowTable& Cell::GetPropertyRows() {
    using R = TPropertyRows<Cell>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Int, &Cell::m_nCellType>(u"m_nCellType", u"Cell Type"),
        R::Field<nEPT_Int, &Cell::m_nElementType>(u"m_nElementType", u"Element Type"),
        R::Field<nEPT_Int, &Cell::m_nDestElementType>(u"m_nDestElementType", u"Dest Element Type"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t Cell::GetEnumCount(const char16_t* name) { return IsCellType(name) ? 3 : 0; }
int32_t Cell::GetEnumValueType(const char16_t* name) { return IsCellType(name) ? nEPT_Int : nEPT_None; }
const char16_t* const* Cell::GetEnumNames(const char16_t* name) { return IsCellType(name) ? kCellTypeNames : nullptr; }
const int32_t* Cell::GetEnumValues(const char16_t* name) { return IsCellType(name) ? kCellTypeValues : nullptr; }

// One routine serves reading and writing, so the order of the calls is the layout of the record.
// Moving or adding a field changes what existing records mean.
bool Cell::Transfer(CRecordTransfer& t) {
    int32_t version = kVersion;
    t.Int32(version);
    t.Int32(m_nCellType);
    t.Int32(m_nElementType);
    t.Int32(m_nDestElementType);
    return t.Ok();
}

// ---- Elements ----

Element::~CElementType() = default;

Element* Element::Make() { return new CElementType(); }

// Every row of this table is a geometry, so finding the name is enough; unknown names give 0.
int32_t Element::GetPropertyClassID(const char16_t* name) {
    return GetPropertyRows().Lookup(name) ? CGExpSimpleGeometryR::kClassID : 0;
}

const CPropertyRowTable& Element::GetPropertyRows() {
    using L = TBoardLookRows<Element>;
    static constexpr SPropertyRow kRows[] = {
        L::Geometry<&Element::m_Look, 0>(kLookNames[0], u"Normal Geometry"),
        L::Geometry<&Element::m_Look, 1>(kLookNames[1], u"Over Geometry"),
        L::Geometry<&Element::m_Look, 2>(kLookNames[2], u"Selected Geometry"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

bool Element::Render(CGERenderer* renderer, int32_t state, float alpha) {
    if (!renderer || state < 0 || state >= kStates) return false;
    CGExpSimpleGeometryR* look = m_Look[state].Peek();
    // A state without a look is not a failure: nothing is drawn and the caller gets true. False is
    // kept for a missing renderer, a state outside 0 to 2, or a look that fails to draw.
    if (!look) return true;
    look->SetAlpha(alpha);
    return look->Render(renderer);
}

// The normal look decides the hit whatever state is being drawn, so the area that reacts does not
// change when the element is highlighted. An element without a normal look cannot be hit at all.
bool Element::HitTest(float x, float y) {
    CGExpSimpleGeometryR* look = m_Look[0].Peek();
    return look && look->HitTest(x, y, nullptr);
}

bool Element::Transfer(CRecordTransfer& t, CGERenderer* renderer, bool loadResources) {
    int32_t version = kVersion;
    t.Int32(version);
    for (auto& look : m_Look) {
        if (!GameFields_Geometry(t, look, renderer, loadResources)) return false;
    }
    return t.Ok();
}

// ---- The board ----

CGGameLinePuzzleLevelObject::CGGameLinePuzzleLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"linepuzzle_", kFlags, kAvailableFlags, kOriginRectCentre) {}

CGGameLinePuzzleLevelObject::~CGGameLinePuzzleLevelObject() { CGGameLinePuzzleLevelObject::CleanUp(); }

// Only object rows hold geometries. The table also has rows of integers, strings and arrays, so
// the row's type is checked here, and all other names go to the base class.
int32_t CGGameLinePuzzleLevelObject::GetPropertyClassID(const char16_t* name) {
    const SPropertyRow* row = GetPropertyRows().Lookup(name);
    if (row && row->type == nEPT_Object) return CGExpSimpleGeometryR::kClassID;
    return CGLevelObject::GetPropertyClassID(name);
}

IElementArray* CGGameLinePuzzleLevelObject::FindElementArray(const char16_t* name) {
    if (m_CellArray.Names(name)) return &m_CellArray;
    return m_ElementArray.Names(name) ? &m_ElementArray : nullptr;
}

namespace {

template <class T>
bool InsertNew(CGRefArray<T>& items, int32_t index) {
    // An index equal to the count is allowed and appends: with 3 items, 0 to 3 are accepted and 4
    // is refused. A full array refuses every index.
    if (index < 0 || index > items.GetCount() || items.GetCount() >= IElementArray::kMaxElements) return false;
    CGCountedRef<T> made;
    made.Adopt(T::Make());
    return items.InsertAt(made.Peek(), index);
}

}  // namespace

bool CGGameLinePuzzleLevelObject::InsertNewArrayElement(const char16_t* name, int32_t index) {
    if (m_CellArray.Names(name)) return InsertNew(m_arrCellSamples, index);
    if (m_ElementArray.Names(name)) return InsertNew(m_arrElementTypes, index);
    return CGLevelObject::InsertNewArrayElement(name, index);
}

const SPuzzleCommands& CGGameLinePuzzleLevelObject::Commands() const {
    // An event without text names the first entry, which does nothing.
    static constexpr SPuzzleCommand kTexts[] = {
        {u"", kActionNone},
        {u"reset", kActionInit, true},
        {u"skip_btn", kActionSkip},
        {u"btn_skip", kActionSkip},
    };
    // The 4 is the number of entries in kTexts and has to grow with it.
    static constexpr SPuzzleCommands kCommands{kTexts, 4, false, false};
    return kCommands;
}

void CGGameLinePuzzleLevelObject::RunAction(int32_t action) {
    if (action != kActionNone) CGPuzzleGameLevelObject::RunAction(action);
}

// Used by the destructor and by Load and LoadState when a record is refused, so that a failed read
// leaves no cells, elements or looks behind instead of a mixture of old and new.
void CGGameLinePuzzleLevelObject::CleanUp() {
    for (auto& look : m_CellLook) look.Release();
    for (auto& look : m_ArrowLook) look.Release();
    m_Board.RemoveAll();
    m_arrCellSamples.RemoveAll();
    m_arrElementTypes.RemoveAll();
    m_strSndMoveFilename.Assign(u"");
    m_blSolved = false;
    CleanUpKeepingFlags();
    DropContexts();
    m_pGeometryRenderer = nullptr;
}

void CGGameLinePuzzleLevelObject::SetCellGeometry(CGExpSimpleGeometryR* geometry, int32_t kind) {
    // A null geometry is ignored and the slot keeps what it has. The arrow setter differs: it
    // passes null on to the slot.
    if (!geometry || kind < 0 || kind > 2) return;
    m_CellLook[kind].Assign(geometry);
}

// Falls back to the later kinds when the asked one is empty: with only slot 2 filled, kinds 0, 1
// and 2 all return that look, while kind 2 itself has nothing to fall back on. The returned look
// carries an added reference, which the caller has to release.
CGExpSimpleGeometryR* CGGameLinePuzzleLevelObject::GetCellGeometry(int32_t kind) {
    if (kind < 0 || kind > 2) return nullptr;
    for (int32_t k = kind; k < 3; ++k) {
        if (CGExpSimpleGeometryR* look = m_CellLook[k].Peek()) {
            look->AddRef();
            return look;
        }
    }
    return nullptr;
}

void CGGameLinePuzzleLevelObject::SetArrowGeometry(CGExpSimpleGeometryR* geometry, int32_t which) {
    if (which < 0 || which > 1) return;
    m_ArrowLook[which].Assign(geometry);
}

// Adds a reference for the caller, as GetCellGeometry does, but looks only in the asked slot.
CGExpSimpleGeometryR* CGGameLinePuzzleLevelObject::GetArrowGeometry(int32_t which) {
    if (which < 0 || which > 1) return nullptr;
    CGExpSimpleGeometryR* look = m_ArrowLook[which].Peek();
    if (look) look->AddRef();
    return look;
}

// Guards the divisions in CellCentre and CellIndexAt: with at least one row and column and a
// rectangle of positive width and height, no cell size is zero.
bool CGGameLinePuzzleLevelObject::HasBoard() const {
    return m_nRowsCnt >= 1 && m_nColsCnt >= 1 && m_rcGame.right - m_rcGame.left > 0.0f &&
           m_rcGame.bottom - m_rcGame.top > 0.0f;
}

// The result is relative to the middle of the game rectangle, the same space in which CellIndexAt
// takes its points. With a rectangle from 0,0 to 300,200, 3 columns and 2 rows, cells are 100 by
// 100; index 4 is column 1, row 1, and its centre is 0 across and 50 down.
CGVector2 CGGameLinePuzzleLevelObject::CellCentre(int32_t index) const {
    if (!HasBoard()) return {};
    const float cw = (m_rcGame.right - m_rcGame.left) / static_cast<float>(m_nColsCnt);
    const float ch = (m_rcGame.bottom - m_rcGame.top) / static_cast<float>(m_nRowsCnt);
    const float column = static_cast<float>(index % m_nColsCnt);
    const float row = static_cast<float>(index / m_nColsCnt);
    return {m_rcGame.left + column * cw + cw / 2.0f - (m_rcGame.left + m_rcGame.right) / 2.0f,
            m_rcGame.top + row * ch + ch / 2.0f - (m_rcGame.top + m_rcGame.bottom) / 2.0f};
}

int32_t CGGameLinePuzzleLevelObject::CellIndexAt(float x, float y) const {
    if (!HasBoard()) return -1;
    const float w = m_rcGame.right - m_rcGame.left;
    const float h = m_rcGame.bottom - m_rcGame.top;
    // Adding half the size moves the origin from the middle of the rectangle to its corner. With a
    // width of 300 and 3 columns, x = 0 gives 150 / 100 = 1.5, which is column 1.
    const int32_t column = Math_TruncToInt((x + w / 2.0f) / (w / static_cast<float>(m_nColsCnt)));
    const int32_t row = Math_TruncToInt((y + h / 2.0f) / (h / static_cast<float>(m_nRowsCnt)));
    const int32_t index = CellIndex(row, column, m_nRowsCnt, m_nColsCnt);
    // The row and column counts can be changed without touching the cells, so an index inside the
    // grid may still lie past the end of the board. With 3 by 3 set but 6 cells present, index 7
    // gives -1.
    return index >= 0 && index < m_Board.GetCount() ? index : -1;
}

// Gives -1 both for an empty cell and for a type with no entry in the element list, so callers can
// index m_arrElementTypes with any result that is not negative.
int32_t CGGameLinePuzzleLevelObject::ElementOf(int32_t cell) const {
    if (cell < 0 || cell >= m_Board.GetCount()) return -1;
    const int32_t element = m_Board.GetItems()[cell]->m_nElementType;
    return element >= 0 && element < m_arrElementTypes.GetCount() ? element : -1;
}

// Stricter than CellIndexAt: the point must lie on the element's shape, not merely in its cell.
// The point is shifted by the cell's centre because the shape is tested around its own origin. The
// result is the cell, not the element type.
int32_t CGGameLinePuzzleLevelObject::ElementAt(float x, float y) const {
    const int32_t cell = CellIndexAt(x, y);
    const int32_t element = ElementOf(cell);
    if (element < 0) return -1;
    const CGVector2 centre = CellCentre(cell);
    return m_arrElementTypes.GetItems()[element]->HitTest(x - centre.x, y - centre.y) ? cell : -1;
}

// Expects a single direction; a combined mask matches none of the tests and gives -1.
int32_t CGGameLinePuzzleLevelObject::Neighbour(int32_t cell, uint32_t direction) const {
    if (cell < 0 || cell >= m_Board.GetCount() || m_nColsCnt < 1) return -1;
    // The step is made in rows and columns, not by adding to the index. With 3 columns, going left
    // from cell 3 asks for column -1 of row 1 and so is not mistaken for cell 2 at the end of the
    // row above.
    const int32_t row = cell / m_nColsCnt;
    const int32_t column = cell % m_nColsCnt;
    int32_t index = -1;
    if (direction == kUp) index = CellIndex(row - 1, column, m_nRowsCnt, m_nColsCnt);
    if (direction == kRight) index = CellIndex(row, column + 1, m_nRowsCnt, m_nColsCnt);
    if (direction == kDown) index = CellIndex(row + 1, column, m_nRowsCnt, m_nColsCnt);
    if (direction == kLeft) index = CellIndex(row, column - 1, m_nRowsCnt, m_nColsCnt);
    return index >= 0 && index < m_Board.GetCount() ? index : -1;
}

// Finds the ends of the selected line: cells of the selected type with fewer than two neighbours
// of that type. For a straight line in cells 3, 4, 5 of a 3 by 3 board, cell 4 has two such
// neighbours and is passed over, so the ends are 3 and 5. A single cell fills only the first end,
// and a closed ring has none. Has to be called again whenever the selection or the board changes.
void CGGameLinePuzzleLevelObject::FindEnds() {
    m_End = {-1, -1};
    m_EndMask = {0, 0};
    if (m_nRowsCnt < 1 || m_nColsCnt < 1) return;
    int32_t found = 0;
    // Columns are scanned from the left and each from the top, stopping at the second end. This
    // fixes which end becomes m_End[0], the one TrySlide tries first.
    for (int32_t column = 0; column < m_nColsCnt && found < 2; ++column) {
        for (int32_t row = 0; row < m_nRowsCnt && found < 2; ++row) {
            const int32_t cell = CellIndex(row, column, m_nRowsCnt, m_nColsCnt);
            if (cell < 0 || cell >= m_Board.GetCount()) continue;
            // The test for a negative selection is needed because empty cells hold -1 too; without
            // it, having nothing selected would make empty cells count as a line.
            if (m_nSelected < 0 || m_Board.GetItems()[cell]->m_nElementType != m_nSelected) continue;
            int32_t same = 0;
            uint32_t mask = 0;
            for (uint32_t direction : {kUp, kRight, kDown, kLeft}) {
                const int32_t next = Neighbour(cell, direction);
                if (next < 0) continue;
                const Cell& n = *m_Board.GetItems()[next];
                if (n.m_nElementType == m_nSelected) ++same;
                // The mask collects the directions in which this end may move: the neighbour must
                // be empty and of the type kNormal.
                if (n.m_nElementType < 0 && n.m_nCellType == kNormal) mask |= direction;
            }
            if (same >= 2) continue;
            m_End[found] = cell;
            m_EndMask[found] = mask;
            ++found;
        }
    }
}

// Moves the line like a snake: the target cell joins at one end and the cell at the far end is
// emptied, so the length stays the same. For a line in cells 3, 4, 5 and a slide from end 3 to
// cell 0, the walk ends at 5, and the line then lies in 0, 3, 4. Callers check with CanSlide
// first; here only the index ranges are checked.
void CGGameLinePuzzleLevelObject::Slide(int32_t end, int32_t target) {
    if (end < 0 || end >= m_Board.GetCount() || target < 0 || target >= m_Board.GetCount()) return;
    // The walk from the end to the tail; each cell is reached once.
    std::vector<bool> reached(static_cast<size_t>(m_Board.GetCount()), false);
    // The walk must finish before the target is filled, or it could step into the target and take
    // it for the tail. For a line of one cell the tail is the end itself, so that cell simply
    // moves.
    int32_t tail = end;
    reached[static_cast<size_t>(end)] = true;
    for (;;) {
        int32_t next = -1;
        for (uint32_t direction : {kLeft, kRight, kUp, kDown}) {
            const int32_t n = Neighbour(tail, direction);
            if (n >= 0 && !reached[static_cast<size_t>(n)] && m_Board.GetItems()[n]->m_nElementType == m_nSelected) {
                next = n;
                break;
            }
        }
        if (next < 0) break;
        reached[static_cast<size_t>(next)] = true;
        tail = next;
    }
    m_Board.GetItems()[target]->m_nElementType = m_nSelected;
    m_Board.GetItems()[tail]->m_nElementType = -1;
    // The ends and masks describe the line before the move and would let the next slide start from
    // the wrong cell.
    FindEnds();
}

bool CGGameLinePuzzleLevelObject::CanSlide(int32_t end, uint32_t mask, int32_t target) const {
    // Neighbour reports a missing cell as -1, so a negative target is turned away before it could
    // match that.
    if (end < 0 || target < 0) return false;
    for (uint32_t direction : {kUp, kDown, kLeft, kRight}) {
        if ((mask & direction) && Neighbour(end, direction) == target) return true;
    }
    return false;
}

// Cells without a wanted element are ignored, whatever lies in them; each of the others must hold
// exactly its wanted type. A board on which no cell names one is not solved, which also covers an
// empty board.
bool CGGameLinePuzzleLevelObject::IsSolution() const {
    bool named = false;
    for (const Cell* cell : m_Board) {
        if (cell->m_nDestElementType < 0) continue;
        named = true;
        if (cell->m_nElementType != cell->m_nDestElementType) return false;
    }
    return named;
}

void CGGameLinePuzzleLevelObject::ClearSelection() {
    m_nHovered = -1;
    m_nSelected = -1;
    m_End = {-1, -1};
    m_EndMask = {0, 0};
}

void CGGameLinePuzzleLevelObject::AfterSlide() {
    if (!IsSolution()) return;
    // The drag ends together with the game, so the release of the button that follows is not taken
    // as another slide.
    m_blDragging = false;
    Solve();
}

// Slides the selected line into a cell next to one of its ends; false when
// neither end can take it.
bool CGGameLinePuzzleLevelObject::TrySlide(int32_t cell) {
    // When the cell adjoins both ends, the first end moves and the second is not tried, so one
    // call makes at most one slide.
    if (CanSlide(m_End[0], m_EndMask[0], cell)) {
        Slide(m_End[0], cell);
    } else if (m_End[1] >= 0 && CanSlide(m_End[1], m_EndMask[1], cell)) {
        Slide(m_End[1], cell);
    } else {
        return false;
    }
    AfterSlide();
    return true;
}

// The board plays on copies of the stored cells, so that play leaves the
// design (and the level record written from it) as it was made.
void CGGameLinePuzzleLevelObject::Init() {
    // Cleared first, so that starting again replaces the played cells instead of adding a second
    // set behind them.
    m_Board.RemoveAll();
    for (const Cell* sample : m_arrCellSamples) {
        CGCountedRef<CCell> cell;
        cell.Adopt(CCell::Make());
        cell->m_nCellType = sample->m_nCellType;
        cell->m_nElementType = sample->m_nElementType;
        cell->m_nDestElementType = sample->m_nDestElementType;
        m_Board.Add(cell.Peek());
    }
    // Keeps the next Update from building the board again and undoing the player's moves.
    m_blNeedsInit = false;
    m_blSolved = false;
    ClearCompletion();
}

void CGGameLinePuzzleLevelObject::Skip() {
    if (CompletedAsShown(m_blSolved)) return;
    // A board loaded and not yet updated is made first, so that making it
    // does not clear the skip.
    if (m_blNeedsInit) Init();
    m_blDragging = false;
    Solve();
}

// ---- Mouse ----

bool CGGameLinePuzzleLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_blSolved) return false;
    m_blDragging = true;
    const CGVector2 local = ToLocal(x, y);
    const int32_t cell = ElementAt(local.x, local.y);
    if (cell >= 0) {
        m_nHovered = -1;
        // The selection is an element type, not a cell: all cells holding that type are treated as
        // the line, and FindEnds then looks for its ends.
        m_nSelected = ElementOf(cell);
        FindEnds();
    } else if (CellIndexAt(local.x, local.y) >= 0) {
        // Pressing a cell where no element is hit drops the selection; a press outside the grid
        // leaves it as it is.
        m_nHovered = -1;
        m_nSelected = -1;
    }
    return false;
}

bool CGGameLinePuzzleLevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (m_blSolved) return true;
    const CGVector2 local = ToLocal(x, y);
    if (m_blDragging) {
        const int32_t cell = CellIndexAt(local.x, local.y);
        // Only a cell outside the selected line can be a target. Resting on an end or moving back
        // over the line's own cells must not count as a failed slide, since that would drop the
        // selection.
        const bool candidate = cell >= 0 && cell != m_End[0] && cell != m_End[1] &&
                               m_Board.GetItems()[cell]->m_nElementType != m_nSelected;
        if (candidate && !TrySlide(cell)) ClearSelection();
        // TrySlide may just have solved the board, and after that neither hovering nor selection
        // should change.
        if (m_blSolved) return true;
    }
    // Looked up after the slide, so that it sees the elements where they lie now.
    const int32_t found = ElementAt(local.x, local.y);
    if (found < 0) {
        m_nHovered = -1;
        m_nSelected = -1;
        return true;
    }
    const int32_t element = ElementOf(found);
    // The selected line is not marked as hovered, because Render prefers the over look and would
    // hide the selected one.
    if (element == m_nSelected) return true;
    if (m_blDragging) {
        // Dragging onto another line takes that one up without a new press. The stored ends belong
        // to the previous line, so they are found anew.
        m_nSelected = element;
        m_nHovered = -1;
        FindEnds();
    } else {
        m_nHovered = element;
    }
    return true;
}

bool CGGameLinePuzzleLevelObject::OnMouseLBtnUp(float x, float y, uint32_t) {
    if (m_blSolved || !m_blDragging) return false;
    const CGVector2 local = ToLocal(x, y);
    const int32_t cell = CellIndexAt(local.x, local.y);
    // Letting go over a neighbouring free cell still counts as a slide. TrySlide changes the
    // board, so it stands last and is reached only if the button was released away from both ends;
    // if it fails, the selection is dropped.
    if (cell != m_End[0] && cell != m_End[1] && !TrySlide(cell)) {
        m_nSelected = -1;
        m_End = {-1, -1};
        m_EndMask = {0, 0};
    }
    m_blDragging = false;
    return false;
}

// ---- Frames ----

bool CGGameLinePuzzleLevelObject::Update(int32_t frameId, float seconds) {
    // When the base class returns true, the frame ends here and a pending Init waits for a later
    // update.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // Loading only marks the board as needing to be made; the copies are taken here, on the first
    // update that gets this far.
    if (m_blNeedsInit) Init();
    return false;
}

bool CGGameLinePuzzleLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    // Tested before PushOrigin, so that this early return leaves no origin pushed.
    if (!HasBoard()) return true;
    PushOrigin(renderer, Origin(), true);
    const float alpha = GetEffectiveAlpha();
    for (int32_t i = 0; i < m_Board.GetCount(); ++i) {
        const Cell& cell = *m_Board.GetItems()[i];
        const CGVector2 centre = CellCentre(i);
        CGMatrix move;
        move.SetTranslation(centre.x, centre.y, 0.0f);
        // Each cell gets its own pushed matrix, popped at the end of the turn; otherwise the
        // translations would add up from one cell to the next.
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(move);
        renderer->ApplyTransforms();
        // The type comes from a record or a property and is used as an index into the three cell
        // looks. A cell with another type is drawn without a background, but its element still
        // appears.
        if (cell.m_nCellType >= kNormal && cell.m_nCellType <= kDestination) {
            if (CGExpSimpleGeometryR* look = m_CellLook[cell.m_nCellType].Peek()) {
                look->SetAlpha(alpha);
                look->Render(renderer);
            }
        }
        const int32_t element = ElementOf(i);
        if (element >= 0) {
            // Hovered wins over selected when both name the same element.
            const int32_t state = element == m_nHovered ? 1 : element == m_nSelected ? 2 : 0;
            m_arrElementTypes.GetItems()[element]->Render(renderer, state, alpha);
        }
        renderer->PopWorldMatrix();
    }
    PopOrigin(renderer);
    return true;
}

void CGGameLinePuzzleLevelObject::ForEachLook(CGERenderer* renderer, int32_t type, int32_t pass) {
    // Loading starts with the normal look, the other passes with the block look.
    static constexpr int32_t kLoadOrder[] = {kNormal, kBlock, kDestination};
    static constexpr int32_t kOtherOrder[] = {kBlock, kNormal, kDestination};
    auto visit = [&](CGExpSimpleGeometryR* g) { LookPass_Run(g, renderer, type, pass); };
    for (int32_t kind : pass == kLookBuffers ? kLoadOrder : kOtherOrder) visit(m_CellLook[kind].Peek());
    for (auto& look : m_ArrowLook) visit(look.Peek());
    for (Element* element : m_arrElementTypes) {
        for (auto& look : element->m_Look) visit(look.Peek());
    }
}

// ---- Records ----

bool CGGameLinePuzzleLevelObject::TransferHeadFields(CRecordTransfer& t) {
    // These fields are read straight into the members, unlike the cells and looks, which go into
    // local arrays first. That is why the loaders call CleanUp when a read fails. The order is the
    // layout shared by the level record and the saved state.
    t.String(m_strName);
    t.Rect(m_rcGame);
    t.Vector3(m_vPos);
    t.Int32(m_nRowsCnt);
    t.Int32(m_nColsCnt);
    t.Int32(m_nHovered);
    t.Int32(m_End[0]);
    t.Int32(m_End[1]);
    t.String(m_strSndMoveFilename);
    // Ok is tested first, so that sizes are not judged after a failed read. 256 passes and 257
    // makes the whole transfer fail; zero or negative sizes pass here and are treated by HasBoard
    // as no board.
    if (t.Ok() && (m_nRowsCnt > kMaxSide || m_nColsCnt > kMaxSide)) {
        LogRefused(u"more than 256 rows or columns");
        t.Check(false);
    }
    return t.Ok();
}

bool CGGameLinePuzzleLevelObject::TransferCells(CRecordTransfer& t, CGRefArray<CCell>& cells) {
    int32_t count = cells.GetCount();
    // The count is checked before the loop, so a count above the limit fails before any cell is
    // made.
    if (!t.Count(count, kCellEntryBytes) || !t.Check(count <= kMaxCells)) return false;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        bool present = true;
        if (t.IsWriting()) {
            t.Bool32(present);
            cells.GetItems()[i]->Transfer(t);
            continue;
        }
        // An entry marked as not present adds nothing, so the cells after it move up: 5 entries
        // with one absent give 4 cells.
        if (!t.Bool32(present) || !present) continue;
        CGCountedRef<CCell> cell;
        cell.Adopt(CCell::Make());
        if (cell->Transfer(t)) cells.Add(cell.Peek());
    }
    return t.Ok();
}

// Elements come first, then the five looks in the order of JoinLooks: normal, block, destination,
// then the two arrows. As in TransferCells, an absent element is left out and the later ones move
// up, which changes the numbers by which cells refer to them.
bool CGGameLinePuzzleLevelObject::TransferLooks(CRecordTransfer& t, CGRefArray<CElementType>& elements,
                                                std::array<CGCountedRef<CGExpSimpleGeometryR>, 5>& looks,
                                                CGERenderer* renderer, bool loadResources) {
    int32_t count = elements.GetCount();
    if (!t.Count(count, kElementEntryBytes) || !t.Check(count <= IElementArray::kMaxElements)) return false;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        bool present = true;
        if (t.IsWriting()) {
            t.Bool32(present);
            elements.GetItems()[i]->Transfer(t, renderer, loadResources);
            continue;
        }
        if (!t.Bool32(present) || !present) continue;
        CGCountedRef<CElementType> element;
        element.Adopt(CElementType::Make());
        if (element->Transfer(t, renderer, loadResources)) elements.Add(element.Peek());
    }
    for (auto& look : looks) {
        if (!GameFields_Geometry(t, look, renderer, loadResources)) return false;
    }
    return t.Ok();
}

namespace {

// Puts both sets into the order in which they are recorded, cells at 0 to 2 and arrows at 3 and 4.
// The loaders rely on this when they take an arrow from 3 + which.
std::array<CGCountedRef<CGExpSimpleGeometryR>, 5> JoinLooks(
    const std::array<CGCountedRef<CGExpSimpleGeometryR>, 3>& cells,
    const std::array<CGCountedRef<CGExpSimpleGeometryR>, 2>& arrows) {
    return {cells[0], cells[1], cells[2], arrows[0], arrows[1]};
}

}  // namespace

// Decides which version Save writes: a board that still matches the design needs no played part.
bool CGGameLinePuzzleLevelObject::PlayUnderWay() const {
    if (m_blNeedsInit) return false;
    if (m_blSolved || m_Board.GetCount() != m_arrCellSamples.GetCount()) return true;
    for (int32_t i = 0; i < m_Board.GetCount(); ++i) {
        // Comparing the element types is enough, since a slide changes nothing else in a cell.
        if (m_Board.GetItems()[i]->m_nElementType != m_arrCellSamples.GetItems()[i]->m_nElementType) return true;
    }
    return false;
}

bool CGGameLinePuzzleLevelObject::TransferPlayed(CRecordTransfer& t, bool& played, CGRefArray<CCell>& board,
                                                 bool& solved) {
    // The flag goes first because, when reading, it tells whether a board follows. The solved flag
    // is present in either case.
    return t.Bool(played) && (!played || TransferCells(t, board)) && t.Bool(solved);
}

void CGGameLinePuzzleLevelObject::TakePlayed(bool played, CGRefArray<CCell>& board, bool solved) {
    BoardPieces_Replace(m_Board, board);
    // Without a played board the next Update makes one from the stored cells.
    m_blNeedsInit = !played;
    // The solved flag counts only together with a played board; a board about to be made afresh
    // starts unsolved.
    m_blSolved = played && TrustedSolved(solved);
}

bool CGGameLinePuzzleLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, PlayUnderWay() ? kPlayVersion : kVersion);
    t.Version();
    TransferHeadFields(t);
    TransferCells(t, m_arrCellSamples);
    auto looks = JoinLooks(m_CellLook, m_ArrowLook);
    TransferLooks(t, m_arrElementTypes, looks, nullptr, false);
    // With the plain version the record ends here. Load makes the same test before it reads the
    // played part.
    if (!t.From(kPlayVersion)) return t.Ok();
    bool played = true;
    return TransferPlayed(t, played, m_Board, m_blSolved);
}

bool CGGameLinePuzzleLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                       bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Cells, elements and looks are read into locals and handed over only once the whole record
    // has been read, so a record that breaks off halfway does not replace just some of them.
    CGRefArray<CCell> cells;
    CGRefArray<CElementType> elements;
    std::array<CGCountedRef<CGExpSimpleGeometryR>, 5> looks;
    bool read = t.Version() && TransferHeadFields(t) && TransferCells(t, cells) &&
                TransferLooks(t, elements, looks, renderer, loadResources);
    // A game under way: the board as played.
    CGRefArray<CCell> board;
    bool played = false;
    bool solved = false;
    if (read && t.From(kPlayVersion)) read = TransferPlayed(t, played, board, solved);
    if (!ReadIntact(read)) {
        cells.Free();
        board.Free();
        elements.Free();
        CleanUp();
        return false;
    }
    BoardPieces_Replace(m_arrCellSamples, cells);
    BoardPieces_Replace(m_arrElementTypes, elements);
    for (int32_t kind = 0; kind < 3; ++kind) SetCellGeometry(looks[kind].Peek(), kind);
    // The arrows follow the three cell looks, so they are taken from entries 3 and 4.
    for (int32_t which = 0; which < 2; ++which) SetArrowGeometry(looks[3 + which].Peek(), which);
    TakePlayed(played, board, solved);
    SetResourceContext(renderer, sound);
    return true;
}

bool CGGameLinePuzzleLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kPlayedStateVersion);
    t.Version();
    TransferHeadFields(t);
    TransferCells(t, m_arrCellSamples);
    // A board still waiting for Init has nothing worth keeping: only the flag is written, and the
    // loaded game makes its board from the stored cells.
    bool played = !m_blNeedsInit;
    TransferPlayed(t, played, m_Board, m_blSolved);
    // The state holds the fields and cells; elements and looks go into the second file. Without
    // that file the state alone decides the result.
    if (!IsOpen(second)) return t.Ok();
    CRecordTransfer r = CRecordTransfer::Writer(*second, kVersion);
    r.Version();
    auto looks = JoinLooks(m_CellLook, m_ArrowLook);
    TransferLooks(r, m_arrElementTypes, looks, nullptr, false);
    return t.Ok() && r.Ok();
}

bool CGGameLinePuzzleLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                            CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    CGRefArray<CCell> cells;
    CGRefArray<CElementType> elements;
    auto looks = JoinLooks(m_CellLook, m_ArrowLook);
    bool read = t.Version() && TransferHeadFields(t) && TransferCells(t, cells);
    // From version 2 the board as played, which the loaded game goes on with.
    CGRefArray<CCell> board;
    bool played = false;
    bool solved = false;
    // States before version 2 end with the stored cells. played then stays false, and the game
    // starts from the design.
    if (read && t.From(kPlayedStateVersion)) read = TransferPlayed(t, played, board, solved);
    // Without a second file the elements and looks already in the object stay in use; only the
    // fields, cells and played board are replaced.
    const bool withLooks = read && IsOpen(second);
    if (withLooks) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && TransferLooks(r, elements, looks, renderer, loadResources);
    }
    if (!ReadIntact(read)) {
        cells.Free();
        board.Free();
        elements.Free();
        CleanUp();
        return false;
    }
    BoardPieces_Replace(m_arrCellSamples, cells);
    if (withLooks) {
        m_arrElementTypes.RemoveAll();
        m_arrElementTypes.CopyFrom(elements);
        for (int32_t kind = 0; kind < 3; ++kind) SetCellGeometry(looks[kind].Peek(), kind);
        for (int32_t which = 0; which < 2; ++which) SetArrowGeometry(looks[3 + which].Peek(), which);
    }
    elements.Free();
    TakePlayed(played, board, solved);
    SetResourceContext(renderer, sound);
    return true;
}

// ---- Properties ----

namespace {

// The position in the array is the slot in m_CellLook, so the order must follow kNormal, kBlock,
// kDestination.
constexpr const char16_t* kCellLookNames[] = {u"m_pGeomEmpty", u"m_pGeomBlock", u"m_pGeomDest"};
constexpr const char16_t* kArrowLookNames[] = {u"m_pGeomArrowNormal", u"m_pGeomArrowOver"};
using CellLookRows = TGameLookRows<Lines, &Lines::m_CellLook, kCellLookNames>;
using ArrowLookRows = TGameLookRows<Lines, &Lines::m_ArrowLook, kArrowLookNames>;

template <int32_t Lines::*Field>
bool GetSide(Lines& o, CEditParamValue& v) {
    v.SetInt(o.*Field);
    return true;
}
// Sizes are only stored (the cells stay); above 256 refused.
template <int32_t Lines::*Field>
bool SetSide(Lines& o, const CEditParamValue& v) {
    // Only the upper limit is enforced. Zero and negative sizes are stored, and HasBoard then
    // keeps the board from being drawn or hit.
    if (v.m_nValue > Lines::kMaxSide) return false;
    o.*Field = v.m_nValue;
    return true;
}

}  // namespace

const CPropertyRowTable& CGGameLinePuzzleLevelObject::GetPropertyRows() {
    using O = CGGameLinePuzzleLevelObject;
    using R = TMiniGameRows<O>;
    // The two sizes go through GetSide and SetSide so that the limit applies to edits as well as
    // to records; the position, rectangle and sound name are plain fields. The Init button runs
    // Reset and not Init.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Line Puzzle Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::Custom<nEPT_Int, &GetSide<&O::m_nRowsCnt>, &SetSide<&O::m_nRowsCnt>>(
            u"m_nRowsCnt", u"Rows Count"),
        R::Custom<nEPT_Int, &GetSide<&O::m_nColsCnt>, &SetSide<&O::m_nColsCnt>>(
            u"m_nColsCnt", u"Cols Count"),
        R::Field<nEPT_String, &O::m_strSndMoveFilename>(u"m_strSndMoveFilename", u"Move Sound"),
        CellLookRows::Look<kNormal>(u"Normal Geometry"),
        CellLookRows::Look<kBlock>(u"Block Geometry"),
        CellLookRows::Look<kDestination>(u"Dest Geometry"),
        ArrowLookRows::Look<0>(u"Arrow Norm Geometry"),
        ArrowLookRows::Look<1>(u"Arrow Over Geometry"),
        R::Plain(u"m_arrCellSamples", nEPT_Array, u"Cells Array"),
        R::Plain(u"m_arrElementTypes", nEPT_Array, u"Element Types Array"),
        R::Button<&O::Reset>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__Line Puzzle Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
