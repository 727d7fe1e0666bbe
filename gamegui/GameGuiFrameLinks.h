#pragma once
// Small pieces the inventory controls of the second family share: handing a
// level's root frame to a control and back, the point a control forwards to
// its frame, and the check that the frame still holds an object.
#include "foundation/CGVector2.h"

namespace KV3 {

class CGLevelFrame;
class CGLevelObject;
class CGUIControl3;

// The frame's level stops (true) or goes back to (false) drawing its root
// frame and dispatching clicks to it itself; nothing without frame or level.
void GameGui_SetRootFrameExternal(CGLevelFrame* frame, bool external);
// The point through the control's world transform, then through the inverse
// of its world transform without the centre offset.
CGVector2 GameGui_MapPoint(CGUIControl3& control, float x, float y);
// Whether the object is among the frame's own objects (only compared).
bool GameGui_FrameHolds(CGLevelFrame* frame, const CGLevelObject* object);

}  // namespace KV3
