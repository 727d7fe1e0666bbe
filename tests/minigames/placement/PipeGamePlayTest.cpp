// The pipe games played through the mini-game driver: seeded starts won by
// clicks, overlapping pieces, reopening, refused presses and the skip.
#include <gtest/gtest.h>

#include <cstdint>

#include "minigames/placement/CGGamePipeExtLevelObject.h"
#include "minigames/placement/CGGamePipeLevelObject.h"
#include "scene/LevelObjectFlags.h"
#include "tests/minigames/placement/PipeGameTestSupport.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3::pipetest {
namespace {

using kv3test::MiniGameDriver;
using placetest::Held;
using placetest::Piece;

// The four pieces start on nonzero sectors and a click moves its piece one sector on, wrapping to
// 0 at 4, so a piece starting at sector s takes 4 - s clicks. Six clicks in all mean that the
// starts drawn from seed 1 sum to 10. Any change to how starts are drawn from the seed changes
// these numbers.
TEST(PipeGamePlay, SeedOneIsWonBySixClicksAndTheLastLetsTheMouseGo) {
    MiniGameDriver game = PipeGame({0.0f, 0.0f, 0.0f, 0.0f});
    auto* pipe = game.As<CGGamePipeLevelObject>();
    game.NewGame(1);
    ASSERT_EQ(pipe->m_nOpenCount, 4);
    int32_t clicks = 0;
    for (int32_t i = 0; i < 4; ++i) {
        const uint32_t start = pipe->m_arrPieces[i].m_nSector;
        for (uint32_t k = start; k < 4; ++k) {
            EXPECT_EQ(game.CompletionBits(), 0u) << "before click " << clicks;
            const MiniGameDriver::Press press = game.Click(SceneX(40.0f + 60.0f * i), SceneY(40.0f));
            ++clicks;
            EXPECT_TRUE(press.taken);
            // Taking a press and capturing the mouse are separate results: the sixth click is
            // still taken, but it brings the open count to 0, and a game with no open piece stops
            // capturing.
            EXPECT_EQ(press.captured, clicks < 6) << "click " << clicks;
        }
        EXPECT_EQ(pipe->m_arrPieces[i].m_nSector, 0u);
    }
    EXPECT_EQ(clicks, 6);
    EXPECT_EQ(pipe->m_nOpenCount, 0);
    EXPECT_EQ(game.CompletionBits(), 0x1u);
    EXPECT_TRUE(game.Completed());
    EXPECT_FALSE(game.PressAt(SceneX(40.0f), SceneY(40.0f)).taken) << "a solved game refuses presses";
    // The refused press must leave the first piece alone; a turn here would move it to sector 1
    // and reopen a won game.
    EXPECT_EQ(pipe->m_arrPieces[0].m_nSector, 0u);
}

// An extended piece is solved at turn 0, and a symmetric one at turn 2 as well, so a seed can
// leave pieces solved from the start: here two of the four are open. The first needs three clicks
// to come round to turn 0, the second just one.
TEST(PipeGamePlay, SeedOneOfTheExtendedGameIsWonByTurningTheFirstTwoPieces) {
    MiniGameDriver game = PipeExtGame({0.0f, 0.0f, 0.0f, 0.0f});
    auto* ext = game.As<CGGamePipeExtLevelObject>();
    game.SetElement(u"m_arrPuzzle", 2, u"m_blSymmetry", kv3test::BoolValue(true));
    game.NewGame(1);
    ASSERT_EQ(ext->m_nOpenCount, 2);
    for (int32_t k = 0; k < 3; ++k) EXPECT_TRUE(game.Click(SceneX(40.0f), SceneY(40.0f)).captured) << k;
    EXPECT_EQ(ext->m_arrPuzzle.GetItems()[0]->m_nTurn, 0);
    EXPECT_EQ(game.CompletionBits(), 0u);
    const MiniGameDriver::Press last = game.Click(SceneX(100.0f), SceneY(40.0f));
    EXPECT_TRUE(last.taken);
    EXPECT_FALSE(last.captured);
    EXPECT_EQ(game.CompletionBits(), 0x1u);
}

// A press has to land on a piece's shape, while HitTest asks about the game rect shifted by the
// position. The piece is centred at 40 and reaches 20 each way, so x 100 misses it and the corner
// at (20, 20) still counts.
TEST(PipeGamePlay, PointsOffThePiecesAndTheGameRectEdgeAreHandledByTheRectAndTheShapes) {
    MiniGameDriver game = PipeGame({0.0f});
    game.NewGame(1);
    EXPECT_FALSE(game.PressAt(SceneX(100.0f), SceneY(40.0f)).taken) << "beside the piece";
    EXPECT_TRUE(game.PressAt(SceneX(20.0f), SceneY(20.0f)).taken) << "on the piece's corner";
    float depth = 0.0f;
    // The rect gets depth 0.25 and the position 0.5, so the values below show which of the two
    // HitTest and GetZ report.
    game.Set(u"m_rcGame", kv3test::RectValue({kRect.left, kRect.top, kRect.right, kRect.bottom, 0.25f}));
    game.Set(u"m_vPos", kv3test::VectorValue({kPos.x, kPos.y, 0.5f}));
    EXPECT_TRUE(game->HitTest(kPos.x + kRect.right, kPos.y + kRect.bottom, &depth)) << "the rect's corner";
    EXPECT_EQ(depth, 0.5f) << "the position's depth";
    EXPECT_EQ(game->GetZ(), 0.5f);
    EXPECT_FALSE(game->HitTest(kPos.x + kRect.right + 0.01f, kPos.y + kRect.top, &depth));
}

// The plain game turns the piece with the smaller depth, or the first in the array when depths are
// equal; the extended game turns the first whatever the depths. With depths 0.5 and 0.2 the same
// press therefore turns piece 1 in one game and piece 0 in the other.
TEST(PipeGamePlay, OverlappingPiecesTurnBySmallerDepthOrByArrayOrder) {
    struct Case {
        int32_t kind;
        float first;
        float second;
        int32_t turned;
    };
    const Case cases[] = {
        {CGGamePipeLevelObject::kKind, 0.5f, 0.2f, 1},    {CGGamePipeLevelObject::kKind, 0.2f, 0.5f, 0},
        {CGGamePipeLevelObject::kKind, 0.3f, 0.3f, 0},    {CGGamePipeExtLevelObject::kKind, 0.5f, 0.2f, 0},
        {CGGamePipeExtLevelObject::kKind, 0.2f, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << ": " << c.first << " over " << c.second);
        // Both pieces centred at (40, 40): the second overlaps the first.
        MiniGameDriver game = c.kind == CGGamePipeLevelObject::kKind ? PipeGame({c.first}) : PipeExtGame({c.first});
        // As gives null for a game of the other kind, so the cast also picks the branch.
        if (auto* pipe = game.As<CGGamePipeLevelObject>()) {
            pipe->m_arrPieces.push_back(placetest::PipePiece(40.0f, 40.0f, 20.0f, c.second));
        } else {
            const int32_t i = game.AddElement(u"m_arrPuzzle");
            Held<CGExpSimpleGeometryR> geometry = Piece(40.0f, 40.0f, 20.0f, c.second);
            game.SetElement(u"m_arrPuzzle", i, u"m_pGeometry", kv3test::ObjectValue(geometry.get()));
        }
        // The game starts after the second piece is added, so that both pieces take part in the
        // start.
        game.NewGame(3);
        auto turnOf = [&](int32_t i) -> int64_t {
            if (auto* pipe = game.As<CGGamePipeLevelObject>()) return pipe->m_arrPieces[i].m_nSector;
            return game.As<CGGamePipeExtLevelObject>()->m_arrPuzzle.GetItems()[i]->m_nTurn;
        };
        const int64_t before[] = {turnOf(0), turnOf(1)};
        ASSERT_TRUE(game.PressAt(SceneX(40.0f), SceneY(40.0f)).taken);
        // A turn changes the sector or turn whatever the seed gave, so comparing with the value
        // before is enough. The index 1 - turned is the other piece, which must not move along.
        EXPECT_NE(turnOf(c.turned), before[c.turned]);
        EXPECT_EQ(turnOf(1 - c.turned), before[1 - c.turned]);
    }
}

// The open count is followed both ways: leaving sector 0 raises it from 1 to 2, and coming back
// lowers it to 1.
TEST(PipeGamePlay, AClickOnASolvedPieceReopensItAndTheWrapFollowsTheCount) {
    MiniGameDriver game = PipeGame({0.0f, 0.0f});
    auto* pipe = game.As<CGGamePipeLevelObject>();
    game.NewGame(1);
    // The sector and the open count are separate state, so putting a piece at 0 by hand means
    // lowering the count too. The other piece stays open, because a game with a count of 0 would
    // refuse the press.
    pipe->m_arrPieces[0].m_nSector = 0;
    pipe->m_nOpenCount = 1;
    ASSERT_TRUE(game.PressAt(SceneX(40.0f), SceneY(40.0f)).taken);
    EXPECT_EQ(pipe->m_arrPieces[0].m_nSector, 1u);
    EXPECT_EQ(pipe->m_nOpenCount, 2);
    // A new count changes the wrap but not the steps drawn with.
    game.Set(u"m_nSectorsCount", kv3test::IntValue(2));
    // The piece goes from sector 1 to 2, which now equals the count, so it wraps to 0 and is
    // solved; with four sectors it would have stopped at 2, still open. The step stays a quarter
    // turn, as it was for four sectors.
    game.Click(SceneX(40.0f), SceneY(40.0f));
    EXPECT_EQ(pipe->m_arrPieces[0].m_nSector, 0u);
    EXPECT_EQ(pipe->m_arrPieces[0].m_fSectorStep, 1.5707964f);
    EXPECT_EQ(pipe->m_nOpenCount, 1);
}

TEST(PipeGamePlay, ASymmetricPieceIsSolvedAtTheHalfTurnAndOpensAgainAfterIt) {
    MiniGameDriver game = PipeExtGame({0.0f, 0.0f});
    auto* ext = game.As<CGGamePipeExtLevelObject>();
    game.SetElement(u"m_arrPuzzle", 0, u"m_blSymmetry", kv3test::BoolValue(true));
    ext->m_arrPuzzle.GetItems()[0]->m_nTurn = 1;
    ext->m_arrPuzzle.GetItems()[1]->m_nTurn = 1;
    // Piece 1 is left open at turn 1 so that solving piece 0 brings the count to 1 and not 0;
    // otherwise the game would be won and the second click refused.
    ext->m_nOpenCount = 2;
    game.Click(SceneX(40.0f), SceneY(40.0f));
    EXPECT_EQ(ext->m_nOpenCount, 1);
    game.Click(SceneX(40.0f), SceneY(40.0f));
    EXPECT_EQ(ext->m_arrPuzzle.GetItems()[0]->m_nTurn, 3);
    EXPECT_EQ(ext->m_nOpenCount, 2);
}

TEST(PipeGamePlay, SkipSolvesAFreshBoardAndASolvedOneKeepsItsFlags) {
    for (int32_t kind : {CGGamePipeLevelObject::kKind, CGGamePipeExtLevelObject::kKind}) {
        SCOPED_TRACE(kind);
        MiniGameDriver game = kind == CGGamePipeLevelObject::kKind ? PipeGame({0.0f, 0.0f, 0.0f})
                                                                   : PipeExtGame({0.0f, 0.0f, 0.0f});
        game.NewGame(7);
        ASSERT_TRUE(game->CapturesMouse());
        EXPECT_TRUE(game.CommandText(u"skip_btn"));
        EXPECT_FALSE(game->CapturesMouse());
        EXPECT_EQ(game->m_nFlags, 0x40000007u);
        if (auto* pipe = game.As<CGGamePipeLevelObject>()) {
            for (const auto& piece : pipe->m_arrPieces) EXPECT_EQ(piece.m_nSector, 0u);
        } else {
            for (auto* piece : game.As<CGGamePipeExtLevelObject>()->m_arrPuzzle) EXPECT_EQ(piece->m_nTurn, 0);
        }
        // On a solved board the skip command is still accepted, but the flags stay as the first
        // skip left them.
        EXPECT_TRUE(game.Command(13));
        EXPECT_EQ(game->m_nFlags, 0x40000007u);
        // A new game opens the board again without clearing the flags.
        game.Button(u"m_btnInit");
        // An open board and a completed game are kept apart: after a restart the game captures the
        // mouse again while the completion bit from the skip stays set, so a set bit does not mean
        // that the board is solved now.
        EXPECT_TRUE(game->CapturesMouse());
        EXPECT_EQ(game.CompletionBits(), 0x1u);
        game.Step(0.1f, 3);
        EXPECT_TRUE(game->CapturesMouse()) << "nothing happens with time";
    }
}

// Without pieces nothing is open from the start, yet the completion bits stay 0: completion comes
// from the turn that closes the last open piece or from a skip, not from the mere lack of open
// pieces.
TEST(PipeGamePlay, EmptyGamesTakeNoClickAndCompleteOnlyBySkip) {
    for (int32_t kind : {CGGamePipeLevelObject::kKind, CGGamePipeExtLevelObject::kKind}) {
        MiniGameDriver game(kind);
        game.NewGame(1);
        EXPECT_FALSE(game->CapturesMouse());
        EXPECT_FALSE(game.PressAt(1.0f, 1.0f).taken);
        EXPECT_EQ(game.CompletionBits(), 0u);
        game.Button(u"m_btnSkip");
        EXPECT_EQ(game.CompletionBits(), 0x1u);
    }
}

TEST(PipeGamePlay, APipeRecordWithFewerThanTwoSectorsLeavesThePiecesAtInitAndWrapsToZero) {
    for (int32_t sectors : {0, 1, -5}) {
        SCOPED_TRACE(sectors);
        Held<CGExpSimpleGeometryR> geometry = Piece(40.0f, 40.0f);
        const std::vector<uint8_t> bytes = placetest::LevelRecord(CGGamePipeLevelObject::kKind, [&](auto& b) {
            placetest::WritePipeHead(b, sectors, 1, 1);
            placetest::WriteGeometry(b, *geometry);
            // Sector 3 and step 0.5 are values a normal start would replace, so finding them again
            // after NewGame shows that it left the piece alone.
            b.Int(3).Float(0.5f);
        });
        MiniGameDriver game = MiniGameDriver::FromRecord(bytes, placetest::GeometryRenderer());
        ASSERT_TRUE(game);
        auto* pipe = game.As<CGGamePipeLevelObject>();
        game.NewGame(1);
        EXPECT_EQ(pipe->m_arrPieces[0].m_nSector, 3u);
        EXPECT_EQ(pipe->m_arrPieces[0].m_fSectorStep, 0.5f);
        // The record places the game at (10, 20), so the centre of the piece at (40, 40) is
        // pressed at (50, 60).
        EXPECT_TRUE(game.PressAt(40.0f + 10.0f, 40.0f + 20.0f).taken);
        // The press takes sector 3 to 4. Against a count of 0 or 1 that is past the end and wraps
        // to 0, but -5 read as a uint32 is 4294967291, so 4 is kept. NewGame, in contrast, treats
        // -5 as fewer than two.
        EXPECT_EQ(pipe->m_arrPieces[0].m_nSector, sectors == -5 ? 4u : 0u) << "sectors compared unsigned";
    }
}

// A record's piece on the last sector a uint32 holds is open; its next turn
// closes it and, the last open piece, completes the game (the sector is not
// wrapped to 0 past the uint32 end with the piece still counted open).
TEST(PipeGamePlay, APieceOnTheLastSectorAWordHoldsClosesOnItsNextTurn) {
    Held<CGExpSimpleGeometryR> geometry = Piece(40.0f, 40.0f);
    const std::vector<uint8_t> bytes = placetest::LevelRecord(CGGamePipeLevelObject::kKind, [&](auto& b) {
        placetest::WritePipeHead(b, 4, 1, 1);
        placetest::WriteGeometry(b, *geometry);
        // As a uint32 the stored -1 is 4294967295, which is not 0, so loading counts the piece as
        // open.
        b.Int(-1).Float(0.5f);
    });
    MiniGameDriver game = MiniGameDriver::FromRecord(bytes, placetest::GeometryRenderer());
    ASSERT_TRUE(game);
    auto* pipe = game.As<CGGamePipeLevelObject>();
    EXPECT_EQ(pipe->m_nOpenCount, 1);
    // NewGame is not called, since it would replace the sector under test, so the completion flags
    // are made available by hand.
    game->m_nAvailableFlags |= kLevObjCompletionFlags;
    EXPECT_TRUE(game.PressAt(40.0f + 10.0f, 40.0f + 20.0f).taken);
    // Adding 1 to 4294967295 gives 0 in 32 bits, and 0 is below the count of 4, so a wrap check on
    // the sum alone would not notice the closing. The open count has to drop all the same.
    EXPECT_EQ(pipe->m_arrPieces[0].m_nSector, 0u);
    EXPECT_EQ(pipe->m_nOpenCount, 0);
    EXPECT_TRUE(game.Completed());
}

}  // namespace
}  // namespace KV3::pipetest
