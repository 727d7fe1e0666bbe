#pragma once
// What the drawn board and free-form games share in their declarations: the frame and resource slots, depth from
// the position and the four record slots, as one line, or with the resource passes run by the game's look walk.
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/LookPasses.h"

// Render, Update, the three resource passes, the position's depth and the
// records of a game drawn at its position.
#define KV3_DRAWN_GAME_SLOTS                                                                            \
    KV3_LEVEL_OBJECT_DRAWING                                                                            \
    void OnLoadResources() override;                                                                    \
    float GetZ() override { return m_vPos.z; }                                                          \
    KV3_LEVEL_OBJECT_RECORDS

// The same with the three resource passes defined over the game's
// ForEachLook(renderer, type, pass), which takes every look through the
// ELookPass; the vertex buffers are made for `bufferRenderer`.
#define KV3_DRAWN_LOOK_PASS_SLOTS(bufferRenderer)                                                       \
    bool Render(CGERenderer* renderer) override;                                                        \
    bool Update(int32_t frameId, float seconds) override;                                               \
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override {                            \
        ForEachLook(renderer, type, kLookRemake);                                                       \
    }                                                                                                   \
    void OnFreeResources(CGERenderer* renderer, int32_t type) override {                                \
        ForEachLook(renderer, type, kLookFree);                                                         \
    }                                                                                                   \
    void OnLoadResources() override { ForEachLook(bufferRenderer, 0, kLookBuffers); }                   \
    float GetZ() override { return m_vPos.z; }                                                          \
    KV3_LEVEL_OBJECT_RECORDS
