#pragma once
#include "foundation/CGRefArray.h"

namespace KV3 {

class CGEvent;
class CRecordTransfer;

// An event list in a record: an int32 count, then per slot an int32
// present flag and, when it is nonzero, the event's record. A reader
// appends what it reads; a slot flagged 0 holds no further bytes; a count
// beyond the bytes left, or an event that cannot be read (logged with the
// owner's kind and name), fails the transfer.
bool EventListRecord_Transfer(CRecordTransfer& t, CGRefArray<CGEvent>& list, const char16_t* kind,
                              const char16_t* name);

// Appends clones of the source's events; an event that cannot be cloned is
// left out.
void EventListRecord_CloneInto(CGRefArray<CGEvent>& into, CGRefArray<CGEvent>& from);

}  // namespace KV3
