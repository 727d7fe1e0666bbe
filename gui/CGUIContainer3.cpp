// The container: children, records, copies, layout and data blocks.
#include "gui/CGUIContainer3.h"

#include <algorithm>

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGVector2.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIContainerDataBlock.h"

namespace KV3 {
namespace {

constexpr uint32_t kOwnFlags = GUICtrl_Visible | GUICtrl_WantTU | GUICtrl_WantUI;
// Depths 0.5 and 0.50005 count as equal, while 0.5 and 0.6 give -1. Equality does not carry over:
// 0, 0.00006 and 0.00012 are equal pairwise as neighbours, but the first and last differ, so this
// is no valid ordering for std::sort.
constexpr float kDepthBand = 0.0001f;

// The sign of a - b, equal within the band; the difference is compared as
// a float, so no depth overflows a conversion.
int32_t CompareDepth(float a, float b) {
    const float d = a - b;
    if (d > -kDepthBand && d < kDepthBand) return 0;
    return d < 0.0f ? -1 : 1;
}

bool CopiesChildren(int32_t kind) {
    return kind == GUIKind_Container || kind == GUIKind_HidePanel || kind == GUIKind_TabControl;
}

}  // namespace

CGUIContainer3::CGUIContainer3(int32_t kind) : CGUIControl3(kind) {
    m_strID.Assign(u"container_");
    // Assigned rather than added, so flags set by the common constructor are replaced.
    m_nGUICtrlFlags = kOwnFlags;
}

CGUIContainer3::~CGUIContainer3() { CGUIContainer3::Clear(); }

void CGUIContainer3::Clear() {
    // The hover and focus references go first so that they do not keep children alive past the
    // list. The children are cleared while the list still holds them, and the rect is zeroed by
    // hand because RemoveAll does not pass through ChildListChanged.
    m_pMouseOverChild.Release();
    m_pFocusChild.Release();
    ForEachChild([](CGUIControl3& child) { child.Clear(); });
    m_arrChildren.RemoveAll();
    m_rcContainerRect = {};
    CGUIControl3::Clear();
}

// ---- Children ----

void CGUIContainer3::ChildListChanged() {
    // The hook runs before the rect is computed, so a kind that moves its children there gets a
    // union that includes the move. The rect is refreshed even when notifications are off.
    if (m_blNotifyChildren) OnChildrenChanged();
    RecalcChildrenRect();
}

bool CGUIContainer3::AddChild(CGUIControl3* control) {
    // The list is asked first, so a control it refuses keeps its old parent. The list holds its
    // own reference and the caller keeps the one it came with, as Read shows by releasing its
    // child after adding it.
    if (!control || !m_arrChildren.Add(control)) return false;
    control->SetParent(this);
    ChildListChanged();
    return true;
}

bool CGUIContainer3::InsertChild(CGUIControl3* control, int32_t index) {
    if (!control || !m_arrChildren.InsertAt(control, index)) return false;
    control->SetParent(this);
    ChildListChanged();
    return true;
}

bool CGUIContainer3::RemoveChildAt(int32_t index) {
    CGCountedRef<CGUIControl3> child;
    // GetAt hands back a counted reference, so it is adopted. It also keeps the child alive until
    // the function ends, after the list has let go of it. RemoveChild relies on an index of -1
    // giving null here.
    child.Adopt(m_arrChildren.GetAt(index));
    if (!child) return false;
    child->SetParent(nullptr);
    m_arrChildren.RemoveAt(index);
    ChildListChanged();
    return true;
}

bool CGUIContainer3::RemoveChild(CGUIControl3* control) { return RemoveChildAt(IndexOfChild(control)); }

bool CGUIContainer3::SwapChildren(int32_t a, int32_t b) {
    if (!m_arrChildren.Swap(a, b)) return false;
    // The union does not depend on order, so only the hook is called and the rect is not
    // recomputed.
    if (m_blNotifyChildren) OnChildrenChanged();
    return true;
}

int32_t CGUIContainer3::IndexOfChild(CGUIControl3* control) {
    if (!control) return -1;
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) {
        if (m_arrChildren.GetItems()[i] == control) return i;
    }
    return -1;
}

// Searches direct children only and returns the first match in index order. The result carries a
// reference the caller must release or adopt.
CGUIControl3* CGUIContainer3::FindChild(const char16_t* id) {
    if (!id) return nullptr;
    for (CGUIControl3* child : m_arrChildren) {
        if (Str_Compare(child->GetID(), id) != 0) continue;
        child->AddRef();
        return child;
    }
    return nullptr;
}

CGUIControl3* CGUIContainer3::FindChildAt(float x, float y, bool visibleOnly, bool wantUIOnly) {
    CGUIControl3* best = nullptr;
    float nearest = 1e38f;
    // Walking from the last index down with a strict comparison gives ties to the later child.
    // With depths 1, 0.5 and 0.5, index 2 is taken first, index 1 is not nearer than 0.5 and index
    // 0 lies deeper, so index 2 wins. Unlike SortChildren, this compares exact depths, without the
    // band.
    for (int32_t i = m_arrChildren.GetCount() - 1; i >= 0; --i) {
        CGUIControl3* child = m_arrChildren.GetItems()[i];
        const uint32_t flags = child->GetGUIFlags();
        if (wantUIOnly && !(flags & GUICtrl_WantUI)) continue;
        if (visibleOnly && !(flags & GUICtrl_Visible)) continue;
        // A kind that reports no depth competes with its own.
        float depth = child->GetDepth();
        if (!child->HitTest(x, y, &depth, visibleOnly) || !(depth < nearest)) continue;
        best = child;
        nearest = depth;
    }
    // Only the final winner gets a reference; the candidates passed over on the way were never
    // counted.
    if (best) best->AddRef();
    return best;
}

CGUIControl3* CGUIContainer3::ChildAtPoint(float x, float y) {
    const CGVector2 p = PointToContent(x, y);
    // Both filters are off, so hidden children and those that want no UI input can be found too.
    return FindChildAt(p.x, p.y, false, false);
}

// An insertion sort: stable, safe with the equal band, and lists are short.
void CGUIContainer3::SortChildren(bool ascending) {
    CGUIControl3** items = m_arrChildren.GetItems();
    const int32_t n = m_arrChildren.GetCount();
    for (int32_t i = 1; i < n; ++i) {
        CGUIControl3* moving = items[i];
        const float depth = moving->GetDepth();
        int32_t j = i;
        while (j > 0) {
            const int32_t order = CompareDepth(depth, items[j - 1]->GetDepth());
            // Stopping on equal keeps earlier children first in both directions, since negating 0
            // changes nothing. Ascending, depths 3, 1, 2 become 1, 3, 2 and then 1, 2, 3.
            if ((ascending ? order : -order) >= 0) break;
            // Raw pointers are shifted inside the array, so a slot is briefly doubled but no
            // reference count changes; the array holds the same set again once the moving item is
            // written back.
            items[j] = items[j - 1];
            --j;
        }
        items[j] = moving;
    }
    ForEachChild([&](CGUIControl3& child) { child.SortChildren(ascending); });
}

bool CGUIContainer3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    const CGVector2 p = PointToContent(x, y);
    for (CGUIControl3* child : m_arrChildren) {
        if (visibleOnly && !(child->GetGUIFlags() & GUICtrl_Visible)) continue;
        // The first hit is enough, because the child's depth is not wanted: the caller gets this
        // container's own depth, and it is written only on a hit.
        if (!child->HitTest(p.x, p.y, nullptr, visibleOnly)) continue;
        if (depth) *depth = m_vPos.z;
        return true;
    }
    return false;
}

bool CGUIContainer3::GetRect(CGRect& out, bool world) {
    // Succeeds even without children, so an empty container still takes part in its parent's union
    // with its transformed zero rect.
    TransformedArea(m_rcContainerRect, out, world);
    return true;
}

bool CGUIContainer3::GetChildRect(const char16_t* id, CGRect* out) {
    if (!id || !out) return false;
    CGCountedRef<CGUIControl3> child;
    child.Adopt(FindChild(id));
    return child && child->GetRect(*out, false);
}

void CGUIContainer3::RecalcChildrenRect() {
    bool any = false;
    CGRect united;
    ForEachChild([&](CGUIControl3& child) {
        CGRect r;
        if (!child.GetRect(r, false)) return;
        // The first rect is taken whole; merging it with a zero rect would stretch the union to
        // the origin. Children at (10, 10, 50, 30) and (40, 0, 80, 20), as left, top, right,
        // bottom, give (10, 0, 80, 30). A child that reports no rect is left out.
        if (!any) {
            united = r;
            any = true;
            return;
        }
        united.left = std::min(united.left, r.left);
        united.top = std::min(united.top, r.top);
        united.right = std::max(united.right, r.right);
        united.bottom = std::max(united.bottom, r.bottom);
    });
    m_rcContainerRect = any ? united : CGRect{};
}

// ---- Record ----

bool CGUIContainer3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // The count goes ahead of the children because Read needs it to know how many records follow.
    int32_t count = m_arrChildren.GetCount();
    if (!(t.Version() && t.Int32(count))) return false;
    for (CGUIControl3* child : m_arrChildren) {
        if (!child->Write(file)) return false;
    }
    return true;
}

bool CGUIContainer3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    int32_t count = 0;
    return t.Version() && t.List(count, kMinChildBytes, [&](int32_t) {
        CGUIControl3* child = ReadChild(file, this, renderer, sound);
        if (!child) return false;
        // AddChild appends, so children already present stay in front of those read. It also sets
        // the parent and refreshes the union after each child.
        AddChild(child);
        // Gives back the reference that came from ReadChild; the list holds its own.
        child->Release();
        return true;
    });
}

// ---- Copies ----

void CGUIContainer3::CopyFrom(CGUIControl3* other) {
    // Copying from itself must be refused: the loop below would append a clone of every child to
    // the same list.
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    // The kind of the source decides, not the kind of this container. Other sources pass on their
    // common fields only.
    if (CopiesChildren(other->GetKind())) {
        const int32_t count = other->GetChildCount();
        for (int32_t i = 0; i < count; ++i) {
            CGCountedRef<CGUIControl3> child;
            child.Adopt(other->GetChild(i));
            if (!child) continue;
            CGCountedRef<CGUIControl3> copy;
            // Each child is cloned because a control has one parent; sharing it would take it away
            // from the source. Clones are added after any children already here.
            copy.Adopt(child->Clone());
            if (copy) AddChild(copy.Peek());
        }
    }
    RecalcChildrenRect();
}

// ---- Layout ----

bool CGUIContainer3::InitAlignmentShift() {
    const bool own = CGUIControl3::InitAlignmentShift();
    ForEachChild([](CGUIControl3& child) { child.InitAlignmentShift(); });
    return own;
}

void CGUIContainer3::RecalcRect() {
    // The union must be fresh before the common code recalculates the rect.
    RecalcChildrenRect();
    CGUIControl3::RecalcRect();
}

bool CGUIContainer3::Realign() {
    // Children move first, since their new places change the union that is aligned below. They
    // stay realigned even if this container then has no aligned area and returns false.
    ForEachChild([](CGUIControl3& child) { child.Realign(); });
    RecalcRect();
    CGRect local;
    if (!AlignedArea(m_rcContainerRect, local)) return false;
    // Shifts by the distance between centres, which moves the block without resizing it. If the
    // union spans 0 to 200 and the aligned area 100 to 300, the centres are 100 and 200, so x
    // grows by 100.
    m_vAlignOffset.x += (local.left + local.right) * 0.5f - (m_rcContainerRect.left + m_rcContainerRect.right) * 0.5f;
    m_vAlignOffset.y += (local.top + local.bottom) * 0.5f - (m_rcContainerRect.top + m_rcContainerRect.bottom) * 0.5f;
    return true;
}

// ---- Data blocks ----

CGUIControlDataBlock* CGUIContainer3::CreateDataBlock() {
    auto* block = new CGUIContainerDataBlock();
    // FillDataBlock is virtual, so a derived kind can add its own data here. The caller receives
    // the block to own.
    FillDataBlock(block);
    return block;
}

bool CGUIContainer3::FillDataBlock(CGUIControlDataBlock* block) {
    if (!CGUIControl3::FillDataBlock(block)) return false;
    auto* list = dynamic_cast<CGUIContainerDataBlock*>(block);
    // A block that cannot hold child blocks is still a success: the common part has been filled,
    // and only the children are skipped.
    if (!list || !CGUIContainerDataBlock::IsContainerType(block->GetType())) return true;
    ForEachChild([&](CGUIControl3& child) {
        // Children without the save flag leave no block. A nested container answers with its own
        // CreateDataBlock, so the whole tree is saved by recursion.
        if (child.GetGUIFlags() & GUICtrl_SaveDataBlock) list->AddBlock(child.CreateDataBlock());
    });
    return true;
}

bool CGUIContainer3::ApplyDataBlock(CGUIControlDataBlock* block) {
    if (!CGUIControl3::ApplyDataBlock(block)) return false;
    auto* list = dynamic_cast<CGUIContainerDataBlock*>(block);
    if (!list || !CGUIContainerDataBlock::IsContainerType(block->GetType())) return true;
    for (int32_t i = 0; i < list->GetBlockCount(); ++i) {
        CGUIControlDataBlock* childBlock = list->GetBlock(i);
        CGCountedRef<CGUIControl3> child;
        // Blocks are matched by ID rather than position, so children may be reordered between
        // saving and restoring. A block whose child is gone is skipped. IDs should be unique among
        // siblings, because FindChild always returns the first match.
        child.Adopt(FindChild(childBlock->m_strCtrlID.GetText()));
        if (child) child->ApplyDataBlock(childBlock);
    }
    return true;
}

// ---- Passed to every child ----

void CGUIContainer3::EnableCommand(const char16_t* name) {
    // Goes to the children alone; the common version is not called for the container itself.
    // DisableCommand and AttachLevel work the same way.
    ForEachChild([&](CGUIControl3& child) { child.EnableCommand(name); });
}

void CGUIContainer3::DisableCommand(const char16_t* name) {
    ForEachChild([&](CGUIControl3& child) { child.DisableCommand(name); });
}

void CGUIContainer3::AttachLevel(CGLevelFrame* frame) {
    ForEachChild([&](CGUIControl3& child) { child.AttachLevel(frame); });
}

void CGUIContainer3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    // Children create their resources before the container does, and OnReleaseResources runs in
    // the reverse order, container first.
    ForEachChild([&](CGUIControl3& child) { child.OnCreateResources(renderer, type); });
    CGUIControl3::OnCreateResources(renderer, type);
}

void CGUIContainer3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    CGUIControl3::OnReleaseResources(renderer, type);
    ForEachChild([&](CGUIControl3& child) { child.OnReleaseResources(renderer, type); });
}

void CGUIContainer3::OnStringsChanged() {
    ForEachChild([](CGUIControl3& child) { child.OnStringsChanged(); });
    CGUIControl3::OnStringsChanged();
}

void CGUIContainer3::FlushMessageQueue() {
    // Holds the container until the end, since a message delivered by a child may drop the last
    // outside reference to it, and the common flush still runs on it afterwards.
    CGCountedRef<CGUIControl3> self(this);
    ForEachChild([](CGUIControl3& child) { child.FlushMessageQueue(); });
    CGUIControl3::FlushMessageQueue();
}

void CGUIContainer3::DropQueuedActsAfter(uint32_t act) {
    ForEachChild([act](CGUIControl3& child) { child.DropQueuedActsAfter(act); });
    CGUIControl3::DropQueuedActsAfter(act);
}

void CGUIContainer3::Update(float seconds) {
    CGCountedRef<CGUIControl3> self(this);
    CGUIControl3::Update(seconds);
    // Tested after the container's own update, so a hidden container keeps updating itself while
    // its children stand still.
    if (!IsVisible()) return;
    ForEachChild([&](CGUIControl3& child) {
        // Children without the WantTU flag get no time updates, even when they are visible.
        if (child.GetGUIFlags() & GUICtrl_WantTU) child.Update(seconds);
    });
}

// ---- Properties ----

struct CGUIContainer3::Rows {
    // Only a getter is supplied for this row, because the rect is derived from the children and an
    // edited value would be lost at the next recalculation.
    static bool ContainerRect(CGUIContainer3& c, CEditParamValue& value) {
        value.SetRect(c.m_rcContainerRect);
        return true;
    }
};

const CPropertyRowTable& CGUIContainer3::GetPropertyRows() {
    using R = TPropertyRows<CGUIContainer3>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Container properties"),
        R::Custom<nEPT_Rect, Rows::ContainerRect>(u"m_rcContainerRect", u"Container Rect (read only)"),
        R::End(u"__Container properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
