// The ball rotation puzzle's level record and saved state: byte layout,
// version gates, round trips, what a load sets up, cuts and refused input.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"
#include "tests/minigames/tilegrids/RottaBallsTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::ballstest {
namespace {

using eventtest::RecordBuilder;

// A level record of the puzzle, kind first: the common part, then `own`.
template <class Own>
std::vector<uint8_t> LevelRecord(Own&& own) {
    // The kind comes first because the factory reads it to choose the class. Tests that call Load
    // directly must read these four bytes off before the call.
    RecordBuilder b;
    b.Int(kKind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    own(b);
    return b.Bytes();
}

// The own fields from the name to the shuffle count: name "balls", position
// (1, 2, 3), game rect (-10, -10, 10, 10, 0), radius 4, margin 1, N, speed
// 2, random init off, shuffle 25.
void WriteSettings(RecordBuilder& b, int32_t n) {
    // Fields carry no tags, so the reader depends on this exact order. `n` is written unchecked,
    // which lets a test store a count that the property would refuse.
    b.Str(u"balls").Vec({1.0f, 2.0f, 3.0f});
    b.Float(-10.0f).Float(-10.0f).Float(10.0f).Float(10.0f).Float(0.0f);
    b.Float(4.0f).Float(1.0f).Int(n).Float(2.0f).Byte(false).Int(25);
}

// A place in its 21 bytes.
void WritePlace(RecordBuilder& b, bool onBoard, int32_t current, int32_t initial, int32_t solved, float x, float y) {
    // One byte, three indices and two floats: 1 + 12 + 8 = 21. The home position is stored, but
    // the drawn position and the glide progress are not.
    b.Byte(onBoard).Int(current).Int(initial).Int(solved).Float(x).Float(y);
}

// A version-1 record (no sound name): no hole, an empty palette, unsolved,
// two places.
std::vector<uint8_t> VersionOne(int32_t places = 2) {
    return LevelRecord([&](RecordBuilder& b) {
        b.Int(1);
        WriteSettings(b, 5);
        // These are the hole's present word, the palette count, the solved flag and the place
        // count. The body writes two places whatever `places` says, so another count would not
        // match the bytes that follow.
        b.Int(0).Int(0).Byte(false).Int(places);
        // Three different indices show up a reader that mixes up the current, initial and solved
        // fields.
        WritePlace(b, true, 1, 2, 3, 7.5f, -2.0f);
        WritePlace(b, false, 0, 0, 0, 0.0f, 0.0f);
    });
}

// A seven by seven puzzle with a hole, three colours, solved places and a
// ball in flight, its sound name set.
MiniGameDriver Designed() {
    MiniGameDriver play = Puzzle(3, 7);
    ColourBoard(play);
    kv3test::Counted<CGExpSimpleGeometryR> hole = kv3test::QuadGeometry({-5.0f, -5.0f, 5.0f, 5.0f, 0.0f});
    EXPECT_TRUE(play.Set(u"m_pHoleGeometry", kv3test::ObjectValue(hole.get())));
    EXPECT_TRUE(play.Set(u"m_strSndRotateFilename", kv3test::FileValue(u"turn.ogg")));
    EXPECT_TRUE(play.Set(u"m_nShuffleTimes", kv3test::IntValue(7)));
    // Turned last and not stepped, so the balls are in flight and the board differs from the
    // solved arrangement when a test saves it.
    Of(play).Rotate(3, 3);
    return play;
}

TEST(RottaBallsRecords, TheVersionOneRecordReadsWithoutTheSoundName) {
    MiniGameDriver play = MiniGameDriver::FromRecord(VersionOne());
    ASSERT_TRUE(play);
    Balls& balls = Of(play);
    EXPECT_EQ(eventtest::Narrow(play->GetName()), "balls");
    EXPECT_EQ(balls.m_vPos, (CGVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(balls.m_fBallRadius, 4.0f);
    EXPECT_FLOAT_EQ(balls.m_fRotationSpeed, 2.0f);
    EXPECT_FALSE(balls.m_strSndRotateFilename.IsNotEmpty());
    // N is 5 here, so a fresh layout would have 25 places. The load must keep the two stored ones,
    // and lookups must respect the array's real size.
    ASSERT_EQ(balls.m_arrSlots.size(), 2u) << "a place count other than N x N is kept";
    const Balls::CBallSlot& slot = balls.m_arrSlots[0];
    EXPECT_TRUE(slot.m_blOnBoard);
    EXPECT_EQ(slot.m_nCurrent, 1);
    EXPECT_EQ(slot.m_nInitial, 2);
    EXPECT_EQ(slot.m_nSolved, 3);
    EXPECT_EQ(slot.m_vHome, (CGVector2{7.5f, -2.0f})) << "the layout is not run again";
    EXPECT_EQ(slot.m_vDrawn, slot.m_vHome);
    // A progress of -1 stands for a ball that has no glide under way.
    EXPECT_FLOAT_EQ(slot.m_fProgress, -1.0f);
    EXPECT_FALSE(slot.m_blMoving);
    // A short board is used as stored: nothing beyond it can turn or be hit.
    EXPECT_FALSE(balls.IsRotatable(2, 2));
    // The puzzle's position (1, 2) plus the place's home (7.5, -2) gives the point (8.5, 0). The
    // click lands on a stored ball whose ring does not exist, and must be harmless.
    play.Click(1.0f + 7.5f, 2.0f - 2.0f);
    // Command 13 copies the solved index over the current one, so place 0 goes from 1 to 3.
    play.Command(13);
    EXPECT_EQ(balls.m_arrSlots[0].m_nCurrent, 3);
    // Written back as version 2: the same fields with an empty sound name
    // (its zero count) after the shuffle count.
    MiniGameDriver again = MiniGameDriver::FromRecord(VersionOne());
    const std::vector<uint8_t> written = again.Record();
    EXPECT_EQ(written.size(), VersionOne().size() + 4);
    MiniGameDriver reread = MiniGameDriver::FromRecord(written);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread.Record(), written);
}

TEST(RottaBallsRecords, PlacesTakeTwentyOneBytes) {
    const std::vector<uint8_t> two = VersionOne(2);
    std::vector<uint8_t> one = LevelRecord([&](RecordBuilder& b) {
        b.Int(1);
        WriteSettings(b, 5);
        b.Int(0).Int(0).Byte(false).Int(1);
        WritePlace(b, true, 1, 2, 3, 7.5f, -2.0f);
    });
    // Both records have the same header and differ by one place, so the difference in size is the
    // size of a place.
    EXPECT_EQ(two.size() - one.size(), 21u);
    // The writer's own record ends with the same 42 bytes for the two places.
    MiniGameDriver play = MiniGameDriver::FromRecord(two);
    ASSERT_TRUE(play);
    const std::vector<uint8_t> written = play.Record();
    // Places are the last thing in the record, so 2 x 21 bytes from the end cover both of them in
    // either version.
    EXPECT_TRUE(std::equal(two.end() - 42, two.end(), written.end() - 42));
}

TEST(RottaBallsRecords, TheRecordRoundTripsAndEveryCutFails) {
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    Balls& balls = Of(back);
    EXPECT_EQ(balls.GetCenterRowCount(), 7);
    EXPECT_EQ(balls.m_nShuffleTimes, 7);
    EXPECT_EQ(eventtest::Narrow(balls.m_strSndRotateFilename.GetText()), "turn.ogg");
    EXPECT_TRUE(balls.m_pHoleGeometry);
    EXPECT_EQ(balls.m_arrBallPalette.GetCount(), 3);
    // The turned arrangement is what gets saved. A ball in flight is stored under the place it is
    // moving to, so ending its glide loses no move.
    EXPECT_EQ(Current(back), Current(play));
    for (const Balls::CBallSlot& slot : balls.m_arrSlots) {
        EXPECT_FALSE(slot.m_blMoving) << "a ball in flight lands at home";
        EXPECT_EQ(slot.m_vDrawn, slot.m_vHome);
    }
    testing_support::ExpectRecordRoundTrip(
        [&](CGFile& file) { return play->Save(&file); },
        [](CGFile& in, CGFile& out) {
            int32_t kind = 0;
            // Load expects the stream just after the kind, since the driver has already made an
            // object of that kind.
            in.Read(&kind, 4);
            MiniGameDriver copy(kKind);
            return copy->Load(&in, kv3test::DevicelessRenderer(), nullptr, false) && copy->Save(&out);
        });
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        // The factory reads the kind itself, so here the file is passed from its first byte. A
        // failed read must give null, even when the cut falls inside the last place.
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
}

TEST(RottaBallsRecords, ALoadClearsTheEditModeAndKeepsTheSolvedFlag) {
    MiniGameDriver play = Designed();
    play.Command(13);
    ASSERT_TRUE(Of(play).m_blSolved);
    MiniGameDriver back = play.Reloaded();
    ASSERT_TRUE(back);
    EXPECT_TRUE(Of(back).m_blSolved);
    // Set on the field directly, because the property also clears the solved flag.
    Of(back).m_blEditMode = true;
    const std::vector<uint8_t> bytes = play.Record();
    CGMemFile file(256, eventtest::kReadWrite);
    // The record is loaded into an existing puzzle, not a new one, since a fresh object could not
    // show that Load resets the edit mode.
    testing_support::RecordKitFill(file, bytes, bytes.size());
    int32_t kind = 0;
    file.Read(&kind, 4);
    ASSERT_TRUE(back->Load(&file, nullptr, nullptr, false));
    EXPECT_FALSE(Of(back).m_blEditMode);
}

TEST(RottaBallsRecords, RefusedRecordsFailWholeAndLeaveAUsablePuzzle) {
    kv3test::Counted<CGExpSimpleGeometryR> look = kv3test::QuadGeometry({0, 0, 1, 1, 0});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The body holds one place whatever the count says. Count 1 therefore reads, while count 2
    // runs past the end of the bytes.
    auto withPlaces = [](int32_t count) {
        return LevelRecord([&](RecordBuilder& b) {
            b.Int(2);
            WriteSettings(b, 5);
            b.Str(u"").Int(0).Int(0).Byte(false).Int(count);
            WritePlace(b, true, 0, 0, 0, 0.0f, 0.0f);
        });
    };
    auto withPalette = [](int32_t count) {
        return LevelRecord([&](RecordBuilder& b) {
            b.Int(2);
            WriteSettings(b, 5);
            // An entry without looks is four zero words, so these bytes hold one entry. Count 1
            // reads and count 3 runs out of data.
            b.Str(u"").Int(0).Int(count).Int(0).Int(0).Int(0).Int(0).Byte(false).Int(0);
        });
    };
    const Case cases[] = {
        {"places -1", withPlaces(-1)},
        {"places 65537", withPlaces(65537)},
        {"places 2^31-1", withPlaces(0x7FFFFFFF)},
        {"places past the bytes", withPlaces(2)},
        {"palette -1", withPalette(-1)},
        {"palette 65537", withPalette(65537)},
        {"palette past the bytes", withPalette(3)},
        {"hole of kind 2", LevelRecord([](RecordBuilder& b) {
             b.Int(2);
             WriteSettings(b, 5);
             // Present word 1 announces a hole, and the word after it is the geometry's kind,
             // which is refused when it is 2.
             b.Str(u"").Int(1).Int(2).Int(0).Byte(false).Int(0);
         })},
        {"palette look of kind 2", LevelRecord([](RecordBuilder& b) {
             b.Int(2);
             WriteSettings(b, 5);
             // One entry of four looks: the first is absent, the second is present with kind 2,
             // and the last two are absent.
             b.Str(u"").Int(0).Int(1).Int(0).Int(1).Int(2).Int(0).Int(0).Byte(false).Int(0);
         })},
        {"N of 100,000", LevelRecord([](RecordBuilder& b) {
             b.Int(2);
             WriteSettings(b, 100000);
             b.Str(u"").Int(0).Int(0).Byte(false).Int(0);
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(MiniGameDriver::FromRecord(c.bytes)) << "refused by the factory";
        // The target starts with places, a palette and a hole, so the empty checks below prove
        // that a failed load drops the old content and does not leave a mixture.
        MiniGameDriver play = Designed();
        CGMemFile file(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(file, c.bytes, c.bytes.size());
        int32_t kind = 0;
        file.Read(&kind, 4);
        EXPECT_FALSE(play->Load(&file, kv3test::DevicelessRenderer(), nullptr, false));
        Balls& balls = Of(play);
        EXPECT_TRUE(balls.m_arrSlots.empty());
        EXPECT_EQ(balls.m_arrBallPalette.GetCount(), 0);
        EXPECT_FALSE(balls.m_pHoleGeometry);
        play.Set(u"m_nCenterRowBallsCount", kv3test::IntValue(5));
        EXPECT_EQ(balls.m_arrSlots.size(), 25u) << "usable after the failure";
    }
    // The same record with its counts in range reads.
    EXPECT_TRUE(MiniGameDriver::FromRecord(withPlaces(1)));
    EXPECT_TRUE(MiniGameDriver::FromRecord(withPalette(1)));
}

TEST(RottaBallsRecords, TheStateGoesToTwoStreams) {
    MiniGameDriver play = Designed();
    play->m_nStatePos = 0;
    const testing_support::StateBytes bytes =
        kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    // The resources stream starts with its version and the hole; the palette follows.
    ASSERT_GE(bytes.second.size(), 8u);
    // The version and the present word are four bytes each, so their low bytes are at offsets 0
    // and 4.
    EXPECT_EQ(bytes.second[0], 1);
    EXPECT_EQ(bytes.second[4], 1) << "the hole's present word";

    // Without the second stream the state keeps the looks it has.
    MiniGameDriver copy = Designed();
    Of(copy).m_blEditMode = true;
    // Solved after `copy` was made, so the two boards differ until the state is loaded.
    play.Command(13);
    const testing_support::StateBytes solved = testing_support::StateRecordBytes(
        [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); });
    CGMemFile state(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(state, solved.first, solved.first.size());
    int32_t kind = 0;
    state.Read(&kind, 4);
    ASSERT_TRUE(copy->LoadState(&state, nullptr, nullptr, nullptr, false));
    EXPECT_TRUE(Of(copy).m_blSolved);
    EXPECT_FALSE(Of(copy).m_blEditMode);
    // The palette belongs to the resources stream, which is passed as null here, so its three
    // entries must survive the load.
    EXPECT_EQ(Of(copy).m_arrBallPalette.GetCount(), 3);
    EXPECT_EQ(Current(copy), Current(play));
}

}  // namespace
}  // namespace KV3::ballstest
