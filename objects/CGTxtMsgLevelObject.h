#pragma once
#include <cstdint>

#include "foundation/PropertyRows.h"
#include "objects/CGTextBoxLevelObject.h"

namespace KV3 {

// Factory id 7: a plain text message, a filled rectangle with a one-pixel
// border holding a translated text right of an optional icon. It marks
// itself complete a given delay after it is shown and swallows clicks while
// that delay runs; by default it hits everywhere, in front of everything.
//
// Own record after the common one: int32 version 3, name, position,
// alpha, font name, string id, text width, font colour, anchor flags, back
// and border colours, the two margins, the icon margin, the full-screen
// byte, int32 icon-present and the icon's whole record; from 2 the delay.
// A message saved while its delay runs (shown) is written as version 4,
// which ends with the time left, and loads with the delay running on.
// Records of versions 1 and 2 get WantDropObjects. The saved state holds
// int32 2, the fields through the full-screen byte, the delay, the
// icon-present word and (from 2) the countdown, int32 1 in the second
// stream, then the icon's whole saved state.
class CGTxtMsgLevelObject : public CGTextBoxLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x41A;
    static constexpr int32_t kOwnVersion = 3;
    // The record of a message whose delay runs: version 3 and the time left.
    static constexpr int32_t kUnderWayVersion = 4;
    static constexpr int32_t kStateVersion = 2;
    // Where a full-screen message is hit: in front of everything.
    static constexpr float kFullScreenZ = -1e38f;

    CGTxtMsgLevelObject();
    ~CGTxtMsgLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void CleanUp() override;
    // A copy at the same place showing the same lines, named with "_clone".
    CGLevelObject* Duplicate() override;
    // The body filled and outlined, the icon, then the text; no vibration.
    bool Render(CGERenderer* renderer) override;
    float GetZ() override { return m_vPos.z + GetBodyRect().z; }
    // Everywhere at kFullScreenZ when full screen, else inside the body.
    bool HitTest(float x, float y, float* z) override;
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override;
    void OnFreeResources(CGERenderer* renderer, int32_t type) override;
    void OnLoadResources() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;
};

}  // namespace KV3
