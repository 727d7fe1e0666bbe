#pragma once
// Seeds of the glow-worm feeding sequence for the draw-puzzle fuzz target.
#include "fuzz/FuzzTarget.h"

namespace KV3 {
class CGERenderer;
}  // namespace KV3

namespace KV3::fuzz {

// A puzzle of three groups and group -1 with looks, events and a tongue,
// the same with its step-by-step example under way, and one whose group 0
// is scattered.
void AddGlowWormSeeds(Seeds& seeds, CGERenderer* renderer);

}  // namespace KV3::fuzz
