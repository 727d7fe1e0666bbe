/*
 * Helpers that link a GUI control to the level frame it shows. One switches who draws the level's
 * root frame and feeds it clicks, one carries a point from the control to the frame, one looks an
 * object up by address, and one lays out a tooltip. They keep no state of their own, so each call
 * depends only on its arguments.
 */
#include "gamegui/GameGuiFrameLinks.h"

#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "gui/CGUIControl3.h"
#include "render/CGImgFontR.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

void GameGui_SetRootFrameExternal(CGLevelFrame* frame, bool external) {
    if (!frame) return;
    // Adopt takes over the reference GetLevel returns, so leaving the function gives it back.
    CGCountedRef<CGLevel> level;
    level.Adopt(frame->GetLevel());
    if (!level) return;
    level->SetRootFrameDrawnExternal(external);
    level->SetRootFrameInputExternal(external);
}

CGVector2 GameGui_MapPoint(CGUIControl3& control, float x, float y) {
    CGMatrix world;
    control.GetWorldTransform(world);
    CGMatrix back;
    control.GetWorldTransformNoCenter(back);
    back.Invert();
    CGMatrix both;
    // Where both transforms are equal the product is the identity and the point comes back
    // unchanged; only their difference moves it.
    world.Multiply(both, back);
    CGVector2 out;
    CGVector2{x, y}.TransformTo(out, both);
    return out;
}

bool GameGui_FrameHolds(CGLevelFrame* frame, const CGLevelObject* object) {
    if (!frame || !object) return false;
    for (int32_t i = 0; i < frame->GetChildCount(); ++i) {
        CGCountedRef<CGLevelObject> child;
        child.Adopt(frame->GetChild(i));
        if (child.Peek() == object) return true;
    }
    return false;
}

bool GameGui_ToolTipPane(CGUIControl3& control, CGImgFontR* font, const CGString& text, int32_t marginW,
                         int32_t marginH, const CGVector2& at, CGRect& pane, CGVector2& point) {
    if (!font || !text.IsNotEmpty()) return false;
    point = at;
    const int32_t textWidth = font->GetTextWidth(text.GetText(), -1);
    // The halving is done in integers: a width of 101 with marginW 8 gives 50 + 8 = 58.
    const float halfW = static_cast<float>(textWidth / 2 + marginW);
    const float halfH = static_cast<float>(font->GetLineHeight() / 2 + marginH);
    CGRect::FromCenter(pane, point, halfW, halfH, 0.0f);
    CGRect area;
    control.GetRect(area, true);
    // With area.left 10 and pane.left -5 the push is 15. Both edges move by it, so the pane keeps
    // its width.
    if (pane.left < area.left) {
        const float push = area.left - pane.left;
        pane.left += push;
        pane.right += push;
        point.x += push;
    }
    return true;
}

}  // namespace KV3
