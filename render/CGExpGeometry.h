#pragma once
#include <cstdint>

#include "foundation/CGMatrix.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "render/TVFG.h"

namespace KV3 {

class CGFile;
class CRecordTransfer;

// A geometry as its owner's record holds it, without any device object: a
// kind and a name (the geometry's id). Only the simple kind is ever read
// from a file; the drawable geometry is built from it.
//
// Record form of the common part: int32 kind, int32 version (1; any value is
// accepted), the name in the string's own form.
class CGExpGeometry : public CRefCounter {
public:
    static constexpr int32_t kKindBase = 0;
    static constexpr int32_t kKindSimple = 1;
    static constexpr int32_t kVersion = 1;

    // The geometry reader of the owners' loaders. Null without an open file
    // (nothing read); null for a kind other than simple, having consumed
    // only its four bytes; null for a simple geometry record that is cut
    // short or damaged anywhere (mesh, material, faces), so no half-built
    // geometry is ever handed out. A simple geometry's transform must have
    // every entry within kRecordReach, and its vertices' places and texture
    // coordinates must lie within it too (foundation/RecordIO.h); a vertex
    // the transform would divide by a w of 0, or of a size below
    // 1 / kRecordReach, fails the record: what play lays out from them stays
    // a number. The caller owns the result.
    static CGExpGeometry* Read(CGFile* file);

    int32_t GetKind() const { return m_nKind; }
    const CGString& GetName() const { return m_strName; }
    // A null text empties the name.
    bool SetName(const char16_t* name);
    // An 8-bit text in the ANSI code page (Windows-1252).
    bool SetNameAnsi(const char* name);

    // Empties the name.
    virtual void Clear();
    virtual float GetMinDepthTransformed(const CGMatrix& matrix) const = 0;
    virtual float GetMinDepth() const = 0;
    // Writes the record; true when every field went through. False for a
    // missing or closed file.
    virtual bool Save(CGFile* file);
    // Reads the record after the kind word; true when every field was read.
    virtual bool Load(CGFile* file);

protected:
    explicit CGExpGeometry(int32_t kind) : m_nKind(kind) {}
    // The kind's part of the record, after the common part; the base has none.
    virtual bool TransferOwn(CRecordTransfer& t);

private:
    // The record after the kind word.
    bool Transfer(CRecordTransfer& t);

    int32_t m_nKind;
    CGString m_strName;
};

// The simple kind: one mesh (or none) with a local matrix, and the values the
// drawable geometry carries through its records.
//
// Record form after the common part: uint32 version (3), the matrix (64
// bytes), int32 mesh-present flag, the mesh record when set, then from
// version 2 the colour (uint32) and the alpha (float), and from version 3
// the dynamic flag (one byte). Older versions leave the later fields at
// their construction values.
class CGExpSimpleGeometry : public CGExpGeometry {
public:
    static constexpr uint32_t kSimpleVersion = 3;

    CGExpSimpleGeometry();

    // Releases the mesh, puts the matrix back to the identity and empties
    // the name; the dynamic flag, the colour and the alpha stay.
    void Clear() override;
    // The smallest z over all vertices transformed by m_mtrxWorld x matrix;
    // TVFG::kNoDepth without mesh or faces.
    float GetMinDepthTransformed(const CGMatrix& matrix) const override;
    // The smallest z over all vertices as stored (no matrix at all);
    // TVFG::kNoDepth without mesh or faces.
    float GetMinDepth() const override;

    // Holds the mesh (count raised) in place of the current one; null leaves
    // the geometry without mesh and answers false.
    bool SetMesh(TVFG* mesh);
    // The mesh with its count raised (the caller releases it), or null.
    TVFG* GetMesh() const { return m_pVFG.Get(); }
    // The mesh without touching its count, or null.
    TVFG* PeekMesh() const { return m_pVFG.Peek(); }

    // Appends copies of the other geometry's faces, placed by the other's
    // matrix (this geometry's matrix is neither applied nor changed); makes
    // an empty mesh first when this geometry has none, and shares the
    // other's material when this mesh has none. False for no geometry or
    // when the room for the faces cannot be made; true at once when the
    // other has no mesh.
    bool AppendFaces(const CGExpSimpleGeometry* other);

    // The geometry's local transform.
    CGMatrix m_mtrxWorld;
    // Set: the drawable geometry keeps the mesh out of a static vertex buffer.
    uint8_t m_blDynamicVB = 0;
    // Tint (0xAARRGGBB) and alpha carried with the record: the drawable
    // geometry stores its current ones here when it saves itself and does
    // not apply them when it is built. A record read and written again keeps
    // the values it was read with.
    uint32_t m_dwColor = 0xFFFFFFFFu;
    float m_fAlpha = 1.0f;

protected:
    // Reads into a fresh geometry; a mesh that fails to load fails the whole
    // geometry and is not kept.
    bool TransferOwn(CRecordTransfer& t) override;

private:
    CGCountedRef<TVFG> m_pVFG;
};

}  // namespace KV3
