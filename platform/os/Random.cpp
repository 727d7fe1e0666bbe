/*
 * Steps one shared 32-bit state by multiply and add, wrapping at 2^32, and returns its bits 16 to
 * 30; state 1 gives 41 first.
 */
#include "platform/os/Random.h"

namespace plat {

uint32_t Random::s_state = 1;

void Random::Seed(uint32_t seed) { s_state = seed; }

int Random::Next() {
    s_state = s_state * 214013u + 2531011u;
    return static_cast<int>((s_state >> 16) & 0x7FFFu);
}

float Random::NextUnit() { return static_cast<float>(Next()) * (1.0f / 32768.0f); }

float Random::NextSigned() { return NextUnit() * 2.0f - 1.0f; }

uint32_t Random::State() { return s_state; }

}  // namespace plat
