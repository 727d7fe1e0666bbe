#pragma once
// What the scene-object fuzz targets share (objects, text kinds, numbers): an object read from a
// level record or a saved state as the choice byte says, the uses of what was read, and an object's
// seeds in both forms.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "fuzz/FuzzTarget.h"

namespace KV3 {
class CGLevelObject;
}  // namespace KV3

namespace KV3::fuzz {

// The forms of an object input, named by its choice byte.
enum : uint8_t { kObjectRecord, kObjectState, kObjectForms };

// An object read through the factory from a level record or a saved state;
// `use` runs on it, then it is cleaned up and released. Whether one was read.
bool ReadObjectInput(const uint8_t* data, size_t size, void (*use)(CGLevelObject*));

// The object written out as a record and as a saved state, so every field
// loaded is used.
void WriteObjectOut(CGLevelObject* object);
// The object hit at (1, 2) and asked for its rect.
void HitAndBound(CGLevelObject* object);
// A duplicate of the object made, cleaned up and released.
void DuplicateAndDrop(CGLevelObject* object);

// The object as a record and as a saved state, plain and scrambled.
void AddObjectSeeds(Seeds& seeds, CGLevelObject* object);
// Those seeds, then the object cleaned up and released.
void AddObjectSeedsAndRelease(Seeds& seeds, CGLevelObject* object);
// Those seeds of each object, each object then cleaned up and released.
void AddObjectSeedsAndRelease(Seeds& seeds, std::initializer_list<CGLevelObject*> objects);

}  // namespace KV3::fuzz
