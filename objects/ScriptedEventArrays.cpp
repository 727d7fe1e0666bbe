// The optional event arrays of the scripted kinds: records and runs.
#include "objects/ScriptedEventArrays.h"

#include "foundation/CRecordTransfer.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"

namespace KV3 {

bool ScriptedEvents_Transfer(CRecordTransfer& t, CGCountedRef<CGEventArray>& events) {
    bool present = static_cast<bool>(events);
    return t.Optional(present, [&] {
        if (t.IsWriting()) return events->Write(&t.File());
        if (!events) events.Adopt(new CGEventArray());
        return events->Read(&t.File());
    });
}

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
