#pragma once
// The one child some scene kinds hold (a text box's icon, a counter's
// picture): it shares the holder's frame and has the holder as its
// container while held.
#include <cstdint>

#include "foundation/CRefCounter.h"

namespace KV3 {

class CGLevelObject;

// The held child at index 0, with a reference; null for another index or
// an empty slot.
CGLevelObject* ChildSlot_Get(const CGCountedRef<CGLevelObject>& slot, int32_t index);
// Holds the child with the holder's frame and the holder as its container;
// false (nothing held) for none or the holder itself, which would pass
// every call to itself.
bool ChildSlot_Attach(CGCountedRef<CGLevelObject>& slot, CGLevelObject* holder, CGLevelObject* child);
// Lets the child go: no container, no frame.
void ChildSlot_Detach(CGCountedRef<CGLevelObject>& slot);
// The child cleaned up, then let go.
void ChildSlot_Drop(CGCountedRef<CGLevelObject>& slot);
// 0 for the held child, else -1.
int32_t ChildSlot_IndexOf(const CGCountedRef<CGLevelObject>& slot, CGLevelObject* child);

}  // namespace KV3
