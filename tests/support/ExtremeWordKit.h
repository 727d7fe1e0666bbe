#pragma once
// What a reader takes, play must carry: a level record written while play
// is under way, damaged by one word in any field of its own part, design and
// play alike, is either refused or loads into a game that updates, takes
// presses and writes a level record and a saved state that both load again,
// and does so with work of the order of the undamaged record's.
//
//   kv3test::ExpectExtremeWordsCarried(play);   // a SavedPlay of the family
//
// The records swept are those written after the first, the middle and the
// last move, each a third into the move's animation (at once after the
// move when moves end at once), and the first move's also two thirds into
// its animation and after it; for each the game is played once through
// its moves. Records are written one field per file call, so the write
// calls mark the fields. The record a third into the first move is swept
// in every field after the own version word; the later ones in their play
// part only, since the design reads the same in each: every field, after
// the own version word, that some other record of the same play (the one
// at the start, and those inside and after each move) does not hold alike
// when the two records' fields are matched in order (by their longest
// common run). The common record and the own version word are not swept.
//
// Each four-byte field (of a run of more than kBlockWords like values each
// written alone, the first kBlockWords and the last) gets, in turn, the
// integers 0, 1, 2, 4, 9, 100, 256, 65536, -1, 0x7FFFFFFF, 0x80000000 and
// 1000000000 (small counts and sides, the ends of common bounds and of the
// int32 range; as floats the smallest numbers), the floats NaN, +inf, -inf,
// FLT_MAX, -FLT_MAX, 1e9, 3e38, -3e38 and 1e30 (near the float ends, where a
// sum or a product overflows), -1, -0 and 0, and the stored value plus and
// minus one (as an integer when it reads as one, up to 2^20 either way;
// as a float when it is a number). Each four-byte word of a wider field (a
// vector, a colour, a rect, a matrix, a block of vertices or pixels written
// in one call; of one wider than kBlockWords words its first kBlockWords
// words and its last) gets the floats NaN, +inf, FLT_MAX, -FLT_MAX, 1e9, -1
// and 0 and the stored value plus one. Fields of one and two bytes get the
// like values of their width. Every word of every field swept also gets
// kRandomWords words drawn from a generator seeded by its place and its
// stored value, so a sweep is the same on every run and still reaches
// values no list names.
//
// Besides the words, each record swept has each of its boards emptied: a
// list (a count its reader weighs against the bytes left, then one write
// call an item) that the record of the game not yet dealt (the designed
// game before NewGame) holds empty, whose length play keeps. Its count is
// read as 0 with its items cut, the rest as written, as a save that lost
// the board writes it. Where the rest still says play is under way (it is
// not the record not yet dealt), the record must be refused, or load into a
// game that holds a board again (dealt at the read): a game under way read
// as one not yet dealt goes on with no board, locked, or won by any press.
// The word 0 over the count alone does not show it: the items left behind
// are read as the fields after the count, and a game with no board may
// still take the skip, which is all the checks below ask of a game the
// moves need not win.
//
// A game the damaged record loads into runs through the rest of the move's
// animation in a few coarse updates, gets the inputs the next move handed
// the undamaged game (the last move's again after the last: the moves' own
// code never runs on a damaged game), runs on and saves; the level record
// it writes must load into a game that writes it alike (what play keeps in
// step, such as a count of the pieces still open, must stay in step, or the
// reader would find another game), unless the undamaged record's game does
// not either or the play says its reader lets go of something play wrote
// (SavedPlay::readsAsWritten). It then plays on past the longest wait play
// allows (foundation/WaitBounds.h), in updates of a quarter of a second.
// When the undamaged game holds still by then (its level record no longer
// changes over as long again in updates of three seconds) and the kind has
// nothing that moves until the player acts (SavedPlay::holdsStill), the
// damaged one must hold still too: a wait or a motion that never ends shows
// as a game that still changes. A game that skips must then be completed by
// the skip command: a damaged value may change the puzzle, so the winning
// moves need not win it, but nothing it holds may make it a game that
// cannot end.
//
// Slow: the thread's processor time for loading, playing and saving the
// damaged record is held to kSlowFactor times the most the undamaged
// record takes for the same (measured beside it, so a sanitizer's cost and
// a busy machine scale both), and never less than kSlowFloorSeconds; a case
// over it is run again and reported only when it is over again. Processor
// time, not the clock: waiting for a busy machine does not count.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "effects/particles/C3StateParticleSystem.h"
#include "effects/particles/CExtParticleSystem.h"
#include "effects/particles/CGPSBornRegion.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGMemFile.h"
#include "foundation/WaitBounds.h"
#include "scene/CGCmdEvent.h"
#include "tests/support/Counted.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RecordVersionKit.h"
#include "tests/support/SavedPlayKit.h"
#include "tests/support/StateKit.h"

namespace kv3test {

namespace extremewords {

// A word written over part of a record: where, its width in bytes (1, 2 or
// 4), its bits and its name in reports.
struct Damage {
    size_t at = 0;
    uint32_t width = 4;
    uint32_t bits = 0;
    std::string name;
};

struct Word {
    uint32_t bits;
    const char* name;
};

template <class T>
constexpr uint32_t Bits(T value) {
    return std::bit_cast<uint32_t>(value);
}

// The words of a field that reads as a small integer.
inline const Word kCountWords[] = {
    {0u, "0"},
    {1u, "1"},
    {2u, "2"},
    {4u, "4"},
    {9u, "9"},
    {100u, "100"},
    {256u, "256"},
    {65536u, "65536"},
    {0xFFFFFFFFu, "-1"},
    {0x7FFFFFFFu, "0x7FFFFFFF"},
    {0x80000000u, "0x80000000"},
    {1000000000u, "1000000000"},
};

// The words of a field that reads as a float.
inline const Word kFloatWords[] = {
    {Bits(std::numeric_limits<float>::quiet_NaN()), "NaN"},
    {Bits(std::numeric_limits<float>::infinity()), "+inf"},
    {Bits(-std::numeric_limits<float>::infinity()), "-inf"},
    {Bits(std::numeric_limits<float>::max()), "FLT_MAX"},
    {Bits(-std::numeric_limits<float>::max()), "-FLT_MAX"},
    {Bits(1e9f), "1e9"},
    {Bits(3e38f), "3e38"},
    {Bits(-3e38f), "-3e38"},
    {Bits(1e30f), "1e30"},
    {Bits(-1.0f), "-1.0"},
    {Bits(-0.0f), "-0.0"},
    {Bits(0.0f), "0.0"},
};

// The words of each four-byte word inside a wider field (a vector, a
// colour, a rect, a matrix, a block of vertices or pixels): the float ends
// and the numbers a reader of such floats must weigh.
inline const Word kWideWords[] = {
    {Bits(std::numeric_limits<float>::quiet_NaN()), "NaN"},
    {Bits(std::numeric_limits<float>::infinity()), "+inf"},
    {Bits(std::numeric_limits<float>::max()), "FLT_MAX"},
    {Bits(-std::numeric_limits<float>::max()), "-FLT_MAX"},
    {Bits(1e9f), "1e9"},
    {Bits(-1.0f), "-1.0"},
    {Bits(0.0f), "0.0"},
};

// The words of a one- and a two-byte field.
inline constexpr uint32_t kByteWords[] = {0u, 1u, 2u, 0x7Fu, 0x80u, 0xFFu};
inline constexpr uint32_t kShortWords[] = {0u, 1u, 2u, 4u, 9u, 100u, 0x7FFFu, 0x8000u, 0xFFFFu};

// The stored words that read as a small integer: up to this far from 0.
inline constexpr int32_t kCountReach = 1 << 20;

// Of a field wider than this many words only these and its last are swept.
inline constexpr size_t kBlockWords = 16;
// The most fields of two records matched one to one by their longest
// common run (rows times columns).
inline constexpr size_t kMaxMatchCells = size_t{1} << 22;
// A sweep reports at most this many damaged records per record swept.
inline constexpr int32_t kMaxReports = 12;
// Coarse updates for each stretch of time a loaded game runs through.
inline constexpr int32_t kUpdates = 3;
// Random words each word of a field swept gets besides the listed ones.
inline constexpr int32_t kRandomWords = 3;
// The play past every wait before the skip, and again after it, in updates
// of a quarter of a second (a slow machine's frames): a delay, then a
// motion, then a little more.
inline constexpr float kPastWaits = KV3::kWaitLongestDelay + KV3::kWaitLongestMotion + 2.0f;
inline constexpr int32_t kPastWaitUpdates = 288;
// The play that shows whether a game holds still: as long, in updates of
// three seconds, whose steps a motion far from its end cannot lose to the
// precision of the value it moves.
inline constexpr int32_t kStillUpdates = 24;

// Where a record is cut in a move: a third into its animation, two thirds
// into it, or after it (the animation run through and settled).
enum class Point { kThird = 1, kTwoThirds = 2, kAfter = 3 };

// A record swept: written at `point` of move `move` (1 for the first).
struct Cut {
    size_t move = 1;
    Point point = Point::kThird;
};

inline const char* PointName(Point point) {
    switch (point) {
        case Point::kThird: return "a third into";
        case Point::kTwoThirds: return "two thirds into";
        case Point::kAfter: return "after";
    }
    return "";
}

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
    // The level record of the designed game not yet dealt (before NewGame).
    Logged undealt;
    std::vector<Logged> others;
    std::vector<MiniGameDriver::Input> next;
    // Seconds of the cut move's animation still to run at the cut.
    float rest = 0.0f;
    // Whether the level record the undamaged game writes after its play
    // loads into a game that writes it alike (a damaged one must then too).
    bool writtenAlike = true;
    // Whether the undamaged game, played past every wait, holds still: its
    // level record no longer changes as time goes on (a damaged one must
    // then hold still too).
    bool restsAfterWaits = true;
};

// Plays the game once, keeping the record of every cut (a third into each
// move and after it, and two thirds into the first) and the inputs of every
// move; the record swept is the one at `cut`. A play for the cut alone
// (`whole` false) keeps no other record and ends once it has the cut's
// record and the inputs that follow it.
inline Swept PlayOnce(const SavedPlay& play, Cut cut, bool whole = true) {
    Swept swept;
    const size_t moves = play.moves.size();
    const float a = play.animation;
    MiniGameDriver game = play.make();
    const savedplay::CleanedAtEnd cleaned(play, game);
    swept.undealt = LoggedRecord(game);
    game.NewGame(play.seed);
    swept.ownStart = OwnRecordStart(game);
    if (whole) swept.others.push_back(LoggedRecord(game));
    auto keep = [&](size_t move, Point point) {
        if (move == cut.move && point == cut.point) {
            swept.record = LoggedRecord(game);
        } else if (whole) {
            swept.others.push_back(LoggedRecord(game));
        }
    };
    std::vector<std::vector<MiniGameDriver::Input>> inputs(moves);
    for (size_t i = 0; i < moves; ++i) {
        game.KeepInputs(&inputs[i]);
        play.moves[i](game);
        game.KeepInputs(nullptr);
        if (!whole && i == cut.move) break;
        StepThrough(game, a / 3.0f);
        keep(i + 1, Point::kThird);
        if (i == 0) {
            StepThrough(game, a / 3.0f);
            keep(i + 1, Point::kTwoThirds);
        }
        StepThrough(game, a - (i == 0 ? 2.0f : 1.0f) * a / 3.0f + savedplay::kSettle);
        keep(i + 1, Point::kAfter);
    }
    if (moves > 0) swept.next = inputs[std::min(cut.move, moves - 1)];
    swept.rest = cut.point == Point::kAfter ? 0.0f : a - static_cast<float>(cut.point) * a / 3.0f;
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

// Adds the words of the `width` bytes at `at` of `bytes`, chosen by what
// they hold; none that holds the stored value, none twice.
inline void AddWords(const std::vector<uint8_t>& bytes, size_t at, uint32_t width, bool wide,
                     std::vector<Damage>& damages) {
    uint32_t stored = 0;
    std::memcpy(&stored, bytes.data() + at, width);
    const size_t first = damages.size();
    const uint32_t mask = width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u;
    auto add = [&](uint32_t bits, std::string name) {
        bits &= mask;
        if (bits == stored) return;
        for (size_t i = first; i < damages.size(); ++i) {
            if (damages[i].bits == bits) return;
        }
        damages.push_back({at, width, bits, std::move(name)});
    };
    std::mt19937 random(static_cast<uint32_t>(at) * 2654435761u ^ stored ^ (width << 28));
    for (int32_t i = 0; i < kRandomWords; ++i) {
        const uint32_t bits = static_cast<uint32_t>(random());
        add(bits, "the random word " + std::to_string(bits & mask));
    }
    if (width < 4) {
        const uint32_t* words = width == 1 ? std::begin(kByteWords) : std::begin(kShortWords);
        const uint32_t* end = width == 1 ? std::end(kByteWords) : std::end(kShortWords);
        for (; words != end; ++words) add(*words, std::to_string(*words));
        add(stored + 1u, "the stored value + 1");
        add(stored - 1u, "the stored value - 1");
        return;
    }
    const float number = std::bit_cast<float>(stored);
    if (wide) {
        for (const Word& word : kWideWords) add(word.bits, word.name);
        if (std::isfinite(number)) add(Bits(number + 1.0f), "the stored value + 1.0");
        return;
    }
    for (const Word& word : kCountWords) add(word.bits, word.name);
    for (const Word& word : kFloatWords) add(word.bits, word.name);
    const auto value = std::bit_cast<int32_t>(stored);
    if (value >= -kCountReach && value <= kCountReach) {
        add(stored + 1u, "the stored value + 1");
        add(stored - 1u, "the stored value - 1");
    }
    if (!std::isfinite(number)) return;
    add(Bits(number + 1.0f), "the stored value + 1.0");
    add(Bits(number - 1.0f), "the stored value - 1.0");
}

// The words written over the swept record: those of each word of the
// fields marked, as said above.
inline std::vector<Damage> SweptDamages(const Swept& swept, const std::vector<bool>& marked) {
    std::vector<Damage> damages;
    const std::vector<uint8_t>& bytes = swept.record.bytes;
    const auto& fields = swept.record.fields;
    size_t run = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        const auto [start, length] = fields[i];
        const bool like = i > 0 && length <= 4 && length == fields[i - 1].second && marked[i - 1];
        run = like ? run + 1 : 0;
        const bool lastOfRun = i + 1 == fields.size() || fields[i + 1].second != length || !marked[i + 1];
        if (!marked[i] || (run >= kBlockWords && !lastOfRun)) continue;
        if (length < 4) {
            const uint32_t width = length == 2 ? 2 : 1;
            for (uint32_t at = 0; at < length; at += width) AddWords(bytes, start + at, width, false, damages);
            continue;
        }
        const size_t words = std::min<size_t>(length / 4, kBlockWords);
        const bool wide = length > 4;
        for (size_t w = 0; w < words; ++w) AddWords(bytes, start + 4 * w, 4, wide, damages);
        if (start + length - 4 >= start + 4 * words) AddWords(bytes, start + length - 4, 4, wide, damages);
    }
    return damages;
}

// The fields of the swept record after the own version word.
inline std::vector<bool> OwnPart(const Swept& swept) {
    std::vector<bool> own(swept.record.fields.size(), false);
    for (size_t i = 0; i < own.size(); ++i) own[i] = swept.record.fields[i].first >= swept.ownStart + 4;
    return own;
}

// A list of the swept record that the record not yet dealt holds empty (a
// board a new game deals): its count field (the index of its write call)
// and the items after it, one write call each.
struct Board {
    size_t count = 0;
    size_t items = 0;
};

// The items of a list at field `i` of the swept record `a` that field `j` of
// the record not yet dealt `b` holds empty: a count k of 1 or more here,
// followed by k fields of one width, against a four-byte 0 there; else 0.
inline size_t EmptiedThere(const Logged& a, size_t i, const Logged& b, size_t j) {
    const auto [at, length] = a.fields[i];
    const auto [there, thereLength] = b.fields[j];
    if (length != 4 || thereLength != 4) return 0;
    int32_t count = 0;
    int32_t none = -1;
    std::memcpy(&count, a.bytes.data() + at, 4);
    std::memcpy(&none, b.bytes.data() + there, 4);
    if (none != 0 || count < 1 || static_cast<size_t>(count) >= a.fields.size() - i) return 0;
    const auto items = static_cast<size_t>(count);
    for (size_t k = 2; k <= items; ++k) {
        if (a.fields[i + k].second != a.fields[i + 1].second) return 0;
    }
    return items;
}

// A memory file that keeps where each four-byte read began that the reader
// then weighed against the bytes left: the counts of lists, which readers
// take through Record_ReadCount.
class CountLogFile : public KV3::CGMemFile {
public:
    CountLogFile() : KV3::CGMemFile(256, KV3::testing_support::kRecordKitAccess) {}
    uint32_t Read(void* buffer, uint32_t count) override {
        m_last = count == 4 ? Tell() : kNone;
        return KV3::CGMemFile::Read(buffer, count);
    }
    uint32_t GetSize(bool excludeHeader) override {
        if (m_last != kNone) counts.insert(m_last);
        m_last = kNone;
        return KV3::CGMemFile::GetSize(excludeHeader);
    }
    std::set<uint32_t> counts;

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t m_last = kNone;
};

// Which fields of the swept record its reader takes as the count of a list.
inline std::vector<bool> ReadCounts(const SavedPlay& play, const Swept& swept) {
    CountLogFile file;
    KV3::testing_support::RecordKitFill(file, swept.record.bytes, swept.record.bytes.size());
    MiniGameDriver game(KV3::CGLevelObject::CreateFromFile(&file, play.renderer, nullptr, false));
    const savedplay::CleanedAtEnd cleaned(play, game);
    std::vector<bool> counts(swept.record.fields.size(), false);
    for (size_t i = 0; i < counts.size(); ++i) counts[i] = file.counts.count(swept.record.fields[i].first) > 0;
    return counts;
}

// The search for the boards of a record `a` against the record not yet
// dealt `b`: the fields of `a` that may count a board (`counts`), and the
// places (field i of `a`, field j of `b`) already found not to match, so
// each is tried once.
struct BoardSearch {
    const Logged& a;
    const Logged& b;
    const std::vector<bool>& counts;
    std::set<std::pair<size_t, size_t>> failed{};
};

// Whether the fields of `a` from `i` on match those of `b` from `j` on, each
// of the same width but for the lists `b` holds empty (added to `boards`).
inline bool MatchBoards(BoardSearch& search, size_t i, size_t j, std::vector<Board>& boards) {
    const Logged& a = search.a;
    const Logged& b = search.b;
    if (search.failed.count({i, j})) return false;
    const std::pair<size_t, size_t> from{i, j};
    for (; i < a.fields.size() && j < b.fields.size(); ++i, ++j) {
        if (a.fields[i].second != b.fields[j].second) break;
        const size_t items = search.counts[i] ? EmptiedThere(a, i, b, j) : 0;
        if (items == 0) continue;
        boards.push_back({i, items});
        if (MatchBoards(search, i + 1 + items, j + 1, boards)) return true;
        boards.pop_back();
    }
    if (i == a.fields.size() && j == b.fields.size()) return true;
    search.failed.insert(from);
    return false;
}

// The boards of the swept record's own part: the lists (a count its reader
// weighs against the bytes left, then one field an item) that the record of
// the game not yet dealt holds empty, its fields otherwise of the same
// widths, and whose length play keeps (their counts are not in the play
// part: a selection, which play empties, is no board). None where the two
// records differ in more than those lists.
inline std::vector<Board> Boards(const SavedPlay& play, const Swept& swept, const std::vector<bool>& playPart) {
    std::vector<bool> counts = ReadCounts(play, swept);
    for (size_t i = 0; i < counts.size(); ++i) {
        counts[i] = counts[i] && swept.record.fields[i].first >= swept.ownStart + 4 && !playPart[i];
    }
    BoardSearch search{swept.record, swept.undealt, counts};
    std::vector<Board> boards;
    if (!MatchBoards(search, 0, 0, boards)) boards.clear();
    return boards;
}

// The swept record with a board emptied: its count 0, its items cut, the
// rest as written; with its fields.
inline Logged Emptied(const Logged& record, const Board& board) {
    const auto [at, length] = record.fields[board.count];
    const auto [last, lastLength] = record.fields[board.count + board.items];
    const size_t end = last + lastLength;
    const size_t cut = end - (at + length);
    Logged emptied;
    emptied.bytes = record.bytes;
    std::memset(emptied.bytes.data() + at, 0, length);
    emptied.bytes.erase(emptied.bytes.begin() + static_cast<std::ptrdiff_t>(at + length),
                        emptied.bytes.begin() + static_cast<std::ptrdiff_t>(end));
    for (size_t i = 0; i < record.fields.size(); ++i) {
        if (i > board.count && i <= board.count + board.items) continue;
        const auto [from, width] = record.fields[i];
        emptied.fields.emplace_back(from >= end ? from - static_cast<uint32_t>(cut) : from, width);
    }
    return emptied;
}

// A record with a board emptied, with its fields, and the board's count
// field.
struct EmptiedBoard {
    Logged record;
    size_t count = 0;
};

// The swept record with each of its boards emptied in turn, where the rest
// still says play is under way (it is not the record not yet dealt).
inline std::vector<EmptiedBoard> EmptiedBoards(const SavedPlay& play, const Swept& swept,
                                               const std::vector<bool>& playPart) {
    std::vector<EmptiedBoard> emptied;
    const auto own = static_cast<std::ptrdiff_t>(swept.ownStart);
    const std::vector<uint8_t>& undealt = swept.undealt.bytes;
    for (const Board& board : Boards(play, swept, playPart)) {
        Logged record = Emptied(swept.record, board);
        if (std::equal(record.bytes.begin() + own, record.bytes.end(), undealt.begin() + own, undealt.end())) continue;
        emptied.push_back({std::move(record), board.count});
    }
    return emptied;
}

// Whether a game holds the board `emptied` empties, empty: the level record
// it writes has the same widths up to the board's count, and there a 0.
inline bool HoldsBoardEmpty(MiniGameDriver& game, const EmptiedBoard& emptied) {
    const Logged written = LoggedRecord(game);
    if (written.fields.size() <= emptied.count) return false;
    for (size_t i = 0; i <= emptied.count; ++i) {
        if (written.fields[i].second != emptied.record.fields[i].second) return false;
    }
    int32_t value = -1;
    std::memcpy(&value, written.bytes.data() + written.fields[emptied.count].first, 4);
    return value == 0;
}

// Seconds of processor time the calling thread has used.
inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A damaged record's load, play and saves may take this many times the
// undamaged record's, and never less than kSlowFloorSeconds.
inline constexpr double kSlowFactor = 100.0;
inline constexpr double kSlowFloorSeconds = 0.25;
// Times the undamaged record is loaded, played and saved to learn its cost.
inline constexpr int32_t kCostRuns = 3;

// Runs a game through `seconds` in a few coarse updates.
inline void RunThrough(MiniGameDriver& game, float seconds) {
    if (seconds > 0.0f) game.Step(seconds / static_cast<float>(kUpdates), kUpdates);
}

// The fault of a record that loads into a game that writes another.
inline constexpr const char* kWrittenOtherwise = "the level record it wrote loads into a game that writes another";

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
        if (play.readsAsWritten && swept.writtenAlike && again.Record() != record) return kWrittenOtherwise;
    }
    int32_t kind = 0;
    std::memcpy(&kind, state.first.data(), 4);
    MiniGameDriver again = GameFromState(state, kind, play.renderer);
    const savedplay::CleanedAtEnd cleaned(play, again);
    if (!again) return "the state it wrote was refused";
    return nullptr;
}

// Runs a game past the longest wait of play in updates of a quarter of a second.
inline void RunPastWaits(MiniGameDriver& game) {
    game.Step(kPastWaits / static_cast<float>(kPastWaitUpdates), kPastWaitUpdates);
}

// The fault of a game still changing after every wait of play has ended.
inline constexpr const char* kStillRunning =
    "played past every wait, the game still changes as time goes on (a wait that does not end)";

// Null when the game, played past every wait, holds still (when the
// undamaged one does) and the skip command then completes it (as seen past
// every wait after); else the fault.
inline const char* SkippedToCompletion(const SavedPlay& play, const Swept& swept, MiniGameDriver& game) {
    RunPastWaits(game);
    if (play.holdsStill && swept.restsAfterWaits) {
        const std::vector<uint8_t> rested = game.Record();
        game.Step(kPastWaits / static_cast<float>(kStillUpdates), kStillUpdates);
        if (game.Record() != rested) return kStillRunning;
    }
    if (!play.skips) return nullptr;
    game.Command(KV3::EGCEC_DoSkip);
    RunPastWaits(game);
    return game.Completed() ? nullptr : "played past every wait, the game was not completed by skip";
}

// The fault of a record under way whose board was emptied that loads into a
// game holding no board.
inline constexpr const char* kReadAsNotYetDealt =
    "a game under way whose board was emptied read as one not yet dealt: it holds no board";

// What the game `bytes` loads into failed to do, or null (also when the
// record is refused). A game read from a record whose board was emptied
// (`emptied`; null for a record damaged otherwise) must hold a board again
// (dealt at the read).
inline const char* LoadedPlayedAndSaved(const SavedPlay& play, const Swept& swept,
                                        const std::vector<uint8_t>& bytes, const EmptiedBoard* emptied) {
    MiniGameDriver game = MiniGameDriver::FromRecord(bytes, play.renderer);
    const savedplay::CleanedAtEnd cleaned(play, game);
    if (!game) return nullptr;
    if (emptied && HoldsBoardEmpty(game, *emptied)) return kReadAsNotYetDealt;
    if (const char* fault = PlayedAndSavedAgain(play, swept, game)) return fault;
    return SkippedToCompletion(play, swept, game);
}

// The processor time LoadedPlayedAndSaved takes over `bytes`; its fault in
// `fault`.
inline double SecondsToCarry(const SavedPlay& play, const Swept& swept, const std::vector<uint8_t>& bytes,
                             const char*& fault, const EmptiedBoard* emptied = nullptr) {
    const double begun = ThreadSeconds();
    fault = LoadedPlayedAndSaved(play, swept, bytes, emptied);
    return ThreadSeconds() - begun;
}

// The most processor time the undamaged record took in kCostRuns runs.
inline double UndamagedSeconds(const SavedPlay& play, Swept& swept) {
    double most = 0.0;
    for (int32_t run = 0; run < kCostRuns; ++run) {
        const char* fault = nullptr;
        most = std::max(most, SecondsToCarry(play, swept, swept.record.bytes, fault));
        if (fault == kWrittenOtherwise) {
            swept.writtenAlike = false;
            continue;
        }
        if (fault == kStillRunning) {
            swept.restsAfterWaits = false;
            continue;
        }
        EXPECT_EQ(fault, nullptr) << "the undamaged record: " << fault;
    }
    return most;
}

// The processor time a damaged record may take: kSlowFactor times the most
// the undamaged record took in kCostRuns runs, at least kSlowFloorSeconds.
inline double SlowBudget(const SavedPlay& play, Swept& swept) {
    return std::max(kSlowFactor * UndamagedSeconds(play, swept), kSlowFloorSeconds);
}

// A found word that reads as a design within the bounds may take this many
// times what the costliest ordinary design of its kind takes in the same
// play (see CostCeiling).
inline constexpr double kCeilingFactor = 1.5;

// The records of one cut damaged in turn: every field of the own part, or
// the play part only.
inline void ExpectCutCarried(const SavedPlay& play, Cut cut, bool design) {
    SCOPED_TRACE(testing::Message() << "the record " << PointName(cut.point) << " move " << cut.move);
    Swept swept = PlayOnce(play, cut);
    const std::vector<uint8_t>& record = swept.record.bytes;
    ASSERT_GT(record.size(), swept.ownStart + 4) << "no record was written under way";
    const std::vector<bool> playPart = PlayPart(swept);
    const bool played = std::find(playPart.begin(), playPart.end(), true) != playPart.end();
    // Within and after the first move a record may hold what another does.
    if (!played && cut.point != Point::kThird) return;
    ASSERT_TRUE(played) << "no field of the record changed in play";
    const std::vector<Damage> damages = SweptDamages(swept, design ? OwnPart(swept) : playPart);
    const double budget = SlowBudget(play, swept);
    int32_t reports = 0;
    // Whether the damaged record is carried; else reported (false once the
    // reports are many).
    auto carried = [&](const std::vector<uint8_t>& damaged, const std::string& what,
                       const EmptiedBoard* emptied) {
        const char* fault = nullptr;
        double spent = SecondsToCarry(play, swept, damaged, fault, emptied);
        // Over the budget once may be the machine; twice is the record.
        if (!fault && spent > budget) spent = std::min(spent, SecondsToCarry(play, swept, damaged, fault, emptied));
        const bool slow = spent > budget;
        if (!fault && !slow) return true;
        ADD_FAILURE() << what << " of the own record: " << (fault ? fault : "the load, play and saves took too long")
                      << " (" << spent << " s of processor time; budget " << budget << " s)";
        return ++reports < kMaxReports;
    };
    for (const Damage& damage : damages) {
        std::vector<uint8_t> damaged = record;
        std::memcpy(damaged.data() + damage.at, &damage.bits, damage.width);
        const std::string what = damage.name + " at byte " + std::to_string(damage.at - swept.ownStart);
        if (!carried(damaged, what, nullptr)) return;
    }
    for (const EmptiedBoard& lost : EmptiedBoards(play, swept, playPart)) {
        const size_t at = lost.record.fields[lost.count].first - swept.ownStart;
        if (!carried(lost.record.bytes, "the list counted at byte " + std::to_string(at) + " emptied", &lost)) return;
    }
}

}  // namespace extremewords

struct CostCeiling;

// One word a sweep found a game could not carry, kept as a case: the record
// at `point` of move `cut`, the byte of the own record the word goes to, what
// the undamaged record holds there (so a fixture that changes its layout
// fails here rather than testing another field), the word, and whether the
// record must now be refused (else it must load, play on, save what loads
// again and take no more work than the sweep allows).
struct FoundWord {
    const char* field;
    size_t cut;
    size_t at;
    uint32_t stored;
    uint32_t bits;
    bool refused;
    extremewords::Point point = extremewords::Point::kThird;
    // The field's width in bytes (1, 2 or 4).
    uint32_t width = 4;
    // Where the damaged record reads as a design within the bounds (a
    // particle system of a count it may play), the ceiling that design's
    // cost is held to. Null: the play's own record sets the budget, as in
    // a sweep.
    CostCeiling* ceiling = nullptr;
};

namespace extremewords {

// The kind's own values with the most particles a system plays, whose
// lives end in every update; false for a system not of that kind.
template <class Kind>
bool AtTheParticleBound(KV3::CParticleSystem& system) {
    auto* kind = dynamic_cast<Kind*>(&system);
    if (!kind) return false;
    kind->m_Params.m_nParticlesCount = KV3::CParticleSystem::kMaxParticles;
    kind->m_Params.m_fLifeTime = {0.001f, 0.001f};
    return true;
}

// The record of the costliest ordinary design of the particle system
// `read`: a system of its kind with the kind's own values at the particle
// bound (AtTheParticleBound) and the born region `read` holds; empty for a
// kind without particle parameters of its own (a composite).
inline std::vector<uint8_t> CostliestOrdinaryDesign(const KV3::CParticleSystem& read) {
    const Counted<KV3::CParticleSystem> design(
        KV3::CParticleSystem::CreateByKind(read.GetKind(), read.PeekRenderer()));
    if (!design || !(AtTheParticleBound<KV3::CGeneralParticleSystem>(*design.get()) ||
                     AtTheParticleBound<KV3::C3StateParticleSystem>(*design.get()) ||
                     AtTheParticleBound<KV3::CExtParticleSystem>(*design.get()))) {
        return {};
    }
    if (KV3::CGPSBornRegion* region = read.PeekBornRegion()) {
        design->CreatePropertyObject(u"m_pBornRegion", region->GetKind());
        if (design->PeekBornRegion()) design->PeekBornRegion()->CopyFrom(region);
    }
    return KV3::testing_support::RecordBytes(
        [&](KV3::CGFile& file) { return KV3::CParticleSystem::WriteToStream(design.get(), &file); });
}

}  // namespace extremewords

// The costliest ordinary design within the bounds of the particle system a
// found word's damaged record reads as (at `system` in its game): a system
// of the same kind with the born region it holds, the kind's own values,
// the most particles a system plays and lives that end in every update, put
// in its place in the word's play. A word that reads as a design may cost
// up to kCeilingFactor times what that play costs, and no more whatever
// floats the design holds. The play's cost is measured once for each cut
// and design, and kept.
struct CostCeiling {
    using Slot = std::function<KV3::CGCountedRef<KV3::CParticleSystem>&(MiniGameDriver&)>;
    using Key = std::tuple<std::string, size_t, extremewords::Point, std::vector<uint8_t>>;

    // Where a game of the play holds the system the word reads as.
    Slot system;
    std::map<Key, double> seconds{};

    // The record of the design a word's damaged record is held to: the
    // costliest ordinary design of the system it reads as; empty when it
    // reads as no system of a kind with particle parameters of its own.
    std::vector<uint8_t> DesignFor(const SavedPlay& play, const std::vector<uint8_t>& damaged) const {
        MiniGameDriver game = MiniGameDriver::FromRecord(damaged, play.renderer);
        const savedplay::CleanedAtEnd cleaned(play, game);
        const KV3::CParticleSystem* read = game ? system(game).Peek() : nullptr;
        return read ? extremewords::CostliestOrdinaryDesign(*read) : std::vector<uint8_t>{};
    }

    double Budget(const SavedPlay& play, const std::vector<uint8_t>& damaged, size_t cut, extremewords::Point point) {
        using namespace extremewords;
        const std::vector<uint8_t> design = DesignFor(play, damaged);
        if (design.empty()) {
            ADD_FAILURE() << "the damaged record reads as no particle system of a kind with a ceiling";
            return 0.0;
        }
        const auto [at, measured] = seconds.try_emplace({play.name, cut, point, design}, 0.0);
        if (measured) {
            SavedPlay ceiling = play;
            ceiling.make = [make = play.make, slot = system, design, renderer = play.renderer] {
                MiniGameDriver game = make();
                KV3::CGMemFile file(256, KV3::testing_support::kRecordKitAccess);
                KV3::testing_support::RecordKitFill(file, design, design.size());
                slot(game).Adopt(KV3::CParticleSystem::ReadFromStream(&file, renderer, false));
                return game;
            };
            Swept swept = PlayOnce(ceiling, {cut, point}, false);
            at->second = UndamagedSeconds(ceiling, swept);
        }
        return kCeilingFactor * at->second;
    }
};

inline void ExpectFoundWordCarried(const SavedPlay& play, const FoundWord& word) {
    using namespace extremewords;
    SCOPED_TRACE(testing::Message() << play.name << ": " << word.field);
    Swept swept = PlayOnce(play, {word.cut, word.point}, false);
    const size_t at = swept.ownStart + word.at;
    ASSERT_LE(at + word.width, swept.record.bytes.size());
    uint32_t stored = 0;
    std::memcpy(&stored, swept.record.bytes.data() + at, word.width);
    ASSERT_EQ(stored, word.stored) << "the record holds another field at byte " << word.at;
    std::vector<uint8_t> damaged = swept.record.bytes;
    std::memcpy(damaged.data() + at, &word.bits, word.width);
    const double budget =
        word.ceiling ? word.ceiling->Budget(play, damaged, word.cut, word.point) : SlowBudget(play, swept);
    {
        MiniGameDriver game = MiniGameDriver::FromRecord(damaged, play.renderer);
        const savedplay::CleanedAtEnd cleaned(play, game);
        EXPECT_EQ(!game, word.refused) << (word.refused ? "the record loaded" : "the record was refused");
    }
    const char* fault = nullptr;
    const double spent = SecondsToCarry(play, swept, damaged, fault);
    EXPECT_EQ(fault, nullptr) << fault;
    EXPECT_LE(spent, budget) << "seconds of processor time";
}

// The rule above for one designed game.
inline void ExpectExtremeWordsCarried(const SavedPlay& play) {
    SCOPED_TRACE(play.name);
    using extremewords::Point;
    const size_t moves = play.moves.size();
    ASSERT_GT(moves, 0u) << "no move puts play under way";
    extremewords::ExpectCutCarried(play, {1, Point::kThird}, true);
    // Moves that end at once leave nothing between their third and after.
    if (play.animation > 0.0f) {
        extremewords::ExpectCutCarried(play, {1, Point::kTwoThirds}, false);
        extremewords::ExpectCutCarried(play, {1, Point::kAfter}, false);
    }
    std::vector<size_t> later{(moves + 1) / 2, moves};
    later.erase(std::unique(later.begin(), later.end()), later.end());
    for (const size_t move : later) {
        if (move > 1) extremewords::ExpectCutCarried(play, {move, Point::kThird}, false);
    }
}

}  // namespace kv3test
