// The road of the objects' events to the logic machine.
#include "objects/MachineSending.h"

#include "foundation/CRefCounter.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"

namespace KV3 {

bool MachineSending_Run(CGLevelObject& holder, const std::function<void(const MachineEventSender&)>& run) {
    CGCountedRef<CGLogicVM> machine;
    machine.Adopt(holder.GetLogicVMRef());
    if (!machine) return false;
    CGLogicVM* vm = machine.Peek();
    run([vm](CGEvent* event, CGLevelFrame* frame) { vm->SendEvent(event, frame); });
    return true;
}

}  // namespace KV3
