#pragma once
// What the kinds that run optional event arrays share (the dialog player, the
// sequence trigger): running an array through the holder's frame. Their
// records take the arrays through EventArray_TransferOptional.
namespace KV3 {

class CGEventArray;
class CGLevelObject;

// Executes the events through the logic machine of the holder's frame;
// nothing without events, frame or machine.
void ScriptedEvents_Run(CGLevelObject& holder, CGEventArray* events);

}  // namespace KV3
