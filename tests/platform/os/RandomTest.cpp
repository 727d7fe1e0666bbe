#include "platform/os/Random.h"

#include <gtest/gtest.h>

// The first values of the C library generator seeded with 1 are well known.
TEST(Random, MatchesTheClassicLinearCongruentialSequence) {
    plat::Random::Seed(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected) EXPECT_EQ(plat::Random::Next(), value);
}

TEST(Random, UnitAndSignedValuesScaleTheNextResult) {
    plat::Random::Seed(1);
    EXPECT_FLOAT_EQ(plat::Random::NextUnit(), 41.0f / 32768.0f);
    EXPECT_FLOAT_EQ(plat::Random::NextSigned(), 18467.0f / 32768.0f * 2.0f - 1.0f);
}

// Values drawn at once are the ones drawn one by one, and the generator goes
// on from the last of them.
TEST(Random, ValuesDrawnAtOnceAreTheNextValuesInTurn) {
    for (const uint32_t seed : {1u, 0xFFFFFFFFu, 123456789u}) {
        plat::Random::Seed(seed);
        float one[8];
        for (float& value : one) value = plat::Random::NextUnit();
        const int after = plat::Random::Next();
        plat::Random::Seed(seed);
        float at[8];
        plat::Random::NextUnits(at);
        for (int k = 0; k < 8; ++k) EXPECT_EQ(at[k], one[k]) << seed << " " << k;
        EXPECT_EQ(plat::Random::Next(), after) << seed;
        plat::Random::Seed(seed);
        float three[3];
        plat::Random::NextUnits(three);
        EXPECT_EQ(three[2], one[2]);
        EXPECT_EQ(plat::Random::NextUnit(), one[3]);
    }
}
