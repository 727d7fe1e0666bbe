#pragma once
// What the kinds that run optional event arrays share (the dialog player, the
// sequence trigger): the arrays in their records and their runs in the frame.
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGEventArray;
class CGLevelObject;
class CRecordTransfer;

// An optional event array in a record: a present flag, then the array; a
// reader makes the array when it is missing.
bool ScriptedEvents_Transfer(CRecordTransfer& t, CGCountedRef<CGEventArray>& events);
// Executes the events through the logic machine of the holder's frame;
// nothing without events, frame or machine.
void ScriptedEvents_Run(CGLevelObject& holder, CGEventArray* events);

}  // namespace KV3
