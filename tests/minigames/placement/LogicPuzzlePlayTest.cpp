// The logic puzzle played through the mini-game driver: the designer's
// layout won by carrying each piece home, drops beside every slot, swaps,
// anchors, stored indexes outside the lists, fixed pieces and the skip.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "minigames/placement/CGLogicPuzzleLevelObject.h"
#include "tests/minigames/placement/CarryTestSupport.h"
#include "tests/minigames/placement/LogicPuzzleTestSupport.h"

namespace KV3::logicpuzzletest {
namespace {

// Plays the logic puzzle with pieces whose m_vPos is an offset from their home: (0, 0) is home,
// and a piece modelled at (40, 40) that sits on the slot at (100, 40) has (60, 0). Puzzle builds
// the pieces, NewGame moves them to their start offsets and lays a slot for each draggable one,
// and Carry presses, moves and presses again. A landing sets the piece's m_nPlace and the slot's
// occupant, where -1 means none, and m_nOpenCount counts the pieces not yet home. The landing that
// brings it to 0 completes the game, and so does a skip.
TEST(LogicPuzzlePlay, TheDesignersLayoutIsWonByCarryingEachPieceHome) {
    const PieceSpec specs[] = {{40.0f, 40.0f, {0.0f, 100.0f, 0.0f}},
                               {100.0f, 40.0f, {50.0f, 120.0f, 0.0f}},
                               {160.0f, 40.0f, {-30.0f, 150.0f, 0.0f}}};
    MiniGameDriver game = Puzzle({specs[0], specs[1], specs[2]});
    auto* puzzle = game.As<Game>();
    game.NewGame(1);
    ASSERT_EQ(puzzle->m_nOpenCount, 3);
    ASSERT_EQ(puzzle->m_arrPlaces.size(), 3u);
    EXPECT_FALSE(game->CapturesMouse()) << "an open game lets the scene go on with presses";
    for (int32_t i = 0; i < 3; ++i) {
        const PieceSpec& s = specs[i];
        EXPECT_EQ(PieceOf(game, i).m_vPos, s.start) << i;
        EXPECT_EQ(game.CompletionBits(), 0u);
        // Moving by the negated start offset brings the piece to (0, 0): piece 1 is pressed at
        // (150, 160) and put down at (100, 40).
        const MiniGameDriver::Press press = Carry(game, s.x, s.y, s.start, {-s.start.x, -s.start.y});
        EXPECT_TRUE(press.taken);
        // The open game shares its presses with the scene; the drop that solves it is the one that
        // captures.
        EXPECT_EQ(press.captured, i == 2) << i;
        EXPECT_TRUE(PieceOf(game, i).m_blOnOwnPlace) << i;
        EXPECT_EQ(PieceOf(game, i).m_nPlace, i);
        EXPECT_EQ(puzzle->m_arrPlaces[static_cast<size_t>(i)].occupant, i);
    }
    EXPECT_EQ(puzzle->m_nOpenCount, 0);
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
    EXPECT_FALSE(game.PressAt(SceneX(40.0f), SceneY(40.0f)).taken) << "a solved game refuses presses";
    EXPECT_EQ(puzzle->Carried(), nullptr);
}

// The open count a level record stores is counted again from the pieces: a
// record saved with one of three pieces home and its open count damaged
// loads with two open, the home piece picked up and put back again, and
// the game completes when the last piece lands, not before, and not never.
TEST(LogicPuzzlePlay, AStoredOpenCountIsCountedAgainFromThePieces) {
    const PieceSpec specs[] = {{40.0f, 40.0f, {0.0f, 100.0f, 0.0f}},
                               {100.0f, 40.0f, {50.0f, 120.0f, 0.0f}},
                               {160.0f, 40.0f, {-30.0f, 150.0f, 0.0f}}};
    // The extremes would overflow when counted up or down from, 0 claims a solved game, and 7 is
    // more pieces than there are.
    for (const int32_t stored : {INT32_MAX, INT32_MIN, -1, 0, 7}) {
        SCOPED_TRACE(stored);
        MiniGameDriver played = Puzzle({specs[0], specs[1], specs[2]});
        played.NewGame(1);
        Carry(played, specs[0].x, specs[0].y, specs[0].start, {-specs[0].start.x, -specs[0].start.y});
        ASSERT_TRUE(PieceOf(played, 0).m_blOnOwnPlace);
        // Nothing is carried, so the record ends with the open count.
        std::vector<uint8_t> record = played.Record();
        std::memcpy(record.data() + record.size() - 4, &stored, 4);
        MiniGameDriver game = MiniGameDriver::FromRecord(record, placetest::GeometryRenderer());
        ASSERT_TRUE(game);
        EXPECT_EQ(game.As<Game>()->m_nOpenCount, 2);
        // A carry by (0, 0) lifts piece 0 from its own slot and puts it back, so the count must
        // end where it began. If it did not, the loop below would complete at piece 1 or not at
        // all.
        Carry(game, specs[0].x, specs[0].y, {}, {0.0f, 0.0f});
        ASSERT_TRUE(PieceOf(game, 0).m_blOnOwnPlace);
        for (int32_t i = 1; i < 3; ++i) {
            EXPECT_EQ(game.CompletionBits(), 0u) << i;
            const PieceSpec& s = specs[i];
            Carry(game, s.x, s.y, s.start, {-s.start.x, -s.start.y});
        }
        EXPECT_EQ(game.CompletionBits(), 0xC1u);
    }
}

TEST(LogicPuzzlePlay, ADropBesideEverySlotGoesBackToTheStartOffsetNotWhereItWasPicked) {
    MiniGameDriver game = Puzzle({{40.0f, 40.0f, {0.0f, 100.0f, 0.0f}}, {100.0f, 40.0f, {50.0f, 120.0f, 0.0f}}});
    game.NewGame(1);
    // Piece 0 onto piece 1's slot: it sits there, not on its own place.
    Carry(game, 40.0f, 40.0f, {0.0f, 100.0f, 0.0f}, {60.0f, -100.0f});
    ASSERT_EQ(PieceOf(game, 0).m_nPlace, 1);
    EXPECT_FALSE(PieceOf(game, 0).m_blOnOwnPlace);
    // The offset is measured from the piece's own home: 100 - 40 = 60.
    EXPECT_EQ(PieceOf(game, 0).m_vPos, (CGVector3{60.0f, 0.0f, 0.0f}));
    // Picked from there and put down far from every slot.
    Carry(game, 100.0f, 40.0f, {}, {200.0f, 200.0f});
    // (0, 100) is the start offset; going back to the point where it was picked up would give (60,
    // 0).
    EXPECT_EQ(PieceOf(game, 0).m_vPos, (CGVector3{0.0f, 100.0f, 0.0f}));
    EXPECT_EQ(PieceOf(game, 0).m_nPlace, -1);
    EXPECT_EQ(game.As<Game>()->m_arrPlaces[1].occupant, -1);
    EXPECT_EQ(game.As<Game>()->Carried(), nullptr);
}

TEST(LogicPuzzlePlay, ASlotSnapsOnlyStrictlyWithinTheEpsilonOnBothAxes) {
    struct Case {
        CGVector2 miss;
        bool snaps;
    };
    // The epsilon is 10 and is tested on x and y separately: (9, 9) snaps though it is about 12.7
    // away, while 10 on one axis is already too far.
    const Case cases[] = {{{9.99f, 0.0f}, true},  {{0.0f, -9.99f}, true}, {{10.0f, 0.0f}, false},
                          {{0.0f, 10.0f}, false}, {{9.0f, 9.0f}, true},   {{-10.5f, 2.0f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.miss.x << ", " << c.miss.y);
        MiniGameDriver game = Puzzle({{40.0f, 40.0f, {0.0f, 100.0f, 0.0f}}});
        game.NewGame(1);
        Carry(game, 40.0f, 40.0f, {0.0f, 100.0f, 0.0f}, {c.miss.x, -100.0f + c.miss.y});
        EXPECT_EQ(PieceOf(game, 0).m_nPlace, c.snaps ? 0 : -1);
        // A snap sets the offset to exactly (0, 0) and drops the miss; otherwise the piece returns
        // to its start.
        EXPECT_EQ(PieceOf(game, 0).m_vPos, (c.snaps ? CGVector3{} : CGVector3{0.0f, 100.0f, 0.0f}));
        EXPECT_EQ(game.CompletionBits(), c.snaps ? 0xC1u : 0u);
    }
}

TEST(LogicPuzzlePlay, ADropOnAnOccupiedSlotSwapsAndTheOldPieceIsCarriedFromTheSamePoint) {
    MiniGameDriver game = Puzzle({{40.0f, 40.0f, {0.0f, 100.0f, 0.0f}}, {100.0f, 40.0f, {50.0f, 120.0f, 0.0f}}});
    auto* puzzle = game.As<Game>();
    game.NewGame(1);
    Carry(game, 40.0f, 40.0f, {0.0f, 100.0f, 0.0f}, {60.0f, -100.0f});
    ASSERT_EQ(puzzle->m_arrPlaces[1].occupant, 0);
    // Piece 1 home onto its slot, where piece 0 sits.
    const MiniGameDriver::Press press = Carry(game, 100.0f, 40.0f, {50.0f, 120.0f, 0.0f}, {-50.0f, -120.0f});
    EXPECT_TRUE(press.taken);
    EXPECT_TRUE(PieceOf(game, 1).m_blOnOwnPlace);
    EXPECT_EQ(puzzle->m_arrPlaces[1].occupant, 1);
    EXPECT_EQ(puzzle->m_nOpenCount, 1);
    // One press does both: it puts piece 1 down and leaves piece 0 in the hand, with no further
    // press needed to carry it.
    ASSERT_EQ(puzzle->Carried(), &PieceOf(game, 0));
    EXPECT_EQ(puzzle->CarriedIndex(), 0);
    EXPECT_EQ(PieceOf(game, 0).m_vPos, (CGVector3{60.0f, 0.0f, 0.0f})) << "still over slot 1";
    EXPECT_EQ(PieceOf(game, 0).m_nPlace, -1);
    // It follows the mouse from there, home onto its own slot.
    game.MoveTo(SceneX(40.0f), SceneY(40.0f));
    // From (100, 40) to (40, 40) is a move by -60, which takes the offset (60, 0) to (0, 0).
    EXPECT_TRUE(game.PressAt(SceneX(40.0f), SceneY(40.0f)).captured);
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
}

TEST(LogicPuzzlePlay, AnchorsMoveVerticallyByHalfTheHeightOrForTypesOneAndThreeHalfTheWidth) {
    struct Case {
        int32_t type;
        float dy;
    };
    // A piece 60 wide and 20 high about (100, 50).
    for (const Case& c : {Case{0, -10.0f}, Case{1, -30.0f}, Case{2, 0.0f}, Case{3, 30.0f}, Case{4, 10.0f},
                          Case{7, 0.0f}}) {
        // Half the height is 10 and half the width 30. Types 0 and 4 shift by the former, 1 and 3
        // by the latter, the lower number of each pair towards smaller y. Types 2 and 7 stay at
        // the centre.
        SCOPED_TRACE(c.type);
        MiniGameDriver game = carrytest::PlacedGame(kKind);
        game.AddElement(u"m_arrPuzzle");
        auto geometry = Box(100.0f, 50.0f, 30.0f, 10.0f);
        carrytest::SetElementObject(game, u"m_arrPuzzle", 0, u"m_pGeometry", geometry.get());
        game.SetElement(u"m_arrPuzzle", 0, u"m_vDefaultPos", kv3test::VectorValue({0.0f, 80.0f, 0.0f}));
        game.Set(u"m_nAnchorType", kv3test::IntValue(c.type));
        game.NewGame(1);
        auto* puzzle = game.As<Game>();
        ASSERT_EQ(puzzle->m_arrPlaces.size(), 1u);
        EXPECT_EQ(puzzle->m_arrPlaces[0].x, 100.0f);
        EXPECT_EQ(puzzle->m_arrPlaces[0].y, 50.0f + c.dy);
        const CGVector2 anchor = puzzle->AnchorPoint(PieceOf(game, 0));
        EXPECT_EQ(anchor.x, 100.0f);
        EXPECT_EQ(anchor.y, 130.0f + c.dy);
        // Carried home it lands at its true place whatever the anchor.
        Carry(game, 100.0f, 50.0f, {0.0f, 80.0f, 0.0f}, {0.0f, -80.0f});
        // Slot and piece are shifted alike, so the shift cancels when the two are compared.
        EXPECT_EQ(PieceOf(game, 0).m_vPos, CGVector3{});
        EXPECT_EQ(game.CompletionBits(), 0xC1u);
    }
}

TEST(LogicPuzzlePlay, StoredSlotAndOccupantIndexesOutsideTheListsAreIgnored) {
    // -2 is negative without being the -1 that means none, and 999 lies past the two pieces and
    // slots.
    for (int32_t bad : {-2, 999}) {
        SCOPED_TRACE(bad);
        MiniGameDriver game = Puzzle({{40.0f, 40.0f, {0.0f, 100.0f, 0.0f}}, {100.0f, 40.0f, {50.0f, 120.0f, 0.0f}}});
        auto* puzzle = game.As<Game>();
        game.NewGame(1);
        PieceOf(game, 0).m_nPlace = bad;
        // Both directions are damaged: the pick-up meets the bad slot index of the piece, the drop
        // the bad occupant of the slot.
        puzzle->m_arrPlaces[0].occupant = bad;
        // Picked up from a slot index outside the list: nothing else moves.
        Carry(game, 40.0f, 40.0f, {0.0f, 100.0f, 0.0f}, {0.0f, -100.0f});
        EXPECT_EQ(PieceOf(game, 0).m_nPlace, 0);
        EXPECT_TRUE(PieceOf(game, 0).m_blOnOwnPlace);
        EXPECT_EQ(puzzle->Carried(), nullptr) << "an occupant outside the list is not picked up";
        EXPECT_EQ(puzzle->CarriedIndex(), -1);
        EXPECT_EQ(puzzle->m_arrPlaces[1].occupant, -1);
        EXPECT_EQ(puzzle->m_nOpenCount, 1);
    }
}

TEST(LogicPuzzlePlay, FixedPiecesGetNoSlotAndAllFixedCompletesOnlyBySkip) {
    MiniGameDriver game = Puzzle({{40.0f, 40.0f, {5.0f, 5.0f, 0.0f}, false}, {100.0f, 40.0f, {}, false}});
    auto* puzzle = game.As<Game>();
    // Puzzle sets the start offset before Drag, so the (5, 5) of piece 0 is there to be cleared.
    EXPECT_EQ(PieceOf(game, 0).m_vDefaultPos, CGVector3{}) << "clearing Drag zeroes the start offset";
    game.NewGame(1);
    EXPECT_TRUE(puzzle->m_arrPlaces.empty());
    // An open count of 0 from the start does not complete the game: the bits below stay 0 until
    // the skip, as there is no landing to bring the count down.
    EXPECT_EQ(puzzle->m_nOpenCount, 0);
    EXPECT_TRUE(game->CapturesMouse());
    EXPECT_EQ(game.CompletionBits(), 0u);
    EXPECT_TRUE(game.CommandText(u"skip_btn"));
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
}

TEST(LogicPuzzlePlay, SkipFromAnUnsolvedStartPutsEveryPieceHomeAndLetsTheCarriedOneGo) {
    MiniGameDriver game = Puzzle({{40.0f, 40.0f, {0.0f, 100.0f, 0.0f}}, {100.0f, 40.0f, {50.0f, 120.0f, 0.0f}}});
    auto* puzzle = game.As<Game>();
    game.NewGame(1);
    game.PressAt(SceneX(40.0f), SceneY(140.0f));
    ASSERT_NE(puzzle->Carried(), nullptr);
    EXPECT_TRUE(game.Command(13));
    EXPECT_EQ(puzzle->Carried(), nullptr);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(PieceOf(game, i).m_vPos, CGVector3{});
        EXPECT_TRUE(PieceOf(game, i).m_blOnOwnPlace);
    }
    EXPECT_EQ(puzzle->m_nOpenCount, 0);
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
    EXPECT_EQ(puzzle->m_arrPlaces[0].occupant, -1) << "slots are left as they were";
    // Had the skip kept hold of piece 0, this move would drag it away from home.
    game.MoveTo(SceneX(300.0f), SceneY(300.0f));
    EXPECT_EQ(PieceOf(game, 0).m_vPos, CGVector3{}) << "nothing follows the mouse";
}

TEST(LogicPuzzlePlay, EditingModeMovesStartOffsetsWithTheButtonHeld) {
    MiniGameDriver game = Puzzle({{40.0f, 40.0f, {0.0f, 100.0f, 0.0f}}});
    game.NewGame(1);
    game.Set(u"m_blEditingMode", kv3test::BoolValue(true));
    // The drag goes by (20, -30), so (0, 100) becomes (20, 70); the start offset and the current
    // one change together.
    game.Drag({SceneX(40.0f), SceneY(140.0f)}, {SceneX(60.0f), SceneY(110.0f)});
    EXPECT_EQ(PieceOf(game, 0).m_vDefaultPos, (CGVector3{20.0f, 70.0f, 0.0f}));
    EXPECT_EQ(PieceOf(game, 0).m_vPos, (CGVector3{20.0f, 70.0f, 0.0f}));
    EXPECT_EQ(game.As<Game>()->Carried(), nullptr) << "the release lets go";
    game.Button(u"m_btnZoroDefPos");
    EXPECT_EQ(PieceOf(game, 0).m_vDefaultPos, CGVector3{});
    EXPECT_EQ(PieceOf(game, 0).m_vPos, CGVector3{});
}

TEST(LogicPuzzlePlay, LeavingDropsACarriedPieceBackUnlessItIsOverASlot) {
    for (bool overSlot : {false, true}) {
        MiniGameDriver game = Puzzle({{40.0f, 40.0f, {0.0f, 100.0f, 0.0f}}});
        game.NewGame(1);
        game.PressAt(SceneX(40.0f), SceneY(140.0f));
        // -100 brings the offset to (0, 0), right over the slot; -50 stops at (0, 50), far outside
        // the epsilon.
        const float dy = overSlot ? -100.0f : -50.0f;
        game.MoveTo(SceneX(40.0f), SceneY(140.0f + dy));
        EXPECT_TRUE(game.Leave(0.0f, 0.0f));
        EXPECT_EQ(game.As<Game>()->Carried(), nullptr);
        EXPECT_EQ(PieceOf(game, 0).m_vPos, (overSlot ? CGVector3{} : CGVector3{0.0f, 100.0f, 0.0f})) << overSlot;
        // Leaving is not a landing: even over the slot neither the slot index nor the home flag is
        // set, so the piece still counts as away.
        EXPECT_EQ(PieceOf(game, 0).m_nPlace, -1) << "the slot is not taken";
        EXPECT_FALSE(PieceOf(game, 0).m_blOnOwnPlace);
    }
}

}  // namespace
}  // namespace KV3::logicpuzzletest
