#pragma once
// Seeds of the connect and paint puzzles for the draw-puzzle target.
#include <cstdint>

#include "fuzz/FuzzTarget.h"

namespace KV3 {
class CGERenderer;
}  // namespace KV3

namespace KV3::fuzz {

// Whether the factory id is one of the connect and paint puzzles.
bool IsConnectPaintKind(int32_t kind);
// Their seeds: each puzzle as a record and a saved state.
void AddConnectPaintSeeds(Seeds& seeds, CGERenderer* renderer);

}  // namespace KV3::fuzz
