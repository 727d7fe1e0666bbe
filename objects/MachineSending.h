#pragma once
#include <functional>

namespace KV3 {

class CGEvent;
class CGLevelFrame;
class CGLevelObject;

// Hands one event to a logic machine with the frame it goes to (null: the
// machine's default).
using MachineEventSender = std::function<void(CGEvent* event, CGLevelFrame* frame)>;

// The one place where the kinds of this library reach the logic machine
// (the appear template's lists, the path's marker handlers): runs `run`
// with a sender to the SendEvent of the machine of the holder's frame.
// False, without running, when the holder lies in no frame or its frame has
// no machine.
bool MachineSending_Run(CGLevelObject& holder, const std::function<void(const MachineEventSender&)>& run);

}  // namespace KV3
