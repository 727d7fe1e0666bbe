#pragma once
// What the level fuzz targets share (level files, the logic machine): a
// whole level read from the input on a renderer without a device, and the
// sample level's seeds in both forms.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzTarget.h"

namespace KV3 {
class CGLevel;
}  // namespace KV3

namespace KV3::fuzz {

// A level read from the input into a fresh level with a renderer that has
// no device; `use` runs on it when it loaded, then it is cleaned up and
// released. Whether it loaded.
bool ReadLevelInput(const uint8_t* data, size_t size, void (*use)(CGLevel&));

// The sample level's data, plain and scrambled.
void AddSampleLevelSeeds(Seeds& seeds);

}  // namespace KV3::fuzz
