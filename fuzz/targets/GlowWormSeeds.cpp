// Seeds of the glow-worm feeding sequence.
#include "fuzz/targets/GlowWormSeeds.h"

#include <vector>

#include "effects/sprites/CGSpriteAnimation.h"
#include "fuzz/targets/MiniGameInputs.h"
#include "minigames/freeform/CGGameGlowWormLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "scene/CGEventArray.h"
#include "scene/CGLogicEvent.h"

namespace KV3::fuzz {
namespace {

using GlowWorm = CGGameGlowWormLevelObject;
using Creature = GlowWorm::CGlowWormElement;

// A triangle about the origin.
CGExpSimpleGeometryR* NewTriangle(CGERenderer* renderer) {
    auto* mesh = new TVFG();
    // The corners lie within 4 units of the origin on both axes, at depth 0.
    const CVertexCT1 a{-4, -4, 0, 0xFFFFFFFFu, 0, 0}, b{4, -4, 0, 0xFFFFFFFFu, 1, 0}, c{0, 4, 0, 0xFFFFFFFFu, 0, 1};
    mesh->GetFaces().AppendValue(CTVFGFace_{{a, b, c}});
    return GeometryOfMesh(renderer, mesh);
}

// An animation of one frame showing the triangle.
CGSpriteAnimation* NewLook(CGERenderer* renderer) {
    auto* look = new CGSpriteAnimation();
    CGExpSimpleGeometryR* triangle = NewTriangle(renderer);
    look->InsertGeometry(triangle);
    triangle->Release();
    return look;
}

// Creatures of the groups given on a row through the points the target's
// clicks reach (x, x / 2), example delay 0 so that one update starts play.
GlowWorm* NewWorms(const std::vector<int32_t>& groups) {
    // The cast is unchecked and relies on kKind creating exactly this class.
    auto* worms = static_cast<GlowWorm*>(CGLevelObject::CreateByClassID(GlowWorm::kKind));
    worms->m_fExampleDelay = 0.0f;
    worms->m_fEatingTime = 0.5f;
    float x = 0.0f;
    for (int32_t group : groups) {
        auto* creature = Creature::Make();
        creature->m_nGroup = group;
        // The places are 60 apart, with y at half of x: the third creature is placed at (120, 60)
        // and starts at (120, 200), straight along y from its place.
        creature->m_v2PlacePos = {x, x / 2.0f};
        creature->m_v2InitialPos = {x, 200.0f};
        worms->m_arrElements.Add(creature);
        creature->Release();
        x += 60.0f;
    }
    return worms;
}

GlowWorm* Furnished(CGERenderer* renderer) {
    // Two creatures share group 0 and the others stand alone, the last of them placed at (240,
    // 120).
    GlowWorm* worms = NewWorms({0, 0, 1, -1, 2});
    // Borrowed from the list, so it is not released here. It is the only creature given looks; the
    // other four keep what Make gave them.
    Creature* first = worms->m_arrElements.GetItems()[0];
    // Adopt takes over the reference that NewLook returns, so no release follows, unlike the
    // tongue below, which is assigned and then released by its local holder.
    first->m_pAnimNorm.Adopt(NewLook(renderer));
    first->m_pAnimOver.Adopt(NewLook(renderer));
    CGExpSimpleGeometryR* tip = NewTriangle(renderer);
    worms->m_pGeomTongue.Assign(tip);
    tip->Release();
    worms->m_strGlowingSnd.Assign(u"glow.wav");
    // Each list gets an event object of its own, so the two lists share nothing.
    for (CGEventArray* events : {worms->m_pOnGlowWormDead.Peek(), worms->m_pOnChangeGroup.Peek()}) {
        auto* event = new CGLogicVarEvent();
        events->Add(event);
        event->Release();
    }
    return worms;
}

}  // namespace

void AddGlowWormSeeds(Seeds& seeds, CGERenderer* renderer) {
    AddGameSeeds(seeds, Furnished(renderer));
    // A second puzzle is built because the first has already been handed to AddGameSeeds.
    GlowWorm* started = Furnished(renderer);
    started->Init();
    // Set after Init, so that the example step is the state the puzzle holds when it is handed
    // over.
    started->SetState(GlowWorm::kStepExample);
    AddGameSeeds(seeds, started);
    // The group 1 creature at x = 60 separates the two of group 0, at 0 and 120.
    GlowWorm* scattered = NewWorms({0, 1, 0});
    scattered->m_blRecallGlowworms = false;
    AddGameSeeds(seeds, scattered);
}

}  // namespace KV3::fuzz
