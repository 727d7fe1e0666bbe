#pragma once
// What the pairs memory and similar-tiles games share over their tile lists: a tile by index, the stems of
// the tiles' named faces, the record's tiles read whole or not at all, and the saved state's tiles over two streams.
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/CGFile.h"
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

// The saved state's tiles after its head in `t`: the second stream, when
// open, starts with `resources(s)`; then each tile's `tileState(t, tile)`
// and, with the second stream, `tileLooks(s, tile)`. Whether the second
// stream's writer is still good (it writes nothing when not open).
template <class Tile, class Resources, class TileState, class TileLooks>
bool FaceTiles_WriteState(CRecordTransfer& t, CGFile& state, CGFile* second, const CGRefArray<Tile>& tiles,
                          Resources&& resources, TileState&& tileState, TileLooks&& tileLooks) {
    const bool open = IsOpen(second);
    CRecordTransfer s = CRecordTransfer::Writer(open ? *second : state);
    if (open) resources(s);
    for (Tile* tile : tiles) {
        tileState(t, *tile);
        if (open) tileLooks(s, *tile);
    }
    return s.Ok();
}

// Reads them back: `resources(s)` when the second stream is open, then
// `count` new tiles, each by `tileState(t, tile)` and, with the second
// stream, `tileLooks(s, tile)`; the tiles are taken only when all read.
template <class Tile, class Resources, class TileState, class TileLooks>
bool FaceTiles_ReadState(CRecordTransfer& t, CGFile& state, CGFile* second, int32_t count, CGRefArray<Tile>& tiles,
                         Resources&& resources, TileState&& tileState, TileLooks&& tileLooks) {
    const bool open = IsOpen(second);
    CRecordTransfer s = CRecordTransfer::Reader(open ? *second : state);
    if (open) resources(s);
    CGRefArray<Tile> read;
    const bool whole = FaceTiles_Read(count, t, s, read, [&](Tile& tile) {
        tileState(t, tile);
        if (open) tileLooks(s, tile);
    });
    if (whole) tiles = std::move(read);
    return whole;
}

}  // namespace KV3
