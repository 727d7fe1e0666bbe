// What the tray puzzles share over their pieces (each with a position and a
// start place): the carried piece following the mouse, start places zeroed.
#pragma once

#include "foundation/CGVector3.h"

namespace KV3 {

template <class Piece>
struct TCarriedPieces {
    // The mouse's step from `last` to (x, y), which becomes `last`, moves
    // the carried piece (none: nothing); in editing mode it moves the start
    // place and the piece stands on it.
    static void Follow(Piece* carried, CGVector3& last, float x, float y, bool editing) {
        const CGVector3 delta = CGVector3{x, y, 0.0f} - last;
        last = {x, y, 0.0f};
        if (!carried) return;
        if (!editing) {
            carried->m_vPos = carried->m_vPos + delta;
            return;
        }
        carried->m_vDefaultPos = carried->m_vDefaultPos + delta;
        carried->m_vPos = carried->m_vDefaultPos;
    }

    // Every piece and its start place to the origin.
    template <class List>
    static void ZeroStarts(List& pieces) {
        for (Piece* piece : pieces) {
            piece->m_vPos = {};
            piece->m_vDefaultPos = {};
        }
    }
};

}  // namespace KV3
