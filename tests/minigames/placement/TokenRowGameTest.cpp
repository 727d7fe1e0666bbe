// The token row with slides played through the mini-game driver: the
// empty place, moves of one and two places, refused clicks, completion at
// the end of the slide, a designer start won by a breadth-first search,
// and the skip.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/minigames/placement/TokenRowTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"

namespace KV3::tokenrowtest {
namespace {

TEST(TokenRowGame, TheEmptyPlaceAndTheOpenCountComeFromTheStarts) {
    struct Case {
        std::vector<int32_t> starts;
        int32_t empty;
        int32_t open;
    };
    for (const Case& c : {Case{{2, 0, 5, 1, 4}, 3, 4}, Case{{0, 1, 2, 3, 4}, 5, 0}, Case{{}, 0, 0},
                          Case{{1, 0}, 2, 2}}) {
        MiniGameDriver game = TokenRow(c.starts);
        game.NewGame(1);
        EXPECT_EQ(game.As<Row>()->m_nEmptyTileIndex, c.empty);
        EXPECT_EQ(game.As<Row>()->m_nOpenCount, c.open);
        EXPECT_EQ(game.Get(u"m_nEmptyTileIndex").m_nValue, c.empty);
        EXPECT_EQ(game->CapturesMouse(), c.open != 0);
    }
}

TEST(TokenRowGame, ADesignerStartIsWonByTheSearchedMovesAtTheEndOfTheLastSlide) {
    const std::vector<int32_t> start = {2, 0, 5, 1, 4};
    MiniGameDriver game = TokenRow(start);
    game.NewGame(1);
    const std::vector<int32_t> moves = Solve(start);
    ASSERT_FALSE(moves.empty());
    for (size_t i = 0; i < moves.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "move " << i << ": tile " << moves[i]);
        const CGVector2 at = PlaceAt(game, PlaceOf(game, moves[i]));
        const MiniGameDriver::Press press = game.Click(at.x, at.y);
        EXPECT_TRUE(press.taken);
        EXPECT_FALSE(game.PressAt(at.x, at.y).taken) << "clicks wait for the slide";
        game.Step(0.2f);
        EXPECT_EQ(game.CompletionBits(), 0u);
        game.Step(0.15f);
    }
    EXPECT_EQ(game.CompletionBits(), 0x1u);
    EXPECT_EQ(game.As<Row>()->m_nOpenCount, 0);
    EXPECT_FALSE(game->CapturesMouse());
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(PlaceOf(game, k), k);
}

TEST(TokenRowGame, TilesOneOrTwoPlacesAwayMoveAndThreeAwayStay) {
    // Places: tile 1 on 0, 3 on 1, 0 on 2, empty 3, 4 on 4, 2 on 5.
    MiniGameDriver game = TokenRow({2, 0, 5, 1, 4});
    auto* row = game.As<Row>();
    game.NewGame(1);
    const CGVector2 far = PlaceAt(game, 0);
    EXPECT_TRUE(game.Click(far.x, far.y).taken) << "taken, though refused";
    EXPECT_EQ(PlaceOf(game, 1), 0);
    EXPECT_FALSE(row->m_blSliding);
    // A jump of two over the tile between: tile 3 from place 1 to 3.
    const CGVector2 jump = PlaceAt(game, 1);
    EXPECT_TRUE(game.Click(jump.x, jump.y).taken);
    EXPECT_EQ(PlaceOf(game, 3), 3);
    EXPECT_EQ(row->m_nEmptyTileIndex, 1);
    EXPECT_EQ(row->m_nOpenCount, 3) << "tile 3 arrived home";
    EXPECT_EQ(row->m_nSlidingTile, 3);
    const CGVector3 a = row->PlacePoint(1);
    const CGVector3 b = row->PlacePoint(3);
    EXPECT_FLOAT_EQ(row->m_vSlideOffset.x, a.x - b.x);
    game.Step(0.35f);
    EXPECT_FALSE(row->m_blSliding);
    EXPECT_EQ(row->m_vSlideOffset, (CGVector3{}));
    // Leaving a true place counts again.
    const CGVector2 back = PlaceAt(game, 3);
    game.Click(back.x, back.y);
    EXPECT_EQ(row->m_nOpenCount, 4);
    // Hovering stops during a slide; after it only tiles that may move hover.
    game.Step(0.35f);
    const CGVector2 hover = PlaceAt(game, 1);
    game.MoveTo(hover.x, hover.y);
    EXPECT_EQ(row->m_pHovered.Peek(), row->m_arrTiles.GetItems()[3]);
    const CGVector2 far3 = PlaceAt(game, 0);
    game.MoveTo(far3.x, far3.y);
    EXPECT_EQ(row->m_pHovered.Peek(), row->m_arrTiles.GetItems()[3]) << "tile 1 on 0 is three away";
    const CGVector2 off = PlaceAt(game, 3);
    game.MoveTo(off.x, off.y);
    EXPECT_FALSE(row->m_pHovered) << "no tile on the empty place";
    game.MoveTo(hover.x, hover.y);
    game.Leave(0.0f, 0.0f);
    EXPECT_FALSE(row->m_pHovered);
}

TEST(TokenRowGame, ASolvedStartCompletesOnlyBySkipAndSkipSolvesAnOpenOne) {
    MiniGameDriver solved = TokenRow({0, 1, 2, 3, 4});
    solved.NewGame(1);
    const CGVector2 at = PlaceAt(solved, 4);
    EXPECT_FALSE(solved.Click(at.x, at.y).taken);
    solved.Step(1.0f);
    EXPECT_EQ(solved.CompletionBits(), 0u);
    solved.Button(u"btn_skip");
    EXPECT_EQ(solved.CompletionBits(), 0x1u);

    MiniGameDriver game = TokenRow({2, 0, 5, 1, 4});
    game.NewGame(1);
    EXPECT_TRUE(game.CommandText(nullptr));
    EXPECT_EQ(game.CompletionBits(), 0x1u);
    EXPECT_EQ(game.As<Row>()->m_nOpenCount, 0);
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(PlaceOf(game, k), k);
    EXPECT_EQ(game.As<Row>()->m_nEmptyTileIndex, 3) << "the skip leaves the empty place";
}

// Plays the designer start up to the winning slide, reloads it through
// `reloaded` and expects the loaded game to complete when the slide ends; a
// start that is already solved, reloaded, stays open.
void ExpectTheWinningSlideEndsAfter(MiniGameDriver (*reloaded)(MiniGameDriver&)) {
    const std::vector<int32_t> start = {2, 0, 5, 1, 4};
    MiniGameDriver game = TokenRow(start);
    game.NewGame(1);
    for (int32_t tile : Solve(start)) {
        game.Step(1.0f);
        const CGVector2 at = PlaceAt(game, PlaceOf(game, tile));
        game.Click(at.x, at.y);
    }
    game.Step(0.1f);
    ASSERT_EQ(game.CompletionBits(), 0u);
    MiniGameDriver copy = reloaded(game);
    ASSERT_TRUE(copy);
    copy.Step(0.5f);
    EXPECT_EQ(copy.CompletionBits(), 0x1u);

    MiniGameDriver solved = TokenRow({0, 1, 2, 3, 4});
    solved.NewGame(1);
    MiniGameDriver solvedCopy = reloaded(solved);
    ASSERT_TRUE(solvedCopy);
    solvedCopy.Step(1.0f);
    EXPECT_EQ(solvedCopy.CompletionBits(), 0u);
}

// A game saved (as a state or as its level record) during the slide of its
// winning move completes after the load when that slide ends; a start that
// is already solved still does not.
TEST(TokenRowGame, AGameSavedDuringTheWinningSlideCompletesAfterTheLoad) {
    namespace kit = testing_support;
    auto fromState = [](MiniGameDriver& game) {
        const kit::StateBytes saved =
            kit::StateRecordBytes([&](CGFile& state, CGFile& second) { return game->SaveState(&state, &second); });
        return kv3test::GameFromState(saved, Row::kKind, nullptr);
    };
    auto fromRecord = [](MiniGameDriver& game) { return game.Reloaded(); };
    SCOPED_TRACE("the saved state");
    ExpectTheWinningSlideEndsAfter(fromState);
    SCOPED_TRACE("the level record");
    ExpectTheWinningSlideEndsAfter(fromRecord);
}

}  // namespace
}  // namespace KV3::tokenrowtest
