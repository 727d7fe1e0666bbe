#include "objects/ChildSlot.h"

#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

CGLevelObject* ChildSlot_Get(const CGCountedRef<CGLevelObject>& slot, int32_t index) {
    if (index != 0 || !slot) return nullptr;
    slot->AddRef();
    return slot.Peek();
}

bool ChildSlot_Attach(CGCountedRef<CGLevelObject>& slot, CGLevelObject* holder, CGLevelObject* child) {
    if (!child || child == holder) return false;
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(holder->GetFrameRef());
    child->SetFrame(frame.Peek());
    child->SetParentContainer(holder);
    slot.Assign(child);
    return true;
}

void ChildSlot_Detach(CGCountedRef<CGLevelObject>& slot) {
    if (!slot) return;
    slot->SetParentContainer(nullptr);
    slot->SetFrame(nullptr);
    slot.Release();
}

void ChildSlot_Drop(CGCountedRef<CGLevelObject>& slot) {
    if (slot) slot->CleanUp();
    ChildSlot_Detach(slot);
}

int32_t ChildSlot_IndexOf(const CGCountedRef<CGLevelObject>& slot, CGLevelObject* child) {
    return child && child == slot.Peek() ? 0 : -1;
}

}  // namespace KV3
