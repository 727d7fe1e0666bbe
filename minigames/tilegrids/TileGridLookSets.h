// The pieces (pour bottles, rays palette entries) whose record is their own fields then a fixed set of looks:
// record slots, the look walk and the two-stream saved state of a list of them, written once here.
#pragma once
#include <cstdint>
#include <optional>

#include "foundation/CGRefArray.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/CRefCounter.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/GeometryPassSlots.h"

// The piece's record parts over its TransferFields and the geometry array
// `looks`: TransferLooks (each look as a present word and a geometry record,
// a reader making them for the renderer), Transfer (the fields, then the
// looks) and ForEachGeometry over the looks.
#define KV3_TILE_GRID_LOOK_SET(looks)                                                                   \
    bool TransferLooks(::KV3::CRecordTransfer& t, ::KV3::CGERenderer* renderer, bool createNow) {        \
        return ::KV3::GameFields_Geometries(t, looks, renderer, createNow);                             \
    }                                                                                                   \
    bool Transfer(::KV3::CRecordTransfer& t, ::KV3::CGERenderer* renderer, bool createNow) {            \
        return TransferFields(t) && TransferLooks(t, renderer, createNow);                              \
    }                                                                                                   \
    KV3_GEOMETRY_SET_WALK(looks)

namespace KV3 {

// A saved state's pieces: each one's fields on the state stream `t` and,
// when the second stream `r` is open, a version word (1) and its looks there.
template <class Piece>
void TileGrid_WriteLookSets(const CGRefArray<Piece>& pieces, CRecordTransfer& t, std::optional<CRecordTransfer>& r) {
    for (Piece* piece : pieces) {
        piece->TransferFields(t);
        if (!r) continue;
        int32_t version = 1;
        r->Int32(version);
        piece->TransferLooks(*r, nullptr, false);
    }
}

// One piece read back from what TileGrid_WriteLookSets wrote: made afresh,
// its fields, then with the second stream a version word (any) and its looks
// made for the renderer. True when every part read.
template <class Piece>
bool TileGrid_ReadLookSet(CGCountedRef<Piece>& piece, CRecordTransfer& t, std::optional<CRecordTransfer>& r,
                          CGERenderer* renderer, bool loadResources) {
    piece.Adopt(Piece::Make());
    if (!piece->TransferFields(t)) return false;
    int32_t version = 0;
    return !r || (r->Int32(version) && piece->TransferLooks(*r, renderer, loadResources));
}

}  // namespace KV3
