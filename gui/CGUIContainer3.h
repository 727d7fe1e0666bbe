#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "gui/CGUIControl3.h"

namespace KV3 {

// Kind 1: the control that owns other controls. Its children stand in
// drawing order (index 0 farthest back), each holding this container as its
// parent until Clear; it draws and updates them inside its content
// transform, passes the mouse to the child under the pointer and the keys
// to its focused child, keeps the union of their rects, aligns itself as one
// block, and saves and restores their data blocks.
//
// Record after the common one: int32 version 1 (not checked), int32 child
// count, then each child's whole record (kind first). A child that cannot
// be read fails the container.
class CGUIContainer3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x700;
    static constexpr int32_t kOwnVersion = 1;
    // The least a child record takes: its kind and a version-1 common
    // record with empty strings.
    static constexpr uint32_t kMinChildBytes = 80;

    explicit CGUIContainer3(int32_t kind = GUIKind_Container);
    ~CGUIContainer3() override;

    // Clone: a new container (kind 1) copied from this one.
    KV3_CONTROL_KIND_SLOTS(CGUIContainer3)

    // The rect of the direct child of that ID in this container's space.
    virtual bool GetChildRect(const char16_t* id, CGRect* out);
    // The union of the children's rects; all zero when none answers.
    virtual void RecalcChildrenRect();
    virtual void OnChildrenChanged() {}

    KV3_CONTROL_RECORD_SLOTS
    // The child's ID with "_clone"; the children are copied only from a
    // plain container, a hide panel or a tab control.
    void CopyFrom(CGUIControl3* other) override;
    bool InitAlignmentShift() override;
    // Realigns the children, then moves this container as one block.
    bool Realign() override;
    void RecalcRect() override;
    KV3_CONTROL_BLOCK_SLOTS
    void EnableCommand(const char16_t* name) override;
    void DisableCommand(const char16_t* name) override;
    void AttachLevel(CGLevelFrame* frame) override;
    KV3_CONTROL_FRAME_SLOTS
    bool RenderOverlay(CGERenderer* renderer) override;
    void OnStringsChanged() override;
    void FlushMessageQueue() override;
    void DropQueuedActsAfter(uint32_t act) override;
    bool OnChar(char16_t unit, int32_t repeat, uint32_t keyData) override;
    // Escape posts KeyEsc first, then the focused child answers.
    bool OnKeyDown(uint32_t key, int32_t repeat, uint32_t keyData) override;
    KV3_CONTROL_BUTTON_SLOTS
    KV3_CONTROL_HOVER_SLOTS
    void Activate() override;
    void Deactivate() override;
    bool CanTakeFocus() override;
    bool PostsKeyReturn() override;
    void SetFocus() override;
    void KillFocus() override;
    bool IsContainer() override { return true; }
    int32_t GetChildCount() override { return m_arrChildren.GetCount(); }
    CGUIControl3* GetChild(int32_t index) override { return m_arrChildren.GetAt(index); }
    bool AddChild(CGUIControl3* control) override;
    bool InsertChild(CGUIControl3* control, int32_t index) override;
    bool RemoveChildAt(int32_t index) override;
    bool RemoveChild(CGUIControl3* control) override;
    // Swaps two children; the container rect stays as it was.
    bool SwapChildren(int32_t a, int32_t b) override;
    int32_t IndexOfChild(CGUIControl3* control) override;
    CGUIControl3* FindChild(const char16_t* id) override;
    CGUIControl3* ChildAtPoint(float x, float y) override;
    // By depth (depths closer than 1/10000 count as equal, the earlier
    // child first), then every child's children.
    void SortChildren(bool ascending) override;
    // HitTest: hit when a child is; the depth is the container's own.
    KV3_CONTROL_SHAPE_SLOTS

    // The front-most child under the point of this container's content
    // space (the later index on equal depth), counted, or null.
    CGUIControl3* FindChildAt(float x, float y, bool visibleOnly, bool wantUIOnly);
    // Gives the focus to a child that can take it.
    bool SetFocusChild(CGUIControl3* child);
    CGUIControl3* PeekFocusChild() const { return m_pFocusChild.Peek(); }
    CGUIControl3* PeekMouseOverChild() const { return m_pMouseOverChild.Peek(); }
    const CGRect& GetContainerRect() const { return m_rcContainerRect; }
    void SetChildNotifications(bool on) { m_blNotifyChildren = on; }

protected:
    // Visits each child in index order, holding it while the visit runs.
    template <class Visit>
    void ForEachChild(Visit&& visit);
    void ChildListChanged();
    // For kinds that size their body from the children's union.
    void SetContainerRect(const CGRect& rect) { m_rcContainerRect = rect; }

private:
    struct Rows;
    using ChildButton = int32_t (CGUIControl3::*)(float, float, uint32_t);
    // The button routing shared by the release and right-button operations;
    // `clickMsg` is posted with the child's ID when it is not 0.
    int32_t RouteButton(float x, float y, uint32_t keys, ChildButton childOp, int32_t clickMsg);
    void DropMouseOverChild(uint32_t keys);
    // Makes the child the mouse-over child, telling the old one it left.
    void TakeMouseOverChild(CGUIControl3* child, uint32_t keys);

    CGRefArray<CGUIControl3> m_arrChildren{8};
    CGCountedRef<CGUIControl3> m_pMouseOverChild;
    CGCountedRef<CGUIControl3> m_pFocusChild;
    CGRect m_rcContainerRect;
    bool m_blNotifyChildren = true;
};

template <class Visit>
void CGUIContainer3::ForEachChild(Visit&& visit) {
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) {
        CGCountedRef<CGUIControl3> child;
        child.Adopt(m_arrChildren.GetAt(i));
        if (child) visit(*child.Peek());
    }
}

}  // namespace KV3
