#pragma once
// What the pairs memory and similar-tiles games share over their tile lists: a tile by index, the
// stems of the tiles' named faces, and the record's and saved state's tiles read whole or not at all.
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CRecordTransfer.h"
#include "minigames/common/GeometryGameFields.h"

namespace KV3 {

class CGExpSimpleGeometryR;

// The tile at `index`, not counted; null outside the list.
template <class Tile>
Tile* FaceTiles_Peek(const CGRefArray<Tile>& tiles, int32_t index) {
    if (index < 0 || index >= tiles.GetCount()) return nullptr;
    return tiles.GetItems()[index];
}

// Each tile whose face geometry has a name, as (stem before the last "_",
// index), in list order; the games group tiles by these stems.
template <class Tile>
std::vector<std::pair<CGString, int32_t>> FaceTiles_NamedStems(const CGRefArray<Tile>& tiles,
                                                               CGCountedRef<CGExpSimpleGeometryR> Tile::*face) {
    std::vector<std::pair<CGString, int32_t>> stems;
    for (int32_t i = 0; i < tiles.GetCount(); ++i) {
        CGExpSimpleGeometryR* geometry = (tiles.GetItems()[i]->*face).Peek();
        if (GameFields_HasName(geometry)) stems.emplace_back(GameFields_Stem(geometry), i);
    }
    return stems;
}

// The tile count (a tile taking at least `tileBytes`), then each tile's
// geometries by `faces(tile)`; a reader makes the tiles anew and takes them
// only when the whole list read.
template <class Tile, class Faces>
bool FaceTiles_Transfer(CRecordTransfer& t, CGRefArray<Tile>& tiles, uint32_t tileBytes, Faces&& faces) {
    int32_t count = tiles.GetCount();
    if (!t.Count(count, tileBytes)) return false;
    CGRefArray<Tile> read;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CGCountedRef<Tile> tile(t.IsWriting() ? tiles.GetItems()[i] : nullptr);
        if (t.IsReading()) tile.Adopt(new Tile());
        faces(*tile.Peek());
        if (t.IsReading()) read.Add(tile.Peek());
    }
    if (t.Ok() && t.IsReading()) tiles = std::move(read);
    return t.Ok();
}

// Makes `count` new tiles into `read`, each filled by `readOne(tile)` from
// the state stream `t` and the resource stream `s`, while both stay good;
// whether both still are.
template <class Tile, class ReadOne>
bool FaceTiles_Read(int32_t count, const CRecordTransfer& t, const CRecordTransfer& s, CGRefArray<Tile>& read,
                    ReadOne&& readOne) {
    for (int32_t i = 0; i < count && t.Ok() && s.Ok(); ++i) {
        CGCountedRef<Tile> tile;
        tile.Adopt(new Tile());
        readOne(*tile.Peek());
        read.Add(tile.Peek());
    }
    return t.Ok() && s.Ok();
}

}  // namespace KV3
