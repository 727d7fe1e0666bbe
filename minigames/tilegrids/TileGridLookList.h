// What the tile puzzles keeping a counted list of looks (tile types, runes, markers) share: the list's
// record, a count of present words then each look, appended to the list on reading.
#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/CRecordTransfer.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/TElementArray.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

// The count (at most the editor's element limit, each entry at least its
// present word), then GameFields_Geometry per look; a reader appends the
// looks that are present to `list`.
inline bool TileGrid_TransferLookList(CRecordTransfer& t, CGRefArray<CGExpSimpleGeometryR>& list,
                                      CGERenderer* renderer, bool loadResources) {
    constexpr uint32_t kPresentWordBytes = 4;
    int32_t count = list.GetCount();
    if (!t.Count(count, kPresentWordBytes) || !t.Check(count <= IElementArray::kMaxElements)) return false;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CGCountedRef<CGExpSimpleGeometryR> geometry;
        if (t.IsWriting()) geometry.Assign(list.GetItems()[i]);
        GameFields_Geometry(t, geometry, renderer, loadResources);
        if (t.IsReading() && t.Ok() && geometry) list.Add(geometry.Peek());
    }
    return t.Ok();
}

}  // namespace KV3
