/*
 * Places one shared geometry inside a frame, with its own position, scale, Z angle, visibility,
 * alpha and colour. The geometry is held by counted reference and is stored in records by name
 * only, so loading needs an animation that already holds its geometries to turn the name back into
 * an object. File records depend on a version passed in by the caller, while state records begin
 * with their own version word. The property methods expose the same fields by name, along with a
 * computed depth.
 */
#include "effects/CGSpriteAnimFrameLayer.h"

#include "effects/CGSpriteAnimation.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CGString.h"
#include "foundation/RecordIO.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// These must stay in step with kRows, as kBlock.Find results are compared with them: m_nVisible is
// row 6 and nLP_Visible is 6.
enum ELayerProperty : int32_t {
    nLP_Begin,
    nLP_GeomID,
    nLP_RealZ,
    nLP_Pos,
    nLP_Scale,
    nLP_AngleZ,
    nLP_Visible,
    nLP_Alpha,
    nLP_Color,
    nLP_End,
};

constexpr SEditPropertyInfo kRows[] = {
    {u"Animation Frame Layer", nEPT_GroupBegin, nullptr},
    {u"m_strGeomID", nEPT_String, u"Geometry"},
    {u"f_real_z", nEPT_Float, u"Real Z[Read only]"},
    {u"m_vPos", nEPT_Vector3, u"Position"},
    {u"m_vScale", nEPT_Vector3, u"Scale"},
    {u"m_fAngleZ", nEPT_Float, u"Angle Z"},
    {u"m_nVisible", nEPT_Int, u"Visible"},
    {u"m_fAlpha", nEPT_Float, u"Alpha"},
    {u"m_dwColor", nEPT_Color, u"Color"},
    {u"__Animation Frame Layer", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

// Depth reported for a layer without geometry. It is finite, below the float maximum of about
// 3.4e38, yet far beyond ordinary coordinates.
constexpr float kNoDepth = 1.0e38f;

}  // namespace

CGSpriteAnimFrameLayer::CGSpriteAnimFrameLayer() = default;

CGSpriteAnimFrameLayer::~CGSpriteAnimFrameLayer() { SetGeometry(nullptr); }

void CGSpriteAnimFrameLayer::Clear() {
    m_vPos = CGVector3{};
    m_vScale = CGVector3{1.0f, 1.0f, 1.0f};
    m_fAngleZ = 0.0f;
    m_nVisible = 1;
    m_dwColor = 0xFFFFFFFFu;
    m_fAlpha = 1.0f;
    SetGeometry(nullptr);
}

CGSpriteAnimFrameLayer* CGSpriteAnimFrameLayer::Clone() {
    auto* copy = new CGSpriteAnimFrameLayer();
    copy->m_vPos = m_vPos;
    copy->m_vScale = m_vScale;
    copy->m_fAngleZ = m_fAngleZ;
    copy->m_nVisible = m_nVisible;
    copy->m_fAlpha = m_fAlpha;
    copy->m_dwColor = m_dwColor;
    // The copy shares the geometry and takes its own reference, unlike a frame's sound list, which
    // is duplicated.
    copy->SetGeometry(m_pGeometry);
    return copy;
}

// The order matters: add to the new, store it, then release the old, so m_pGeometry is never left
// pointing at a destroyed object.
void CGSpriteAnimFrameLayer::SetGeometry(CGExpSimpleGeometryR* geometry) {
    if (geometry == m_pGeometry) return;
    if (geometry) geometry->AddRef();
    CGExpSimpleGeometryR* old = m_pGeometry;
    m_pGeometry = geometry;
    if (old) old->Release();
}

// Adds a reference for the caller, who must release a non-null result.
CGExpSimpleGeometryR* CGSpriteAnimFrameLayer::GetGeometry() const {
    if (m_pGeometry) m_pGeometry->AddRef();
    return m_pGeometry;
}

CGMatrix CGSpriteAnimFrameLayer::BuildMatrix() const {
    CGMatrix matrix;
    matrix.SetScaleRotateZTranslate(m_vScale, m_fAngleZ, m_vPos);
    return matrix;
}

// Moves the geometry's minimum depth through this layer's scale and position: depth 2, scale 3 and
// position 1 give 2 * 3 + 1 = 7. The angle plays no part because turning about Z leaves z
// unchanged, and the owning frame's transform is not included.
float CGSpriteAnimFrameLayer::GetRealZ() const {
    if (!m_pGeometry) return kNoDepth;
    return m_pGeometry->GetMinDepth() * m_vScale.z + m_vPos.z;
}

// Only a failed string read returns false. With no animation, or when the lookup yields null, the
// layer ends up without geometry and loading goes on. The pointer from FindGeometry is not
// released here; SetGeometry takes the layer's own reference.
bool CGSpriteAnimFrameLayer::ReadGeometryName(CGFile* file, CGSpriteAnimation* animation) {
    CGString name;
    if (!Record_ReadString(*file, name)) return false;
    CGExpSimpleGeometryR* geometry = animation ? animation->FindGeometry(name.GetText()) : nullptr;
    SetGeometry(geometry);
    return true;
}

// A string is written even without geometry, so the record keeps the same sequence of fields for
// ReadGeometryName.
bool CGSpriteAnimFrameLayer::WriteGeometryName(CGFile* file) const {
    CGString name(m_pGeometry ? CGSpriteAnimation::GeometryName(m_pGeometry) : u"");
    return Record_WriteString(*file, name);
}

bool CGSpriteAnimFrameLayer::SaveState(CGFile* file, CGSpriteAnimFrameLayer* layer) {
    if (!file || !layer) return false;
    return Record_WriteInt32(*file, kStateVersion) && Record_WriteVector3(*file, layer->m_vPos) &&
           Record_WriteVector3(*file, layer->m_vScale) && Record_WriteFloat(*file, layer->m_fAngleZ) &&
           Record_WriteInt32(*file, layer->m_nVisible) && Record_WriteFloat(*file, layer->m_fAlpha) &&
           Record_WriteUInt32(*file, layer->m_dwColor) && layer->WriteGeometryName(file);
}

// Reads in SaveState's order, version word first. The && chain stops at the first failure, leaving
// the fields already read changed.
bool CGSpriteAnimFrameLayer::LoadState(CGSpriteAnimFrameLayer* layer, CGFile* file, CGSpriteAnimation* animation) {
    if (!file || !layer) return false;
    int32_t version = 0;
    return Record_ReadInt32(*file, version) && Record_ReadVector3(*file, layer->m_vPos) &&
           Record_ReadVector3(*file, layer->m_vScale) && Record_ReadFloat(*file, layer->m_fAngleZ) &&
           Record_ReadInt32(*file, layer->m_nVisible) && Record_ReadFloat(*file, layer->m_fAlpha) &&
           Record_ReadUInt32(*file, layer->m_dwColor) && layer->ReadGeometryName(file, animation);
}

bool CGSpriteAnimFrameLayer::Save(CGFile* file) const {
    return Record_WriteVector3(*file, m_vPos) && Record_WriteVector3(*file, m_vScale) &&
           Record_WriteFloat(*file, m_fAngleZ) && Record_WriteInt32(*file, m_nVisible) &&
           Record_WriteFloat(*file, m_fAlpha) && Record_WriteUInt32(*file, m_dwColor) && WriteGeometryName(file);
}

// Alpha exists from version 4 and colour from version 5, while the geometry name comes last in
// every version. A version 4 record thus has alpha but no colour, and m_dwColor keeps the value it
// had.
bool CGSpriteAnimFrameLayer::Load(CGFile* file, int32_t version, CGSpriteAnimation* animation) {
    if (!Record_ReadVector3(*file, m_vPos) || !Record_ReadVector3(*file, m_vScale) ||
        !Record_ReadFloat(*file, m_fAngleZ) || !Record_ReadInt32(*file, m_nVisible)) {
        return false;
    }
    if (version > 3 && !Record_ReadFloat(*file, m_fAlpha)) return false;
    if (version > 4 && !Record_ReadUInt32(*file, m_dwColor)) return false;
    return ReadGeometryName(file, animation);
}

int32_t CGSpriteAnimFrameLayer::GetPropertyCount() { return kBlock.GetCount(); }
const char16_t* CGSpriteAnimFrameLayer::GetPropertyName(int32_t index) { return kBlock.GetName(index); }
int32_t CGSpriteAnimFrameLayer::GetPropertyType(const char16_t* name) { return kBlock.GetType(name); }
const char16_t* CGSpriteAnimFrameLayer::GetPropertyCaption(const char16_t* name) { return kBlock.GetCaption(name); }

// m_strGeomID and f_real_z pass the type check but have no case, so they reach default and are
// read-only here.
bool CGSpriteAnimFrameLayer::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t index = kBlock.Find(name);
    if (index < 0 || value.m_nType != kBlock.GetType(name)) return false;
    switch (index) {
        case nLP_Pos:
            m_vPos = value.m_vVector3;
            return true;
        case nLP_Scale:
            m_vScale = value.m_vVector3;
            return true;
        case nLP_AngleZ:
            m_fAngleZ = value.m_fValue * kEditRadiansPerDegree;
            return true;
        case nLP_Visible:
            m_nVisible = value.m_nValue;
            return true;
        case nLP_Alpha:
            m_fAlpha = value.m_fValue;
            return true;
        case nLP_Color:
            m_dwColor = value.m_Color.ToARGB();
            return true;
        default:
            return false;
    }
}

bool CGSpriteAnimFrameLayer::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case nLP_GeomID:
            // Without geometry there is no name to report and the call fails, whereas f_real_z
            // still succeeds and gives kNoDepth.
            if (!m_pGeometry) return false;
            value.SetString(CGSpriteAnimation::GeometryName(m_pGeometry));
            return true;
        case nLP_RealZ:
            value.SetFloat(GetRealZ());
            return true;
        case nLP_Pos:
            value.SetVector3(m_vPos);
            return true;
        case nLP_Scale:
            value.SetVector3(m_vScale);
            return true;
        case nLP_AngleZ:
            value.SetFloat(m_fAngleZ * kEditDegreesPerRadian);
            return true;
        case nLP_Visible:
            value.SetInt(m_nVisible);
            return true;
        case nLP_Alpha:
            value.SetFloat(m_fAlpha);
            return true;
        // The braces give color its own scope; without them the jump to default would cross its
        // initialization.
        case nLP_Color: {
            CGColor color;
            value.SetColor(CGColor::FromARGB(color, m_dwColor));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace KV3
