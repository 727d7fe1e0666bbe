#pragma once
#include <cstdint>

namespace KV3 {

// The application's progress callback of level reads and writes: progress
// from 0 to 1 and the caller's data; an answer of kLevelProgressAbort stops
// the read or the write, any other answer goes on. A null callback is never
// called and counts as going on.
using LevelProgressCallback = int32_t (*)(float progress, void* user);
inline constexpr int32_t kLevelProgressAbort = -1;

// The application's clean-up callback: called with 0 between clean-up steps,
// so the application can keep pumping messages and drawing.
using LevelCleanUpCallback = void (*)(int32_t step);

}  // namespace KV3
