// The road of the objects' events to the logic machine.
#include "objects/MachineSending.h"

namespace KV3 {

// The scene library has no logic machine yet, so no frame answers one:
// there is nothing to send to.
bool MachineSending_Run(CGLevelObject&, const std::function<void(const MachineEventSender&)>&) { return false; }

}  // namespace KV3
