#pragma once
#include <cstdint>

namespace plat {

// The one engine-wide pseudo-random generator, with the C library behaviour
// the game's data and saved schedules were tuned against:
// state = state * 214013 + 2531011, result = (state >> 16) & 0x7FFF.
// The draws are inline: a particle's birth takes a score of them.
class Random {
public:
    static constexpr int kMax = 0x7FFF;

    static void Seed(uint32_t seed) { s_state = seed; }
    // Next value from 0 to 32767.
    static int Next() {
        s_state = s_state * 214013u + 2531011u;
        return static_cast<int>((s_state >> 16) & 0x7FFFu);
    }
    // Next value times 1/32768: 0 up to (but excluding) 1.
    static float NextUnit() { return static_cast<float>(Next()) * (1.0f / 32768.0f); }
    // Twice NextUnit() minus 1: -1 up to (but excluding) 1.
    static float NextSigned() { return NextUnit() * 2.0f - 1.0f; }
    static uint32_t State() { return s_state; }

private:
    static inline uint32_t s_state = 1;
};

}  // namespace plat
