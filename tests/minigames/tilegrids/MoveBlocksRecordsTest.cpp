// The moving blocks puzzle's level record and saved state: round trips,
// cuts, refused counts and sizes, and a cell count other than rows x columns.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"
#include "tests/minigames/tilegrids/MoveBlocksTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::blockstest {
namespace {

using eventtest::RecordBuilder;

// A level record, kind first: the common part, version 1, name "blocks",
// no sound, position (0, 0, 0), a game rect, rows x columns, tiles of 10 x
// 10, unsolved, no geometries; then `models` writes the four button fields
// and `cells` the cell list.
template <class Models, class Cells>
std::vector<uint8_t> Record(int32_t rows, int32_t columns, Models&& models, Cells&& cells) {
    RecordBuilder b;
    b.Int(kKind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    b.Int(1).Str(u"blocks").Str(u"").Vec({0.0f, 0.0f, 0.0f});
    b.Float(-50.0f).Float(-50.0f).Float(50.0f).Float(50.0f).Float(0.0f);
    b.Int(rows).Int(columns).Float(10.0f).Float(10.0f).Byte(false).Int(0).Int(0);
    models(b);
    cells(b);
    return b.Bytes();
}

void NoModels(RecordBuilder& b) { b.Int(0).Int(0).Int(0).Int(0); }

// `count` cells written as (current, initial, solved) = (2, 0, 2) each,
// but only `written` of them present.
auto Cells(int32_t count, int32_t written) {
    return [=](RecordBuilder& b) {
        b.Int(count);
        for (int32_t i = 0; i < written; ++i) b.Int(M).Int(E).Int(M);
    };
}

// A 2 x 3 puzzle with looks, a sound name and one block pushed.
MiniGameDriver Designed() {
    MiniGameDriver play = Grid(2, 3, {E, M, S, M, E, M}, {M, E, S, E, M, M});
    kv3test::Counted<CGExpSimpleGeometryR> look = kv3test::QuadGeometry({-5.0f, -5.0f, 5.0f, 5.0f, 0.0f});
    EXPECT_TRUE(play.Set(u"m_pGeomCellStatic", kv3test::ObjectValue(look.get())));
    EXPECT_TRUE(play.Set(u"m_pGeomCellMovable", kv3test::ObjectValue(look.get())));
    EXPECT_TRUE(play.Set(u"m_strSndMoveFilename", kv3test::FileValue(u"push.ogg")));
    Of(play).Push(Blocks::kLeft, 0);
    return play;
}

TEST(MoveBlocksRecords, TheRecordRoundTripsAndEveryCutFails) {
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    Blocks& blocks = Of(back);
    EXPECT_EQ(blocks.GetRows(), 2);
    EXPECT_EQ(blocks.GetColumns(), 3);
    EXPECT_EQ(Current(back), Current(play));
    EXPECT_TRUE(blocks.m_pGeomCellStatic);
    EXPECT_EQ(eventtest::Narrow(blocks.m_strSndMoveFilename.GetText()), "push.ogg");
    ASSERT_EQ(blocks.m_Buttons[Blocks::kLeft].size(), 2u) << "laid out after the load";
    EXPECT_TRUE(blocks.m_Buttons[Blocks::kLeft][0]->HitTest(40.0f, -10.0f, nullptr)) << "model looks were read";
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
}

TEST(MoveBlocksRecords, ACellCountOtherThanRowsTimesColumnsIsKeptAndBounded) {
    // Two rows of two, five cells: the fifth joins only the win test.
    MiniGameDriver play = MiniGameDriver::FromRecord(Record(2, 2, NoModels, Cells(5, 5)));
    ASSERT_TRUE(play);
    Blocks& blocks = Of(play);
    ASSERT_EQ(blocks.m_arrCells.size(), 5u);
    blocks.m_arrCells[4].m_nSolved = S;
    play.Command(13);
    EXPECT_EQ(blocks.m_arrCells[4].m_nCurrent, S);
    play->Reset();
    EXPECT_EQ(blocks.m_arrCells[4].m_nCurrent, E) << "Init restored it";
    blocks.m_arrCells[4].m_nCurrent = M;
    blocks.m_arrCells[3].m_nCurrent = E;
    EXPECT_TRUE(blocks.Push(Blocks::kRight, 1));
    EXPECT_EQ(blocks.m_arrCells[4].m_nCurrent, M) << "never pushed";
    // Three cells on a 2 x 2 grid: the missing cell is never touched.
    MiniGameDriver shorter = MiniGameDriver::FromRecord(Record(2, 2, NoModels, Cells(3, 3)));
    ASSERT_TRUE(shorter);
    Of(shorter).m_arrCells[0].m_nCurrent = E;
    EXPECT_TRUE(Of(shorter).Push(Blocks::kUp, 0));
    EXPECT_FALSE(Of(shorter).Push(Blocks::kUp, 1));
    EXPECT_EQ(Current(shorter), (std::vector<int32_t>{M, M, E}));
    kv3test::Counted<CGExpSimpleGeometryR> look = kv3test::QuadGeometry({-5.0f, -5.0f, 5.0f, 5.0f, 0.0f});
    shorter.Set(u"m_pGeomCellMovable", kv3test::ObjectValue(look.get()));
    EXPECT_TRUE(shorter->Render(kv3test::DevicelessRenderer()));
    // No cell: the grid is built empty.
    MiniGameDriver none = MiniGameDriver::FromRecord(Record(2, 3, NoModels, Cells(0, 0)));
    ASSERT_TRUE(none);
    EXPECT_EQ(Current(none), std::vector<int32_t>(6, E));
}

TEST(MoveBlocksRecords, RefusedRecordsFailWhole) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const auto buttonWithCount = [](int32_t count) {
        return [=](RecordBuilder& b) {
            b.Int(1).Int(1).Vec({0.0f, 0.0f, 0.0f}).Int(count);
            for (int32_t i = 0; i < 7; ++i) b.Int(0);
            b.Int(0).Int(0).Int(0);
        };
    };
    const Case cases[] = {
        {"cells past the bytes", Record(2, 2, NoModels, Cells(4, 3))},
        {"cells -1", Record(2, 2, NoModels, Cells(-1, 0))},
        {"cells 2^31-1", Record(2, 2, NoModels, Cells(0x7FFFFFFF, 1))},
        {"rows 100,000", Record(100000, 2, NoModels, Cells(0, 0))},
        {"columns -1", Record(2, -1, NoModels, Cells(0, 0))},
        {"a button of count 7", Record(1, 1, buttonWithCount(7), Cells(1, 1))},
        {"a cell value at the int32 end", Record(1, 1, NoModels, [](RecordBuilder& b) {
             b.Int(1).Int(INT32_MAX).Int(E).Int(M);
         })},
        {"a static look of kind 2", [] {
             RecordBuilder b;
             b.Int(kKind);
             objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
             b.Int(1).Str(u"blocks").Str(u"").Vec({0.0f, 0.0f, 0.0f});
             b.Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f);
             b.Int(1).Int(1).Float(10.0f).Float(10.0f).Byte(false).Int(1).Int(2);
             return b.Bytes();
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(MiniGameDriver::FromRecord(c.bytes));
        MiniGameDriver play = Designed();
        CGMemFile file(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(file, c.bytes, c.bytes.size());
        int32_t kind = 0;
        file.Read(&kind, 4);
        EXPECT_FALSE(play->Load(&file, nullptr, nullptr, false));
        EXPECT_EQ(Of(play).GetRows(), 2) << "the settings are left as they were";
        EXPECT_EQ(eventtest::Narrow(play->GetName()), "mg_move_blocks_");
        EXPECT_TRUE(play.Set(u"m_nCols", kv3test::IntValue(4)));
        EXPECT_EQ(Of(play).m_arrCells.size(), 8u);
    }
    EXPECT_TRUE(MiniGameDriver::FromRecord(Record(1, 1, buttonWithCount(4), Cells(1, 1))));
}

TEST(MoveBlocksRecords, TheStateGoesToTwoStreamsWithTheButtonsAfterTheOwner) {
    MiniGameDriver play = Designed();
    play.Command(13);
    play->m_nStatePos = 0;
    const testing_support::StateBytes bytes =
        kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    // The second stream: version, the two looks, then four button parts of
    // version 1 and count 4 each, ending with the last button's slots.
    ASSERT_GE(bytes.second.size(), 8u);
    EXPECT_EQ(bytes.second[0], 1);
    EXPECT_EQ(bytes.second[4], 1) << "the static look's present word";
    // The state restores the solved board and the buttons.
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(state, bytes.first, bytes.first.size());
    testing_support::RecordKitFill(second, bytes.second, bytes.second.size());
    int32_t kind = 0;
    state.Read(&kind, 4);
    MiniGameDriver copy(kKind);
    ASSERT_TRUE(copy->LoadState(&state, &second, kv3test::DevicelessRenderer(), nullptr, false));
    EXPECT_TRUE(Of(copy).m_blSolved);
    EXPECT_EQ(Current(copy), Current(play));
    ASSERT_EQ(Of(copy).m_Buttons[Blocks::kDown].size(), 3u);
    EXPECT_TRUE(Of(copy).m_Buttons[Blocks::kDown][0]->HitTest(-20.0f, -30.0f, nullptr));
}

}  // namespace
}  // namespace KV3::blockstest
