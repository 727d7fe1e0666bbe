#pragma once
// What the groups' kind registrations share: a game added to the scene-object
// kind table under a factory id, named by that id's display name.
#include <cstdint>

#include "foundation/KindTable.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

template <class Kind>
void MiniGame_AddKind(int32_t clsid) {
    CGLevelObject::Kinds().Add<Kind>(clsid, CGLevelObject::GetClassDisplayName(clsid));
}

// Each game under its own factory id (its kKind), in the order listed.
template <class... Kinds>
void MiniGame_AddKinds() {
    (MiniGame_AddKind<Kinds>(Kinds::kKind), ...);
}

}  // namespace KV3
