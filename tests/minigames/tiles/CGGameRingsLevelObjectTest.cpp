// The rings game: the random start, the solution test, clicks and drags,
// the refused click angles, records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "minigames/tiles/CGGameRingsLevelObject.h"
#include "platform/os/Random.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tiles/GeometryGameTestSupport.h"

namespace KV3 {
namespace {

using geomgame::As;
using geomgame::Held;
using RingsGame = CGGameRingsLevelObject;

// Ring angles are kept in radians; the tests write degrees and multiply by this.
constexpr float kDegree = RingsGame::kPi / 180.0f;

// The rings are centred on the game's position, so the point (300, 300) is the centre they turn
// about and the four sides used in the drag tests lie around it.
class RingsTest : public geomgame::GeometryGameTest {
protected:
    // A game at (300, 300) with `count` rings over (-100, -100)-(100, 100).
    Held<RingsGame> Board(int32_t count) {
        Held<RingsGame> game(new RingsGame());
        game->SetPosition({300.0f, 300.0f, 0.0f});
        for (int32_t i = 0; i < count; ++i) {
            RingsGame::CRingEntry ring;
            ring.m_pGeometry.Assign(Quad(u"ring", -100.0f, -100.0f, 100.0f, 100.0f).get());
            game->m_arrRings.push_back(ring);
        }
        // The rings were pushed straight into the vector, past any setter, so the game's bounds
        // have to be worked out again before the mouse can find them.
        game->UpdateGameRect();
        return game;
    }
    // Hover, press, move and (optionally) release.
    static void Drag(RingsGame& game, float x0, float y0, float x1, float y1, bool release) {
        // The first move selects the ring under the mouse, and the press then acts on that
        // selection. A press without a hover before it would have no ring to turn.
        game.OnMouseMove(x0, y0, 0);
        game.OnMouseLBtnDown(x0, y0, 0);
        game.OnMouseMove(x1, y1, 0);
        if (release) game.OnMouseLBtnUp(x1, y1, 0);
    }
};

TEST_F(RingsTest, ANewGamePutsEachRingOnAMultipleOfTheClickAngle) {
    Held<RingsGame> game = Board(6);
    plat::Random::Seed(7);
    game->Reset();
    // Seeding again with 7 replays the numbers Reset drew. This works only while Reset draws one
    // number per ring, in ring order, and nothing else.
    plat::Random::Seed(7);
    for (const RingsGame::CRingEntry& ring : game->m_arrRings) {
        // Cutting off the fraction gives a step from 0 to 19: a draw of 0.5 gives 10 and one of
        // 0.99 gives 19. The angle is the same float product as in the game, so it can be compared
        // exactly.
        const int32_t k = static_cast<int32_t>(plat::Random::NextUnit() * 20.0f);
        EXPECT_EQ(ring.m_fRingAngle, static_cast<float>(k) * RingsGame::kDefaultClickAngle);
        EXPECT_LE(ring.m_fRingAngle, 19.0f * RingsGame::kDefaultClickAngle);
    }
    EXPECT_FALSE(game->m_blSolved);
}

TEST_F(RingsTest, RingsFitWithinTheToleranceOfZeroOrOfTheFirstRing) {
    struct Case {
        std::vector<float> degrees;
        bool fixedZero;
        bool solved;
    };
    // With a fixed zero each ring is measured from 0 around the circle: 351 degrees is 9 away and
    // fits, 10 does not. Otherwise the first ring is the measure: 40 and 30 are 4 and 6 away from
    // 36 and fit, 50 is 14 away and does not. A game without rings counts as solved.
    const Case cases[] = {
        {{351.0f}, true, true},         {{10.0f}, true, false},          {{0.0f, 9.0f}, true, true},
        {{36.0f, 40.0f, 30.0f}, false, true}, {{36.0f, 50.0f}, false, false}, {{36.0f}, true, false},
        {{}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees.size()) + " rings, first " +
                     std::to_string(c.degrees.empty() ? 0.0f : c.degrees.front()));
        Held<RingsGame> game = Board(static_cast<int32_t>(c.degrees.size()));
        game->m_blFixedZeroAngle = c.fixedZero;
        for (size_t i = 0; i < c.degrees.size(); ++i) game->m_arrRings[i].m_fRingAngle = c.degrees[i] * kDegree;
        game->CheckSolved();
        EXPECT_EQ(game->m_blSolved, c.solved);
        EXPECT_EQ(game->m_nFlags & 0xC1u, c.solved ? 0xC1u : 0u);
        if (!c.solved) continue;
        // Solved rings go to exactly 0 in both modes, so 36, 40 and 30 end at 0 and not at the
        // first ring's 36.
        for (const RingsGame::CRingEntry& ring : game->m_arrRings) EXPECT_EQ(ring.m_fRingAngle, 0.0f) << "snapped";
    }
}

TEST_F(RingsTest, APressAndReleaseInPlaceTurnsByTheClickAngleAndAMoveMakesADrag) {
    Held<RingsGame> game = Board(1);
    game->m_arrRings[0].m_fRingAngle = 90.0f * kDegree;
    game->OnMouseMove(310.0f, 310.0f, 0);
    game->OnMouseLBtnDown(310.0f, 310.0f, 0);
    game->OnMouseLBtnUp(310.0f, 310.0f, 0);
    // The step is added on the release, and only because no move came between press and release.
    EXPECT_FLOAT_EQ(game->m_arrRings[0].m_fRingAngle, 90.0f * kDegree + RingsGame::kDefaultClickAngle);
    EXPECT_EQ(game->m_nSelRing, 0) << "hovered again after the release";
    const float before = game->m_arrRings[0].m_fRingAngle;
    // No hover is needed before this press, as the release left the ring selected.
    game->OnMouseLBtnDown(310.0f, 310.0f, 0);
    // The move goes to the same point, a distance of 0, and still turns the click into a drag.
    game->OnMouseMove(310.0f, 310.0f, 0);
    game->OnMouseLBtnUp(310.0f, 310.0f, 0);
    EXPECT_EQ(game->m_arrRings[0].m_fRingAngle, before) << "any move makes a drag, which adds no click step";
    EXPECT_FALSE(game->m_blPressed);
    EXPECT_FALSE(game->m_blDragged);
}

TEST_F(RingsTest, DragDirectionDependsOnTheSideOfTheCentre) {
    // A ring 200 wide dragged 100 turns by a quarter turn.
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        float turn;
    };
    // The turn is half a circle times the distance over the ring's width: 100 of 200 gives a
    // quarter turn, 50 of 200 gives an eighth. The sign follows the side that is gripped, so above
    // the centre right is positive and below it right is negative, as if a wheel were pushed at
    // its rim.
    const Case cases[] = {
        {"right, above the centre", 300.0f, 250.0f, 400.0f, 250.0f, RingsGame::kPi / 2.0f},
        {"right, below the centre", 300.0f, 350.0f, 400.0f, 350.0f, -RingsGame::kPi / 2.0f},
        {"down, right of the centre", 350.0f, 300.0f, 350.0f, 400.0f, RingsGame::kPi / 2.0f},
        {"down, left of the centre", 250.0f, 300.0f, 250.0f, 400.0f, -RingsGame::kPi / 2.0f},
        {"left, above the centre", 300.0f, 250.0f, 250.0f, 250.0f, -RingsGame::kPi / 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Held<RingsGame> game = Board(1);
        // Starting at half a circle keeps the results between a quarter and three quarters of a
        // turn, so wrapping at 0 never enters the comparison.
        game->m_arrRings[0].m_fRingAngle = RingsGame::kPi;
        Drag(*game, c.x0, c.y0, c.x1, c.y1, false);
        EXPECT_NEAR(game->m_arrRings[0].m_fRingAngle, RingsGame::kPi + c.turn, 1e-5f);
    }
}

TEST_F(RingsTest, TheSolutionIsTestedOnTheReleaseNotDuringTheDrag) {
    Held<RingsGame> game = Board(1);
    game->m_arrRings[0].m_fRingAngle = RingsGame::kPi / 2.0f;
    // Dragging left by 100 above the centre turns the ring back by a quarter, from 90 degrees to
    // 0, which is the solution. The button is still held at this point.
    Drag(*game, 300.0f, 250.0f, 200.0f, 250.0f, false);
    EXPECT_NEAR(game->m_arrRings[0].m_fRingAngle, 0.0f, 1e-5f);
    EXPECT_FALSE(game->m_blSolved) << "no test while dragging";
    // The release runs the solution test, so a ring that merely passes through the right place
    // during a drag does not end the game.
    game->OnMouseLBtnUp(200.0f, 250.0f, 0);
    EXPECT_TRUE(game->m_blSolved);
    EXPECT_EQ(game->m_nFlags & 0xC1u, 0xC1u);

    // Solved: the mouse changes nothing, and the game still captures it.
    EXPECT_TRUE(game->OnMouseMove(310.0f, 310.0f, 0));
    // The calls still return true after the game is solved, so the return value does not tell
    // whether anything happened; the fields do.
    EXPECT_EQ(game->m_nSelRing, -1);
    EXPECT_TRUE(game->OnMouseLBtnDown(310.0f, 310.0f, 0));
    EXPECT_FALSE(game->m_blPressed);
    EXPECT_TRUE(game->CapturesMouse());
}

TEST_F(RingsTest, ARingWithoutWidthDoesNotTurnWhenDragged) {
    Held<RingsGame> game = Board(0);
    RingsGame::CRingEntry ring;
    // Both sides lie at x = 0, so the width is 0. A drag divides its distance by the width, and
    // without a guard this would leave an angle that is not a finite number.
    ring.m_pGeometry.Assign(Quad(u"flat", 0.0f, -50.0f, 0.0f, 50.0f).get());
    ring.m_fRingAngle = 1.0f;
    game->m_arrRings.push_back(ring);
    // The ring is selected by hand, since the test should not depend on a hover finding a shape
    // without any area.
    game->m_nSelRing = 0;
    game->OnMouseLBtnDown(300.0f, 300.0f, 0);
    game->OnMouseMove(400.0f, 300.0f, 0);
    EXPECT_EQ(game->m_arrRings[0].m_fRingAngle, 1.0f);
}

TEST_F(RingsTest, ClickAnglesOfZeroOrBelowOrNotFiniteAreRefused) {
    Held<RingsGame> game = Board(1);
    // NaN needs its own case because each ordered comparison with it is false, so a check for
    // "zero or below" alone would let it pass.
    for (float angle : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(angle);
        CEditParamValue value;
        value.SetFloat(angle);
        EXPECT_FALSE(game->SetProperty(u"m_fClickAngle", value));
        EXPECT_EQ(game->GetClickAngle(), RingsGame::kDefaultClickAngle);
    }
    // A tiny step gives more steps than an int holds: the start stays on the grid.
    CEditParamValue tiny;
    tiny.SetFloat(1e-30f);
    EXPECT_TRUE(game->SetProperty(u"m_fClickAngle", tiny));
    game->Reset();
    // Even the largest int times 1e-30 is about 2e-21, so a start that limits the number of steps
    // stays below 1e-20. A number of steps that overflowed could give a negative angle, which the
    // next check excludes.
    EXPECT_LT(game->m_arrRings[0].m_fRingAngle, 1e-20f);
    EXPECT_GE(game->m_arrRings[0].m_fRingAngle, 0.0f);
    // A record with a click angle of 0 loads and keeps the default.
    Held<CGExpSimpleGeometryR> quad = Quad(u"ring", -40.0f, -30.0f, 40.0f, 30.0f);
    eventtest::RecordBuilder b;
    Head(b, 25, 1).Str(u"old").Vec({}).Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f);
    // The second float, 0, is the click angle. The byte is the fixed zero switch, and one ring
    // follows.
    b.Float(0.1f).Float(0.0f).Byte(true).Int(1);
    WriteGeometry(b, quad.get());
    b.Int(0);
    Held<CGLevelObject> read = FromRecord(b.Bytes());
    RingsGame* back = As<RingsGame>(read);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetClickAngle(), RingsGame::kDefaultClickAngle);
    plat::Random::Seed(1);
    back->Reset();
    // A step of 0 has no finite number of steps in a turn, so a finite start angle shows that
    // Reset worked with the default.
    EXPECT_TRUE(std::isfinite(back->m_arrRings[0].m_fRingAngle));
}

TEST_F(RingsTest, OlderRecordsTakeTheHitRectFromTheRingsAndDroppedRingsKeepTheAnglesInStep) {
    Held<CGExpSimpleGeometryR> quad = Quad(u"ring", -40.0f, -30.0f, 40.0f, 30.0f);
    // Version 2: three rings, the middle one without pictures, angles 0.1,
    // 0.2, 0.3 and the solved switch.
    eventtest::RecordBuilder b;
    Head(b, 25, 2).Str(u"old").Vec({1.0f, 2.0f, 0.0f}).Float(9.0f).Float(9.0f).Float(9.0f).Float(9.0f).Float(0.0f);
    b.Float(0.1f).Float(0.2f).Byte(false).Int(3);
    WriteGeometry(b, quad.get());
    // The first 0 is the missing second picture of ring one; the other two are both pictures of
    // the middle ring, which is therefore empty.
    b.Int(0).Int(0).Int(0);
    WriteGeometry(b, quad.get());
    b.Int(0);
    // The angles come after the rings and number three, one for the empty ring as well. The reader
    // must take all three to reach the solved switch.
    b.Float(0.1f).Float(0.2f).Float(0.3f).Int(1);
    Held<CGLevelObject> read = FromRecord(b.Bytes());
    RingsGame* game = As<RingsGame>(read);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->m_arrRings.size(), 2u);
    EXPECT_EQ(game->m_arrRings[0].m_fRingAngle, 0.1f);
    // The empty ring takes its angle 0.2 with it. Matching angles to the kept rings by position
    // alone would give this one 0.2.
    EXPECT_EQ(game->m_arrRings[1].m_fRingAngle, 0.3f);
    EXPECT_TRUE(game->m_blSolved);
    EXPECT_FALSE(game->m_blFixedZeroAngle);
    EXPECT_EQ(game->m_rcCollizion.left, -40.0f);
    EXPECT_EQ(game->m_rcCollizion.bottom, 30.0f);
    EXPECT_EQ(game->m_rcGame.right, 40.0f) << "the stored game rect gives way to the rings' bounds";
    // The game stands at (1, 2), so this is the top right corner of the bounds, (41, -28). The
    // next point lies half a unit outside the right edge.
    EXPECT_TRUE(game->HitTest(1.0f + 40.0f, 2.0f - 30.0f, nullptr)) << "edges included";
    EXPECT_FALSE(game->HitTest(1.0f + 40.5f, 2.0f, nullptr));
}

TEST_F(RingsTest, RecordRoundTripsAndPropertiesKeepTheRules) {
    Held<RingsGame> game = Board(2);
    game->SetName(u"rings");
    game->m_arrRings[1].m_pOverGeometry.Assign(Quad(u"over", -5.0f, -5.0f, 5.0f, 5.0f).get());
    game->m_arrRings[1].m_fRingAngle = 1.25f;
    // This rect is smaller than the rings' bounds of -100 to 100, so reading back -20 proves that
    // a current record carries the rect itself and does not work it out from the rings.
    game->m_rcCollizion = {-10.0f, -20.0f, 30.0f, 40.0f, 0.5f};
    ExpectRecordHolds(*game);
    Held<CGLevelObject> read = FromRecord(objtest::SaveBytes(*game));
    RingsGame* back = As<RingsGame>(read);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_arrRings[1].m_fRingAngle, 1.25f);
    EXPECT_EQ(back->m_rcCollizion.top, -20.0f);

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    ExpectEditParamsConformance(*game, options);
    EXPECT_EQ(game->GetPropertyCount(), 42 + 11);
    CEditParamValue value;
    value.SetRect({});
    EXPECT_FALSE(game->SetProperty(u"m_rcGame", value)) << "read only";
    // Writing to this property skips the game whatever the value is; here it still holds the empty
    // rect from the check above.
    EXPECT_TRUE(game->SetProperty(u"m_btnSkip", value));
    EXPECT_TRUE(game->m_blSolved);
}

// A saved state keeps the rings and their angles; a state of the base
// alone, written before the rings kept their own, reads with no rings and
// leaves the next object's state in the stream to its reader.
TEST_F(RingsTest, SavedStatesKeepTheRingsAndOlderStatesLeaveTheNextOneWhole) {
    Held<RingsGame> game = Board(2);
    game->m_arrRings[0].m_fRingAngle = 0.5f;
    game->m_arrRings[1].m_fRingAngle = 1.25f;
    CGMemFile state(256, geomgame::kReadWrite);
    // The qualified call writes a state that ends after the base class's part, and the full state
    // follows directly in the same stream.
    ASSERT_TRUE(game->CGLevelObject::SaveState(&state, nullptr));
    ASSERT_TRUE(game->SaveState(&state, nullptr));
    const uint32_t end = state.Tell();
    state.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> older(CGLevelObject::CreateFromStateFile(&state, nullptr, renderer.get(), nullptr, false));
    ASSERT_NE(As<RingsGame>(older), nullptr);
    EXPECT_TRUE(As<RingsGame>(older)->m_arrRings.empty());
    // Reading goes on from where the first object stopped. Had that one taken bytes in search of
    // its rings, this state would begin in the wrong place.
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, nullptr, renderer.get(), nullptr, false));
    RingsGame* back = As<RingsGame>(read);
    ASSERT_NE(back, nullptr);
    // The second read has to stop exactly at the end of what was written, with neither bytes left
    // over nor a read beyond them.
    EXPECT_EQ(state.Tell(), end);
    ASSERT_EQ(back->m_arrRings.size(), 2u);
    EXPECT_EQ(back->m_arrRings[0].m_fRingAngle, 0.5f);
    EXPECT_EQ(back->m_arrRings[1].m_fRingAngle, 1.25f);
    EXPECT_NE(back->m_arrRings[1].m_pGeometry.Peek(), nullptr);
}

TEST_F(RingsTest, SortByNameOrdersTheRingsByTheirPictures) {
    Held<RingsGame> game = Board(0);
    // The names go in out of order, c, a, b, so a sort that does nothing fails the final
    // comparison.
    for (const char16_t* name : {u"ring_c", u"ring_a", u"ring_b"}) {
        RingsGame::CRingEntry ring;
        ring.m_pGeometry.Assign(Quad(name, 0.0f, 0.0f, 1.0f, 1.0f).get());
        game->m_arrRings.push_back(ring);
    }
    game->SortByName();
    std::vector<std::string> names;
    for (const RingsGame::CRingEntry& ring : game->m_arrRings) {
        names.push_back(eventtest::Narrow(ring.m_pGeometry->GetName().GetText()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ring_a", "ring_b", "ring_c"}));
}

}  // namespace
}  // namespace KV3
