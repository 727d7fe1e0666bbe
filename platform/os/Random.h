#pragma once
#include <cstdint>

namespace plat {

// The one engine-wide pseudo-random generator, with the C library behaviour
// the game's data and saved schedules were tuned against:
// state = state * 214013 + 2531011, result = (state >> 16) & 0x7FFF.
class Random {
public:
    static constexpr int kMax = 0x7FFF;

    static void Seed(uint32_t seed);
    // Next value from 0 to 32767.
    static int Next();
    // Next value times 1/32768: 0 up to (but excluding) 1.
    static float NextUnit();
    // Twice NextUnit() minus 1: -1 up to (but excluding) 1.
    static float NextSigned();
    static uint32_t State();

private:
    static uint32_t s_state;
};

}  // namespace plat
