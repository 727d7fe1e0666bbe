#include "gamegui/GameGuiFrameLinks.h"

#include "foundation/CGMatrix.h"
#include "foundation/CRefCounter.h"
#include "gui/CGUIControl3.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

void GameGui_SetRootFrameExternal(CGLevelFrame* frame, bool external) {
    if (!frame) return;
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

}  // namespace KV3
