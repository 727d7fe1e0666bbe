#pragma once
// What the groups' kind registrations share: a game added to the scene-object
// kind table under a factory id, named by that id's display name, and the
// once-only guard that first brings in the objects library's kinds.
#include <cstdint>

#include "foundation/KindTable.h"
#include "objects/ObjectsKinds.h"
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

// True on the first call with a group's flag, after the kinds of the scene
// and objects libraries are in; false on every later call.
inline bool MiniGame_FirstRegistration(bool &registered) {
    if (registered) return false;
    registered = true;
    Objects_RegisterKinds();
    return true;
}

}  // namespace KV3
