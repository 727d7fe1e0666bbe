#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>

#include "foundation/CGRect.h"
#include "foundation/CGVector3.h"

namespace KV3 {

class CGERenderer;
class CGEvent;
class CGLevelObject;
class CRecordTransfer;
struct SCommandTexts;

// Rules the cell-matrix puzzles share: command events, the direction the
// mouse points to from a marker, grid-side checks, the rect outline and
// single geometry placement.

// Handles the command events of a cell-grid game: a command event of id
// 13 runs skip(); a command-string event runs act(index) with the index
// of the accepted text it names (an empty text naming the accepted texts'
// empty text). Both kinds are marked processed and true is answered;
// other kinds and null answer false (the caller passes them to its base).
bool CellGrid_Command(CGEvent* event, const SCommandTexts& accepted, const std::function<void()>& skip,
                      const std::function<void(int32_t)>& act);

// CellGrid_Command for the games that take the texts "skip_btn" and
// "reset" (an empty text skipping): skip() or reset() as named.
bool CellGrid_SkipOrReset(CGEvent* event, const std::function<void()>& skip, const std::function<void()>& reset);

// The command events of the line and graph games: id 13, "skip_btn",
// "btn_skip" or an empty text run skip(); otherwise "reset" with A-Z folded
// runs reset(). False for other kinds and null (the caller's base takes them).
bool CellGrid_SkipTextsOrReset(CGEvent* event, const std::function<void()>& skip, const std::function<void()>& reset);

// The direction bit a point (dx, dy) from a marker points to: right or
// left when |dx| > |dy|, else down (dy >= 0) or up; ties go to the
// vertical pair.
int32_t CellGrid_PointedDirection(float dx, float dy);

// Whether a grid side read or set is one the games take (0 .. 256); a
// refused one is logged with the game's name.
bool CellGrid_SideFits(CGLevelObject& game, int64_t side);

// Stores a grid side that fits in `field` and runs `layout` on the game;
// a refused side leaves both alone and answers false.
template <class Game, class Side>
bool CellGrid_SetSide(Game& game, Side& field, int32_t side, void (Game::*layout)()) {
    if (!CellGrid_SideFits(game, side)) return false;
    field = static_cast<Side>(side);
    (game.*layout)();
    return true;
}

// A version word inside a record: written as `version`; a reader accepts
// any value.
bool CellGrid_VersionWord(CRecordTransfer& t, int32_t version);

// Whether a speed lets a slide or step move (finite and above 0).
bool CellGrid_SpeedMoves(float speed);

// The span of a slide or step from `from` to `to`, the x and y components
// moving apart at one rate: the larger of the two distances. A distance
// beyond the float range counts as the largest float and one that is not a
// number as 0 (a component that is not finite is put on its target at
// once). A game takes the span as its motion starts or is read, so
// Wait_MotionRate covers it within the longest motion however far from its
// cell a position stood.
float CellGrid_MotionSpan(const CGVector3& from, const CGVector3& to);

// The outline of `rect` in 0xFFFF8040 with its alpha scaled by `alpha`,
// under the world matrix the renderer holds.
void CellGrid_DrawOutline(CGERenderer* renderer, const CGRect& rect, float alpha);

// Pushes the world matrix and moves it by `at` (turned by `angle` about z
// when it is not 0); CellGrid_PopPlace pops it.
void CellGrid_PushPlace(CGERenderer* renderer, const CGVector3& at, float angle);
void CellGrid_PopPlace(CGERenderer* renderer);

// Runs draw() with the world matrix pushed and moved by `at` (and turned
// by `angle` about z when it is not 0), then pops it. The callable is taken
// as it is, so drawing a cell allocates nothing however much it captures.
template <class Draw>
void CellGrid_DrawAt(CGERenderer* renderer, const CGVector3& at, float angle, const Draw& draw) {
    CellGrid_PushPlace(renderer, at, angle);
    draw();
    CellGrid_PopPlace(renderer);
}

// The translation the boards drawn about their rect's centre use:
// position plus the centre of the game rect.
CGVector3 CellGrid_RectCentre(const CGVector3& position, const CGRect& rect);

// The graph games' place: the rect grown to take in every node position.
template <class Nodes>
CGRect CellGrid_RectWithNodes(CGRect rect, const Nodes& nodes) {
    for (const auto* node : nodes) {
        rect.left = std::min(rect.left, node->m_vPos.x);
        rect.top = std::min(rect.top, node->m_vPos.y);
        rect.right = std::max(rect.right, node->m_vPos.x);
        rect.bottom = std::max(rect.bottom, node->m_vPos.y);
    }
    return rect;
}
// Moves the rect (z too) by the world position of the game's parent when
// the parent is a level object.
void CellGrid_MoveByParent(CGLevelObject& game, CGRect& rect);

}  // namespace KV3
