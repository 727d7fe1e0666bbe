// The chain-reaction puzzle: layout from the game origin, the chain rule,
// a scripted win, skip and reset, and its records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "tests/minigames/cellgrids/ChainReactionTestSupport.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"

namespace KV3::chaintest {
namespace {

using celltest::Held;

bool Checked(MiniGameDriver& game, int32_t cell) {
    return game.As<Game>()->m_arrPuzzle.GetItems()[cell]->m_blChecked;
}

TEST(ChainReaction, TheScriptedPathChecksEveryCellAndTheEighthClickCompletes) {
    MiniGameDriver game = Chain();
    auto* chain = game.As<Game>();
    ASSERT_TRUE(Checked(game, 0)) << "cell 0 starts checked";
    for (int32_t step = 0; step < 8; ++step) {
        EXPECT_EQ(game.CompletionBits(), 0u) << "before click " << step;
        const MiniGameDriver::Press press = game.Click(X(kPath[step]), Y(kPath[step]));
        EXPECT_TRUE(press.taken);
        EXPECT_TRUE(press.captured);
        EXPECT_TRUE(Checked(game, kPath[step])) << "step " << step;
        EXPECT_EQ(chain->m_nCurrentCell, static_cast<uint32_t>(kPath[step]));
    }
    EXPECT_EQ(chain->m_nCheckedCount, 9u);
    EXPECT_TRUE(game.Completed());
    EXPECT_TRUE(chain->m_blSolved);
    EXPECT_TRUE(game.CommandText(u"reset"));
    for (int32_t cell = 0; cell < 9; ++cell) EXPECT_TRUE(Checked(game, cell)) << "reset after completion does nothing";
}

TEST(ChainReaction, TheChainRuleWantsTheSameRowOrColumnAndTheSameTypeOrColour) {
    // Cell 8 matches cell 0 in both but lies in another row and column;
    // cell 2 shares only the colour; cell 6 (same column) shares nothing.
    Look looks[9];
    for (Look& look : looks) look = {9, 9};
    looks[0] = {0, 0};
    looks[8] = {0, 0};
    looks[2] = {5, 0};
    MiniGameDriver game = Chain(looks);
    auto* chain = game.As<Game>();
    EXPECT_TRUE(game.PressAt(X(8), Y(8)).taken) << "an illegal click is still taken";
    EXPECT_FALSE(Checked(game, 8));
    EXPECT_TRUE(game.PressAt(X(6), Y(6)).taken);
    EXPECT_FALSE(Checked(game, 6));
    EXPECT_TRUE(game.PressAt(X(2), Y(2)).taken);
    EXPECT_TRUE(Checked(game, 2));
    EXPECT_EQ(chain->m_nCurrentCell, 2u);
    EXPECT_FALSE(game.PressAt(kPos.x + 400.0f, Y(0)).taken) << "off every cell";
}

TEST(ChainReaction, CellsAreLaidOutFromTheGameOriginWithTheMatrixSizeAndMargins) {
    MiniGameDriver game = Chain();
    auto* chain = game.As<Game>();
    game.Set(u"m_rcCellMatrix", kv3test::RectValue({100.0f, 100.0f, 400.0f, 400.0f, 0.0f}));
    EXPECT_FLOAT_EQ(chain->m_arrPuzzle.GetItems()[0]->m_vPos.x, 50.0f);
    EXPECT_FLOAT_EQ(chain->m_arrPuzzle.GetItems()[4]->m_vPos.y, 150.0f);
    game.Set(u"m_fMarginH", kv3test::FloatValue(30.0f));
    EXPECT_FLOAT_EQ(chain->m_fCellSizeX, 90.0f);
    // margin + c x size + (size - margin) / 2
    EXPECT_FLOAT_EQ(chain->m_arrPuzzle.GetItems()[1]->m_vPos.x, 30.0f + 90.0f + 30.0f);
    EXPECT_TRUE(Checked(game, 0)) << "the layout keeps the chain";
    game.Set(u"m_dwNumColumns", kv3test::IntValue(2));
    EXPECT_FLOAT_EQ(chain->m_arrPuzzle.GetItems()[2]->m_vPos.y, 50.0f + 100.0f * 1.0f * 1.0f);
}

TEST(ChainReaction, SkipChecksEveryCellAndResetRestartsAnOpenChain) {
    MiniGameDriver game = Chain();
    auto* chain = game.As<Game>();
    ASSERT_TRUE(game.Click(X(2), Y(2)).taken);
    ASSERT_TRUE(game.CommandText(u"reset"));
    EXPECT_FALSE(Checked(game, 2));
    EXPECT_EQ(chain->m_nCheckedCount, 1u);
    EXPECT_EQ(chain->m_nCurrentCell, 0u);
    EXPECT_TRUE(game.Command(13));
    for (int32_t cell = 0; cell < 9; ++cell) EXPECT_TRUE(Checked(game, cell));
    EXPECT_TRUE(game.Completed());
    EXPECT_EQ(game->m_nFlags & 0xC1u, 0xC1u);
}

TEST(ChainReaction, NoColumnsLeaveLayoutAndTheChainRuleDoingNothing) {
    MiniGameDriver game = Chain();
    auto* chain = game.As<Game>();
    ASSERT_TRUE(game.Set(u"m_dwNumColumns", kv3test::IntValue(0)));
    EXPECT_TRUE(game.PressAt(X(2), Y(2)).taken);
    EXPECT_FALSE(Checked(game, 2));
    EXPECT_EQ(chain->m_nCheckedCount, 1u);
    game->Reset();
    EXPECT_TRUE(Checked(game, 0));
}

// A game with a marker, scenery (one entry without geometry), two cells
// with animations and sounds named.
MiniGameDriver Dressed() {
    MiniGameDriver game = Chain();
    Held<CGExpSimpleGeometryR> marker = placetest::Piece(0.0f, 0.0f);
    game.Set(u"m_pMarkerGeometry", kv3test::ObjectValue(marker.get()));
    game.Set(u"m_strSndFilename", kv3test::StringValue(u"check.ogg"));
    const int32_t scenery = game.AddElement(u"m_arrEnvGeometry");
    Held<CGExpSimpleGeometryR> frame = placetest::Piece(5.0f, 5.0f);
    game.SetElement(u"m_arrEnvGeometry", scenery, u"m_pGeometry", kv3test::ObjectValue(frame.get()));
    game.SetElement(u"m_arrEnvGeometry", scenery, u"m_vPos", kv3test::VectorValue({1.0f, 2.0f, 3.0f}));
    game.AddElement(u"m_arrEnvGeometry");
    Held<CGSpriteAnimation> on = celltest::ShortAnimation();
    Held<CGSpriteAnimation> off = celltest::ShortAnimation(3);
    game.SetElement(u"m_arrPuzzle", 4, u"m_pCheckedAnim", kv3test::ObjectValue(on.get()));
    game.SetElement(u"m_arrPuzzle", 4, u"m_pUncheckedAnim", kv3test::ObjectValue(off.get()));
    game.SetElement(u"m_arrPuzzle", 4, u"m_blDrawFiltered", kv3test::BoolValue(true));
    game.SetElement(u"m_arrPuzzle", 4, u"m_fTimeFactor", kv3test::FloatValue(2.0f));
    return game;
}

TEST(ChainReaction, CellAnimationsRunOncePerFrameAtTheirTimeFactor) {
    MiniGameDriver game = Dressed();
    CGSpriteAnimation* unchecked = game.As<Game>()->m_arrPuzzle.GetItems()[4]->m_pUncheckedAnim.Peek();
    ASSERT_NE(unchecked, nullptr);
    ASSERT_EQ(unchecked->GetCurrentFrameIndex(), 0);
    game->Update(1, 0.06f);
    EXPECT_EQ(unchecked->GetCurrentFrameIndex(), 1) << "0.06 s at the factor 2 passes the first 0.1 s frame";
    game->Update(1, 0.06f);
    EXPECT_EQ(unchecked->GetCurrentFrameIndex(), 1) << "the same frame again advances nothing";
    game->Update(2, 0.06f);
    EXPECT_EQ(unchecked->GetCurrentFrameIndex(), 2);
}

TEST(ChainReaction, RecordsAndStatesReadBackToTheSameBytesAndCutsAreRefused) {
    MiniGameDriver game = Dressed();
    celltest::ExpectRecordHolds(game);
    celltest::ExpectStateHolds(*game.get());
    MiniGameDriver back = game.Reloaded(placetest::GeometryRenderer());
    auto* chain = back.As<Game>();
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->m_arrEnvGeometry.GetCount(), 2) << "an entry without geometry keeps its place";
    EXPECT_EQ(chain->m_arrEnvGeometry.GetItems()[0]->m_vPos.z, 3.0f);
    EXPECT_FALSE(chain->m_arrEnvGeometry.GetItems()[1]->m_pGeometry);
    EXPECT_TRUE(chain->m_pMarkerGeometry);
    EXPECT_TRUE(chain->m_arrPuzzle.GetItems()[4]->m_pCheckedAnim);
    EXPECT_EQ(chain->m_arrPuzzle.GetItems()[4]->m_fTimeFactor, 2.0f);
}

// A level record of a chain under way (version 2) keeps the chain and its
// end, and the loaded game is won by the rest of the path; a game at its
// start writes version 1, and a version-1 record starts again from cell 0.
TEST(ChainReaction, ARecordOfAChainUnderWayGoesOnAndAVersionOneRecordStartsAgain) {
    MiniGameDriver game = Chain();
    EXPECT_EQ(celltest::OwnRecordVersion(game.Record(), u"chainreaction_"), 1);
    ASSERT_TRUE(game.Click(X(2), Y(2)).taken);
    const std::vector<uint8_t> record = game.Record();
    const size_t own = celltest::OwnRecordStart(record, u"chainreaction_");
    EXPECT_EQ(celltest::OwnRecordVersion(record, u"chainreaction_"), 2);
    MiniGameDriver back = MiniGameDriver::FromRecord(record);
    ASSERT_TRUE(back);
    EXPECT_TRUE(Checked(back, 2));
    EXPECT_EQ(back.As<Game>()->m_nCurrentCell, 2u);
    EXPECT_EQ(back.As<Game>()->m_nCheckedCount, 2u);
    EXPECT_EQ(back.Record(), record);
    for (size_t step = 1; step < std::size(kPath); ++step) back.Click(X(kPath[step]), Y(kPath[step]));
    EXPECT_TRUE(back.Completed());

    std::vector<uint8_t> old = celltest::Patched(record, own, 1);
    old.resize(old.size() - 8);
    MiniGameDriver early = MiniGameDriver::FromRecord(old);
    ASSERT_TRUE(early);
    EXPECT_TRUE(Checked(early, 0));
    EXPECT_FALSE(Checked(early, 2));
    EXPECT_EQ(early.As<Game>()->m_nCheckedCount, 1u);
}

// A game saved in the middle of the chain goes on from the chain's end and
// is won by the rest of the path; a state of version 1, which has no end
// stored, starts the chain at cell 0.
TEST(ChainReaction, ASavedGameGoesOnFromTheEndOfItsChain) {
    MiniGameDriver game = Chain();
    for (int32_t step = 0; step < 3; ++step) ASSERT_TRUE(game.Click(X(kPath[step]), Y(kPath[step])).taken);
    for (bool second : {true, false}) {
        SCOPED_TRACE(second);
        const celltest::SavedState saved = celltest::SaveState(*game.get(), second);
        MiniGameDriver back = celltest::FromState(saved, second);
        ASSERT_TRUE(back);
        EXPECT_EQ(back.As<Game>()->m_nCurrentCell, 3u);
        for (int32_t step = 3; step < 8; ++step) back.Click(X(kPath[step]), Y(kPath[step]));
        EXPECT_TRUE(back.Completed());

        celltest::SavedState old = saved;
        const size_t own = celltest::OwnRecordStart(old.state, u"chainreaction_");
        const int32_t version = 1;
        std::memcpy(old.state.data() + own, &version, 4);
        old.state.resize(old.state.size() - 4);
        MiniGameDriver early = celltest::FromState(old, second);
        ASSERT_TRUE(early);
        EXPECT_EQ(early.As<Game>()->m_nCurrentCell, 0u);
        EXPECT_EQ(early.As<Game>()->m_nCheckedCount, 4u);
    }
}

TEST(ChainReaction, BadCountsSidesAndCellRecordsRefuseTheRecord) {
    MiniGameDriver game = Chain();
    const std::vector<uint8_t> bytes = game.Record();
    const size_t own = celltest::OwnRecordStart(bytes, u"chainreaction_");
    // version, name (4 + 28), position, game rect, draw-rect word, matrix
    const size_t columns = own + 4 + 32 + 12 + 20 + 4 + 20;
    // rows, margins, two effect words, two empty names, marker word,
    // scenery count, then the cell count
    const size_t cells = columns + 8 + 8 + 8 + 8 + 4 + 4;
    ASSERT_TRUE(celltest::Accepted(bytes));
    EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, columns, 300)));
    EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, columns + 4, 257)));
    for (int32_t count : {-1, 65537, 0x7FFFFFFF, 10}) {
        EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, cells, count))) << count;
    }
    // The first cell's checked-animation word set, with no animation after it.
    const size_t firstAnimation = cells + 4 + 12 + 12 + 8 + 24 + 4;
    EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, firstAnimation, 1)));
    EXPECT_TRUE(celltest::Accepted(celltest::Patched(bytes, cells + 4 + 12 + 12, 7))) << "a cell's type";
    // A marker word set before bytes that hold no geometry of kind 1.
    EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, cells - 8, 1)));
    EXPECT_FALSE(celltest::Accepted(celltest::Patched(celltest::Patched(bytes, cells - 8, 1), cells - 4, 2)));
}

}  // namespace
}  // namespace KV3::chaintest
