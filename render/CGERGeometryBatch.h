#pragma once
#include <cstddef>
#include <vector>

#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "render/CVertexCT1.h"

namespace KV3 {

class CGERMaterial;
class CGERenderer;
class CGExpSimpleGeometryR;

// Many placed copies of simple geometries drawn as one triangle batch per
// material and forced colour, instead of one draw (with its own effect
// Begin and End) per copy: the boards of the mini-games, whose cells,
// tiles and walls repeat a handful of looks.
//
// A copy queued by Add is the geometry's mesh carried through its own
// matrix and `place` on the processor; Draw then draws each group under the
// renderer's world matrix of that moment, as the geometry's Render under
// PushWorldMatrix, MultiplyWorldMatrix(place) would. Copies of one group
// keep their order, but groups are drawn one after another: only pieces
// that do not overlap pieces of another look may share a batch.
//
// A geometry the batch cannot carry (a static vertex buffer, a wireframe
// switched on, no mesh or material) is drawn at once by Add. The groups keep
// their storage, so a board drawn every frame allocates nothing once its
// first frame is drawn.
class CGERGeometryBatch {
public:
    // Queues `geometry` at `place` with the forced colour its material has
    // now (set the geometry's alpha or colour first, as for a direct draw).
    void Add(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, const CGMatrix& place);
    // The same at a translation.
    void AddAt(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, float x, float y);
    // The box of the geometry's mesh carried through its own matrix (the
    // copy Add queues at the identity); false when a batch cannot carry it.
    static bool GetExtent(const CGExpSimpleGeometryR& geometry, CGRect* box);
    // Whether a batch carries the geometry and its extent lies within
    // `halfWidth` and `halfHeight` of its origin: copies placed at the
    // centres of a grid of tiles that size do not overlap one another.
    static bool FitsTile(const CGExpSimpleGeometryR& geometry, float halfWidth, float halfHeight);
    // The vertex carried by the affine matrix (row-vector convention), as
    // Add carries the vertices of its copies.
    // Inline, as boards carry a vertex or more for every cell.
    static CVertexCT1 Carried(const CVertexCT1& v, const CGMatrix& m) {
        CVertexCT1 out = v;
        out.x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0];
        out.y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1];
        out.z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2];
        return out;
    }
    // Room for `copies` copies of `geometry` in the group opened first, so a
    // batch of one look that never holds more copies does not grow while it
    // is filled. Nothing for a geometry a batch cannot carry.
    void Reserve(const CGExpSimpleGeometryR& geometry, size_t copies);
    // Draws the groups in the order their first copies were queued and
    // empties the batch.
    void Draw(CGERenderer* renderer);

private:
    struct Group {
        CGERMaterial* material = nullptr;
        CGColor color;
        std::vector<CVertexCT1> vertices;
    };
    Group& GroupFor(CGERMaterial* material, const CGColor& color);

    std::vector<Group> m_groups;
    // The groups in use this time; the others keep their storage.
    size_t m_used = 0;
};

}  // namespace KV3
