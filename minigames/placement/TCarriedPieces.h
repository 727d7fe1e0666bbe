// What the tray puzzles share over their pieces (each with a position, a
// start place and a drag flag): the drag row, the carried piece following the mouse, start places zeroed.
#pragma once

#include "foundation/CEditParamValue.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRowBuilder.h"

namespace KV3 {

template <class Piece>
struct TCarriedPieces {
    static bool ReadDrag(Piece& o, CEditParamValue& value) {
        value.SetBool(o.m_blDrag);
        return true;
    }
    static bool WriteDrag(Piece& o, const CEditParamValue& value) {
        o.SetDrag(value.m_blValue);
        return true;
    }
    // The drag flag's row (clearing the flag zeroes the start place).
    static constexpr SPropertyRow DragRow() {
        return TPropertyRows<Piece>::template Custom<nEPT_Bool, &ReadDrag, &WriteDrag>(u"m_blDrag", u"Drag");
    }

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
