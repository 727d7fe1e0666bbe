/*
 * Draws a particle with a geometry object and passes alpha, colour and resource calls on to it.
 * Cloning shares the geometry by raising its count, so alpha and colour set through one source
 * reach the same object its clones draw. Code that draws several such sources must therefore set
 * them before each draw. The geometry may be missing; records then carry only a flag saying so.
 */
#include "effects/particles/CGSimpleParticleSource.h"

#include "effects/particles/ParticleExactPeer.h"
#include "foundation/CEditParamValue.h"
#include "foundation/RecordIO.h"

namespace KV3 {

namespace {

constexpr SEditPropertyInfo kSimpleParticleSourceRows[] = {
    {u"SimpleParticleSource", nEPT_GroupBegin, nullptr},
    {u"m_pGeom", nEPT_Object, u"Geometry"},
    {u"__SimpleParticleSource", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kSimpleParticleSourceBlock(kSimpleParticleSourceRows);
// The position of "m_pGeom" in the table above, behind the group heading at 0; the two must change
// together.
constexpr int32_t kGeometryRow = 1;

}  // namespace

bool CGSimpleParticleSource::BecomeCloneOf(CGParticleSource& prototype) {
    auto* from = Particle_ExactPeer<CGSimpleParticleSource>(prototype, *this);
    if (!from) return false;
    CopyAngle(from, this);
    // Shares the prototype's geometry, as Clone does, so nothing is rebuilt. A prototype without
    // geometry leaves this source without one as well.
    m_pGeom.Assign(from->m_pGeom.Peek());
    return true;
}

CGSimpleParticleSource* CGSimpleParticleSource::Clone() {
    auto* copy = new CGSimpleParticleSource();
    CopyAngle(this, copy);
    // Assign raises the count, so the geometry lives until the last source sharing it lets go.
    copy->m_pGeom.Assign(m_pGeom.Peek());
    return copy;
}

bool CGSimpleParticleSource::Render(CGERenderer* renderer) {
    if (!renderer || !m_pGeom) return false;
    m_pGeom->Render(renderer);
    return true;
}

void CGSimpleParticleSource::SetAlpha(float alpha) {
    if (m_pGeom) m_pGeom->SetAlpha(alpha);
}

void CGSimpleParticleSource::SetColor(uint32_t color) {
    if (m_pGeom) m_pGeom->SetColor(color);
}

void CGSimpleParticleSource::CreateVBs(CGERenderer* renderer) {
    if (m_pGeom) m_pGeom->CreateVB(renderer);
}

void CGSimpleParticleSource::OnCreateResources(CGERenderer* renderer, int32_t resourceType) {
    if (m_pGeom) m_pGeom->OnCreateResources(renderer, resourceType);
}

void CGSimpleParticleSource::OnReleaseResources(CGERenderer* renderer, int32_t resourceType) {
    if (m_pGeom) m_pGeom->OnReleaseResources(renderer, resourceType);
}

bool CGSimpleParticleSource::WriteGeometry(CGFile& file) {
    if (!Record_WritePresentFlag(file, m_pGeom.Peek() != nullptr)) return false;
    // Without geometry the flag alone is a complete record, and the || answers true before the
    // pointer is used.
    return !m_pGeom || m_pGeom->SaveAsExpGeometry(&file);
}

bool CGSimpleParticleSource::ReadGeometry(CGFile& file, CGERenderer* renderer, bool createResources) {
    bool present = false;
    if (!Record_ReadPresentFlag(file, present)) return false;
    // A record without geometry is a success and leaves the present geometry held; it does not
    // clear it.
    if (!present) return true;
    CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::ReadFromStream(&file, renderer, createResources);
    if (!geometry) return false;
    // Adopt rather than Assign, because the object just read already comes with a reference for
    // this source. Being last, it leaves the old geometry untouched when the read fails.
    m_pGeom.Adopt(geometry);
    return true;
}

bool CGSimpleParticleSource::Save(CGFile* file) {
    if (!CGParticleSource::Save(file)) return false;
    // The version must precede the geometry, as Load reads them in that order after the base part.
    return Record_WriteInt32(*file, kSimpleRecordVersion) && WriteGeometry(*file);
}

bool CGSimpleParticleSource::Load(CGFile* file, CGERenderer* renderer, bool createResources) {
    if (!CGParticleSource::Load(file, renderer, createResources)) return false;
    int32_t version = 0;
    if (!Record_ReadInt32(*file, version) || !ReadGeometry(*file, renderer, createResources)) {
        return LoadFailed(u"Load");
    }
    return true;
}

bool CGSimpleParticleSource::SaveState(CGFile* first, CGFile* second) {
    if (!CGParticleSource::SaveState(first, second)) return false;
    bool ok = true;
    // The first stream gets just a version after the base part: 12 bytes and 4 more make the 16 of
    // kMinStateBytes.
    if (IsUsable(first)) ok = Record_WriteInt32(*first, kSimpleStateVersion);
    // The geometry goes to the second stream only. Testing ok last means it is written even after
    // the first stream failed.
    if (IsUsable(second)) ok = Record_WriteInt32(*second, kSimpleStateVersion) && WriteGeometry(*second) && ok;
    return ok;
}

bool CGSimpleParticleSource::LoadState(CGFile* first, CGFile* second, CGERenderer* renderer,
                                       bool createResources) {
    if (!CGParticleSource::LoadState(first, second, renderer, createResources)) return false;
    int32_t version = 0;
    if (IsUsable(first) && !Record_ReadInt32(*first, version)) return LoadFailed(u"LoadState");
    // The same order as SaveState. With only the first stream open this is skipped, and the
    // geometry stays as it was.
    if (IsUsable(second) && !(Record_ReadInt32(*second, version) && ReadGeometry(*second, renderer, createResources))) {
        return LoadFailed(u"LoadState");
    }
    return true;
}

const CEditPropertyBlock* CGSimpleParticleSource::KindRows() const { return &kSimpleParticleSourceBlock; }

bool CGSimpleParticleSource::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t row = kSimpleParticleSourceBlock.Find(name);
    // Names outside this table, such as the angle's, belong to the base class.
    if (row < 0) return CGParticleSource::SetProperty(name, value);
    // The row test keeps out the group marks at 0 and 2, which Find also reports as found.
    if (row != kGeometryRow || value.m_nType != nEPT_Object) return false;
    CEditParams* object = value.m_Object.Peek();
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object);
    // The cast gives null both for a null object and for one of another class. Only the second is
    // refused; a null object goes on to clear the geometry.
    if (object && !geometry) return false;
    m_pGeom.Assign(geometry);
    return true;
}

bool CGSimpleParticleSource::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t row = kSimpleParticleSourceBlock.Find(name);
    if (row < 0) return CGParticleSource::GetProperty(name, value);
    if (row != kGeometryRow) return false;
    // A missing geometry is handed over as a null reference and still counts as answered.
    value.SetObjectRef(m_pGeom.Peek());
    return true;
}

int32_t CGSimpleParticleSource::GetPropertyClassID(const char16_t* name) {
    // Tells which class of object the row takes; other names, group marks included, give 0.
    return kSimpleParticleSourceBlock.Find(name) == kGeometryRow ? CGExpSimpleGeometryR::kClassID : 0;
}

}  // namespace KV3
