// Replays every fuzz target's seeds, damaged forms of them and small
// hand-made inputs through the same entry functions the libFuzzer programs
// call, so the sanitised test build runs what a fuzz campaign starts from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzTarget.h"

namespace KV3::fuzz {

// Test names and messages show the target by its name.
inline void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }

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

// The targets whose integers from data feed counts, indices and sums at
// run time: scene and object kinds, movies, whole level files and GUI
// windows, each with how much of its seeds the int32-ends replay patches.
// A level file or a window of every control kind takes long to load under
// the sanitisers, so those patch their first seed only (the plain form: the
// others are its scrambled twin or smaller records of the same kinds) at
// fewer offsets, spread evenly over it.
struct SWordBudget {
    const char* name;
    size_t seeds;
    size_t offsets;
};

constexpr size_t kEverySeed = SIZE_MAX;
constexpr size_t kOffsetsPerSeed = 4096;

const SWordBudget kWordBudgets[] = {
    {"events", kEverySeed, kOffsetsPerSeed},         {"level_records", kEverySeed, kOffsetsPerSeed},
    {"level_objects", kEverySeed, kOffsetsPerSeed},  {"rules", kEverySeed, kOffsetsPerSeed},
    {"scene_tree", kEverySeed, kOffsetsPerSeed},     {"text_objects", kEverySeed, kOffsetsPerSeed},
    {"number_objects", kEverySeed, kOffsetsPerSeed}, {"movies", kEverySeed, kOffsetsPerSeed},
    {"level_file", 1, 48},                           {"gui_windows", 1, 64},
};

const SWordBudget& WordBudgetOf(const FuzzTarget& target) {
    for (const SWordBudget& budget : kWordBudgets) {
        if (std::string_view(budget.name) == target.name) return budget;
    }
    static const SWordBudget kNone{"", 0, 0};
    return kNone;
}

std::vector<FuzzTarget> WordTargets() {
    std::vector<FuzzTarget> targets;
    for (const SWordBudget& budget : kWordBudgets) {
        if (const FuzzTarget* target = FindFuzzTarget(budget.name)) targets.push_back(*target);
    }
    return targets;
}

class FuzzWordReplay : public FuzzReplay {};

// Each seed with one 32-bit word, at every byte offset in turn (every few
// offsets in long seeds), set to either end of the int32 range: an integer
// field at an extreme must not overflow when it is read, saved or run. The
// answer depends on the bytes alone, as for damaged seeds.
TEST_P(FuzzWordReplay, SeedsWithAWordAtTheInt32EndsAnswerTheSameTwice) {
    constexpr uint32_t kEnds[] = {0x80000000u, 0x7FFFFFFFu};
    const SWordBudget& budget = WordBudgetOf(GetParam());
    Seeds seeds = WrittenSeeds();
    ASSERT_FALSE(seeds.empty());
    seeds.resize(std::min(seeds.size(), budget.seeds));
    for (const Bytes& seed : seeds) {
        if (seed.size() < 5) continue;
        const size_t step = seed.size() / budget.offsets + 1;
        // The first byte chooses the reader; the words start after it.
        for (size_t at = 1; at + 4 <= seed.size(); at += step) {
            for (uint32_t end : kEnds) {
                Bytes patched = seed;
                for (size_t i = 0; i < 4; ++i) patched[at + i] = static_cast<uint8_t>(end >> (8 * i));
                EXPECT_EQ(Feed(patched), Feed(patched)) << "word at " << at << " of " << seed.size();
            }
        }
    }
}

// Small hand-made inputs that once were, or easily could be, faults: each
// names the loader and what it must answer.
struct SFixture {
    const char* target;
    const char* what;
    Bytes bytes;
    bool accepted;
};

const SFixture kFixtures[] = {
    {"records", "a string claiming 0x7FFFFFFF units with none there",
     {0x02, 0x00, 0x00, 0x00, /*int32*/ 0x01, 0x00, 0x00, 0x00, /*uint32*/ 0x00, 0x00, 0x80, 0x3F, /*float 1*/
      0x01, /*bool*/ 0, 0, 0, 0, 0, 0, 0, 0, /*vector2*/ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, /*vector3*/
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, /*colour*/
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, /*rect*/
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, /*matrix*/
      0xFF, 0xFF, 0xFF, 0x7F, /*string count*/ 0x41, 0x00},
     false},
    {"curves", "a key track of three keys holding one",
     {0x00, /*key track*/ 0x03, 0x00, 0x00, 0x00, /*count 3*/
      0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F /*t 0, white*/},
     false},
    {"curves", "a key track whose key time is not finite",
     {0x00, /*key track*/ 0x01, 0x00, 0x00, 0x00, /*count 1*/
      0x00, 0x00, 0xC0, 0x7F, /*t NaN*/ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     false},
    {"curves", "an empty key track", {0x00, /*key track*/ 0x00, 0x00, 0x00, 0x00 /*count 0*/}, true},
    {"curves", "a scalar curve of unknown kind", {0x01, /*scalar*/ 0x09, 0x00, 0x00, 0x00 /*kind 9*/}, false},
    {"curves", "a vector path of the kind no factory makes", {0x02, /*vector*/ 0x03, 0x00, 0x00, 0x00}, false},
    {"images", "an image record of 65536 x 65536 pixels with none there",
     {0x01, /*record*/ 0x00, 0x00, 0x01, 0x00, /*width*/ 0x00, 0x00, 0x01, 0x00, /*height*/ 0x01, 0, 0, 0 /*present*/},
     false},
    {"images", "eight bytes of PNG signature and nothing else", {0x00, 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A},
     false},
    {"fonts", "a glyph group from 'A' to 'C' that holds one glyph",
     {16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, /*header*/ 1, 0, 0, 0, /*markup*/ 1, 0, 0, 0, /*groups*/
      'A', 0, 0, 0, 'C', 0, 0, 0, 1, 0, 0, 0, /*first, last, count 1*/
      0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 /*glyph*/},
     false},
    {"effect_file", "a line of commas alone after the version", {'e', 'f', 'f', 'e', 'c', 't', ' ', '1', '\n', ','},
     false},
    {"sounds", "a WAV file whose data chunk claims 1 GiB",
     {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, /*chunk*/
      1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0, /*PCM, mono, 22050 Hz, 16 bit*/
      'd', 'a', 't', 'a', 0, 0, 0, 0x40, /*1 GiB*/ 0, 0},
     false},
    {"cursors", "an animation header asking for 2^32 - 1 frames",
     {'R', 'I', 'F', 'F', 48, 0, 0, 0, 'A', 'C', 'O', 'N', 'a', 'n', 'i', 'h', 36, 0, 0, 0, /*chunk*/
      36, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, /*size, frames, steps*/
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 1, 0, 0, 0 /*rate 6, icon frames*/},
     false},
    {"particles", "a particle system of unknown kind", {0x63, 0x00, 0x00, 0x00 /*kind 99*/}, false},
    {"effects", "an effect of the invalid kind", {0x07, 0x00, 0x00, 0x00 /*kind 7*/}, false},
    {"events", "an event array claiming 0x7FFFFFFF events",
     {0x01, /*array*/ 0x01, 0x00, 0x00, 0x00, /*version*/ 0xFF, 0xFF, 0xFF, 0x7F /*count*/}, false},
    {"events", "an empty event array is read", {0x01, /*array*/ 0x01, 0, 0, 0, /*version*/ 0, 0, 0, 0 /*count*/}, true},
    {"events", "an event of kind 27", {0x00, /*event*/ 0x1B, 0x00, 0x00, 0x00 /*kind 27*/}, false},
    {"level_records", "a logic variable of kind 3", {0x00, /*variable*/ 0x03, 0x00, 0x00, 0x00 /*kind 3*/}, false},
    {"level_records", "a channel of kind 5", {0x01, /*channel*/ 0x05, 0x00, 0x00, 0x00 /*kind 5*/}, false},
    {"level_records", "a text-help table claiming 0x7FFFFFFF entries",
     {0x04, /*text help*/ 0x01, 0x00, 0x00, 0x00, /*version*/ 0xFF, 0xFF, 0xFF, 0x7F /*count*/}, false},
    {"level_records", "an empty text-help table is read",
     {0x04, /*text help*/ 0x01, 0, 0, 0, /*version*/ 0, 0, 0, 0 /*count*/}, true},
    {"level_records", "a message array of a negative count",
     {0x05, /*messages*/ 0x01, 0x00, 0x00, 0x00, /*version*/ 0xFF, 0xFF, 0xFF, 0xFF /*count -1*/}, false},
    {"level_objects", "a version-1 record of a base object holds only its flags",
     {0x00, /*record*/ 0, 0, 0, 0, /*class id 0*/ 1, 0, 0, 0, /*version*/ 2, 0, 0, 0 /*flags*/}, true},
    {"level_objects", "a record of class id 35, which names no kind",
     {0x00, /*record*/ 35, 0, 0, 0, /*class id*/ 1, 0, 0, 0, /*version*/ 2, 0, 0, 0 /*flags*/}, false},
    {"level_objects", "a saved state cut after its header",
     {0x01, /*state*/ 0, 0, 0, 0, /*class id 0*/ 1, 0, 0, 0, /*version*/ 0xFF, 0xFF, 0xFF, 0xFF, /*position*/
      0xFF, 0xFF, 0xFF, 0xFF /*second-stream position*/},
     false},
    {"rules", "a letter of kind 4", {0x00, /*letter*/ 0x04, 0x00, 0x00, 0x00 /*kind 4*/}, false},
    {"rules", "a production claiming 0x7FFFFFFF left letters",
     {0x01, /*production*/ 3, 0, 0, 0, /*version*/ 0, 0, 0, 0, /*empty name*/ 2, 0, 0, 0, /*flags*/
      0xFF, 0xFF, 0xFF, 0x7F /*count*/},
     false},
    {"rules", "an empty production of version 1 is read",
     {0x01, /*production*/ 1, 0, 0, 0, /*version*/ 0, 0, 0, 0, /*empty name*/ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0 /*no letters, no events*/},
     true},
    {"audio_lists", "a music block of no items is read",
     {0x00, /*music text*/ '<', 0, 'M', 0, 'U', 0, 'S', 0, 'I', 0, 'C', 0, '_', 0, 'B', 0, 'L', 0, 'O', 0, 'C', 0,
      'K', 0, '>', 0, '<', 0, '/', 0, 'M', 0, 'U', 0, 'S', 0, 'I', 0, 'C', 0, '_', 0, 'B', 0, 'L', 0, 'O', 0, 'C',
      0, 'K', 0, '>', 0},
     true},
    {"video", "an Ogg capture pattern and a version byte, no page", {'O', 'g', 'g', 'S', 0x00, 0x02}, false},
    {"string_table", "one key=value line without its line end", {'k', 0, '=', 0, 'v', 0}, true},
    {"languages", "a file without a language list is an empty list", {'<', 0, 'x', 0, '/', 0, '>', 0}, true},
    {"gui_windows", "a control record of kind 37, which names no kind",
     {0x00, /*control*/ 37, 0, 0, 0, /*kind*/ 5, 0, 0, 0 /*version*/}, false},
    {"gui_windows", "a version-1 container claiming 0x7FFFFFFF children",
     {0x00, /*control*/ 1, 0, 0, 0, /*kind 1*/ 1, 0, 0, 0, /*version 1*/ 0, 0, 0, 0, 0, 0, 0, 0, /*no ID, no cursor*/
      0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, /*state, GUI and event flags*/
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, /*position*/ 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, /*scale*/
      0, 0, 0, 0, 0, 0, 0x80, 0x3F, /*angle, alpha*/ 0, 0, 0, 0, 0, 0, 0x80, 0x3F, /*fade state, factor*/
      0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, /*fade speeds, saved flags*/
      1, 0, 0, 0, /*container version*/ 0xFF, 0xFF, 0xFF, 0x7F /*child count*/},
     false},
    {"gui_windows", "a data block of type 11, which names no block",
     {0x01, /*block*/ 11, 0, 0, 0, /*type*/ 1, 0, 0, 0, /*version*/ 0, 0, 0, 0, /*flags*/ 0, 0, 0, 0 /*no ID*/}, false},
    {"gui_windows", "a type-0 data block with an empty ID is read",
     {0x01, /*block*/ 0, 0, 0, 0, /*type*/ 1, 0, 0, 0, /*version*/ 7, 0, 0, 0, /*flags*/ 0, 0, 0, 0 /*no ID*/}, true},
    {"gui_windows", "a window file whose root is a container is refused by the manager",
     {0x02, /*window file*/ 1, 0, 0, 0 /*kind 1*/}, false},
};

TEST(FuzzFixtures, EachLoaderAnswersAsExpected) {
    FuzzSetUp();
    for (const SFixture& fixture : kFixtures) {
        const FuzzTarget* target = FindFuzzTarget(fixture.target);
        ASSERT_NE(target, nullptr) << fixture.target;
        EXPECT_EQ(target->entry(fixture.bytes.data(), fixture.bytes.size()), fixture.accepted)
            << fixture.target << ": " << fixture.what;
    }
}

std::string TargetName(const ::testing::TestParamInfo<FuzzTarget>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(FuzzTargets()), TargetName);
INSTANTIATE_TEST_SUITE_P(Targets, FuzzWordReplay, ::testing::ValuesIn(WordTargets()), TargetName);

}  // namespace
}  // namespace KV3::fuzz
