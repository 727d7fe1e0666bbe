#pragma once
#include <cstdint>

#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGSpriteAnimation;

// Factory id 2: a sprite animation placed in a scene by a position, a scale
// and a rotation about z, run at its own time factor. It obeys the
// animation commands of the logic, counts cycle ends and dies after
// m_nMaxLifeCycles of them (when above 0), and reports each frame marker it
// passes by setting the frame variable "<name>.OnFrameMarker.<id>". The
// object's name is the animation's id.
//
// Own record after the common one: int32 version 6; position; from 2 scale
// and angle; from 3 the life cycles; from 4 the draw-filtered byte; from 5
// the stored frame, the time factor and the frame forced on reset; from 6
// the active-area switch (byte) and rectangle; then the animation's present
// flag and record. A stored frame beyond the animation's frames is clamped
// to its last frame. The saved state holds int32 1 and the same fields
// (the current frame as the stored one) and the present flag in the first
// stream, int32 1 in the second, then the animation's own state in both.
class CGAnimLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x402;
    static constexpr int32_t kOwnVersion = 6;

    CGAnimLevelObject();
    ~CGAnimLevelObject() override;

    CGSpriteAnimation* PeekAnimation() const { return m_pAnim.Peek(); }
    // Holds the animation (null drops it).
    void SetAnimation(CGSpriteAnimation* animation);
    // Scale, rotation about z, then the position.
    CGMatrix BuildLocalMatrix() const;
    // The same with x and y grown by the fade scale.
    CGMatrix BuildRenderMatrix() const;
    // The frame forced on the animation: clamped to its last frame; nothing
    // for an index below 1 or an animation without frames.
    void ForceFrame(int32_t index);

    int32_t GetClassID() override { return kClassID; }
    // The animation's id; null without animation.
    const char16_t* GetName() override;
    void SetName(const char16_t* name) override;
    // The base names, then one marker variable per frame with a marker.
    bool CollectEventNames(CGStringArray& names) override;
    // Animation commands (all but 7 and 8 marked processed); other kinds go
    // to the base.
    void ExecuteEvent(CGEvent* event) override;
    bool IsControllableParam(const char16_t* name) override { return GetParamAddress(name) != nullptr; }
    void* GetParamAddress(const char16_t* name) override;
    CGVector3 GetWorldPosition() override;
    CGMatrix* GetWorldMatrix(CGMatrix& out) override;
    void CleanUp() override;
    void SetPosition(const CGVector3& position) override;
    CGVector3 GetPosition() override { return m_vPos; }
    void SetScale(const CGVector3& scale) override { m_vScale = scale; }
    CGVector3 GetScale() override { return m_vScale; }
    void SetAngle(float angle) override { m_fAngleZ = angle; }
    float GetAngle() override { return m_fAngleZ; }
    // A copy with a rewound clone of the animation, named "<name>_clone".
    CGLevelObject* Duplicate() override;
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    // Rewinds unless paused, then forces the reset frame (when above 0).
    void Reset() override;
    void Pause() override;
    void Resume() override;
    bool Render(CGERenderer* renderer) override;
    // While shown: the animation advances by dt times the time factor,
    // reports its markers, and every update ending on a cycle end counts.
    bool Update(int32_t frameId, float seconds) override;
    bool IsAlive() override { return m_nMaxLifeCycles < 1 || m_nCycleCount < m_nMaxLifeCycles; }
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override;
    void OnFreeResources(CGERenderer* renderer, int32_t type) override;
    float GetZ() override;
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    void OnLoadResources() override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    CGVector3 m_vPos;
    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;
    int32_t m_nMaxLifeCycles = -1;
    // Counted cycle ends; not saved.
    int32_t m_nCycleCount = 0;
    bool m_blDrawFiltered = true;
    int32_t m_nStoredFrame = -1;
    float m_fTimeFactor = 1.0f;
    int32_t m_nOnResetForcedAnimFrame = -1;
    CGRect m_rcActiveArea;
    bool m_blUseActiveArea = false;

protected:
    const SEditChoices* FindFlags(const char16_t* name) override;

private:
    struct Rows;
    static void OnFrameMarker(void* host);
    void SetPaused(bool paused);
    bool TransferState(CRecordTransfer& t, bool& present);
    // A new animation read by `read`, given the draw filter and the stored
    // frame; false (and no animation) when the read fails.
    template <class ReadFn>
    bool TakeReadAnimation(ReadFn&& read);

    CGCountedRef<CGSpriteAnimation> m_pAnim;
    CGERenderer* m_pRenderer = nullptr;
};

}  // namespace KV3
