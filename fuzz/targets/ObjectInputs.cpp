/*
 * Fuzz bytes and hand-built objects meet here: ReadObjectInput turns an input into an object and
 * lends it to a target's callback, and AddObjectSeeds turns an object into inputs of the same two
 * forms. The callback must not clean up or release what it gets, because ReadObjectInput does both
 * right after it returns. AddObjectSeedsAndRelease likewise ends the life of the objects passed to
 * it, so callers can hand over fresh ones and forget them.
 */
#include "fuzz/targets/ObjectInputs.h"

#include "foundation/CGMemFile.h"
#include "foundation/CGRect.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/MiniGameInputs.h"
#include "fuzz/targets/Targets.h"
#include "scene/CGLevelObject.h"

namespace KV3::fuzz {

bool ReadObjectInput(const uint8_t* data, size_t size, void (*use)(CGLevelObject*)) {
    // The object forms are the first two game forms.
    const uint32_t choice = TakeChoice(data, size, kObjectForms);
    CGLevelObject* object = ReadGameInput(data, size, choice, nullptr, nullptr);
    if (!object) return false;
    use(object);
    object->CleanUp();
    object->Release();
    return true;
}

void WriteObjectOut(CGLevelObject* object) {
    CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
    object->Save(&out);
    object->SaveState(&out, nullptr);
}

void HitAndBound(CGLevelObject* object) {
    object->HitTest(1.0f, 2.0f, nullptr);
    CGRect rect;
    object->GetRect(rect, false);
}

void DuplicateAndDrop(CGLevelObject* object) {
    CGLevelObject* duplicate = object->Duplicate();
    if (!duplicate) return;
    duplicate->CleanUp();
    duplicate->Release();
}

void AddObjectSeeds(Seeds& seeds, CGLevelObject* object) {
    // Two rounds of two forms give four seeds per object, the plain pair before the scrambled one.
    for (bool scrambled : {false, true}) {
        seeds.push_back(WithChoice(kObjectRecord, WrittenBytes([object](CGFile& f) { object->Save(&f); }, scrambled)));
        seeds.push_back(
            WithChoice(kObjectState, WrittenBytes([object](CGFile& f) { object->SaveState(&f, nullptr); }, scrambled)));
    }
}

void AddObjectSeedsAndRelease(Seeds& seeds, CGLevelObject* object) {
    AddObjectSeeds(seeds, object);
    object->CleanUp();
    object->Release();
}

void AddObjectSeedsAndRelease(Seeds& seeds, std::initializer_list<CGLevelObject*> objects) {
    for (CGLevelObject* object : objects) AddObjectSeedsAndRelease(seeds, object);
}

}  // namespace KV3::fuzz
