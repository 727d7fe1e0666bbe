#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGExpSimpleGeometryR;

// Factory id 42: an area of the scene that takes the mouse, given as a
// triangle mesh placed at the object's position. The mesh serves hit tests
// and a green outline only; it is never drawn filled. Duplicates share it.
//
// Own record after the common one: int32 version 1 (not checked on
// reading), the name, the position (3 floats), int32 geometry present, the
// geometry record when present, and the drawing flag as an int32. The saved
// state holds version, name, position and drawing flag after the common
// state; the second stream holds int32 1, the present flag and the geometry.
class CGActiveMeshLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x460;
    static constexpr int32_t kOwnVersion = 1;
    static constexpr uint32_t kOutlineColor = 0xFF00FF00u;

    CGActiveMeshLevelObject();
    ~CGActiveMeshLevelObject() override;

    // Holds the geometry (released old one, count raised on the new one)
    // and takes the material off its render mesh.
    void SetGeometry(CGExpSimpleGeometryR* geometry);
    CGExpSimpleGeometryR* PeekGeometry() const { return m_pGeom.Peek(); }

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strID.GetText(); }
    void SetName(const char16_t* name) override { m_strID.Assign(name); }
    int32_t GetPropertyClassID(const char16_t* name) override;
    // The parent's world position plus the own position.
    CGVector3 GetWorldPosition() override;
    void CleanUp() override;
    void SetPosition(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPosition() override { return m_vPos; }
    // A new mesh named after this one with "_clone", sharing the geometry.
    CGLevelObject* Duplicate() override;
    // The geometry's outline in green when drawing is on; false without
    // renderer or with drawing off. The object's alpha is not applied.
    bool Render(CGERenderer* renderer) override;
    float GetZ() override { return m_vPos.z; }
    // The geometry's face under the point, moved by the position; false
    // without geometry.
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;
    void OnLoadResources() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    CGString m_strID;
    CGVector3 m_vPos;
    bool m_blEnableDrawing = true;

private:
    struct Rows;
    bool TransferGeometry(CRecordTransfer& t, CGERenderer* renderer);

    CGCountedRef<CGExpSimpleGeometryR> m_pGeom;
    CGERenderer* m_pRenderer = nullptr;
};

}  // namespace KV3
