// Shared by the games whose elements each carry geometries: the three
// resource passes over every present geometry of every element of a list.
#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

class CGERenderer;

// The passes visit the list element by element and, within an element, the
// geometry fields in the order given; an absent geometry is passed over.
template <auto... Fields, class List, class Step>
void ElementGeometries_Each(const List& list, const Step& step) {
    const auto visit = [&](const CGCountedRef<CGExpSimpleGeometryR>& geometry) {
        if (geometry) step(*geometry.Peek());
    };
    for (auto* element : list) (visit(element->*Fields), ...);
}

// Makes each geometry's resources of the type.
template <auto... Fields, class List>
void ElementGeometries_Recreate(const List& list, CGERenderer* renderer, int32_t type) {
    ElementGeometries_Each<Fields...>(list, [&](CGExpSimpleGeometryR& g) { g.OnCreateResources(renderer, type); });
}

// Frees each geometry's resources of the type.
template <auto... Fields, class List>
void ElementGeometries_Free(const List& list, CGERenderer* renderer, int32_t type) {
    ElementGeometries_Each<Fields...>(list, [&](CGExpSimpleGeometryR& g) { g.OnReleaseResources(renderer, type); });
}

// Makes each geometry's vertex buffers with the renderer.
template <auto... Fields, class List>
void ElementGeometries_CreateVBs(const List& list, CGERenderer* renderer) {
    ElementGeometries_Each<Fields...>(list, [&](CGExpSimpleGeometryR& g) { g.CreateVB(renderer); });
}

}  // namespace KV3
