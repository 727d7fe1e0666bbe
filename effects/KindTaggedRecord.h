#pragma once
#include <cstdint>
#include <utility>

#include "foundation/CGFile.h"
#include "foundation/GLog.h"
#include "foundation/KindTable.h"
#include "foundation/RecordIO.h"

namespace KV3 {

// The log lines of a family's reader of kind-tagged records, each a whole
// format in the family's own words.
struct SKindTaggedTexts {
    const char16_t* notOpen;      // no argument
    const char16_t* unknownKind;  // the kind word read
    const char16_t* damaged;      // what the reader's damagedArg(kind) answers
};

// Reads a record that starts with the kind word of its object: the word
// (left at `noKind`, which no kind is registered as, when the file ends
// first), the object the family's table makes for it, then the object's own
// record through its Load(file). Null, with the family's log line, for a
// closed file, a kind the table does not hold or a damaged record; the object
// of a damaged record is freed through discard(object) first.
template <class T, class Discard, class DamagedArg>
T* Record_ReadKindTagged(CGFile* file, const TKindTable<T>& kinds, int32_t noKind, const SKindTaggedTexts& texts,
                         Discard&& discard, DamagedArg&& damagedArg) {
    if (!file || !file->IsOpen()) {
        GLog_Write(nullptr, texts.notOpen);
        return nullptr;
    }
    int32_t kind = noKind;
    Record_ReadInt32(*file, kind);
    T* object = kinds.Create(kind);
    if (!object) {
        GLog_Write(nullptr, texts.unknownKind, kind);
        return nullptr;
    }
    if (!object->Load(file)) {
        GLog_Write(nullptr, texts.damaged, std::forward<DamagedArg>(damagedArg)(kind));
        std::forward<Discard>(discard)(object);
        return nullptr;
    }
    return object;
}

}  // namespace KV3
