/*
 * Runs one transfer routine in both directions and holds its output against a layout written by
 * hand. SSample::Transfer is called with a writer or a reader over a memory file; WriteByHand
 * produces the reference bytes for the same record. Written and Read wrap the two directions for
 * the tests that follow, which compare bytes and call sizes, then feed in cut records, non-finite
 * floats, out-of-range values and made-up counts. A transfer keeps its first failure, so a test
 * that goes on after one makes a new reader. A file has one position for reading and writing, so a
 * test that writes directly must seek back to the start before it reads.
 */
#include "foundation/CRecordTransfer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/CGString.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;
using testing_support::RecordBytes;

constexpr uint32_t kReadWrite = GENERIC_READ | GENERIC_WRITE;

// A memory file that notes the byte count of every read and write call.
class CallLogFile : public CGMemFile {
public:
    CallLogFile() : CGMemFile(256, kReadWrite) {}
    uint32_t Read(void* buffer, uint32_t count) override {
        // The count asked for is logged before the base class runs, so a call that falls short is
        // logged at its full size too.
        calls.push_back(count);
        return CGMemFile::Read(buffer, count);
    }
    uint32_t Write(const void* data, uint32_t count) override {
        calls.push_back(count);
        return CGMemFile::Write(data, count);
    }
    // Reads and writes share this one list with nothing to tell them apart, so it has to be
    // cleared between a writing and a reading phase.
    std::vector<uint32_t> calls;
};

// One field of every kind the transfer offers, with a field gated on
// version 2, a counted list and an optional sub-record.
struct SSample {
    int32_t count = 3;
    uint32_t mask = 0x80000001u;
    float scale = 0.5f;
    bool visible = true;
    // Goes through the same Bool call as visible, but from a uint8_t, so both field types are
    // covered.
    uint8_t flagByte = 1;
    bool looped = true;
    CGString name;
    CGVector2 offset{1.0f, 2.0f};
    CGVector3 axis{0.0f, 0.0f, 1.0f};
    CGColor tint{0.25f, 0.5f, 0.75f, 1.0f};
    CGRect area{1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    CGMatrix transform;
    CGVector2 range{0.25f, 4.0f};
    CGRect bounds{-1.0f, -2.0f, 3.0f, 4.0f, 0.5f};
    // A version 1 record does not hold this field, so 7 is what must still be here after reading
    // one.
    int32_t since2 = 7;
    std::vector<int32_t> items{10, 20};
    CGArray<float> weights{4};
    bool hasSub = true;
    // Transferred only while hasSub is set; otherwise a read leaves the 9 in place.
    float sub = 9.0f;

    SSample() {
        name.Assign(u"lamp");
        transform.SetIdentity();
        weights.AppendValue(0.25f);
    }

    bool Transfer(CRecordTransfer& t) {
        // When writing, this is the count that gets stored. When reading, List replaces it with
        // the stored count, so the size taken here does not matter.
        int32_t listCount = static_cast<int32_t>(items.size());
        // The order of this chain is the file layout, and && stops it at the first failure.
        // Version has to come first because From(2) depends on the version it transfers. For
        // version 1 the gate is true without touching since2, so the chain goes straight on to the
        // list.
        return t.Version() && t.Int32(count) && t.UInt32(mask) && t.Float(scale) && t.Bool(visible) &&
               t.Bool(flagByte) && t.Bool32(looped) && t.String(name) && t.Vector2(offset) && t.Vector3(axis) &&
               t.Color(tint) && t.Rect(area) && t.Matrix(transform) && t.Components(range) && t.Components(bounds) &&
               (!t.From(2) || t.Int32(since2)) &&
               t.List(listCount, 4, [&](int32_t i) {
                   // The vector follows the items as they arrive. Reading three items into the
                   // default {10, 20} gives sizes 1, 2, 3: the first step drops the old second
                   // item, and each later step makes room for the item about to be read.
                   if (t.IsReading()) items.resize(static_cast<size_t>(i) + 1);
                   return t.Int32(items[static_cast<size_t>(i)]);
               }) &&
               t.ValueList(weights) && t.Optional(hasSub, [&] { return t.Float(sub); });
    }
};

// The same record through the RecordIO functions, one call per field.
bool WriteByHand(CGFile& f, SSample& s, int32_t version) {
    // Must list the fields in the same order as SSample::Transfer, since the tests compare both
    // the bytes and the size of each call. A field added there needs its counterpart here.
    bool ok = Record_WriteInt32(f, version) && Record_WriteInt32(f, s.count) && Record_WriteUInt32(f, s.mask) &&
              Record_WriteFloat(f, s.scale) && Record_WriteBool(f, s.visible) &&
              Record_WriteBool(f, s.flagByte != 0) && Record_WritePresentFlag(f, s.looped) &&
              Record_WriteString(f, s.name) &&
              Record_WriteVector2(f, s.offset) && Record_WriteVector3(f, s.axis) && Record_WriteColor(f, s.tint) &&
              Record_WriteRect(f, s.area) && Record_WriteMatrix(f, s.transform);
    // Components is expected to move a math value as single floats, so these are seven separate
    // writes, with the rect in the order left, top, right, bottom, z. One block of the same bytes
    // would fail the call comparison.
    for (float v : {s.range.x, s.range.y, s.bounds.left, s.bounds.top, s.bounds.right, s.bounds.bottom, s.bounds.z}) {
        ok = ok && Record_WriteFloat(f, v);
    }
    // The counterpart of the From(2) gate: version 2 and later hold the field, version 1 has no
    // gap where it would be.
    if (version >= 2) ok = ok && Record_WriteInt32(f, s.since2);
    ok = ok && Record_WriteInt32(f, static_cast<int32_t>(s.items.size()));
    for (int32_t item : s.items) ok = ok && Record_WriteInt32(f, item);
    // The present flag is written either way; the float follows only when the flag is set.
    return ok && Record_WriteValueList(f, s.weights) && Record_WritePresentFlag(f, s.hasSub) &&
           (!s.hasSub || Record_WriteFloat(f, s.sub));
}

// The sample is taken by non-const reference because Transfer is one routine for both directions
// and its fields must be assignable.
std::vector<uint8_t> Written(SSample& s, int32_t version) {
    return RecordBytes([&](CGFile& f) {
        CRecordTransfer t = CRecordTransfer::Writer(f, version);
        return s.Transfer(t);
    });
}

void Read(const std::vector<uint8_t>& bytes, SSample& s, bool expectOk) {
    CGMemFile file(256, kReadWrite);
    // No seek follows, so the reader relies on the fill leaving the position at the start of the
    // bytes.
    testing_support::RecordKitFill(file, bytes, bytes.size());
    // A reader is given no version here; it takes the one stored in the first word when Transfer
    // calls Version.
    CRecordTransfer t = CRecordTransfer::Reader(file);
    EXPECT_EQ(s.Transfer(t), expectOk);
    // The return value of the last call and the state kept in the transfer must agree.
    EXPECT_EQ(t.Ok(), expectOk);
}

// Gives each field except sub a value other than its default, so that a field left out of a read
// shows up as a difference. A new SSample field should be changed here as well. The weights end up
// as two values, because the constructor has already added 0.25.
SSample Changed() {
    SSample s;
    s.count = -4;
    s.mask = 0x7fu;
    s.scale = 3.0f;
    s.visible = false;
    s.flagByte = 0;
    s.looped = false;
    s.name.Assign(u"door");
    s.offset = {5.0f, 6.0f};
    s.axis = {1.0f, 0.0f, 0.0f};
    s.tint = {1.0f, 0.0f, 0.0f, 0.5f};
    s.area = {0.0f, 0.0f, 8.0f, 8.0f, 1.0f};
    s.transform.SetTranslation(1.0f, 2.0f, 3.0f);
    s.range = {2.0f, 3.0f};
    s.bounds = {9.0f, 8.0f, 7.0f, 6.0f, 5.0f};
    s.since2 = 11;
    s.items = {1, 2, 3};
    s.weights.AppendValue(2.0f);
    s.hasSub = false;
    return s;
}

// Compares two samples by their written bytes. Version 2 is used so that since2 takes part; sub
// takes part only where hasSub is set.
void ExpectSame(SSample& a, SSample& b) {
    EXPECT_EQ(Written(a, 2), Written(b, 2));
}

TEST(RecordTransfer, WritesTheHandWrittenLayoutCallForCall) {
    // One version on each side of the gate at 2.
    for (int32_t version : {1, 2}) {
        SCOPED_TRACE(version);
        SSample s;
        CallLogFile byTransfer;
        CRecordTransfer t = CRecordTransfer::Writer(byTransfer, version);
        ASSERT_TRUE(s.Transfer(t));
        CallLogFile byHand;
        ASSERT_TRUE(WriteByHand(byHand, s, version));
        // Equal bytes alone would not show fields merged into one call or split over several; the
        // list of call sizes does.
        EXPECT_EQ(byTransfer.calls, byHand.calls);
        EXPECT_EQ(testing_support::RecordKitBytes(byTransfer), testing_support::RecordKitBytes(byHand));

        // Reading makes the same calls again.
        byTransfer.calls.clear();
        byTransfer.Seek(0, FILE_BEGIN);
        SSample back;
        CRecordTransfer r = CRecordTransfer::Reader(byTransfer);
        ASSERT_TRUE(back.Transfer(r));
        // The read sizes are held against the write sizes of the hand-written record, so each
        // field must be read in the same pieces it was written in.
        EXPECT_EQ(byTransfer.calls, byHand.calls);
    }
}

TEST(RecordTransfer, ReadsBackWhatItWrote) {
    SSample changed = Changed();
    ExpectRecordRoundTrip(
        [&](CGFile& f) {
            CRecordTransfer t = CRecordTransfer::Writer(f, 2);
            return changed.Transfer(t);
        },
        [&](CGFile& in, CGFile& out) {
            SSample back;
            CRecordTransfer r = CRecordTransfer::Reader(in);
            CRecordTransfer w = CRecordTransfer::Writer(out, 2);
            // The read has to finish before the write starts, so that the second file is made from
            // values that came out of the first. && gives that order and skips the write if the
            // read failed.
            return back.Transfer(r) && back.Transfer(w);
        });
    SSample back;
    Read(Written(changed, 2), back, true);
    ExpectSame(back, changed);
    EXPECT_EQ(back.flagByte, 0);
    EXPECT_EQ(back.items, changed.items);
    EXPECT_FALSE(back.hasSub);
    EXPECT_EQ(back.sub, 9.0f);  // an absent sub-record is not read
}

TEST(RecordTransfer, OlderVersionKeepsGatedFields) {
    SSample changed = Changed();
    SSample back;
    // The version 1 bytes hold no since2, so the 11 in changed never reaches the file. The items
    // behind the gate still come out right, which shows that the reader skipped no bytes for the
    // missing field.
    Read(Written(changed, 1), back, true);
    EXPECT_EQ(back.since2, 7);
    EXPECT_EQ(back.count, -4);
    EXPECT_EQ(back.items, changed.items);
}

TEST(RecordTransfer, EveryTruncationFailsAndLaterCallsDoNothing) {
    SSample changed = Changed();
    const std::vector<uint8_t> bytes = Written(changed, 2);
    ExpectEveryTruncationFails(bytes, [](CGFile& f) {
        SSample s;
        CRecordTransfer t = CRecordTransfer::Reader(f);
        const bool read = s.Transfer(t);
        // A read that succeeded has nothing further to prove here; its result goes back to the
        // helper, which judges it.
        if (!read) {
            // Once failed, a transfer stays failed.
            int32_t untouched = 5;
            EXPECT_FALSE(t.Int32(untouched));
            EXPECT_EQ(untouched, 5);
            EXPECT_FALSE(t.Ok());
        }
        return read;
    });
}

// A field the file ends inside keeps its value: the reader writes nothing
// it has not read in full.
TEST(RecordTransfer, ShortFieldsKeepTheirValues) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"int32 cut after 3 bytes", {1, 2, 3}},
        {"no byte at all", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGMemFile file(64, kReadWrite);
        testing_support::RecordKitFill(file, c.bytes, c.bytes.size());
        CRecordTransfer t = CRecordTransfer::Reader(file);
        // Not zero, so that an output cleared on failure would be noticed as well as one filled
        // from the bytes 1, 2, 3.
        int32_t value = 42;
        EXPECT_FALSE(t.Int32(value));
        EXPECT_EQ(value, 42);
        CGColor color{1.0f, 1.0f, 1.0f, 1.0f};
        // The transfer has already failed on the int32, so this shows that a later field of
        // another type is refused and left alone too.
        EXPECT_FALSE(t.Color(color));
        EXPECT_EQ(color.r, 1.0f);
    }
}

// A float field holding a NaN or an infinity fails as a short one does: the
// field keeps its value and the transfer fails; a value list too.
TEST(RecordTransfer, FloatFieldsThatAreNotFiniteFailTheTransfer) {
    const float inf = std::numeric_limits<float>::infinity();
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), inf, -inf}) {
        SCOPED_TRACE(bad);
        // The bad value sits in the middle, so a good float comes before it and another after it.
        const float floats[3] = {1.0f, bad, 2.0f};
        // Form 0 reads a whole vector, form 1 the same vector by components, form 2 two single
        // floats. Each gets its own file and reader, because the failure of one form would stay
        // with a shared reader.
        for (int32_t form = 0; form < 3; ++form) {
            CGMemFile file(64, kReadWrite);
            ASSERT_EQ(file.Write(floats, sizeof floats), sizeof floats);
            file.Seek(0, FILE_BEGIN);
            CRecordTransfer t = CRecordTransfer::Reader(file);
            CGVector3 v{5.0f, 5.0f, 5.0f};
            float f = 5.0f;
            const bool read = form == 0 ? t.Vector3(v) : form == 1 ? t.Components(v) : t.Float(f) && t.Float(f);
            EXPECT_FALSE(read);
            EXPECT_FALSE(t.Ok());
            // Only z is checked: its stored 2.0 lies behind the bad y and must not arrive in any
            // form.
            EXPECT_EQ(v.z, 5.0f);
            // In form 2 the first call succeeds and stores 1, then the second meets the bad value
            // and leaves that 1 in place. The other forms never touch f.
            EXPECT_EQ(f, form == 2 ? 1.0f : 5.0f);
        }
        const int32_t count = 2;
        const float listed[2] = {1.0f, bad};
        CGMemFile file(64, kReadWrite);
        ASSERT_EQ(file.Write(&count, 4), 4u);
        ASSERT_EQ(file.Write(listed, sizeof listed), sizeof listed);
        file.Seek(0, FILE_BEGIN);
        CGArray<float> values;
        CRecordTransfer t = CRecordTransfer::Reader(file);
        EXPECT_FALSE(t.ValueList(values));
        // The good 1.0 ahead of the bad value must not be left behind: a failed list yields no
        // items at all.
        EXPECT_EQ(values.GetCount(), 0);
    }
}

// A bounded int32 reads within its bounds, ends included; beyond them the
// transfer fails and the field keeps its value. A writer writes any value.
TEST(RecordTransfer, BoundedIntegersFailOutsideTheirBounds) {
    // Against the bounds -4 and 9 used below: both ends, a value between, the nearest value
    // outside each end, and the extremes of the type.
    const struct {
        int32_t stored;
        bool read;
    } cases[] = {{-4, true}, {9, true}, {0, true}, {-5, false}, {10, false}, {INT32_MIN, false}, {INT32_MAX, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CGMemFile file(16, kReadWrite);
        int32_t stored = c.stored;
        CRecordTransfer writer = CRecordTransfer::Writer(file);
        // The writer accepts values outside the bounds, which is how the bad ones get into the
        // file for the reader to refuse.
        ASSERT_TRUE(writer.Int32In(stored, -4, 9));
        file.Seek(0, FILE_BEGIN);
        CRecordTransfer reader = CRecordTransfer::Reader(file);
        // Lies inside the bounds and differs from each stored value, so a stored 10 clamped to 9
        // would be told apart from a field left alone.
        int32_t value = 3;
        EXPECT_EQ(reader.Int32In(value, -4, 9), c.read);
        EXPECT_EQ(reader.Ok(), c.read);
        EXPECT_EQ(value, c.read ? c.stored : 3);
    }
}

// A bounded float reads within its bounds, ends included; beyond them, or
// not a number, the transfer fails and the field keeps its value. A value
// within reach (a float, or every float of a math value) reads up to
// kRecordReach either way. A writer writes any value.
TEST(RecordTransfer, BoundedFloatsFailOutsideTheirBounds) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float reach = kRecordReach;
    const struct {
        float stored;
        bool inRange;  // within 0.5 .. 4
        bool inReach;
    } cases[] = {
        {0.5f, true, true},     {4.0f, true, true},     {1.0f, true, true},          {0.25f, false, true},
        {-1.0f, false, true},   {reach, false, true},   {-reach, false, true},       {reach * 2.0f, false, false},
        {-reach * 2.0f, false, false}, {inf, false, false}, {nan, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CGMemFile file(16, kReadWrite);
        float stored = c.stored;
        // The value under test is the fourth float of the rect; the other four are within reach,
        // so it alone decides the result.
        CGRect rect{1.0f, 2.0f, 3.0f, c.stored, 5.0f};
        CRecordTransfer writer = CRecordTransfer::Writer(file);
        // Puts the value in the file three times: at offset 0 for FloatIn, at offset 4 for Within
        // on a float, and after that inside the rect.
        ASSERT_TRUE(writer.FloatIn(stored, 0.5f, 4.0f) && writer.Within(stored) && writer.Within(rect));
        file.Seek(0, FILE_BEGIN);
        CRecordTransfer ranged = CRecordTransfer::Reader(file);
        float value = 3.0f;
        EXPECT_EQ(ranged.FloatIn(value, 0.5f, 4.0f), c.inRange);
        EXPECT_EQ(value, c.inRange ? c.stored : 3.0f);
        file.Seek(4, FILE_BEGIN);
        // A new reader is needed, because the ranged one stays failed whenever the value was
        // outside 0.5 to 4. The seek to 4 passes over the float that one was given.
        CRecordTransfer reached = CRecordTransfer::Reader(file);
        value = 3.0f;
        CGRect readRect{};
        EXPECT_EQ(reached.Within(value) && reached.Within(readRect), c.inReach);
        // NaN is false in both columns, so the expected value is then the untouched 3. A
        // comparison with NaN itself could not hold, as NaN equals nothing.
        EXPECT_EQ(value, c.inReach ? c.stored : 3.0f);
        EXPECT_EQ(readRect.bottom, c.inReach ? c.stored : 0.0f);
    }
}

// Counts a damaged file made up are refused before any item is made.
TEST(RecordTransfer, CountsAreCheckedAgainstTheBytesLeft) {
    struct Case {
        const char* what;
        int32_t count;
        // The smallest size one item can have in the file. The count times this must fit in the
        // bytes left: 3 items of 4 need 12 and are refused, 2 items need exactly 8 and pass.
        uint32_t minItemBytes;
        bool ok;
    };
    // After the count word the file holds 8 more bytes.
    const Case cases[] = {
        {"negative", -1, 4, false},
        {"past the bytes left", 3, 4, false},
        {"exactly the bytes left", 2, 4, true},
        {"huge", 0x7fffffff, 1, false},
        {"empty", 0, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGMemFile file(64, kReadWrite);
        Record_WriteInt32(file, c.count);
        Record_WriteInt32(file, 1);
        Record_WriteInt32(file, 2);
        file.Seek(0, FILE_BEGIN);
        CRecordTransfer t = CRecordTransfer::Reader(file);
        // No case stores -7, so finding it afterwards proves that a refused count was not handed
        // out.
        int32_t count = -7;
        int32_t made = 0;
        EXPECT_EQ(t.List(count, c.minItemBytes,
                         [&](int32_t) {
                             ++made;
                             int32_t item = 0;
                             return t.Int32(item);
                         }),
                  c.ok);
        EXPECT_EQ(count, c.ok ? c.count : -7);
        // A refused count must not run the item function even once, although the first two items
        // of the count of 3 could have been read.
        EXPECT_EQ(made, c.ok ? c.count : 0);
    }
}

TEST(RecordTransfer, FlagsReadAnyNonZeroAsSet) {
    CGMemFile file(64, kReadWrite);
    // The stored flags are -2, 5 and 7, so a reader that compared with 1 or looked for a positive
    // number would fail.
    Record_WriteInt32(file, -2);  // looped, stored as int32
    Record_WriteInt32(file, 5);   // present flag
    Record_WriteFloat(file, 1.5f);
    const uint8_t byte = 7;  // byte-sized bool
    // Written as a raw byte, since a bool could not carry the 7.
    file.Write(&byte, 1);
    file.Seek(0, FILE_BEGIN);
    CRecordTransfer t = CRecordTransfer::Reader(file);
    bool looped = false;
    bool present = false;
    float sub = 0.0f;
    bool visible = false;
    EXPECT_TRUE(t.Bool32(looped) && t.Optional(present, [&] { return t.Float(sub); }) && t.Bool(visible));
    EXPECT_TRUE(looped);
    EXPECT_TRUE(present);
    EXPECT_EQ(sub, 1.5f);
    EXPECT_TRUE(visible);
}

// A failed sub-record or explicit check fails the transfer as a field would.
TEST(RecordTransfer, FailedSubRecordOrCheckFailsTheTransfer) {
    CGMemFile file(64, kReadWrite);
    Record_WriteInt32(file, 1);
    Record_WriteInt32(file, 2);
    file.Seek(0, FILE_BEGIN);
    CRecordTransfer t = CRecordTransfer::Reader(file);
    bool present = false;
    // The stored flag 1 makes Optional run the function, whose false then fails the whole
    // transfer. The 2 that follows is still in the file, yet the next Int32 does not deliver it.
    EXPECT_FALSE(t.Optional(present, [] { return false; }));
    int32_t next = 0;
    EXPECT_FALSE(t.Int32(next));
    EXPECT_EQ(next, 0);

    file.Seek(0, FILE_BEGIN);
    CRecordTransfer c = CRecordTransfer::Reader(file);
    EXPECT_FALSE(c.Check(false));
    EXPECT_FALSE(c.Int32(next));
    // Check itself moves no bytes, and the refused Int32 took none either, so the position is
    // still at the start.
    EXPECT_EQ(file.Tell(), 0u);
}

// A record with its own Read and Write, the way engine sub-records are.
struct SPoint {
    int32_t x = 0;
    // Object calls these with a file pointer, so the sub-record reports only success or failure
    // and knows nothing of the transfer or its version.
    bool Write(CGFile* file) const { return Record_WriteInt32(*file, x); }
    bool Read(CGFile* file) { return Record_ReadInt32(*file, x); }
};

// A nested block keeps its own version word and gates; its failure fails
// the outer transfer, and a sub-record class reads and writes itself.
TEST(RecordTransfer, NestedBlocksAndSubRecords) {
    struct SOuter {
        int32_t inner = 1;
        int32_t gated = 2;
        SPoint point;
        bool Transfer(CRecordTransfer& t, int32_t blockVersion) {
            // The block works on the same file as the outer transfer but with a version of its
            // own, so From(3) below looks at the block's version and not at the outer one.
            CRecordTransfer block = t.Sub(blockVersion);
            const bool read = block.Version() && block.Int32(inner) && (!block.From(3) || block.Int32(gated));
            // A failure inside the block has to be handed to the outer transfer through Check.
            // Check also stops the chain, so the point is not read from a wrong position.
            return t.Check(read) && t.Object(point);
        }
    };
    struct Case {
        int32_t blockVersion;
        std::vector<int32_t> words;
    };
    // The words expected in the file: block version, inner, gated from version 3 on, then the
    // point's x. Version 2 has no word for gated, so 30 follows 10 directly.
    const Case cases[] = {{3, {3, 10, 20, 30}}, {2, {2, 10, 30}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockVersion);
        SOuter source;
        source.inner = 10;
        source.gated = 20;
        source.point.x = 30;
        const std::vector<uint8_t> bytes = RecordBytes([&](CGFile& f) {
            // The outer version 7 is above the gate at 3, so a gate that used it would write the
            // 20 even for block version 2. The 7 never reaches the file, because the outer
            // transfer does not call Version.
            CRecordTransfer t = CRecordTransfer::Writer(f, 7);
            return source.Transfer(t, c.blockVersion);
        });
        std::vector<uint8_t> expected(c.words.size() * 4);
        std::memcpy(expected.data(), c.words.data(), expected.size());
        EXPECT_EQ(bytes, expected);

        CGMemFile file(64, kReadWrite);
        testing_support::RecordKitFill(file, bytes, bytes.size());
        SOuter back;
        CRecordTransfer r = CRecordTransfer::Reader(file);
        // The 0 is only a placeholder when reading: block.Version replaces it with the stored
        // version before the gate is asked.
        ASSERT_TRUE(back.Transfer(r, 0));
        EXPECT_EQ(back.inner, 10);
        EXPECT_EQ(back.gated, c.blockVersion >= 3 ? 20 : 2);
        EXPECT_EQ(back.point.x, 30);
        ExpectEveryTruncationFails(bytes, [](CGFile& f) {
            SOuter cut;
            CRecordTransfer t = CRecordTransfer::Reader(f);
            // Returns true if either the result or the outer transfer's state claims success, so a
            // cut passes the test only when both report failure.
            return cut.Transfer(t, 0) || t.Ok();
        });
    }
}

}  // namespace
}  // namespace KV3
