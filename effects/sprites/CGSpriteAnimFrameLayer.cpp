/*
 * Places one piece of shared geometry in a frame and moves that placement to and from files. The
 * layer holds a counted reference to the geometry; SetGeometry is the one place where the pointer
 * changes, so cloning, clearing, loading and destruction keep the count right through it. Files
 * store only the geometry's name, so loading needs the animation to turn it back into a pointer.
 * TransferFields serves reading and writing for both the state record and the versioned file
 * layout.
 */
#include "effects/sprites/CGSpriteAnimFrameLayer.h"

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CGString.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// Near the top of the float range (about 3.4e38), so a layer without geometry loses a comparison
// for the smallest z against ordinary depths.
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
    // Shares the geometry and raises its count; with a plain pointer copy the two destructors
    // would release one reference twice.
    copy->SetGeometry(m_pGeometry);
    return copy;
}

void CGSpriteAnimFrameLayer::SetGeometry(CGExpSimpleGeometryR* geometry) {
    if (geometry == m_pGeometry) return;
    // Raised before the old one is released, with the member switched in between, so the layer
    // does not point at a geometry it has let go.
    if (geometry) geometry->AddRef();
    CGExpSimpleGeometryR* old = m_pGeometry;
    m_pGeometry = geometry;
    if (old) old->Release();
}

CGExpSimpleGeometryR* CGSpriteAnimFrameLayer::GetGeometry() const {
    if (m_pGeometry) m_pGeometry->AddRef();
    return m_pGeometry;
}

CGMatrix CGSpriteAnimFrameLayer::BuildMatrix() const {
    CGMatrix matrix;
    matrix.SetScaleRotateZTranslate(m_vScale, m_fAngleZ, m_vPos);
    return matrix;
}

float CGSpriteAnimFrameLayer::GetRealZ() const {
    if (!m_pGeometry) return kNoDepth;
    // Turning about z leaves z alone, so scale and position suffice: a smallest depth of 2 with
    // scale z 0.5 and position z 3 gives 4.
    return m_pGeometry->GetMinDepth() * m_vScale.z + m_vPos.z;
}

// The geometry is stored by its name in the animation's palette; a name the
// palette lacks leaves the layer without geometry.
bool CGSpriteAnimFrameLayer::TransferGeometryName(CRecordTransfer& t, CGSpriteAnimation* animation) {
    CGString name(t.IsWriting() && m_pGeometry ? CGSpriteAnimation::GeometryName(m_pGeometry) : u"");
    if (!t.String(name)) return false;
    // Reading replaces the current geometry even when nothing is found, so an old one does not
    // survive beside a new name.
    if (t.IsReading()) SetGeometry(animation ? animation->FindGeometry(name.GetText()) : nullptr);
    return true;
}

// The file layout follows the animation's version (alpha from 4, colour
// from 5); the state record holds every field.
bool CGSpriteAnimFrameLayer::TransferFields(CRecordTransfer& t, bool state, CGSpriteAnimation* animation) {
    // Closed gates pass as success and leave the member alone: a version 4 file brings the alpha
    // but no colour, so a fresh layer stays white.
    return t.Vector3(m_vPos) && t.Vector3(m_vScale) && t.Float(m_fAngleZ) && t.Int32(m_nVisible) &&
           (!(state || t.From(kAlphaFrom)) || t.Float(m_fAlpha)) &&
           (!(state || t.From(kColorFrom)) || t.UInt32(m_dwColor)) && TransferGeometryName(t, animation);
}

bool CGSpriteAnimFrameLayer::SaveState(CGFile* file, CGSpriteAnimFrameLayer* layer) {
    if (!file || !layer) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kStateVersion);
    // Writing takes the name from the geometry itself, so no animation is needed.
    return t.Version() && layer->TransferFields(t, true, nullptr);
}

bool CGSpriteAnimFrameLayer::LoadState(CGSpriteAnimFrameLayer* layer, CGFile* file, CGSpriteAnimation* animation) {
    if (!file || !layer) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return t.Version() && layer->TransferFields(t, true, animation);
}

bool CGSpriteAnimFrameLayer::Save(CGFile* file) {
    CRecordTransfer t(*file, CRecordTransfer::kWrite, CGSpriteAnimation::kFileVersion);
    return TransferFields(t, false, nullptr);
}

bool CGSpriteAnimFrameLayer::Load(CGFile* file, int32_t version, CGSpriteAnimation* animation) {
    CRecordTransfer t(*file, CRecordTransfer::kRead, version);
    return TransferFields(t, false, animation);
}

struct CGSpriteAnimFrameLayer::Rows {
    static bool GetGeometryName(CGSpriteAnimFrameLayer& l, CEditParamValue& value) {
        // False without geometry, as there is no name to read.
        if (!l.m_pGeometry) return false;
        value.SetString(CGSpriteAnimation::GeometryName(l.m_pGeometry));
        return true;
    }
    static bool GetRealZ(CGSpriteAnimFrameLayer& l, CEditParamValue& value) {
        value.SetFloat(l.GetRealZ());
        return true;
    }
    // The angle is kept in radians and edited in degrees.
    static float AngleDegrees(CGSpriteAnimFrameLayer& l) { return l.m_fAngleZ * kEditDegreesPerRadian; }
    static void SetAngleDegrees(CGSpriteAnimFrameLayer& l, float degrees) {
        l.m_fAngleZ = degrees * kEditRadiansPerDegree;
    }
    // The colour is kept as an ARGB word.
    static CGColor Color(CGSpriteAnimFrameLayer& l) {
        CGColor color;
        return CGColor::FromARGB(color, l.m_dwColor);
    }
    // The word has 8 bits a channel, so a colour set here may come back slightly rounded.
    static void SetColor(CGSpriteAnimFrameLayer& l, const CGColor& color) { l.m_dwColor = color.ToARGB(); }
};

const CPropertyRowTable& CGSpriteAnimFrameLayer::GetPropertyRows() {
    using R = TPropertyRows<CGSpriteAnimFrameLayer>;
    using L = CGSpriteAnimFrameLayer;
    // The geometry name and the real z are Custom rows with a getter only; the other values can be
    // set, the angle and the colour through their conversions.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Animation Frame Layer"),
        R::Custom<nEPT_String, Rows::GetGeometryName>(u"m_strGeomID", u"Geometry"),
        R::Custom<nEPT_Float, Rows::GetRealZ>(u"f_real_z", u"Real Z[Read only]"),
        R::Field<nEPT_Vector3, &L::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &L::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, Rows::AngleDegrees, Rows::SetAngleDegrees>(u"m_fAngleZ", u"Angle Z"),
        R::Field<nEPT_Int, &L::m_nVisible>(u"m_nVisible", u"Visible"),
        R::Field<nEPT_Float, &L::m_fAlpha>(u"m_fAlpha", u"Alpha"),
        R::Access<nEPT_Color, Rows::Color, Rows::SetColor>(u"m_dwColor", u"Color"),
        R::End(u"__Animation Frame Layer"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
