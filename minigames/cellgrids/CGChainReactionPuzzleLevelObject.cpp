// The chain-reaction puzzle: one chain through every cell of a grid.
#include "minigames/cellgrids/CGChainReactionPuzzleLevelObject.h"

#include <algorithm>

#include "audio/CGBassSound.h"
#include "effects/particles/CParticleSystem.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/cellgrids/CellGridPieces.h"
#include "minigames/cellgrids/CellGridRows.h"
#include "minigames/cellgrids/CellGridRules.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Cell = CGChainReactionPuzzleElement;

// The names and values run in parallel: entry i of one belongs to entry i of the other, and the 3
// in GetFlagCount is the length of both. The values are separate bits, so they combine: 4 with
// 0x10 gives 0x14, paused and looping. A new flag needs an entry in both arrays and a higher
// count.
constexpr const char16_t* kAnimFlagNames[] = {u"Paused", u"PlayReversed", u"PlayLooping"};
constexpr int32_t kAnimFlagValues[] = {4, 2, 0x10};

// A null name is tested first and matches nothing, so the comparison runs on real strings only.
bool IsAnimFlags(const char16_t* name) { return name && Str_Compare(name, u"m_nAnimFlags") == 0; }
bool IsAnimation(const char16_t* name) {
    return name && (Str_Compare(name, u"m_pCheckedAnim") == 0 || Str_Compare(name, u"m_pUncheckedAnim") == 0);
}

}  // namespace

// ---- Cell ----

Cell::CGChainReactionPuzzleElement() = default;
Cell::~CGChainReactionPuzzleElement() = default;

// Both animation properties take the same class; 0 answers for a name that is neither of them.
int32_t Cell::GetPropertyClassID(const char16_t* name) {
    return IsAnimation(name) ? CGSpriteAnimation::kClassID : 0;
}

// The three flag lookups answer for one property name. For another name, or null, the count is 0
// and both arrays are null, so the three agree with each other.
int32_t Cell::GetFlagCount(const char16_t* name) { return IsAnimFlags(name) ? 3 : 0; }
const char16_t* const* Cell::GetFlagNames(const char16_t* name) {
    return IsAnimFlags(name) ? kAnimFlagNames : nullptr;
}
const int32_t* Cell::GetFlagValues(const char16_t* name) { return IsAnimFlags(name) ? kAnimFlagValues : nullptr; }

// The cell owns the filter setting and each animation holds a copy of it. The copies go stale when
// the setting changes or an animation is replaced, so both setters below and both record readers
// end with this call.
void Cell::ApplyDrawFiltered() {
    if (m_pCheckedAnim) m_pCheckedAnim->SetDrawFiltered(m_blDrawFiltered);
    if (m_pUncheckedAnim) m_pUncheckedAnim->SetDrawFiltered(m_blDrawFiltered);
}

// Picks the animation and offset that belong to the checked state and leaves the drawing itself to
// the batch. False means nothing was queued: no renderer, no animation for this state, or an
// animation with nothing to show.
bool Cell::Queue(CCellGridBatch& batch, CGERenderer* renderer, float alpha) {
    CGSpriteAnimation* animation = m_blChecked ? m_pCheckedAnim.Peek() : m_pUncheckedAnim.Peek();
    if (!renderer || !animation) return false;
    const CGVector3& offset = m_blChecked ? m_vCheckedAnimPos : m_vUncheckedAnimPos;
    CGMatrix cell;
    cell.SetTranslationV(m_vPos);
    CGMatrix shift;
    shift.SetTranslationV(offset);
    CGMatrix place;
    // Both matrices are pure translations, so the product just adds them: a cell at (55, 55) with
    // an offset of (3, -2) places its animation at (58, 53).
    shift.Multiply(place, cell);
    // The alpha has to be set before queuing, because the batch takes the alpha and colour the
    // animation has at that moment.
    animation->SetAlpha(alpha);
    return batch.AddAnimation(renderer, animation, place);
}

void Cell::Update(float dt) {
    if (m_pCheckedAnim) m_pCheckedAnim->Update(dt * m_fTimeFactor, nullptr, nullptr);
    if (m_pUncheckedAnim) m_pUncheckedAnim->Update(dt * m_fTimeFactor, nullptr, nullptr);
}

// Buffers are made for both states up front, so checking a cell during play needs no creation
// step.
void Cell::CreateVBs(CGERenderer* renderer) {
    if (m_pCheckedAnim) m_pCheckedAnim->CreateVBs(renderer);
    if (m_pUncheckedAnim) m_pUncheckedAnim->CreateVBs(renderer);
}

// Goes to both animations for the same reason as the buffers: either one may be shown next.
void Cell::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pCheckedAnim) m_pCheckedAnim->OnCreateResources(renderer, type);
    if (m_pUncheckedAnim) m_pUncheckedAnim->OnCreateResources(renderer, type);
}

void Cell::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    if (m_pCheckedAnim) m_pCheckedAnim->OnReleaseResources(renderer, type);
    if (m_pUncheckedAnim) m_pUncheckedAnim->OnReleaseResources(renderer, type);
}

// The part of a cell that the level record and the saved state hold alike. Changing its order or
// types changes both formats at once.
bool Cell::TransferPlace(CRecordTransfer& t) {
    t.Vector3(m_vPos);
    t.Int32(m_nCellType);
    t.Int32(m_nCellColor);
    t.Vector3(m_vCheckedAnimPos);
    t.Vector3(m_vUncheckedAnimPos);
    t.Float(m_fTimeFactor);
    return t.Ok();
}

// Reads or writes one cell of the level record, depending on the direction of the transfer. The
// order of the calls is the format, so a field moved here makes existing records unreadable.
bool Cell::Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool createNow) {
    if (t.IsReading()) {
        // Reading replaces both animations, so the old references go first and cannot survive a
        // read that stops halfway.
        m_pCheckedAnim.Release();
        m_pUncheckedAnim.Release();
    }
    t.Bool32(m_blChecked);
    t.Bool32(m_blReversed);
    t.Bool32(m_blDrawFiltered);
    TransferPlace(t);
    GameFields_Animation(t, m_pCheckedAnim, renderer, sound, createNow);
    GameFields_Animation(t, m_pUncheckedAnim, renderer, sound, createNow);
    // The filter flag was read before the animations existed, so it can be handed to them only
    // now.
    if (t.IsReading() && t.Ok()) ApplyDrawFiltered();
    return t.Ok();
}

// Splits a cell over two streams: the play fields go through `t`, the animations through
// `resources`. With no `resources` the animations stay as they are. The flags use Bool here and
// Bool32 in Transfer, so the two formats cannot be read by each other's method.
bool Cell::TransferState(CRecordTransfer& t, CRecordTransfer* resources, CGERenderer* renderer, CGSndManager* sound,
                         bool createNow) {
    CellGrid_VersionWord(t, 1);
    t.Bool(m_blChecked);
    t.Bool(m_blReversed);
    t.Bool(m_blDrawFiltered);
    TransferPlace(t);
    if (!resources) return t.Ok();
    if (resources->IsReading()) {
        m_pCheckedAnim.Release();
        m_pUncheckedAnim.Release();
    }
    CellGrid_VersionWord(*resources, 1);
    GameFields_Animation(*resources, m_pCheckedAnim, renderer, sound, createNow);
    GameFields_Animation(*resources, m_pUncheckedAnim, renderer, sound, createNow);
    if (resources->IsReading() && resources->Ok()) ApplyDrawFiltered();
    return t.Ok() && resources->Ok();
}

namespace {

bool GetAnimFlags(Cell& o, CEditParamValue& value) {
    if (!o.m_pCheckedAnim) return false;
    value.SetInt(o.m_pCheckedAnim->GetFlags());
    return true;
}

bool SetAnimFlags(Cell& o, const CEditParamValue& value) {
    CGSpriteAnimation* target = o.m_pCheckedAnim ? o.m_pCheckedAnim.Peek() : o.m_pUncheckedAnim.Peek();
    if (!target) return false;
    target->SetFlags(value.m_nValue);
    return true;
}

// The field is a template argument, so one function serves both animation rows. A value that is
// not accepted returns false before the filter is touched; an accepted animation brings its own
// filter setting and must be given the cell's.
template <CGCountedRef<CGSpriteAnimation> Cell::*Field>
bool SetAnimation(Cell& o, const CEditParamValue& value) {
    if (!GameFields_TakeAnimation(value, o.*Field)) return false;
    o.ApplyDrawFiltered();
    return true;
}

// A custom setter instead of a plain field, since writing the flag alone would leave the
// animations drawing with the old setting.
bool SetDrawFiltered(Cell& o, const CEditParamValue& value) {
    o.m_blDrawFiltered = value.m_blValue;
    o.ApplyDrawFiltered();
    return true;
}

bool GetDrawFiltered(Cell& o, CEditParamValue& value) {
    value.SetBool(o.m_blDrawFiltered);
    return true;
}

}  // namespace

const CPropertyRowTable& Cell::GetPropertyRows() {
    using O = Cell;
    using R = TPropertyRows<O>;
    using G = TGameObjectRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Int, &O::m_nCellType>(u"m_nCellType", u"Cell Type"),
        R::Field<nEPT_Int, &O::m_nCellColor>(u"m_nCellColor", u"Cell Color"),
        TCellGridRows<O>::template ReadOnly<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position [Read Only]"),
        R::Field<nEPT_Vector3, &O::m_vCheckedAnimPos>(u"m_vCheckedAnimPos", u"Checked Effect Pos"),
        R::Field<nEPT_Vector3, &O::m_vUncheckedAnimPos>(u"m_vUncheckedAnimPos", u"Unchecked Effect Pos"),
        R::Field<nEPT_Bool, &O::m_blReversed>(u"m_blReversed", u"Reversed"),
        R::Field<nEPT_Bool, &O::m_blChecked>(u"m_blChecked", u"Checked"),
        R::Custom<nEPT_Bool, &GetDrawFiltered, &SetDrawFiltered>(u"m_blDrawFiltered", u"Draw filtered"),
        GameFields_Accepting(R::Custom<nEPT_Flags, &GetAnimFlags, &SetAnimFlags>(u"m_nAnimFlags", u"Animation flags"),
                             nEPT_Int),
        R::Field<nEPT_Float, &O::m_fTimeFactor>(u"m_fTimeFactor", u"Time factor"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pCheckedAnim>, &SetAnimation<&O::m_pCheckedAnim>>(
            u"m_pCheckedAnim", u"Checked Animation"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pUncheckedAnim>, &SetAnimation<&O::m_pUncheckedAnim>>(
            u"m_pUncheckedAnim", u"Unchecked Animation"),
    };
    // The table is built on the rows above, so both are static and outlive the call that returns
    // the reference.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Game ----

CGChainReactionPuzzleLevelObject::CGChainReactionPuzzleLevelObject()
    : CGMiniGameLevelObject(kKind, u"chainreaction_", kFlags, kAvailableFlags, {}) {}

// The qualified call names this class's CleanUp, which is also what a virtual call would reach in
// a destructor, as any derived part is gone by then.
CGChainReactionPuzzleLevelObject::~CGChainReactionPuzzleLevelObject() { CGChainReactionPuzzleLevelObject::CleanUp(); }

void CGChainReactionPuzzleLevelObject::CleanUp() {
    m_pMarkerGeometry.Release();
    DropEffectsAndSounds();
    CleanUpKeepingFlags();
    DropContexts();
    m_arrPuzzle.RemoveAll();
    m_arrEnvGeometry.RemoveAll();
    // The counters return to the values of a fresh board, cell 0 and one checked cell, even though
    // no cell is left. PlayUnderWay compares with exactly this pair.
    m_nCurrentCell = 0;
    m_nCheckedCount = 1;
}

// Finds the array by property name, the cells first and then the scenery; null means the name
// belongs to neither.
IElementArray* CGChainReactionPuzzleLevelObject::FindElementArray(const char16_t* name) {
    if (m_CellArray.Names(name)) return &m_CellArray;
    return m_EnvArray.Names(name) ? &m_EnvArray : nullptr;
}

int32_t CGChainReactionPuzzleLevelObject::GetPropertyClassID(const char16_t* name) {
    if (!name) return 0;
    if (CellGrid_IsEffectName(name)) return 1;
    return Str_Compare(name, u"m_pMarkerGeometry") == 0 ? CGExpSimpleGeometryR::kClassID : 0;
}

// Returns null for an index past the end, which on an empty board includes 0, so callers test the
// result instead of the index. The array keeps the ownership of the cell.
CGChainReactionPuzzleElement* CGChainReactionPuzzleLevelObject::CellOf(uint32_t index) const {
    return index < static_cast<uint32_t>(m_arrPuzzle.GetCount()) ? m_arrPuzzle.GetItems()[index] : nullptr;
}

// Layout goes along to the shared setter because the cell size and every position are derived from
// the side being changed.
bool CGChainReactionPuzzleLevelObject::SetColumns(int32_t columns) {
    return CellGrid_SetSide(*this, m_dwNumColumns, columns, &CGChainReactionPuzzleLevelObject::Layout);
}

bool CGChainReactionPuzzleLevelObject::SetRows(int32_t rows) {
    return CellGrid_SetSide(*this, m_dwNumRows, rows, &CGChainReactionPuzzleLevelObject::Layout);
}

// ---- Play ----

void CGChainReactionPuzzleLevelObject::Layout() {
    // With a side of 0 the cell sizes would divide by zero, and so would the integer remainder in
    // the loop. The old sizes and positions stay in that case.
    if (m_dwNumColumns == 0 || m_dwNumRows == 0) return;
    // A cell size is the step from one cell to the next and includes one margin; the margin taken
    // off first is the one at the far edge. A rect 410 wide with a margin of 10 and 4 columns
    // gives (410 - 10) / 4 = 100.
    m_fCellSizeX = ((m_rcCellMatrix.right - m_rcCellMatrix.left) - m_fMarginH) / static_cast<float>(m_dwNumColumns);
    m_fCellSizeY = ((m_rcCellMatrix.bottom - m_rcCellMatrix.top) - m_fMarginV) / static_cast<float>(m_dwNumRows);
    for (int32_t i = 0; i < m_arrPuzzle.GetCount(); ++i) {
        // Cells are stored row by row, so the index gives column and row: in 4 columns, index 6 is
        // column 2 of row 1.
        const auto c = static_cast<float>(static_cast<uint32_t>(i) % m_dwNumColumns);
        const auto r = static_cast<float>(static_cast<uint32_t>(i) / m_dwNumColumns);
        CGVector3& at = m_arrPuzzle.GetItems()[i]->m_vPos;
        // Centres the cell in its step less the margin. With a step of 100 and a margin of 10,
        // column 0 lies at 10 + 45 = 55 and column 3 at 355; that last cell ends at 400, leaving
        // the margin of 10 before 410.
        at.x = m_fMarginH + c * m_fCellSizeX + 0.5f * (m_fCellSizeX - m_fMarginH);
        at.y = m_fMarginV + r * m_fCellSizeY + 0.5f * (m_fCellSizeY - m_fMarginV);
    }
}

// Starts the chain at cell 0, which is checked from the beginning and is the one the count of 1
// stands for. Other cells are unchecked, so calling this on a game being resumed would wipe its
// chain.
void CGChainReactionPuzzleLevelObject::InitGame() {
    Layout();
    for (int32_t i = 0; i < m_arrPuzzle.GetCount(); ++i) m_arrPuzzle.GetItems()[i]->m_blChecked = i == 0;
    m_nCheckedCount = 1;
    m_nCurrentCell = 0;
}

// Returns the index of the unchecked cell under the point, or -1. Checked cells are passed over,
// so a cell already in the chain cannot be picked again.
int32_t CGChainReactionPuzzleLevelObject::CellAt(float x, float y) {
    const CGVector3 origin = BoardOrigin();
    // Half the full step, margin included, so cells side by side have touching areas with no dead
    // gap. Centres at 55 and 155 with a step of 100 cover 5 to 105 and 105 to 205. Both ends are
    // inclusive, and the scan runs from the back, so 105 goes to the second cell while it is
    // unchecked.
    const float half = m_fCellSizeX * 0.5f;
    for (int32_t i = m_arrPuzzle.GetCount() - 1; i >= 0; --i) {
        const Cell* cell = m_arrPuzzle.GetItems()[i];
        if (cell->m_blChecked) continue;
        const float cx = origin.x + cell->m_vPos.x;
        const float cy = origin.y + cell->m_vPos.y;
        if (x >= cx - half && x <= cx + half && y >= cy - half && y <= cy + half) return i;
    }
    return -1;
}

// Extends the chain by one cell. False is returned only when no unchecked cell was hit; a hit on a
// cell the chain cannot reach still counts as handled but changes nothing.
bool CGChainReactionPuzzleLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    const int32_t picked = CellAt(x, y);
    if (picked < 0) return false;
    const Cell* current = CellOf(m_nCurrentCell);
    if (m_dwNumColumns == 0 || !current) return true;
    const auto k = static_cast<uint32_t>(picked);
    const uint32_t columns = m_dwNumColumns;
    // The next cell must share the row or the column of the chain's end, at any distance and with
    // no look at the cells between. In 4 columns, cell 5 (column 1, row 1) reaches 13 (column 1,
    // row 3) but not 10 (column 2, row 2).
    const bool inLine = k % columns == m_nCurrentCell % columns || k / columns == m_nCurrentCell / columns;
    CGChainReactionPuzzleElement* cell = m_arrPuzzle.GetItems()[picked];
    // One match is enough: the same colour with another type continues the chain, and so does the
    // same type with another colour.
    const bool alike = cell->m_nCellColor == current->m_nCellColor || cell->m_nCellType == current->m_nCellType;
    if (!inLine || !alike) return true;
    cell->m_blChecked = true;
    ++m_nCheckedCount;
    m_nCurrentCell = k;
    PlaySound(m_pEffectSound.Peek());
    // The count includes the starting cell, so a 4 x 4 board is solved at 16, after 15 accepted
    // clicks. The product is taken in 64 bits so that two 32-bit sides cannot wrap around to a
    // small number.
    if (uint64_t{m_nCheckedCount} >= uint64_t{m_dwNumColumns} * m_dwNumRows) {
        m_blSolved = true;
        Complete();
    }
    return true;
}

void CGChainReactionPuzzleLevelObject::Skip() {
    for (CGChainReactionPuzzleElement* cell : m_arrPuzzle) cell->m_blChecked = true;
    PlaySound(m_pEffectSound.Peek());
    Complete();
    m_blSolved = true;
}

// A solved board stays solved: the request is dropped without a sound. Otherwise the chain shrinks
// back to cell 0.
void CGChainReactionPuzzleLevelObject::ResetGame() {
    if (m_blSolved) return;
    PlaySound(m_pResetSound.Peek());
    InitGame();
}

// Skip and reset requests are handled here; an event the helper does not take goes on to the base.
void CGChainReactionPuzzleLevelObject::ExecuteEvent(CGEvent* event) {
    if (!CellGrid_SkipOrReset(event, [this] { Skip(); }, [this] { ResetGame(); })) CGLevelObject::ExecuteEvent(event);
}

// ---- Drawing and resources ----

bool CGChainReactionPuzzleLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    // From here on positions are relative to the board's origin, so each path below must reach
    // PopOrigin. The one early return lies before the push.
    PushOrigin(renderer, BoardOrigin(), true);
    const float alpha = GetEffectiveAlpha();
    // Cells lie at their places inside the matrix rect; a grain of half a
    // cell tells pieces of neighbouring cells apart.
    m_Batch.Begin({0.0f, 0.0f, m_rcCellMatrix.right - m_rcCellMatrix.left, m_rcCellMatrix.bottom - m_rcCellMatrix.top,
                   0.0f},
                  0.5f * std::min(m_fCellSizeX, m_fCellSizeY));
    for (CGChainReactionPuzzleElement* cell : m_arrPuzzle) {
        if (cell->m_blChecked) cell->Queue(m_Batch, renderer, alpha);
    }
    // The unchecked cells are queued after all the checked ones, so where animations of different
    // looks overlap, the unchecked one is drawn on top.
    for (CGChainReactionPuzzleElement* cell : m_arrPuzzle) {
        if (!cell->m_blChecked) cell->Queue(m_Batch, renderer, alpha);
    }
    // The queue has to be drawn before the marker, which renders at once and would otherwise end
    // up beneath the cells.
    m_Batch.Draw(renderer);
    if (const Cell* current = CellOf(m_nCurrentCell)) {
        CellGrid_DrawAt(renderer, current->m_vPos, 0.0f, [&] {
            if (m_pMarkerGeometry) m_pMarkerGeometry->Render(renderer);
            if (m_pPSSelectEffect) m_pPSSelectEffect->Render();
        });
    }
    EnvGeometry_RenderList(m_arrEnvGeometry, renderer, alpha);
    if (m_blDrawRect) {
        // The frame is drawn directly, so the transforms pushed so far must be applied first.
        renderer->ApplyTransforms();
        renderer->DrawRectFrame(ColorARGB_WithAlpha(0xFF8040u, alpha), m_rcCellMatrix);
    }
    PopOrigin(renderer);
    return true;
}

bool CGChainReactionPuzzleLevelObject::Update(int32_t frameId, float seconds) {
    // The base answers true for a frame it has already handled.
    const bool result = CGLevelObject::Update(frameId, seconds);
    if (!result) {
        // Runs for a new frame only; a repeated call for the same frame would advance the
        // animations twice.
        for (CGChainReactionPuzzleElement* cell : m_arrPuzzle) cell->Update(seconds);
    }
    if (m_pPSSelectEffect) m_pPSSelectEffect->Update(seconds, nullptr, nullptr);
    return result;
}

// Remaking, freeing and first creation take the same route: the cells handle their own animations,
// and the shared pass handles marker, scenery and effects, with its first argument saying which of
// the three is meant.
void CGChainReactionPuzzleLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    for (CGChainReactionPuzzleElement* cell : m_arrPuzzle) cell->OnCreateResources(renderer, type);
    CellGrid_ResourcePass(kLookRemake, renderer, type, m_pMarkerGeometry, m_arrEnvGeometry, m_pPSEffect,
                          m_pPSSelectEffect);
}

void CGChainReactionPuzzleLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    for (CGChainReactionPuzzleElement* cell : m_arrPuzzle) cell->OnReleaseResources(renderer, type);
    CellGrid_ResourcePass(kLookFree, renderer, type, m_pMarkerGeometry, m_arrEnvGeometry, m_pPSEffect,
                          m_pPSSelectEffect);
}

void CGChainReactionPuzzleLevelObject::OnLoadResources() {
    // No renderer is passed in, so the one stored in the object is used; Load and LoadState set
    // the resource context before they read.
    for (CGChainReactionPuzzleElement* cell : m_arrPuzzle) cell->CreateVBs(m_pRenderer);
    CellGrid_ResourcePass(kLookBuffers, m_pRenderer, 0, m_pMarkerGeometry, m_arrEnvGeometry, m_pPSSelectEffect,
                          m_pPSEffect);
}

// ---- Records ----

// The fields from the name to the margins, as the level record holds them;
// the cell matrix and the margins the cells are laid out by lie within the
// reach of a record.
bool CGChainReactionPuzzleLevelObject::TransferHead(CRecordTransfer& t) {
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    t.Bool32(m_blDrawRect);
    t.Within(m_rcCellMatrix);
    t.UInt32(m_dwNumColumns);
    t.UInt32(m_dwNumRows);
    t.Within(m_fMarginH);
    t.Within(m_fMarginV);
    return t.Check(Placement_GridSideFits(m_dwNumColumns) && Placement_GridSideFits(m_dwNumRows));
}

// The two effects, the marker and the scenery, as both records hold them.
bool CGChainReactionPuzzleLevelObject::TransferResources(CRecordTransfer& t, bool createNow) {
    // Only the two effects are transferred here. The callers add marker and scenery themselves,
    // because the level record puts the sound file names in between while the state's second file
    // does not.
    GameFields_Particles(t, m_pPSEffect, m_pRenderer, createNow);
    return GameFields_Particles(t, m_pPSSelectEffect, m_pRenderer, createNow);
}

// Compares with what InitGame leaves behind: unsolved, one checked cell, the end at cell 0. One
// accepted click makes the count 2 and the answer true.
bool CGChainReactionPuzzleLevelObject::PlayUnderWay() const {
    return m_blSolved || m_nCheckedCount != 1 || m_nCurrentCell != 0;
}

// Rebuilds the chain's counters from the cells' checked flags, so these must be read before the
// call. The count is not stored in either format. An end that lies outside the array or on an
// unchecked cell falls back to 0: with cell 7 unchecked, a stored end of 7 becomes 0.
void CGChainReactionPuzzleLevelObject::ResumeChain(uint32_t current) {
    m_nCheckedCount = 0;
    for (CGChainReactionPuzzleElement* cell : m_arrPuzzle) m_nCheckedCount += cell->m_blChecked ? 1 : 0;
    const CGChainReactionPuzzleElement* end = CellOf(current);
    m_nCurrentCell = end && end->m_blChecked ? current : 0;
}

bool CGChainReactionPuzzleLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // An untouched board is written in the plain record version, and only a game under way gets
    // the version that also holds the chain's end and the solved word. The version test after the
    // cells therefore decides alike when writing and when reading.
    CRecordTransfer t = CRecordTransfer::Writer(*file, PlayUnderWay() ? kPlayRecordVersion : kRecordVersion);
    t.Version();
    TransferHead(t);
    TransferResources(t, false);
    t.String(m_strSndFilename);
    t.String(m_strSndResetFilename);
    Placement_GeometryEntry(t, m_pMarkerGeometry, nullptr, false);
    EnvGeometry_TransferList(t, m_arrEnvGeometry, nullptr, false);
    int32_t count = m_arrPuzzle.GetCount();
    t.Int32(count);
    for (CGChainReactionPuzzleElement* cell : m_arrPuzzle) cell->Transfer(t, nullptr, nullptr, false);
    if (t.From(kPlayRecordVersion)) {
        t.UInt32(m_nCurrentCell);
        TransferSolvedWord(t, m_blSolved);
    }
    return t.Ok();
}

bool CGChainReactionPuzzleLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                            bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    m_pPSEffect.Release();
    m_pPSSelectEffect.Release();
    m_arrPuzzle.RemoveAll();
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    int32_t count = 0;
    // The chain stops at the first field that fails, so later fields are not read from a wrong
    // position. The order must stay that of Save.
    bool read = t.Version() && TransferHead(t) && TransferResources(t, loadResources) &&
                t.String(m_strSndFilename) && t.String(m_strSndResetFilename) &&
                Placement_GeometryEntry(t, m_pMarkerGeometry, renderer, loadResources) &&
                EnvGeometry_TransferList(t, m_arrEnvGeometry, renderer, loadResources) &&
                t.Count(count, Cell::kRecordBytes) && t.Check(Placement_ListCountFits(count));
    for (int32_t i = 0; read && i < count; ++i) {
        CGCountedRef<CGChainReactionPuzzleElement> cell;
        // Adopt takes over the reference MakeCell hands out, and the array keeps one of its own,
        // so a cell whose read fails is freed at the end of its round.
        cell.Adopt(MakeCell());
        read = cell->Transfer(t, renderer, sound, loadResources) && m_arrPuzzle.Add(cell.Peek());
    }
    // A game under way: where the chain ends and whether it was solved.
    const bool played = t.From(kPlayRecordVersion);
    uint32_t current = 0;
    bool solved = false;
    if (read && played) read = t.UInt32(current) && TransferSolvedWord(t, solved);
    if (!ReadIntactOrCleanUp(read)) return false;
    // Comes after the read because the sound file names are part of the record.
    FetchSounds();
    // A record without play data starts over, whatever checked flags its cells carry: InitGame
    // leaves only cell 0 checked.
    if (!played) {
        InitGame();
        return true;
    }
    // A resumed game needs the sizes and positions but must keep its checked flags, so it takes
    // Layout alone and then counts the chain.
    Layout();
    ResumeChain(current);
    m_blSolved = TrustedSolved(solved);
    return true;
}

bool CGChainReactionPuzzleLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    t.Version();
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    // The head is written field by field because the state holds this flag as Bool, where
    // TransferHead uses Bool32. LoadState reads the same sequence.
    t.Bool(m_blDrawRect);
    t.Within(m_rcCellMatrix);
    t.UInt32(m_dwNumColumns);
    t.UInt32(m_dwNumRows);
    t.Within(m_fMarginH);
    t.Within(m_fMarginV);
    t.String(m_strSndFilename);
    t.String(m_strSndResetFilename);
    int32_t count = m_arrPuzzle.GetCount();
    t.Int32(count);
    const bool resources = IsOpen(second);
    // Without a second file this writer is bound to the first one but writes nothing; it exists so
    // that the loop and the final check need no separate path.
    CRecordTransfer r = CRecordTransfer::Writer(resources ? *second : *state, 1);
    if (resources) {
        r.Version();
        TransferResources(r, false);
        Placement_GeometryEntry(r, m_pMarkerGeometry, nullptr, false);
        EnvGeometry_TransferList(r, m_arrEnvGeometry, nullptr, false);
    }
    for (CGChainReactionPuzzleElement* cell : m_arrPuzzle) {
        // Each cell writes to both streams in the same round, so the second file holds effects,
        // marker and scenery first and then the animations in cell order.
        cell->TransferState(t, resources ? &r : nullptr, nullptr, nullptr, false);
    }
    // Stands last in the state, so that a state from before it was stored differs only by its
    // missing end.
    t.UInt32(m_nCurrentCell);
    return t.Ok() && r.Ok();
}

bool CGChainReactionPuzzleLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                                 CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    t.Version();
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    int32_t count = 0;
    bool read = t.String(m_strName) && t.Vector3(m_vPos) && t.Rect(m_rcGame) && t.Bool(m_blDrawRect) &&
                t.Within(m_rcCellMatrix) && t.UInt32(m_dwNumColumns) && t.UInt32(m_dwNumRows) &&
                t.Check(Placement_GridSideFits(m_dwNumColumns) && Placement_GridSideFits(m_dwNumRows)) &&
                t.Within(m_fMarginH) && t.Within(m_fMarginV) && t.String(m_strSndFilename) &&
                t.String(m_strSndResetFilename) && t.Count(count, 4) && t.Check(Placement_ListCountFits(count));
    m_arrPuzzle.RemoveAll();
    for (int32_t i = 0; read && i < count; ++i) {
        CGChainReactionPuzzleElement* cell = MakeCell();
        m_arrPuzzle.Add(cell);
        // The array holds its own reference by now, so the one from MakeCell is given up here; the
        // cell stays valid for the loops below.
        cell->Release();
    }
    // Has to run before the cells' states are read: it sets the cell sizes and a fresh chain, and
    // the loop below then puts the stored flags and positions over it. Run afterwards, it would
    // erase the saved chain.
    if (read) InitGame();
    const bool resources = IsOpen(second);
    CRecordTransfer r = CRecordTransfer::Reader(resources ? *second : *state);
    if (read && resources) {
        m_pPSEffect.Release();
        m_pPSSelectEffect.Release();
        read = r.Version() && TransferResources(r, loadResources) &&
               Placement_GeometryEntry(r, m_pMarkerGeometry, renderer, loadResources) &&
               EnvGeometry_TransferList(r, m_arrEnvGeometry, renderer, loadResources);
        FetchSounds();
    }
    for (int32_t i = 0; read && i < count; ++i) {
        // Cell i gets the i-th stored state, and a failed cell ends the loop, since the ones after
        // it could no longer be found in the stream.
        read = m_arrPuzzle.GetItems()[i]->TransferState(t, resources ? &r : nullptr, renderer, sound, loadResources);
    }
    // The chain's end from version 2 on; older states start it at cell 0.
    uint32_t current = 0;
    if (read && t.From(2)) read = t.UInt32(current);
    if (!ReadIntactOrCleanUp(read)) return false;
    // Replaces the count of 1 from InitGame with the number of cells the state has checked.
    ResumeChain(current);
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGChainReactionPuzzleLevelObject::GetPropertyRows() {
    using O = CGChainReactionPuzzleLevelObject;
    using R = TCellGridRows<O>;
    static constexpr SPropertyRow kGroup[] = {R::Group(u"Chain Reaction Puzzle Level Object")};
    // Positions and sizes are derived from this rect, so an edit runs Layout afterwards.
    static constexpr SPropertyRow kMatrix[] = {
        R::Field<nEPT_Rect, &O::m_rcCellMatrix>(u"m_rcCellMatrix", u"Cell Matrix Rect")
            .Then(R::template Run<&O::Layout>),
    };
    static constexpr SPropertyRow kPlay[] = {
        R::Field<nEPT_Bool, &O::m_blDrawRect>(u"m_blDrawRect", u"Draw Rect"),
    };
    static constexpr SPropertyRow kLooks[] = {
        R::Plain(u"m_arrPuzzle", nEPT_Array, u"Puzzle's Array"),
        R::Plain(u"m_arrEnvGeometry", nEPT_Array, u"Env Geometry Array"),
        R::Geometry<&O::m_pMarkerGeometry>(u"m_pMarkerGeometry", u"Marker geometry"),
    };
    static constexpr SPropertyRow kTail[] = {
        R::End(u"__Chain Reaction Puzzle Level Object"),
    };
    // The rows appear in the order they are joined, so the group row must stay first and its end
    // row last. The shared pieces get this class's own setters, Layout and InitGame as template
    // arguments.
    static constexpr auto kRows =
        PropertyRows_Join(kGroup, R::Place(), kMatrix, R::template Sides<&O::SetColumns, &O::SetRows>(),
                          R::template Margins<&O::Layout>(), R::CellSizes(), kPlay, R::EffectsAndSounds(), kLooks,
                          R::template PlayButtons<&O::InitGame>(), kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
