// The turn-and-drop tile matrix.
#include "minigames/boards/CGGameRotateMatchLevelObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/CGBassSound.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/RecordIO.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/boards/BoardPieceLooks.h"
#include "minigames/common/GameRecordVector.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Match = CGGameRotateMatchLevelObject;

// TransferCells hands this size to the record helper and asserts that it equals sizeof(SCell), so
// a field added to SCell stops the build until the record layout is dealt with.
constexpr uint32_t kCellBytes = 12;
// The colour of blocked cells in edit mode.
constexpr uint32_t kBlockedColour = 0x8000FF80u;

// Indexed by the same kGeom constants as m_Geometry: GeometryRow<G> pairs name G with geometry G.
// The order has to follow those constants, or a property name would edit another look.
constexpr const char16_t* kGeometryNames[Match::kGeometries] = {
    u"m_pGeomCellStatic", u"m_pGeomCellMovable", u"m_pGeomMtrxBase",   u"m_pGeomGear_1",
    u"m_pGeomGear_2",     u"m_pGeomArrowLeft",   u"m_pGeomArrowRight",
};

// An unset geometry draws nothing, which lets Render pass Peek() results on unchecked.
void DrawGeometry(CGExpSimpleGeometryR* geometry, CGERenderer* renderer, float alpha) {
    if (!geometry) return;
    geometry->SetAlpha(alpha);
    geometry->Render(renderer);
}

// Leaves a matrix pushed on the renderer's stack; the caller owes one PopWorldMatrix for each
// call.
void PushMatchMatrix(CGERenderer* renderer, const CGMatrix& matrix) {
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(matrix);
}

}  // namespace

CGGameRotateMatchLevelObject::CGGameRotateMatchLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"mg_rotate_match_", kFlags, kAvailableFlags, kOriginPosition) {
    m_vPos = {683.0f, 309.0f, 0.0f};
    // The rectangle is 670 by 670 and symmetric about 0, so it is centred on m_vPos, the point
    // from which the mouse code also measures.
    m_rcGame = {-335.0f, -335.0f, 335.0f, 335.0f, 0.0f};
}

CGGameRotateMatchLevelObject::~CGGameRotateMatchLevelObject() { CGGameRotateMatchLevelObject::CleanUp(); }

// Answers the class an object property expects. A null name gives 0; names other than the
// geometries and the two cursors fall through to CGLevelObject.
int32_t CGGameRotateMatchLevelObject::GetPropertyClassID(const char16_t* name) {
    if (!name) return 0;
    for (const char16_t* geometry : kGeometryNames) {
        if (Str_Compare(name, geometry) == 0) return CGExpSimpleGeometryR::kClassID;
    }
    if (Str_Compare(name, u"m_pAnimCursorLeft") == 0 || Str_Compare(name, u"m_pAnimCursorRight") == 0) {
        return CGSpriteAnimation::kClassID;
    }
    return CGLevelObject::GetPropertyClassID(name);
}

const SPuzzleCommands& CGGameRotateMatchLevelObject::Commands() const {
    static constexpr SPuzzleCommand kTexts[] = {
        {u"skip_btn", kActionSkip},
        {u"btn_skip", kActionSkip},
        {u"reset", kActionReset},
        {u"btn_reset", kActionReset},
    };
    // The 4 is the number of rows in kTexts and has to change with them. Both tables are static,
    // so the returned reference stays valid after the call.
    static constexpr SPuzzleCommands kCommands{kTexts, 4, true, false};
    return kCommands;
}

// A solved matrix ignores the reset; from any other state, a running turn or fall included, the
// game starts over through Init.
void CGGameRotateMatchLevelObject::ResetPuzzle() {
    if (m_nState != kSolved) Init();
}

void CGGameRotateMatchLevelObject::CleanUp() {
    for (auto& geometry : m_Geometry) geometry.Release();
    for (auto& cursor : m_Cursor) {
        if (cursor) cursor->Clear();
        cursor.Release();
    }
    DropSound(m_pRotateSound);
    DropSound(m_pFixSound);
    // The cells go but this method leaves m_nMatrixSize as it is. With n above 0 the count is then
    // no longer n x n: Cell answers -1 for each place and StartTurn refuses until Rebuild or a
    // load fills the list.
    m_Cells.clear();
    m_blSolved = false;
    CleanUpKeepingFlags();
    DropContexts();
    m_nFlags = 0x40000006;
    m_nAvailableFlags = 0x58000006;
    m_pGeometryRenderer = nullptr;
}

// The renderer passed in is not handed to the base, which gets null; Load and LoadState keep it in
// m_pGeometryRenderer themselves.
void CGGameRotateMatchLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(nullptr, sound);
}

// Also runs from the property rows of the two file names, so a changed name takes effect at once.
// LoadSound is given no sound manager here, which is why the loads call SetResourceContext first.
void CGGameRotateMatchLevelObject::ReloadSounds() {
    LoadSound(m_pRotateSound, m_strSndRotateMtrxFilename);
    LoadSound(m_pFixSound, m_strSndFixTileFilename);
}

// A refused side leaves the size and the cells as they were. An accepted one discards the whole
// matrix, saved initial and solved kinds included, even if the side is the same as before.
bool CGGameRotateMatchLevelObject::SetMatrixSize(int32_t n) {
    if (n < 0 || n > kMaxSize) {
        LogRefused(u"a matrix side below 0 or above 256");
        return false;
    }
    m_nMatrixSize = n;
    Rebuild();
    return true;
}

bool CGGameRotateMatchLevelObject::SetDropAccel(float accel) {
    // The test has to come before the clamp: comparisons with NaN are false, so std::clamp would
    // pass it through. Infinities are brought to the nearer bound.
    if (std::isnan(accel)) {
        LogRefused(u"a drop acceleration that is no number");
        return false;
    }
    m_fDropAccel = std::clamp(accel, -kRecordReach, kRecordReach);
    return true;
}

void CGGameRotateMatchLevelObject::Rebuild() {
    // The factors are widened before the product is taken. A side of 3 gives 9 default cells, a
    // side of 0 an empty list.
    m_Cells.assign(static_cast<size_t>(m_nMatrixSize) * static_cast<size_t>(m_nMatrixSize), SCell{});
}

// ---- The matrix ----

int32_t CGGameRotateMatchLevelObject::Cell(int32_t row, int32_t col) const {
    // The index is checked against the real count as well, because a record can bring a cell list
    // that does not match n x n. Callers take -1 as "no cell here".
    const int32_t index = CellIndex(row, col, m_nMatrixSize, m_nMatrixSize);
    return index >= 0 && index < static_cast<int32_t>(m_Cells.size()) ? index : -1;
}

// The centre is relative to the middle of the unturned matrix, not to the screen. With n = 3 and
// tiles 100 wide, columns 0, 1 and 2 lie at x = -100, 0 and 100; rows grow with y, the direction
// tiles fall.
CGVector2 CGGameRotateMatchLevelObject::CellCentre(int32_t row, int32_t col) const {
    const float n = static_cast<float>(m_nMatrixSize);
    return {(static_cast<float>(col) + 0.5f) * m_fTileW - m_fTileW * n / 2.0f,
            (static_cast<float>(row) + 0.5f) * m_fTileH - n * m_fTileH / 2.0f};
}

// Returns {column, row}, the reverse of the argument order of Cell. It takes a point in the same
// space as m_vPos: with n = 3 and tiles 100 wide, x = m_vPos.x + 60 gives (150 + 60) / 100 = 2.1,
// so column 2.
std::array<int32_t, 2> CGGameRotateMatchLevelObject::PointToCell(float x, float y) const {
    // Written as a negated "greater than" so that a NaN size is turned away along with 0 and
    // negative ones, before the divisions below.
    if (!(m_fTileW > 0.0f) || !(m_fTileH > 0.0f)) return {-1, -1};
    const float n = static_cast<float>(m_nMatrixSize);
    return {Math_TruncToInt((m_fTileW * n / 2.0f + (x - m_vPos.x)) / m_fTileW),
            Math_TruncToInt((n * m_fTileH / 2.0f + (y - m_vPos.y)) / m_fTileH)};
}

// The solved test of CheckSolution: fixed, blocked and empty cells do not count, so a matrix
// without cells has nothing loose either.
bool CGGameRotateMatchLevelObject::HasLooseTile() const {
    for (const SCell& cell : m_Cells) {
        if (cell.kind == kLoose) return true;
    }
    return false;
}

// Only the sign of `side` matters, and 0 turns right. The call just starts the clock; Update
// counts it up and EndTurn moves the cells. False means no turn began.
bool CGGameRotateMatchLevelObject::StartTurn(int32_t side) {
    if (m_nState != kIdle || m_blEditMode) return false;
    // Checked before the state changes, since TurnCells addresses the list as n x n without going
    // through Cell.
    if (static_cast<int64_t>(m_Cells.size()) != int64_t{m_nMatrixSize} * m_nMatrixSize) {
        LogRefused(u"a cell count other than n x n: the matrix does not turn");
        return false;
    }
    m_fElapsed = 0.0f;
    // Hides the arrow and cursor for the turn; OnMouseMove sets the side again once the matrix is
    // idle.
    m_nHover = 0;
    m_nState = side < 0 ? kTurnLeft : kTurnRight;
    PlaySound(m_pRotateSound.Peek());
    return true;
}

// Turns the matrix a quarter in place, orbit by orbit: each orbit is four cells that take each
// other's places. False leaves the cells untouched.
bool CGGameRotateMatchLevelObject::TurnCells(bool clockwise) {
    const int32_t n = m_nMatrixSize;
    if (static_cast<int64_t>(m_Cells.size()) != int64_t{n} * n) {
        LogRefused(u"a cell count other than n x n: the matrix does not turn");
        return false;
    }
    // Only the kind, the visit mark and the offsets travel.
    auto at = [&](int32_t r, int32_t c) -> SCell& { return m_Cells[static_cast<size_t>(r) * n + c]; };
    // The initial and solved kinds stay with their place, so Init and Skip can write them back
    // whatever number of turns has gone before.
    auto swapMoving = [](SCell& a, SCell& b) {
        std::swap(a.kind, b.kind);
        std::swap(a.visit, b.visit);
        std::swap(a.dx, b.dx);
        std::swap(a.dy, b.dy);
    };
    // i walks the rings inwards and j one side of a ring without its last corner, so each orbit is
    // met once. For n = 3 that is j = 0 and 1, two orbits or 8 cells; the middle cell of an odd
    // side stays put.
    for (int32_t i = 0; i < n / 2; ++i) {
        for (int32_t j = i; j < n - i - 1; ++j) {
            const int32_t k = n - 1 - j;
            const int32_t e = n - 1 - i;
            // The four cells of one orbit: (i, j), (j, e), (e, k), (k, i).
            SCell& a = at(i, j);
            SCell& b = at(j, e);
            SCell& c = at(e, k);
            SCell& d = at(k, i);
            // Three swaps carry four values round. With a, b, c, d holding 1, 2, 3, 4, the
            // clockwise chain leaves 4, 1, 2, 3, so the top left content arrives top right; the
            // other chain leaves 2, 3, 4, 1.
            if (clockwise) {
                // new(r, c) = old(n - 1 - c, r): a <- d <- c <- b <- a.
                swapMoving(a, d);
                swapMoving(d, c);
                swapMoving(c, b);
            } else {
                // new(r, c) = old(c, n - 1 - r): a <- b <- c <- d <- a.
                swapMoving(a, b);
                swapMoving(b, c);
                swapMoving(c, d);
            }
        }
    }
    return true;
}

// Moves loose tiles to their resting cells at once and leaves the visible fall to Fall. A pass
// lowers a tile by one row at most, and no tile can drop more than n - 1 rows, so n passes are
// enough.
void CGGameRotateMatchLevelObject::Settle() {
    const int32_t n = m_nMatrixSize;
    for (int32_t pass = 0; pass < n; ++pass) {
        bool moved = false;
        // Rows go from the bottom up so that a tile leaving its cell makes room for the one above
        // in the same pass, and a stack comes down together.
        for (int32_t row = n - 2; row >= 0; --row) {
            for (int32_t col = 0; col < n; ++col) {
                const int32_t from = Cell(row, col);
                const int32_t to = Cell(row + 1, col);
                // Only a truly empty cell lets a tile in; fixed and blocked cells hold up what
                // lies above them.
                if (from < 0 || to < 0 || m_Cells[from].kind != kLoose || m_Cells[to].kind != kEmpty) continue;
                SCell& a = m_Cells[from];
                SCell& b = m_Cells[to];
                std::swap(a.kind, b.kind);
                std::swap(a.visit, b.visit);
                std::swap(a.dx, b.dx);
                std::swap(a.dy, b.dy);
                // The offset cancels the move on screen. A tile of height 100 that drops two rows
                // ends with dy = -200 and is still drawn where it started; Fall then brings dy up
                // to 0.
                b.dy -= m_fTileH;
                moved = true;
            }
        }
        if (!moved) return;
    }
}

void CGGameRotateMatchLevelObject::EndTurn() {
    m_fElapsed = 0.0f;
    m_nHover = 0;
    // The direction is held only in the state, so it is read before the state becomes kFalling
    // below.
    const bool clockwise = m_nState == kTurnRight;
    // The angle follows only if the cells really turned, which keeps the drawn base and gears in
    // step with the matrix.
    if (TurnCells(clockwise)) m_fAngle += clockwise ? kQuarterTurn : -kQuarterTurn;
    m_fFallSpeed = 0.0f;
    m_fFallTime = 0.0f;
    Settle();
    // Entered even when nothing dropped: the next Fall then finds no tile in the air and goes
    // straight on to FixGroups.
    m_nState = kFalling;
}

// Tiles fall at the speed the drop acceleration builds up; a fall that has
// lasted the longest motion (an acceleration of 0 or next to it) lands.
// A speed read at the float range's end moves a tile no further than a
// float reaches, so its offset stays a number a record carries.
void CGGameRotateMatchLevelObject::Fall(float seconds) {
    // Stays false if no loose tile is above its cell after this step, which is what ends the fall.
    bool stillFalling = false;
    m_fFallTime += seconds;
    const bool landed = m_fFallTime >= kWaitLongestMotion;
    for (SCell& cell : m_Cells) {
        // An offset below 0 means the tile is still in the air. Those at 0 are skipped, so the
        // landing sound plays once per tile and fall.
        if (cell.kind != kLoose || !(cell.dy < 0.0f)) continue;
        cell.dy = std::max(cell.dy + m_fFallSpeed * seconds, std::numeric_limits<float>::lowest());
        if (cell.dy >= 0.0f || landed) {
            // An overshoot is cut to 0, so the tile rests exactly on its cell whatever the frame
            // length.
            cell.dy = 0.0f;
            PlaySound(m_pFixSound.Peek());
        } else {
            stillFalling = true;
        }
    }
    // The speed grows after the tiles have moved, so all tiles of a frame share one speed and
    // stacks keep their spacing. With an acceleration of 1000 and frames of 0.02 s, the first
    // frame moves nothing and leaves a speed of 20; the second moves 0.4.
    m_fFallSpeed += m_fDropAccel * seconds;
    // Groups are judged once the last tile has landed, not as tiles come down one by one.
    if (!stillFalling) FixGroups();
}

// Needed before a first search: the marks are part of a cell's record bytes, so a loaded matrix
// may bring some along.
void CGGameRotateMatchLevelObject::ClearVisits() {
    for (SCell& cell : m_Cells) cell.visit = 0;
}

// Marks for the search: 1 a queued seed, 2 a collected cell.
void CGGameRotateMatchLevelObject::PushRuns(int32_t row, int32_t left, int32_t right, uint8_t kind) {
    // Queues one seed for each stretch of matching, unmarked cells between left and right: with
    // matches in columns 0, 1 and 3, seeds go in at 0 and 3. SearchGroup widens a seed to its full
    // run. A row off the matrix queues nothing, as Cell gives -1.
    bool inRun = false;
    for (int32_t col = left; col <= right; ++col) {
        const int32_t cell = Cell(row, col);
        const bool open = cell >= 0 && m_Cells[cell].kind == kind && m_Cells[cell].visit == 0;
        // An already queued cell ends a run, so the cell after it may get a seed of its own;
        // SearchGroup drops seeds that turn out to be collected.
        if (open && !inRun) {
            m_Cells[cell].visit = 1;
            m_Stack.emplace_back(col, row);
        }
        inRun = open;
    }
}

// The entry for a search on marks of unknown state. The result refers to m_Group and is
// overwritten by the next search; its pairs are (column, row).
const std::vector<std::pair<int32_t, int32_t>>& CGGameRotateMatchLevelObject::FindGroup(int32_t row, int32_t col) {
    ClearVisits();
    return SearchGroup(row, col);
}

// The search proper, on a matrix whose marks are clear; it clears the marks
// it set (every queued cell ends collected), so searches in a row stay
// linear in their groups.
const std::vector<std::pair<int32_t, int32_t>>& CGGameRotateMatchLevelObject::SearchGroup(int32_t row, int32_t col) {
    // A span fill: it takes a seed, widens it to the whole run in its row, collects the run, then
    // seeds the rows above and below. A start off the matrix returns the empty group.
    m_Group.clear();
    m_Stack.clear();
    const int32_t start = Cell(row, col);
    if (start < 0) return m_Group;
    // The group follows the kind of the start cell, whichever that is; it is FixGroups that asks
    // for loose ones only.
    const uint8_t kind = m_Cells[start].kind;
    auto joins = [&](int32_t r, int32_t c) {
        const int32_t cell = Cell(r, c);
        // Cells marked 1 still join, so a run takes in seeds waiting on the stack instead of
        // stopping at them.
        return cell >= 0 && m_Cells[cell].kind == kind && m_Cells[cell].visit != 2;
    };
    m_Cells[start].visit = 1;
    m_Stack.emplace_back(col, row);
    while (!m_Stack.empty()) {
        const auto [c, r] = m_Stack.back();
        m_Stack.pop_back();
        // The seed was taken in by a wider run after it was queued; collecting it again would
        // count its cells twice.
        if (m_Cells[Cell(r, c)].visit == 2) continue;
        int32_t left = c;
        while (joins(r, left - 1)) --left;
        int32_t right = c;
        while (joins(r, right + 1)) ++right;
        for (int32_t x = left; x <= right; ++x) {
            m_Cells[Cell(r, x)].visit = 2;
            m_Group.emplace_back(x, r);
        }
        // The neighbouring rows are scanned strictly between left and right, so cells that touch
        // only at a corner do not connect.
        PushRuns(r - 1, left, right, kind);
        PushRuns(r + 1, left, right, kind);
    }
    for (const auto& [c, r] : m_Group) m_Cells[Cell(r, c)].visit = 0;
    return m_Group;
}

// Runs when a fall is over and turns each large enough group of loose tiles into fixed ones. Tiles
// fixed earlier neither join a group nor add to its size.
void CGGameRotateMatchLevelObject::FixGroups() {
    m_nHover = 0;
    ClearVisits();
    const int32_t n = m_nMatrixSize;
    // Tiles of a group found too small start no search of their own.
    std::vector<bool> seen(m_Cells.size(), false);
    for (int32_t row = 0; row < n; ++row) {
        for (int32_t col = 0; col < n; ++col) {
            const int32_t cell = Cell(row, col);
            if (cell < 0 || m_Cells[cell].kind != kLoose || seen[cell]) continue;
            const auto& group = SearchGroup(row, col);
            // The size itself is enough: with m_nMinGroup at 4, three joined tiles stay loose and
            // four are fixed.
            const bool fix = static_cast<int64_t>(group.size()) >= m_nMinGroup;
            // `group` refers to m_Group, so no other search may run inside this loop. Fixing
            // members during the scan does not cut into later groups, since a group already holds
            // all loose tiles connected to it.
            for (const auto& [c, r] : group) {
                const int32_t member = Cell(r, c);
                seen[member] = true;
                if (fix) m_Cells[member].kind = kFixed;
            }
        }
    }
    // Set whether or not anything was fixed; the next Update makes the matrix idle and checks for
    // the solution.
    m_nState = kSettled;
}

void CGGameRotateMatchLevelObject::CheckSolution() {
    if (m_nState == kSolved || HasLooseTile()) return;
    // The state is set before Solve, so the game already counts as solved while Solve runs; the
    // test above keeps it from running twice.
    m_nState = kSolved;
    Solve();
}

void CGGameRotateMatchLevelObject::TakeReadState() {
    // A solved state that TrustedSolved does not accept becomes kSettled, so the next Update
    // checks the matrix itself and solves it through CheckSolution if no tile is loose.
    if (m_nState == kSolved && !TrustedSolved(true)) m_nState = kSettled;
    m_blSolved = m_nState == kSolved;
}

void CGGameRotateMatchLevelObject::Init() {
    m_fAngle = 0.0f;
    m_fElapsed = 0.0f;
    m_nState = kIdle;
    m_blSolved = false;
    // Puts back the layout kept by SaveInitState, place by place, together with the angle of 0 set
    // above.
    for (SCell& cell : m_Cells) cell.kind = cell.initial;
    ClearCompletion();
}

void CGGameRotateMatchLevelObject::Skip() {
    // A game already completed is left alone, so Solve is not called a second time.
    if (CompletedAsShown(m_nState == kSolved)) return;
    // The layout comes from SaveTrueState, not from playing the turns; a cell whose solved kind
    // was never saved gets the one it was built or read with.
    for (SCell& cell : m_Cells) cell.kind = cell.solved;
    m_nState = kSolved;
    Solve();
}

// Takes the kinds as they stand as the layout Init returns to. The angle is not kept.
void CGGameRotateMatchLevelObject::SaveInitState() {
    for (SCell& cell : m_Cells) cell.initial = cell.kind;
}

// The counterpart for Skip: the present kinds become the layout shown when the game is skipped.
void CGGameRotateMatchLevelObject::SaveTrueState() {
    for (SCell& cell : m_Cells) cell.solved = cell.kind;
}

// ---- Mouse ----

bool CGGameRotateMatchLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_nHover = 0;
    return true;
}

bool CGGameRotateMatchLevelObject::OnMouseMove(float x, float, uint32_t) {
    m_nHover = 0;
    // The half of the screen left of m_vPos.x points left, the rest right, its centre line
    // included; y plays no part. OnMouseLBtnUp splits the sides the same way, so the arrow shown
    // is the turn a click gives.
    if (m_nState == kIdle && !m_blEditMode) m_nHover = x < m_vPos.x ? -1 : 1;
    return true;
}

bool CGGameRotateMatchLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    // In play the button going down does nothing; the turn starts on its release.
    if (!m_blEditMode || m_nState != kIdle) return true;
    const std::array<int32_t, 2> at = PointToCell(x, y);
    // PointToCell gives the column first, hence the swapped indices.
    const int32_t cell = Cell(at[1], at[0]);
    // Each click steps the kind by one and wraps from 3 to 0, so four clicks bring a cell back to
    // where it was.
    if (cell >= 0) m_Cells[cell].kind = static_cast<uint8_t>((m_Cells[cell].kind + 1) % 4);
    return true;
}

bool CGGameRotateMatchLevelObject::OnMouseLBtnUp(float x, float, uint32_t) {
    // No state test is needed here: StartTurn refuses while editing and while a turn or fall is
    // under way.
    StartTurn(x - m_vPos.x < 0.0f ? -1 : 1);
    return true;
}

// ---- Frames ----

bool CGGameRotateMatchLevelObject::Update(int32_t frameId, float seconds) {
    // A true from the base ends the frame here, so neither the cursors nor a turn or fall move on.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    for (auto& cursor : m_Cursor) {
        if (cursor) cursor->Update(seconds, nullptr, nullptr);
    }
    switch (m_nState) {
        case kTurnLeft:
        case kTurnRight:
            m_fElapsed += seconds;
            // The time beyond the turn's end is dropped, not carried into the fall.
            if (Wait_Delay(m_fRotateTime) <= m_fElapsed) EndTurn();
            break;
        case kFalling:
            Fall(seconds);
            break;
        case kSettled:
            // Idle is set first because CheckSolution changes the state only when it finds the
            // matrix solved; with loose tiles left the player can turn again.
            m_nState = kIdle;
            CheckSolution();
            break;
        default:
            break;
    }
    return false;
}

float CGGameRotateMatchLevelObject::TurnDelta() const {
    // The part of the running turn not yet in m_fAngle. At 0.25 s of a 0.5 s turn it is half a
    // quarter, signed by direction. When EndTurn adds the full quarter to m_fAngle this falls to
    // 0, so the sum does not jump.
    if (m_nState != kTurnLeft && m_nState != kTurnRight) return 0.0f;
    // A turn time of 0 or less shows the turn whole until the next update
    // ends it; a turn lasts at most the longest delay.
    const float time = Wait_Delay(m_fRotateTime);
    const float part = time > 0.0f ? m_fElapsed / time : 1.0f;
    return (m_nState == kTurnLeft ? -kQuarterTurn : kQuarterTurn) * part;
}

void CGGameRotateMatchLevelObject::RenderCells(CGERenderer* renderer, float alpha) {
    const int32_t n = m_nMatrixSize;
    for (int32_t row = 0; row < n; ++row) {
        for (int32_t col = 0; col < n; ++col) {
            const int32_t index = Cell(row, col);
            if (index < 0) continue;
            const SCell& cell = m_Cells[index];
            const CGVector2 centre = CellCentre(row, col);
            // Blocked cells show as plain rectangles while editing; in play they have no look and
            // stay invisible.
            if (cell.kind == kBlocked && m_blEditMode) {
                m_Batch.AddRect({centre.x - m_fTileW / 2.0f, centre.y - m_fTileH / 2.0f, centre.x + m_fTileW / 2.0f,
                                 centre.y + m_fTileH / 2.0f, 0.0f},
                                kBlockedColour);
                continue;
            }
            CGExpSimpleGeometryR* look = cell.kind == kFixed   ? m_Geometry[kGeomStatic].Peek()
                                         : cell.kind == kLoose ? m_Geometry[kGeomMovable].Peek()
                                                               : nullptr;
            if (!look) continue;
            // Offsets belong to falling tiles, so a fixed tile is drawn on its cell centre
            // whatever its offsets hold.
            const float dx = cell.kind == kLoose ? cell.dx : 0.0f;
            const float dy = cell.kind == kLoose ? cell.dy : 0.0f;
            CGMatrix move;
            move.SetTranslation(centre.x + dx, centre.y + dy, 0.0f);
            m_Batch.Add(renderer, look, alpha, move);
        }
    }
    // Has to come before Render pops the turn matrix: AddRect gets no renderer, so what was added
    // is drawn here, under the matrix pushed at this moment.
    m_Batch.Flush(renderer);
}

bool CGGameRotateMatchLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, m_vPos, false);
    const float alpha = GetEffectiveAlpha();
    // The arrow and the cursor are drawn only while this flag bit is set; the gears, the base and
    // the tiles do not depend on it.
    const bool enabled = (m_nFlags & 0x4u) != 0;
    if (enabled && m_nHover != 0) {
        DrawGeometry(m_Geometry[m_nHover < 0 ? kGeomArrowLeft : kGeomArrowRight].Peek(), renderer, alpha);
    }
    const float delta = TurnDelta();
    // Base and gears are turned by the whole angle since the start, but the tiles by `delta`
    // alone, because TurnCells has already moved earlier turns into the cells. Using `full` for
    // the tiles would count those turns twice.
    const float full = m_fAngle + delta;
    for (int32_t g = 0; g < 2; ++g) {
        CGExpSimpleGeometryR* gear = m_Geometry[kGeomGear1 + g].Peek();
        if (!gear) continue;
        CGMatrix rotation;
        // The factor scales and directs the gear: at -2 it turns twice as far as the matrix and
        // the other way.
        rotation.SetRotationZ(m_fRotateFactorGear[g] * full);
        CGMatrix move;
        move.SetTranslation(m_vPosGear[g].x, m_vPosGear[g].y, 0.0f);
        CGMatrix placed;
        // Rotation first, then the move, so the gear spins about its own centre; the other order
        // would swing it round the middle of the matrix.
        rotation.Multiply(placed, move);
        PushMatchMatrix(renderer, placed);
        DrawGeometry(gear, renderer, alpha);
        renderer->PopWorldMatrix();
    }
    CGMatrix turned;
    turned.SetRotationZ(full);
    PushMatchMatrix(renderer, turned);
    DrawGeometry(m_Geometry[kGeomBase].Peek(), renderer, alpha);
    renderer->PopWorldMatrix();
    CGMatrix turning;
    turning.SetRotationZ(delta);
    PushMatchMatrix(renderer, turning);
    RenderCells(renderer, alpha);
    renderer->PopWorldMatrix();
    if (enabled && m_nHover != 0) {
        if (CGSpriteAnimation* cursor = m_Cursor[m_nHover < 0 ? 0 : 1].Peek()) {
            cursor->SetAlpha(alpha);
            cursor->Render(renderer);
        }
    }
    PopOrigin(renderer);
    return true;
}

void CGGameRotateMatchLevelObject::ForEachLook(CGERenderer* renderer, int32_t type, int32_t pass) {
    for (auto& geometry : m_Geometry) LookPass_Run(geometry.Peek(), renderer, type, pass);
    for (auto& cursor : m_Cursor) LookPass_Run(cursor.Peek(), renderer, type, pass);
}

// ---- Records ----

bool CGGameRotateMatchLevelObject::TransferSettings(CRecordTransfer& t) {
    // One sequence serves both reading and writing, for level records and saved states alike. The
    // order of these calls is the record format, so moving or inserting one makes existing records
    // unreadable.
    t.String(m_strName);
    t.String(m_strSndRotateMtrxFilename);
    t.String(m_strSndFixTileFilename);
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    t.Int32(m_nMatrixSize);
    // Tiles are laid out and dropped by their size: within reach, so a
    // fall of every row stays a number.
    t.Within(m_fTileW);
    t.Within(m_fTileH);
    t.Int32(m_nMinGroup);
    t.Int32(m_nHover);
    t.Float(m_fFallSpeed);
    t.Float(m_fAngle);
    t.Int32(m_nState);
    // Falls speed up by the acceleration: within reach, so the fall speed
    // a fall builds up stays a number.
    t.Within(m_fDropAccel);
    t.Float(m_fRotateTime);
    // A turn counts its time up from 0.
    t.FloatIn(m_fElapsed, 0.0f, std::numeric_limits<float>::max());
    t.Float(m_fRotateFactorGear[0]);
    t.Float(m_fRotateFactorGear[1]);
    t.Vector2(m_vPosGear[0]);
    t.Vector2(m_vPosGear[1]);
    // Tested after the whole sequence so that only a size really read is judged. Failing the
    // transfer makes the loads clean up before the size is ever used to lay out cells.
    if (t.Ok() && (m_nMatrixSize < 0 || m_nMatrixSize > kMaxSize)) {
        LogRefused(u"a matrix side below 0 or above 256");
        t.Check(false);
    }
    return t.Ok();
}

bool CGGameRotateMatchLevelObject::TransferCells(CRecordTransfer& t, std::vector<SCell>& cells) {
    static_assert(sizeof(SCell) == kCellBytes, "a cell is its 12 record bytes");
    // The cells carry their offsets, and the settings hold the state, fall speed and turn time, so
    // a game saved during a turn or fall goes on from there.
    return GameRecord_Vector(t, cells, kCellBytes, kMaxCells, [&](SCell& cell) { t.Components(cell); });
}

bool CGGameRotateMatchLevelObject::TransferLooks(
    CRecordTransfer& t, std::array<CGCountedRef<CGExpSimpleGeometryR>, kGeometries>& geometry,
    std::array<CGCountedRef<CGSpriteAnimation>, 2>& cursor, CGERenderer* renderer, CGSndManager* sound,
    bool loadResources) {
    // Looks are recorded in index order, the geometries before the cursors, and the first failure
    // ends the read.
    for (auto& g : geometry) {
        if (!GameFields_Geometry(t, g, renderer, loadResources)) return false;
    }
    for (auto& c : cursor) {
        if (!GameFields_Animation(t, c, renderer, sound, loadResources)) return false;
    }
    return t.Ok();
}

bool CGGameRotateMatchLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // Version, settings, looks, cells: Load reads in this order. The results of the single steps
    // are not looked at, since t.Ok() reports a failure of any of them at the end.
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    t.Version();
    TransferSettings(t);
    TransferLooks(t, m_Geometry, m_Cursor, nullptr, nullptr, false);
    TransferCells(t, m_Cells);
    return t.Ok();
}

bool CGGameRotateMatchLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                        bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Looks and cells are read into locals and replace the held ones only after the whole record
    // has held. The settings go straight into the members, so a failed read ends in a clean-up,
    // not in the old game.
    std::array<CGCountedRef<CGExpSimpleGeometryR>, kGeometries> geometry;
    std::array<CGCountedRef<CGSpriteAnimation>, 2> cursor;
    std::vector<SCell> cells;
    const bool read = t.Version() && TransferSettings(t) &&
                      TransferLooks(t, geometry, cursor, renderer, sound, loadResources) && TransferCells(t, cells);
    if (!ReadIntactOrCleanUp(read)) return false;
    m_Geometry = geometry;
    m_Cursor = cursor;
    m_Cells = std::move(cells);
    // Comes after the cells are in place, and corrects the state just read before the next Update
    // acts on it.
    TakeReadState();
    SetResourceContext(renderer, sound);
    ReloadSounds();
    // A record without cells still gets a full matrix of its size, made of default cells.
    if (m_Cells.empty()) Rebuild();
    return true;
}

bool CGGameRotateMatchLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kVersion);
    t.Version();
    TransferSettings(t);
    TransferCells(t, m_Cells);
    // Looks go to the second file; without one the state holds the settings and cells alone, and
    // LoadState then keeps the looks already loaded.
    if (!IsOpen(second)) return t.Ok();
    CRecordTransfer r = CRecordTransfer::Writer(*second, kVersion);
    r.Version();
    TransferLooks(r, m_Geometry, m_Cursor, nullptr, nullptr, false);
    return t.Ok() && r.Ok();
}

bool CGGameRotateMatchLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                             CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    std::vector<SCell> cells;
    bool read = t.Version() && TransferSettings(t) && TransferCells(t, cells);
    // Started from the present looks, so that assigning them back below changes nothing when there
    // is no second file to read.
    std::array<CGCountedRef<CGExpSimpleGeometryR>, kGeometries> geometry = m_Geometry;
    std::array<CGCountedRef<CGSpriteAnimation>, 2> cursor = m_Cursor;
    if (read && IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && TransferLooks(r, geometry, cursor, renderer, sound, loadResources);
    }
    if (!ReadIntactOrCleanUp(read)) return false;
    m_Geometry = geometry;
    m_Cursor = cursor;
    m_Cells = std::move(cells);
    TakeReadState();
    if (m_Cells.empty()) Rebuild();
    SetResourceContext(renderer, sound);
    ReloadSounds();
    return true;
}

// ---- Properties ----

namespace {

bool GetTile(Match& o, CEditParamValue& v) {
    v.SetVector2({o.m_fTileW, o.m_fTileH});
    return true;
}
bool SetTile(Match& o, const CEditParamValue& v) {
    o.m_fTileW = v.m_vVector2.x;
    o.m_fTileH = v.m_vVector2.y;
    return true;
}
bool DropAccelGet(Match& o, CEditParamValue& v) {
    v.SetFloat(o.m_fDropAccel);
    return true;
}
// The setter's refusal of NaN is passed on as the result of the edit.
bool DropAccelSet(Match& o, const CEditParamValue& v) { return o.SetDropAccel(v.m_fValue); }
// C is 0 for the left cursor and 1 for the right, the same choice Render makes from the hover
// side.
template <int32_t C>
bool GetCursor(Match& o, CEditParamValue& v) {
    v.SetObjectRef(o.m_Cursor[C].Peek());
    return true;
}
// The held animation is cleared and released before the new one is taken.
template <int32_t C>
bool SetCursor(Match& o, const CEditParamValue& v) {
    // Read into a local first, so a value that is refused leaves the present cursor untouched.
    CGCountedRef<CGSpriteAnimation> taken;
    if (!GameFields_TakeAnimation(v, taken)) return false;
    if (o.m_Cursor[C]) o.m_Cursor[C]->Clear();
    o.m_Cursor[C] = taken;
    return true;
}

// G picks both the property name and the geometry slot, so a row cannot pair one with the other's
// neighbour.
template <int32_t G>
constexpr SPropertyRow GeometryRow(const char16_t* caption) {
    return TBoardLookRows<Match>::Geometry<&Match::m_Geometry, G>(kGeometryNames[G], caption);
}

}  // namespace

const CPropertyRowTable& CGGameRotateMatchLevelObject::GetPropertyRows() {
    using O = CGGameRotateMatchLevelObject;
    using R = TMiniGameRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Game Mtrx Rotate"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::CheckedInt<&O::MatrixSize, &O::SetMatrixSize>(u"m_nMatrixSize", u"Matrix Dimension"),
        R::Custom<nEPT_Vector2, &GetTile, &SetTile>(u"m_vTileSize", u"Tile size"),
        R::Field<nEPT_Float, &O::m_fRotateTime>(u"m_fRotateTime", u"Rotate Time"),
        R::Custom<nEPT_Float, &DropAccelGet, &DropAccelSet>(u"m_fDropAccel", u"Drop Accel"),
        R::SoundFile<&O::m_strSndRotateMtrxFilename, &O::ReloadSounds>(u"m_strSndRotateMtrxFilename", u"Snd Rotate"),
        R::SoundFile<&O::m_strSndFixTileFilename, &O::ReloadSounds>(u"m_strSndFixTileFilename", u"Snd FixTile"),
        R::ElementAt<nEPT_Float, &O::m_fRotateFactorGear, 0>(u"m_fRotateFactorGear_1", u"Rotate factor Gear 1"),
        R::ElementAt<nEPT_Float, &O::m_fRotateFactorGear, 1>(u"m_fRotateFactorGear_2", u"Rotate factor Gear 2"),
        R::ElementAt<nEPT_Vector2, &O::m_vPosGear, 0>(u"m_vPosGear_1", u"Pos Gear 1"),
        R::ElementAt<nEPT_Vector2, &O::m_vPosGear, 1>(u"m_vPosGear_2", u"Pos Gear 2 "),
        GeometryRow<kGeomStatic>(u"Geometry Static"),
        GeometryRow<kGeomMovable>(u"Geometry Movable"),
        GeometryRow<kGeomBase>(u"Geometry Matrix"),
        GeometryRow<kGeomGear1>(u"Geometry Gear 1"),
        GeometryRow<kGeomGear2>(u"Geometry Gear 2"),
        GeometryRow<kGeomArrowLeft>(u"Geometry Arrow Left"),
        GeometryRow<kGeomArrowRight>(u"Geometry Arrow Right"),
        R::Custom<nEPT_Object, &GetCursor<0>, &SetCursor<0>>(u"m_pAnimCursorLeft", u"Anim Cursor Left"),
        R::Custom<nEPT_Object, &GetCursor<1>, &SetCursor<1>>(u"m_pAnimCursorRight", u"Anim Cursor Right"),
        R::Flag<&O::m_blEditMode>(u"m_blEditMode", u"Edit mode"),
        R::Button<&O::SaveInitState>(u"m_btnSaveInitState", u"Save Init state"),
        R::Button<&O::SaveTrueState>(u"m_btnSaveTrueState", u"Save True state"),
        R::Button<&O::Init>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__Game Mtrx Rotate"),
    };
    // The table is built on kRows; both are static, so the returned reference holds for the life
    // of the program and all objects of the class share it.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
