#pragma once
#include <cstdint>

#include "scene/IGLVCAPI.h"

namespace KV3 {

class CGERenderer;
class CGLogicVM;
struct CGVector3;

// A node of a level's scene tree that owns scene objects. Objects reach
// their frame for its path, the game mode of its level and the logic
// machine that plays it; the frame kind itself answers these.
class CGLevelFrame : public IGLVCAPI {
public:
    // The logic machine of the frame's tree with a reference, or null.
    virtual CGLogicVM* GetLogicVMRef() = 0;
    // The game mode of the frame's level into `mode`; false (and `mode`
    // untouched) when the frame belongs to no level.
    virtual bool GetLevelGameMode(int32_t& mode) = 0;
    // The renderer of the frame's level (no reference); null outside a
    // level or before the level has one.
    virtual CGERenderer* GetLevelRenderer() { return nullptr; }
    // Hands a mouse-cursor name to the frame's level; a frame outside a
    // level drops it.
    virtual void SetMouseCursor(const char16_t*) {}
    // The position a relocation moves onto into `out`: the centre of the
    // GUI control at `path` when `guiControl`, else the world position of
    // the object `name` in the frame at `path`. False (and `out` untouched)
    // when the target is not found or the frame belongs to no level.
    virtual bool GetTargetPosition(const char16_t* /*path*/, const char16_t* /*name*/, bool /*guiControl*/,
                                   CGVector3& /*out*/) {
        return false;
    }
};

}  // namespace KV3
