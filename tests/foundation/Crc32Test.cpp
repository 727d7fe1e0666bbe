/*
 * Checks the CRC-32 function against well-known check values, one long buffer and the inputs that
 * carry no data.
 */
#include "foundation/Crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using KV3::Crc32_Compute;

TEST(Crc32, MatchesTheStandardCheckValues) {
    struct Case {
        const char* text;
        uint32_t crc;
    };
    const Case cases[] = {
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        {"a", 0xE8B7BE43u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Crc32_Compute(c.text, static_cast<int32_t>(std::strlen(c.text))), c.crc) << c.text;
    }
}

TEST(Crc32, CoversEveryByteValue) {
    std::vector<uint8_t> bytes;
    // Four rounds of 256 values give 1024 bytes, so bytes with the top bit set are covered too,
    // which the text cases lack.
    for (int round = 0; round < 4; ++round) {
        for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<uint8_t>(value));
    }
    EXPECT_EQ(Crc32_Compute(bytes.data(), static_cast<int32_t>(bytes.size())), 0xB70B4C26u);
}

TEST(Crc32, NullDataOrNoBytesGiveZero) {
    EXPECT_EQ(Crc32_Compute(nullptr, 9), 0u);
    EXPECT_EQ(Crc32_Compute("123456789", 0), 0u);
    // The length is signed, so a negative count has to end as zero too.
    EXPECT_EQ(Crc32_Compute("123456789", -1), 0u);
}

}  // namespace
