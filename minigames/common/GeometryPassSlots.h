// The resource slots of the games that walk every look with one member, ForEachGeometry(pass, renderer, type) (or
// one array of looks): each look remade or freed with the device and given its vertex buffers, written once here.
#pragma once
#include <cstdint>

#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/GeometryGameFields.h"

namespace KV3 {

class CGERenderer;
class CGExpSimpleGeometryR;

// What a game's ForEachGeometry hands every look to.
using GeometryPass = void (*)(CGExpSimpleGeometryR& look, CGERenderer* renderer, int32_t type);

// The look's resources of the type remade, or freed, with the device.
void GeometryPass_Recreate(CGExpSimpleGeometryR& look, CGERenderer* renderer, int32_t type);
void GeometryPass_Free(CGExpSimpleGeometryR& look, CGERenderer* renderer, int32_t type);
// The look's vertex buffers made for the renderer; the type is not looked at.
void GeometryPass_MakeBuffers(CGExpSimpleGeometryR& look, CGERenderer* renderer, int32_t type);
// Every look of the set that exists, in order, handed to the pass.
void GeometryPass_Each(GameGeometrySet looks, GeometryPass pass, CGERenderer* renderer, int32_t type);

}  // namespace KV3

// The resource passes and the vertex-buffer pass defined over the game's
// ForEachGeometry, the buffers made for its m_pGeometryRenderer.
#define KV3_LEVEL_OBJECT_GEOMETRY_PASSES                                                                \
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override {                            \
        ForEachGeometry(&GeometryPass_Recreate, renderer, type);                                        \
    }                                                                                                   \
    void OnFreeResources(CGERenderer* renderer, int32_t type) override {                                \
        ForEachGeometry(&GeometryPass_Free, renderer, type);                                            \
    }                                                                                                   \
    void OnLoadResources() override { ForEachGeometry(&GeometryPass_MakeBuffers, m_pGeometryRenderer, 0); }

// Those passes, the depth of the position and the record slots (declared in
// the class, defined in its .cpp).
#define KV3_LEVEL_OBJECT_GEOMETRY_BUFFERED                                                              \
    KV3_LEVEL_OBJECT_GEOMETRY_PASSES                                                                    \
    float GetZ() override { return m_vPos.z; }                                                          \
    KV3_LEVEL_OBJECT_RECORDS

// The same for a game that also moves on with time, with Render and Update.
#define KV3_LEVEL_OBJECT_GEOMETRY_BUFFERED_DRAWING                                                      \
    KV3_LEVEL_OBJECT_GEOMETRY_BUFFERED                                                                  \
    bool Render(CGERenderer* renderer) override;                                                        \
    bool Update(int32_t frameId, float seconds) override;

// ForEachGeometry of a game whose looks are the one array of geometry fields
// `looks`: every look that exists, in the array's order.
#define KV3_GEOMETRY_SET_WALK(looks)                                                                    \
    void ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type) {                      \
        GeometryPass_Each(looks, pass, renderer, type);                                                 \
    }
