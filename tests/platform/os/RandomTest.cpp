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
