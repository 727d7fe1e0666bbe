// Box pushing: a player steps and pushes boxes onto targets.
#include "minigames/cellgrids/CGSokobanPuzzleLevelObject.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "audio/CGBassSound.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/cellgrids/CellGridPieces.h"
#include "minigames/cellgrids/CellGridRecords.h"
#include "minigames/cellgrids/CellGridRows.h"
#include "minigames/cellgrids/CellGridRules.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// Each value is a separate bit, so the open sides of the player are combined with | into the one
// mask m_nOpenDirections and tested again with &.
constexpr int32_t kDirections[] = {ECellDirection_Up, ECellDirection_Down, ECellDirection_Left, ECellDirection_Right};

// The palette index of each arrow's first state (blocked), in drawing order.
struct SArrow {
    int32_t direction;
    // Each arrow owns four palette entries in a row from here, and DrawArrows adds 0 to 3 for the
    // state. The runs must not overlap: left has 2 to 5, right 6 to 9.
    int32_t first;
};
constexpr SArrow kArrows[] = {
    {ECellDirection_Left, 2}, {ECellDirection_Right, 6}, {ECellDirection_Up, 10}, {ECellDirection_Down, 14}};

// Moves one component toward its target with a companion; true when it
// reached or passed the target (and was snapped to it). A component or
// target that is not finite is put on its target at once, since no step of
// time brings it there; a step too small for the value's precision still
// moves it (Wait_MotionStep).
bool Advance(float& value, float& companion, float target, float step) {
    if (!std::isfinite(value) || !std::isfinite(target)) {
        value = target;
        return true;
    }
    // Example: value 10, target 12 and step 3 give 13, which is past the target, so value is
    // snapped to 12. The companion still moves the full 3 and is not snapped.
    if (value < target) {
        value = Wait_MotionStep(value, step);
        companion += step;
        if (value < target) return false;
    } else if (value > target) {
        value = Wait_MotionStep(value, -step);
        companion -= step;
        if (value > target) return false;
    } else {
        // A component that starts on its target reports false, because a straight step leaves one
        // axis unchanged and that axis must not end the motion.
        return false;
    }
    value = target;
    return true;
}

}  // namespace

CGSokobanPuzzleLevelObject::CGSokobanPuzzleLevelObject()
    : CGMiniGameLevelObject(kKind, u"sokoban_", kFlags, kAvailableFlags, {}) {}

// The qualified name makes plain that this class's own CleanUp runs, as virtual dispatch in a
// destructor does not reach a derived class.
CGSokobanPuzzleLevelObject::~CGSokobanPuzzleLevelObject() { CGSokobanPuzzleLevelObject::CleanUp(); }

void CGSokobanPuzzleLevelObject::CleanUp() {
    DropEffectsAndSounds();
    m_arrCells.Free();
    m_arrGeometries.RemoveAll();
    // The sides go to 0 together with the freed cells, which keeps the rule that the cell count
    // equals columns x rows, the rule TransferScalars checks.
    m_dwNumColumns = 0;
    m_dwNumRows = 0;
    m_blMoving = false;
    m_fStepSpan = 0.0f;
    m_nPushedBoxCell = -1;
    CleanUpKeepingFlags();
    DropContexts();
}

int32_t CGSokobanPuzzleLevelObject::GetPropertyClassID(const char16_t* name) {
    return CellGrid_IsEffectName(name) ? 1 : 0;
}

// ---- Board ----

void CGSokobanPuzzleLevelObject::Layout() {
    // Avoids a division by zero; the cell sizes then keep their former values.
    if (m_dwNumColumns == 0 || m_dwNumRows == 0) return;
    // The margin is taken once off the whole width, not once per side. A rect 640 wide with a
    // margin of 40 and 10 columns gives cells 60 wide.
    m_fCellSizeX = ((m_rcGame.right - m_rcGame.left) - m_fMarginH) / static_cast<float>(m_dwNumColumns);
    m_fCellSizeY = ((m_rcGame.bottom - m_rcGame.top) - m_fMarginV) / static_cast<float>(m_dwNumRows);
}

bool CGSokobanPuzzleLevelObject::Resize(int32_t columns, int32_t rows) {
    // Both sides are tested before anything changes, so a refused size leaves the board as it was.
    if (!CellGrid_SideFits(*this, columns) || !CellGrid_SideFits(*this, rows)) return false;
    // Only a changed pair rebuilds the cells, and then nothing of the old layout is carried over:
    // going from 6 x 6 to 7 x 6 gives 42 walls. The same pair again keeps the cells and just lays
    // them out.
    if (columns != m_dwNumColumns || rows != m_dwNumRows) {
        m_dwNumColumns = columns;
        m_dwNumRows = rows;
        m_arrCells.Free();
        m_arrCells.AddCount(columns * rows);
        for (int32_t& value : m_arrCells) value = kWall;
    }
    Layout();
    return true;
}

int32_t CGSokobanPuzzleLevelObject::Neighbour(int32_t cell, int32_t direction) const {
    // Since -1 in gives -1 out, calls can be chained to look two cells ahead without a test in
    // between.
    if (cell < 0 || cell >= m_arrCells.GetCount()) return -1;
    return Placement_CellNeighbour(cell, direction, m_dwNumColumns, m_dwNumRows);
}

int32_t CGSokobanPuzzleLevelObject::CellValue(int32_t cell) const {
    // A value of 0 has no bit set, so a cell off the board is neither wall, floor, box nor target
    // to the callers' tests.
    if (cell < 0 || cell >= m_arrCells.GetCount()) return 0;
    return m_arrCells.GetItems()[cell];
}

CGVector3 CGSokobanPuzzleLevelObject::CellCentre(int32_t cell) const {
    // Without columns a cell has no place: the origin stands for it.
    if (m_dwNumColumns <= 0) return {};
    // Cells are numbered row by row. With 8 columns, cell 19 is row 2, column 3; with cells of 50
    // x 50 its centre is (175, 125).
    const int32_t r = cell / m_dwNumColumns;
    const int32_t c = cell - r * m_dwNumColumns;
    return {m_fCellSizeX * static_cast<float>(c) + m_fCellSizeX * 0.5f,
            static_cast<float>(r) * m_fCellSizeY + m_fCellSizeY * 0.5f, 0.0f};
}

// Fills the mask from the present cells and player cell, so it has to run again after either
// changes. A side is open when the next cell is free, or holds a box with a free cell behind it;
// two boxes in a row therefore block.
void CGSokobanPuzzleLevelObject::ComputeOpenDirections() {
    m_nOpenDirections = 0;
    for (int32_t d : kDirections) {
        const int32_t n = Neighbour(m_nPlayerCell, d);
        if (n < 0) continue;
        const int32_t beyond = Neighbour(n, d);
        const bool walk = (CellValue(n) & kFree) != 0;
        const bool push = (CellValue(n) & kBox) != 0 && beyond >= 0 && (CellValue(beyond) & kFree) != 0;
        if (walk || push) m_nOpenDirections |= d;
    }
}

bool CGSokobanPuzzleLevelObject::AllTargetsFilled() const {
    // A board without targets runs through the loop and counts as filled.
    for (int32_t value : m_arrCells) {
        if ((value & kTarget) != 0 && (value & kBox) == 0) return false;
    }
    return true;
}

// ---- Play ----

void CGSokobanPuzzleLevelObject::PlacePlayerAtStart() {
    m_nPlayerCell = m_nStartPointID;
    m_vPlayer = CellCentre(m_nStartPointID);
    MeasureStep();
    // Stands for no direction; the click handler accepts only values above 0.
    m_nPointedDirection = -1;
    for (int32_t& value : m_arrCells) {
        // The cell becomes free floor and keeps its other bits: a box on its start goes from 12 to
        // 6, a box on a target from 24 to 18. The kept kBoxStart bit is what lets Init put the
        // boxes back.
        if ((value & kBox) != 0) value = (value & ~kBox) | kFree;
    }
}

void CGSokobanPuzzleLevelObject::Init() {
    // The order matters: the player's place needs the new cell sizes, the boxes return only after
    // the old ones are taken off, and the open directions are read from the finished board.
    Layout();
    PlacePlayerAtStart();
    m_blMoving = false;
    m_blSolved = false;
    for (int32_t& value : m_arrCells) {
        if ((value & kBoxStart) != 0) value = kBoxStart | kBox;
    }
    ComputeOpenDirections();
}

void CGSokobanPuzzleLevelObject::Skip() {
    PlacePlayerAtStart();
    for (int32_t& value : m_arrCells) {
        // PlacePlayerAtStart has just cleared the boxes, so the only ones left on the board are
        // those put here, one on each target.
        if ((value & kTarget) != 0) value = kTarget | kBox;
    }
    PlaySound(m_pEffectSound.Peek());
    Complete();
    m_blSolved = true;
}

void CGSokobanPuzzleLevelObject::ResetGame() {
    // Init clears the solved flag, so without this test a reset would reopen a finished game.
    if (m_blSolved) return;
    PlaySound(m_pResetSound.Peek());
    Init();
}

bool CGSokobanPuzzleLevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (m_blSolved) return true;
    const CGVector3 origin = BoardOrigin();
    // The direction is taken from the player's drawn place to the mouse. It stays until the next
    // mouse move, so repeated clicks with a still mouse go on stepping the same way.
    m_nPointedDirection = CellGrid_PointedDirection(x - (origin.x + m_vPlayer.x), y - (origin.y + m_vPlayer.y));
    return true;
}

// Changes the board at once and leaves the drawing to catch up: the cells and the player's cell
// already hold the result, while m_vPlayer and m_vPushedBox slide there over the next updates. The
// open directions stay those of the old cell until the step ends, which is why clicks are refused
// while moving.
void CGSokobanPuzzleLevelObject::TryStep(int32_t direction) {
    const int32_t a = Neighbour(m_nPlayerCell, direction);
    if (a < 0) return;
    const int32_t b = Neighbour(a, direction);
    int32_t* cells = m_arrCells.GetItems();
    if ((cells[a] & kFree) != 0) {
        m_vTarget = CellCentre(a);
    } else if ((cells[a] & kBox) != 0 && b >= 0 && (cells[b] & kFree) != 0) {
        m_vTarget = CellCentre(a);
        // The pushed box starts at the centre of the cell the player is entering and is then moved
        // by the player's own steps, which keeps it one cell ahead.
        m_vPushedBox = m_vTarget;
        m_nPushedBoxCell = b;
        // Only the box and free bits change places, so starts and targets survive a push. Pushing
        // a box off its start onto a target turns the start from 12 to 6 and the target from 18 to
        // 24.
        cells[b] = (cells[b] & ~kFree) | kBox;
        cells[a] = (cells[a] & ~kBox) | kFree;
    } else {
        return;
    }
    PlaySound(m_pEffectSound.Peek());
    m_nPlayerCell = a;
    // Has to follow the choice of target and come before the player moves, since it measures from
    // the player's present place to m_vTarget.
    MeasureStep();
    m_blMoving = true;
    m_blArrowMoving = true;
}

void CGSokobanPuzzleLevelObject::EditCell(float x, float y) {
    // Written as a negated comparison so that a cell size that is not a number is refused too, as
    // well as zero before the divisions below.
    if (!HitTest(x, y, nullptr) || !(m_fCellSizeX > 0.0f) || !(m_fCellSizeY > 0.0f)) return;
    const CGVector2 point = BoardPoint(x, y);
    const float c = std::trunc(point.x / m_fCellSizeX);
    const float r = std::trunc(point.y / m_fCellSizeY);
    // The range is tested while the values are still floats, because converting a float that does
    // not fit an int32_t is undefined. It also refuses a point inside the rect but beyond the last
    // column or row, where the margin is.
    if (!(c >= 0.0f && c < static_cast<float>(m_dwNumColumns) && r >= 0.0f && r < static_cast<float>(m_dwNumRows))) {
        return;
    }
    const int32_t cell = static_cast<int32_t>(r) * m_dwNumColumns + static_cast<int32_t>(c);
    if (cell >= m_arrCells.GetCount()) return;
    int32_t& value = m_arrCells.GetItems()[cell];
    // The cycle in values is 1, 2, 12, 18, then 2 again as the start; a click on the start cell
    // then makes it a wall instead of giving it a box. Apart from walls the tests are for exact
    // values, so a cell altered by play, such as 6 or 24, is left alone.
    if ((value & kWall) != 0) {
        value = kFree;
    } else if (value == kFree) {
        value = cell == m_nStartPointID ? kWall : kBoxStart | kBox;
    } else if (value == (kBoxStart | kBox)) {
        value = kTarget | kFree;
    } else if (value == (kTarget | kFree)) {
        value = kFree;
        m_nStartPointID = cell;
        m_nPlayerCell = cell;
        m_vPlayer = CellCentre(cell);
        MeasureStep();
    }
}

void CGSokobanPuzzleLevelObject::MeasureStep() { m_fStepSpan = CellGrid_MotionSpan(m_vPlayer, m_vTarget); }

bool CGSokobanPuzzleLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    // The test for above 0 is needed besides the mask test: -1 has every bit set and would match
    // any open side.
    const bool canStep = !m_blSolved && !m_blMoving && m_nPointedDirection > 0;
    if (canStep && (m_nOpenDirections & m_nPointedDirection) != 0) TryStep(m_nPointedDirection);
    // Runs after the step, so in edit mode one click can both step the player and change a cell.
    if (m_blEditMode) EditCell(x, y);
    return true;
}

bool CGSokobanPuzzleLevelObject::MoveStep(float step) {
    // A speed that cannot move the player puts it on its target at once.
    if (!CellGrid_SpeedMoves(m_fSpeed)) {
        // The companion box is not moved here; Update ends the step in the same call and the box
        // is then drawn from its cell.
        m_vPlayer.x = m_vTarget.x;
        m_vPlayer.y = m_vTarget.y;
        return true;
    }
    bool ended = Advance(m_vPlayer.x, m_vPushedBox.x, m_vTarget.x, step);
    // Advance stands before the || so that y is moved even when x has already ended the step.
    ended = Advance(m_vPlayer.y, m_vPushedBox.y, m_vTarget.y, step) || ended;
    // A player already on its target (a step of no length) ends the step.
    return ended || (m_vPlayer.x == m_vTarget.x && m_vPlayer.y == m_vTarget.y);
}

bool CGSokobanPuzzleLevelObject::Update(int32_t frameId, float seconds) {
    const bool result = CGLevelObject::Update(frameId, seconds);
    // A step of a cell, or over the span the step started or was read with,
    // ends within the longest motion, whatever the speed.
    const float span = std::max({std::fabs(m_fCellSizeX), std::fabs(m_fCellSizeY), m_fStepSpan});
    if (m_blMoving && MoveStep(Wait_MotionRate(m_fSpeed, span) * seconds)) {
        m_blMoving = false;
        m_blArrowMoving = false;
        ComputeOpenDirections();
        // Hands the box back to the drawing by cells, which also drops any overshoot of
        // m_vPushedBox.
        m_nPushedBoxCell = -1;
        // The cells were filled when the step began, but the test waits for its end so that the
        // last box is seen to arrive before the game completes.
        if (AllTargetsFilled()) {
            Complete();
            m_blSolved = true;
        }
    }
    if (m_pPSSelectEffect) m_pPSSelectEffect->Update(seconds, nullptr, nullptr);
    return result;
}

void CGSokobanPuzzleLevelObject::ExecuteEvent(CGEvent* event) {
    static constexpr const char16_t* kTexts[] = {u"skip_btn", u"reset", u"show_cursor", u"hide_cursor"};
    static constexpr SCommandTexts kAccepted{kTexts, 4, false, u"skip_btn"};
    // The index i is the position in kTexts, so the texts and these tests must be changed
    // together: 2 shows the player and 3 hides it.
    const bool handled = CellGrid_Command(event, kAccepted, [this] { Skip(); }, [this](int32_t i) {
        if (i == 0) Skip();
        if (i == 1) ResetGame();
        if (i >= 2) m_blShowPlayer = i == 2;
    });
    if (!handled) CGLevelObject::ExecuteEvent(event);
}

// ---- Drawing and resources ----

CGExpSimpleGeometryR* CGSokobanPuzzleLevelObject::Geometry(int32_t index) const {
    // Callers test for null, so a palette with fewer entries draws the parts it has.
    if (index < 0 || index >= m_arrGeometries.GetCount()) return nullptr;
    return m_arrGeometries.GetItems()[index]->m_pGeometry.Peek();
}

void CGSokobanPuzzleLevelObject::DrawArrows(CGERenderer* renderer) {
    for (const SArrow& arrow : kArrows) {
        int32_t index = arrow.first;
        if ((m_nOpenDirections & arrow.direction) != 0) {
            const bool pointed = arrow.direction == m_nPointedDirection;
            // For the left arrow, first index 2: blocked draws 2, open 3, open and pointed at 4,
            // and the same during a step 5.
            index += pointed ? (m_blArrowMoving ? 3 : 2) : 1;
        }
        if (CGExpSimpleGeometryR* geometry = Geometry(index)) geometry->Render(renderer);
    }
}

bool CGSokobanPuzzleLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    // Paired with PopOrigin at the end; a return added in between would leave the origin pushed.
    PushOrigin(renderer, CellGrid_RectCentre(m_vPos, m_rcGame), true);
    const float alpha = GetEffectiveAlpha();
    const CGVector3 corner{m_rcGame.left, m_rcGame.top, 0.0f};
    auto at = [&](const CGVector3& p) { return CGVector3{corner.x + p.x, corner.y + p.y, p.z}; };
    if (CGExpSimpleGeometryR* box = Geometry(0)) {
        // Boxes share one look, so one batch keeps their order.
        auto addBox = [&](const CGVector3& p) {
            CGMatrix place;
            place.SetTranslationV(at(p));
            m_Boxes.Add(renderer, box, place);
        };
        for (int32_t i = 0; i < m_arrCells.GetCount(); ++i) {
            // While a box slides, its new cell already has the kBox bit. Skipping that cell keeps
            // the box from being drawn twice, at its goal and on its way.
            if ((m_arrCells.GetItems()[i] & kBox) == 0 || i == m_nPushedBoxCell) continue;
            addBox(CellCentre(i));
        }
        if (m_nPushedBoxCell != -1) addBox(m_vPushedBox);
        m_Boxes.Draw(renderer);
    }
    CGExpSimpleGeometryR* player = Geometry(1);
    if (m_blShowPlayer && player) {
        CellGrid_DrawAt(renderer, at(m_vPlayer), 0.0f, [&] {
            player->Render(renderer);
            DrawArrows(renderer);
        });
    }
    if (m_blDrawRect) CellGrid_DrawOutline(renderer, m_rcGame, alpha);
    if (m_blEditMode) {
        renderer->ApplyTransforms();
        for (int32_t i = 0; i < m_arrCells.GetCount(); ++i) {
            const int32_t value = m_arrCells.GetItems()[i];
            // The wall test comes first, so a cell with both bits shows as a wall. A colour of 0
            // means no overlay, which leaves plain floor and boxes unmarked.
            const uint32_t color = (value & kWall) != 0 ? 0x80FF8040u : (value & kTarget) != 0 ? 0x808080FFu : 0u;
            if (color == 0) continue;
            const CGVector3 c = at(CellCentre(i));
            const CGRect rect{c.x - m_fCellSizeX * 0.5f, c.y - m_fCellSizeY * 0.5f, c.x + m_fCellSizeX * 0.5f,
                              c.y + m_fCellSizeY * 0.5f, 0.0f};
            m_EditCells.Add(rect, ColorARGB_ScaleAlpha(color, alpha), 0.0f, 0.0f, 1.0f, 1.0f);
        }
        m_EditCells.Draw(renderer, nullptr);
    }
    PopOrigin(renderer);
    return false;
}

// ---- Records ----

// The fields from the name through the cells. A cell count other than
// columns x rows fails the transfer.
bool CGSokobanPuzzleLevelObject::TransferScalars(CRecordTransfer& t) {
    CellGrid_TransferFrame(t, *this, &m_blSolved);
    t.Int32(m_nStartPointID);
    t.Float(m_fSpeed);
    t.ValueList(m_arrCells);
    // The product is formed in 64 bits because the sides may come from a record, and two large
    // ones would overflow an int32_t.
    return t.Check(m_arrCells.GetCount() == int64_t{m_dwNumColumns} * m_dwNumRows);
}

// The level record after the base's: the scalars, the palette, the
// effects, the sound names and, from version 2, whether the player shows.
bool CGSokobanPuzzleLevelObject::TransferRecord(CRecordTransfer& t, bool createNow) {
    // The order of the calls is the layout of the record, for reading and writing alike, and the
    // && chain stops at the first failure. The version comes first because the last field depends
    // on it; a version 1 record leaves m_blShowPlayer unchanged.
    return t.Version() && TransferScalars(t) && EnvGeometry_TransferList(t, m_arrGeometries, m_pRenderer, createNow) &&
           GameFields_ParticlePair(t, m_pPSEffect, m_pPSSelectEffect, m_pRenderer, createNow) &&
           t.String(m_strSndFilename) && t.String(m_strSndResetFilename) && (!t.From(2) || t.Bool(m_blShowPlayer));
}

// From version 3 the saved state (and the level record of a game under
// way) ends with the player as played: its cell, place and step
// (TransferPlay). A step read goes on toward the centre of the player's
// cell (ResumePlay).
constexpr int32_t kPlayedStateVersion = 3;

bool CGSokobanPuzzleLevelObject::PlayUnderWay() const {
    if (m_blSolved || m_blMoving || m_nPlayerCell != m_nStartPointID) return true;
    // A box and a box start must occur together in an untouched cell. A box pushed away leaves 6,
    // a start without a box, and its new cell has a box without a start; either one shows play.
    return std::any_of(m_arrCells.begin(), m_arrCells.end(),
                       [](int32_t value) { return ((value & kBox) != 0) != ((value & kBoxStart) != 0); });
}

void CGSokobanPuzzleLevelObject::ResumePlay() {
    Layout();
    if (m_blMoving) {
        // A step always heads for the centre of the cell the player steps
        // to, so that centre is the target; the player goes on from where it
        // was read, as fast as brings it there within the longest motion.
        m_vTarget = CellCentre(m_nPlayerCell);
        MeasureStep();
    }
    // The arrow state is not in the record, so it is derived from the step. The pointed direction
    // is dropped as well, and clicks do not step until the mouse moves.
    m_blArrowMoving = m_blMoving;
    m_nPointedDirection = -1;
    ComputeOpenDirections();
}

// One function serves both reading and writing, so the two cannot drift apart. The fields have no
// markers of their own; a change in their order or number needs a new version.
bool CGSokobanPuzzleLevelObject::TransferPlay(CRecordTransfer& t) {
    t.Int32(m_nPlayerCell);
    t.Vector3(m_vPlayer);
    t.Vector3(m_vTarget);
    t.Vector3(m_vPushedBox);
    t.Int32(m_nPushedBoxCell);
    t.Bool(m_blMoving);
    return t.Ok();
}

bool CGSokobanPuzzleLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    // The state is always written at the played version, even for a game at its start, unlike the
    // level record.
    CRecordTransfer t = CRecordTransfer::Writer(*state, kPlayedStateVersion);
    t.Version();
    TransferScalars(t);
    t.String(m_strSndFilename);
    t.String(m_strSndResetFilename);
    // Count, player flag and positions follow in the order LoadState reads them. The looks of the
    // geometries and effects go to the second file instead.
    int32_t count = m_arrGeometries.GetCount();
    t.Int32(count);
    t.Bool(m_blShowPlayer);
    CellGrid_WritePositions(t, m_arrGeometries);
    TransferPlay(t);
    // Kept apart from the return so that the second file is written even if the transfer to the
    // first has failed.
    const bool looks =
        CellGrid_WriteSceneryLooks(second, kRecordVersion, m_pPSEffect, m_pPSSelectEffect, m_arrGeometries);
    return t.Ok() && looks;
}

bool CGSokobanPuzzleLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                           bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t count = 0;
    bool read = t.Version() && TransferScalars(t) && t.String(m_strSndFilename) && t.String(m_strSndResetFilename);
    // Waits until both sound names are read; after a failed read there is nothing sure to fetch.
    if (read) FetchSounds();
    read = read && t.Count(count, 12) && t.Check(Placement_ListCountFits(count)) && t.Bool(m_blShowPlayer);
    read = read && CellGrid_ReadPositions(t, m_arrGeometries, count);
    // From version 3 the player as played; older states start the game anew.
    const bool played = read && t.From(kPlayedStateVersion);
    // Replaces the result, so a state cut short within the player's fields fails as a whole and is
    // not half resumed.
    if (played) read = TransferPlay(t);
    const bool resources = IsOpen(second);
    read = read && CellGrid_ReadSceneryLooks(second, m_pPSEffect, m_pPSSelectEffect, m_arrGeometries, renderer,
                                             loadResources);
    if (!ReadIntactOrCleanUp(read)) return false;
    // A played state goes on as read. An older one starts anew only when the second file is open;
    // Init then also clears the solved flag that was read.
    if (played) {
        ResumePlay();
    } else if (resources) {
        Init();
    }
    TrustSolvedFlag();
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGSokobanPuzzleLevelObject::GetPropertyRows() {
    using O = CGSokobanPuzzleLevelObject;
    using R = TCellGridRows<O>;
    static constexpr SPropertyRow kGroup[] = {R::Group(u"Sokoban Puzzle Level Object")};
    // Changing the start point runs Init, so an edit restarts the game with the player on the new
    // cell. The speed needs no such call, as Update reads it afresh each time.
    static constexpr SPropertyRow kPlay[] = {
        R::Field<nEPT_Int, &O::m_nStartPointID>(u"m_nStartPointID", u"Start point ID").Then(R::template Run<&O::Init>),
        R::Field<nEPT_Float, &O::m_fSpeed>(u"m_fSpeed", u"Speed"),
    };
    static constexpr SPropertyRow kLooks[] = {
        R::Plain(u"m_arrGeometries", nEPT_Array, u"Geometries"),
    };
    static constexpr SPropertyRow kTail[] = {
        R::End(u"__Sokoban Puzzle Level Object"),
    };
    // The joined order is the order of the rows. Several rows act on the game when set: the sides
    // go through Resize, which walls a board of changed size, and the margins run Layout.
    static constexpr auto kRows =
        PropertyRows_Join(kGroup, R::Place(), R::template ResizedSides<&O::Resize>(), R::template Margins<&O::Layout>(),
                          R::CellSizes(), kPlay, R::DrawAndEdit(), R::EffectsAndSounds(), kLooks,
                          R::template PlayButtons<&O::Init>(), kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
