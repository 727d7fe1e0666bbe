#pragma once
#include "render/CGERGeometryRuns.h"

namespace KV3 {

class CGERenderer;
class CGExpSimpleGeometryR;

// The pieces of the placement boards (pipe pieces, rotating tiles) drawn in
// their order, each run of consecutive pieces that look alike as one
// triangle batch (CGERGeometryRuns), turned pieces as Placement_RenderTurned
// draws them.
class CPlacementPieceRuns : public CGERGeometryRuns {
public:
    // Queues the geometry turned by `angle` about its own origin, as
    // Placement_RenderTurned draws it; one that a batch cannot carry is
    // drawn so at once.
    void AddTurned(CGERenderer* renderer, CGExpSimpleGeometryR& geometry, float angle);
};

}  // namespace KV3
