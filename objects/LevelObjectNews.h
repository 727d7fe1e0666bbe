#pragma once
#include "foundation/CGString.h"

namespace KV3 {

class CGLevelObject;
class CGStringArray;

// How the moving kinds report to the scene logic: through logic variables
// of their frame named by the object's name, a period and a fixed text
// ("lamp.OnFrameMarker.on", "smoke.OnDead").

// "<object name>.<news>" followed by `tail` when given; a nameless object
// gives ".<news>".
CGString LevelObjectNews_Name(CGLevelObject& object, const char16_t* news, const char16_t* tail = nullptr);
// `kept` made to read "<object name>.<news>", and its text: it is built
// again only when it no longer reads so (the object was renamed), so that
// news reported again builds no text.
const char16_t* LevelObjectNews_KeptName(CGString& kept, CGLevelObject& object, const char16_t* news);
// Sets the variable of that name in the object's frame (enabled namespaces
// first, then the frame's own) to the value. False when the object lies in
// no frame or the frame has no such variable: the news is dropped.
bool LevelObjectNews_Set(CGLevelObject& object, const char16_t* name, bool value);
// Appends a copy of the name to the list.
void LevelObjectNews_Append(CGStringArray& names, const CGString& name);
// Sets (show) or clears Visible within the available flags, with the
// flag-change notice that starts the fades.
void LevelObjectNews_Show(CGLevelObject& object, bool shown);

}  // namespace KV3
