#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGColor.h"
#include "render/CVertexCT1.h"

namespace KV3 {

class CGERMaterial;
class CGERenderer;
class CGExpSimpleGeometryR;

// The painting's regions and paint swatches drawn in their order, each run
// of consecutive pictures whose materials draw alike as one triangle batch.
// Every region shows a colour of its own, so a batch per forced colour would
// merge nothing. The simple material multiplies texel, vertex colour and
// forced colour; where the vertices are white, or the forced colour is, the
// forced colour's red, green and blue go into the copy's vertices instead,
// which gives the same product, and the run keeps only the forced alpha.
// Other pictures keep their forced colour and break the run when it differs.
// Keeping the order keeps the pixels where pictures overlap.
//
// The vertices are kept, so a painting drawn every frame allocates nothing
// once its first frame is drawn.
class CPaintingRegionRuns {
public:
    // Queues the geometry's mesh carried through its own matrix, with the
    // forced colour its material has now; a picture that does not draw like
    // the queued run draws that run first. False, with the run drawn, when
    // a batch cannot carry the geometry: the caller draws it.
    bool Add(CGERenderer* renderer, CGExpSimpleGeometryR& geometry);
    // Draws the queued run under the renderer's world matrix of this moment.
    void Draw(CGERenderer* renderer);

private:
    CGERMaterial* m_pLook = nullptr;
    CGColor m_color;
    std::vector<CVertexCT1> m_vertices;
};

}  // namespace KV3
