#pragma once
#include <cstdint>

#include "effects/particles/CGPSBornRegion.h"
#include "effects/particles/CRunningSumGuide.h"
#include "foundation/CGArray.h"
#include "foundation/CRefCounter.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

struct CTVFGFace_;

// Kind 0: a triangle mesh whose points are spread evenly over its area. A
// table of summed triangle areas and its guide, built once when the geometry
// is set, let each birth pick its triangle with one random number and a
// binary search over the few sums the guide leaves.
//
// Own record part: int32 version (1), int32 geometry present, the geometry's
// record when present.
class CGGeometryPSBornRegion : public CGPSBornRegion {
public:
    static constexpr int32_t kRecordVersion = 1;
    static constexpr int32_t kGrowStep = 8;

    // The area of a face: half the length of (p1 - p0) x (p2 - p0).
    static float FaceArea(const CTVFGFace_& face);
    // The faces of a drawable geometry's mesh, or null.
    static const CGArray<CTVFGFace_>* FacesOf(const CGExpSimpleGeometryR* geometry);
    // Takes the material off the geometry's render mesh (a region draws only
    // outlines), fills `sums` with the running total of its face areas and
    // builds their guide; returns the total, 0 for a geometry without faces.
    static float BuildAreaTable(CGExpSimpleGeometryR* geometry, CGArray<float>& sums, CRunningSumGuide& guide);
    // The first face k with r <= base + sums[k] x scale; the first face when
    // none is; -1 for an empty table. `sums` and `guide` are as
    // BuildAreaTable makes them; the face is found by a binary search, for
    // any r, base and scale (NaN and the infinities too).
    static int32_t FindFace(const CGArray<float>& sums, const CRunningSumGuide& guide, float r, float base,
                            float scale);
    // A uniform point of the face: two draws a, b, folded back into the
    // triangle when a + b > 1, give p0 + a (p1 - p0) + b (p2 - p0).
    static CGVector3 RandomPointInFace(const CTVFGFace_& face);

    CGGeometryPSBornRegion();
    ~CGGeometryPSBornRegion() override;

    void Clear() override;
    bool RenderDebug(CGERenderer* renderer) override;
    CGVector3& GetRandomPoint(CGVector3& out) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer) override;
    void CopyFrom(CGPSBornRegion* other) override;

    // Holds the geometry (count raised) in place of the old one, takes the
    // material off its render mesh and builds the area table; null leaves
    // the region without geometry.
    void SetGeometry(CGExpSimpleGeometryR* geometry);
    CGExpSimpleGeometryR* PeekGeometry() const { return m_pGeom.Peek(); }
    float GetTotalArea() const { return m_fTotalArea; }
    const CGArray<float>& GetAreaTable() const { return m_arrAreas; }

    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    int32_t GetPropertyClassID(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;

private:
    CGCountedRef<CGExpSimpleGeometryR> m_pGeom;
    float m_fTotalArea = 0.0f;
    CGArray<float> m_arrAreas{kGrowStep};
    CRunningSumGuide m_guide;
};

}  // namespace KV3
