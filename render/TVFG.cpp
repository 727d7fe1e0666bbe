/*
 * Keeps a mesh as a flat triangle list with an optional material record, and moves it to and from
 * a file. Save and Load go through the parts in the same order: material, face count, face block.
 * Load checks the count against the bytes left and each vertex for its range before the new faces
 * replace the old ones. The transformed depth query and the append share one position transform,
 * which leaves colours and texture coordinates alone.
 */
#include "render/TVFG.h"

#include <utility>

#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGVector3.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

// Whether a vertex read from a record has a place and texture coordinates
// play can compute with.
bool VertexWithinReach(const CVertexCT1& vertex) {
    // The colour is not tested, since any 32 bits make a valid colour, while a float may hold a
    // NaN or a huge value.
    for (const float f : {vertex.x, vertex.y, vertex.z, vertex.u, vertex.v}) {
        if (!Record_IsWithinReach(f)) return false;
    }
    return true;
}

void TransformPosition(CVertexCT1& vertex, const CGMatrix& matrix) {
    CGVector3 position{vertex.x, vertex.y, vertex.z};
    position.TransformCoord(matrix);
    vertex.x = position.x;
    vertex.y = position.y;
    vertex.z = position.z;
}

}  // namespace

void TVFG::SetMaterial(CGExpMaterial* material) { m_pMaterial.Assign(material); }

float TVFG::GetMinDepth() const {
    float depth = kNoDepth;
    for (const CTVFGFace_& face : m_arrayFaces) {
        for (const CVertexCT1& vertex : face.v) {
            if (vertex.z < depth) depth = vertex.z;
        }
    }
    return depth;
}

float TVFG::GetMinDepthTransformed(const CGMatrix& matrix) const {
    float depth = kNoDepth;
    for (const CTVFGFace_& face : m_arrayFaces) {
        // Taken by value, unlike in GetMinDepth: the transform overwrites its vertex, and the
        // stored mesh must stay as it is.
        for (CVertexCT1 vertex : face.v) {
            TransformPosition(vertex, matrix);
            if (vertex.z < depth) depth = vertex.z;
        }
    }
    return depth;
}

bool TVFG::AppendTransformedFaces(const TVFG& source, const CGMatrix& matrix) {
    const int32_t count = source.GetFaceCount();  // fixed first: the source may be this mesh
    if (count <= 0) return true;
    const int32_t first = m_arrayFaces.GetCount();
    if (!m_arrayFaces.AddCount(count)) return false;
    // Both pointers are fetched after AddCount, because growing may move the storage and the
    // source may be this same array. A mesh of 3 faces appended to itself has count 3 and first 3,
    // so faces 0 to 2 are copied to 3 to 5.
    const CTVFGFace_* from = source.m_arrayFaces.GetItems();
    CTVFGFace_* to = m_arrayFaces.GetItems() + first;
    for (int32_t i = 0; i < count; ++i) {
        CTVFGFace_ face = from[i];
        for (CVertexCT1& vertex : face.v) TransformPosition(vertex, matrix);
        to[i] = face;
    }
    return true;
}

bool TVFG::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CGFile& f = *file;
    const bool materialWritten = Record_WriteOptional(
        f, m_pMaterial.Peek(), [](CGExpMaterial* material, CGFile& out) { return material->Save(&out); });
    if (!materialWritten) return false;
    const int32_t count = m_arrayFaces.GetCount();
    if (!Record_WriteInt32(f, count)) return false;
    if (count < 1) return true;
    const uint32_t bytes = static_cast<uint32_t>(count) * sizeof(CTVFGFace_);
    return f.Write(m_arrayFaces.GetItems(), bytes) == bytes;
}

bool TVFG::Load(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CGFile& f = *file;
    bool materialPresent = false;
    if (!Record_ReadPresentFlag(f, materialPresent)) return false;
    if (materialPresent) {
        CGExpMaterial* material = CGExpMaterial::Read(file);
        if (!material) return false;
        m_pMaterial.Adopt(material);
    }
    int32_t count = 0;
    if (!Record_ReadInt32(f, count)) return false;
    // Counts as success and leaves the faces the mesh already has, rather than clearing them.
    if (count < 1) return true;
    // The count comes from the file: the faces must fit in what is left
    // before anything is allocated for them.
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(CTVFGFace_);
    // The product is 64 bits wide so that it cannot wrap: 59652324 faces need 4294967328 bytes,
    // which in 32 bits would come out as 32 and pass this test.
    if (bytes > Record_BytesLeft(f)) return false;
    // A short read or a vertex out of range drops this local array, and the mesh's own faces stay
    // untouched.
    CGArray<CTVFGFace_> faces(m_arrayFaces.GetGrowStep());
    if (!faces.AddCount(count)) return false;
    if (f.Read(faces.GetItems(), static_cast<uint32_t>(bytes)) != bytes) return false;
    for (const CTVFGFace_& face : faces) {
        for (const CVertexCT1& vertex : face.v) {
            if (!VertexWithinReach(vertex)) return false;
        }
    }
    m_arrayFaces = std::move(faces);
    return true;
}

}  // namespace KV3
