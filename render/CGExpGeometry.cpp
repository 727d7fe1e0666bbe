#include "render/CGExpGeometry.h"

#include "foundation/CGFile.h"
#include "foundation/RecordIO.h"
#include "render/RecordByteField.h"

namespace KV3 {
namespace {

bool IsOpen(const CGFile* file) { return file && file->IsOpen(); }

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
    if (!IsOpen(file)) return false;
    CGFile& f = *file;
    return Record_WriteInt32(f, m_nKind) && Record_WriteInt32(f, kVersion) && Record_WriteString(f, m_strName);
}

bool CGExpGeometry::Load(CGFile* file) {
    if (!IsOpen(file)) return false;
    int32_t version = 0;  // every version holds the same fields
    return Record_ReadInt32(*file, version) && Record_ReadString(*file, m_strName);
}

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

bool CGExpSimpleGeometry::Save(CGFile* file) {
    if (!CGExpGeometry::Save(file)) return false;
    CGFile& f = *file;
    if (!Record_WriteUInt32(f, kSimpleVersion) || !Record_WriteMatrix(f, m_mtrxWorld)) return false;
    const bool meshWritten =
        Record_WriteOptional(f, m_pVFG.Peek(), [](TVFG* mesh, CGFile& out) { return mesh->Save(&out); });
    return meshWritten && Record_WriteUInt32(f, m_dwColor) && Record_WriteFloat(f, m_fAlpha) &&
           Record_WriteUInt8(f, m_blDynamicVB);
}

bool CGExpSimpleGeometry::Load(CGFile* file) {
    if (!CGExpGeometry::Load(file)) return false;
    CGFile& f = *file;
    uint32_t version = 0;
    bool meshPresent = false;
    if (!Record_ReadUInt32(f, version) || !Record_ReadMatrix(f, m_mtrxWorld)) return false;
    if (!Record_ReadPresentFlag(f, meshPresent)) return false;
    if (meshPresent) {
        TVFG* mesh = new TVFG;
        if (!mesh->Load(file)) {
            mesh->Release();
            return false;
        }
        m_pVFG.Adopt(mesh);
    }
    if (version > 1 && !(Record_ReadUInt32(f, m_dwColor) && Record_ReadFloat(f, m_fAlpha))) return false;
    if (version > 2 && !Record_ReadUInt8(f, m_blDynamicVB)) return false;
    return true;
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
