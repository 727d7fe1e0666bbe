#pragma once
#include <cstdint>

#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGExpSimpleGeometryR;

// Factory id 1: the plain picture of a scene. It draws one of three
// geometries (frame, mouse cursor, inventory) chosen by the view mode,
// placed by its position, scale and rotation about z. An optional active
// rectangle can take the place of the picture in hit tests and be outlined.
// Duplicates share the geometries; each object keeps its own name, which
// its record stores as the frame geometry's name.
//
// Own record after the common one: int32 version 4; position; from 2 scale
// and angle; up to 2 a reserved int32; frame and inventory geometries
// (present flag and record each); from 3 the mouse geometry; from 4 the
// active rectangle and its switch (byte). The saved state holds int32 1,
// position, scale, angle, rectangle and switch in the first stream, and
// int32 1 and the three geometries in the second.
class CGStaticLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x418;
    static constexpr int32_t kOwnVersion = 4;
    static constexpr uint32_t kActiveRectColor = 0xFFFF0000u;

    CGStaticLevelObject();
    ~CGStaticLevelObject() override;

    // The geometry of the view mode, else the first of frame, inventory and
    // mouse geometry that exists; null without any.
    CGExpSimpleGeometryR* GetCurrentGeometry() const;
    // Scale, rotation about z, then the position.
    CGMatrix BuildLocalMatrix() const;
    // Scale times the fade scale (and the hover scale in x and y), then the
    // rotation; no translation.
    CGMatrix BuildRenderMatrix() const;
    // Holds the frame geometry; an object without a name takes its name.
    void SetGeometry(CGExpSimpleGeometryR* geometry);
    CGExpSimpleGeometryR* PeekGeometry() const { return m_pGeometry.Peek(); }
    CGExpSimpleGeometryR* PeekSmallGeometry() const { return m_pSmallGeometry.Peek(); }
    CGExpSimpleGeometryR* PeekMouseGeometry() const { return m_pMouseGeometry.Peek(); }
    void SetSmallGeometry(CGExpSimpleGeometryR* geometry);
    void SetMouseGeometry(CGExpSimpleGeometryR* geometry);

    int32_t GetClassID() override { return kClassID; }
    // The own name; "NULL geometry pointer" without a frame geometry.
    const char16_t* GetName() override;
    // Renames this object only; nothing without a frame geometry.
    void SetName(const char16_t* name) override;
    int32_t GetPropertyClassID(const char16_t* name) override;
    // Controller links may drive the position, the scale and the angle.
    bool IsControllableParam(const char16_t* name) override { return GetParamAddress(name) != nullptr; }
    void* GetParamAddress(const char16_t* name) override;
    CGVector3 GetWorldPosition() override;
    CGMatrix* GetWorldMatrix(CGMatrix& out) override;
    void CleanUp() override;
    // Keeps the apparent position across geometries with other placements.
    void SetViewMode(int32_t mode) override;
    // The position of the current geometry's origin: m_vPos plus its
    // placement's translation.
    void SetPosition(const CGVector3& position) override;
    CGVector3 GetPosition() override;
    void SetPositionRaw(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPositionRaw() override { return m_vPos; }
    void SetScale(const CGVector3& scale) override { m_vScale = scale; }
    CGVector3 GetScale() override { return m_vScale; }
    void SetAngle(float angle) override { m_fAngleZ = angle; }
    float GetAngle() override { return m_fAngleZ; }
    CGLevelObject* Duplicate() override;
    bool Render(CGERenderer* renderer) override;
    // The base update, then the current alpha given to every geometry.
    bool Update(int32_t frameId, float seconds) override;
    float GetZ() override;
    // The active rectangle (z left alone) when enabled, else the current
    // geometry's face under the point.
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;
    void SetResourceContext(CGERenderer* renderer, CGSndManager*) override { m_pRenderer = renderer; }
    void OnLoadResources() override;
    // Frame, inventory and mouse geometry, in this order, make or free their
    // resources of the type.
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override;
    void OnFreeResources(CGERenderer* renderer, int32_t type) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    CGVector3 m_vPos;
    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;
    CGRect m_rcActiveRect;
    bool m_blEnableActiveRect = false;
    // Not saved and not copied.
    bool m_blShowActiveRect = false;

private:
    struct Rows;
    bool TransferGeometry(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& field, bool frame);
    bool TransferGeometries(CRecordTransfer& t, bool mouse);

    CGCountedRef<CGExpSimpleGeometryR> m_pMouseGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pSmallGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeometry;
    CGString m_strName;
    CGERenderer* m_pRenderer = nullptr;
};

}  // namespace KV3
