#pragma once
// What a reader takes, play must carry: a level record written while play
// is under way, damaged by one extreme word anywhere in its play part, is
// either refused or loads into a game that updates, takes presses and
// writes a level record and a saved state that both load again.
//
//   kv3test::ExpectExtremeWordsCarried(play);   // a SavedPlay of the family
//
// The records swept are those written after the first, the middle and the
// last move, each a third into the move's animation (at once after the
// move when moves end at once); for each the game is played once through
// its moves. Records are written one field per file
// call, so the write calls mark the fields. The play part is every field,
// after the own version word, that some other record of the same play (the
// one at the start, and those inside and after each move) does not hold
// alike when the two records' fields are matched in order (by their
// longest common run): what play writes, such as counts, indexes, timers,
// places and the tail a record of play under way adds. The common record,
// the own version word and the design that play leaves alone are not
// swept. The words 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, NaN, +inf, FLT_MAX
// and 1e9 are written in turn at every byte of each field of the play part
// (of a field wider than kBlockWords words, such as a picture or a list
// written in one call, at its first kBlockWords words and its last; of a
// run of more than kBlockWords like values each written alone, at the
// first kBlockWords and the last). A game the damaged record loads into
// runs through the rest of the move's animation in a few coarse updates,
// gets the inputs the next move handed the undamaged game (the last move's
// again after the last: the moves' own code never runs on a damaged game),
// runs on and saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "foundation/CGMemFile.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RecordVersionKit.h"
#include "tests/support/SavedPlayKit.h"
#include "tests/support/StateKit.h"

namespace kv3test {

namespace extremewords {

struct Word {
    uint32_t bits;
    const char* name;
};

inline const Word kWords[] = {
    {0x7FFFFFFFu, "0x7FFFFFFF"},
    {0x80000000u, "0x80000000"},
    {0xFFFFFFFFu, "0xFFFFFFFF"},
    {std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN()), "NaN"},
    {std::bit_cast<uint32_t>(std::numeric_limits<float>::infinity()), "+inf"},
    {std::bit_cast<uint32_t>(std::numeric_limits<float>::max()), "FLT_MAX"},
    {std::bit_cast<uint32_t>(1e9f), "1e9"},
};

// Of a field wider than this many words only these and its last are swept.
inline constexpr size_t kBlockWords = 16;
// The most fields of two records matched one to one by their longest
// common run (rows times columns).
inline constexpr size_t kMaxMatchCells = size_t{1} << 22;
// A sweep reports at most this many damaged records per record swept.
inline constexpr int32_t kMaxReports = 12;
// Coarse updates for each stretch of time a loaded game runs through.
inline constexpr int32_t kUpdates = 3;

// A record as its writer made it: the bytes and, for each write call (one
// call per field), where it began and how many bytes it wrote.
struct Logged {
    std::vector<uint8_t> bytes;
    std::vector<std::pair<uint32_t, uint32_t>> fields;
};

// A memory file that keeps where each write call began and its length.
class FieldLogFile : public KV3::CGMemFile {
public:
    FieldLogFile() : KV3::CGMemFile(256, KV3::testing_support::kRecordKitAccess) {}
    uint32_t Write(const void* data, uint32_t count) override {
        fields.emplace_back(Tell(), count);
        return KV3::CGMemFile::Write(data, count);
    }
    std::vector<std::pair<uint32_t, uint32_t>> fields;
};

// The game's level record with its fields.
inline Logged LoggedRecord(MiniGameDriver& game) {
    FieldLogFile file;
    EXPECT_TRUE(game->Save(&file));
    return {KV3::testing_support::RecordKitBytes(file), file.fields};
}

// The record swept, where its own part starts, the other records of the
// play and the inputs that follow.
struct Swept {
    Logged record;
    size_t ownStart = 0;
    std::vector<Logged> others;
    std::vector<MiniGameDriver::Input> next;
    // Seconds of the cut move's animation still to run at the cut.
    float rest = 0.0f;
};

// Plays the game once, keeping the record of every cut and the inputs of
// every move; the record swept is the one a third into move `cut` (1 for
// the first).
inline Swept PlayOnce(const SavedPlay& play, size_t cut) {
    Swept swept;
    const size_t moves = play.moves.size();
    const float a = play.animation;
    MiniGameDriver game = play.make();
    game.NewGame(play.seed);
    const savedplay::CleanedAtEnd cleaned(play, game);
    swept.ownStart = OwnRecordStart(game);
    swept.others.push_back(LoggedRecord(game));
    std::vector<std::vector<MiniGameDriver::Input>> inputs(moves);
    for (size_t i = 0; i < moves; ++i) {
        game.KeepInputs(&inputs[i]);
        play.moves[i](game);
        game.KeepInputs(nullptr);
        StepThrough(game, a / 3.0f);
        if (i + 1 == cut) {
            swept.record = LoggedRecord(game);
        } else {
            swept.others.push_back(LoggedRecord(game));
        }
        StepThrough(game, a - a / 3.0f + savedplay::kSettle);
        swept.others.push_back(LoggedRecord(game));
    }
    if (moves > 0) swept.next = inputs[std::min(cut, moves - 1)];
    swept.rest = a - a / 3.0f;
    return swept;
}

// Whether field i of `a` and field j of `b` hold the same bytes; the own
// version words (at `versionAt` in both) count as equal.
inline bool SameField(const Logged& a, size_t i, const Logged& b, size_t j, size_t versionAt) {
    const auto [from, length] = a.fields[i];
    const auto [other, otherLength] = b.fields[j];
    if (length != otherLength) return false;
    if (from == versionAt && other == versionAt) return true;
    return std::memcmp(a.bytes.data() + from, b.bytes.data() + other, length) == 0;
}

// Marks the fields of the swept record that `other` has no match for, in
// the longest run of fields the two have in common, in order.
inline void MarkChanged(const Swept& swept, const Logged& other, std::vector<bool>& changed) {
    const Logged& a = swept.record;
    const size_t n = a.fields.size();
    const size_t m = other.fields.size();
    size_t head = 0;
    while (head < n && head < m && SameField(a, head, other, head, swept.ownStart)) ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head && SameField(a, n - 1 - tail, other, m - 1 - tail, swept.ownStart)) {
        ++tail;
    }
    // The fields between: matched by a longest common subsequence, or all
    // changed when there are too many to match.
    const size_t rows = n - head - tail;
    const size_t columns = m - head - tail;
    if (rows * columns > kMaxMatchCells) {
        for (size_t r = 0; r < rows; ++r) changed[head + r] = true;
        return;
    }
    std::vector<uint32_t> longest((rows + 1) * (columns + 1), 0);
    auto at = [&](size_t r, size_t c) -> uint32_t& { return longest[r * (columns + 1) + c]; };
    for (size_t r = rows; r-- > 0;) {
        for (size_t c = columns; c-- > 0;) {
            at(r, c) = SameField(a, head + r, other, head + c, swept.ownStart) ? at(r + 1, c + 1) + 1
                                                                               : std::max(at(r + 1, c), at(r, c + 1));
        }
    }
    size_t r = 0;
    size_t c = 0;
    while (r < rows) {
        if (c < columns && SameField(a, head + r, other, head + c, swept.ownStart)) {
            ++r;
            ++c;
        } else if (c < columns && at(r, c + 1) >= at(r + 1, c)) {
            ++c;
        } else {
            changed[head + r++] = true;
        }
    }
}

// The play part of the swept record: each field, after the own version
// word, that some other record of the play does not hold alike.
inline std::vector<bool> PlayPart(const Swept& swept) {
    std::vector<bool> changed(swept.record.fields.size(), false);
    for (const Logged& other : swept.others) MarkChanged(swept, other, changed);
    for (size_t i = 0; i < changed.size(); ++i) {
        if (swept.record.fields[i].first < swept.ownStart + 4) changed[i] = false;
    }
    return changed;
}

// The offsets the words go to: every byte of each field of the play part,
// as said above (a word that would run past the record's end goes back to
// its last four bytes).
inline std::vector<size_t> SweptOffsets(const Swept& swept, const std::vector<bool>& play) {
    std::vector<size_t> offsets;
    const size_t size = swept.record.bytes.size();
    auto add = [&](size_t from, size_t to) {
        for (size_t at = from; at < to && size >= 4; ++at) offsets.push_back(std::min(at, size - 4));
    };
    const auto& fields = swept.record.fields;
    size_t run = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        const auto [start, length] = fields[i];
        const bool like = i > 0 && length <= 4 && length == fields[i - 1].second && play[i - 1];
        run = like ? run + 1 : 0;
        const bool lastOfRun = i + 1 == fields.size() || fields[i + 1].second != length || !play[i + 1];
        if (!play[i] || (run >= kBlockWords && !lastOfRun)) continue;
        const size_t head = std::min<size_t>(length, kBlockWords * 4);
        add(start, start + head);
        add(std::max<size_t>(start + head, start + length - std::min<size_t>(length, 4)), start + length);
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    return offsets;
}

// Runs a game through `seconds` in a few coarse updates.
inline void RunThrough(MiniGameDriver& game, float seconds) {
    if (seconds > 0.0f) game.Step(seconds / static_cast<float>(kUpdates), kUpdates);
}

// What a game loaded from a damaged record failed to do, or null.
inline const char* PlayedAndSavedAgain(const SavedPlay& play, const Swept& swept, MiniGameDriver& game) {
    namespace kit = KV3::testing_support;
    RunThrough(game, swept.rest + savedplay::kSettle);
    game.Replay(swept.next);
    RunThrough(game, play.animation + savedplay::kSettle);
    const std::vector<uint8_t> record =
        kit::RecordBytes([&](KV3::CGFile& file) { return game->Save(&file); });
    if (record.empty()) return "the game could not save its level record";
    const kit::StateBytes state =
        kit::StateRecordBytes([&](KV3::CGFile& a, KV3::CGFile& b) { return game->SaveState(&a, &b); });
    if (state.first.size() < 4) return "the game could not save its state";
    {
        MiniGameDriver again = MiniGameDriver::FromRecord(record, play.renderer);
        const savedplay::CleanedAtEnd cleaned(play, again);
        if (!again) return "the level record it wrote was refused";
    }
    int32_t kind = 0;
    std::memcpy(&kind, state.first.data(), 4);
    MiniGameDriver again = GameFromState(state, kind, play.renderer);
    const savedplay::CleanedAtEnd cleaned(play, again);
    if (!again) return "the state it wrote was refused";
    return nullptr;
}


// The records of one cut damaged in turn.
inline void ExpectCutCarried(const SavedPlay& play, size_t cut) {
    SCOPED_TRACE(testing::Message() << "the record a third into move " << cut);
    const Swept swept = PlayOnce(play, cut);
    const std::vector<uint8_t>& record = swept.record.bytes;
    ASSERT_GT(record.size(), swept.ownStart + 4) << "no record was written under way";
    const std::vector<size_t> offsets = SweptOffsets(swept, PlayPart(swept));
    ASSERT_FALSE(offsets.empty()) << "no field of the record changed in play";
    int32_t reports = 0;
    for (const size_t offset : offsets) {
        for (const Word& word : kWords) {
            std::vector<uint8_t> damaged = record;
            std::memcpy(damaged.data() + offset, &word.bits, 4);
            MiniGameDriver game = MiniGameDriver::FromRecord(damaged, play.renderer);
            const savedplay::CleanedAtEnd cleaned(play, game);
            if (!game) continue;
            const char* fault = PlayedAndSavedAgain(play, swept, game);
            if (!fault) continue;
            ADD_FAILURE() << word.name << " at byte " << offset - swept.ownStart << " of the own record: " << fault;
            if (++reports == kMaxReports) return;
        }
    }
}

}  // namespace extremewords

// The rule above for one designed game.
inline void ExpectExtremeWordsCarried(const SavedPlay& play) {
    SCOPED_TRACE(play.name);
    const size_t moves = play.moves.size();
    ASSERT_GT(moves, 0u) << "no move puts play under way";
    std::vector<size_t> cuts{1, (moves + 1) / 2, moves};
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (const size_t cut : cuts) extremewords::ExpectCutCarried(play, cut);
}

}  // namespace kv3test
