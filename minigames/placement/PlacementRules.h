#pragma once
#include <cstdint>

#include "foundation/CGMatrix.h"
#include "foundation/CRefCounter.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"

namespace KV3 {

class CGERenderer;
class CGEvent;
class CGExpSimpleGeometryR;
class CGLevelObject;
class CGMiniGameLevelObject;
class CRecordTransfer;

// Rules every placement, board and cell-grid game follows: list and grid
// bounds, the cap on random steps, angle properties in degrees, cell
// directions, element picking, command texts, and the reading of element
// geometries. (The 14 text-anchor flags of the games that draw numbers are
// the table of render/TextDrawFlags.h.)

// The most entries a list of a record or of the editor holds, and the most
// cells along one side of a grid. Counts beyond them are refused.
inline constexpr int32_t kMaxListEntries = 65536;
inline constexpr int32_t kMaxGridSide = 256;
// The most random steps a shuffle takes.
inline constexpr int64_t kMaxRandomSteps = 1000000;

// Angle properties are edited in degrees and kept in radians.
inline constexpr float kDegreesToRadians = 0.017453292f;
inline constexpr float kRadiansToDegrees = 57.29578f;

// Whether a list count read or set is one a game takes: not negative and
// at most kMaxListEntries.
inline bool Placement_ListCountFits(int64_t count) { return count >= 0 && count <= kMaxListEntries; }
// Whether a grid side is one a game takes: 0 to kMaxGridSide.
inline bool Placement_GridSideFits(int64_t side) { return side >= 0 && side <= kMaxGridSide; }
// The number of random steps a game takes for `steps`: counts above
// kMaxRandomSteps take kMaxRandomSteps, with a log line naming the game.
int64_t Placement_RandomSteps(CGLevelObject& game, int64_t steps);

// Cell directions of the cell-grid games; a cell's index is
// column + row x columns.
enum ECellDirection : int32_t {
    ECellDirection_Up = 1,     // row - 1
    ECellDirection_Down = 2,   // row + 1
    ECellDirection_Left = 4,   // column - 1
    ECellDirection_Right = 8,  // column + 1
};
// The neighbour of a cell in one direction on a board of columns x rows;
// -1 off the board, for a cell outside it and for another direction value.
int32_t Placement_CellNeighbour(int32_t cell, int32_t direction, int32_t columns, int32_t rows);

// The element under a point among `count` elements whose hit test
// `hit(index, depth)` answers: by depth, the one with the smallest depth,
// a later element replacing the best only when strictly smaller (the
// search starts at 1e38, so depths of 1e38 or more never win); else the
// first hit in array order. -1 when none is hit.
template <class Hit>
int32_t Placement_Pick(int32_t count, bool byDepth, Hit&& hit) {
    int32_t best = -1;
    float bestDepth = 1e38f;
    for (int32_t i = 0; i < count; ++i) {
        float depth = 1e38f;
        if (!hit(i, depth)) continue;
        if (!byDepth) return i;
        if (depth < bestDepth) {
            best = i;
            bestDepth = depth;
        }
    }
    return best;
}

// The command texts a game accepts, in its own order. A text without
// characters (as read from a level file) counts as `emptyText`.
struct SCommandTexts {
    const char16_t* const* texts;
    int32_t count;
    // Letters A to Z compared without regard to case.
    bool ignoreCase;
    const char16_t* emptyText;
};
// The index of the accepted text a command text names, or -1.
int32_t Placement_MatchCommand(const SCommandTexts& accepted, const CGString& text);

// What a command event asks of a game. Command events (kind 0) and
// command-string events (kind 4) are the game's own: they are marked
// processed whatever they hold. Every other kind (and null) is left to the
// game's base.
struct SGameCommand {
    enum EKind : int32_t {
        kNotCommand,  // another kind: pass the event to the base
        kNothing,     // another command id, or a text not accepted
        kSkip,        // command id 13
        kText,        // the accepted text at index `text`
    };
    EKind kind = kNotCommand;
    int32_t text = -1;
};
SGameCommand Placement_ReadCommand(CGEvent* event, const SCommandTexts& accepted);

// The head most of these games' records open with: the game's name,
// position and game rect.
bool Placement_RecordHead(CRecordTransfer& t, CGMiniGameLevelObject& game);

// The carry of a carry-and-drop game that a record or saved state keeps:
// the carried piece's index in its list of `count` (-1 for none) and the
// mouse point the piece follows. A reader refuses an index outside the list.
bool Placement_TransferCarry(CRecordTransfer& t, int32_t& index, CGVector3& mouse, int32_t count);

// A present word, then, when set, a geometry record. A record that is not
// a simple geometry or is damaged fails the transfer (its length is
// unknown, so nothing after it can be found); one that reads whole but
// makes no drawable leaves `field` empty and the transfer going. The writer
// writes the word and the geometry of `field`.
bool Placement_GeometryEntry(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& field, CGERenderer* renderer,
                             bool createNow);
// The geometry record alone (after a present word), read as above; the
// writer writes the geometry of `field`, which must be set.
bool Placement_GeometryRecord(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& field, CGERenderer* renderer,
                              bool createNow);

// The turn matrix of element drawing and picking: a local point (x, y)
// goes to (x cos a + y sin a, -x sin a + y cos a).
CGMatrix Placement_TurnMatrix(float angle);
// The geometry drawn, respectively hit-tested at a game point, with its
// local matrix replaced for the call by turn(angle) x local and restored.
bool Placement_RenderTurned(CGExpSimpleGeometryR& geometry, float angle, CGERenderer* renderer);
bool Placement_HitTurned(CGExpSimpleGeometryR& geometry, float angle, float x, float y, float* depth);

}  // namespace KV3
