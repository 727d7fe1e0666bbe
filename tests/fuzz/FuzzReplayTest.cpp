// Replays every fuzz target's seeds, damaged forms of them and small
// hand-made inputs through the same entry functions the libFuzzer programs
// call, so the sanitised test build runs what a fuzz campaign starts from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzTarget.h"
#include "platform/os/Random.h"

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
    bool Feed(const Bytes& bytes) const { return FuzzFeed(GetParam(), bytes.data(), bytes.size()); }
};

// What the engine's own writers produce, its loaders take.
TEST_P(FuzzReplay, EverySeedLoads) {
    const Seeds seeds = WrittenSeeds();
    ASSERT_FALSE(seeds.empty());
    for (size_t i = 0; i < seeds.size(); ++i) EXPECT_TRUE(Feed(seeds[i])) << "seed " << i;
}

// An input runs alike whatever ran before it: the generator it starts from
// is the same, so it leaves the generator in the same state.
TEST_P(FuzzReplay, AnInputRunsAlikeWhateverRanBefore) {
    const Bytes seed = WrittenSeeds().front();
    plat::Random::Seed(11);
    Feed(seed);
    const uint32_t after = plat::Random::State();
    plat::Random::Seed(12);
    Feed(seed);
    EXPECT_EQ(plat::Random::State(), after);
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

// The targets whose numbers from data feed counts, indices, sums and
// conversions at run time: scene and object kinds, movies, whole level
// files, GUI and game GUI windows and the mini-games, each with how much of
// its seeds the extreme-word replay patches. A level file or a window of
// every control kind takes long to load under the sanitisers, so those
// patch their first seed only (the plain form: the others are its scrambled
// twin or smaller records of the same kinds) at fewer offsets, spread evenly
// over it. The game GUI controls and the mini-games patch their plain
// records only (choice 0, no scramble header: a word patched behind the
// header comes out of the key as the random bytes the damaged-seed replay
// already feeds, and a saved state holds the record's fields again), at
// fewer offsets.
struct SWordBudget {
    const char* name;
    size_t seeds;
    size_t offsets;
    bool plainRecordsOnly;
};

constexpr size_t kEverySeed = SIZE_MAX;
constexpr size_t kOffsetsPerSeed = 4096;
constexpr size_t kGameOffsetsPerSeed = 64;

const SWordBudget kWordBudgets[] = {
    {"events", kEverySeed, kOffsetsPerSeed, false},
    {"level_records", kEverySeed, kOffsetsPerSeed, false},
    {"level_objects", kEverySeed, kOffsetsPerSeed, false},
    {"rules", kEverySeed, kOffsetsPerSeed, false},
    {"scene_tree", kEverySeed, kOffsetsPerSeed, false},
    {"text_objects", kEverySeed, kOffsetsPerSeed, false},
    {"number_objects", kEverySeed, kOffsetsPerSeed, false},
    {"movies", kEverySeed, kOffsetsPerSeed, false},
    {"level_file", 1, 48, false},
    {"gui_windows", 1, 64, false},
    {"gamegui_controls", kEverySeed, kGameOffsetsPerSeed, true},
    {"tile_games", kEverySeed, kGameOffsetsPerSeed, true},
    {"geometry_games", kEverySeed, kGameOffsetsPerSeed, true},
    {"mechanism_games", kEverySeed, kGameOffsetsPerSeed, true},
    {"placement_games", kEverySeed, kGameOffsetsPerSeed, true},
    {"cellgrid_games", kEverySeed, kGameOffsetsPerSeed, true},
    {"board_games", kEverySeed, kGameOffsetsPerSeed, true},
    {"carry_games", kEverySeed, kGameOffsetsPerSeed, true},
    {"rotation_games", kEverySeed, kGameOffsetsPerSeed, true},
    {"loop_games", kEverySeed, kGameOffsetsPerSeed, true},
    {"puzzles", kEverySeed, kGameOffsetsPerSeed, true},
    {"arrow_puzzles", kEverySeed, kGameOffsetsPerSeed, true},
    {"click_grids", kEverySeed, kGameOffsetsPerSeed, true},
    {"rotation_puzzles", kEverySeed, kGameOffsetsPerSeed, true},
    {"stepped_boards", kEverySeed, kGameOffsetsPerSeed, true},
    {"freeobjects", kEverySeed, kGameOffsetsPerSeed, true},
    {"draw_puzzles", kEverySeed, kGameOffsetsPerSeed, true},
};

const SWordBudget& WordBudgetOf(const FuzzTarget& target) {
    for (const SWordBudget& budget : kWordBudgets) {
        if (std::string_view(budget.name) == target.name) return budget;
    }
    static const SWordBudget kNone{"", 0, 0, false};
    return kNone;
}

std::vector<FuzzTarget> WordTargets() {
    std::vector<FuzzTarget> targets;
    for (const SWordBudget& budget : kWordBudgets) {
        if (const FuzzTarget* target = FindFuzzTarget(budget.name)) targets.push_back(*target);
    }
    return targets;
}

// Whether the seed is a record of the target's first form (choice 0)
// without a scramble header.
bool PlainRecord(const Bytes& seed) {
    if (seed.empty() || seed[0] != 0) return false;
    FuzzInputFile file(seed.data() + 1, seed.size() - 1);
    return !file->IsScrambled();
}

// The seeds the budget patches, in the order written.
Seeds BudgetedSeeds(Seeds seeds, const SWordBudget& budget) {
    if (budget.plainRecordsOnly) std::erase_if(seeds, [](const Bytes& seed) { return !PlainRecord(seed); });
    seeds.resize(std::min(seeds.size(), budget.seeds));
    return seeds;
}

class FuzzWordReplay : public FuzzReplay {};

// Each seed with one 32-bit word, at every byte offset in turn (every few
// offsets in long seeds), set to an extreme: either end of the int32 range
// or a float that is not finite. An integer field at an extreme must not
// overflow, and a float field must not turn into an undefined conversion,
// when it is read, saved or run. Each offset takes two of the five words,
// the next two at the next offset, so fields at neighbouring places meet
// every extreme at the cost of two. The answer depends on the bytes alone,
// as for damaged seeds.
TEST_P(FuzzWordReplay, SeedsWithAWordAtAnExtremeAnswerTheSameTwice) {
    constexpr uint32_t kExtremes[] = {
        0x80000000u, 0x7FFFFFFFu,  // the int32 ends
        0x7FC00000u, 0x7F800000u, 0xFF800000u,  // float NaN, +infinity, -infinity
    };
    constexpr size_t kWordsPerOffset = 2;
    const SWordBudget& budget = WordBudgetOf(GetParam());
    const Seeds seeds = BudgetedSeeds(WrittenSeeds(), budget);
    ASSERT_FALSE(seeds.empty());
    for (const Bytes& seed : seeds) {
        if (seed.size() < 5) continue;
        const size_t step = seed.size() / budget.offsets + 1;
        size_t next = 0;
        // The first byte chooses the reader; the words start after it.
        for (size_t at = 1; at + 4 <= seed.size(); at += step) {
            for (size_t k = 0; k < kWordsPerOffset; ++k) {
                const uint32_t word = kExtremes[next++ % std::size(kExtremes)];
                Bytes patched = seed;
                for (size_t i = 0; i < 4; ++i) patched[at + i] = static_cast<uint8_t>(word >> (8 * i));
                EXPECT_EQ(Feed(patched), Feed(patched))
                    << "word " << std::hex << word << std::dec << " at " << at << " of " << seed.size();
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
        EXPECT_EQ(FuzzFeed(*target, fixture.bytes.data(), fixture.bytes.size()), fixture.accepted)
            << fixture.target << ": " << fixture.what;
    }
}

std::string TargetName(const ::testing::TestParamInfo<FuzzTarget>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(FuzzTargets()), TargetName);
INSTANTIATE_TEST_SUITE_P(Targets, FuzzWordReplay, ::testing::ValuesIn(WordTargets()), TargetName);

}  // namespace
}  // namespace KV3::fuzz
