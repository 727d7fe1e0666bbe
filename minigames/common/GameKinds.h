// What the game groups' kind registrations share: adding a game under its
// factory id and display name, and running a group's registration once.
#pragma once
#include <cstdint>

#include "foundation/KindTable.h"
#include "objects/ObjectsKinds.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

// Adds the game class to the scene-object kind table under `clsid`, named
// by the class display name of that id.
template <class Kind>
void GameKinds_Add(int32_t clsid) {
    CGLevelObject::Kinds().Add<Kind>(clsid, CGLevelObject::GetClassDisplayName(clsid));
}

// True on the first call with a group's flag, after the kinds of the scene
// and objects libraries are in; false on every later call.
inline bool GameKinds_First(bool& registered) {
    if (registered) return false;
    registered = true;
    Objects_RegisterKinds();
    return true;
}

}  // namespace KV3
