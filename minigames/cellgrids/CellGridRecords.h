#pragma once
// What the cell-grid games' records share: the frame most of them open with (name, place, rect,
// switches, the grid's sides checked as read, the margins), over each game's own members.
#include <cstdint>
#include <type_traits>

#include "foundation/CRecordTransfer.h"
#include "minigames/placement/PlacementRules.h"

namespace KV3 {

// A grid side in the width its game keeps it: uint32 or int32.
template <class Side>
bool CellGrid_TransferSide(CRecordTransfer& t, Side& side) {
    if constexpr (std::is_same_v<Side, uint32_t>) {
        return t.UInt32(side);
    } else {
        return t.Int32(side);
    }
}

// The frame: name, position, game rect, the draw-rect flag as an int32
// word, the completion word when `completed` is given (written as the game
// trusts it; read as stored, for the game to trust once the board is read),
// the columns and rows (the transfer fails unless sidesFit(columns, rows)),
// then the margins (within the reach of a record: the cells are laid out
// by them).
template <class Game, class SidesFit>
bool CellGrid_TransferFrame(CRecordTransfer& t, Game& game, bool* completed, SidesFit&& sidesFit) {
    t.String(game.m_strName);
    t.Vector3(game.m_vPos);
    t.Rect(game.m_rcGame);
    t.Bool32(game.m_blDrawRect);
    if (completed) {
        bool stored = t.IsReading() ? *completed : game.TrustedSolved(*completed);
        if (t.Bool32(stored) && t.IsReading()) *completed = stored;
    }
    CellGrid_TransferSide(t, game.m_dwNumColumns);
    CellGrid_TransferSide(t, game.m_dwNumRows);
    t.Check(sidesFit(game.m_dwNumColumns, game.m_dwNumRows));
    t.Within(game.m_fMarginH);
    t.Within(game.m_fMarginV);
    return t.Ok();
}

// The frame with sides of 0 .. 256.
template <class Game>
bool CellGrid_TransferFrame(CRecordTransfer& t, Game& game, bool* completed) {
    return CellGrid_TransferFrame(t, game, completed, [](int64_t columns, int64_t rows) {
        return Placement_GridSideFits(columns) && Placement_GridSideFits(rows);
    });
}

}  // namespace KV3
