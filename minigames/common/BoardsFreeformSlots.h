#pragma once
// What the drawn board and free-form games share in their declarations: the frame and
// resource slots, depth from the position and the four record slots, as one line.
#include "minigames/common/CGMiniGameLevelObject.h"

// Render, Update, the three resource passes, the position's depth and the
// records of a game drawn at its position.
#define KV3_DRAWN_GAME_SLOTS                                                                            \
    KV3_LEVEL_OBJECT_DRAWING                                                                            \
    void OnLoadResources() override;                                                                    \
    float GetZ() override { return m_vPos.z; }                                                          \
    KV3_LEVEL_OBJECT_RECORDS
