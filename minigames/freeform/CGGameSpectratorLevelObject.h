#pragma once
#include <cstdint>

#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"

namespace KV3 {

class CGExpSimpleGeometryR;

// Factory id 10034: an eye whose pupil looks toward the mouse cursor. The
// pupil moves about the eye's centre (the game rectangle's centre moved by
// the position and the centre offset) and stays within the eye radius. It
// has no rules, no completion, no commands and no clicks.
//
// Record after the common one: int32 version 1, position, game rect, name,
// the pupil (present word, geometry record), radius, centre offset. State:
// int32 1 and the same fields but the pupil, which goes to the second stream
// after its own int32 1.
class CGGameSpectratorLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10034;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x60000007;

    CGGameSpectratorLevelObject();
    ~CGGameSpectratorLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    // Every event goes to the scene object (no skip or reset command).
    void ExecuteEvent(CGEvent* event) override { CGLevelObject::ExecuteEvent(event); }
    bool CapturesMouse() override { return true; }
    // The game rectangle moved by the position's x and y (its z kept), and
    // further by the parent's world position when `world` is set.
    bool GetRect(CGRect& out, bool world) override;
    // Points the pupil at the point (design coordinates): under it within
    // the radius, on the circle toward it beyond.
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    // Follows the renderer's stored mouse position mapped to design
    // coordinates, then draws the pupil at depth 1.
    bool Render(CGERenderer* renderer) override;
    KV3_LEVEL_OBJECT_RESOURCES
    void OnLoadResources() override;
    KV3_LEVEL_OBJECT_RECORDS

    // The pupil with its count raised (the caller releases it), or null.
    virtual CGExpSimpleGeometryR* GetEyeGeometry();
    // Holds the new pupil (null allowed) in place of the old and returns it.
    virtual CGExpSimpleGeometryR* SetEyeGeometry(CGExpSimpleGeometryR* geometry);

    // The eye's centre in the parent's space.
    CGVector2 EyeCentre() const;
    const CGVector2& PupilOffset() const { return m_vPupil; }

    CGCountedRef<CGExpSimpleGeometryR> m_pGeomEye;
    CGVector2 m_v2EyeCenterPos;
    float m_fEyeRadius = 30.0f;

protected:
    // A hit reports the position's depth.
    float HitDepth() override { return m_vPos.z; }

private:
    CGVector2 m_vPupil;
};

}  // namespace KV3
