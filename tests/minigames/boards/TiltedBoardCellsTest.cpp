// The marble and box boards on their tilted board: rows and columns bounded
// to 256 in records and properties, and the piece on a cell found
// through the cell index, which follows moves and list changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/boards/CGGameKlarblesLevelObject.h"
#include "minigames/boards/CGGameMultiOrboxLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/support/MiniGameDrawKit.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using Boxes = CGGameMultiOrboxLevelObject;
using Marbles = CGGameKlarblesLevelObject;

CTiltedBoard& BoardOf(MiniGameDriver& play) {
    if (auto* boxes = play.As<Boxes>()) return boxes->m_Board;
    return play.As<Marbles>()->m_Board;
}

TEST(TiltedBoardCells, RowsAndColumnsStayWithin256) {
    struct Case {
        int32_t side;
        bool taken;
    };
    // A negative side would make a board's last row or column below -1 (the
    // sliding boxes clamp saved places to 0 .. side - 1, which overflows at
    // the int32 end).
    const Case cases[] = {{256, true}, {0, true}, {-1, false}, {257, false}, {0x7FFFFFFF, false}, {INT32_MIN, false}};
    for (const int32_t kind : {Boxes::kKind, Marbles::kKind}) {
        for (const Case& c : cases) {
            MiniGameDriver play(kind);
            EXPECT_EQ(play.Set(u"m_nRowsCnt", kv3test::IntValue(c.side)), c.taken) << kind << ": rows " << c.side;
            EXPECT_EQ(play.Set(u"m_nColsCnt", kv3test::IntValue(c.side)), c.taken) << kind << ": columns " << c.side;
            // Records holding the size as rows, then as columns, read back.
            for (const bool rows : {true, false}) {
                BoardOf(play).rows = rows ? c.side : 4;
                BoardOf(play).cols = rows ? 4 : c.side;
                MiniGameDriver back = MiniGameDriver::FromRecord(play.Record());
                EXPECT_EQ(static_cast<bool>(back), c.taken) << kind << ": " << (rows ? "rows " : "columns ") << c.side;
            }
        }
    }
}

// The first of two boxes on one cell is the one found; removing an element
// from the list renumbers what the cells hold.
TEST(TiltedBoardCells, TheBoxOnACellFollowsMovesAndTheList) {
    MiniGameDriver play(Boxes::kKind);
    const int32_t cells[][2] = {{1, 1}, {1, 1}, {2, 3}};
    for (const auto& cell : cells) {
        const int32_t i = play.AddElement(u"m_arrElements");
        play.SetElement(u"m_arrElements", i, u"m_nInitX", kv3test::IntValue(cell[0]));
        play.SetElement(u"m_arrElements", i, u"m_nInitY", kv3test::IntValue(cell[1]));
    }
    play->Reset();
    Boxes& boxes = *play.As<Boxes>();
    EXPECT_EQ(boxes.FindElementAt(1, 1), 0);
    EXPECT_EQ(boxes.FindElementAt(2, 3), 2);
    EXPECT_EQ(boxes.FindElementAt(0, 0), -1);
    EXPECT_EQ(boxes.FindElementAt(4, 0), -2);
    ASSERT_TRUE(play->RemoveArrayElement(u"m_arrElements", 0));
    EXPECT_EQ(boxes.FindElementAt(1, 1), 0);
    EXPECT_EQ(boxes.FindElementAt(2, 3), 1);
    // A board made smaller keeps only the cells that remain.
    ASSERT_TRUE(play.Set(u"m_nRowsCnt", kv3test::IntValue(3)));
    EXPECT_EQ(boxes.FindElementAt(2, 3), -2);
    EXPECT_EQ(boxes.FindElementAt(1, 1), 0);
}

using TiltedBoardDraw = kv3test::MiniGameDrawTest;

// A drawing asks every cell of the board for the box on it: the largest
// board a record may hold, read back with a box on each of its two far
// corner cells, draws those two boxes and nothing else.
TEST_F(TiltedBoardDraw, TheLargestBoardARecordHoldsDrawsTheBoxesOnItsFarCorners) {
    ASSERT_TRUE(Create());
    MiniGameDriver play(Boxes::kKind);
    constexpr int32_t kSide = CTiltedBoard::kMaxSide;
    ASSERT_TRUE(play.Set(u"m_nRowsCnt", kv3test::IntValue(kSide)));
    ASSERT_TRUE(play.Set(u"m_nColsCnt", kv3test::IntValue(kSide)));
    play.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 10.0f * kSide, 10.0f * kSide, 0.0f}));
    const uint32_t colours[] = {0x112233u, 0x445566u};
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t cell = i == 0 ? 0 : kSide - 1;
        ASSERT_EQ(play.AddElement(u"m_arrElements"), i);
        play.SetElement(u"m_arrElements", i, u"m_nInitX", kv3test::IntValue(cell));
        play.SetElement(u"m_arrElements", i, u"m_nInitY", kv3test::IntValue(cell));
        play.SetElement(u"m_arrElements", i, u"m_nTrueX", kv3test::IntValue(1));
        play.SetElement(u"m_arrElements", i, u"m_nTrueY", kv3test::IntValue(1));
        ASSERT_TRUE(play.SetElement(u"m_arrElements", i, u"m_blUseStatic", kv3test::BoolValue(true)));
        kv3test::Counted<CGExpSimpleGeometryR> look = Look(0xFF000000u | colours[i]);
        ASSERT_TRUE(play.As<Boxes>()->m_arrElements.GetItems()[i]->m_pStatic->SetProperty(
            u"m_pGeomNorm", kv3test::ObjectValue(look.get())));
    }
    play->Reset();
    MiniGameDriver back = MiniGameDriver::FromRecord(play.Record(), renderer.get());
    ASSERT_TRUE(back);
    back->OnLoadResources();  // as its frame does once the level is read
    EXPECT_EQ(DrawnPieces(back), (std::vector<uint32_t>{colours[0], colours[1]}));
}

}  // namespace
}  // namespace KV3
