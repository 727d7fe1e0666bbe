#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGVector3.h"

namespace KV3 {

template <class Base, class... Args>
class TKindTable;

class CGERenderer;
class CGFile;

// The shape inside which a particle system gives birth to its particles:
// each new particle starts at a random point of the region plus the
// system's position. The base places the region with a position, a scale
// and an angle about z (the region matrix), saves and loads the common part
// of every region record and can draw the region for inspection.
//
// Record: int32 kind, int32 version (1, not tested on reading), vector
// position, vector scale, float angle (radians), byte drawing flag; then the
// kind's own part.
class CGPSBornRegion : public CEditParams {
public:
    static constexpr int32_t kKindGeometry = 0;
    // Named, but there is no class of this kind.
    static constexpr int32_t kKindSpline = 1;
    static constexpr int32_t kKindAlphaMask = 2;
    static constexpr int32_t kKindSpriteAnim = 3;
    static constexpr int32_t kKindCount = 4;
    static constexpr int32_t kRecordVersion = 1;
    // Opaque green: the colour regions are drawn in for inspection.
    static constexpr uint32_t kDebugColor = 0xFF00FF00u;
    // Properties of the common block.
    static constexpr int32_t kBasePropertyCount = 7;

    // "Geometry", "Spline", "AlphaMask", "SpriteAnim"; null for other kinds.
    static const char16_t* GetKindName(int32_t kind);
    // The kinds, filled by Effects_RegisterKinds.
    static TKindTable<CGPSBornRegion>& Kinds();
    // A new region (count 1) of kind 0, 2 or 3; null for every other kind.
    static CGPSBornRegion* CreateByKind(int32_t kind);
    // Reads the kind and the region's record. Null for a closed file, a kind
    // without a class, or a record that cannot be read whole.
    static CGPSBornRegion* ReadFromFile(CGFile* file, CGERenderer* renderer);

    // Drops the region's content (geometry, mask points or animation).
    virtual void Clear() = 0;
    // A new region of the same kind (count 1) made by CopyFrom.
    CGPSBornRegion* Clone() override;
    // Draws the region's shape inside the region matrix; false when nothing
    // could be drawn.
    virtual bool RenderDebug(CGERenderer* renderer) = 0;
    // A random point of the region, placed by the region matrix.
    virtual CGVector3& GetRandomPoint(CGVector3& out) = 0;
    // Advances an animated region; true when it moved.
    virtual bool Update(float dt);
    virtual void Reset();
    // False for a missing or closed file or a field that did not go through.
    virtual bool Save(CGFile* file);
    // Reads the record after the kind word; false for a missing or closed
    // file or a record cut short or damaged.
    virtual bool Load(CGFile* file, CGERenderer* renderer);
    // Placement and drawing flag (not the kind); the content too when the
    // other region is of the same kind.
    virtual void CopyFrom(CGPSBornRegion* other);

    int32_t GetKind() const { return m_nCLSID; }
    const CGVector3& GetPos() const { return m_vPos; }
    const CGVector3& GetScale() const { return m_vScale; }
    float GetAngleZ() const { return m_fAngleZ; }
    void SetPos(const CGVector3& pos);
    void SetScale(const CGVector3& scale);
    // Radians.
    void SetAngleZ(float angle);
    const CGMatrix& GetMatrix() const { return m_mtrxRegion; }
    bool IsDrawingEnabled() const { return m_blEnableDrawing; }
    void EnableDrawing(bool enabled) { m_blEnableDrawing = enabled; }

    // Regions have no engine-wide class id.
    int32_t GetClassID() override { return 0; }
    int32_t GetPropertyCount() override { return kBasePropertyCount; }
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;

protected:
    explicit CGPSBornRegion(int32_t kind);

    // Pushes the world matrix, multiplies the region matrix into it and
    // applies the transforms; EndDebugDrawing pops it again.
    void BeginDebugDrawing(CGERenderer& renderer) const;
    static void EndDebugDrawing(CGERenderer& renderer);

private:
    // Scale, rotation about z, then the position.
    void RebuildMatrix();

    int32_t m_nCLSID;
    CGVector3 m_vPos;
    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;
    CGMatrix m_mtrxRegion;
    bool m_blEnableDrawing = false;
};

}  // namespace KV3
