/*
 * Pins down a colour track sorted by time: how keys are inserted and merged, how a colour is
 * worked out between them, and how a track travels through a memory file. The tests build tracks
 * with Insert, then read them back through Times and At, so both the order of the keys and the
 * blended values are checked. The record tests write real or hand-made bytes into a CGMemFile and
 * rewind it before Read, because writing leaves the position behind the data.
 */
#include "foundation/CGKeyTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/CGMemFile.h"
#include "tests/foundation/LogCapture.h"

namespace {

using KV3::CGColor;
using KV3::CGKeyTrack;

const CGColor kRed{1, 0, 0, 1};
const CGColor kGreen{0, 1, 0, 1};
const CGColor kBlue{0, 0, 1, 1};

std::vector<float> Times(const CGKeyTrack& track) {
    std::vector<float> times;
    for (int32_t i = 0; i < track.GetCount(); ++i) times.push_back(track.GetKey(i)->time);
    return times;
}

CGColor At(const CGKeyTrack& track, float time) {
    // No expected colour contains a 9, so a component that Evaluate leaves unwritten stands out.
    CGColor out{9, 9, 9, 9};
    return track.Evaluate(out, time);
}

void ExpectColor(const CGColor& actual, const CGColor& expected) {
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

TEST(CGKeyTrack, KeysStaySortedAndCloseTimesMerge) {
    CGKeyTrack track;
    // Insert returns the index of the key that covers the time, new or old: 0.55 gives 0, and once
    // 0.0 has gone in front, 0.41 gives 1, the new place of 0.5.
    EXPECT_EQ(track.Insert(0.5f, kRed), 0);
    EXPECT_EQ(track.Insert(0.55f, kBlue), 0);  // within 0.1 of 0.5: the first key stays
    EXPECT_EQ(track.Insert(0.0f, kGreen), 0);
    EXPECT_EQ(track.Insert(1.0f, kBlue), 2);
    EXPECT_EQ(track.Insert(0.41f, kBlue), 1);  // 0.09 before 0.5: merges
    EXPECT_EQ(track.Insert(0.39f, kBlue), 1);  // 0.11 before 0.5: a key of its own
    EXPECT_EQ(Times(track), (std::vector<float>{0.0f, 0.39f, 0.5f, 1.0f}));
    // Red shows that the merges at 0.55 and 0.41 dropped their blue value instead of overwriting
    // the key.
    EXPECT_EQ(track.GetKey(2)->value, kRed);
    EXPECT_EQ(track.GetKey(4), nullptr);
    EXPECT_EQ(track.GetKey(-1), nullptr);
}

TEST(CGKeyTrack, CompareTruncatesTheScaledDifference) {
    // The results are ten times the time difference, cut toward zero: 0.55 against 0.5 gives 0.5,
    // hence 0 and a merge, and 0.0 against 0.35 gives -3.5, hence -3. NaN counts as equal and
    // infinity is held at the largest int, since C++ leaves a direct conversion of either
    // undefined.
    const struct {
        float a, b;
        int32_t result;
    } cases[] = {
        {0.55f, 0.5f, 0}, {0.5f, 0.55f, 0}, {0.8f, 0.5f, 3}, {0.0f, 0.35f, -3},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0},
        {std::numeric_limits<float>::infinity(), 0.0f, std::numeric_limits<int32_t>::max()},
    };
    for (const auto& c : cases) {
        const KV3::CGKeyTrackKey a{c.a, {}};
        const KV3::CGKeyTrackKey b{c.b, {}};
        EXPECT_EQ(CGKeyTrack::CompareKeys(&a, &b), c.result) << c.a << " vs " << c.b;
    }
}

TEST(CGKeyTrack, GrowsByEightKeys) {
    CGKeyTrack track;
    // Times a whole unit apart are far beyond the merge distance, so each makes its own key and
    // returns its own index, and the ninth goes past the first eight.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(track.Insert(static_cast<float>(i), kRed), i);
    EXPECT_EQ(track.GetCount(), 9);
}

TEST(CGKeyTrack, EvaluateInterpolatesBetweenNeighbours) {
    CGKeyTrack empty;
    // An empty track writes transparent black rather than leaving the output as it was.
    ExpectColor(At(empty, 0.3f), CGColor{0, 0, 0, 0});

    CGKeyTrack single;
    single.Insert(0.5f, kGreen);
    ExpectColor(At(single, 0.0f), kGreen);
    ExpectColor(At(single, 2.0f), kGreen);

    CGKeyTrack two;
    two.Insert(0.0f, kRed);
    two.Insert(1.0f, kBlue);
    const struct {
        float time;
        CGColor value;
    } cases[] = {
        {0.25f, {0.75f, 0, 0.25f, 1}},  // three quarters red, one quarter blue
        {0.0f, kRed},
        {1.0f, kBlue},
        {1.5f, kBlue},                  // past the last key
        {-0.5f, {1.5f, 0, -0.5f, 1}},   // before the first key: the line goes on
    };
    // The two ends differ. A time of 1.5 is held at the last key, while -0.5 gives t = -0.5 and a
    // red of 1 - (-0.5) = 1.5, so a result can leave the range 0 to 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        ExpectColor(At(two, c.time), c.value);
    }

    CGKeyTrack three;
    three.Insert(0.0f, kRed);
    three.Insert(0.5f, kGreen);
    three.Insert(1.0f, kBlue);
    // Between the keys at 0 and 0.5 with t = 0.6.
    ExpectColor(At(three, 0.3f), CGColor{0.4f, 0.6f, 0, 1});
    // Here t = (0.75 - 0.5) / 0.5 = 0.5, half green and half blue.
    ExpectColor(At(three, 0.75f), CGColor{0, 0.5f, 0.5f, 1});
}

TEST(CGKeyTrack, CopiesInsertEveryKey) {
    CGKeyTrack source;
    source.Insert(0.0f, kRed);
    source.Insert(0.5f, kGreen);
    CGKeyTrack copy(source);
    EXPECT_EQ(Times(copy), Times(source));

    CGKeyTrack target;
    target.Insert(0.9f, kBlue);
    target.Insert(0.2f, kBlue);
    // Assignment has to clear the target first: the old keys at 0.2 and 0.9 lie more than 0.1 from
    // 0 and 0.5, so they would survive a plain merge.
    target = source;
    EXPECT_EQ(Times(target), (std::vector<float>{0.0f, 0.5f}));
    EXPECT_EQ(target.GetKey(1)->value, kGreen);

    // Self-assignment must not clear the keys before copying them, or the track would end up
    // empty.
    target.Assign(target);
    EXPECT_EQ(target.GetCount(), 2);
}

TEST(CGKeyTrack, RecordRoundTripsAndMerges) {
    CGKeyTrack track;
    track.Insert(0.05f, kGreen);
    track.Insert(1.0f, kBlue);
    KV3::CGMemFile file(64, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
    ASSERT_TRUE(track.Write(&file));
    // Four bytes of count plus 20 per key, 44 in all.
    EXPECT_EQ(file.GetSize(false), 4u + 2 * 20u);

    // The bytes: count, then time and four floats per key.
    const uint8_t* data = file.GetData();
    int32_t count = 0;
    float firstTime = 0.0f, firstGreen = 0.0f;
    std::memcpy(&count, data, 4);
    std::memcpy(&firstTime, data + 4, 4);
    // Offset 12 skips the count, the time and red, four bytes each.
    std::memcpy(&firstGreen, data + 12, 4);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(firstTime, 0.05f);
    EXPECT_EQ(firstGreen, 1.0f);

    // Reading into a track with a key at 0 keeps it and drops the key at 0.05.
    CGKeyTrack target;
    target.Insert(0.0f, kRed);
    file.Seek(0, KV3::FILE_BEGIN);
    ASSERT_TRUE(target.Read(&file));
    EXPECT_EQ(Times(target), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(target.GetKey(0)->value, kRed);
    EXPECT_EQ(target.GetKey(1)->value, kBlue);
}

TEST(CGKeyTrack, AnEmptyTrackReadsBack) {
    CGKeyTrack empty;
    KV3::CGMemFile file(64, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
    ASSERT_TRUE(empty.Write(&file));
    EXPECT_EQ(file.GetSize(false), 4u);
    file.Seek(0, KV3::FILE_BEGIN);
    CGKeyTrack target;
    target.Insert(1.0f, kRed);
    // A count of 0 is a valid record: Read succeeds and the key already there stays.
    EXPECT_TRUE(target.Read(&file));
    EXPECT_EQ(Times(target), (std::vector<float>{1.0f}));
}

TEST(CGKeyTrack, ClosedFileFails) {
    LogCapture log;
    CGKeyTrack track;
    track.Insert(0.0f, kRed);
    KV3::CGMemFile file(64, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
    file.Close();
    EXPECT_FALSE(track.Write(&file));
    EXPECT_FALSE(track.Read(&file));
    EXPECT_FALSE(track.Write(nullptr));
    EXPECT_FALSE(track.Read(nullptr));
    // The failed reads neither added a key nor cleared the one inserted above.
    EXPECT_EQ(track.GetCount(), 1);
}

// A record made by hand: the count, then `keys` keys of five floats each.
void WriteRecord(KV3::CGMemFile& file, int32_t count, const std::vector<float>& floats) {
    file.Write(&count, sizeof count);
    if (!floats.empty()) file.Write(floats.data(), static_cast<uint32_t>(floats.size() * sizeof(float)));
    file.Seek(0, KV3::FILE_BEGIN);
}

TEST(CGKeyTrack, BadRecordsFailWithALogLineAndLeaveTheTrackAlone) {
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Twenty bytes times 0x7FFFFFFF does not fit in 32 bits, so the huge count also probes the
    // size arithmetic.
    const struct {
        const char* what;
        int32_t count;
        std::vector<float> floats;
    } cases[] = {
        {"huge count", 0x7FFFFFFF, {0.2f, 1, 1, 1, 1}},
        {"negative count", -1, {}},
        {"count beyond the bytes", 2, {0.2f, 1, 1, 1, 1}},
        {"key cut short", 1, {0.2f, 1, 1}},
        {"NaN time", 2, {0.2f, 1, 1, 1, 1, nan, 1, 1, 1, 1}},
        {"infinite value", 1, {0.2f, 1, inf, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KV3::CGMemFile file(64, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
        WriteRecord(file, c.count, c.floats);
        CGKeyTrack track;
        track.Insert(1.0f, kBlue);
        // The captured text runs on across the cases, so only growth from this point shows that
        // this record logged something.
        const size_t logged = log.Text().size();
        EXPECT_FALSE(track.Read(&file));
        // In the NaN case the first key is good. A Read that inserted keys while still checking
        // would leave 0.2 behind, so the whole record must be checked before the track changes.
        EXPECT_EQ(Times(track), std::vector<float>{1.0f});
        EXPECT_GT(log.Text().size(), logged);
    }

    KV3::CGMemFile empty(64, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
    CGKeyTrack track;
    // A file without even the four count bytes fails, unlike a record whose count is 0.
    EXPECT_FALSE(track.Read(&empty));
}

}  // namespace
