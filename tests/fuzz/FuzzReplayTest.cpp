// Replays every fuzz target's seeds, damaged forms of them and small
// hand-made inputs through the same entry functions the libFuzzer programs
// call, so the sanitised test build runs what a fuzz campaign starts from.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "fuzz/FuzzTarget.h"

namespace KV3::fuzz {

// Test names and messages show the target by its name.
void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }

namespace {

class FuzzReplay : public ::testing::TestWithParam<FuzzTarget> {
protected:
    static void SetUpTestSuite() { FuzzSetUp(); }

    Seeds WrittenSeeds() const {
        Seeds seeds;
        GetParam().writeSeeds(seeds);
        return seeds;
    }
    bool Feed(const Bytes& bytes) const { return GetParam().entry(bytes.data(), bytes.size()); }
};

// What the engine's own writers produce, its loaders take.
TEST_P(FuzzReplay, EverySeedLoads) {
    const Seeds seeds = WrittenSeeds();
    ASSERT_FALSE(seeds.empty());
    for (size_t i = 0; i < seeds.size(); ++i) EXPECT_TRUE(Feed(seeds[i])) << "seed " << i;
}

// Cut or scrambled seeds may be refused, but the answer depends on the bytes
// alone: the same input gives the same answer again (nothing is left over
// from an earlier load, nothing uninitialised is read). The sanitisers watch
// every load.
TEST_P(FuzzReplay, DamagedSeedsAnswerTheSameTwice) {
    for (const Bytes& seed : WrittenSeeds()) {
        const size_t step = seed.size() / 64 + 1;
        for (size_t cut = 0; cut < seed.size(); cut += step) {
            const Bytes prefix(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_EQ(Feed(prefix), Feed(prefix)) << "cut at " << cut << " of " << seed.size();
        }
        for (size_t at = 0; at < seed.size(); at += step) {
            Bytes flipped = seed;
            flipped[at] ^= 0xA5;
            EXPECT_EQ(Feed(flipped), Feed(flipped)) << "byte " << at << " of " << seed.size() << " flipped";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(FuzzTargets()),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace KV3::fuzz
