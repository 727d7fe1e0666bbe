// The release-brick puzzle: bricks dragged along their axes.
#include "minigames/cellgrids/CGReleaseBrickLevelObject.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/cellgrids/CellGridRows.h"
#include "minigames/cellgrids/CellGridRules.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using ReleaseBrickGame = CGReleaseBrickLevelObject;
using Brick = CGReleaseBrickLevelObject::CBrick;
using BrickType = CGReleaseBrickLevelObject::CBrickType;

// The smallest type record: its length and present word.
constexpr uint32_t kTypeBytes = 8;

}  // namespace

// ---- Types and bricks ----

BrickType::CBrickType() = default;
BrickType::~CBrickType() {
    // The geometry is optional, so a type without one has nothing to clear.
    if (m_pGeom) m_pGeom->Clear();
}

// Answers with a class id for the geometry property alone; another name, or a null one, gives 0.
int32_t BrickType::GetPropertyClassID(const char16_t* name) {
    return name && Str_Compare(name, u"m_pGeom") == 0 ? CGExpSimpleGeometryR::kClassID : 0;
}

const CPropertyRowTable& BrickType::GetPropertyRows() {
    using O = BrickType;
    using R = TCellGridRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Int, &O::m_nLength>(u"m_nLength", u"Length (in cells)"),
        R::Geometry<&O::m_pGeom>(u"m_pGeom", u"Geometry"),
    };
    // The table is static, so the reference handed out stays valid after the call.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

Brick::CBrick() = default;
Brick::~CBrick() = default;

// One routine serves both reading and writing, so the order of these calls is the stored layout,
// and moving one changes the format. With `movable` false the last flag is not touched: Load
// passes that for records before version 2, and the brick then keeps the flag it was made with.
bool Brick::Transfer(CRecordTransfer& t, bool movable) {
    t.Int32(m_nType);
    t.Bool(m_blVertical);
    t.Bool(m_blVisible);
    t.Int32(m_nCellPosX);
    t.Int32(m_nCellPosY);
    t.Float(m_fCellPosDelta);
    t.Int32(m_nInitCellPosX);
    t.Int32(m_nInitCellPosY);
    t.Int32(m_nTrueCellPosX);
    t.Int32(m_nTrueCellPosY);
    if (movable) t.Bool(m_blWantUI);
    return t.Ok();
}

const CPropertyRowTable& Brick::GetPropertyRows() {
    using O = Brick;
    using R = TPropertyRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Bool, &O::m_blVisible>(u"m_blVisible", u"Visible"),
        R::Field<nEPT_Bool, &O::m_blWantUI>(u"m_blWantUI", u"Movable"),
        R::Field<nEPT_Int, &O::m_nType>(u"m_nType", u"Type"),
        R::Field<nEPT_Bool, &O::m_blVertical>(u"m_blVertical", u"Vertical"),
        R::Field<nEPT_Int, &O::m_nCellPosX>(u"m_nCellPosX", u"CellPosX"),
        R::Field<nEPT_Int, &O::m_nCellPosY>(u"m_nCellPosY", u"CellPosY"),
        R::Field<nEPT_Float, &O::m_fCellPosDelta>(u"m_fCellPosDelta", u"CellPosDelta"),
        R::Field<nEPT_Int, &O::m_nInitCellPosX>(u"m_nInitCellPosX", u"Init CellPosX"),
        R::Field<nEPT_Int, &O::m_nInitCellPosY>(u"m_nInitCellPosY", u"Init CellPosY"),
        R::Field<nEPT_Int, &O::m_nTrueCellPosX>(u"m_nTrueCellPosX", u"True CellPosX"),
        R::Field<nEPT_Int, &O::m_nTrueCellPosY>(u"m_nTrueCellPosY", u"True CellPosY"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Game ----

CGReleaseBrickLevelObject::CGReleaseBrickLevelObject()
    : CGMiniGameLevelObject(kKind, u"releasebrick_", kFlags, kAvailableFlags, {512.0f, 384.0f, 0.0f}) {
    m_rcGame = {-210.0f, -210.0f, 210.0f, 210.0f, 0.0f};
}

// The qualified name picks this class's CleanUp without virtual dispatch, which is what a
// destructor needs.
CGReleaseBrickLevelObject::~CGReleaseBrickLevelObject() { CGReleaseBrickLevelObject::CleanUp(); }

// Sounds, the held brick and both lists are let go before the contexts are dropped.
void CGReleaseBrickLevelObject::CleanUp() {
    DropSound(m_pSlideSound);
    DropSound(m_pResetSound);
    m_pGrabbed.Release();
    m_arrBickPalette.RemoveAll();
    m_arrBicks.RemoveAll();
    CleanUpKeepingFlags();
    DropContexts();
}

// Maps a property name to the wrapper of the palette or of the brick list; a name that fits
// neither gives null.
IElementArray* CGReleaseBrickLevelObject::FindElementArray(const char16_t* name) {
    if (m_Palette.Names(name)) return &m_Palette;
    return m_Bricks.Names(name) ? &m_Bricks : nullptr;
}

void CGReleaseBrickLevelObject::ComputeCellSize() {
    // With no columns or no rows the old sizes stay, which avoids a division by zero. Otherwise
    // the rect is shared out evenly: 420 wide with 6 columns gives cells 70 wide.
    if (m_dwNumColumns == 0 || m_dwNumRows == 0) return;
    m_fCellSizeX = (m_rcGame.right - m_rcGame.left) / static_cast<float>(m_dwNumColumns);
    m_fCellSizeY = (m_rcGame.bottom - m_rcGame.top) / static_cast<float>(m_dwNumRows);
}

// ComputeCellSize is handed over with the count because the cell size depends on it; SetRows does
// the same.
bool CGReleaseBrickLevelObject::SetColumns(int32_t columns) {
    return CellGrid_SetSide(*this, m_dwNumColumns, columns, &CGReleaseBrickLevelObject::ComputeCellSize);
}

bool CGReleaseBrickLevelObject::SetRows(int32_t rows) {
    return CellGrid_SetSide(*this, m_dwNumRows, rows, &CGReleaseBrickLevelObject::ComputeCellSize);
}

// ---- Board ----

int32_t CGReleaseBrickLevelObject::LengthOf(const CBrick& brick) const {
    // The type is an index into the palette and comes from stored data, so it may point outside.
    // The -1 then marks a brick without a length: BrickAt passes over it, so it blocks nothing and
    // cannot be picked with the mouse.
    if (brick.m_nType < 0 || brick.m_nType >= m_arrBickPalette.GetCount()) return -1;
    return m_arrBickPalette.GetItems()[brick.m_nType]->m_nLength;
}

// Finds the brick covering a cell by walking the list; where two overlap, the earlier one wins.
// Visibility is not looked at, so a hidden brick still blocks the others. A horizontal brick of
// length 3 at column 2, row 3 covers columns 2, 3 and 4 of that row. The 64-bit sums keep a
// position near the int32 limit from overflowing when the length is added.
Brick* CGReleaseBrickLevelObject::BrickAt(int64_t column, int64_t row) const {
    for (Brick* brick : m_arrBicks) {
        const int64_t length = LengthOf(*brick);
        if (length <= 0) continue;
        const int64_t x = brick->m_nCellPosX;
        const int64_t y = brick->m_nCellPosY;
        const bool covers = brick->m_blVertical ? column == x && row >= y && row < y + length
                                                : row == y && column >= x && column < x + length;
        if (covers) return brick;
    }
    return nullptr;
}

Brick* CGReleaseBrickLevelObject::BrickUnder(float x, float y) {
    // A zero cell size, as before the first layout, would make the divisions below meaningless.
    if (!HitTest(x, y, nullptr) || m_fCellSizeX == 0.0f || m_fCellSizeY == 0.0f) return nullptr;
    const CGVector2 point = BoardPoint(x, y);
    // With cells 70 wide, a point.x of 150 gives 2.14 and so column 2.
    const float column = std::trunc(point.x / m_fCellSizeX);
    const float row = std::trunc(point.y / m_fCellSizeY);
    // The range is tested while the value is still a float, because casting one that does not fit
    // an int32 is undefined. The negated form also turns away NaN, which fails both comparisons.
    if (!(column >= 0.0f && column < static_cast<float>(m_dwNumColumns))) return nullptr;
    if (!(row >= 0.0f && row < static_cast<float>(m_dwNumRows))) return nullptr;
    return BrickAt(static_cast<int32_t>(column), static_cast<int32_t>(row));
}

// Returns a reference into the brick, so Step and DragMove move the brick by writing to it. A
// vertical brick travels along rows, a horizontal one along columns.
int32_t& CGReleaseBrickLevelObject::AxisPos(CBrick& brick) const {
    return brick.m_blVertical ? brick.m_nCellPosY : brick.m_nCellPosX;
}

// The number of cells along the brick's axis; a brick fits while its position plus its length does
// not exceed this.
int32_t CGReleaseBrickLevelObject::AxisExtent(const CBrick& brick) const {
    return brick.m_blVertical ? m_dwNumRows : m_dwNumColumns;
}

// Looks at the cell `offset` places from the brick's first cell, along its axis. For a brick of
// length 3 at position 2, an offset of 3 looks at cell 5, just past its end, and -1 looks at cell
// 1, just before it; neither is covered by the brick itself.
Brick* CGReleaseBrickLevelObject::BrickAlong(const CBrick& brick, int32_t offset) const {
    if (brick.m_blVertical) return BrickAt(brick.m_nCellPosX, int64_t{brick.m_nCellPosY} + offset);
    return BrickAt(int64_t{brick.m_nCellPosX} + offset, brick.m_nCellPosY);
}

// ---- Play ----

void CGReleaseBrickLevelObject::Step(CBrick& brick) {
    // Turns the dragged offset into whole cells and leaves at most half a cell of it. With a size
    // of 70 and an offset of 100, one free cell is taken and 30 remains. With 40 the brick moves
    // on one cell and the offset becomes -30, so it is drawn in the same place as before.
    const int32_t length = LengthOf(brick);
    const float size = brick.m_blVertical ? m_fCellSizeY : m_fCellSizeX;
    float& d = brick.m_fCellPosDelta;
    // A NaN offset would fail the loop test below and stay in the brick, and without a positive
    // cell size there is no distance to count cells by.
    if (length <= 0 || !(size > 0.0f) || !std::isfinite(d)) {
        d = 0.0f;
        return;
    }
    int32_t& p = AxisPos(brick);
    const int32_t n = AxisExtent(brick);
    // A position stored off the board (from data) is brought back first.
    if (p < 0) p = 0;
    // On a side of 6 cells, a brick of length 2 stored at 5 is put at 4. The sum is taken in 64
    // bits since the stored position can be large.
    if (int64_t{p} + length > n) p = n - length;
    // Goes one cell at a time and looks for a neighbour before each, so a fast drag over several
    // cells cannot jump across a brick in between.
    while (std::fabs(d) > size / 2.0f) {
        if (d > 0.0f) {
            // The next cell is taken: the rest of the offset is thrown away and the brick sits
            // exactly on its current cell.
            if (BrickAlong(brick, length)) {
                d = 0.0f;
                return;
            }
            d -= size;
            ++p;
            // The position has already been advanced here, so only a sum above the extent means
            // the brick has passed the edge; it goes back to the last place that fits.
            if (int64_t{p} + length > n) {
                p = n - length;
                d = 0.0f;
            }
        } else {
            // The same walk toward the start of the axis: the cell before the brick must be free,
            // and position 0 is the limit.
            if (BrickAlong(brick, -1)) {
                d = 0.0f;
                return;
            }
            --p;
            d += size;
            if (p < 0) {
                p = 0;
                d = 0.0f;
            }
        }
    }
}

void CGReleaseBrickLevelObject::DragMove(float x, float y) {
    // Needs a held brick, since the pointer is used unchecked; OnMouseMove makes sure of that.
    CBrick& brick = *m_pGrabbed.Peek();
    const int32_t length = LengthOf(brick);
    float& d = brick.m_fCellPosDelta;
    int32_t& p = AxisPos(brick);
    const int32_t n = AxisExtent(brick);
    // Only the mouse's movement along the brick's own axis counts. It is added to what earlier
    // moves left over, so slow drags add up to a cell.
    d += brick.m_blVertical ? y - m_fLastMouseY : x - m_fLastMouseX;
    bool free = true;
    if (d > 0.0f) {
        // Step tests for a neighbour only beyond half a cell. Testing here as well keeps a brick
        // that already touches another from being drawn partly over it.
        if (BrickAlong(brick, length)) {
            d = 0.0f;
            free = false;
        }
        // Unlike the test in Step, this one includes equality, because nothing has moved yet: a
        // brick of length 2 at 4 on a side of 6 already touches the edge and may not go further.
        if (int64_t{p} + length >= n) {
            p = n - length;
            d = 0.0f;
            free = false;
        }
    }
    // If the block above has set the offset to 0, this one is passed over.
    if (d < 0.0f) {
        if (BrickAlong(brick, -1)) {
            d = 0.0f;
            free = false;
        }
        if (p <= 0) {
            p = 0;
            d = 0.0f;
            free = false;
        }
    }
    // Mouse moves arrive in quick succession, so the sound is started only when it is not already
    // playing; a blocked move starts none.
    if (free && m_pSlideSound && !m_pSlideSound->IsPlaying()) PlaySound(m_pSlideSound.Peek());
    Step(brick);
    m_fLastMouseX = x;
    m_fLastMouseY = y;
    // Must stay last: on completion it releases the held brick, after which `brick` should not be
    // used.
    CheckCompletion();
}

// The first brick in the list is the main one, and the board is solved once it covers the finish
// cell with any of its cells. A horizontal main brick of length 2 at column 4, row 2 solves a
// finish at column 5, row 2. The leftover offset plays no part, so during a drag this turns true
// as soon as Step moves the brick onto the cell. An empty list is never solved.
bool CGReleaseBrickLevelObject::BoardSolved() {
    if (m_arrBicks.GetCount() == 0) return false;
    const CBrick& main = *m_arrBicks.GetItems()[0];
    const int64_t length = LengthOf(main);
    const int64_t x = main.m_nCellPosX;
    const int64_t y = main.m_nCellPosY;
    const bool covers = main.m_blVertical ? m_nFinishCellX == x && m_nFinishCellY >= y && m_nFinishCellY < y + length
                                          : m_nFinishCellY == y && m_nFinishCellX >= x && m_nFinishCellX < x + length;
    return length > 0 && covers;
}

void CGReleaseBrickLevelObject::CheckCompletion() {
    if (m_blCompleted || !BoardSolved()) return;
    // The brick has to be let go before the flag is set, because OnMouseLBtnUp returns early on a
    // completed game and would leave it held.
    DropGrab();
    Complete();
    m_blCompleted = true;
}

void CGReleaseBrickLevelObject::DropGrab() {
    if (!m_pGrabbed) return;
    // Settles the held brick on the nearest cell it can reach: Step takes the whole cells, and the
    // remainder of at most half a cell is then dropped. With cells of 70, an offset of 30 falls
    // back to the current cell.
    Step(*m_pGrabbed.Peek());
    m_pGrabbed->m_fCellPosDelta = 0.0f;
    m_pGrabbed.Release();
}

bool CGReleaseBrickLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_blCompleted || m_blEditMode) return false;
    CBrick* brick = BrickUnder(x, y);
    // A click beside the bricks lets go of one still held, and still counts as handled.
    if (!brick) {
        DropGrab();
        m_fLastMouseX = m_fLastMouseY = 0.0f;
        return true;
    }
    // Clicking the brick already held keeps it and its offset. One that is hidden or not movable
    // is not picked up.
    if (brick != m_pGrabbed.Peek() && brick->m_blWantUI && brick->m_blVisible) {
        DropGrab();
        m_pGrabbed.Assign(brick);
    }
    // Drags are measured from this point, so the first move after a click does not make the brick
    // jump.
    m_fLastMouseX = x;
    m_fLastMouseY = y;
    return true;
}

// Reports the move as handled even when no brick is held; only a completed game passes it on.
bool CGReleaseBrickLevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (m_blCompleted) return false;
    if (m_pGrabbed) DragMove(x, y);
    return true;
}

bool CGReleaseBrickLevelObject::OnMouseLBtnUp(float, float, uint32_t) {
    if (m_blCompleted) return false;
    DropGrab();
    m_fLastMouseX = m_fLastMouseY = 0.0f;
    return true;
}

// Leaving counts as releasing the button, so a held brick settles on a cell instead of following
// the mouse when it returns.
bool CGReleaseBrickLevelObject::OnMouseLeave(float x, float y, uint32_t keys) { return OnMouseLBtnUp(x, y, keys); }

// Starts the game over from the stored start cells. It overwrites the current cells and clears the
// completed flag, so a caller that wants to keep either must save them first, as ResumePlay does.
void CGReleaseBrickLevelObject::Init() {
    ComputeCellSize();
    m_blCompleted = false;
    m_pGrabbed.Release();
    m_fLastMouseX = m_fLastMouseY = 0.0f;
    for (CBrick* brick : m_arrBicks) {
        brick->m_nCellPosX = brick->m_nInitCellPosX;
        brick->m_nCellPosY = brick->m_nInitCellPosY;
    }
}

void CGReleaseBrickLevelObject::Skip() {
    if (CompletedAsShown(m_blCompleted)) return;
    // The held brick is settled before the solved cells are written below; done afterwards, its
    // step could move it off its solved cell.
    DropGrab();
    Complete();
    m_blCompleted = true;
    for (CBrick* brick : m_arrBicks) {
        brick->m_nCellPosX = brick->m_nTrueCellPosX;
        brick->m_nCellPosY = brick->m_nTrueCellPosY;
    }
}

// A completed game is left as it stands, with neither sound nor new layout.
void CGReleaseBrickLevelObject::ResetGame() {
    if (m_blCompleted) return;
    PlaySound(m_pResetSound.Peek());
    Init();
}

// Makes the present layout the start that Init returns to. Since PlayUnderWay compares against
// these cells, a game not completed counts as unstarted again afterwards.
void CGReleaseBrickLevelObject::SaveInitData() {
    for (CBrick* brick : m_arrBicks) {
        brick->m_nInitCellPosX = brick->m_nCellPosX;
        brick->m_nInitCellPosY = brick->m_nCellPosY;
    }
}

// Records the present layout as the solved one, to which Skip moves the bricks.
void CGReleaseBrickLevelObject::SaveTrueData() {
    for (CBrick* brick : m_arrBicks) {
        brick->m_nTrueCellPosX = brick->m_nCellPosX;
        brick->m_nTrueCellPosY = brick->m_nCellPosY;
    }
}

void CGReleaseBrickLevelObject::ExecuteEvent(CGEvent* event) {
    // The handler below works with positions in this list, so its order and the count of 4 must be
    // kept in step with the numbers there.
    static constexpr const char16_t* kTexts[] = {u"skip_btn", u"reset", u"show_main_brick", u"hide_main_brick"};
    static constexpr SCommandTexts kAccepted{kTexts, 4, true, u"skip_btn"};
    const bool handled = CellGrid_Command(event, kAccepted, [this] { Skip(); }, [this](int32_t i) {
        if (i == 0) Skip();
        if (i == 1) ResetGame();
        // Position 2 shows the main brick and 3 hides it. Hiding changes drawing and picking only:
        // the brick still blocks others and still counts in BoardSolved.
        if (i >= 2 && m_arrBicks.GetCount() > 0) m_arrBicks.GetItems()[0]->m_blVisible = i == 2;
    });
    if (!handled) CGLevelObject::ExecuteEvent(event);
}

// ---- Drawing and resources ----

bool CGReleaseBrickLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    // The origin is the centre of the rect while cells are counted from its corner, which is why
    // half the width and height are taken off when a brick is drawn.
    PushOrigin(renderer, CellGrid_RectCentre(m_vPos, m_rcGame), true);
    const float w = m_rcGame.right - m_rcGame.left;
    const float h = m_rcGame.bottom - m_rcGame.top;
    for (CBrick* brick : m_arrBicks) {
        if (!brick->m_blVisible || brick->m_nType < 0 || brick->m_nType >= m_arrBickPalette.GetCount()) continue;
        CBrickType* type = m_arrBickPalette.GetItems()[brick->m_nType];
        if (!type->m_pGeom) continue;
        const auto length = static_cast<float>(type->m_nLength);
        const auto cx = static_cast<float>(brick->m_nCellPosX);
        const auto cy = static_cast<float>(brick->m_nCellPosY);
        const float d = brick->m_fCellPosDelta;
        // Works out the brick's middle, with the offset added only along its axis. In a rect 420
        // wide with cells of 70, a horizontal brick of length 2 at column 3 with an offset of 10
        // gets 70 + 210 + 10 = 290, which is 80 right of the centre.
        const float x = brick->m_blVertical ? (cx + 0.5f) * m_fCellSizeX
                                            : 0.5f * length * m_fCellSizeX + cx * m_fCellSizeX + d;
        const float y = brick->m_blVertical ? 0.5f * length * m_fCellSizeY + cy * m_fCellSizeY + d
                                            : (cy + 0.5f) * m_fCellSizeY;
        CellGrid_DrawAt(renderer, {x - w * 0.5f, y - h * 0.5f, 0.0f}, 0.0f, [&] { type->m_pGeom->Render(renderer); });
    }
    if (m_blDrawRect) CellGrid_DrawOutline(renderer, m_rcGame, GetEffectiveAlpha());
    PopOrigin(renderer);
    return false;
}

// Geometry belongs to the types and is shared by their bricks, so the palette is walked here and
// not the brick list.
void CGReleaseBrickLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    for (CBrickType* t : m_arrBickPalette) {
        if (t->m_pGeom) t->m_pGeom->OnCreateResources(renderer, type);
    }
}

void CGReleaseBrickLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    for (CBrickType* t : m_arrBickPalette) {
        if (t->m_pGeom) t->m_pGeom->OnReleaseResources(renderer, type);
    }
}

void CGReleaseBrickLevelObject::OnLoadResources() {
    for (CBrickType* t : m_arrBickPalette) {
        if (t->m_pGeom) t->m_pGeom->CreateVB(m_pRenderer);
    }
}

// ---- Records ----

// The fields from the name through the sound names.
bool CGReleaseBrickLevelObject::TransferHead(CRecordTransfer& t) {
    // Shared by the level record and the saved state, for reading and writing alike, so a change
    // in this order changes both formats.
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    t.Bool(m_blDrawRect);
    TransferSolved(t, m_blCompleted);
    t.Int32(m_dwNumColumns);
    t.Int32(m_dwNumRows);
    // Tested right after the sides are transferred, ahead of the bricks and of any layout that
    // uses them.
    t.Check(Placement_GridSideFits(m_dwNumColumns) && Placement_GridSideFits(m_dwNumRows));
    t.Int32(m_nFinishCellX);
    t.Int32(m_nFinishCellY);
    t.String(m_strSndFilename);
    return t.String(m_strSndResetFilename);
}

// The brick count and the bricks.
bool CGReleaseBrickLevelObject::TransferBricks(CRecordTransfer& t, bool movable) {
    // Holds the list's own size when writing and is replaced by the stored count when reading.
    int32_t count = m_arrBicks.GetCount();
    if (!t.Count(count, Brick::kRecordBytes) || !t.Check(Placement_ListCountFits(count))) return false;
    if (t.IsWriting()) {
        for (CBrick* brick : m_arrBicks) brick->Transfer(t, movable);
        return t.Ok();
    }
    // Reached only when reading, and only after the count has passed, so a bad count leaves the
    // old bricks in place at this point.
    m_arrBicks.RemoveAll();
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CGCountedRef<CBrick> brick;
        brick.Adopt(MakeBrick());
        // A brick that was not read completely is not added to the list.
        if (brick->Transfer(t, movable)) m_arrBicks.Add(brick.Peek());
    }
    return t.Ok();
}

// Decides which version Save writes. A completed game counts as under way; otherwise at least one
// brick must be off its start cell, so bricks moved and then put back do not count, nor does an
// offset within a cell.
bool CGReleaseBrickLevelObject::PlayUnderWay() const {
    if (m_blCompleted) return true;
    return std::any_of(m_arrBicks.begin(), m_arrBicks.end(), [](const CBrick* brick) {
        return brick->m_nCellPosX != brick->m_nInitCellPosX || brick->m_nCellPosY != brick->m_nInitCellPosY;
    });
}

// Init is needed for the cell sizes and the cleared grab, but it also sends the bricks to their
// start cells and clears the completed flag. Both are therefore set aside before it and put back
// after.
void CGReleaseBrickLevelObject::ResumePlay() {
    const bool completed = m_blCompleted;
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const CBrick* brick : m_arrBicks) cells.emplace_back(brick->m_nCellPosX, brick->m_nCellPosY);
    Init();
    m_blCompleted = completed;
    for (int32_t i = 0; i < m_arrBicks.GetCount(); ++i) {
        m_arrBicks.GetItems()[i]->m_nCellPosX = cells[static_cast<size_t>(i)].first;
        m_arrBicks.GetItems()[i]->m_nCellPosY = cells[static_cast<size_t>(i)].second;
    }
}

bool CGReleaseBrickLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // Both versions carry the same fields here; the number tells Load whether to go on from the
    // stored cells or to start over.
    CRecordTransfer t = CRecordTransfer::Writer(*file, PlayUnderWay() ? kPlayRecordVersion : kRecordVersion);
    t.Version();
    TransferHead(t);
    int32_t types = m_arrBickPalette.GetCount();
    t.Int32(types);
    for (CBrickType* type : m_arrBickPalette) {
        t.Int32(type->m_nLength);
        Placement_GeometryEntry(t, type->m_pGeom, nullptr, false);
    }
    TransferBricks(t, true);
    return t.Ok();
}

bool CGReleaseBrickLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    // Emptied first, so loading into an object already in use does not append to its old types.
    m_arrBickPalette.RemoveAll();
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    int32_t types = 0;
    // The chain stops at the first failure, and `read` then keeps the loops and the bricks below
    // from being read.
    bool read = t.Version() && TransferHead(t) && t.Count(types, kTypeBytes) && t.Check(Placement_ListCountFits(types));
    for (int32_t i = 0; read && i < types; ++i) {
        CGCountedRef<CBrickType> type;
        type.Adopt(MakeType());
        read = t.Int32(type->m_nLength) && Placement_GeometryEntry(t, type->m_pGeom, renderer, loadResources) &&
               m_arrBickPalette.Add(type.Peek());
    }
    // Records before version 2 have no movable flag.
    read = read && TransferBricks(t, t.From(2));
    if (!ReadIntactOrCleanUp(read)) return false;
    FetchSounds();
    if (t.From(kPlayRecordVersion)) {
        ResumePlay();
    } else {
        Init();
    }
    m_blCompleted = TrustedSolved(m_blCompleted);
    return true;
}

bool CGReleaseBrickLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    t.Version();
    // The state keeps the bricks ahead of the types, the reverse of the level record, so the two
    // cannot be read by the same code.
    TransferHead(t);
    TransferBricks(t, true);
    int32_t types = m_arrBickPalette.GetCount();
    t.Int32(types);
    for (CBrickType* type : m_arrBickPalette) t.Int32(type->m_nLength);
    // The second stream holds one geometry for each type in palette order, without a count of its
    // own; LoadState relies on the lengths in the first stream to know how many to read.
    return EndWithSecondStream(t, second, 1, [this](CRecordTransfer& r) {
        for (CBrickType* type : m_arrBickPalette) Placement_GeometryEntry(r, type->m_pGeom, nullptr, false);
    });
}

bool CGReleaseBrickLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                          bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t types = 0;
    bool read = t.Version() && TransferHead(t) && TransferBricks(t, true);
    if (read) FetchSounds();
    // A type takes 4 bytes here, its length alone, against kTypeBytes in the level record, where
    // the geometry entry follows each length.
    read = read && t.Count(types, 4) && t.Check(Placement_ListCountFits(types));
    m_arrBickPalette.RemoveAll();
    for (int32_t i = 0; read && i < types; ++i) {
        CGCountedRef<CBrickType> type;
        type.Adopt(MakeType());
        read = t.Int32(type->m_nLength) && m_arrBickPalette.Add(type.Peek());
    }
    const bool resources = IsOpen(second);
    // Runs after the palette has been rebuilt, since each geometry is read into the type at the
    // same place. After one fails, the rest are passed over.
    if (read && resources) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version();
        for (CBrickType* type : m_arrBickPalette) {
            read = read && Placement_GeometryEntry(r, type->m_pGeom, renderer, loadResources);
        }
    }
    if (!ReadIntactOrCleanUp(read)) return false;
    // The state holds the bricks as played.
    if (resources) ResumePlay();
    m_blCompleted = TrustedSolved(m_blCompleted);
    return true;
}

// ---- Properties ----

namespace {

bool GetInfo(ReleaseBrickGame&, CEditParamValue& value) {
    value.SetText(ReleaseBrickGame::kHelpText);
    return true;
}

}  // namespace

const CPropertyRowTable& CGReleaseBrickLevelObject::GetPropertyRows() {
    using O = CGReleaseBrickLevelObject;
    using R = TCellGridRows<O>;
    static constexpr SPropertyRow kGroup[] = {R::Group(u"Release Brick Level Object")};
    static constexpr SPropertyRow kFinish[] = {
        R::Field<nEPT_Int, &O::m_nFinishCellX>(u"m_nFinishCellX", u"Finish CellX"),
        R::Field<nEPT_Int, &O::m_nFinishCellY>(u"m_nFinishCellY", u"Finish CellY"),
    };
    static constexpr SPropertyRow kRest[] = {
        R::SoundFile<&O::m_strSndFilename, &O::FetchSounds>(u"m_strSndFilename", u"Effect sound"),
        R::SoundFile<&O::m_strSndResetFilename, &O::FetchSounds>(u"m_strSndResetFilename", u"Reset Effect sound"),
        R::Plain(u"m_arrBickPalette", nEPT_Array, u"Brick Palette"),
        R::Plain(u"m_arrBicks", nEPT_Array, u"Bricks"),
        R::Button<&O::SaveInitData>(u"m_btnSaveInitData", u"Save init data"),
        R::Button<&O::SaveTrueData>(u"m_btnSaveTrueData", u"Save True Data"),
        R::Button<&O::Init>(u"m_btnInit", u"Init Game"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::Custom<nEPT_HelpText, &GetInfo>(u"m_btnHelp", u"Info"),
        R::End(u"__Release Brick Level Object"),
    };
    // The pieces are joined in the order in which the rows are listed. Columns and rows go through
    // SetColumns and SetRows instead of straight to the fields, so that the cell sizes can follow.
    static constexpr auto kRows =
        PropertyRows_Join(kGroup, R::Place(), R::template Sides<&O::SetColumns, &O::SetRows>(), R::CellSizes(), kFinish,
                          R::DrawAndEdit(), kRest);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
