#pragma once
// Small pieces the inventory controls of the second family share: handing a
// level's root frame to a control and back, the point a control forwards to
// its frame, the check that the frame still holds an object, and the tooltip pane.
#include <cstdint>

#include "foundation/CGVector2.h"

namespace KV3 {

class CGImgFontR;
class CGString;
struct CGRect;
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
// The pane of a tooltip text shown about `at`: half the text's width plus
// `marginW` to each side, half the font's line height plus `marginH` above
// and below. A pane starting left of the control's world rect is pushed
// right to its edge, and the text point (`point`) with it. False, with
// nothing written, without font or text.
bool GameGui_ToolTipPane(CGUIControl3& control, CGImgFontR* font, const CGString& text, int32_t marginW,
                         int32_t marginH, const CGVector2& at, CGRect& pane, CGVector2& point);

}  // namespace KV3
