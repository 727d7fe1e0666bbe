#pragma once
#include <vector>

#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "render/CVertexCT1.h"

namespace KV3 {

class CGERMaterial;
class CGERenderer;
class CGExpSimpleGeometryR;

// Simple geometries drawn in a fixed order, each run of consecutive ones
// that look alike drawn as one triangle batch instead of one draw each:
// boards whose pieces may overlap in any way (scattered jigsaw pieces,
// hovering sprites) and where every piece carries a material of its own, so
// that grouping by material pointer would merge nothing. Two pieces look
// alike when their materials draw alike (DrawAlike) under the same forced
// colour. Keeping the order keeps the pixels where pieces overlap.
//
// A piece the batch cannot carry (a static vertex buffer, a wireframe
// switched on, no mesh or material) ends the run: the caller draws it after
// the run. The vertices keep their storage, so a board drawn every frame
// allocates nothing once its first frame is drawn.
class CGERGeometryRuns {
public:
    // Queues the geometry's mesh carried through `carry` (the geometry's own
    // matrix included) with the forced colour its material has now; a piece
    // that does not look like the queued run draws that run first. False,
    // with the run drawn, when a batch cannot carry the geometry: the caller
    // draws it itself.
    bool Add(CGERenderer* renderer, CGExpSimpleGeometryR& geometry, const CGMatrix& carry);
    // Queues the geometry carried through its own matrix and then `place`,
    // as its Render under PushWorldMatrix, MultiplyWorldMatrix(place) draws
    // it; one a batch cannot carry is drawn so at once.
    void AddPlaced(CGERenderer* renderer, CGExpSimpleGeometryR& geometry, const CGMatrix& place);
    // Draws the queued run under the renderer's world matrix of this moment
    // and empties it.
    void Draw(CGERenderer* renderer);

    // Whether two materials draw the same triangles the same way under one
    // forced colour: one material, or two simple materials that draw alike
    // (CGERSimpleMaterial::DrawsLike).
    static bool DrawAlike(CGERMaterial& a, CGERMaterial& b);
    // Draws `vertices` (whole triangles) with `look` in `color`, giving the
    // material its own colour back after.
    static void DrawInColor(CGERenderer* renderer, CGERMaterial* look, const CGColor& color,
                            const std::vector<CVertexCT1>& vertices);

private:
    CGERMaterial* m_pLook = nullptr;
    CGColor m_color;
    std::vector<CVertexCT1> m_vertices;
};

}  // namespace KV3
