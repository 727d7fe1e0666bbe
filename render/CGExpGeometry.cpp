#include "render/CGExpGeometry.h"

#include <cmath>

#include "foundation/CGFile.h"
#include "foundation/CGVector3.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/RecordIO.h"
#include "render/RecordByteField.h"

namespace KV3 {
namespace {

// Whether the transform divides each vertex of the mesh by a w within
// reach: a vertex is laid out divided by its w (CGVector3::TransformCoord),
// and a w of 0, or one so small that the division grows the place by more
// than kRecordReach, would lay it out at no number or beyond reach.
bool GeometryDividesWithinReach(const CGMatrix& m, const TVFG* mesh) {
    if (!mesh) return true;
    for (const CTVFGFace_& face : mesh->GetFaces()) {
        for (const CVertexCT1& vertex : face.v) {
            const float w = CGVector3{vertex.x, vertex.y, vertex.z}.TransformedW(m);
            if (!(std::fabs(w) >= 1.0f / kRecordReach)) return false;
        }
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// CGExpGeometry

CGExpGeometry* CGExpGeometry::Read(CGFile* file) {
    if (!IsOpen(file)) return nullptr;
    int32_t kind = 0;
    Record_ReadInt32(*file, kind);
    if (kind != kKindSimple) return nullptr;
    CGExpGeometry* geometry = new CGExpSimpleGeometry;
    if (!geometry->Load(file)) {
        geometry->Release();
        return nullptr;
    }
    return geometry;
}

bool CGExpGeometry::SetName(const char16_t* name) {
    if (!name) return m_strName.Clear();
    return m_strName.Assign(name);
}

bool CGExpGeometry::SetNameAnsi(const char* name) {
    if (!m_strName.Clear()) return false;
    return !name || m_strName.AppendAnsi(name);
}

void CGExpGeometry::Clear() { m_strName.Clear(); }

bool CGExpGeometry::Save(CGFile* file) {
    if (!IsOpen(file) || !Record_WriteInt32(*file, m_nKind)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return Transfer(t);
}

bool CGExpGeometry::Load(CGFile* file) {
    if (!IsOpen(file)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t);
}

// Every version of the common part holds the same fields.
bool CGExpGeometry::Transfer(CRecordTransfer& t) { return t.Version() && t.String(m_strName) && TransferOwn(t); }

bool CGExpGeometry::TransferOwn(CRecordTransfer&) { return true; }

// ---------------------------------------------------------------------------
// CGExpSimpleGeometry

CGExpSimpleGeometry::CGExpSimpleGeometry() : CGExpGeometry(kKindSimple) { m_mtrxWorld.SetIdentity(); }

void CGExpSimpleGeometry::Clear() {
    m_pVFG.Release();
    m_mtrxWorld.SetIdentity();
    CGExpGeometry::Clear();
}

float CGExpSimpleGeometry::GetMinDepthTransformed(const CGMatrix& matrix) const {
    if (!m_pVFG) return TVFG::kNoDepth;
    CGMatrix combined;
    m_mtrxWorld.Multiply(combined, matrix);
    return m_pVFG->GetMinDepthTransformed(combined);
}

float CGExpSimpleGeometry::GetMinDepth() const {
    if (!m_pVFG) return TVFG::kNoDepth;
    return m_pVFG->GetMinDepth();
}

// The version is an unsigned word, compared as such; a reader keeps a mesh
// only when its whole record loads, and takes a transform only when its
// entries lie within reach and it divides the mesh's vertices by a w within
// reach.
bool CGExpSimpleGeometry::TransferOwn(CRecordTransfer& t) {
    uint32_t version = kSimpleVersion;
    bool meshPresent = m_pVFG.Peek() != nullptr;
    const bool head = t.UInt32(version) && t.Within(m_mtrxWorld) && t.Optional(meshPresent, [&] {
        if (t.IsWriting()) return m_pVFG->Save(&t.File());
        TVFG* mesh = new TVFG;
        if (!mesh->Load(&t.File())) {
            mesh->Release();
            return false;
        }
        m_pVFG.Adopt(mesh);
        return true;
    }) && t.Check(t.IsWriting() || GeometryDividesWithinReach(m_mtrxWorld, m_pVFG.Peek()));
    return head && (version <= 1 || (t.UInt32(m_dwColor) && t.Float(m_fAlpha))) &&
           (version <= 2 || Transfer_UInt8(t, m_blDynamicVB));
}

bool CGExpSimpleGeometry::SetMesh(TVFG* mesh) {
    m_pVFG.Assign(mesh);
    return mesh != nullptr;
}

bool CGExpSimpleGeometry::AppendFaces(const CGExpSimpleGeometry* other) {
    if (!other) return false;
    const TVFG* source = other->m_pVFG.Peek();
    if (!source) return true;
    if (!m_pVFG) m_pVFG.Adopt(new TVFG);
    if (!m_pVFG->AppendTransformedFaces(*source, other->m_mtrxWorld)) return false;
    if (!m_pVFG->PeekMaterial() && source->PeekMaterial()) m_pVFG->SetMaterial(source->PeekMaterial());
    return true;
}

}  // namespace KV3
