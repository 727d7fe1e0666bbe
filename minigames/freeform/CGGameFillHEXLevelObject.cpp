// The sliding hex painter.
#include "minigames/freeform/CGGameFillHEXLevelObject.h"

#include <algorithm>
#include <cmath>

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/PuzzleGameRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

using Hex = CGGameFillHEXLevelObject;

// The smallest layout entry in the records: its present word.
constexpr uint32_t kFillHEXEntryBytes = 4;

// GetPropertyClassID searches these names and Rows pairs them with m_Geometry, so a geometry added
// to the property table needs its name here as well.
constexpr const char16_t* kFillHEXGeometryNames[Hex::kGeometries] = {u"m_pHEXNormal",    u"m_pHEXOver",
                                                              u"m_pHEXBlock",     u"m_pArrowGeometry",
                                                              u"m_pHEXCursor",    u"m_pHEXPainted"};

// The arrows' turn per direction (up-left, up-right, left, right,
// down-left, down-right).
constexpr float kArrowAngles[Hex::kDirections] = {-0.5235988f, 0.5235988f, -1.5707963f,
                                                  1.5707963f,  -2.6179938f, 2.6179938f};

// A null name matches nothing, and the test comes first so that Str_Compare is not handed one.
bool Named(const char16_t* name, const char16_t* wanted) { return name && Str_Compare(name, wanted) == 0; }

bool NamesOneOf(const CGString& text, std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) {
        if (!text.IsNotEmpty() || Str_Compare(text.GetText(), name) == 0) return true;
    }
    return false;
}

// Two stored values both mean an unpainted cell, so tests for free cells go through here rather
// than comparing with kFree alone.
bool IsFreeValue(int32_t value) { return value == Hex::kFree || value == Hex::kFreeToo; }

}  // namespace

CGGameFillHEXLevelObject::CGGameFillHEXLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"mgfillhex_", kFlags, kAvailableFlags, kOriginRectCentre) {
    m_rcGame = {-128.0f, -128.0f, 128.0f, 128.0f, 0.0f};
}

// The qualified call names this class's own CleanUp, which is the one that would run anyway, since
// virtual dispatch in a destructor goes no further down.
CGGameFillHEXLevelObject::~CGGameFillHEXLevelObject() { CGGameFillHEXLevelObject::CleanUp(); }

// Names other than the six geometries go straight to CGLevelObject.
int32_t CGGameFillHEXLevelObject::GetPropertyClassID(const char16_t* name) {
    for (const char16_t* geometry : kFillHEXGeometryNames) {
        if (Named(name, geometry)) return CGExpSimpleGeometryR::kClassID;
    }
    return CGLevelObject::GetPropertyClassID(name);
}

void CGGameFillHEXLevelObject::ExecuteEvent(CGEvent* event) {
    const bool completed = CompletedAsShown(m_blSolved);
    const CGString* command = TakeCommandText(event, !completed);
    if (!command) return;
    const CGString& text = *command;
    if (NamesOneOf(text, {u"skip_btn", u"btn_skip"})) {
        if (!completed) Skip();
    } else if (NamesOneOf(text, {u"reset_btn", u"btn_reset", u"reset"})) {
        // Undo makes its own check for a solved board, while a reset has to be held back here
        // because Init would clear the solved flag.
        if (!m_blSolved) Init();
    } else if (NamesOneOf(text, {u"hide_marker"})) {
        m_blMarkerHidden = true;
    } else if (NamesOneOf(text, {u"show_marker"})) {
        m_blMarkerHidden = false;
    } else if (NamesOneOf(text, {u"undo"})) {
        Undo();
    }
}

// The layout is emptied too, so the next Init finds a size that differs from the column count's
// and builds a fresh one.
void CGGameFillHEXLevelObject::CleanUp() {
    m_blSolved = false;
    m_arrLayout.clear();
    m_arrPlay.clear();
    m_arrUndo.clear();
    for (auto& geometry : m_Geometry) geometry.Release();
    DropSound(m_pMoveSound);
    CleanUpKeepingFlags();
    DropContexts();
    m_pGeometryRenderer = nullptr;
}

// The renderer is ignored and null goes to the base; only the sound manager is taken, and the
// sound is reloaded because it depends on that manager.
void CGGameFillHEXLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(nullptr, sound);
    ReloadSound();
}

void CGGameFillHEXLevelObject::ReloadSound() { LoadSound(m_pMoveSound, m_strSndMoveFilename); }

void CGGameFillHEXLevelObject::PlayMoveSound() {
    if (m_pMoveSound) m_pMoveSound->Play(true);
}

// ---- Grid ----

int32_t CGGameFillHEXLevelObject::Neighbour(int32_t cell, int32_t dir) const {
    // A row is n indices long but holds a hex on every second one, so a sideways step is 2 and a
    // diagonal one is n - 1 or n + 1. With n = 5, cell 7 has the neighbours 1, 3, 5, 9, 11 and 13.
    const int32_t n = m_nColumns;
    if (!InPlay(cell) || n <= 0 || dir < 0 || dir >= kDirections) return -1;
    const int32_t steps[kDirections] = {-n - 1, 1 - n, -2, 2, n - 1, n + 1};
    const int32_t rows[kDirections] = {-1, -1, 0, 0, 1, 1};
    const int32_t next = cell + steps[dir];
    // The row test stops steps that wrap over an edge: with n = 5, right of cell 9 would be 11,
    // which is in row 2, not 1. InPlay must come first, because a negative index such as -1 / 5
    // truncates to 0 and would pass for row 0.
    if (!InPlay(next) || next / n != cell / n + rows[dir]) return -1;
    return next;
}

// Neighbour answers -1 for a missing cell, so a negative cell is turned away first or it would
// match a direction that leads off the board.
bool CGGameFillHEXLevelObject::IsHeadNeighbour(int32_t cell) const {
    if (cell < 0) return false;
    for (int32_t dir = 0; dir < kDirections; ++dir) {
        if (Neighbour(m_nHead, dir) == cell) return true;
    }
    return false;
}

bool CGGameFillHEXLevelObject::IsFreeCell(int32_t cell) const {
    return InPlay(cell) && IsFreeValue(m_arrPlay[static_cast<size_t>(cell)]);
}

CGVector2 CGGameFillHEXLevelObject::CellCentre(int32_t cell) const {
    // One stands in for a missing column count to keep the divisions below defined.
    const int32_t n = m_nColumns > 0 ? m_nColumns : 1;
    const float s = m_fBallsMargin;
    // The middle hex lies at the origin and neighbouring centres are s apart. With n = 5, cell 7
    // is (0, 0), cell 9 is (s, 0) and cell 11 is (-0.5s, 0.866s), also at distance s.
    return {static_cast<float>(cell % n - n / 2) * s * 0.5f,
            static_cast<float>(cell / n - (n + 1) / 4) * s * std::sqrt(3.0f) * 0.5f};
}

// The normal geometry serves as the hit shape for every cell, whatever look it is drawn with.
// Without that geometry no cell can be hit.
int32_t CGGameFillHEXLevelObject::HitCell(float x, float y) const {
    CGExpSimpleGeometryR* normal = m_Geometry[kNormal].Peek();
    if (!normal) return -1;
    const CGVector2 p = LocalPoint(x, y);
    const std::vector<int32_t>& shown = Shown();
    for (size_t i = 0; i < shown.size(); ++i) {
        const int32_t value = shown[i];
        // Painted and empty cells are passed over, so a returned index is always a free or blocked
        // cell.
        if (!IsFreeValue(value) && value != kBlocked) continue;
        const CGVector2 centre = CellCentre(static_cast<int32_t>(i));
        float z = 0.0f;
        if (normal->HitTest(p.x - centre.x, p.y - centre.y, &z)) return static_cast<int32_t>(i);
    }
    return -1;
}

// Needs an odd column count of at least 1, which Init sees to. The result is a hexagon: n = 5
// gives 3 rows with hexes at 1 and 3, then 5, 7 and 9, then 11 and 13. The other indices stay
// kEmpty.
void CGGameFillHEXLevelObject::BuildLayout() {
    const int32_t n = m_nColumns;
    const int32_t rows = (n + 1) / 2;
    const int32_t count = n * rows;
    m_arrLayout.assign(static_cast<size_t>(count), kEmpty);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t row = i / n;
        // The distance from the middle row, which is also how many columns the row is inset on its
        // left: for n = 7 the rows 0 to 3 give 2, 1, 0, 1.
        const int32_t g = std::abs(row - (n + 1) / 4);
        const int32_t column = i % n;
        if (g <= column && column <= n - g) {
            m_arrLayout[static_cast<size_t>(i)] = i == m_nStart ? kPainted : kFree;
            // Together with the loop's own step this skips the unused index after each hex. As n
            // is odd, the skip also lands on the right column of the next row: with n = 5, cell 3
            // leads to 5 and cell 9 to 11.
            ++i;
        }
    }
}

// ---- Game ----

void CGGameFillHEXLevelObject::Init() {
    ClearCompletion();
    m_blSolved = false;
    // The index steps and the layout rely on an odd count, so an even one grows by one: 0 becomes
    // 1 and 4 becomes 5.
    if (m_nColumns % 2 == 0) ++m_nColumns;
    const size_t cells = static_cast<size_t>(m_nColumns) * static_cast<size_t>((m_nColumns + 1) / 2);
    // A layout of the right size is kept, so cells blocked in the editor survive a restart. For n
    // = 5 the right size is 5 * 3 = 15.
    if (m_arrLayout.size() != cells) BuildLayout();
    m_arrPlay = m_arrLayout;
    m_nHead = m_nStart;
    m_arrUndo.clear();
    m_nSavedHead = kNoCell;
}

void CGGameFillHEXLevelObject::Skip() {
    // With no layout there is no board to complete, so nothing is reported as solved.
    if (m_arrLayout.empty()) return;
    Solve();
    for (int32_t& value : m_arrPlay) {
        if (IsFreeValue(value)) value = kPainted;
    }
    m_nHover = kNoCell;
    // Without a head neither the cursor nor the arrows are drawn, and the board shows as fully
    // painted.
    m_nHead = kNoCell;
    m_arrUndo.clear();
    m_nSavedHead = kNoCell;
}

// The head stays on the cell play solved the board on (as read), so a
// board saved solved shows the same when it loads; a head off the board
// reads as none.
void CGGameFillHEXLevelObject::KeepSolved() {
    m_arrPlay = m_arrLayout;
    for (int32_t& value : m_arrPlay) {
        if (IsFreeValue(value)) value = kPainted;
    }
    // The flag is set directly instead of through Solve, which is what Skip and TestSolution call
    // when a board is completed in play.
    m_blSolved = true;
    m_nHover = kNoCell;
    if (!InPlay(m_nHead)) m_nHead = kNoCell;
    m_arrUndo.clear();
    m_nSavedHead = kNoCell;
}

// Takes back one slide. Suppose n = 5 and the head went from 5 over 7 to 9: the list holds 5 and
// 7, and the saved head is 5. Cells 9, 5 and 7 turn free, then 5 is painted again and becomes the
// head. Clearing the saved head makes a second undo do nothing.
void CGGameFillHEXLevelObject::Undo() {
    if (m_blSolved || !InPlay(m_nSavedHead)) return;
    if (InPlay(m_nHead)) m_arrPlay[static_cast<size_t>(m_nHead)] = kFree;
    for (int32_t cell : m_arrUndo) {
        if (InPlay(cell)) m_arrPlay[static_cast<size_t>(cell)] = kFree;
    }
    // Must follow the loop, because the list of a slide begins with the saved head and the loop
    // has just freed it.
    m_arrPlay[static_cast<size_t>(m_nSavedHead)] = kPainted;
    m_nHead = m_nSavedHead;
    m_arrUndo.clear();
    m_nSavedHead = kNoCell;
}

bool CGGameFillHEXLevelObject::BoardSolved() {
    // An empty board needs its own test, since none_of is true for an empty range.
    return !m_arrLayout.empty() && std::none_of(m_arrPlay.begin(), m_arrPlay.end(), IsFreeValue);
}

bool CGGameFillHEXLevelObject::TestSolution() {
    if (!BoardSolved()) return false;
    Solve();
    return true;
}

// Slides the head in the direction of the clicked neighbour until the next cell is not free,
// painting as it goes, then checks whether the game can go on.
void CGGameFillHEXLevelObject::SlideTo(int32_t cell) {
    m_arrUndo.clear();
    m_nSavedHead = m_nHead;
    PlayMoveSound();
    int32_t dir = -1;
    for (int32_t d = 0; d < kDirections; ++d) {
        // The click only selects a direction; how far the head goes is decided by the board.
        if (Neighbour(m_nHead, d) == cell) dir = d;
    }
    for (int32_t next = Neighbour(m_nHead, dir); dir >= 0 && IsFreeCell(next); next = Neighbour(m_nHead, dir)) {
        // The cell being left is recorded, not the one entered, so the final head is absent from
        // the list and Undo frees it separately.
        m_arrUndo.push_back(m_nHead);
        m_arrPlay[static_cast<size_t>(next)] = kPainted;
        m_nHead = next;
    }
    bool stuck = true;
    for (int32_t d = 0; d < kDirections; ++d) {
        if (IsFreeCell(Neighbour(m_nHead, d))) stuck = false;
    }
    // A head with no free neighbour has either finished the board or lost, and a loss restarts it
    // from the layout. A fully painted board is always stuck, so a winning slide is recognised
    // here.
    if (stuck && !TestSolution()) Init();
}

void CGGameFillHEXLevelObject::EditClick(int32_t cell) {
    const bool inLayout = cell >= 0 && static_cast<size_t>(cell) < m_arrLayout.size();
    // The old start is freed before the new one is painted, so choosing the same cell twice would
    // still leave it painted. A click that hits no cell arrives as a negative index, which leaves
    // the layout without a start.
    if (m_blEditModeFirstPos) {
        if (m_nStart >= 0 && static_cast<size_t>(m_nStart) < m_arrLayout.size()) {
            m_arrLayout[static_cast<size_t>(m_nStart)] = kFree;
        }
        if (inLayout) m_arrLayout[static_cast<size_t>(cell)] = kPainted;
        m_nStart = m_nHead = cell;
        return;
    }
    if (!inLayout) return;
    // Only the layout changes here; the board in play picks it up when Init next copies it.
    int32_t& value = m_arrLayout[static_cast<size_t>(cell)];
    value = value == kBlocked ? kFree : kBlocked;
}

void CGGameFillHEXLevelObject::InitGame() {
    m_blEditMode = false;
    m_blEditModeFirstPos = false;
    Init();
}

// This mode and the first-position mode exclude each other: switching either on switches the other
// off. Both changes go through Init, which copies the edited layout into play.
void CGGameFillHEXLevelObject::SetEditMode(bool on) {
    m_blEditMode = on;
    if (on) {
        m_blEditModeFirstPos = false;
        m_nHead = kNoCell;
        m_nHover = -1;
    }
    Init();
    m_blSolved = false;
}

void CGGameFillHEXLevelObject::SetFirstPosMode(bool on) {
    m_blEditModeFirstPos = on;
    if (on) m_blEditMode = false;
    Init();
    m_blSolved = false;
}

bool CGGameFillHEXLevelObject::SetRowCount(int32_t rows) {
    // A middle row of 3 hexes means 5 columns, and the largest accepted row, 128, means 255. The
    // sum is done in 64 bits so that a huge input is refused instead of overflowing.
    const int64_t columns = int64_t{2} * rows - 1;
    if (columns < 1 || columns > kMaxColumns) {
        LogRefused(u"a column count outside 1 .. 255");
        return false;
    }
    if (int64_t{2} * rows != int64_t{m_nColumns} + 1) {
        m_nColumns = static_cast<int32_t>(columns);
        // An index names a different place once the row length changes, so the start cannot be
        // carried over. Setting the same count again keeps the start and layout and only restarts
        // the game.
        m_nStart = m_nHead = kNoCell;
    }
    Init();
    return true;
}

// ---- Mouse ----

bool CGGameFillHEXLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_nHover = -1;
    return true;
}

bool CGGameFillHEXLevelObject::OnMouseMove(float x, float y, uint32_t) {
    const int32_t cell = HitCell(x, y);
    if (m_blEditMode) {
        const bool blocked = cell >= 0 && m_arrLayout[static_cast<size_t>(cell)] == kBlocked;
        m_nHover = cell < 0 || blocked ? -1 : cell;
        return true;
    }
    if (m_blSolved) return true;
    if (cell < 0 || m_arrPlay[static_cast<size_t>(cell)] == kBlocked) {
        m_nHover = -1;
        return true;
    }
    // Only cells next to the head can light up, as those are the ones that give a slide its
    // direction.
    if (IsHeadNeighbour(cell)) m_nHover = cell;
    return true;
}

bool CGGameFillHEXLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    const int32_t cell = HitCell(x, y);
    if (m_blEditMode || m_blEditModeFirstPos) {
        EditClick(cell);
        return true;
    }
    if (m_blSolved) return true;
    if (InPlay(cell)) SlideTo(cell);
    // The head may have moved, so the highlighted cell may now be painted or no longer next to it.
    m_nHover = kNoCell;
    // Covers a board with nothing free from the outset, such as a single cell that is the start:
    // no click can hit it, so no slide would ever test it.
    if (!m_blSolved && TestSolution()) m_nHover = -1;
    return true;
}

bool CGGameFillHEXLevelObject::OnMouseLBtnUp(float, float, uint32_t) {
    if (!m_blEditMode && !m_blSolved) TestSolution();
    return true;
}

// ---- Frames ----

bool CGGameFillHEXLevelObject::Update(int32_t frameId, float seconds) {
    // When the base returns true the arrow clock stands still for this frame.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    m_fArrowClock += seconds;
    // The offset swings around minus the shift: an amplitude of 4 and a shift of 20 move it
    // between -24 and -16.
    m_fArrowOffset = m_fArrowAmplitude * std::sin(m_fArrowClock * m_fArrowTimeFactor) - m_fArrowShift;
    return false;
}

bool CGGameFillHEXLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, Origin(), true);
    renderer->ApplyTransforms();
    const float alpha = GetEffectiveAlpha();
    const bool markerShown = (m_nFlags & EGLevObjFlags_Enable) != 0 && !m_blMarkerHidden;
    auto draw = [&](EGeometry which) {
        CGExpSimpleGeometryR* geometry = m_Geometry[which].Peek();
        if (!geometry) return;
        geometry->SetAlpha(alpha);
        geometry->Render(renderer);
    };
    // Leaves a matrix pushed on the renderer, so each call must be matched by a PopWorldMatrix
    // once the cell is drawn.
    auto enter = [&](int32_t cell, float angle, float lift) {
        const CGVector2 at = CellCentre(cell);
        CGMatrix place;
        place.SetTranslation(at.x, at.y, 0.0f);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(place);
        if (angle != 0.0f || lift != 0.0f) {
            CGMatrix turn;
            turn.SetRotationZ(angle);
            CGMatrix move;
            move.SetTranslation(0.0f, lift, 0.0f);
            // The turn precedes the move so that the lift runs along the arrow's own direction
            // rather than always vertically.
            renderer->MultiplyWorldMatrix(turn);
            renderer->MultiplyWorldMatrix(move);
        }
    };
    const std::vector<int32_t>& shown = Shown();
    for (size_t i = 0; i < shown.size(); ++i) {
        const int32_t value = shown[i];
        const auto cell = static_cast<int32_t>(i);
        // Skipping has to happen before enter, or the pushed matrix would never be popped.
        if (value < kFree || value > kPainted) continue;
        enter(cell, 0.0f, 0.0f);
        // The head is tested before the hover and the cell value, since its cell is painted and
        // would otherwise get the plain painted look.
        if (cell == m_nHead && m_blEditModeFirstPos) {
            // The alpha goes into the top byte: 0.5 gives 127, so the colour is 0x7FFF0000.
            const uint32_t red = (static_cast<uint32_t>(Math_TruncToInt(alpha * 255.0f)) << 24) | 0xFF0000u;
            renderer->DrawRectFrame(red, CGRect{-10.0f, -10.0f, 10.0f, 10.0f, 0.0f});
        } else if (cell == m_nHead) {
            if (markerShown || m_blSolved) {
                draw(kPaintedLook);
                draw(kCursor);
            } else {
                // With the marker hidden the head passes for an ordinary unpainted cell until the
                // board is solved.
                draw(kNormal);
            }
        } else if (cell == m_nHover) {
            draw(kOver);
        } else if (value == kFree) {
            draw(kNormal);
        } else if (value == kBlocked) {
            draw(kBlock);
        } else if (value == kPainted) {
            draw(kPaintedLook);
        }
        renderer->PopWorldMatrix();
    }
    if (m_Geometry[kArrow] && markerShown) {
        for (int32_t dir = 0; dir < kDirections; ++dir) {
            const int32_t cell = Neighbour(m_nHead, dir);
            // Neighbour checks against the board in play, while the values come from the shown
            // one, so the index is checked again before use.
            if (cell < 0 || static_cast<size_t>(cell) >= shown.size() ||
                !IsFreeValue(shown[static_cast<size_t>(cell)])) {
                continue;
            }
            enter(cell, kArrowAngles[dir], m_fArrowOffset);
            draw(kArrow);
            renderer->PopWorldMatrix();
        }
    }
    PopOrigin(renderer);
    return true;
}

// ---- Records ----

bool CGGameFillHEXLevelObject::TransferSettings(CRecordTransfer& t) {
    // The order of these calls is the record's format, so a field moved or inserted here changes
    // how existing records are read.
    TransferHead(t);
    t.Float(m_fBallsMargin);
    t.Int32(m_nColumns);
    t.Int32(m_nHead);
    t.Int32(m_nStart);
    t.Float(m_fArrowAmplitude);
    t.Float(m_fArrowTimeFactor);
    t.Float(m_fArrowShift);
    t.String(m_strSndMoveFilename);
    // The limit also bounds the board: 255 columns make 255 * 128 = 32640 cells. A refused count
    // fails the whole transfer.
    if (t.Ok() && (m_nColumns < 0 || m_nColumns > kMaxColumns)) {
        LogRefused(u"a column count outside 0 .. 255");
        t.Check(false);
    }
    return t.Ok();
}

bool CGGameFillHEXLevelObject::TransferLayout(CRecordTransfer& t, bool& solved, std::vector<int32_t>& layout) {
    return BoardLooks_TransferBoard(t, solved, layout, kFillHEXEntryBytes,
                                    [](CRecordTransfer& r, int32_t& value) { return r.Int32(value); });
}

// The board as played (version 2 of the state and of the record of a game
// under way): the cells, the head, and the cells of the one slide undo can
// take back.
bool CGGameFillHEXLevelObject::TransferPlay(CRecordTransfer& t, Play& played) {
    for (std::vector<int32_t>* cells : {&played.play, &played.undo}) {
        int32_t count = static_cast<int32_t>(cells->size());
        // The count is checked before the resize, so a damaged record cannot ask for an enormous
        // board.
        if (!t.Count(count, kFillHEXEntryBytes) || !t.Check(count <= kMaxCells)) return false;
        cells->resize(static_cast<size_t>(count));
        for (int32_t& value : *cells) t.Int32(value);
    }
    t.Int32(played.head);
    return t.Int32(played.savedHead);
}

bool CGGameFillHEXLevelObject::IsUnderWay() const {
    // A fresh game has its head on the start, nothing to undo and a board equal to the layout; any
    // difference counts as play worth saving.
    return !m_blEditModeFirstPos && (m_nHead != m_nStart || !m_arrUndo.empty() || m_arrPlay != m_arrLayout);
}

CGGameFillHEXLevelObject::Play CGGameFillHEXLevelObject::CurrentPlay() const {
    return Play{m_arrPlay, m_nHead, m_arrUndo, m_nSavedHead};
}

// Goes on with a restored board when it fits the layout; otherwise the
// new game Init made stays.
void CGGameFillHEXLevelObject::RestorePlay(Play played) {
    std::vector<int32_t>& play = played.play;
    std::vector<int32_t>& undo = played.undo;
    const int32_t head = played.head;
    const int32_t savedHead = played.savedHead;
    // A saved board of another size belongs to a different layout, and its indices would point at
    // other places.
    if (play.size() != m_arrLayout.size() || undo.size() > play.size()) return;
    auto onBoard = [&](int32_t cell) {
        return cell == kNoCell || (cell >= 0 && static_cast<size_t>(cell) < play.size());
    };
    // Everything is checked before the first member changes, so a refused state leaves the new
    // game whole. The cells of the undo list are not checked here; Undo tests each one as it uses
    // it.
    if (!onBoard(head) || !onBoard(savedHead)) return;
    m_arrPlay = std::move(play);
    m_nHead = head;
    m_arrUndo = std::move(undo);
    m_nSavedHead = savedHead;
}

// ---- Properties ----

struct CGGameFillHEXLevelObject::Rows : TGameLookRows<Hex, &Hex::m_Geometry, kFillHEXGeometryNames> {
    static bool GetRows(Hex& o, CEditParamValue& value) {
        // The inverse of SetRowCount: 5 columns read as 3, the number of hexes in the middle row.
        value.SetInt((o.m_nColumns + 1) / 2);
        return true;
    }
    static bool SetRows(Hex& o, const CEditParamValue& value) { return o.SetRowCount(value.m_nValue); }
};

const CPropertyRowTable& CGGameFillHEXLevelObject::GetPropertyRows() {
    using O = CGGameFillHEXLevelObject;
    using R = TMiniGameRows<O>;
    // The row count and the two mode switches go through setters that restart the game. The margin
    // is a plain field, and CellCentre reads it on each call, so drawing and hit testing follow a
    // change together.
    static constexpr SPropertyRow kOwnRows[] = {
        R::SoundFile<&O::m_strSndMoveFilename, &O::ReloadSound>(u"m_strSndMoveFilename", u"m_strSndMoveFilename"),
        R::Custom<nEPT_Int, &Rows::GetRows, &Rows::SetRows>(u"m_nCenterRowBallsCount", u"CenterRow Balls Count"),
        R::Field<nEPT_Float, &O::m_fBallsMargin>(u"m_fBallsMargin", u"Ball's Margin"),
        Rows::Look<kNormal>(u"Normal Geometry"),
        Rows::Look<kOver>(u"Over Geometry"),
        Rows::Look<kBlock>(u"Block Geometry"),
        Rows::Look<kCursor>(u"Cursor Geometry"),
        Rows::Look<kPaintedLook>(u"Painted Geometry"),
        Rows::Look<kArrow>(u"Arrow Geometry"),
        R::Field<nEPT_Float, &O::m_fArrowAmplitude>(u"m_fArrowAmplitude", u"Arrow Amplitude"),
        R::Field<nEPT_Float, &O::m_fArrowTimeFactor>(u"m_fArrowTimeFactor", u"Arrow TimeFactor"),
        R::Field<nEPT_Float, &O::m_fArrowShift>(u"m_fArrowShift", u"Arrow Shift"),
        R::Access<nEPT_Bool, &O::m_blEditMode, &O::SetEditMode>(u"m_blEditMode", u"EDIT MODE"),
        R::Access<nEPT_Bool, &O::m_blEditModeFirstPos, &O::SetFirstPosMode>(u"m_blEditModeFirstPos", u"Set First Pos"),
        R::Button<&O::InitGame>(u"m_btnInit", u"Init Game"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__RottaBalls Level Object"),
    };
    static constexpr auto kRows = PropertyRows_Join(PuzzleRows_Head<O>(u"RottaBalls Level Object"), kOwnRows);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
