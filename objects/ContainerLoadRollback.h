#pragma once
#include <cstdint>

#include "objects/CGContainerLevelObject.h"

namespace KV3 {

// For kinds built on the container whose own part follows the container's
// in a record: when the own part fails after the container part has read
// children, the children added since `before` are let go and cleaned up, so
// they and the container do not keep each other alive.
inline void ContainerLoad_DropChildrenFrom(CGContainerLevelObject& container, int32_t before) {
    while (container.GetChildCount() > before) {
        const int32_t last = container.GetChildCount() - 1;
        CGCountedRef<CGLevelObject> child;
        child.Adopt(container.GetChild(last));
        container.RemoveChildAt(last);
        if (child) child->CleanUp();
    }
}

}  // namespace KV3
