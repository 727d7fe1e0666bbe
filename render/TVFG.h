#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/CRefCounter.h"
#include "render/CGExpMaterial.h"
#include "render/CVertexCT1.h"

namespace KV3 {

class CGFile;
struct CGMatrix;

// One triangle of a mesh: three drawing vertices in a row (72 bytes). Meshes
// are plain triangle lists, without indices or shared vertices.
struct CTVFGFace_ {
    CVertexCT1 v[3];

    bool operator==(const CTVFGFace_&) const = default;
};
static_assert(sizeof(CTVFGFace_) == 72, "a face is three 24-byte vertices");

// A device-free mesh: its faces and one optional material record. The
// drawable geometry shares this object with the record it was read from, so
// the faces live here once.
//
// Record form: int32 material-present flag, the material record when set,
// int32 face count n, then (for n >= 1) the n faces as one block of n x 72
// bytes.
class TVFG : public CRefCounter {
public:
    static constexpr int32_t kFaceGrowStep = 8;
    // The depth queries' answer when there is no vertex at all.
    static constexpr float kNoDepth = 1.0e38f;

    TVFG() = default;

    CGArray<CTVFGFace_>& GetFaces() { return m_arrayFaces; }
    const CGArray<CTVFGFace_>& GetFaces() const { return m_arrayFaces; }
    int32_t GetFaceCount() const { return m_arrayFaces.GetCount(); }

    // The material with its count raised (the caller releases it), or null.
    CGExpMaterial* GetMaterial() const { return m_pMaterial.Get(); }
    // The material without touching its count, or null.
    CGExpMaterial* PeekMaterial() const { return m_pMaterial.Peek(); }
    // Holds the material (count raised) in place of the current one; null
    // leaves the mesh without material.
    void SetMaterial(CGExpMaterial* material);

    // The smallest vertex z as stored; kNoDepth without faces. A z that does
    // not compare smaller (a NaN included) never becomes the minimum.
    float GetMinDepth() const;
    // The smallest z of the vertices transformed by the matrix (with the
    // perspective divide); kNoDepth without faces.
    float GetMinDepthTransformed(const CGMatrix& matrix) const;

    // Appends a copy of every face of `source` with the vertex positions
    // transformed by the matrix (colours and texture coordinates kept). The
    // room is made in one step; false, with nothing appended, when it cannot
    // be. `source` may be this mesh.
    bool AppendTransformedFaces(const TVFG& source, const CGMatrix& matrix);

    // Writes the mesh record; true when every part went through. False for a
    // missing or closed file.
    bool Save(CGFile* file);
    // Reads a mesh record into this fresh mesh. A material record of unknown
    // type or cut short, a face count whose faces cannot fit in the bytes
    // left, a short face block or a vertex whose place or texture coordinate
    // is not a number within kRecordReach (foundation/RecordIO.h) fail the
    // load; the faces are replaced only
    // when the whole block was read. A face count below 1 reads no faces.
    bool Load(CGFile* file);

private:
    CGArray<CTVFGFace_> m_arrayFaces{kFaceGrowStep};
    CGCountedRef<CGExpMaterial> m_pMaterial;
};

}  // namespace KV3
