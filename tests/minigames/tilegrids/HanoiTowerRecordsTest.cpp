// The tower puzzle's level record and saved state: the ring record, a ring
// carried across a save, round trips, cuts and refused input.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"
#include "tests/minigames/tilegrids/HanoiTowerTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::towertest {
namespace {

using eventtest::RecordBuilder;

// A level record, kind first: the settings, then `rest` (hand and towers).
template <class Rest>
std::vector<uint8_t> LevelRecord(Rest&& rest) {
    // The fields must be written in the order the loader reads them, since nothing in the record
    // names them. After the shared fields come the puzzle's name, position and game rectangle, one
    // flag byte, the two sounds and the three tower rectangles. `rest` then supplies the hand's
    // presence word, the hand's ring if there is one, and for each tower a count followed by its
    // rings.
    RecordBuilder b;
    b.Int(kKind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    b.Int(1).Str(u"towers").Vec({1.0f, 2.0f, 3.0f});
    b.Float(-10.0f).Float(-10.0f).Float(10.0f).Float(10.0f).Float(0.0f).Byte(false);
    b.Str(u"move.wav").Str(u"no.wav");
    for (int32_t i = 0; i < 3; ++i) b.Float(-1.0f).Float(-1.0f).Float(1.0f).Float(1.0f).Float(0.0f);
    rest(b);
    return b.Bytes();
}

// A ring record without geometries (29 bytes), or with a normal geometry
// whose kind word is `kind`.
void WriteRing(RecordBuilder& b, float width, int32_t kind = 0) {
    // The 29 bytes are a leading word (4), position (8), size (8), the over state byte (1) and two
    // presence words for the looks (4 each). With a nonzero `kind` the first presence word becomes
    // 1 and the kind follows, but no geometry data does, so that form is suited to records that
    // must be refused.
    b.Int(1).Float(0.0f).Float(0.0f).Float(width).Float(10.0f).Byte(false);
    b.Int(kind ? 1 : 0);
    if (kind) b.Int(kind);
    b.Int(0);
}

// Three rings spread over the towers and one in the hand, taken from the middle.
MiniGameDriver Designed() {
    // The 20 goes to the middle and the 30 to the target, leaving 50 and 40 on the start. Taking
    // the 20 again empties the middle, so after a load just the stored source tower tells where
    // that ring belongs. Callers get the puzzle in the middle of a drag.
    MiniGameDriver play = Puzzle({50, 40, 30, 20});
    play.Set(u"m_strMoveSndFilename", kv3test::FileValue(u"move.wav"));
    Move(play, Towers::kStart, MiddleOf(play, Towers::kMiddle));
    Move(play, Towers::kStart, MiddleOf(play, Towers::kTarget));
    const CGVector2 top = TopOf(play, Towers::kMiddle);
    play.PressAt(top.x, top.y);
    play.MoveTo(310.0f, 190.0f, kv3test::kLeftButton);
    return play;
}

// Saving in the middle of a drag must keep the ring, its place and its source tower. The loaded
// puzzle is saved again and compared byte for byte, which also covers fields not checked one by
// one.
TEST(HanoiTowerRecords, ACarriedRingIsSavedAndLoadedInTheHand) {
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    Towers& towers = Of(back);
    ASSERT_TRUE(towers.m_pDraggedRing);
    EXPECT_EQ(towers.m_nSourceTower, Towers::kMiddle);
    // The pointer was left at 310, 190 and the puzzle stands at 300, 200, so the ring is saved at
    // 10, -10 in the puzzle's frame.
    EXPECT_EQ(towers.m_pDraggedRing->m_vPos, (CGVector2{10.0f, -10.0f}));
    EXPECT_EQ(Widths(back, Towers::kStart), (std::vector<float>{50, 40}));
    EXPECT_EQ(Widths(back, Towers::kTarget), (std::vector<float>{30}));
    EXPECT_TRUE(towers.m_arrTowers[0].GetItems()[0]->m_pNorm);
    back.Leave(0.0f, 0.0f);
    EXPECT_EQ(Widths(back, Towers::kMiddle), (std::vector<float>{20})) << "it goes back to its source";
    // The record is also cut short at every length, and creating the puzzle must then give no
    // object instead of a half-filled one.
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(
            CGLevelObject::CreateFromFile(&file, kv3test::DevicelessRenderer(), nullptr, false));
        return static_cast<bool>(object);
    });
}

TEST(HanoiTowerRecords, TheRingRecordTakesTwentyNineBytes) {
    // Both records hold the same hand word and three tower counts, so their difference in size is
    // exactly the one ring. Saving the loaded puzzle must then give back the handmade bytes, which
    // ties this layout to the writer as well as the reader.
    const std::vector<uint8_t> none = LevelRecord([](RecordBuilder& b) { b.Int(0).Int(0).Int(0).Int(0); });
    const std::vector<uint8_t> one =
        LevelRecord([](RecordBuilder& b) { b.Int(0).Int(1);
        WriteRing(b, 12.0f);
        b.Int(0).Int(0); });
    EXPECT_EQ(one.size() - none.size(), 29u);
    MiniGameDriver play = MiniGameDriver::FromRecord(one);
    ASSERT_TRUE(play);
    EXPECT_EQ(Widths(play, Towers::kStart), (std::vector<float>{12}));
    EXPECT_EQ(eventtest::Narrow(Of(play).m_strCantMoveSndEffectFilename.GetText()), "no.wav");
    EXPECT_EQ(play.Record(), one);
}

TEST(HanoiTowerRecords, RefusedRecordsFailWhole) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Counts are refused when negative, too large, or larger than the data: the middle claims 2
    // rings, but after the first one just the target's 4-byte count is left where another 29 bytes
    // are needed. In the last case the hand is marked as full and the record ends 4 bytes later.
    const Case cases[] = {
        {"a ring count of -1", LevelRecord([](RecordBuilder& b) { b.Int(0).Int(-1).Int(0).Int(0); })},
        {"a ring count of 65537", LevelRecord([](RecordBuilder& b) { b.Int(0).Int(65537).Int(0).Int(0); })},
        {"a ring count past the bytes",
         LevelRecord([](RecordBuilder& b) { b.Int(0).Int(0).Int(2);
             WriteRing(b, 5.0f);
             b.Int(0); })},
        {"a geometry of kind 2",
         LevelRecord([](RecordBuilder& b) { b.Int(0).Int(1);
             WriteRing(b, 5.0f, 2);
             b.Int(0).Int(0); })},
        {"a carried ring cut", LevelRecord([](RecordBuilder& b) { b.Int(1).Int(0); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(MiniGameDriver::FromRecord(c.bytes, kv3test::DevicelessRenderer()));
        // The same bytes are also loaded over a puzzle that already has rings on its towers and
        // one in the hand. A failed load must not leave that old content behind, so the hand and
        // the start tower end up empty.
        MiniGameDriver play = Designed();
        CGMemFile file(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(file, c.bytes, c.bytes.size());
        int32_t kind = 0;
        // Load expects the kind word to have been read already, so it is taken off the stream
        // first; otherwise every later field would be read four bytes early.
        file.Read(&kind, 4);
        EXPECT_FALSE(play->Load(&file, kv3test::DevicelessRenderer(), nullptr, false));
        EXPECT_FALSE(Of(play).m_pDraggedRing);
        EXPECT_EQ(Of(play).m_arrTowers[0].GetCount(), 0);
    }
}

TEST(HanoiTowerRecords, TheStateGoesToTwoStreams) {
    MiniGameDriver play = Designed();
    play->m_nStatePos = 0;
    const testing_support::StateBytes bytes =
        kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(state, bytes.first, bytes.first.size());
    testing_support::RecordKitFill(second, bytes.second, bytes.second.size());
    // The copy begins as a default puzzle without rings, so the carried ring, its source tower,
    // the start stack and the ring's normal look must all have come from the two streams.
    MiniGameDriver copy(kKind);
    ASSERT_TRUE(kv3test::LoadGameState(copy, state, second, kv3test::DevicelessRenderer()));
    ASSERT_TRUE(Of(copy).m_pDraggedRing);
    EXPECT_EQ(Of(copy).m_nSourceTower, Towers::kMiddle);
    EXPECT_EQ(Widths(copy, Towers::kStart), (std::vector<float>{50, 40}));
    EXPECT_TRUE(Of(copy).m_arrTowers[0].GetItems()[0]->m_pNorm);
}

}  // namespace
}  // namespace KV3::towertest
