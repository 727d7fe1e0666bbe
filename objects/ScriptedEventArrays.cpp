// The optional event arrays of the scripted kinds: their runs.
#include "objects/ScriptedEventArrays.h"

#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"

namespace KV3 {

void ScriptedEvents_Run(CGLevelObject& holder, CGEventArray* events) {
    if (!events) return;
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(holder.GetFrameRef());
    if (!frame) return;
    CGCountedRef<CGLogicVM> machine;
    machine.Adopt(holder.GetLogicVMRef());
    if (!machine) return;
    events->Execute(machine.Peek(), frame.Peek());
}

}  // namespace KV3
