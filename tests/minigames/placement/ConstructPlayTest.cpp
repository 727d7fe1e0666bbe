// The construct puzzle played through the mini-game driver: parts carried
// into their slots, overlaps at the edges, the game area's border, drops
// outside the slot, picking by depth, hovering, the drag cursor and skip.
#include <gtest/gtest.h>

#include <cstdint>

#include "minigames/placement/CGGameConstructLevelObject.h"
#include "tests/minigames/placement/CarryTestSupport.h"
#include "tests/minigames/placement/ConstructTestSupport.h"

namespace KV3::constructtest {
namespace {

// Plays the construct puzzle with simulated presses and moves, and checks what the game keeps for
// its parts: state, flags, position and the count still open. Construct lays the sources on one
// row and each slot 150 above its source. Carry presses on a source, moves up in two steps and
// presses again, so one press takes a part up and the next puts it down. Changes to a part's
// pictures are made before NewGame, and the presses come after it.
TEST(ConstructPlay, EachPartCarriedOverItsSlotIsBuiltAndTheLastCompletes) {
    MiniGameDriver game = Construct({0.0f, 0.0f, 0.0f});
    auto* construct = game.As<Game>();
    game.NewGame(1);
    ASSERT_EQ(construct->m_nOpenCount, 3);
    EXPECT_TRUE(game->CapturesMouse()) << "always";
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(game.CompletionBits(), 0u);
        // The rise is 200 - 50 = 150, which puts the part exactly on its slot. Carry checks its
        // first press itself, so the result here belongs to the put-down.
        const MiniGameDriver::Press press = Carry(game, i, kSourceY - kSlotY);
        EXPECT_FALSE(press.taken) << "a put-down answers false";
        EXPECT_TRUE(press.captured);
        EXPECT_EQ(PartOf(game, i).m_nState, 1) << i;
        EXPECT_EQ(PartOf(game, i).m_nFlags, 0);
        // The count falls by one for each built part: 2, 1, 0. The check at the top of the loop
        // therefore expects no completion bit while a part is still open.
        EXPECT_EQ(construct->m_nOpenCount, 2 - i);
    }
    EXPECT_EQ(game.CompletionBits(), 0x1u) << "only AutoLogic is available";
    EXPECT_EQ(game->m_nFlags, 0x60000007u);
    EXPECT_FALSE(game.PressAt(SceneX(PartX(0)), SceneY(kSourceY)).taken) << "nothing is picked once solved";
}

TEST(ConstructPlay, BoundsThatTouchAtAnEdgeOverlapAndADropOutsideTheSlotReturnsSilently) {
    struct Case {
        float rise;
        bool builds;
    };
    // The cursor square's top edge meets the slot's bottom edge (y = 70)
    // after a rise of 110.
    for (const Case& c : {Case{150.0f, true}, Case{110.0f, true}, Case{109.0f, false}, Case{20.0f, false}}) {
        SCOPED_TRACE(c.rise);
        MiniGameDriver game = Construct({0.0f, 0.0f});
        game.NewGame(1);
        // The square's top edge starts at 180. A rise of 110 brings it to 70 and the part is
        // built; 109 leaves it at 71, one unit short, and the part goes back.
        Carry(game, 0, c.rise);
        EXPECT_EQ(PartOf(game, 0).m_nState, c.builds ? 1 : 0);
        EXPECT_EQ(game.As<Game>()->m_nOpenCount, c.builds ? 1 : 2);
        // The second press ends the carry whether or not the part was built, so no part may stay
        // attached to the mouse or keep its flag.
        EXPECT_EQ(game.As<Game>()->Carried(), nullptr);
        EXPECT_EQ(PartOf(game, 0).m_nFlags, 0);
    }
}

TEST(ConstructPlay, AMoveTakingThePivotOutOfTheGameAreaIsTakenBack) {
    MiniGameDriver game = Construct({0.0f});
    game.NewGame(1);
    auto* construct = game.As<Game>();
    game.PressAt(SceneX(40.0f), SceneY(kSourceY));
    ASSERT_EQ(construct->Carried(), &PartOf(game, 0));
    EXPECT_EQ(PartOf(game, 0).m_vPos, CGVector3{}) << "shown exactly where the source was";
    EXPECT_EQ(PartOf(game, 0).m_nFlags, Part::kCarried);
    game.MoveTo(SceneX(-1.0f), SceneY(kSourceY));
    EXPECT_EQ(PartOf(game, 0).m_vPos, CGVector3{}) << "pivot at x = -1";
    // The refused move still counts as the last point: going from -1 to 0 shifts the part by 1,
    // although the part itself never moved to -1.
    game.MoveTo(SceneX(0.0f), SceneY(kSourceY));
    EXPECT_EQ(PartOf(game, 0).m_vPos, (CGVector3{1.0f, 0.0f, 0.0f})) << "moves are relative to the last point";
    // The pivot may stand on the area's far edge (595, 392).
    game.MoveTo(SceneX(554.0f), SceneY(392.0f));
    // The pivot began at (40, 200), so an offset of (555, 192) puts it exactly on (595, 392). Half
    // a unit more would make 595.5, and that move is refused.
    EXPECT_EQ(PartOf(game, 0).m_vPos, (CGVector3{555.0f, 192.0f, 0.0f}));
    game.MoveTo(SceneX(554.5f), SceneY(392.0f));
    EXPECT_EQ(PartOf(game, 0).m_vPos, (CGVector3{555.0f, 192.0f, 0.0f}));
}

TEST(ConstructPlay, OverlappingPartsArePickedBySmallerDepthAndTiesByArrayOrder) {
    struct Case {
        float first;
        float second;
        int32_t picked;
    };
    for (const Case& c : {Case{0.5f, 0.2f, 1}, Case{0.2f, 0.5f, 0}, Case{0.3f, 0.3f, 0}}) {
        SCOPED_TRACE(testing::Message() << c.first << " over " << c.second);
        MiniGameDriver game = Construct({c.first, c.second});
        // The second part's collision picture moved over the first one's.
        PartOf(game, 1).m_arrPictures[Part::kCollision]->m_mtrxWorld.SetTranslation(PartX(0), kSourceY, 0.0f);
        game.NewGame(1);
        // Both collision pictures now cover this point while the second source still lies 100 to
        // the right, so the pick can depend only on the collision depth and the order.
        game.PressAt(SceneX(PartX(0)), SceneY(kSourceY));
        EXPECT_EQ(game.As<Game>()->Carried(), &PartOf(game, c.picked));
    }
}

TEST(ConstructPlay, HoveringMarksThePartUnderTheMouseAndAsksForTheDragCursorByName) {
    MiniGameDriver game = Construct({0.0f, 0.0f});
    game.NewGame(1);
    game.Set(u"m_strDragTileCursor", kv3test::StringValue(u"hand"));
    Held<objtest::FakeFrame> frame(new objtest::FakeFrame(u"zoom"));
    game->SetFrame(frame.get());
    auto* construct = game.As<Game>();
    game.MoveTo(SceneX(PartX(1)), SceneY(kSourceY));
    EXPECT_EQ(construct->Hovered(), &PartOf(game, 1));
    EXPECT_EQ(PartOf(game, 1).m_nFlags, Part::kHovered);
    EXPECT_TRUE(construct->WantsDragCursor());
    EXPECT_TRUE(game->UpdateMouseCursor(0.0f, 0.0f, 0));
    EXPECT_EQ(eventtest::Narrow(frame->m_strCursor.GetText()), "hand");
    // The mouse goes straight from one part to the other with no empty point between, so the old
    // mark has to go in the same move that sets the new one.
    game.MoveTo(SceneX(PartX(0)), SceneY(kSourceY));
    EXPECT_EQ(PartOf(game, 1).m_nFlags, 0);
    EXPECT_EQ(PartOf(game, 0).m_nFlags, Part::kHovered);
    game.MoveTo(SceneX(500.0f), SceneY(350.0f));
    EXPECT_EQ(construct->Hovered(), nullptr);
    EXPECT_EQ(PartOf(game, 0).m_nFlags, 0);
    EXPECT_FALSE(construct->WantsDragCursor());
    // Remembering the count shows that the second query leaves the frame's cursor untouched, which
    // its false answer alone would not prove.
    const int32_t calls = frame->m_nCursorCalls;
    EXPECT_FALSE(game->UpdateMouseCursor(0.0f, 0.0f, 0)) << "the common answer: no cursor of its own";
    EXPECT_EQ(frame->m_nCursorCalls, calls);
    // The local frame is declared after the game and so is released first; the game must let go of
    // it before that.
    game->SetFrame(nullptr);
}

TEST(ConstructPlay, SkipFromAnUnsolvedStartBuildsEveryPartAlsoTheCarriedOne) {
    MiniGameDriver game = Construct({0.0f, 0.0f});
    auto* construct = game.As<Game>();
    game.NewGame(1);
    game.PressAt(SceneX(PartX(1)), SceneY(kSourceY));
    ASSERT_NE(construct->Carried(), nullptr);
    EXPECT_TRUE(game.CommandText(nullptr)) << "a text without characters skips";
    EXPECT_EQ(construct->Carried(), nullptr);
    EXPECT_EQ(PartOf(game, 1).m_nFlags, 0);
    for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(PartOf(game, i).m_nState, 1);
    EXPECT_EQ(construct->m_nOpenCount, 0);
    EXPECT_EQ(game.CompletionBits(), 0x1u);
    // A new game brings every part back and keeps the completion bits.
    game.Button(u"m_btnInit");
    EXPECT_EQ(construct->m_nOpenCount, 2);
    EXPECT_EQ(PartOf(game, 0).m_nState, 0);
    EXPECT_EQ(game.CompletionBits(), 0x1u);
}

TEST(ConstructPlay, APartWithoutCollisionPictureCannotBePickedNorOneWithoutSlotBuilt) {
    MiniGameDriver game = Construct({0.0f, 0.0f});
    carrytest::SetElementObject(game, u"m_arrPuzzle", 0, u"m_pCollisSourceGeometry", nullptr);
    carrytest::SetElementObject(game, u"m_arrPuzzle", 1, u"m_pSlotGeometry", nullptr);
    game.NewGame(1);
    EXPECT_FALSE(game.PressAt(SceneX(PartX(0)), SceneY(kSourceY)).taken);
    // Carry expects its first press to be taken, so a part without a slot can still be picked up.
    // Only the put-down fails to build it, even right over the place where the slot was.
    Carry(game, 1, kSourceY - kSlotY);
    EXPECT_EQ(PartOf(game, 1).m_nState, 0);
    EXPECT_EQ(game.As<Game>()->m_nOpenCount, 2);
}

}  // namespace
}  // namespace KV3::constructtest
