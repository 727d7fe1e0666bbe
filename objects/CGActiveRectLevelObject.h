#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

// Factory id 6: an area of the scene that takes the mouse without a
// picture, a rectangle around the object's position. It can draw the
// rectangle's outline (white inside, black outside) for checking a scene.
//
// Own record after the common one: int32 version 1 (not checked on
// reading), the name, the position (3 floats), the rect (left, top, right,
// bottom, z) and the drawing flag as an int32. The saved state holds the
// same fields after the common state, and int32 1 in the second stream.
class CGActiveRectLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x401;
    static constexpr int32_t kOwnVersion = 1;
    static constexpr CGRect kDefaultRect{-16.0f, -16.0f, 16.0f, 16.0f, 0.0f};

    CGActiveRectLevelObject();
    ~CGActiveRectLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strID.GetText(); }
    void SetName(const char16_t* name) override { m_strID.Assign(name); }
    // The parent's world position plus the own position.
    CGVector3 GetWorldPosition() override;
    void CleanUp() override;
    void SetPosition(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPosition() override { return m_vPos; }
    // A new active rect named after this one with "_clone", copied from it.
    CGLevelObject* Duplicate() override;
    // Draws the outline when drawing is on, its alphas scaled by the
    // effective alpha; false without renderer or with drawing off.
    bool Render(CGERenderer* renderer) override;
    float GetZ() override { return m_rcActiveRect.z + m_vPos.z; }
    // Inside the rect moved by the position, edges included; z receives
    // rect z + position z.
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;
    void CopyFrom(CGLevelObject* source) override;

    CGString m_strID;
    CGVector3 m_vPos;
    bool m_blEnableDrawing = false;
    CGRect m_rcActiveRect = kDefaultRect;

private:
    bool TransferOwn(CRecordTransfer& t);
};

}  // namespace KV3
