#pragma once
#include <vector>

#include <cstdint>

#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "render/CVertexCT1.h"

namespace KV3 {

class CGERMaterial;
class CGERenderer;
class CGExpSimpleGeometryR;

// The pieces of the placement boards (pipe pieces, rotating tiles) drawn in
// their order, each run of consecutive pieces that look alike as one
// triangle batch. Every piece has a material of its own, so a batch per
// material would save nothing: pieces look alike when their materials draw
// the same way (one material, or simple materials of one shared texture and
// one filter switch) under the same forced colour. Keeping the order keeps
// the pixels where pieces overlap.
//
// The vertices are kept, so a board drawn every frame allocates nothing once
// its first frame is drawn.
class CPlacementPieceRuns {
public:
    // Queues the geometry's mesh carried through `carry` (the geometry's own
    // matrix included) with the forced colour its material has now; a piece
    // that does not look like the queued run draws that run first. False,
    // with the run drawn, when a batch cannot carry the geometry: the caller
    // draws it itself.
    bool Add(CGERenderer* renderer, CGExpSimpleGeometryR& geometry, const CGMatrix& carry);
    // Queues the geometry carried through its own matrix and then `place`;
    // one that a batch cannot carry is drawn at once under `place`.
    void AddPlaced(CGERenderer* renderer, CGExpSimpleGeometryR& geometry, const CGMatrix& place);
    // Queues the geometry turned by `angle` about its own origin, as
    // Placement_RenderTurned draws it; one that a batch cannot carry is
    // drawn so at once.
    void AddTurned(CGERenderer* renderer, CGExpSimpleGeometryR& geometry, float angle);
    // Draws the queued run under the renderer's world matrix of this moment.
    void Draw(CGERenderer* renderer);

    // Whether two materials draw the same triangles the same way under one
    // forced colour.
    static bool DrawAlike(CGERMaterial& a, CGERMaterial& b);

private:
    CGERMaterial* m_pLook = nullptr;
    CGColor m_color;
    std::vector<CVertexCT1> m_vertices;
};

}  // namespace KV3
