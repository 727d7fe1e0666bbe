// Event lists inside object records.
#include "objects/EventListRecord.h"

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "scene/CGEvent.h"

namespace KV3 {
namespace {

// A slot holds at least its present flag.
constexpr uint32_t kMinSlotBytes = 4;

}  // namespace

bool EventListRecord_Transfer(CRecordTransfer& t, CGRefArray<CGEvent>& list, const char16_t* kind,
                              const char16_t* name) {
    int32_t count = list.GetCount();
    return t.List(count, kMinSlotBytes, [&](int32_t i) {
        if (t.IsWriting()) {
            CGEvent* event = list.GetItems()[i];
            bool present = event != nullptr;
            return t.Bool32(present) && (!present || event->Write(&t.File()));
        }
        bool present = false;
        if (!t.Bool32(present)) return false;
        if (!present) return true;
        CGEvent* event = CGEvent::ReadFromFile(&t.File());
        if (!event) {
            GLog_Write(nullptr, u"%s::Load() ->> event %d of \"%s\" cannot be read", kind, i, name ? name : u"");
            return false;
        }
        list.Add(event);
        event->Release();
        return true;
    });
}

void EventListRecord_CloneInto(CGRefArray<CGEvent>& into, CGRefArray<CGEvent>& from) {
    for (int32_t i = 0; i < from.GetCount(); ++i) {
        CGEvent* event = from.GetItems()[i];
        CGEvent* clone = event ? event->Clone() : nullptr;
        if (!clone) continue;
        into.Add(clone);
        clone->Release();
    }
}

}  // namespace KV3
