#pragma once
#include <cstdint>

namespace plat {

namespace randomjumps {

constexpr uint32_t kMul = 214013u;
constexpr uint32_t kAdd = 2531011u;
constexpr int kMost = 8;

// The generator's jumps of 1 .. kMost steps: state' = state * mul + add.
struct Jumps {
    uint32_t mul[kMost];
    uint32_t add[kMost];
};

constexpr Jumps MakeJumps() {
    Jumps jumps{};
    uint32_t mul = 1;
    uint32_t add = 0;
    for (int k = 0; k < kMost; ++k) {
        mul *= kMul;
        add = add * kMul + kAdd;
        jumps.mul[k] = mul;
        jumps.add[k] = add;
    }
    return jumps;
}

constexpr Jumps kJumps = MakeJumps();

}  // namespace randomjumps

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
        s_state = s_state * randomjumps::kMul + randomjumps::kAdd;
        return Value(s_state);
    }
    // Next value times 1/32768: 0 up to (but excluding) 1.
    static float NextUnit() { return Unit(Next()); }
    // Twice NextUnit() minus 1: -1 up to (but excluding) 1.
    static float NextSigned() { return SignedOf(NextUnit()); }
    // The signed value NextSigned makes of a unit value (one of NextUnits).
    static float SignedOf(float unit) { return unit * 2.0f - 1.0f; }
    // The next N values of NextUnit, in order, drawn at once: each state is
    // worked out from the present one by a jump of its steps, so no draw
    // waits for the one before it.
    template <int N>
    static void NextUnits(float (&out)[N]) {
        static_assert(N > 0 && N <= randomjumps::kMost);
        const randomjumps::Jumps& jumps = randomjumps::kJumps;
        const uint32_t state = s_state;
        for (int k = 0; k < N; ++k) out[k] = Unit(Value(state * jumps.mul[k] + jumps.add[k]));
        s_state = state * jumps.mul[N - 1] + jumps.add[N - 1];
    }
    static uint32_t State() { return s_state; }

private:
    static int Value(uint32_t state) { return static_cast<int>((state >> 16) & 0x7FFFu); }
    static float Unit(int value) { return static_cast<float>(value) * (1.0f / 32768.0f); }

    static inline uint32_t s_state = 1;
};

}  // namespace plat
