// The inventory bar's layout: which frame objects it shows, where they stand
// and what it posts when the content changes.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "effects/particles/CGPSEntryArray.h"
#include "foundation/CGMatrix.h"
#include "foundation/MathConvert.h"
#include "gamegui/CGUIInventory3.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIPS3.h"
#include "gui/CGUIPSRect3.h"
#include "gui/GUIMessageDelivery.h"
#include "objects/CGConstructButtonLevelObject.h"
#include "scene/CGFrameObjectIterator.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"

namespace KV3 {
namespace {

// Whole cells of `pitch` in `span`, within 0 .. the int32 range.
int32_t CellCount(int64_t span, int64_t pitch) {
    // The clamp comes before the narrowing, so a huge quotient cannot wrap into a negative count.
    // The caller has to rule out a pitch of 0.
    return static_cast<int32_t>(std::clamp<int64_t>(span / pitch, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

bool CGUIInventory3::IsLaidOut(CGLevelObject* object) {
    if (!(object->m_nFlags & CGLevelObject::kShownFlags)) return false;
    if (object->m_nFlags & EGLevObjFlags_Replaced) return false;
    return object->MatchesVisibilityMode();
}

bool CGUIInventory3::Accepts(CGLevelObject* object) {
    if (!object || !IsLaidOut(object)) return false;
    const int32_t category = object->m_nInventoryCategory;
    if (category == kAnyCategory || category == m_nInventoryCategory) return true;
    // A bar of a specific category stops here. Only the default bar goes on to take item and
    // silhouette objects as well.
    if (m_nInventoryCategory != EGLevObjInventoryCategory_Default) return false;
    if (category == kInventoryItems || category == kSilhouetteItems) return true;
    return category == EGLevObjInventoryCategory_Default && object->GetCLSID() != kTextLineClass;
}

CGUIInventory3::SGrid CGUIInventory3::MeasureGrid() {
    SGrid grid;
    CGMatrix world;
    GetWorldTransform(world);
    CGRect::TransformBoundsKeepZ(grid.screen, m_rcArea, world);
    const int64_t height = Math_TruncToInt(grid.screen.bottom - grid.screen.top);
    const int64_t width = Math_TruncToInt(grid.screen.right - grid.screen.left);
    // Sizes from data may be anything: the sums are taken in 64 bits.
    const int64_t rowPitch = int64_t{m_nItemH} + m_nItemMargin;
    const int64_t columnPitch = int64_t{m_nItemW} + m_nItemMargin;
    // A pitch of 0 leaves the count as it was; an area too small for a
    // cell gives none (never a negative count).
    if (rowPitch != 0) m_nRows = CellCount(height - 2 * int64_t{m_nMarginH} + m_nItemMargin, rowPitch);
    // A margin stands between cells but not after the last, so one is added to the span before
    // dividing. Width 200, side margin 4, item width 32 and item margin 1 give (200 - 8 + 1) / 33
    // = 5 columns.
    if (columnPitch != 0) m_nColumns = CellCount(width - 2 * int64_t{m_nMarginW} + m_nItemMargin, columnPitch);
    const float areaW = m_rcArea.right - m_rcArea.left;
    const float areaH = m_rcArea.bottom - m_rcArea.top;
    // Half of what the cells leave free, which centres the grid. Five columns of pitch 33 take 5 *
    // 33 - 1 = 164, so an area 200 wide gives an offset of 18. The result is negative when the
    // cells are wider than the area.
    grid.offsetX = (areaW - static_cast<float>(m_nColumns * columnPitch - m_nItemMargin)) * 0.5f;
    grid.offsetY = (areaH - static_cast<float>(m_nRows * rowPitch - m_nItemMargin)) * 0.5f;
    return grid;
}

void CGUIInventory3::CollectItems(uint32_t& signature) {
    m_arrItems.RemoveAll();
    CGFrameObjectIterator it;
    it.Init(PeekAttachedFrame());
    // The comma operator first takes over the next object and then tests it, so the loop ends when
    // the iterator returns null.
    for (CGCountedRef<CGLevelObject> object; object.Adopt(it.Next()), object;) {
        if (!Accepts(object.Peek())) continue;
        m_arrItems.Add(object.Peek());
        // A sum does not depend on the order of its terms, so the same objects in another order
        // give the same signature. Unsigned overflow simply wraps.
        signature += m_NameHashes.Hash(object.Peek(), object->GetName());
    }
    m_NameHashes.Prune();
    // Sorting comes last because PlaceItems takes an item's place in the array as its place in the
    // grid.
    SortByInventoryOrder(m_arrItems.GetItems(), m_arrItems.GetCount());
}

void CGUIInventory3::PlaceItems(const SGrid& grid, float offsetX, float offsetY, bool pullBack) {
    const auto columnPitch = static_cast<float>(int64_t{m_nItemW} + m_nItemMargin);
    const auto rowPitch = static_cast<float>(int64_t{m_nItemH} + m_nItemMargin);
    // The number of columns scrolled out on the left: first index 6 with 3 rows gives 2. The walk
    // below counts columns from item 0, so the origin moves left by that many pitches.
    const int32_t shift = m_nRows > 0 ? m_nFirstShown / m_nRows : 0;
    // Half an item is added because positions are the centres of the cells, not their corners.
    const float x0 = grid.screen.left + offsetX + static_cast<float>(m_nItemW) * 0.5f -
                     static_cast<float>(shift) * columnPitch;
    const float y0 = grid.screen.top + offsetY + static_cast<float>(m_nItemH) * 0.5f;
    int64_t capacity = int64_t{m_nRows} * m_nColumns;
    const int32_t count = m_arrItems.GetCount();
    if (pullBack && !IsDraggingObject() && count < m_nFirstShown + capacity) {
        // With 8 items, a page of 6 and first index 4, the last page would have gaps, so the index
        // becomes 8 - 6 = 2. When everything fits on one page it becomes 0.
        m_nFirstShown = static_cast<int32_t>(std::max<int64_t>(0, count - capacity));
    }
    const bool disabled = (m_nCtrlStateFlags & GUICtrlState_Disabled) != 0;
    int32_t k = 0;
    int32_t r = 0;
    int32_t c = 0;
    for (int32_t i = 0; i < count; ++i) {
        CGLevelObject* item = m_arrItems.GetItems()[i];
        // A fading item keeps where it stands and takes no cell.
        if (item->m_nFlags & kFadingOutFlags) continue;
        item->SetViewMode(kViewModeInventory);
        // Items before the page, items after its cells are used up and all items of a disabled bar
        // are parked at the hidden position. They still count in k, r and c, so the visible ones
        // land in the right cells.
        if (k < m_nFirstShown || capacity <= 0 || disabled) {
            item->SetPosition({kHidden, kHidden, 0.0f});
        } else {
            item->SetPosition({static_cast<float>(Math_TruncToInt(x0 + static_cast<float>(c) * columnPitch)),
                               static_cast<float>(Math_TruncToInt(y0 + static_cast<float>(r) * rowPitch)), 0.0f});
            --capacity;
        }
        ++k;
        // Cells fill downwards first: with 3 rows, item 4 stands in column 1, row 1. With 0 rows
        // the test never holds, but then the capacity is 0 and nothing is shown.
        if (++r == m_nRows) {
            ++c;
            r = 0;
        }
        MoveSparkles(item);
    }
    // Renumbering includes fading items and follows the sorted array, so the next sort yields the
    // same order. The gaps let a new object be slotted in between two neighbours.
    for (int32_t i = 0; i < count; ++i) m_arrItems.GetItems()[i]->m_nInventoryOrder = i * 100;
}

bool CGUIInventory3::ContainsItem(CGLevelObject* object) const {
    for (int32_t i = 0; i < m_arrItems.GetCount(); ++i) {
        if (m_arrItems.GetItems()[i] == object) return true;
    }
    return false;
}

bool CGUIInventory3::IsDraggingObject() {
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(GetManager());
    // Without a manager the bar counts as not dragging, so the page may be pulled back.
    return manager && manager->IsDraggingLevelObject();
}

void CGUIInventory3::MoveSparkles(CGLevelObject* item) {
    if (!m_pPSRect) return;
    CGPSEntryArray& running = m_pPSRect->Running();
    const CGVector3 position = item->GetPosition();
    for (int32_t n = 0; n < m_pPSRect->GetTemplateCount(); ++n) {
        // The name has to be built exactly as in AddSparkles, or the running system is not found.
        // For an item named "key" the first two are "key_0" and "key_1".
        CGString name(item->GetName());
        name.Append(u"_");
        name.AppendInt(n);
        running.SetPosition(running.FindByName(name.GetText()), position);
    }
}

void CGUIInventory3::Rebuild() {
    // Measured before the frame is tested, so rows and columns stay current even while no frame is
    // attached.
    const SGrid grid = MeasureGrid();
    if (!PeekAttachedFrame()) return;
    // Has to be read before CollectItems empties the array, as ContentChanged compares the two
    // counts.
    const int32_t countBefore = m_arrItems.GetCount();
    uint32_t signature = 0;
    CollectItems(signature);
    // An object that left the bar must not stay hovered. The test needs the freshly collected
    // items, so it cannot run earlier.
    if (m_pHovered && !ContainsItem(m_pHovered.Peek())) ClearHover();
    PlaceItems(grid, std::max(0.0f, grid.offsetX), std::max(0.0f, grid.offsetY));
    ContentChanged(signature, countBefore);
}

void CGUIInventory3::ContentChanged(uint32_t signature, int32_t countBefore) {
    // An equal count also passes as grown, so swapping one object for another still refreshes the
    // construct buttons.
    const bool grew = m_arrItems.GetCount() >= countBefore;
    if (PostItemsChange(signature, grew) && grew) UpdateConstructButtons();
}

void CGUIInventory3::UpdateConstructButtons() {
    CGLevelFrame* frame = PeekAttachedFrame();
    if (!frame) return;
    CGCountedRef<CGLogicVM> machine;
    machine.Adopt(frame->GetLogicVMRef());
    if (!machine) return;
    for (int32_t i = 0; i < m_arrItems.GetCount(); ++i) {
        auto* button = dynamic_cast<CGConstructButtonLevelObject*>(m_arrItems.GetItems()[i]);
        // The cast also accepts derived classes, so the class ID narrows the match to plain
        // construct buttons.
        if (!button || button->GetCLSID() != kConstructButtonClass) continue;
        CGCountedRef<CGLevelFrame> target;
        target.Adopt(frame->FindFrame(button->GetFramePath().GetText()));
        if (!target) continue;
        // A button that does not follow the state of its target stays normal, whatever can fire
        // there.
        if (!button->m_blEnableDisableState) {
            button->SetState(CGButtonLevelObject::kNormal);
            continue;
        }
        CGLevelFrame* firing = nullptr;
        const bool canFire = machine->FindFireableProduction(target.Peek(), &firing) != nullptr;
        // The search may hand back a frame reference that the caller owns. Only the answer matters
        // here, so the reference is given up at once.
        if (firing) firing->Release();
        const bool objective = (target->m_nFlags & kObjectiveFlag) != 0;
        button->SetState(canFire || objective ? CGButtonLevelObject::kNormal : CGButtonLevelObject::kDisabled);
    }
}

void CGUIInventory3::AddSparkles(CGLevelObject* object) {
    if (!m_pPSRect || !object || (object->m_nUserExecFlags & 1u)) return;
    for (int32_t n = 0; n < m_pPSRect->GetTemplateCount(); ++n) {
        CGUIPS3* entry = m_pPSRect->PeekTemplate(n);
        if (!entry || !entry->PeekSystem()) continue;
        CEditParams* copy = entry->PeekSystem()->Clone();
        CGCountedRef<CParticleSystem> system;
        system.Adopt(dynamic_cast<CParticleSystem*>(copy));
        if (!system) {
            // When the cast fails `system` holds nothing, so the clone's reference has to be
            // released by hand or it would leak.
            if (copy) copy->Release();
            continue;
        }
        CGString name(object->GetName());
        name.Append(u"_");
        name.AppendInt(n);
        m_pPSRect->Running().Add(object->GetPosition(), system.Peek(), name.GetText(), false);
    }
}

}  // namespace KV3
