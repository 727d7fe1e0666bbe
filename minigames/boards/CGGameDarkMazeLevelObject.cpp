// The dark maze.
#include "minigames/boards/CGGameDarkMazeLevelObject.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "audio/CGSndManager.h"
#include "effects/particles/CParticleSystem.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/boards/ButtonGridFields.h"
#include "minigames/common/GameArea.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

using Maze = CGGameDarkMazeLevelObject;

// Both reset texts run the init action, which puts the chip back at the start and keeps the walls.
// The closing of all walls is NewMaze, reached from the property rows.
constexpr SPuzzleCommand kCommandTexts[] = {
    {u"skip_btn", CGPuzzleGameLevelObject::kActionSkip},
    {u"btn_skip", CGPuzzleGameLevelObject::kActionSkip},
    {u"reset", CGPuzzleGameLevelObject::kActionInit},
    {u"btn_reset", CGPuzzleGameLevelObject::kActionInit},
};

constexpr char16_t kShadeFilter[] =
    u"Image file *.jpg,*.bmp,*.png,*.tga\0*.jpg;*.bmp;*.png;*.tga\0All files *.*\0*.*\0";
// The text holds zeros between its parts, so it is handed on with its size in bytes: 156 bytes are
// 78 units of two bytes, the final zero included.
static_assert(sizeof(kShadeFilter) == 156);

constexpr const char16_t* kHelpKey = u"CGGameDarkMazeLevelObject::str_object_help";

// The wall bit of each direction, indexed by direction (0 none).
constexpr uint8_t kWallOf[5] = {0, Maze::kWallLeft, Maze::kWallTop, Maze::kWallRight, Maze::kWallBottom};
// The row and column steps of each direction.
constexpr int32_t kStep[5][2] = {{0, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}};
// The direction of each arrow, in arrow order left, right, up, down.
constexpr int32_t kArrowDirection[Maze::kArrowCount] = {Maze::kLeft, Maze::kRight, Maze::kUp, Maze::kDown};

// Directions run left 1, up 2, right 3, down 4, so the opposite lies two away: left 1 gives right
// 3, and down 4 gives up 2.
int32_t Opposite(int32_t direction) {
    if (direction == Maze::kNone) return Maze::kNone;
    return direction <= 2 ? direction + 2 : direction - 2;
}

// The turn in radians for a chip whose picture faces right when unturned. As y grows downwards,
// down is a quarter turn (1.57) and up three quarters (4.71). No direction gives 0, like right.
float Heading(int32_t direction) {
    switch (direction) {
        case Maze::kLeft: return 3.1415927f;
        case Maze::kUp: return 4.712389f;
        case Maze::kDown: return 1.5707964f;
        default: return 0.0f;
    }
}

// A plain coloured rectangle of the current frame.
void FillRect(CGERenderer* renderer, float left, float top, float right, float bottom, uint32_t color) {
    // No texture is given, so the rectangle takes the plain colour.
    renderer->DrawTexturedRect(nullptr, {left, top, right, bottom, 0.0f}, color, 0.0f, 0.0f, 1.0f, 1.0f);
}

}  // namespace

// The plain fields that the Transfer methods read straight into the object, kept so that a failed
// read can put them back. TakeSettings fills this by position, so the order here must match the
// order there, and a new field needs a line in PutSettings as well. The cells are not in it
// because they are read into a vector of their own.
struct CGGameDarkMazeLevelObject::SSettings {
    CGString name, shade, walk;
    CGVector3 position;
    float tileWidth, tileHeight;
    int32_t rows, columns, chipRow, chipColumn, startRow, startColumn, finishRow, finishColumn;
    bool solved;
    int32_t last;
    float speed, delta, shadeWidth, shadeHeight;
    std::array<bool, kArrowCount> enabled;
};

CGGameDarkMazeLevelObject::CGGameDarkMazeLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"dark_maze_", kFlags, kAvailableFlags, kOriginPosition) {
    m_vPos = {0.0f, 0.0f, 0.0f};
    // The arrows must exist before Layout, which skips empty slots and would leave them unplaced.
    for (auto& arrow : m_Arrows) arrow = ButtonGrid_NewButton();
    Layout();
}

// Named with its class because a virtual call in a destructor would not reach a derived override
// anyway.
CGGameDarkMazeLevelObject::~CGGameDarkMazeLevelObject() { CGGameDarkMazeLevelObject::CleanUp(); }

// Answers for the objects this class adds; other names go on to CGLevelObject.
int32_t CGGameDarkMazeLevelObject::GetPropertyClassID(const char16_t* name) {
    if (!name) return 0;
    if (Str_Compare(name, u"m_pChipRunAnim") == 0 || Str_Compare(name, u"m_pChipStandAnim") == 0) {
        return CGSpriteAnimation::kClassID;
    }
    if (Str_Compare(name, u"m_pOnChipPS") == 0) return 1;
    return CGLevelObject::GetPropertyClassID(name);
}

const SPuzzleCommands& CGGameDarkMazeLevelObject::Commands() const {
    static constexpr SPuzzleCommands kCommands{kCommandTexts, 4, true, false};
    return kCommands;
}

// Lets go of everything the maze holds, also after a failed read (see TakeRead). The arrow slots
// are empty afterwards, which is why the loops over m_Arrows test each one before using it.
void CGGameDarkMazeLevelObject::CleanUp() {
    for (auto* animation : {&m_pChipRunAnim, &m_pChipStandAnim}) {
        if (*animation) (*animation)->Clear();
        animation->Release();
    }
    if (m_pOnChipPS) m_pOnChipPS->Clear();
    m_pOnChipPS.Release();
    m_pShade.Release();
    for (auto& arrow : m_Arrows) {
        if (arrow) arrow->Clear();
        arrow.Release();
    }
    CleanUpResettingFlags(kCleanFlags, kCleanAvailableFlags);
    DropContexts();
}

void CGGameDarkMazeLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
}

// ---- Grid ----

bool CGGameDarkMazeLevelObject::CheckSide(int32_t value, const char16_t* what) {
    // Only the upper limit is tested. Zero and negative sides pass and are left to the callers,
    // which then keep the grid they have.
    if (value <= kMaxSide) return true;
    LogSizeRefused(value, what);
    return false;
}

// Gives all cells the same walls in a row-major array; whatever was carved before is lost.
void CGGameDarkMazeLevelObject::MakeGrid(int32_t rows, int32_t columns, uint8_t walls) {
    m_nRows = rows;
    m_nCols = columns;
    m_arrCells.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), walls);
}

// Any accepted positive count rebuilds the grid without walls, even when it equals the present
// one, so setting this property discards a carved maze. Zero or less changes no cell but still
// answers true. SetColumns works the same way.
bool CGGameDarkMazeLevelObject::SetRows(int32_t rows) {
    if (!CheckSide(rows, u"rows")) return false;
    if (rows > 0) MakeGrid(rows, m_nCols, 0);
    Layout();
    return true;
}

bool CGGameDarkMazeLevelObject::SetColumns(int32_t columns) {
    if (!CheckSide(columns, u"columns")) return false;
    if (columns > 0) MakeGrid(m_nRows, columns, 0);
    Layout();
    return true;
}

bool CGGameDarkMazeLevelObject::SetChipSpeed(float speed) {
    // A refused speed leaves the old one in force, while a refused speed in a record becomes 1
    // (see TransferSpeed).
    if (ChipSpeedFits(speed)) {
        m_fChipSpeed = speed;
        return true;
    }
    GLog_Write(nullptr, u"%s \"%s\": chip speed %f refused", GetClassDisplayName(kKind), GetName(),
               static_cast<double>(speed));
    return false;
}

// A cell off the grid counts as closed. The index is also tested against the array itself, so the
// read stays inside it even if its length differs from rows times columns.
uint8_t CGGameDarkMazeLevelObject::CellWalls(int32_t row, int32_t column) const {
    const int32_t index = CellIndex(row, column, m_nRows, m_nCols);
    return index >= 0 && index < static_cast<int32_t>(m_arrCells.size()) ? m_arrCells[index] : kClosed;
}

// A way is open when the neighbour lies on the grid and the cell being left has no wall on that
// side. The neighbour's own wall is not looked at, so both cells must agree; EditClick changes
// them as a pair. From (2, 3) going up, the neighbour is (1, 3) and the bit tested is the top wall
// of (2, 3).
bool CGGameDarkMazeLevelObject::IsWayOpen(int32_t row, int32_t column, int32_t direction) const {
    if (direction < kLeft || direction > kDown) return false;
    const int32_t next = CellIndex(row + kStep[direction][0], column + kStep[direction][1], m_nRows, m_nCols);
    const bool onGrid = next >= 0 && next < static_cast<int32_t>(m_arrCells.size());
    return onGrid && (CellWalls(row, column) & kWallOf[direction]) == 0;
}

void CGGameDarkMazeLevelObject::UpdateArrows() {
    for (int32_t i = 0; i < kArrowCount; ++i) m_Enabled[i] = IsWayOpen(m_nChipRow, m_nChipCol, kArrowDirection[i]);
}

// The way a walking chip goes on by itself: the only open one apart from the way it came. A dead
// end (none) and a junction (two or more) both give kNone and stop the walk. After a step right,
// left is left out; if only down is open besides, the result is down. Without a last direction
// nothing is left out.
int32_t CGGameDarkMazeLevelObject::CorridorDirection() const {
    const int32_t back = Opposite(m_nLastDirection);
    int32_t found = kNone;
    int32_t count = 0;
    for (int32_t direction : kArrowDirection) {
        if (direction == back || !IsWayOpen(m_nChipRow, m_nChipCol, direction)) continue;
        found = direction;
        ++count;
    }
    return count == 1 ? found : kNone;
}

// The grid is centred on the position, so its top left corner lies half the grid's size before it:
// 4 columns of 50 at x = 0 start at -100.
CGVector3 CGGameDarkMazeLevelObject::GridCorner() const {
    return {m_vPos.x - static_cast<float>(m_nCols) * m_fTileWidth / 2.0f,
            m_vPos.y - static_cast<float>(m_nRows) * m_fTileHeight / 2.0f, m_vPos.z};
}

// Turns a point of the maze's frame into one relative to the centre of the chip's cell, the frame
// in which Layout places the arrows. With the corner at -100 and tiles of 50, a chip in column 1
// has its centre at -25, and x = -25 gives 0.
CGVector2 CGGameDarkMazeLevelObject::ChipPoint(float x, float y) const {
    const CGVector3 corner = GridCorner();
    return {x - corner.x - (static_cast<float>(m_nChipCol) + 0.5f) * m_fTileWidth,
            y - corner.y - (static_cast<float>(m_nChipRow) + 0.5f) * m_fTileHeight};
}

// Works out the shade rectangle and the arrow places from the tile, shade and distance fields.
// Both are relative to the chip's centre, so they need no update when the chip moves.
void CGGameDarkMazeLevelObject::Layout() {
    m_rcShade = {-m_fShadeWidth / 2.0f, -m_fShadeHeight / 2.0f, m_fShadeWidth / 2.0f, m_fShadeHeight / 2.0f, 0.0f};
    const float d = m_fButtonsDeltaPos;
    // In arrow order left, right, up, down. With a distance of 0 each arrow sits on the centre of
    // the neighbouring cell; a larger one pushes it further out.
    const CGVector3 places[kArrowCount] = {
        {-m_fTileWidth - d, 0.0f, 0.0f}, {m_fTileWidth + d, 0.0f, 0.0f},
        {0.0f, -m_fTileHeight - d, 0.0f}, {0.0f, m_fTileHeight + d, 0.0f}};
    for (int32_t i = 0; i < kArrowCount; ++i) {
        if (m_Arrows[i]) m_Arrows[i]->m_vPos = places[i];
    }
}

void CGGameDarkMazeLevelObject::ReloadShade() { LoadTexture(m_pShade, m_strShadeTexFilename); }

// ---- Game ----

void CGGameDarkMazeLevelObject::StandAtStart() {
    // The part Init and NewMaze share. The last direction and the enabled arrows are left to the
    // caller.
    m_nChipRow = m_nStartRow;
    m_nChipCol = m_nStartCol;
    m_vStepOffset = {0.0f, 0.0f};
    m_fStepTime = 0.0f;
    m_blMoving = false;
    m_blSolved = false;
}

void CGGameDarkMazeLevelObject::Init() {
    if (m_arrCells.empty()) return;
    // A finish off the grid is only logged; the game starts all the same, and the skip action can
    // still end it.
    if (CellIndex(m_nFinishRow, m_nFinishCol, m_nRows, m_nCols) < 0) {
        GLog_Write(nullptr, u"%s \"%s\": the finish (%d, %d) lies outside the grid and cannot be reached",
                   GetClassDisplayName(kKind), GetName(), m_nFinishRow, m_nFinishCol);
    }
    StandAtStart();
    // A resume flag left from a loaded state would make the end of the next step count as the
    // start of a new run.
    m_blResumeWalk = false;
    m_nLastDirection = kNone;
    m_Enabled = {};
    UpdateArrows();
}

// Ends the game both for the skip action and for a real win: EndStep calls it when the chip
// reaches the finish. The walk sound is looped and may still be playing, so it is stopped here as
// well.
void CGGameDarkMazeLevelObject::Skip() {
    m_nChipRow = m_nFinishRow;
    m_nChipCol = m_nFinishCol;
    SetCompleted();
    m_blMoving = false;
    m_nLastDirection = kNone;
    m_blSolved = true;
    StopWalkSound();
}

// Gives the editor a maze with all cells closed, to be carved with EditClick from the start cell.
void CGGameDarkMazeLevelObject::NewMaze() {
    if (m_arrCells.empty()) return;
    StandAtStart();
    MakeGrid(m_nRows, m_nCols, kClosed);
}

void CGGameDarkMazeLevelObject::StopWalkSound() {
    if (m_pSound) m_pSound->StopSound(m_strWalkSndFilename.GetText());
}

// Moves the chip to its new cell at once and lets only the drawing lag behind. The offset points
// back to the old cell: a step right on tiles 50 wide gives x = (old - new) * 50 = -50. The
// direction must be one of the four and its way open, as neither is tested here.
void CGGameDarkMazeLevelObject::StartStep(int32_t direction) {
    m_nLastDirection = direction;
    m_blMoving = true;
    const int32_t oldRow = m_nChipRow;
    const int32_t oldColumn = m_nChipCol;
    m_nChipRow += kStep[direction][0];
    m_nChipCol += kStep[direction][1];
    m_vStepOffset = {static_cast<float>(oldColumn - m_nChipCol) * m_fTileWidth,
                     static_cast<float>(oldRow - m_nChipRow) * m_fTileHeight};
    // At a rate of 2 cells a second the step lasts 0.5 seconds.
    m_fStepTime = 1.0f / ChipRate();
}

// The second argument is the longest straight run in steps, 9 for a grid of 10 by 6, and at least
// 1 so that a single cell does not give 0.
float CGGameDarkMazeLevelObject::ChipRate() const {
    // A straight run across the grid takes one step fewer than its cells.
    return Wait_MotionRate(m_fChipSpeed, static_cast<float>(std::max({m_nRows - 1, m_nCols - 1, 1})));
}

// Decides what follows a step, in a fixed order: the finish ends the game even inside a corridor,
// a chip back at the start of its run stops, a corridor starts the next step, and anything else
// stops the chip and shows its arrows.
void CGGameDarkMazeLevelObject::EndStep() {
    if (m_nChipRow == m_nFinishRow && m_nChipCol == m_nFinishCol) {
        Skip();
        return;
    }
    m_vStepOffset = {0.0f, 0.0f};
    m_fStepTime = 0.0f;
    // A walk resumed after a load runs on from here, round a ring back to here.
    const bool resumed = m_blResumeWalk;
    m_blResumeWalk = false;
    if (resumed) {
        m_nRunStartRow = m_nChipRow;
        m_nRunStartCol = m_nChipCol;
    }
    // Without this test a closed ring of corridors would keep the chip running for ever: on a ring
    // of 2 by 2 cells, a run from (0, 0) is back there after four steps and stops. A resumed walk
    // has just taken this cell as its run start, so the test must not apply to it.
    const bool backAtStart = !resumed && m_nChipRow == m_nRunStartRow && m_nChipCol == m_nRunStartCol;
    const int32_t next = backAtStart ? kNone : CorridorDirection();
    if (next != kNone) {
        StartStep(next);
        return;
    }
    m_blMoving = false;
    // The arrows are worked out only where the chip comes to rest; during a run m_Enabled still
    // belongs to the cell it left.
    UpdateArrows();
    StopWalkSound();
}

// The particles move on in any state, the standing animation only at rest and the running one only
// on the way. The step's time counts down here, and EndStep may start the next step.
bool CGGameDarkMazeLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    if (m_pOnChipPS) m_pOnChipPS->Update(seconds, nullptr, nullptr);
    if (!m_blMoving) {
        if (m_pChipStandAnim) m_pChipStandAnim->Update(seconds, nullptr, nullptr);
        return false;
    }
    if (m_pChipRunAnim) m_pChipRunAnim->Update(seconds, nullptr, nullptr);
    // A record can hold both the moving and the solved flag; no step then ends, and the game is
    // not completed a second time.
    if (m_blSolved) return false;
    m_fStepTime -= seconds;
    // Time beyond the end of a step is dropped, so one call ends at most one step, however long
    // the frame was.
    if (m_fStepTime <= 0.0f) EndStep();
    return false;
}

// ---- Mouse ----

void CGGameDarkMazeLevelObject::EditClick(float x, float y, uint32_t keys) {
    // Editing uses the chip as a pen: a click on one of its four neighbours opens the way to that
    // cell, or walls it off when bit 3 of `keys` is set, and moves the chip there. With 4 columns
    // of 50 centred on 0, x = -25 gives (100 - 25) / 50 = 1.5, which is column 1.
    const float w = static_cast<float>(m_nCols) * m_fTileWidth;
    const float h = static_cast<float>(m_nRows) * m_fTileHeight;
    const float fx = (w / 2.0f + x - m_vPos.x) / m_fTileWidth;
    const float fy = (h / 2.0f + y - m_vPos.y) / m_fTileHeight;
    // Tested before truncation because -0.4 would become cell 0. Written with a negation so that
    // NaN, which a tile size of 0 can give, is turned away as well.
    if (!(fx >= 0.0f && fy >= 0.0f)) return;
    const int32_t row = Math_TruncToInt(fy);
    const int32_t column = Math_TruncToInt(fx);
    if (CellIndex(row, column, m_nRows, m_nCols) < 0) return;
    int32_t direction = kNone;
    // Only cells sharing a side with the chip's cell match; the chip's own cell, diagonals and
    // cells further off leave the direction at none.
    for (int32_t d = kLeft; d <= kDown; ++d) {
        if (row == m_nChipRow + kStep[d][0] && column == m_nChipCol + kStep[d][1]) direction = d;
    }
    if (direction == kNone) return;
    const bool wall = (keys & 8u) != 0;
    const auto carve = [&](int32_t r, int32_t c, uint8_t bit) {
        const int32_t index = CellIndex(r, c, m_nRows, m_nCols);
        if (index < 0 || index >= static_cast<int32_t>(m_arrCells.size())) return;
        m_arrCells[index] = wall ? (m_arrCells[index] | bit) : (m_arrCells[index] & ~bit);
    };
    // A wall stands in both cells it separates, and IsWayOpen reads only the one being left.
    // Changing one side alone would make a way that opens in one direction only. Going right
    // clears the right wall here and the left wall there.
    carve(m_nChipRow, m_nChipCol, kWallOf[direction]);
    carve(row, column, kWallOf[Opposite(direction)]);
    // The chip moves on even when a wall was set, so the next click counts from the clicked cell.
    m_nChipRow = row;
    m_nChipCol = column;
}

bool CGGameDarkMazeLevelObject::OnMouseLBtnDown(float x, float y, uint32_t keys) {
    if (m_blEditingMode) {
        EditClick(x, y, keys);
        return true;
    }
    // A walking chip takes no orders; the press is still answered as handled.
    if (m_blMoving) return true;
    const CGVector2 at = ChipPoint(x, y);
    for (int32_t i = 0; i < kArrowCount; ++i) {
        // An arrow whose way is closed is not drawn, so it must not take the press either.
        if (m_Enabled[i] && m_Arrows[i]) m_Arrows[i]->OnMouseDown(at.x, at.y, keys);
    }
    return true;
}

bool CGGameDarkMazeLevelObject::OnMouseLBtnUp(float x, float y, uint32_t keys) {
    if (m_blMoving || m_blEditingMode) return true;
    const CGVector2 at = ChipPoint(x, y);
    int32_t direction = kNone;
    for (int32_t i = 0; i < kArrowCount; ++i) {
        // The loop does not stop at a hit, because each enabled arrow needs the release to update
        // its look. Should two arrows overlap, the later one in arrow order decides.
        if (m_Enabled[i] && m_Arrows[i] && m_Arrows[i]->OnMouseUp(at.x, at.y, keys)) direction = kArrowDirection[i];
    }
    if (direction == kNone) return true;
    // The sound loops over the whole run, not per step; EndStep or Skip stops it.
    if (m_pSound) m_pSound->PlaySoundLooped(m_strWalkSndFilename.GetText());
    // The cell that EndStep compares with to stop a run round a ring.
    m_nRunStartRow = m_nChipRow;
    m_nRunStartCol = m_nChipCol;
    StartStep(direction);
    return true;
}

bool CGGameDarkMazeLevelObject::OnMouseMove(float x, float y, uint32_t keys) {
    if (m_blMoving || m_blEditingMode) return false;
    const CGVector2 at = ChipPoint(x, y);
    // Unlike the press and release, the move goes to arrows with a closed way too, so their look
    // is already right when a later cell enables them.
    for (auto& arrow : m_Arrows) {
        if (arrow) arrow->OnMouseMove(at.x, at.y, keys);
    }
    return true;
}

// Passed on even during a walk, so that no arrow still shows its over look when the arrows come
// back.
bool CGGameDarkMazeLevelObject::OnMouseLeave(float x, float y, uint32_t keys) {
    if (m_blEditingMode) return false;
    const CGVector2 at = ChipPoint(x, y);
    for (auto& arrow : m_Arrows) {
        if (arrow) arrow->OnMouseLeave(at.x, at.y, keys);
    }
    return true;
}

// ---- Rect ----

bool CGGameDarkMazeLevelObject::GetRect(CGRect& out, bool world) {
    const CGVector3 at = world ? GetWorldPosition() : m_vPos;
    const float w = static_cast<float>(m_nCols) * m_fTileWidth / 2.0f;
    const float h = static_cast<float>(m_nRows) * m_fTileHeight / 2.0f;
    out = {at.x - w, at.y - h, at.x + w, at.y + h, at.z};
    return true;
}

bool CGGameDarkMazeLevelObject::HitTest(float x, float y, float* z) {
    return GameArea_HitsOwnRect(*this, x, y, z, m_vPos.z);
}

// ---- Drawing ----

CGVector2 CGGameDarkMazeLevelObject::ChipDrawn() const {
    // The share of the step still to go, 1 at its start and 0 at its end, scales the offset back
    // to the old cell. From column 1 to 2 on tiles of 50, half way gives 125 - 50 * 0.5 = 100, the
    // border between the two cells. At rest the step time is 0 and the chip stands in the centre.
    const float t = m_fStepTime * ChipRate();
    return {(static_cast<float>(m_nChipCol) + 0.5f) * m_fTileWidth + m_vStepOffset.x * t,
            (static_cast<float>(m_nChipRow) + 0.5f) * m_fTileHeight + m_vStepOffset.y * t};
}

void CGGameDarkMazeLevelObject::AddWall(float left, float top, float right, float bottom) {
    m_Walls.Add({left, top, right, bottom, 0.0f}, kWallColor, 0.0f, 0.0f, 1.0f, 1.0f);
}

// The editor's view. The grid lines come after the cells so that the walls do not cover them.
void CGGameDarkMazeLevelObject::RenderPlan(CGERenderer* renderer) {
    RenderPlanCells(renderer);
    const float w = static_cast<float>(m_nCols) * m_fTileWidth;
    const float h = static_cast<float>(m_nRows) * m_fTileHeight;
    m_GridLines.clear();
    // The <= adds the closing line on the far edge. A grid of 4 by 6 cells has 5 + 7 = 12 lines
    // and so 24 points, hence the size divided by two below.
    for (int32_t r = 0; r <= m_nRows; ++r) {
        const float y = static_cast<float>(r) * m_fTileHeight;
        m_GridLines.push_back({0.0f, y, 0.0f, kGridColor});
        m_GridLines.push_back({w, y, 0.0f, kGridColor});
    }
    for (int32_t c = 0; c <= m_nCols; ++c) {
        const float x = static_cast<float>(c) * m_fTileWidth;
        m_GridLines.push_back({x, 0.0f, 0.0f, kGridColor});
        m_GridLines.push_back({x, h, 0.0f, kGridColor});
    }
    renderer->DrawLines(static_cast<int32_t>(m_GridLines.size() / 2), m_GridLines.data());
}

void CGGameDarkMazeLevelObject::RenderPlanCells(CGERenderer* renderer) {
    renderer->ApplyTransforms();
    const float tw = m_fTileWidth;
    const float th = m_fTileHeight;
    for (int32_t r = 0; r < m_nRows; ++r) {
        for (int32_t c = 0; c < m_nCols; ++c) {
            const uint8_t walls = CellWalls(r, c);
            const float x = static_cast<float>(c) * tw;
            const float y = static_cast<float>(r) * th;
            // A wall fills the quarter of its own cell next to the border. A wall set in both
            // neighbours therefore shows as a strip half a tile thick, and one set on one side
            // only as a thinner one.
            if (walls & kWallTop) AddWall(x, y, x + tw, y + th / 4.0f);
            if (walls & kWallLeft) AddWall(x, y, x + tw / 4.0f, y + th);
            if (walls & kWallBottom) AddWall(x, y + th * 0.75f, x + tw, y + th);
            if (walls & kWallRight) AddWall(x + tw * 0.75f, y, x + tw, y + th);
        }
    }
    m_Walls.Draw(renderer, nullptr);
    const float cx = static_cast<float>(m_nChipCol) * tw;
    const float cy = static_cast<float>(m_nChipRow) * th;
    // The chip's marker covers the middle half of its cell, which the wall quarters leave free,
    // and is drawn after the walls.
    FillRect(renderer, cx + tw / 4.0f, cy + th / 4.0f, cx + tw * 0.75f, cy + th * 0.75f, kChipColor);
}

// Draws from back to front: the particles and the chip, then the shade over them, then the arrows
// on top so that the shade does not hide them.
void CGGameDarkMazeLevelObject::RenderChip(CGERenderer* renderer, float alpha) {
    const CGVector2 drawn = ChipDrawn();
    CGMatrix turn;
    turn.SetScaleRotateTranslate({1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, Heading(m_nLastDirection)}, {drawn.x, drawn.y, 0.0f});
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(turn);
    // On a solved board the chip and its particles are gone, while the shade stays where the chip
    // ended.
    if (!m_blSolved) {
        if (m_pOnChipPS) m_pOnChipPS->Render();
        CGSpriteAnimation* look = m_blMoving ? m_pChipRunAnim.Peek() : m_pChipStandAnim.Peek();
        if (look) look->Render(renderer);
    }
    renderer->PopWorldMatrix();
    // A second matrix without the turn, as the shade and the arrows follow the chip but must not
    // rotate with its heading.
    CGMatrix move;
    move.SetTranslation(drawn.x, drawn.y, 0.0f);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(move);
    renderer->ApplyTransforms();
    if (m_pShade) {
        const CGVector2 uv = m_pShade->GetUVScale();
        renderer->DrawTexturedRect(m_pShade.Peek(), m_rcShade, 0xFFFFFFFFu, 0.0f, 0.0f, uv.x, uv.y);
    }
    // The arrows show only at rest, since m_Enabled does not describe the cell the chip is walking
    // into.
    if (!m_blMoving && !m_blSolved) {
        for (int32_t i = 0; i < kArrowCount; ++i) {
            if (m_Enabled[i] && m_Arrows[i]) m_Arrows[i]->Render(renderer, alpha);
        }
    }
    renderer->PopWorldMatrix();
}

bool CGGameDarkMazeLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    // Puts the origin on the grid's top left corner, so the drawing methods count cells from (0,
    // 0). It needs the PopOrigin below on each way out.
    PushOrigin(renderer, GridCorner(), true);
    const float alpha = GetEffectiveAlpha();
    if (m_blEditingMode) {
        RenderPlan(renderer);
    } else {
        RenderChip(renderer, alpha);
    }
    PopOrigin(renderer);
    return true;
}

// ---- Resources ----

void CGGameDarkMazeLevelObject::OnLoadResources() {
    ReloadShade();
    CGERenderer* renderer = m_pRenderer;
    if (m_pChipRunAnim) m_pChipRunAnim->CreateVBs(renderer);
    if (m_pChipStandAnim) m_pChipStandAnim->CreateVBs(renderer);
    for (auto& arrow : m_Arrows) {
        if (arrow) arrow->CreateVBs(renderer, 0);
    }
    if (m_pOnChipPS) {
        m_pOnChipPS->CreateVBs();
        m_pOnChipPS->Reset();
    }
}

void CGGameDarkMazeLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    // The shade is reloaded for this kind of event only, the same one for which OnFreeResources
    // releases it; the other holders get each event and its type.
    if (type == kManagedEvent) ReloadShade();
    if (m_pChipRunAnim) m_pChipRunAnim->OnCreateResources(renderer, type);
    if (m_pChipStandAnim) m_pChipStandAnim->OnCreateResources(renderer, type);
    for (auto& arrow : m_Arrows) {
        if (arrow) arrow->OnCreateResources(renderer, type);
    }
    if (m_pOnChipPS) m_pOnChipPS->OnCreateResources(type);
}

void CGGameDarkMazeLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    if (type == kManagedEvent) m_pShade.Release();
    if (m_pChipRunAnim) m_pChipRunAnim->OnReleaseResources(renderer, type);
    if (m_pChipStandAnim) m_pChipStandAnim->OnReleaseResources(renderer, type);
    for (auto& arrow : m_Arrows) {
        if (arrow) arrow->OnReleaseResources(renderer, type);
    }
    if (m_pOnChipPS) m_pOnChipPS->OnReleaseResources(type);
}

// ---- Records ----

bool CGGameDarkMazeLevelObject::TransferSettings(CRecordTransfer& t) {
    // One list of calls both writes and reads, so their order is the record's layout and cannot
    // change without breaking existing records. A read goes straight into the members, which is
    // why Load and LoadState call TakeSettings first.
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.String(m_strShadeTexFilename);
    t.String(m_strWalkSndFilename);
    t.Float(m_fTileWidth);
    t.Float(m_fTileHeight);
    t.Int32(m_nRows);
    t.Int32(m_nCols);
    for (int32_t* place : {&m_nChipRow, &m_nChipCol, &m_nStartRow, &m_nStartCol, &m_nFinishRow, &m_nFinishCol}) {
        TransferNumber(t, *place);
    }
    TransferSolved(t, m_blSolved);
    // On a read the sides are checked here, before the later parts use them.
    return CheckReadSides(t, m_nRows, m_nCols);
}

bool CGGameDarkMazeLevelObject::TransferSpeed(CRecordTransfer& t) {
    t.Int32(m_nLastDirection);
    float speed = m_fChipSpeed;
    if (!t.Float(speed)) return false;
    // A speed that does not fit does not spoil the record: it is logged and read as 1, and the
    // rest is read on.
    if (t.IsReading() && !ChipSpeedFits(speed)) {
        GLog_Write(nullptr, u"%s \"%s\": chip speed %f read as 1", GetClassDisplayName(kKind), GetName(),
                   static_cast<double>(speed));
        speed = 1.0f;
    }
    m_fChipSpeed = speed;
    return true;
}

// A record holds the arrows of the chip's cell, the ones a standing chip
// shows (during a step the arrows still show the cell the chip left).
bool CGGameDarkMazeLevelObject::TransferEnables(CRecordTransfer& t) {
    std::array<bool, kArrowCount> enabled = m_Enabled;
    for (int32_t i = 0; i < kArrowCount && t.IsWriting(); ++i) {
        enabled[i] = IsWayOpen(m_nChipRow, m_nChipCol, kArrowDirection[i]);
    }
    for (bool& one : enabled) t.Bool(one);
    // Only a read changes the member; a save during a step must not switch the arrows in the
    // running game.
    if (t.IsReading()) m_Enabled = enabled;
    return t.Ok();
}

// A count, then one byte per cell. A read fills a vector of its own and hands it over only when
// all the bytes came, so `cells` stays as it was after a short read.
bool CGGameDarkMazeLevelObject::TransferCells(CRecordTransfer& t, std::vector<uint8_t>& cells) {
    int32_t count = static_cast<int32_t>(cells.size());
    // The limit is tested before the vector is made, so a damaged count cannot ask for a huge
    // block of memory.
    if (!t.Count(count, 1) || !t.Check(count <= kMaxCells)) return false;
    const auto bytes = static_cast<uint32_t>(count);
    if (t.IsWriting()) return t.Check(bytes == 0 || t.File().Write(cells.data(), bytes) == bytes);
    std::vector<uint8_t> read(bytes);
    if (!t.Check(bytes == 0 || t.File().Read(read.data(), bytes) == bytes)) return false;
    cells = std::move(read);
    return true;
}

bool CGGameDarkMazeLevelObject::TransferResources(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound,
                                                  bool loadResources, bool withParticles) {
    GameFields_Animation(t, m_pChipRunAnim, renderer, sound, loadResources);
    GameFields_Animation(t, m_pChipStandAnim, renderer, sound, loadResources);
    ButtonGrid_TransferButtons(t, m_Arrows, renderer, sound, loadResources);
    if (withParticles) GameFields_Particles(t, m_pOnChipPS, renderer, loadResources);
    return t.Ok();
}

void CGGameDarkMazeLevelObject::AfterRead(CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    SetResourceContext(renderer, sound);
    // Buttons that were read bring the positions of their own records, and the shade sizes may
    // have changed, so both are laid out again.
    Layout();
    if (loadResources) ReloadShade();
}

// Filled by position: the order must stay that of SSettings. Swapping two neighbours of the same
// type, such as the row and column of the start, would still compile.
Maze::SSettings CGGameDarkMazeLevelObject::TakeSettings() const {
    return {m_strName,      m_strShadeTexFilename, m_strWalkSndFilename, m_vPos,          m_fTileWidth,
            m_fTileHeight,  m_nRows,               m_nCols,              m_nChipRow,      m_nChipCol,
            m_nStartRow,    m_nStartCol,           m_nFinishRow,         m_nFinishCol,    m_blSolved,
            m_nLastDirection, m_fChipSpeed,        m_fButtonsDeltaPos,   m_fShadeWidth,   m_fShadeHeight,
            m_Enabled};
}

void CGGameDarkMazeLevelObject::PutSettings(const SSettings& s) {
    m_strName = s.name;
    m_strShadeTexFilename = s.shade;
    m_strWalkSndFilename = s.walk;
    m_vPos = s.position;
    m_fTileWidth = s.tileWidth;
    m_fTileHeight = s.tileHeight;
    m_nRows = s.rows;
    m_nCols = s.columns;
    m_nChipRow = s.chipRow;
    m_nChipCol = s.chipColumn;
    m_nStartRow = s.startRow;
    m_nStartCol = s.startColumn;
    m_nFinishRow = s.finishRow;
    m_nFinishCol = s.finishColumn;
    m_blSolved = s.solved;
    m_nLastDirection = s.last;
    m_fChipSpeed = s.speed;
    m_fButtonsDeltaPos = s.delta;
    m_fShadeWidth = s.shadeWidth;
    m_fShadeHeight = s.shadeHeight;
    m_Enabled = s.enabled;
}

bool CGGameDarkMazeLevelObject::TransferWalk(CRecordTransfer& t) {
    // A chip at rest has only the flag in the record. The early return answers false when the flag
    // itself could not be read and true when it says the chip stands.
    if (!t.Bool32(m_blMoving) || !m_blMoving) return t.Ok();
    t.Int32(m_nRunStartRow);
    t.Int32(m_nRunStartCol);
    t.Vector2(m_vStepOffset);
    t.Float(m_fStepTime);
    // A step read takes no longer than a step of the chip's speed.
    if (t.IsReading()) m_fStepTime = std::min(m_fStepTime, 1.0f / ChipRate());
    // NaN passes through std::min unchanged, and since NaN <= 0 is false, Update would never end
    // such a step. A negative time is finite and simply ends the step at the next frame.
    return t.Check(std::isfinite(m_vStepOffset.x) && std::isfinite(m_vStepOffset.y) && std::isfinite(m_fStepTime));
}

// For a record whose chip stands on the finish with the game not solved. It sets up a step of no
// length, so the next Update ends it and the game is completed the usual way through EndStep and
// Skip.
void CGGameDarkMazeLevelObject::FinishStepOnTheFinish() {
    if (m_blMoving || m_blSolved || m_nChipRow != m_nFinishRow || m_nChipCol != m_nFinishCol) return;
    m_blMoving = true;
    m_vStepOffset = {0.0f, 0.0f};
    m_fStepTime = 0.0f;
}

bool CGGameDarkMazeLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // The higher version is used only while the chip walks, because only then does a walk part
    // follow. A record of a standing chip has none, and Load then leaves the chip at rest.
    CRecordTransfer t = CRecordTransfer::Writer(*file, m_blMoving ? kWalkRecordVersion : kRecordVersion);
    t.Version();
    // The results are not tested one by one; t.Ok() at the end reports a failure in any of them.
    // The order of the parts must match Load.
    TransferSettings(t);
    GameFields_Animation(t, m_pChipRunAnim, nullptr, nullptr, false);
    GameFields_Animation(t, m_pChipStandAnim, nullptr, nullptr, false);
    TransferSpeed(t);
    ButtonGrid_TransferButtons(t, m_Arrows, nullptr, nullptr, false);
    TransferEnables(t);
    t.Float(m_fButtonsDeltaPos);
    TransferCells(t, m_arrCells);
    GameFields_Particles(t, m_pOnChipPS, nullptr, false);
    t.Float(m_fShadeWidth);
    t.Float(m_fShadeHeight);
    if (t.From(kWalkRecordVersion)) TransferWalk(t);
    return t.Ok();
}

// The plain part of a saved game. Animations, arrows and particles are left out because
// TransferResources puts them into the second stream.
bool CGGameDarkMazeLevelObject::TransferPlayState(CRecordTransfer& t, std::vector<uint8_t>& cells) {
    return TransferSettings(t) && TransferSpeed(t) && TransferEnables(t) && t.Float(m_fButtonsDeltaPos) &&
           TransferCells(t, cells) && t.Float(m_fShadeWidth) && t.Float(m_fShadeHeight);
}

// The common end of both loads. A failed read puts the old settings back but then drops the
// animations, arrows, particles and shade through CleanUp, since some may already have been
// replaced; the old cells are kept.
bool CGGameDarkMazeLevelObject::TakeRead(bool read, const SSettings& kept, std::vector<uint8_t>& cells) {
    if (!ReadIntact(read)) {
        PutSettings(kept);
        CleanUp();
        return false;
    }
    m_arrCells = std::move(cells);
    // The walk flag was read straight into the member. The callers hold it in `walking` and set it
    // again once the rest is in place.
    m_blMoving = false;
    return true;
}

bool CGGameDarkMazeLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    const SSettings kept = TakeSettings();
    std::vector<uint8_t> cells;
    // The && chain stops at the first part that fails, as the stream position means nothing after
    // that.
    bool read = t.Version() && TransferSettings(t) &&
                GameFields_Animation(t, m_pChipRunAnim, renderer, sound, loadResources) &&
                GameFields_Animation(t, m_pChipStandAnim, renderer, sound, loadResources) && TransferSpeed(t) &&
                ButtonGrid_TransferButtons(t, m_Arrows, renderer, sound, loadResources) && TransferEnables(t);
    // Parts added by later versions are read only if the record has them. A version 1 record goes
    // from the enabled arrows straight to the cells, and the distance, particles and shade sizes
    // keep their present values.
    if (read && t.From(2)) read = t.Float(m_fButtonsDeltaPos);
    read = read && TransferCells(t, cells);
    if (read && t.From(3)) read = GameFields_Particles(t, m_pOnChipPS, renderer, loadResources);
    if (read && t.From(4)) read = t.Float(m_fShadeWidth) && t.Float(m_fShadeHeight);
    // A walk under way goes on.
    m_blMoving = false;
    if (read && t.From(kWalkRecordVersion)) read = TransferWalk(t);
    const bool walking = m_blMoving;
    if (!TakeRead(read, kept, cells)) return false;
    AfterRead(renderer, sound, loadResources);
    m_blMoving = walking;
    // Needs the moving flag in place, because it leaves a walking chip alone.
    FinishStepOnTheFinish();
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

// The fields, cells and walk go to the first stream, the objects to the second, so the two can be
// read back separately.
bool CGGameDarkMazeLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    return WriteOpenStreams(
        state, second, kStateVersion,
        [this](CRecordTransfer& t) {
            TransferPlayState(t, m_arrCells);
            TransferWalk(t);
        },
        [this](CRecordTransfer& r) { TransferResources(r, nullptr, nullptr, false, true); });
}

bool CGGameDarkMazeLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                          bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    const SSettings kept = TakeSettings();
    // Starts as a copy, so that a call without an open first stream keeps the present maze when
    // TakeRead hands the cells over.
    std::vector<uint8_t> cells = m_arrCells;
    bool read = true;
    // From version 2 the state says whether the chip walks, and how far.
    bool walkKept = false;
    // Cleared first so that, without a walk part to read, the chip counts as standing.
    m_blMoving = false;
    if (IsOpen(state)) {
        CRecordTransfer t = CRecordTransfer::Reader(*state);
        read = t.Version() && TransferPlayState(t, cells);
        walkKept = read && t.From(2);
        if (walkKept) read = TransferWalk(t);
    }
    const bool walking = m_blMoving;
    if (read && IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && TransferResources(r, renderer, sound, true, true);
    }
    if (!TakeRead(read, kept, cells)) return false;
    // Removes what a step under way before the load left behind. It also gives a walk resumed
    // below a step time of 0, which is what makes its step end at the next frame.
    if (!walking) {
        m_vStepOffset = {0.0f, 0.0f};
        m_fStepTime = 0.0f;
    }
    AfterRead(renderer, sound, loadResources);
    // The chip stands in the cell it was saved in (during a step: the step's
    // target cell) with that cell's arrows.
    UpdateArrows();
    m_blResumeWalk = false;
    m_blMoving = walking;
    // A state of version 1 does not say whether the chip walks: one with a
    // last direction resumes a walk, whose step ends at the next frame as a
    // step does (on the finish completing the game, in a corridor walking on).
    if (!walkKept) {
        m_blResumeWalk = !m_blSolved && m_nLastDirection != kNone;
        m_blMoving = m_blResumeWalk;
    }
    FinishStepOnTheFinish();
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

// ---- Properties ----

namespace {

// The speed goes through the getter and setter instead of a plain field row, so that a value typed
// in gets the check of SetChipSpeed.
bool SpeedGet(Maze& o, CEditParamValue& value) {
    value.SetFloat(o.GetChipSpeed());
    return true;
}
bool SpeedSet(Maze& o, const CEditParamValue& value) { return o.SetChipSpeed(value.m_fValue); }

// The arrows are offered for editing in place: the row shows the button object, and SetNothing
// refuses to put another one there.
template <int32_t Index>
bool GetArrow(Maze& o, CEditParamValue& value) {
    value.SetObjectRef(o.m_Arrows[Index].Peek());
    return true;
}
bool SetNothing(Maze&, const CEditParamValue&) { return false; }

bool GetShade(Maze& o, CEditParamValue& value) {
    value.SetFileName(o.m_strShadeTexFilename.GetText(), kShadeFilter, sizeof(kShadeFilter));
    return true;
}
bool SetShade(Maze& o, const CEditParamValue& value) {
    o.m_strShadeTexFilename.Assign(value.m_strValue);
    // The texture is loaded again at once, so a new name shows without a full resource load.
    o.ReloadShade();
    return true;
}
bool GetWalk(Maze& o, CEditParamValue& value) {
    value.SetFileName(o.m_strWalkSndFilename.GetText(), CGMiniGameLevelObject::kSoundFilter,
                      sizeof(CGMiniGameLevelObject::kSoundFilter));
    return true;
}
bool SetWalk(Maze& o, const CEditParamValue& value) {
    o.m_strWalkSndFilename.Assign(value.m_strValue);
    return true;
}
bool GetHelp(Maze&, CEditParamValue& value) {
    value.SetText(kHelpKey);
    return true;
}
// The member pointer is a template argument, so one function serves both animation rows.
template <auto Field>
bool SetAnimation(Maze& o, const CEditParamValue& value) {
    return GameFields_TakeAnimation(value, o.*Field);
}

}  // namespace

const CPropertyRowTable& CGGameDarkMazeLevelObject::GetPropertyRows() {
    using O = CGGameDarkMazeLevelObject;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    // Setters with side effects sit behind these rows: rows and columns rebuild the grid, and the
    // shade sizes and the button distance run Layout because their rectangles and places are
    // derived. The Reset button here runs NewMaze and closes all walls, unlike the reset commands
    // at the top, which only restart the game.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GameDarkMaze"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Bool, &O::m_blEditingMode>(u"m_blEditingMode", u"Editing Mode"),
        R::Field<nEPT_Float, &O::m_fTileWidth>(u"m_fTileWidth", u"Tile Width"),
        R::Field<nEPT_Float, &O::m_fTileHeight>(u"m_fTileHeight", u"Tile Height"),
        R::CheckedInt<&O::GetRows, &O::SetRows>(u"m_nRows", u"Rows"),
        R::CheckedInt<&O::GetColumns, &O::SetColumns>(u"m_nCols", u"Cols"),
        R::Custom<nEPT_Object, &G::GetObject<&O::m_pChipRunAnim>, &SetAnimation<&O::m_pChipRunAnim>>(
            u"m_pChipRunAnim", u"ChipRunAnim"),
        R::Custom<nEPT_Object, &G::GetObject<&O::m_pChipStandAnim>, &SetAnimation<&O::m_pChipStandAnim>>(
            u"m_pChipStandAnim", u"ChipStandAnim"),
        R::Field<nEPT_Int, &O::m_nStartRow>(u"m_nStartRow", u"StartRow"),
        R::Field<nEPT_Int, &O::m_nStartCol>(u"m_nStartCol", u"StartCol"),
        R::Custom<nEPT_Float, &SpeedGet, &SpeedSet>(u"m_fChipSpeed", u"ChipSpeed(Cell/s)"),
        R::Field<nEPT_Int, &O::m_nFinishRow>(u"m_nFinishRow", u"FinishRow"),
        R::Field<nEPT_Int, &O::m_nFinishCol>(u"m_nFinishCol", u"FinishCol"),
        R::Custom<nEPT_FileName, &GetShade, &SetShade>(u"m_strShadeTexFilename", u"ShadeFilename"),
        R::Field<nEPT_Float, &O::m_fShadeWidth>(u"m_fShadeWidth", u"ShadeWidth").Then(R::Run<&O::Layout>),
        R::Field<nEPT_Float, &O::m_fShadeHeight>(u"m_fShadeHeight", u"ShadeHeight").Then(R::Run<&O::Layout>),
        R::Plain(u"m_pOnLoseEvents", nEPT_None, nullptr),
        R::Custom<nEPT_FileName, &GetWalk, &SetWalk>(u"m_strWalkSndFilename", u"WalkSndFilename"),
        R::Custom<nEPT_Object, &GetArrow<kArrowLeft>, &SetNothing>(u"m_pBtnLeft", u"Button Left"),
        R::Custom<nEPT_Object, &GetArrow<kArrowRight>, &SetNothing>(u"m_pBtnRight", u"Button Right"),
        R::Custom<nEPT_Object, &GetArrow<kArrowUp>, &SetNothing>(u"m_pBtnUp", u"Button Up"),
        R::Custom<nEPT_Object, &GetArrow<kArrowDown>, &SetNothing>(u"m_pBtnDown", u"Button Down"),
        R::Field<nEPT_Float, &O::m_fButtonsDeltaPos>(u"m_fButtonsDeltaPos", u"ButtonsDeltaPos")
            .Then(R::Run<&O::Layout>),
        R::Custom<nEPT_Object, &G::GetObject<&O::m_pOnChipPS>, &G::SetParticles<&O::m_pOnChipPS>>(u"m_pOnChipPS",
                                                                                                 u"OnChipPS"),
        R::Custom<nEPT_HelpText, &GetHelp>(u"str_object_help", u"Help"),
        R::Button<&O::Init>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::Button<&O::NewMaze>(u"m_btnReset", u"Reset"),
        R::End(u"__GameDarkMaze"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
