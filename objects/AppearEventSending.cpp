// The appear template's road to the logic machine.
#include "objects/AppearEventSending.h"

namespace KV3 {

// The scene library has no logic machine yet, so no frame answers one:
// there is nothing to send to.
bool AppearEvent_WithMachine(CGLevelObject&, const std::function<void(const AppearEventSender&)>&) { return false; }

}  // namespace KV3
