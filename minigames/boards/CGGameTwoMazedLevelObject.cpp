// The two-figure maze.
#include "minigames/boards/CGGameTwoMazedLevelObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/boards/CGButton.h"
#include "minigames/common/GameRecordVector.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/GeometryPassSlots.h"
#include "minigames/common/MiniGameRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Maze = CGGameTwoMazedLevelObject;

// The heroes' geometries (normal, over, press of hero 1, then of hero 2).
constexpr const char16_t* kHeroGeometryNames[] = {
    u"m_pGeomHero1Normal", u"m_pGeomHero1Over", u"m_pGeomHero1Press",
    u"m_pGeomHero2Normal", u"m_pGeomHero2Over", u"m_pGeomHero2Press",
};

// Bytes of one cell and of one figure in the records.
constexpr uint32_t kTwoMazedCellBytes = 8;
// The product of the two largest sides, 256 x 256, which TransferCells passes along as the bound
// on a stored cell count.
constexpr int32_t kMaxStoredCells = 65536;

// Two spellings each for skip and for init. Commands() passes the length of this table as a plain
// 4, so a row added or removed here needs that number changed too.
constexpr SPuzzleCommand kTwoMazedCommandTexts[] = {
    {u"skip_btn", CGPuzzleGameLevelObject::kActionSkip},
    {u"btn_skip", CGPuzzleGameLevelObject::kActionSkip},
    {u"reset", CGPuzzleGameLevelObject::kActionInit},
    {u"btn_reset", CGPuzzleGameLevelObject::kActionInit},
};

// Edit-mode colours of the cell types 0 .. 5.
constexpr uint32_t kTypeColours[] = {0x55333333, 0x55AA3333, 0x55FFFF00, 0x5500FF00, 0x5500FFFF, 0x550000FF};

// Moves `value` toward `target` by at most `step`, and by at least one float
// step, so that every call brings it nearer; a value that is not a number
// takes the target.
float Approach(float value, float target, float step) {
    // With value 0, target 100 and step 30 the calls give 30, 60, 90 and then exactly 100. Update
    // relies on that exact landing, because it compares positions with != to tell whether a figure
    // still moves.
    const float left = target - value;
    // The comparison is negated on purpose: a difference that is not a number fails `>`, so it
    // lands here and the target replaces the bad value.
    if (!(std::fabs(left) > step)) return target;
    return Wait_MotionStep(value, left > 0.0f ? step : -step);
}

// The least a figure moves in a frame of `seconds`: the slowest rate at
// which a crossing of the grid, from its first cell's centre to its last
// one's, ends within the longest motion. The speed is a step per frame,
// and no figure stands further from its cell than that crossing (a read
// brings it onto the grid), so whatever the speed, the tile size and the
// frame length, every move ends within that bound, while a speed that
// crosses the grid within it keeps its time; a frame of no time moves by
// the speed alone.
float LeastStep(const Maze& maze, float seconds) {
    // Written as a negation so that a frame time that is not a number also gives 0, which leaves
    // the step to the speed setting in Update.
    if (!(seconds > 0.0f)) return 0.0f;
    // A crossing runs one cell fewer than the grid has; a cell is twice
    // the tile's half size.
    const float columns = static_cast<float>(std::max(maze.m_nCols - 1, 1));
    const float rows = static_cast<float>(std::max(maze.m_nRows - 1, 1));
    // Both axes move by the same step at once, so the longer axis decides. Four columns and three
    // rows with a tile size of 50 give max(300, 200) = 300.
    const float across =
        2.0f * std::max(std::fabs(maze.m_vTileSize.x) * columns, std::fabs(maze.m_vTileSize.y) * rows);
    // The smallest normal float is passed as the speed, so it is the time bound that sets the
    // rate. Multiplying by the frame time turns the rate into a step that Update can compare with
    // the speed per frame.
    return Wait_MotionRate(std::numeric_limits<float>::min(), across) * seconds;
}

// Zero is accepted: it describes a grid without cells, which the lookups answer with null or -1.
bool ValidSide(int32_t side) { return side >= 0 && side <= Maze::kMaxSide; }

// The settings a record and a state both carry, from the copy that read them.
void TakeSettings(Maze& to, const Maze& read) {
    // Runs only once a whole read has succeeded. Buttons, cells and figures are left out because
    // the callers move them over themselves, and a button is replaced only if the data held one.
    to.TakePlacement(read);
    to.m_strSndMoveFilename = read.m_strSndMoveFilename;
    to.m_nRows = read.m_nRows;
    to.m_nCols = read.m_nCols;
    to.m_vTileSize = read.m_vTileSize;
    to.m_blSolved = to.CompletedAsShown(read.m_blSolved);
    to.m_fSpeed = read.m_fSpeed;
    to.m_pGeomHero = read.m_pGeomHero;
}

}  // namespace

// The figure ids are the array index plus one. StepFigure turns an id back into an index that way
// and TransferFigure insists on it, so the order of the two figures must not change.
CGGameTwoMazedLevelObject::CGGameTwoMazedLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"mg_two_mazed_", kFlags, kAvailableFlags, kOriginPosition) {
    m_vPos = {512.0f, 384.0f, 0.0f};
    m_rcGame = {-300.0f, -300.0f, 300.0f, 300.0f, 0.0f};
    for (auto& button : m_pBtn) button.Adopt(new CGButton());
    m_Figures[0].id = 1;
    m_Figures[0].selected = true;
    m_Figures[1].id = 2;
}

CGGameTwoMazedLevelObject::~CGGameTwoMazedLevelObject() { CGGameTwoMazedLevelObject::CleanUp(); }

// Answers only for the six hero geometries. Other names, and a null name, go on to the base class.
int32_t CGGameTwoMazedLevelObject::GetPropertyClassID(const char16_t* name) {
    for (const char16_t* geometry : kHeroGeometryNames) {
        if (name && Str_Compare(name, geometry) == 0) return CGExpSimpleGeometryR::kClassID;
    }
    return CGLevelObject::GetPropertyClassID(name);
}

const SPuzzleCommands& CGGameTwoMazedLevelObject::Commands() const {
    static constexpr SPuzzleCommands kCommands{kTwoMazedCommandTexts, 4, true, true};
    return kCommands;
}

// Leaves the button slots and the cell list empty while the row and column counts keep their
// values. That is why the button loops test for an empty slot and CellAt checks the list's size as
// well as the sides.
void CGGameTwoMazedLevelObject::CleanUp() {
    for (auto& button : m_pBtn) button.Release();
    for (auto& geometry : m_pGeomHero) geometry.Release();
    DropSound(m_pMoveSound);
    m_arrCells.clear();
    CleanUpResettingFlags(0x40000006, 0x58000006);
    DropContexts();
    m_pGeometryRenderer = nullptr;
}

// The renderer is dropped on purpose and null goes to the base. The sound context has to be set
// first, since ReloadSound follows at once to fetch the move sound again.
void CGGameTwoMazedLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(nullptr, sound);
    ReloadSound();
}

void CGGameTwoMazedLevelObject::ReloadSound() { LoadSound(m_pMoveSound, m_strSndMoveFilename); }

// ---- Grid ----

bool CGGameTwoMazedLevelObject::SetRows(int32_t rows) {
    // A refused count leaves the grid as it was. An accepted one rebuilds all cells, so cell types
    // edited by hand are lost; the figures are not moved here.
    if (!TakeCountedSide(m_nRows, rows, u"rows")) return false;
    BuildDefaultGrid();
    return true;
}

bool CGGameTwoMazedLevelObject::SetColumns(int32_t columns) {
    if (!TakeCountedSide(m_nCols, columns, u"columns")) return false;
    BuildDefaultGrid();
    return true;
}

void CGGameTwoMazedLevelObject::SetSpeed(float speed) {
    // A speed that is not a number fails this test too and is stored as 1, like zero and negative
    // values.
    if (speed >= 1.0f) {
        m_fSpeed = speed;
        return;
    }
    GLog_Write(nullptr, u"%s \"%s\": speed below 1 stored as 1", GetClassDisplayName(kKind), GetName());
    m_fSpeed = 1.0f;
}

// A 4 x 4 grid becomes 12 walls around 4 floor cells; with a side of 1 or 2 every cell is a wall.
// No start or finish cell is set, so these have to be marked in edit mode or read from a record.
void CGGameTwoMazedLevelObject::BuildDefaultGrid() {
    m_arrCells.clear();
    // Checked before the sides are multiplied as size_t, where a negative side would turn into a
    // huge size.
    if (!ValidSide(m_nRows) || !ValidSide(m_nCols)) return;
    m_arrCells.resize(static_cast<size_t>(m_nRows) * static_cast<size_t>(m_nCols));
    for (int32_t r = 0; r < m_nRows; ++r) {
        for (int32_t c = 0; c < m_nCols; ++c) {
            const bool border = r == 0 || c == 0 || r == m_nRows - 1 || c == m_nCols - 1;
            SCell& cell = m_arrCells[static_cast<size_t>(r) * m_nCols + c];
            cell.type = cell.work = border ? kWall : kFloor;
        }
    }
}

CGGameTwoMazedLevelObject::SCell* CGGameTwoMazedLevelObject::CellAt(int32_t row, int32_t column) {
    const int32_t index = CellIndex(row, column, m_nRows, m_nCols);
    // The number of cells read from a record is not compared with rows times columns, so an index
    // inside the grid can still lie past the end of the list.
    if (index < 0 || static_cast<size_t>(index) >= m_arrCells.size()) return nullptr;
    return &m_arrCells[index];
}

// The tile size is half a cell, and the grid is centred on the object's position. With 4 columns
// and a width of 50, column 0 lies at 0.5 * 100 - 200 = -150 and column 3 at 150. The result is
// relative to m_vPos, which Render applies as the origin.
CGVector2 CGGameTwoMazedLevelObject::CellCentre(int32_t row, int32_t column) const {
    const float w = m_vTileSize.x;
    const float h = m_vTileSize.y;
    return {(static_cast<float>(column) + 0.5f) * 2.0f * w - static_cast<float>(m_nCols) * w,
            (static_cast<float>(row) + 0.5f) * 2.0f * h - static_cast<float>(m_nRows) * h};
}

// The inverse of CellCentre for a point that still includes m_vPos. With 4 columns and a width of
// 50, an offset of -150 gives (-150 + 200) / 50 * 0.5 = 0.5, so column 0. Row and column are
// written even when the result is false, so callers must test the result first.
bool CGGameTwoMazedLevelObject::PointCell(float x, float y, int32_t& row, int32_t& column) const {
    const float w = m_vTileSize.x;
    const float h = m_vTileSize.y;
    column = Math_TruncToInt(((x - m_vPos.x) + static_cast<float>(m_nCols) * w) / w * 0.5f);
    row = Math_TruncToInt(((y - m_vPos.y) + static_cast<float>(m_nRows) * h) / h * 0.5f);
    return row >= 0 && row < m_nRows && column >= 0 && column < m_nCols;
}

// Searches the working types row by row from the top left, so if several cells share a type only
// the first counts. Gives -1 when there is none.
int32_t CGGameTwoMazedLevelObject::FirstCell(int32_t workType) const {
    for (size_t i = 0; i < m_arrCells.size(); ++i) {
        if (m_arrCells[i].work == workType) return static_cast<int32_t>(i);
    }
    return -1;
}

// Sets the drawn position along with the cell, so the figure jumps there without a glide. Cell 6
// in a grid of 4 columns is row 1, column 2. A negative index, as FirstCell gives for a missing
// type, leaves the figure where it is.
void CGGameTwoMazedLevelObject::PutFigureOn(SFigure& figure, int32_t cell) {
    if (cell < 0 || m_nCols <= 0) return;
    figure.row = cell / m_nCols;
    figure.column = cell % m_nCols;
    const CGVector2 centre = CellCentre(figure.row, figure.column);
    figure.x = centre.x;
    figure.y = centre.y;
}

// All four buttons get the same point, the centre of the figure's cell, relative to the object's
// position. If one button is missing, none is moved.
void CGGameTwoMazedLevelObject::PlaceArrows(const SFigure& figure) {
    for (const auto& button : m_pBtn) {
        if (!button) return;
    }
    const CGVector2 centre = CellCentre(figure.row, figure.column);
    for (auto& button : m_pBtn) button->m_vPos = {centre.x, centre.y, 0.0f};
}

// Changes only the logical cell; the drawn position stays behind and Update glides it after. The
// other figure does not block the way, which it must not, since the puzzle is won with both on one
// cell.
bool CGGameTwoMazedLevelObject::StepFigure(int32_t id, int32_t dRow, int32_t dColumn) {
    if (id != 1 && id != 2) return false;
    SFigure& figure = m_Figures[id - 1];
    const int32_t row = figure.row + dRow;
    const int32_t column = figure.column + dColumn;
    const SCell* target = CellAt(row, column);
    // Leaving the grid gives no cell and is refused like a wall. The test uses the permanent type,
    // not the working one.
    if (!target || target->type == kWall) return false;
    figure.row = row;
    figure.column = column;
    figure.dirX = static_cast<float>(dColumn);
    figure.dirY = static_cast<float>(dRow);
    PlaySound(m_pMoveSound.Peek());
    return true;
}

// The active figure takes the arrow's step and the other one its mirror image: on left, one goes
// from column 3 to 2 and the other from 3 to 4, while up and down move both the same way. The two
// steps are tested apart, so one figure can move while a wall holds the other.
void CGGameTwoMazedLevelObject::ArrowClick(int32_t arrow) {
    const int32_t active = m_Figures[0].selected ? 0 : (m_Figures[1].selected ? 1 : -1);
    if (active < 0) return;
    // Row and column steps indexed by arrow, in the order left, right, up, down. The button array
    // and the property rows use the same order.
    static constexpr int32_t kSteps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    const int32_t dRow = kSteps[arrow][0];
    const int32_t dColumn = kSteps[arrow][1];
    SFigure& figure = m_Figures[active];
    if (StepFigure(figure.id, dRow, dColumn)) PlaceArrows(figure);
    StepFigure(m_Figures[1 - active].id, dRow, -dColumn);
}

// Finds the largest whole speed, not above the stored one, that divides the tile width without
// remainder. With a width of 50 a speed of 7 becomes 5, since 7 and 6 leave a remainder, and 60 is
// first cut to 50. The loop ends at 1 at the latest.
int32_t CGGameTwoMazedLevelObject::EffectiveSpeed() const {
    int32_t s = m_fSpeed >= 1.0f ? Math_TruncToInt(m_fSpeed) : 1;
    const int32_t w = Math_TruncToInt(m_vTileSize.x);
    // No step beyond the tile's width divides it, so the search starts
    // there: a speed read as a billion takes as few turns as a small one.
    const int64_t width = w < 0 ? -int64_t{w} : int64_t{w};
    // A width that truncates to 0 skips the cut; the loop then stops at once, because 0 leaves no
    // remainder for any speed.
    if (width > 0 && s > width) s = static_cast<int32_t>(width);
    while (s > 1 && w % s != 0) --s;
    return s;
}

// Used when the game ends: clearing the rest flag hides the arrows, and both figures go back to
// their normal look.
void CGGameTwoMazedLevelObject::ClearMarks() {
    m_blAtRest = false;
    for (SFigure& figure : m_Figures) figure.selected = figure.hovered = false;
}

// Won when both figures are on the same cell and that cell is the first finish cell. Cells are
// compared, not drawn positions, so Update calls this only after the selected figure has arrived.
void CGGameTwoMazedLevelObject::WinTest() {
    const SFigure& a = m_Figures[0];
    const SFigure& b = m_Figures[1];
    if (m_blSolved || a.row != b.row || a.column != b.column) return;
    const int32_t finish = FirstCell(kFinish);
    if (finish < 0 || CellIndex(a.row, a.column, m_nRows, m_nCols) != finish) return;
    ClearMarks();
    Solve();
}

// ---- Game ----

void CGGameTwoMazedLevelObject::Init() {
    // The permanent types overwrite the working ones first, because the start cells are then
    // looked up among the working types.
    for (SCell& cell : m_arrCells) cell.work = cell.type;
    const int32_t first = FirstCell(kStart1);
    if (first >= 0) {
        PutFigureOn(m_Figures[0], first);
        PlaceArrows(m_Figures[0]);
    }
    // Without a second start cell the index is -1 and the figure stays where it stands.
    PutFigureOn(m_Figures[1], FirstCell(kStart2));
    ClearCompletion();
    m_blSolved = false;
    // Matches the arrows, which were just gathered on the first figure.
    m_Figures[0].selected = true;
    m_Figures[1].selected = false;
}

void CGGameTwoMazedLevelObject::Skip() {
    if (CompletedAsShown(m_blSolved)) return;
    // Completion does not depend on a finish cell: without one the puzzle still counts as solved,
    // and the figures and their marks stay as they are.
    Solve();
    const int32_t finish = FirstCell(kFinish);
    if (finish < 0) return;
    for (SFigure& figure : m_Figures) PutFigureOn(figure, finish);
    ClearMarks();
}

// ---- Mouse ----

bool CGGameTwoMazedLevelObject::OnMouseMove(float x, float y, uint32_t keys) {
    if (m_blSolved) return true;
    // Both marks are cleared before the search and the loop stops at the first hit, so at most one
    // figure is hovered. When both share a cell, it is the first. The figure's logical cell
    // counts, even while its picture is still gliding there.
    m_Figures[0].hovered = m_Figures[1].hovered = false;
    int32_t row = 0;
    int32_t column = 0;
    if (PointCell(x, y, row, column)) {
        for (SFigure& figure : m_Figures) {
            if (figure.row == row && figure.column == column) {
                figure.hovered = true;
                break;
            }
        }
    }
    for (auto& button : m_pBtn) {
        // Button positions are relative to the object, so the mouse point is shifted by m_vPos
        // before it is passed on.
        if (button) button->OnMouseMove(x - m_vPos.x, y - m_vPos.y, keys);
    }
    return true;
}

// Has no solved check, unlike the other mouse handlers, so the buttons are still told that the
// mouse has left after the game has ended.
bool CGGameTwoMazedLevelObject::OnMouseLeave(float x, float y, uint32_t keys) {
    for (auto& button : m_pBtn) {
        if (button) button->OnMouseLeave(x - m_vPos.x, y - m_vPos.y, keys);
    }
    return true;
}

bool CGGameTwoMazedLevelObject::OnMouseLBtnDown(float x, float y, uint32_t keys) {
    if (m_blSolved) return true;
    if (m_blEditMode) {
        int32_t row = 0;
        int32_t column = 0;
        SCell* cell = PointCell(x, y, row, column) ? CellAt(row, column) : nullptr;
        // Each click moves the cell to the next type; the last one, and any value outside the
        // range, goes back to floor. Both types are written, so the change holds for FirstCell at
        // once and also survives the next Init.
        if (cell) cell->type = cell->work = (cell->type >= kFloor && cell->type < kMarked) ? cell->type + 1 : kFloor;
        return true;
    }
    for (auto& button : m_pBtn) {
        if (button) button->OnMouseDown(x - m_vPos.x, y - m_vPos.y, keys);
    }
    return true;
}

bool CGGameTwoMazedLevelObject::OnMouseLBtnUp(float x, float y, uint32_t keys) {
    int32_t row = 0;
    int32_t column = 0;
    if (m_blSolved || !PointCell(x, y, row, column)) return true;
    // Figures are asked before arrows, since the arrows sit at the selected figure's cell: a
    // release on a figure's cell selects that figure and never reaches the buttons. The other
    // figure is deselected so that just one stays active.
    for (int32_t i = 0; i < 2; ++i) {
        SFigure& figure = m_Figures[i];
        if (figure.row != row || figure.column != column) continue;
        figure.selected = true;
        m_Figures[1 - i].selected = false;
        PlaceArrows(figure);
        return true;
    }
    // The four buttons share one position, so their areas may overlap. The first to accept the
    // release wins and the loop ends, which keeps one click to one move.
    static constexpr int32_t kAskOrder[] = {kLeft, kDown, kUp, kRight};
    for (int32_t arrow : kAskOrder) {
        CGButton* button = m_pBtn[arrow].Peek();
        if (button && button->OnMouseUp(x - m_vPos.x, y - m_vPos.y, keys)) {
            ArrowClick(arrow);
            break;
        }
    }
    return true;
}

// ---- Frames ----

bool CGGameTwoMazedLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds) || m_blSolved) return true;
    const int32_t s = EffectiveSpeed();
    // The rounded speed is written back, so the property and later saves show the speed in use
    // rather than the one entered.
    m_fSpeed = static_cast<float>(s);
    const float step = std::max(m_fSpeed, LeastStep(*this, seconds));
    // Starts as true and is withdrawn if the selected figure is off its centre. The other figure's
    // glide does not count, so the arrows can return while it is still moving.
    m_blAtRest = true;
    for (SFigure& figure : m_Figures) {
        const CGVector2 centre = CellCentre(figure.row, figure.column);
        // Measured before the move below, so the frame in which a figure lands still counts as
        // moving. The arrows and the win test follow one frame later.
        const bool moving = figure.y != centre.y || figure.x != centre.x;
        if (moving && figure.selected) m_blAtRest = false;
        figure.y = Approach(figure.y, centre.y, step);
        figure.x = Approach(figure.x, centre.x, step);
    }
    if (m_blAtRest) WinTest();
    return false;
}

bool CGGameTwoMazedLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, {m_vPos.x, m_vPos.y, m_vPos.z}, false);
    renderer->ApplyTransforms();
    const float alpha = GetEffectiveAlpha();
    if (m_blEditMode) {
        // Nine tenths of the half size leaves a gap between neighbours: with a tile size of 50 the
        // square is 90 wide in a cell of 100.
        const float hw = 0.9f * m_vTileSize.x;
        const float hh = 0.9f * m_vTileSize.y;
        for (int32_t r = 0; r < m_nRows; ++r) {
            for (int32_t c = 0; c < m_nCols; ++c) {
                const SCell* cell = CellAt(r, c);
                // Also guards the colour table, which the type indexes directly. Types read from a
                // record are not range checked, so such a cell is simply not drawn.
                if (!cell || cell->type < kFloor || cell->type > kMarked) continue;
                const CGVector2 centre = CellCentre(r, c);
                const CGRect rect{centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh, 0.0f};
                renderer->DrawTexturedRect(nullptr, rect, kTypeColours[cell->type], 0.0f, 0.0f, 1.0f, 1.0f);
            }
        }
        // This path returns early, so it has to undo the pushed origin itself.
        PopOrigin(renderer);
        return true;
    }
    for (int32_t i = 0; i < 2; ++i) {
        const SFigure& figure = m_Figures[i];
        // Hover wins over selection. The look is then an offset into the figure's three
        // geometries: a selected second figure uses 1 * 3 + 2 = 5.
        const int32_t look = figure.hovered ? 1 : (figure.selected ? 2 : 0);
        CGExpSimpleGeometryR* geometry = m_pGeomHero[i * 3 + look].Peek();
        if (!geometry) continue;
        CGMatrix move;
        move.SetTranslation(figure.x, figure.y, 0.0f);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(move);
        geometry->Render(renderer);
        renderer->PopWorldMatrix();
    }
    // The buttons were already placed on the target cell when the move began, so drawing them
    // earlier would show them ahead of the figure.
    if (m_blAtRest) {
        for (int32_t arrow : {kDown, kUp, kLeft, kRight}) {
            if (m_pBtn[arrow]) m_pBtn[arrow]->Render(renderer, alpha);
        }
    }
    PopOrigin(renderer);
    return true;
}

// Takes a plain function pointer, so the lambdas passed in cannot capture; renderer and type
// travel through as arguments instead.
void CGGameTwoMazedLevelObject::ForEachButton(void (*pass)(CGButton&, CGERenderer*, int32_t), CGERenderer* renderer,
                                              int32_t type) {
    for (auto& button : m_pBtn) {
        if (button) pass(*button.Peek(), renderer, type);
    }
}

void CGGameTwoMazedLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    GeometryPass_Each(m_pGeomHero, &GeometryPass_Recreate, renderer, type);
    ForEachButton([](CGButton& b, CGERenderer* r, int32_t t) { b.OnCreateResources(r, t); }, renderer, type);
}

void CGGameTwoMazedLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    GeometryPass_Each(m_pGeomHero, &GeometryPass_Free, renderer, type);
    ForEachButton([](CGButton& b, CGERenderer* r, int32_t t) { b.OnReleaseResources(r, t); }, renderer, type);
}

// This call brings no renderer, so it uses the one remembered by the last Load or LoadState.
void CGGameTwoMazedLevelObject::OnLoadResources() {
    GeometryPass_Each(m_pGeomHero, &GeometryPass_MakeBuffers, m_pGeometryRenderer, 0);
    ForEachButton([](CGButton& b, CGERenderer* r, int32_t) { b.CreateVBs(r, 0); }, m_pGeometryRenderer, 0);
}

// ---- Records ----

bool CGGameTwoMazedLevelObject::TransferSettings(CRecordTransfer& t) {
    // The same calls read and write, and both the record and the state use them, so the order of
    // these fields is the file format. Moving or inserting one makes existing data unreadable.
    t.String(m_strName);
    t.String(m_strSndMoveFilename);
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    t.Int32(m_nRows);
    t.Int32(m_nCols);
    t.Within(m_vTileSize);
    t.Bool(m_blSolved);
    t.Float(m_fSpeed);
    // Tested only if the fields themselves went through, and before any cells are read. Failing
    // the transfer here makes Load and LoadState give up with this object's grid unchanged.
    if (t.Ok() && (!ValidSide(m_nRows) || !ValidSide(m_nCols))) {
        LogRefused(u"more than 256 rows or columns");
        t.Check(false);
    }
    return t.Ok();
}

// The array is a parameter because loading fills the temporary object's geometries, while saving
// passes this object's own.
bool CGGameTwoMazedLevelObject::TransferGeometries(CRecordTransfer& t,
                                                   std::array<CGCountedRef<CGExpSimpleGeometryR>, 6>& geometry,
                                                   CGERenderer* renderer, bool loadResources) {
    for (auto& field : geometry) GameFields_Geometry(t, field, renderer, loadResources);
    return t.Ok();
}

bool CGGameTwoMazedLevelObject::TransferCells(CRecordTransfer& t, std::vector<SCell>& cells) {
    // Eight bytes per cell are two int32 values, permanent type first and working type second, so
    // a game in progress keeps both.
    return GameRecord_Vector(t, cells, kTwoMazedCellBytes, kMaxStoredCells, [&](SCell& cell) {
        t.Int32(cell.type);
        t.Int32(cell.work);
    });
}

bool CGGameTwoMazedLevelObject::TransferFigure(CRecordTransfer& t, SFigure& figure, int32_t id) {
    // Two filler bytes after the two flags: zero when written, and ignored when read.
    uint8_t padding[2] = {0, 0};
    // Each figure keeps its own id: an arrow moves the figure its id names.
    t.Int32In(figure.id, id, id);
    t.Int32(figure.row);
    t.Int32(figure.column);
    t.Float(figure.dirX);
    t.Float(figure.dirY);
    t.Float(figure.x);
    t.Float(figure.y);
    t.Bool(figure.selected);
    t.Bool(figure.hovered);
    t.Bool(padding[0]);
    return t.Bool(padding[1]);
}

// Brings figures read from a file onto the grid, as LeastStep assumes. With 4 columns and a width
// of 50, x is held between -150 and 150. A position that is not a number passes through the clamp,
// and Approach replaces it in the next update.
void CGGameTwoMazedLevelObject::BoundFigures() {
    const int32_t lastRow = std::max(m_nRows - 1, 0);
    const int32_t lastColumn = std::max(m_nCols - 1, 0);
    const CGVector2 first = CellCentre(0, 0);
    const CGVector2 last = CellCentre(lastRow, lastColumn);
    for (SFigure& figure : m_Figures) {
        figure.row = std::clamp(figure.row, 0, lastRow);
        figure.column = std::clamp(figure.column, 0, lastColumn);
        // A negative tile size puts the first cell to the right of the last. Ordering the two ends
        // keeps the lower bound below the upper one, which std::clamp requires.
        figure.x = std::clamp(figure.x, std::min(first.x, last.x), std::max(first.x, last.x));
        figure.y = std::clamp(figure.y, std::min(first.y, last.y), std::max(first.y, last.y));
    }
}

// The arrows gather on the figure they move, as play left them: the second
// figure only when it alone is selected.
void CGGameTwoMazedLevelObject::AfterRead() {
    // Comes first because PlaceArrows takes its point from the figure's row and column. Init is
    // not called, so a stored game goes on from where it stood.
    BoundFigures();
    const bool second = m_Figures[1].selected && !m_Figures[0].selected;
    PlaceArrows(m_Figures[second ? 1 : 0]);
    ReloadSound();
    if (m_arrCells.empty()) BuildDefaultGrid();
}

bool CGGameTwoMazedLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    TransferSettings(t);
    TransferGeometries(t, m_pGeomHero, nullptr, false);
    for (auto& button : m_pBtn) {
        // The present word goes before each button, so Load knows whether a button record follows.
        bool present = static_cast<bool>(button);
        t.Optional(present, [&] { return button->Save(file); });
    }
    TransferCells(t, m_arrCells);
    for (SFigure& figure : m_Figures) TransferFigure(t, figure, figure.id);
    return t.Ok();
}

bool CGGameTwoMazedLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                     bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    // Everything is read into a temporary object and taken over only after the whole record proved
    // intact, so a broken record leaves this object's own settings, cells, buttons and figures as
    // they were.
    CGGameTwoMazedLevelObject read;
    read.m_pBtn = m_pBtn;
    // Leaves the temporary without buttons, although its constructor made four. A filled slot
    // later on therefore means that the record held that button.
    for (auto& button : read.m_pBtn) button.Release();
    // Records of version 1 hold no figures; these copies then stand in, and AfterRead fits them to
    // the new grid.
    read.m_Figures = m_Figures;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool ok =
        t.Version() && read.TransferSettings(t) && TransferGeometries(t, read.m_pGeomHero, renderer, loadResources);
    for (int32_t i = 0; i < 4 && ok; ++i) {
        bool present = false;
        ok = t.Optional(present, [&] {
            read.m_pBtn[i].Adopt(new CGButton());
            return read.m_pBtn[i]->Load(file, renderer, sound, loadResources);
        });
    }
    ok = ok && TransferCells(t, read.m_arrCells);
    if (ok && t.From(2)) {
        for (int32_t i = 0; i < 2; ++i) ok = ok && TransferFigure(t, read.m_Figures[i], i + 1);
    }
    if (!ReadIntact(ok)) return false;
    TakeSettings(*this, read);
    for (int32_t i = 0; i < 4; ++i) {
        // A button missing from the record keeps the one this object already has.
        if (read.m_pBtn[i]) m_pBtn[i] = read.m_pBtn[i];
    }
    m_arrCells = std::move(read.m_arrCells);
    m_Figures = read.m_Figures;
    AfterRead();
    return true;
}

// Settings, present words, cells and figures go to the first file, the geometries to the second if
// it is open. The buttons come last and write to both, so LoadState must read in this same order.
bool CGGameTwoMazedLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    t.Version();
    TransferSettings(t);
    for (auto& button : m_pBtn) {
        bool present = static_cast<bool>(button);
        t.Bool32(present);
    }
    TransferCells(t, m_arrCells);
    for (SFigure& figure : m_Figures) TransferFigure(t, figure, figure.id);
    // The buttons write to the file directly and not through the transfer, so an earlier failure
    // has to be caught here before they add their data.
    if (!t.Ok()) return false;
    const bool resources = IsOpen(second);
    if (resources) {
        CRecordTransfer r = CRecordTransfer::Writer(*second, kStateVersion);
        r.Version();
        if (!TransferGeometries(r, m_pGeomHero, nullptr, false)) return false;
    }
    for (auto& button : m_pBtn) {
        if (button && !button->SaveState(state, resources ? second : nullptr)) return false;
    }
    return true;
}

bool CGGameTwoMazedLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                          CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CGGameTwoMazedLevelObject read;
    read.m_Figures = m_Figures;
    // Without an open second file no geometries are read. TakeSettings copies them all the same,
    // so the temporary has to start with the present ones or they would be lost.
    read.m_pGeomHero = m_pGeomHero;
    std::array<bool, 4> present{};
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    bool ok = t.Version() && read.TransferSettings(t);
    for (bool& word : present) ok = ok && t.Bool32(word);
    ok = ok && TransferCells(t, read.m_arrCells);
    for (int32_t i = 0; i < 2; ++i) ok = ok && TransferFigure(t, read.m_Figures[i], i + 1);
    const bool resources = IsOpen(second);
    if (ok && resources) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        ok = r.Version() && TransferGeometries(r, read.m_pGeomHero, renderer, loadResources);
    }
    for (int32_t i = 0; i < 4 && ok; ++i) {
        if (!present[i]) continue;
        // The state is loaded into a clone of the current button, so a failure halfway leaves the
        // button in use untouched. An empty slot gets a new button.
        read.m_pBtn[i].Adopt(m_pBtn[i] ? m_pBtn[i]->Clone() : new CGButton());
        ok = read.m_pBtn[i]->LoadState(state, resources ? second : nullptr, renderer, sound, loadResources);
    }
    if (!ReadIntact(ok)) return false;
    TakeSettings(*this, read);
    for (int32_t i = 0; i < 4; ++i) {
        if (present[i]) m_pBtn[i] = read.m_pBtn[i];
    }
    m_arrCells = std::move(read.m_arrCells);
    m_Figures = read.m_Figures;
    AfterRead();
    return true;
}

// ---- Properties ----

namespace {

using HeroRows = TGameLookRows<Maze, &Maze::m_pGeomHero, kHeroGeometryNames>;

// The index is the arrow's place in the button array: 0 left, 1 right, 2 up, 3 down.
template <int32_t Index>
bool GetMazeButton(Maze& o, CEditParamValue& value) {
    value.SetObjectRef(o.m_pBtn[Index].Peek());
    return true;
}
// Refuses every write: the property rows hand out the button objects, but these cannot be swapped
// for others there.
bool SetMazeNothing(Maze&, const CEditParamValue&) { return false; }
bool GetSpeed(Maze& o, CEditParamValue& value) {
    value.SetFloat(o.m_fSpeed);
    return true;
}
// Reports success even when SetSpeed stored 1 in place of a smaller value.
bool SetSpeedValue(Maze& o, const CEditParamValue& value) {
    o.SetSpeed(value.m_fValue);
    return true;
}

}  // namespace

const CPropertyRowTable& CGGameTwoMazedLevelObject::GetPropertyRows() {
    using O = CGGameTwoMazedLevelObject;
    using R = TMiniGameRows<O>;
    // The side counts and the speed go through their setters, so an edit there rebuilds the grid
    // or applies the lower limit. Plain field rows, such as the tile size, name no setter of this
    // class, so the arrows keep their old place until PlaceArrows runs again.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Game Two Mazed"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::CheckedInt<&O::m_nRows, &O::SetRows>(u"m_nRows", u"Rows Count"),
        R::CheckedInt<&O::m_nCols, &O::SetColumns>(u"m_nCols", u"Columns Count"),
        R::Field<nEPT_Vector2, &O::m_vTileSize>(u"m_vTileSize", u"Tile size"),
        HeroRows::Look<0>(u"Geometry Hero 1 Normal"),
        HeroRows::Look<1>(u"Geometry Hero 1 Over"),
        HeroRows::Look<2>(u"Geometry Hero 1 Press"),
        HeroRows::Look<3>(u"Geometry Hero 2 Normal"),
        HeroRows::Look<4>(u"Geometry Hero 2 Over"),
        HeroRows::Look<5>(u"Geometry Hero 2 Press"),
        R::Custom<nEPT_Object, &GetMazeButton<0>, &SetMazeNothing>(u"m_pBtnLeft", u"Button Left"),
        R::Custom<nEPT_Object, &GetMazeButton<1>, &SetMazeNothing>(u"m_pBtnRight", u"Button Right"),
        R::Custom<nEPT_Object, &GetMazeButton<2>, &SetMazeNothing>(u"m_pBtnUp", u"Button Up"),
        R::Custom<nEPT_Object, &GetMazeButton<3>, &SetMazeNothing>(u"m_pBtnDown", u"Button Down"),
        R::SoundFile<&O::m_strSndMoveFilename, &O::ReloadSound>(u"m_strSndMoveFilename", u"Snd Filename"),
        R::Custom<nEPT_Float, &GetSpeed, &SetSpeedValue>(u"m_fSpeed", u"Move Speed"),
        R::Field<nEPT_Bool, &O::m_blEditMode>(u"m_blEditMode", u"Edit mode"),
        R::Button<&O::Init>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__Game Two Mazed"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
