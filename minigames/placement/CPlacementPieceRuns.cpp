/*
 * Combines a piece's turn with its world matrix and queues it in the current run, drawing it
 * turned at once when Add refuses it.
 */
#include "minigames/placement/CPlacementPieceRuns.h"

#include "foundation/CGMatrix.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

void CPlacementPieceRuns::AddTurned(CGERenderer* renderer, CGExpSimpleGeometryR& geometry, float angle) {
    CGMatrix carry;
    Placement_TurnMatrix(angle).Multiply(carry, geometry.m_mtrxWorld);
    if (!Add(renderer, geometry, carry)) Placement_RenderTurned(geometry, angle, renderer);
}

}  // namespace KV3
