// The constellation seed of the draw-puzzle fuzz target.
#include "fuzz/targets/ConstellationSeeds.h"

#include "minigames/freeform/CGGameConsellationLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3::fuzz {

// Builds a three-star constellation, either as designed or with a game in progress. The second
// function starts from the first one's result, runs Init and then writes the play state by hand.
// Edges are pairs of indexes into m_arrStars, so they must stay below its size.
CGLevelObject* ConstellationSeed(CGExpSimpleGeometryR* look) {
    auto* sky = new CGGameConsellationLevelObject();
    sky->m_vPos = {400.0f, 300.0f, 0.5f};
    sky->m_strTexEdgeFilename.Assign(u"edge.png");
    sky->m_strTexMarkerFilename.Assign(u"marker.png");
    sky->m_fExampleDelay = 0.5f;
    sky->m_arrStars = {{0.0f, -100.0f}, {100.0f, 0.0f}, {-100.0f, 0.0f}};
    sky->m_arrEdges = {{0, 1}, {1, 2}};
    sky->m_arrFixedStars = {{60.0f, 60.0f}};
    for (auto* type : {sky->m_pMainStarExample.Peek(), sky->m_pSlaveStarExample.Peek()}) {
        type->m_pGeomNorm.Assign(look);
        type->m_pGeomPress.Assign(look);
        type->m_strTexWaveFilename.Assign(u"wave.png");
    }
    return sky;
}

CGLevelObject* ConstellationUnderWaySeed(CGExpSimpleGeometryR* look) {
    auto* sky = static_cast<CGGameConsellationLevelObject*>(ConstellationSeed(look));
    sky->Init();
    sky->m_nPhase = CGGameConsellationLevelObject::kPlaying;
    sky->m_fSkyTime = 0.75f;
    // The player has drawn the first designed edge; selected star 2 is an end of the remaining
    // one, {1, 2}.
    sky->m_arrPlayerEdges = {{0, 1}};
    sky->m_nSelected = 2;
    return sky;
}

}  // namespace KV3::fuzz
