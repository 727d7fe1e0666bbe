// Event records: one event read by its kind, and whole event arrays.
#include <cstdint>

#include "foundation/CGMemFile.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"
#include "scene/CGEvent.h"
#include "scene/CGEventArray.h"

namespace KV3::fuzz {
namespace {

enum : uint8_t { kEvent, kArray, kEventForms };

// What was read is written out and cloned, so every field loaded is used.
bool UseEvent(CGEvent* event) {
    CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
    const bool written = event->Write(&out);
    CGEvent* clone = event->Clone();
    if (clone) clone->Release();
    return written;
}

bool ReadEvent(CGFile* file) {
    CGEvent* event = CGEvent::ReadFromFile(file);
    if (!event) return false;
    UseEvent(event);
    event->Release();
    return true;
}

bool ReadArray(CGFile* file) {
    CGEventArray array;
    if (!array.Read(file)) return false;
    CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
    array.Write(&out);
    CGEventArray* copy = CGEventArray::CreateCopy(&array);
    copy->Release();
    return true;
}

bool ReadEvents(const uint8_t* data, size_t size) {
    const uint32_t choice = TakeChoice(data, size, kEventForms);
    FuzzInputFile file(data, size);
    return choice == kEvent ? ReadEvent(file.get()) : ReadArray(file.get());
}

// Every kind with a class, given an id and, for the colour event, one
// element; each alone and all of them in one array, plain and scrambled.
void WriteEventSeeds(Seeds& seeds) {
    CGEventArray array;
    for (int32_t kind = 0; kind < CGEvent::GetKindCount(); ++kind) {
        CGEvent* event = CGEvent::CreateByKind(kind);
        if (!event) continue;
        event->AddObjectId(u"obj_key");
        event->AddNewArrayElement(u"m_arrColors");
        seeds.push_back(WithChoice(kEvent, WrittenBytes([event](CGFile& file) { event->Write(&file); })));
        array.Add(event);
        event->Release();
    }
    seeds.push_back(WithChoice(kArray, WrittenBytes([&array](CGFile& file) { array.Write(&file); })));
    seeds.push_back(WithChoice(kArray, WrittenBytes([&array](CGFile& file) { array.Write(&file); }, true)));
}

}  // namespace

FuzzTarget EventsTarget() { return {"events", ReadEvents, WriteEventSeeds}; }

}  // namespace KV3::fuzz
