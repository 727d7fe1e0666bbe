#pragma once
#include <cstdint>

#include "scene/IGLVCAPI.h"

namespace KV3 {

class CGLogicVM;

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
};

}  // namespace KV3
