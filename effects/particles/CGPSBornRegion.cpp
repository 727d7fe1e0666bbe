/*
 * Holds what the kinds of birth region share: placement, drawing flag, the common record part, the
 * common editor properties and creation by kind number. Position, scale and angle are the source
 * values, and the region matrix is derived from them, so code that changes one of them ends in
 * RebuildMatrix. Derived kinds call the base Save, Load and CopyFrom first and then handle their
 * own content.
 */
#include "effects/particles/CGPSBornRegion.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/KindTable.h"
#include "foundation/RecordIO.h"
#include "render/CGERenderer.h"

namespace KV3 {

namespace {

// Follows the order of kRows, because the row that Find returns is used both as a case label and
// as an index into kRows.
enum ERow : int32_t { kBegin, kClassID, kEnableDrawing, kPos, kScale, kAngleZ, kEnd };

constexpr SEditPropertyInfo kRows[] = {
    {u"Common properties", nEPT_GroupBegin, nullptr},
    {u"m_nCLSID", nEPT_String, u"CLSID"},
    {u"m_blEnableDrawing", nEPT_Bool, u"Draw region"},
    {u"m_vPos", nEPT_Vector3, u"Position"},
    {u"m_vScale", nEPT_Vector3, u"Scale"},
    {u"m_fAngleZ", nEPT_Float, u"AngleZ"},
    {u"__Common properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

// Indexed by kind, so it needs one name for each kind below kKindCount, including Spline, which
// has no class.
constexpr const char16_t* kKindNames[] = {u"Geometry", u"Spline", u"AlphaMask", u"SpriteAnim"};

}  // namespace

const char16_t* CGPSBornRegion::GetKindName(int32_t kind) {
    return (kind >= 0 && kind < kKindCount) ? kKindNames[kind] : nullptr;
}

TKindTable<CGPSBornRegion>& CGPSBornRegion::Kinds() {
    // Built on the first call, so kinds can be registered without depending on the order in which
    // static objects are initialised.
    static TKindTable<CGPSBornRegion> table(u"CGPSBornRegion");
    return table;
}

CGPSBornRegion* CGPSBornRegion::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

// Consumes the kind word to choose the class, which is why Load starts at the version although
// Save writes the kind before it. The caller owns the returned region.
CGPSBornRegion* CGPSBornRegion::ReadFromFile(CGFile* file, CGERenderer* renderer) {
    if (!file || !file->IsOpen()) return nullptr;
    int32_t kind = -1;
    Record_ReadInt32(*file, kind);
    CGPSBornRegion* region = CreateByKind(kind);
    if (!region) return nullptr;
    // A region read only in part would leave its owner reading the rest of
    // the record from the wrong place: it is not handed out.
    if (!region->Load(file, renderer)) {
        region->Release();
        return nullptr;
    }
    return region;
}

// Rebuilding here makes the matrix match the default placement before any setter runs.
CGPSBornRegion::CGPSBornRegion(int32_t kind) : m_nCLSID(kind) { RebuildMatrix(); }

CGPSBornRegion* CGPSBornRegion::Clone() {
    CGPSBornRegion* copy = CreateByKind(m_nCLSID);
    // CopyFrom is virtual, so the copy also receives the content of its kind, not just the
    // placement.
    if (copy) copy->CopyFrom(this);
    return copy;
}

bool CGPSBornRegion::Update(float) { return false; }

void CGPSBornRegion::Reset() {}

bool CGPSBornRegion::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CGFile& f = *file;
    return Record_WriteInt32(f, m_nCLSID) && Record_WriteInt32(f, kRecordVersion) && Record_WriteVector3(f, m_vPos) &&
           Record_WriteVector3(f, m_vScale) && Record_WriteFloat(f, m_fAngleZ) &&
           Record_WriteBool(f, m_blEnableDrawing);
}

bool CGPSBornRegion::Load(CGFile* file, CGERenderer*) {
    if (!file || !file->IsOpen()) return false;
    CGFile& f = *file;
    int32_t version = 0;
    // Fields are read straight into the members and reading stops at the first failure, so a
    // failed Load can leave some of them changed.
    const bool read = Record_ReadInt32(f, version) && Record_ReadVector3(f, m_vPos) &&
                      Record_ReadVector3(f, m_vScale) && Record_ReadFloat(f, m_fAngleZ) &&
                      Record_ReadBool(f, m_blEnableDrawing);
    // Done even after a failed read, so that the matrix agrees with whatever fields did arrive.
    RebuildMatrix();
    return read;
}

// Assigns the fields directly and rebuilds once, where the setters would rebuild three times. A
// null region changes nothing.
void CGPSBornRegion::CopyFrom(CGPSBornRegion* other) {
    if (!other) return;
    m_vPos = other->m_vPos;
    m_vScale = other->m_vScale;
    m_fAngleZ = other->m_fAngleZ;
    m_blEnableDrawing = other->m_blEnableDrawing;
    RebuildMatrix();
}

void CGPSBornRegion::SetPos(const CGVector3& pos) {
    m_vPos = pos;
    RebuildMatrix();
}

void CGPSBornRegion::SetScale(const CGVector3& scale) {
    m_vScale = scale;
    RebuildMatrix();
}

void CGPSBornRegion::SetAngleZ(float angle) {
    m_fAngleZ = angle;
    RebuildMatrix();
}

void CGPSBornRegion::RebuildMatrix() { m_mtrxRegion.SetScaleRotateZTranslate(m_vScale, m_fAngleZ, m_vPos); }

// Each call needs a matching EndDebugDrawing, or the region matrix stays on the world matrix for
// whatever is drawn next.
void CGPSBornRegion::BeginDebugDrawing(CGERenderer& renderer) const {
    renderer.PushWorldMatrix();
    renderer.MultiplyWorldMatrix(m_mtrxRegion);
    renderer.ApplyTransforms();
}

void CGPSBornRegion::EndDebugDrawing(CGERenderer& renderer) { renderer.PopWorldMatrix(); }

// Index 0 is the first common row. A derived kind puts its own rows after these and subtracts
// kBasePropertyCount, so index 7 of a geometry region is its own row 0.
const char16_t* CGPSBornRegion::GetPropertyName(int32_t index) { return kBlock.GetName(index); }

int32_t CGPSBornRegion::GetPropertyType(const char16_t* name) { return kBlock.GetType(name); }

const char16_t* CGPSBornRegion::GetPropertyCaption(const char16_t* name) { return kBlock.GetCaption(name); }

bool CGPSBornRegion::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t row = kBlock.Find(name);
    // The row is tested before it indexes kRows, and the value's type must match the row's
    // exactly; nothing is converted.
    if (row < 0 || value.m_nType != kRows[row].type) return false;
    switch (row) {
        case kEnableDrawing: m_blEnableDrawing = value.m_blValue; return true;
        case kPos: SetPos(value.m_vVector3); return true;
        case kScale: SetScale(value.m_vVector3); return true;
        // The editor works in degrees and the member in radians: 90 is stored as about 1.5708, and
        // GetProperty turns it back.
        case kAngleZ: SetAngleZ(value.m_fValue * kEditRadiansPerDegree); return true;
        default: return false;  // the markers and the read-only kind name
    }
}

bool CGPSBornRegion::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        // Shows the kind as its name; SetProperty refuses this row, since the kind is fixed at
        // construction.
        case kClassID: value.SetString(GetKindName(m_nCLSID)); return true;
        case kEnableDrawing: value.SetBool(m_blEnableDrawing); return true;
        case kPos: value.SetVector3(m_vPos); return true;
        case kScale: value.SetVector3(m_vScale); return true;
        case kAngleZ: value.SetFloat(m_fAngleZ * kEditDegreesPerRadian); return true;
        default: return false;
    }
}

}  // namespace KV3
