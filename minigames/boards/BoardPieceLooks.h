#pragma once
// What the tilted boards (marbles, boxes) share for their pieces: four looks drawn, hit and kept
// alike, the look, board-size and tilt rows, the board's record head, and counted piece lists.
#include <array>
#include <cstdint>
#include <initializer_list>

#include "foundation/CEditParamValue.h"
#include "foundation/CGRefArray.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/PropertyRows.h"
#include "minigames/boards/CTiltedBoard.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/TElementArray.h"

namespace KV3 {

class CGERenderer;
class CGExpSimpleGeometryR;
struct CGMatrix;
class CGSpriteAnimation;
class CSteppedBoardBatch;
struct CGVector3;

// The four geometries of a piece look, by look number 0-3.
using BoardLookSet = std::array<CGCountedRef<CGExpSimpleGeometryR>, 4>;

// Queues look `look` in `batch`, moved to `at` and scaled by `at.z` about
// the current world matrix: the layers of `animation` for `animationLook`
// (nothing when it is null), else the geometry of that number, when it
// exists.
bool BoardLooks_Render(CSteppedBoardBatch& batch, CGERenderer* renderer, BoardLookSet& looks, int32_t look,
                       float alpha, const CGVector3& at, int32_t animationLook, CGSpriteAnimation* animation);
// Whether the geometry of look `look` exists and is hit at (x, y) under the matrix.
bool BoardLooks_HitTest(BoardLookSet& looks, float x, float y, int32_t look, const CGMatrix& matrix);
// Each geometry, then each animation that exists: pass 0 makes vertex
// buffers, 1 makes resources of the type, 2 frees them.
void BoardLooks_ForEach(BoardLookSet& looks, std::initializer_list<CGSpriteAnimation*> animations,
                        CGERenderer* renderer, int32_t type, int32_t pass);

// Rows over geometry slots of a look owner: the slot is the member array
// `Looks` at the indices (one per dimension). And animation fields set
// through the owner's setter (which sets their play mode).
template <class Owner>
struct TBoardLookRows {
    template <class A>
    static auto& Pick(A& slot) {
        return slot;
    }
    template <class A, class... I>
    static auto& Pick(A& array, int32_t index, I... rest) {
        return Pick(array[index], rest...);
    }
    template <auto Looks, int32_t... Index>
    static bool Get(Owner& o, CEditParamValue& v) {
        v.SetObjectRef(Pick(o.*Looks, Index...).Peek());
        return true;
    }
    template <auto Looks, int32_t... Index>
    static bool Set(Owner& o, const CEditParamValue& v) {
        return GameFields_TakeGeometry(v, Pick(o.*Looks, Index...));
    }
    template <auto Looks, int32_t... Index>
    static constexpr SPropertyRow Geometry(const char16_t* name, const char16_t* caption) {
        return TPropertyRows<Owner>::template Custom<nEPT_Object, &Get<Looks, Index...>, &Set<Looks, Index...>>(
            name, caption);
    }
    template <auto Field, auto Setter>
    static bool SetAnimation(Owner& o, const CEditParamValue& v) {
        CGCountedRef<CGSpriteAnimation> taken;
        if (!GameFields_TakeAnimation(v, taken)) return false;
        (o.*Setter)(taken);
        return true;
    }
    template <auto Field, auto Setter>
    static constexpr SPropertyRow Animation(const char16_t* name, const char16_t* caption) {
        return TPropertyRows<Owner>::template Custom<nEPT_Object, &TGameObjectRows<Owner>::template GetObject<Field>,
                                                     &SetAnimation<Field, Setter>>(name, caption);
    }
};

// Rows over a board owner's `m_Board`: rows and columns from 0 up to the
// most a board takes (any other value is refused), the angle (the owner lays out
// again) and the depth, and the row blocks the tilted boards list alike.
template <class Owner>
struct TTiltedBoardRows {
    static bool TakeSide(int32_t& side, int32_t value) {
        if (!CTiltedBoard::SideFits(value)) return false;
        side = value;
        return true;
    }
    static int32_t Rows(Owner& o) { return o.m_Board.rows; }
    static bool SetRows(Owner& o, int32_t value) { return TakeSide(o.m_Board.rows, value); }
    static int32_t Cols(Owner& o) { return o.m_Board.cols; }
    static bool SetCols(Owner& o, int32_t value) { return TakeSide(o.m_Board.cols, value); }
    static float Angle(Owner& o) { return o.m_Board.angle; }
    static void SetAngle(Owner& o, float value) {
        o.m_Board.angle = value;
        o.UpdateLayout();
    }
    static float Depth(Owner& o) { return o.m_Board.depth; }
    static void SetDepth(Owner& o, float value) { o.m_Board.depth = value; }

    // The rows the tilted boards open with: position, game rect, rows and
    // columns.
    static constexpr std::array<SPropertyRow, 4> PlaceAndSides() {
        using R = TMiniGameRows<Owner>;
        return {R::template Field<nEPT_Vector3, &Owner::m_vPos>(u"m_vPos", u"Position"),
                R::template Field<nEPT_Rect, &Owner::m_rcGame>(u"m_rcGame", u"Game Rect"),
                R::template CheckedInt<&Rows, &SetRows>(u"m_nRowsCnt", u"Rows Count"),
                R::template CheckedInt<&Cols, &SetCols>(u"m_nColsCnt", u"Cols Count")};
    }
    // The tilt: the angle and the depth.
    static constexpr std::array<SPropertyRow, 2> Tilt() {
        using R = TMiniGameRows<Owner>;
        return {R::template Access<nEPT_Float, &Angle, &SetAngle>(u"m_fAngle", u"Angle"),
                R::template Access<nEPT_Float, &Depth, &SetDepth>(u"m_fDepth", u"Depth")};
    }
};

// The head of a tilted board's records: position, game rect, name, rows and
// columns. Sides a reader finds below 0 or beyond the most a board takes run
// `refused()` (the owner's log line) and fail the transfer.
template <class Owner, class Refused>
bool TiltedBoard_TransferHead(CRecordTransfer& t, Owner& o, Refused&& refused) {
    o.TransferPlacement(t);
    t.Int32(o.m_Board.rows);
    t.Int32(o.m_Board.cols);
    if (t.IsReading() && t.Ok() && !o.m_Board.SidesFit()) {
        refused();
        t.Check(false);
    }
    return t.Ok();
}

// The list replaced by the pieces read apart: `pieces` takes its own
// reference to each, `read` lets go of its references.
template <class T>
void BoardPieces_Replace(CGRefArray<T>& pieces, CGRefArray<T>& read) {
    pieces.RemoveAll();
    pieces.CopyFrom(read);
    read.Free();
}

// `count` pieces with `part`: a writer writes each piece of the list, a
// reader makes a new piece per record and adds the ones whose part read.
template <class T, class Part>
bool BoardPieces_Transfer(CRecordTransfer& t, CGRefArray<T>& pieces, int32_t count, Part&& part) {
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        if (t.IsWriting()) {
            part(*pieces.GetItems()[i]);
            continue;
        }
        CGCountedRef<T> made;
        made.Adopt(T::Make());
        if (part(*made.Peek()) && t.Ok()) pieces.Add(made.Peek());
    }
    return t.Ok();
}

// The list's count (at least `minBytes` a piece, at most the element
// limit), then its pieces as above.
template <class T, class Part>
bool BoardPieces_TransferCounted(CRecordTransfer& t, CGRefArray<T>& pieces, uint32_t minBytes, Part&& part) {
    int32_t count = pieces.GetCount();
    if (!t.Count(count, minBytes) || !t.Check(count <= IElementArray::kMaxElements)) return false;
    return BoardPieces_Transfer(t, pieces, count, part);
}

}  // namespace KV3
