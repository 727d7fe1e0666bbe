#pragma once
#include <cstdint>

#include "foundation/FoundationCallbacks.h"

namespace KV3 {

// The application's progress callback of level reads and writes: progress
// from 0 to 1 and the caller's data; an answer of kLoadProgressAbort stops
// the read or the write, any other answer goes on. A null callback is never
// called and counts as going on. The same type as the foundation loaders'.
using LevelProgressCallback = LoadProgressCallback;

// The application's clean-up callback: called with 0 between clean-up steps,
// so the application can keep pumping messages and drawing.
using LevelCleanUpCallback = void (*)(int32_t step);

}  // namespace KV3
