// Shared by the lever, clock, ball, lights, sound and dice games: event
// lists (records, running, the editor's view) and number texts.
#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "minigames/common/TElementArray.h"
#include "scene/CGEvent.h"

namespace KV3 {

class CGEventArray;
class CGLevelFrame;
class CGLevelObject;
class CRecordTransfer;

// Pieces the lever, clock, ball, lights, sound and dice games share: their
// event lists with a present flag per event, the running of event lists through the scene's router, and the texts of
// number lists and command numbers.

// AutoLogic, UILogicClick and UILogicDrag: the bits a solved game sets.
inline constexpr uint32_t kGameCompletionFlags = 0xC1;

// Where the events of a game go: each event of a list is sent, with the
// game's frame, to the logic machine of that frame. A router installed here
// takes the events instead (tests record them this way).
using FGameEventRouter = bool (*)(CGLevelFrame* frame, CGEvent* event);
void GameEvents_SetRouter(FGameEventRouter router);
FGameEventRouter GameEvents_GetRouter();

// Sends each event of the list, in order, with the owner's frame, leaving
// the events' targets as they are. False without a frame, or when no router
// is installed and the frame has no logic machine.
bool GameEvents_Run(CGLevelObject& owner, const CGRefArray<CGEvent>& events);

// An event list record: int32 count, then per event an int32 present flag
// and, when it is non-zero, the event's record (kind first). A reader
// appends the events read; an unknown kind or a damaged event fails the
// transfer, a count the bytes left cannot hold fails before anything grows.
bool GameEvents_Transfer(CRecordTransfer& t, CGRefArray<CGEvent>& events);
// Appends a clone of each event of `from` to `to`.
void GameEvents_AppendClones(CGRefArray<CGEvent>& to, const CGRefArray<CGEvent>& from);

// A text read as "%d" reads it: blanks skipped, an optional sign, then the
// digits up to the first other character. False (and `out` unchanged) when
// no digit follows; values beyond int32 are clamped.
bool GameText_ReadInt(const char16_t* text, int32_t& out);
// The numbers joined by single commas, without blanks.
void GameText_FormatList(const CGArray<int32_t>& values, CGString& out);
// Empties the list, then appends the number of each comma-separated piece
// that starts with one; other pieces (empty ones too) add nothing.
void GameText_ParseList(const char16_t* text, CGArray<int32_t>& values);

// Appends a new event of the kind; false for a kind without a class.
bool GameEvents_AddOfKind(CGRefArray<CGEvent>& events, int32_t kind);

// A game's event list as the editor sees it: every event kind is listed and
// added by kind; a new element without a kind is refused.
inline CGEvent* GameEvents_NoKindlessEvent() { return nullptr; }
class CEventListArray final : public TElementArray<CGEvent, &GameEvents_NoKindlessEvent> {
public:
    using TElementArray::TElementArray;

    int32_t KindCount() const override { return CGEvent::GetKindCount(); }
    int32_t KindAt(int32_t index) const override { return index; }
    const char16_t* KindName(int32_t kind) const override { return CGEvent::GetKindName(kind); }
    bool AddOfKind(int32_t kind) override { return GameEvents_AddOfKind(Items(), kind); }
};

// A present word, then, when set, an event array's record (the form the
// marble jump, glow-worm and sudoku games keep their events in). A reader
// puts a new array in place only when its record reads.
bool GameEvents_TransferArray(CRecordTransfer& t, CGCountedRef<CGEventArray>& events);

}  // namespace KV3
