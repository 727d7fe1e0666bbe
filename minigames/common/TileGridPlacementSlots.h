// The declaration slots the tile-grid, placement and tile games share: a game
// that makes its own vertex buffers, stands at its position's depth and keeps records.
#pragma once

#include "minigames/common/CGMiniGameLevelObject.h"

// The resource passes, the vertex-buffer pass, the depth of the position and
// the record slots, declared in the class and defined in its .cpp.
#define KV3_LEVEL_OBJECT_BUFFERED                                                                       \
    KV3_LEVEL_OBJECT_RESOURCES                                                                          \
    void OnLoadResources() override;                                                                    \
    float GetZ() override { return m_vPos.z; }                                                          \
    KV3_LEVEL_OBJECT_RECORDS

// The same for a game that also moves on with time: Render and Update first.
#define KV3_LEVEL_OBJECT_BUFFERED_DRAWING                                                               \
    bool Render(CGERenderer* renderer) override;                                                        \
    bool Update(int32_t frameId, float seconds) override;                                               \
    KV3_LEVEL_OBJECT_BUFFERED
