// The rolling-ball grid fill puzzle.
#include "minigames/tilegrids/CGGameFillRectLevelObject.h"

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GameRecordVector.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/PuzzleGameRows.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Fill = CGGameFillRectLevelObject;

// Bytes of one cell and of one stroke point in the records.
constexpr uint32_t kFillRectCellBytes = 8;
// Two int32 values, row and column, as TransferPoints passes them.
constexpr uint32_t kPointBytes = 8;

// Entries stand in EGeometry order, because the looks are picked by that index: a geometry added
// to the enum needs its name at the same place here.
constexpr const char16_t* kGeometryNames[Fill::kGeometries] = {
    u"m_pGeomPathBall", u"m_pGeomCellOver", u"m_pGeomCellFill", u"m_pGeomCellStatic", u"m_pGeomPathStart",
    u"m_pGeomPathEnd"};

// The property rows of the looks.
using Rows = TGameLookRows<Fill, &Fill::m_Geometry, kGeometryNames>;

// A marked cell still counts as free, since the mark is only the hover shown on it. Null gives
// false, which is what ends a roll at the border of the grid.
bool IsFree(const Fill::CCell* cell) {
    return cell && (cell->m_nState == Fill::kFree || cell->m_nState == Fill::kMarked);
}

// Gives a step of one cell: to 5 from 2 is 1, to 2 from 5 is -1. Equal values also give -1, so
// callers test for a difference first.
int32_t Direction(int32_t to, int32_t from) { return to > from ? 1 : -1; }

}  // namespace

CGGameFillRectLevelObject::CGGameFillRectLevelObject()
    : TTileGridGame(kKind, u"fill_rect_", kFlags, kAvailableFlags, 6, 80.0f) {
    // 480 units each way around the origin, equal to the 6 times 80 passed to the base
    // constructor.
    m_rcGame = {-240.0f, -240.0f, 240.0f, 240.0f, 0.0f};
}

// The qualified name says outright that this class's CleanUp runs; a virtual call from a
// destructor would not reach a derived override anyway.
CGGameFillRectLevelObject::~CGGameFillRectLevelObject() { CGGameFillRectLevelObject::CleanUp(); }

int32_t CGGameFillRectLevelObject::GetPropertyClassID(const char16_t* name) {
    return LookClassID(name, kGeometryNames);
}

void CGGameFillRectLevelObject::CleanUp() {
    m_blSolved = false;
    for (auto& geometry : m_Geometry) geometry.Release();
    m_pLineTexture.Release();
    DropSound(m_pMoveSound);
    DropSound(m_pCantMoveSound);
    m_arrCells.clear();
    // Both strokes go with the cells, because their points are rows and columns of that grid.
    m_arrStroke.clear();
    m_arrSolution.clear();
    CleanUpGrid();
}

void CGGameFillRectLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    // The base call comes first: ReloadSounds takes no sound manager and has to work from the
    // context stored there.
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    ReloadSounds();
}

void CGGameFillRectLevelObject::ReloadSounds() {
    LoadSound(m_pMoveSound, m_strSndMoveFilename);
    LoadSound(m_pCantMoveSound, m_strCantMoveSndEffectFilename);
}

void CGGameFillRectLevelObject::ReloadTexture() { LoadTexture(m_pLineTexture, m_strTexPathLineFilename); }

// ---- Grid ----

void CGGameFillRectLevelObject::BuildGrid() { MakeCells(m_arrCells); }

Fill::CCell* CGGameFillRectLevelObject::Cell(int32_t row, int32_t column) { return CellOf(m_arrCells, row, column); }

// Row and column mean something only when this returns true. The point is converted first and Cell
// then does the bounds test.
bool CGGameFillRectLevelObject::CellAt(float x, float y, int32_t& row, int32_t& column) {
    CellOfPoint(x, y, row, column);
    return Cell(row, column) != nullptr;
}

// The clicked cell gives only the direction, not the distance. With the end at (2,1), a click on
// (2,3) and an obstacle at (2,5), cells (2,2) to (2,4) are filled and stop becomes (2,4). When the
// result is false, stop is left as it was.
bool CGGameFillRectLevelObject::Roll(int32_t row, int32_t column, CPoint& stop) {
    if (m_arrStroke.empty()) return false;
    const CPoint end = m_arrStroke.back();
    int32_t dr = 0;
    int32_t dc = 0;
    // The two conditions exclude each other, so at most one of dr and dc is set and a roll is
    // never diagonal.
    if (row == end.row && column != end.column) dc = Direction(column, end.column);
    if (column == end.column && row != end.row) dr = Direction(row, end.row);
    // A click on the end itself, or outside both its row and its column, gives no direction and is
    // refused before a cell changes.
    if (dr == 0 && dc == 0) return false;
    bool filled = false;
    // The loop has no bound of its own: it moves one cell per pass and ends at the first cell that
    // is not free, with Cell returning null past the border. A marked cell on the way is filled
    // like a free one.
    for (CPoint at{end.row + dr, end.column + dc};; at = {at.row + dr, at.column + dc}) {
        CCell* cell = Cell(at.row, at.column);
        if (!IsFree(cell)) break;
        cell->m_nState = kFilled;
        stop = at;
        filled = true;
    }
    return filled;
}

bool CGGameFillRectLevelObject::HasFreeCell() const {
    for (const CCell& cell : m_arrCells) {
        // Marked cells count too, otherwise hovering over the last free cell would make the board
        // look finished.
        if (cell.m_nState == kFree || cell.m_nState == kMarked) return true;
    }
    return false;
}

void CGGameFillRectLevelObject::ClearMarks() {
    for (CCell& cell : m_arrCells) {
        // Going back to kFree loses nothing, since OnMouseMove marks only cells that were kFree.
        if (cell.m_nState == kMarked) cell.m_nState = kFree;
    }
}

// ---- Game ----

void CGGameFillRectLevelObject::Init() {
    m_blSolved = false;
    for (CCell& cell : m_arrCells) cell.m_nState = cell.m_nInitial;
    // Only the played stroke is emptied; m_arrSolution stays, so Skip still has its path after a
    // restart.
    m_arrStroke.clear();
    ClearCompletion();
}

void CGGameFillRectLevelObject::Skip() {
    for (CCell& cell : m_arrCells) {
        if (IsFree(&cell)) cell.m_nState = kFilled;
    }
    // A copy, so the solution can be used again. If none was recorded the stroke ends up empty,
    // and Render draws neither line nor path looks over the filled cells.
    m_arrStroke = m_arrSolution;
    Solve();
}

void CGGameFillRectLevelObject::SaveInitial() {
    for (CCell& cell : m_arrCells) cell.m_nInitial = cell.m_nState;
}

void CGGameFillRectLevelObject::CheckSolved() {
    // The m_blSolved test keeps Solve from running again on a board already completed.
    if (!m_blSolved && !HasFreeCell()) Solve();
}

// ---- Mouse ----

bool CGGameFillRectLevelObject::Reachable(int32_t row, int32_t column) {
    // Before the first click there is no end to roll from, so position sets no limit; OnMouseMove
    // has already checked that the cell is free.
    if (m_arrStroke.empty()) return true;
    const CPoint end = m_arrStroke.back();
    const bool sameRow = row == end.row && column != end.column;
    const bool sameColumn = column == end.column && row != end.row;
    if (!sameRow && !sameColumn) return false;
    const int32_t dr = sameColumn ? Direction(row, end.row) : 0;
    const int32_t dc = sameRow ? Direction(column, end.column) : 0;
    // Only the neighbour of the end decides, since one free cell is enough for a roll. With the
    // end at (2,1), hovering (2,4) is accepted when (2,2) is free, even if (2,3) is an obstacle
    // and the roll would stop at (2,2).
    const CCell* next = Cell(end.row + dr, end.column + dc);
    // Testing kFree alone is enough because OnMouseMove clears the marks before it asks; a mark
    // left on the neighbour would give false here.
    return next && next->m_nState == kFree;
}

bool CGGameFillRectLevelObject::OnMouseLeave(float, float, uint32_t) {
    ClearMarks();
    return true;
}

bool CGGameFillRectLevelObject::OnMouseMove(float x, float y, uint32_t) {
    // Clearing comes before everything else, so moving off the grid, or moving while solved or in
    // edit mode, also removes the old mark, and at most one cell is marked after a move.
    ClearMarks();
    int32_t row = 0;
    int32_t column = 0;
    if (m_blSolved || m_blEditMode || !CellAt(x, y, row, column)) return true;
    CCell* cell = Cell(row, column);
    if (cell->m_nState == kFree && Reachable(row, column)) cell->m_nState = kMarked;
    return true;
}

// A play click on an existing cell: whether it was accepted.
bool CGGameFillRectLevelObject::Click(int32_t row, int32_t column) {
    CCell* cell = Cell(row, column);
    // The clicked cell must itself be free: a click on a filled cell or an obstacle is refused
    // even if it lies in a direction the stroke could roll.
    if (!IsFree(cell)) return false;
    if (m_arrStroke.empty()) {
        // The first click fills just this one cell and does not roll; the direction comes with the
        // second click.
        cell->m_nState = kFilled;
        m_arrStroke.push_back({row, column});
        return true;
    }
    CPoint stop;
    if (!Roll(row, column, stop)) return false;
    // One point is added per roll, not per cell: rolling from (2,1) to (2,4) adds only (2,4), and
    // Render draws that stretch as a single segment.
    m_arrStroke.push_back(stop);
    return true;
}

bool CGGameFillRectLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    int32_t row = 0;
    int32_t column = 0;
    if (m_blSolved || !CellAt(x, y, row, column)) {
        ClearMarks();
        return true;
    }
    CCell* cell = Cell(row, column);
    if (m_blEditMode) {
        // Any state other than kFree, a filled cell included, becomes free. Edit clicks return
        // before the sounds and the solved check.
        cell->m_nState = cell->m_nState == kFree ? kObstacle : kFree;
        return true;
    }
    const bool accepted = Click(row, column);
    CGBassSound* sound = accepted ? m_pMoveSound.Peek() : m_pCantMoveSound.Peek();
    if (sound) sound->Play(true);
    // Also runs after a refused click, so a board left without free cells by edit mode completes
    // on the next play click.
    CheckSolved();
    return true;
}

// ---- Drawing ----

bool CGGameFillRectLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    const float alpha = GetEffectiveAlpha();
    for (auto& geometry : m_Geometry) {
        if (geometry) geometry->SetAlpha(alpha);
    }
    // Paired with PopOrigin at the end; a return added between the two would leave the origin
    // pushed.
    PushOrigin(renderer, m_vPos, false);
    auto drawAt = [&](EGeometry which, const CPoint& at) {
        CGExpSimpleGeometryR* geometry = m_Geometry[which].Peek();
        if (geometry) TileGrid_RenderAt(renderer, *geometry, CellCentre(at.row, at.column));
    };
    for (int32_t r = 0; r < m_nRows; ++r) {
        for (int32_t c = 0; c < m_nCols; ++c) {
            const CCell* cell = Cell(r, c);
            // The cell array can be shorter than rows times columns, in which case Cell returns
            // null for the rest.
            if (!cell) continue;
            if (cell->m_nState == kMarked) drawAt(kCellOver, {r, c});
            if (cell->m_nState == kFilled) drawAt(kCellFill, {r, c});
            if (cell->m_nState == kObstacle) drawAt(kCellStatic, {r, c});
        }
    }
    renderer->ApplyTransforms();
    // Alpha goes into the top byte over white: 0.5 gives 127.5, cut to 127, so the colour is
    // 0x7FFFFFFF.
    const uint32_t color = (static_cast<uint32_t>(Math_TruncToInt(alpha * 255.0f)) << 24) | 0xFFFFFFu;
    for (size_t i = 1; i < m_arrStroke.size(); ++i) {
        renderer->DrawTexturedLine(m_pLineTexture.Peek(), CellCentre(m_arrStroke[i - 1].row, m_arrStroke[i - 1].column),
                                   CellCentre(m_arrStroke[i].row, m_arrStroke[i].column), color, m_fPathLineWidth,
                                   1.0f);
    }
    // Inner points only: a stroke of four points draws balls at indices 1 and 2. Writing i + 1 <
    // size() rather than i < size() - 1 matters, since the unsigned subtraction would wrap on an
    // empty stroke.
    for (size_t i = 1; i + 1 < m_arrStroke.size(); ++i) drawAt(kPathBall, m_arrStroke[i]);
    if (!m_arrStroke.empty()) {
        // Drawn after the lines and balls. With a single point, start and end fall on the same
        // cell, the end look last.
        drawAt(kPathStart, m_arrStroke.front());
        drawAt(kPathEnd, m_arrStroke.back());
    }
    PopOrigin(renderer);
    return true;
}

void CGGameFillRectLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    GameFields_CreateResources(m_Geometry, renderer, type);
    // The line texture belongs to the managed pass alone, matching its release in OnFreeResources;
    // the geometries receive every pass with its type.
    if (type == kManagedResources) ReloadTexture();
}

void CGGameFillRectLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    GameFields_ReleaseResources(m_Geometry, renderer, type);
    if (type == kManagedResources) m_pLineTexture.Release();
}

void CGGameFillRectLevelObject::OnLoadResources() {
    GameFields_CreateVB(m_Geometry, m_pGeometryRenderer);
    ReloadTexture();
}

// ---- Records ----

bool CGGameFillRectLevelObject::TransferSettings(CRecordTransfer& t) {
    // The same calls serve reading and writing, so their order is the record layout. Moving or
    // inserting one makes existing records unreadable unless the version is handled.
    t.String(m_strName);
    t.String(m_strSndMoveFilename);
    t.String(m_strCantMoveSndEffectFilename);
    t.String(m_strTexPathLineFilename);
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    t.Int32(m_nRows);
    t.Int32(m_nCols);
    t.Vector2(m_vTileSize);
    TransferSolved(t, m_blSolved);
    t.Float(m_fPathLineWidth);
    // The sides are checked before any cells are transferred; false here makes the callers stop.
    return CheckGridSides(t, m_nRows, m_nCols);
}

bool CGGameFillRectLevelObject::TransferCells(CRecordTransfer& t, std::vector<CCell>& cells) {
    // The item size given must match what the lambda transfers, here two int32 values. Change both
    // together.
    return GameRecord_Vector(t, cells, kFillRectCellBytes, kMaxCells, [&](CCell& cell) {
        t.Int32(cell.m_nState);
        t.Int32(cell.m_nInitial);
    });
}

bool CGGameFillRectLevelObject::TransferPoints(CRecordTransfer& t, std::vector<CPoint>& points) {
    // kMaxCells suffices for a stroke as well: each point played is a cell newly filled by that
    // click, so there are never more points than cells.
    return GameRecord_Vector(t, points, kPointBytes, kMaxCells, [&](CPoint& point) {
        t.Int32(point.row);
        t.Int32(point.column);
    });
}

bool CGGameFillRectLevelObject::TransferPlay(CRecordTransfer& t, std::vector<CCell>& cells,
                                             std::vector<CPoint>& stroke, std::vector<CPoint>& solution) {
    return TransferCells(t, cells) && TransferPoints(t, stroke) && TransferPoints(t, solution);
}

void CGGameFillRectLevelObject::TakePlay(std::vector<CCell>& cells, std::vector<CPoint>& stroke,
                                         std::vector<CPoint>& solution) {
    m_arrCells = std::move(cells);
    m_arrStroke = std::move(stroke);
    m_arrSolution = std::move(solution);
    // An empty cell list is replaced by a fresh grid of the sides already read by
    // TransferSettings.
    if (m_arrCells.empty()) BuildGrid();
}

bool CGGameFillRectLevelObject::Save(CGFile* file) {
    // Settings and play are handed over separately because the geometries lie between them in the
    // level record.
    const auto settings = [this](CRecordTransfer& t) { return TransferSettings(t); };
    const auto play = [this](CRecordTransfer& t) { return TransferPlay(t, m_arrCells, m_arrStroke, m_arrSolution); };
    return SaveWithLooks(file, settings, play);
}

bool CGGameFillRectLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    // Play data is read into locals, so a failed read leaves the current cells and strokes alone.
    // The settings, by contrast, go straight into the members.
    std::vector<CCell> cells;
    std::vector<CPoint> stroke;
    std::vector<CPoint> solution;
    const auto settings = [this](CRecordTransfer& t) { return TransferSettings(t); };
    const auto play = [&](CRecordTransfer& t) { return TransferPlay(t, cells, stroke, solution); };
    if (!LoadWithLooks(file, renderer, sound, loadResources, settings, play)) return false;
    TakePlay(cells, stroke, solution);
    ReloadSounds();
    if (loadResources) ReloadTexture();
    // Stays after TakePlay: BoardSolved, this class's test for a finished board, looks at
    // m_arrCells, which holds the old cells until then.
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

bool CGGameFillRectLevelObject::SaveState(CGFile* state, CGFile* second) {
    // Settings and play follow each other directly here, since the looks go to the second stream.
    return SaveStateWithLooks(state, second, [this](CRecordTransfer& t) {
        return TransferSettings(t) && TransferPlay(t, m_arrCells, m_arrStroke, m_arrSolution);
    });
}

bool CGGameFillRectLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                          bool loadResources) {
    std::vector<CCell> cells;
    std::vector<CPoint> stroke;
    std::vector<CPoint> solution;
    const auto parts = [&](CRecordTransfer& t) {
        return TransferSettings(t) && TransferPlay(t, cells, stroke, solution);
    };
    if (!LoadStateWithLooks(state, second, renderer, sound, loadResources, parts)) return false;
    // Without an open first stream the locals are still empty, and taking them would wipe both
    // strokes and replace the board with fresh cells.
    if (IsOpen(state)) TakePlay(cells, stroke, solution);
    ReloadSounds();
    if (loadResources) ReloadTexture();
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGGameFillRectLevelObject::GetPropertyRows() {
    using O = CGGameFillRectLevelObject;
    using R = TMiniGameRows<O>;
    // The file name rows name the reload that belongs to them. The two save buttons record the
    // board as it stands: a stroke played by hand becomes the path Skip shows, and the current
    // cell states become those Init restores.
    static constexpr SPropertyRow kOwnRows[] = {
        R::Field<nEPT_Float, &O::m_fPathLineWidth>(u"m_fPathLineWidth", u"Path Line Width"),
        R::ImageFile<&O::m_strTexPathLineFilename, &O::ReloadTexture>(u"m_strTexPathLineFilename",
                                                                      u"Tex PathLine Filename"),
        Rows::Look<kPathBall>(u"Geometry Path Ball"),
        Rows::Look<kCellOver>(u"Geometry Cell Over"),
        Rows::Look<kCellFill>(u"Geometry Cell Fill"),
        Rows::Look<kCellStatic>(u"Geometry Cell Static"),
        Rows::Look<kPathStart>(u"Geometry Path Start"),
        Rows::Look<kPathEnd>(u"Geometry Path End"),
        R::SoundFile<&O::m_strCantMoveSndEffectFilename, &O::ReloadSounds>(u"m_strCantMoveSndEffectFilename",
                                                                            u"CantMove Snd Filename"),
        R::SoundFile<&O::m_strSndMoveFilename, &O::ReloadSounds>(u"m_strSndMoveFilename", u"Snd Filename"),
        R::Field<nEPT_Bool, &O::m_blEditMode>(u"m_blEditMode", u"Edit mode"),
        R::Button<&O::SaveSolution>(u"m_btnSaveTrueState", u"Save TRUE PATH"),
        R::Button<&O::SaveInitial>(u"m_btnSaveInitState", u"Save Init State"),
    };
    static constexpr auto kRows = PropertyRows_Join(GridRows(u"GameFillRect Level Object"), kOwnRows,
                                                    PuzzleRows_Tail<O>(u"__GameFillRect Level Object"));
    // Static storage keeps the returned reference valid after the call.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
