#include "effects/particles/CGGeometryPSBornRegion.h"

#include <algorithm>
#include <cmath>

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/MathFunctions.h"
#include "foundation/RecordIO.h"
#include "render/CGERenderer.h"
#include "render/TVFG.h"
#include "render/TVFGR.h"

namespace KV3 {

namespace {

enum EGeometryPSBornRegionRow : int32_t { kGeomBegin, kGeom, kGeomEnd };

constexpr SEditPropertyInfo kGeometryPSBornRegionRows[] = {
    {u"Geometry Region", nEPT_GroupBegin, nullptr},
    {u"m_pGeom", nEPT_Object, u"Geometry"},
    {u"__Geometry Region", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kGeometryPSBornRegionBlock(kGeometryPSBornRegionRows);

CGVector3 Corner(const CVertexCT1& v) { return {v.x, v.y, v.z}; }

CGVector3 Cross(const CGVector3& a, const CGVector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

float CGGeometryPSBornRegion::FaceArea(const CTVFGFace_& face) {
    const CGVector3 p0 = Corner(face.v[0]);
    return 0.5f * Cross(Corner(face.v[1]) - p0, Corner(face.v[2]) - p0).Length();
}

const CGArray<CTVFGFace_>* CGGeometryPSBornRegion::FacesOf(const CGExpSimpleGeometryR* geometry) {
    const TVFGR* mesh = geometry ? geometry->PeekMesh() : nullptr;
    const TVFG* faces = mesh ? mesh->PeekMesh() : nullptr;
    return faces ? &faces->GetFaces() : nullptr;
}

float CGGeometryPSBornRegion::BuildAreaTable(CGExpSimpleGeometryR* geometry, CGArray<float>& sums,
                                             CRunningSumGuide& guide) {
    sums.Free();
    guide.Clear();
    if (TVFGR* mesh = geometry ? geometry->PeekMesh() : nullptr) mesh->SetMaterial(nullptr);
    const CGArray<CTVFGFace_>* faces = FacesOf(geometry);
    if (!faces) return 0.0f;
    float total = 0.0f;
    for (const CTVFGFace_& face : *faces) {
        total += FaceArea(face);
        if (!sums.AppendValue(total)) break;
    }
    guide.Build(sums.GetItems(), static_cast<size_t>(sums.GetCount()));
    return sums.GetCount() > 0 ? sums.GetItems()[sums.GetCount() - 1] : 0.0f;
}

int32_t CGGeometryPSBornRegion::FindFace(const CGArray<float>& sums, const CRunningSumGuide& guide, float r,
                                         float base, float scale) {
    if (sums.GetCount() == 0) return -1;
    const float* first = sums.GetItems();
    const float* last = first + sums.GetCount();
    // The sums never fall up to the first NaN area and are NaN from there on
    // (BuildAreaTable): those faces reach nothing and are left out. Rounding
    // keeps order, so over the others base + sum x scale never falls when
    // scale > 0 and never rises when scale <= 0. Where it is NaN it reaches
    // nothing: in the leading faces (sums of 0 times an infinite scale), or
    // after faces that all reach r or none does (an infinite sum times 0, an
    // infinite product meeting an infinite base). So the faces are short of
    // r up to one face and reach it from there on, and the search finds that
    // face, or they reach it up to one face and are short of it from there
    // on, and the search finds the first face or none: the first face
    // either way.
    const float* numbers =
        std::isnan(last[-1]) ? std::partition_point(first, last, [](float sum) { return !std::isnan(sum); }) : last;
    auto shortOf = [&](float sum) { return !(r <= base + sum * scale); };
    const float* found =
        RunningSum_Find(first, static_cast<size_t>(numbers - first), guide, (r - base) / scale, shortOf);
    return found != numbers ? static_cast<int32_t>(found - first) : 0;
}

CGVector3 CGGeometryPSBornRegion::RandomPointInFace(const CTVFGFace_& face) {
    float a = Math_Random01();
    float b = Math_Random01();
    if (a + b > 1.0f) {
        const float folded = 1.0f - b;
        b = 1.0f - a;
        a = folded;
    }
    const CGVector3 p0 = Corner(face.v[0]);
    const CGVector3 e1 = Corner(face.v[1]) - p0;
    const CGVector3 e2 = Corner(face.v[2]) - p0;
    return {p0.x + a * e1.x + b * e2.x, p0.y + a * e1.y + b * e2.y, p0.z + a * e1.z + b * e2.z};
}

CGGeometryPSBornRegion::CGGeometryPSBornRegion() : CGPSBornRegion(kKindGeometry) {}

CGGeometryPSBornRegion::~CGGeometryPSBornRegion() { CGGeometryPSBornRegion::Clear(); }

void CGGeometryPSBornRegion::Clear() {
    m_pGeom.Release();
    m_fTotalArea = 0.0f;
    m_arrAreas.Free();
    m_guide.Clear();
}

void CGGeometryPSBornRegion::SetGeometry(CGExpSimpleGeometryR* geometry) {
    if (geometry) geometry->AddRef();  // the old geometry may be the same object
    Clear();
    if (!geometry) return;
    m_pGeom.Adopt(geometry);
    m_fTotalArea = BuildAreaTable(geometry, m_arrAreas, m_guide);
}

bool CGGeometryPSBornRegion::RenderDebug(CGERenderer* renderer) {
    if (!renderer || !IsDrawingEnabled() || !m_pGeom) return false;
    BeginDebugDrawing(*renderer);
    m_pGeom->RenderWireframe(renderer, kDebugColor);
    EndDebugDrawing(*renderer);
    return true;
}

CGVector3& CGGeometryPSBornRegion::GetRandomPoint(CGVector3& out) {
    CGVector3 point;
    const CGArray<CTVFGFace_>* faces = FacesOf(m_pGeom.Peek());
    if (faces && m_arrAreas.GetCount() > 0) {
        const float r = Math_Random01() * m_fTotalArea;
        // The mesh may have lost faces since the table was built.
        if (const CTVFGFace_* face = faces->GetItemAddress(FindFace(m_arrAreas, m_guide, r, 0.0f, 1.0f))) {
            point = RandomPointInFace(*face);
            point.TransformCoord(m_pGeom->m_mtrxWorld);
        }
    }
    return point.TransformCoordTo(out, GetMatrix());
}

bool CGGeometryPSBornRegion::Save(CGFile* file) {
    if (!CGPSBornRegion::Save(file)) return false;
    CGFile& f = *file;
    return Record_WriteInt32(f, kRecordVersion) &&
           Record_WriteOptional(f, m_pGeom.Peek(),
                                [](CGExpSimpleGeometryR* g, CGFile& out) { return g->SaveAsExpGeometry(&out); });
}

bool CGGeometryPSBornRegion::Load(CGFile* file, CGERenderer* renderer) {
    if (!CGPSBornRegion::Load(file, renderer)) return false;
    int32_t version = 0;
    bool present = false;
    return Record_ReadInt32(*file, version) && Record_ReadOptional(*file, present, [&](CGFile& in) {
               CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::ReadFromStream(&in, renderer, false);
               if (!geometry) return false;
               SetGeometry(geometry);
               geometry->Release();
               return true;
           });
}

void CGGeometryPSBornRegion::CopyFrom(CGPSBornRegion* other) {
    CGPSBornRegion::CopyFrom(other);
    if (!other || other->GetKind() != GetKind()) return;
    SetGeometry(static_cast<CGGeometryPSBornRegion*>(other)->PeekGeometry());
}

int32_t CGGeometryPSBornRegion::GetPropertyCount() {
    return kBasePropertyCount + kGeometryPSBornRegionBlock.GetCount();
}

const char16_t* CGGeometryPSBornRegion::GetPropertyName(int32_t index) {
    if (index < kBasePropertyCount) return CGPSBornRegion::GetPropertyName(index);
    return kGeometryPSBornRegionBlock.GetName(index - kBasePropertyCount);
}

int32_t CGGeometryPSBornRegion::GetPropertyType(const char16_t* name) {
    const int32_t type = kGeometryPSBornRegionBlock.GetType(name);
    return type != nEPT_None ? type : CGPSBornRegion::GetPropertyType(name);
}

const char16_t* CGGeometryPSBornRegion::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kGeometryPSBornRegionBlock.GetCaption(name);
    return caption ? caption : CGPSBornRegion::GetPropertyCaption(name);
}

int32_t CGGeometryPSBornRegion::GetPropertyClassID(const char16_t* name) {
    if (kGeometryPSBornRegionBlock.Find(name) == kGeom) return CGExpSimpleGeometryR::kClassID;
    return CGPSBornRegion::GetPropertyClassID(name);
}

bool CGGeometryPSBornRegion::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t row = kGeometryPSBornRegionBlock.Find(name);
    if (row < 0) return CGPSBornRegion::SetProperty(name, value);
    if (row != kGeom || value.m_nType != nEPT_Object) return false;
    CEditParams* object = value.m_Object.Peek();
    // A null object leaves the geometry; an object of another class is refused.
    if (!object) return true;
    if (object->GetClassID() != CGExpSimpleGeometryR::kClassID) return false;
    SetGeometry(static_cast<CGExpSimpleGeometryR*>(object));
    return true;
}

bool CGGeometryPSBornRegion::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t row = kGeometryPSBornRegionBlock.Find(name);
    if (row < 0) return CGPSBornRegion::GetProperty(name, value);
    if (row != kGeom) return false;
    value.SetObjectRef(m_pGeom.Peek());
    return true;
}

}  // namespace KV3
