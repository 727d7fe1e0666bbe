// The sliding-bar board's level record and saved state: layout, round
// trips, what a load sets up, cuts and refused input.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/minigames/boards/ExorbisTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::exorbistest {
namespace {

using eventtest::RecordBuilder;

// A board with looks on every geometry, a sound name, two bars (one moved)
// and a laid-out board.
MiniGameDriver Designed() {
    MiniGameDriver play = Board(4, 6);
    AddBar(play, true, 1, 0, 3);
    AddBar(play, false, 0, 5, 4);
    kv3test::Counted<CGExpSimpleGeometryR> quad = kv3test::QuadGeometry({-5.0f, -5.0f, 5.0f, 5.0f, 0.0f});
    EXPECT_TRUE(play.Set(u"m_pGeomBall", kv3test::ObjectValue(quad.get())));
    EXPECT_TRUE(play.Set(u"m_pGeomTarget", kv3test::ObjectValue(quad.get())));
    for (const char16_t* look : {u"m_pGeomNorm_1", u"m_pGeomDisable_2", u"m_pGeomPlane_2"}) {
        EXPECT_TRUE(play.SetElement(u"m_arrControls", 1, look, kv3test::ObjectValue(quad.get())));
    }
    CEditParamValue offset;
    offset.SetVector2({3.0f, -4.0f});
    EXPECT_TRUE(play.SetElement(u"m_arrControls", 1, u"m_vPosGeomPlane_1", offset));
    EXPECT_TRUE(play.Set(u"m_strMoveSndFilename", kv3test::FileValue(u"slide.ogg")));
    EXPECT_TRUE(play.Set(u"m_fSpeedMove", kv3test::FloatValue(1.5f)));
    Lay(play, {"......", "...o..", "x.....", "....@."});
    Of(play).Move(0, Exorbis::kEnd2);
    return play;
}

TEST(ExorbisRecords, CellsTakeTwoBytesAndBarsSeventyThreeWithoutLooks) {
    MiniGameDriver play = Board(1, 2);
    const size_t empty = play.Record().size();
    AddBar(play, true, 0, 0, 2);
    const size_t oneBar = play.Record().size();
    EXPECT_EQ(oneBar - empty, 73u);
    play.Button(u"m_btnSaveBeginMatrix");
    EXPECT_EQ(play.Record().size() - oneBar, 4u) << "two cells of two bytes";
    // The bar record as written: version 1, the orientation byte, column,
    // row, count, both plane offsets and ten empty present words.
    RecordBuilder bar;
    bar.Int(1).Byte(true).Int(0).Int(0).Int(2).Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f);
    for (int32_t i = 0; i < 10; ++i) bar.Int(0);
    const std::vector<uint8_t> bytes = play.Record();
    const std::vector<uint8_t> expected = bar.Bytes();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.end() - 73));
}

TEST(ExorbisRecords, TheRecordRoundTripsAndEveryCutFails) {
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    Exorbis& board = Of(back);
    EXPECT_EQ(board.Rows(), 4);
    EXPECT_EQ(board.Cols(), 6);
    EXPECT_FLOAT_EQ(board.m_fSpeedMove, 1.5f);
    EXPECT_EQ(eventtest::Narrow(board.m_strMoveSndFilename.GetText()), "slide.ogg");
    EXPECT_TRUE(board.m_pGeomBall);
    EXPECT_EQ(Picture(back), Picture(play));
    ASSERT_EQ(board.m_arrControls.GetCount(), 2);
    EXPECT_EQ(BarOf(back, 0).m_nCol, 1) << "the current start is stored";
    EXPECT_EQ(BarOf(back, 0).m_nInitCol, 1) << "and taken as the initial one";
    EXPECT_TRUE(BarOf(back, 1).m_Look[1][Exorbis::kDisable]);
    EXPECT_TRUE(BarOf(back, 1).m_Plane[1]);
    EXPECT_EQ(BarOf(back, 1).m_vPlanePos[0], (CGVector2{3.0f, -4.0f}));
    // Disable marks are not computed by a load.
    EXPECT_EQ(BarOf(back, 1).m_Disable, (std::array<bool, 2>{false, false}));
    back->Reset();
    EXPECT_TRUE(BarOf(back, 1).m_Disable[0]);
    testing_support::ExpectRecordRoundTrip([&](CGFile& file) { return play->Save(&file); },
                                           [](CGFile& in, CGFile& out) {
                                               int32_t kind = 0;
                                               in.Read(&kind, 4);
                                               MiniGameDriver copy(kKind);
                                               return copy->Load(&in, kv3test::DevicelessRenderer(), nullptr, false) &&
                                                      copy->Save(&out);
                                           });
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
}

// A hand-made record: the common part, then the own fields up to the cell
// counts, with rows, columns and counts as given.
std::vector<uint8_t> Made(int32_t rows, int32_t cols, int32_t cells, int32_t begin, int32_t controls) {
    RecordBuilder b;
    b.Int(kKind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    b.Int(1).Str(u"bars").Vec({0.0f, 0.0f, 0.0f});
    b.Float(-10.0f).Float(-10.0f).Float(10.0f).Float(10.0f).Float(0.0f);
    b.Int(rows).Int(cols).Float(0.7f).Str(u"");
    b.Int(0).Int(0);  // no ball or target geometry
    b.Int(cells);
    for (int32_t i = 0; i < cells && i < 4; ++i) b.Byte(1).Byte(0);
    b.Int(begin).Int(controls);
    return b.Bytes();
}

TEST(ExorbisRecords, RefusedAndAcceptedInput) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool read;
    };
    const Case cases[] = {
        {"a 2 x 2 board", Made(2, 2, 4, 0, 0), true},
        {"rows 0 give no board", Made(0, 2, 0, 0, 0), true},
        {"columns -3 give no board", Made(2, -3, 0, 0, 0), true},
        {"rows above 256", Made(257, 2, 0, 0, 0), false},
        {"a negative cell count", Made(2, 2, -1, 0, 0), false},
        {"cells past the bytes left", Made(2, 2, 1000, 0, 0), false},
        {"controls past the bytes left", Made(2, 2, 4, 0, 1), false},
        {"begin cells past the bytes left", Made(2, 2, 4, 70000, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = MiniGameDriver::FromRecord(c.bytes);
        EXPECT_EQ(static_cast<bool>(play), c.read);
    }
    MiniGameDriver none = MiniGameDriver::FromRecord(Made(-3, 2, 0, 0, 0));
    ASSERT_TRUE(none);
    EXPECT_FALSE(Of(none).HasBoard());
    EXPECT_TRUE(none->Render(kv3test::DevicelessRenderer()));
}

TEST(ExorbisRecords, TheStateRoundTripsOnTwoStreamsAndEveryCutFails) {
    MiniGameDriver play = Designed();
    play.Step(2.0f);
    Of(play).Skip();
    ASSERT_TRUE(Of(play).m_blSolved);
    play->m_nStatePos = 0;
    const testing_support::StateBytes saved =
        kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    // What a restored state holds: the board, the bars with their looks, and
    // no solved flag (play input is taken again).
    MiniGameDriver copy = kv3test::GameFromState(saved, kKind, kv3test::DevicelessRenderer());
    ASSERT_TRUE(copy);
    EXPECT_EQ(Picture(copy), Picture(play));
    EXPECT_FALSE(Of(copy).m_blSolved);
    EXPECT_EQ(copy.CompletionBits(), play.CompletionBits()) << "the base state keeps the flags";
    ASSERT_EQ(Of(copy).m_arrControls.GetCount(), 2);
    EXPECT_TRUE(BarOf(copy, 1).m_Plane[1]);
    EXPECT_EQ(BarOf(copy, 1).m_nInitRow, 0);
}

// A state saved while the winning move still slides holds the solved
// board: the loaded game completes at its first frame instead of waiting
// for a move that no longer can be made.
TEST(ExorbisRecords, AStateSavedDuringTheWinningMoveCompletesOnLoad) {
    MiniGameDriver play = Board();
    AddBar(play, true, 2, 0, 3);
    Lay(play, {".....", ".....", "...ox", ".....", "....."});
    ASSERT_TRUE(Of(play).Move(0, Exorbis::kEnd2));
    play.Step(0.1f);
    ASSERT_FALSE(play.Completed());
    const testing_support::StateBytes saved = testing_support::StateRecordBytes(
        [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); });
    MiniGameDriver copy = kv3test::GameFromState(saved, kKind, kv3test::DevicelessRenderer());
    ASSERT_TRUE(copy);
    copy.Step(0.02f);
    EXPECT_TRUE(copy.Completed());
    EXPECT_FALSE(Of(copy).m_blMoving);
    play.Step(2.0f);
    EXPECT_TRUE(play.Completed()) << "the unsaved game completes at the end of the move";
}

}  // namespace
}  // namespace KV3::exorbistest
