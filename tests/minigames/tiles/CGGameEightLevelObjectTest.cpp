// The two-circle ball game: playable settings, Init's scramble, ring turns
// with the shared balls and the count, the shown turn and its queue, the
// ring geometry, drawing, records and properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "minigames/tiles/CGGameEightLevelObject.h"
#include "platform/os/Random.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tiles/MechanismTestSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using mechtest::Held;
using Ring = std::vector<int32_t>;

// Mask of the flag bits that a solved board raises. A new game has none of the three set, so a
// test can read the whole mask as 0 or as 0xC1 with no partial state between.
constexpr uint32_t kEightBits = 0xC1;
// One step of a ten-ball ring in radians, a full turn over ten, about 0.628. The queue test counts
// the shown angle in these steps.
constexpr float kStep10 = 6.2831855f / 10.0f;

// Copies the ring, so a board taken before a command can be compared with the live one after it.
Ring Values(const CGArray<int32_t>& ring) { return Ring(ring.begin(), ring.end()); }

// N 10, k1 1, k2 5, radius 100 about (200, 150), on the solved board.
Held<CGGameEightLevelObject> SolvedGame() {
    // Skip lays out the solved board: ring 1 is ten balls of colour 0, ring 2 is colour 1 except
    // at the shared places 1 and 5. It also raises the solved bits, so they are cleared after it
    // and not before; a test that finds them set later knows that its own command raised them.
    Held<CGGameEightLevelObject> game(new CGGameEightLevelObject());
    game->SetName(u"rings");
    game->m_fCircleRad = 100.0f;
    game->m_vCircle1Pos = {200.0f, 150.0f, 0.0f};
    game->m_rcBall = {-8.0f, -8.0f, 8.0f, 8.0f, 0.0f};
    game->Skip();
    game->m_nFlags &= ~kEightBits;
    return game;
}

TEST(CGGameEightLevelObjectTest, ANewGameHasTenBallsCrossingAtOneAndFive) {
    // The number a game is created by, 18, is not the one GetClassID returns, 0x411. Records open
    // with 18, as OldGame shows. The cast pointer is borrowed from the holder and must not outlive
    // it.
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(18));
    auto* game = dynamic_cast<CGGameEightLevelObject*>(made.get());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetClassID(), 0x411);
    EXPECT_EQ(Narrow(game->GetName()), "game8_");
    EXPECT_EQ(game->m_nFlags, 0x20000006u);
    EXPECT_EQ(game->m_nAvailableFlags, 0x200000C7u);
    EXPECT_EQ(game->m_nBallsCount, 10u);
    EXPECT_EQ(game->m_nIntersectID1, 1u);
    EXPECT_EQ(game->m_nIntersectID2, 5u);
    EXPECT_FALSE(game->CapturesMouse());
}

// Playable means more than two balls and both shared indices below the count. Equal indices pass,
// as 5, 2, 2 shows. The settings are unsigned, so 0xFFFFFFFF, which is what -1 becomes, is simply
// too large an index.
TEST(CGGameEightLevelObjectTest, OnlyRingsOfMoreThanTwoBallsWithSharedIndicesInsideArePlayable) {
    struct SCase {
        uint32_t balls, k1, k2;
        bool playable;
    };
    const SCase cases[] = {
        {10, 1, 5, true},  {3, 0, 2, true},   {5, 2, 2, true},    {2, 0, 1, false}, {1, 0, 0, false},
        {0, 0, 0, false},  {10, 10, 5, false}, {10, 1, 10, false}, {10, 0xFFFFFFFFu, 1, false},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(CGGameEightLevelObject::IsPlayable(c.balls, c.k1, c.k2), c.playable)
            << c.balls << " " << c.k1 << " " << c.k2;
    }
    // Settings that would not play are refused when set: the board stays.
    Held<CGGameEightLevelObject> game = SolvedGame();
    const Ring before = Values(game->m_arrRing1);
    for (const char16_t* name : {u"m_nBallsCount", u"m_nIntersectID1", u"m_nIntersectID2"}) {
        CEditParamValue value;
        // Each value breaks one rule: 2 is too few balls, and 10 is the first index past a ring of
        // ten. SetProperty still returns true, so a caller can't learn of the refusal from its
        // result and has to read the field back.
        value.SetInt(std::u16string(name) == u"m_nBallsCount" ? 2 : 10);
        EXPECT_TRUE(game->SetProperty(name, value));
    }
    EXPECT_EQ(game->m_nBallsCount, 10u);
    EXPECT_EQ(game->m_nIntersectID1, 1u);
    EXPECT_EQ(game->m_nIntersectID2, 5u);
    EXPECT_EQ(Values(game->m_arrRing1), before);
}

// Seeding before Reset makes each scramble repeatable. The board has 18 balls, ten of colour 0 and
// eight of colour 1, because the two shared balls appear in both arrays but exist once.
TEST(CGGameEightLevelObjectTest, InitScramblesTenFirstAndEightSecondColourBallsUntilUnsolved) {
    for (uint32_t seed : {1u, 7u, 1234u, 99999u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        plat::Random::Seed(seed);
        Held<CGGameEightLevelObject> game = SolvedGame();
        game->Reset();
        const Ring one = Values(game->m_arrRing1);
        const Ring two = Values(game->m_arrRing2);
        ASSERT_EQ(one.size(), 10u);
        ASSERT_EQ(two.size(), 10u);
        EXPECT_EQ(one[1], two[1]);
        EXPECT_EQ(one[5], two[5]);
        // The balls: ring 1's ten and ring 2's eight unshared ones.
        int32_t zeros = static_cast<int32_t>(std::count(one.begin(), one.end(), 0));
        // The count covers ring 1 alone, shared balls included. It reaches 10 just when ring 1
        // holds no ball of colour 1, which is the solved state, so a scrambled board must stay
        // below it.
        EXPECT_EQ(game->m_nFirstColorCount, zeros);
        EXPECT_LT(zeros, 10) << "ring 1 holds a ball of the second colour";
        // Indices 1 and 5 are left out because ring 1's count already has those balls. Adding ring
        // 2's eight others must give ten again: if ring 1 has 6 zeros, ring 2's unshared places
        // hold 4.
        for (int32_t i : {0, 2, 3, 4, 6, 7, 8, 9}) zeros += two[static_cast<size_t>(i)] == 0 ? 1 : 0;
        EXPECT_EQ(zeros, 10);
        EXPECT_EQ(game->m_nFlags & kEightBits, 0u);
    }
}

TEST(CGGameEightLevelObjectTest, TurningRingTwoBringsItsBallsToTheSharedPlaces) {
    Held<CGGameEightLevelObject> game = SolvedGame();
    // Ring 2's left turn moves each ball one index down. Its zeros go from 1 and 5 to 0 and 4, and
    // the ones from 2 and 6 arrive at the shared places. Those two are copied into ring 1, whose
    // count falls from 10 to 8.
    EXPECT_TRUE(mechtest::SendText(*game, u"circle2_left"));
    EXPECT_EQ(game->m_nFirstColorCount, 8);
    EXPECT_EQ(Values(game->m_arrRing2), (Ring{0, 1, 1, 1, 0, 1, 1, 1, 1, 1})) << "the first ball went to the end";
    EXPECT_EQ(Values(game->m_arrRing1), (Ring{0, 1, 0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(game->m_nTurn, CGGameEightLevelObject::kRing2Left);

    // Turning back completes the game again.
    game->m_nTurn = CGGameEightLevelObject::kNoTurn;
    EXPECT_TRUE(mechtest::SendText(*game, u"circle2_right"));
    EXPECT_EQ(game->m_nFirstColorCount, 10);
    EXPECT_EQ(game->m_nFlags & kEightBits, kEightBits);
}

TEST(CGGameEightLevelObjectTest, TurnsOfOneKindQueueWhileOthersAreRefused) {
    Held<CGGameEightLevelObject> game = SolvedGame();
    // Marks one ball so that its path can be followed. Index 3 is not shared, so writing ring 1
    // alone keeps the two arrays in agreement.
    game->m_arrRing1.GetItems()[3] = 1;
    // Ring 1's left turn moves balls up the array, the opposite of ring 2's: the marked ball goes
    // 3, 4, 5, 6. On the second step it sits at shared place 5 and so belongs to ring 2 as well,
    // until the third step carries it on.
    for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(mechtest::SendText(*game, u"circle1_left"));
    EXPECT_EQ(game->m_nTurn, CGGameEightLevelObject::kRing1Left);
    EXPECT_NEAR(game->m_fTurnAngleLeft, 3.0f * kStep10, 1e-5f);
    EXPECT_EQ(Values(game->m_arrRing1), (Ring{0, 0, 0, 0, 0, 0, 1, 0, 0, 0})) << "the arrays change at once";
    const Ring two = Values(game->m_arrRing2);
    // The return value tells that the command was recognised, not that the ring moved. The
    // unchanged array and the unchanged turn kind are what show the refusal.
    EXPECT_TRUE(mechtest::SendText(*game, u"circle2_left")) << "refused but processed";
    EXPECT_EQ(Values(game->m_arrRing2), two);
    EXPECT_EQ(game->m_nTurn, CGGameEightLevelObject::kRing1Left);

    // Three steps are shown in a second and a half, then the turn ends.
    for (int32_t frame = 1; frame <= 4; ++frame) game->Update(frame, 0.5f);
    EXPECT_EQ(game->m_nTurn, CGGameEightLevelObject::kNoTurn);
    EXPECT_EQ(game->m_fTurnAngleLeft, 0.0f);
    EXPECT_EQ(game->Update(4, 0.5f), true) << "the same frame again";
}

TEST(CGGameEightLevelObjectTest, ALeftTurnThenARightTurnRestoresTheBoard) {
    for (int32_t ring : {1, 2}) {
        // A scrambled board is used because ring 1 of the solved one is a single colour, and a
        // turn that failed to come back would leave that ring looking right.
        plat::Random::Seed(42);
        Held<CGGameEightLevelObject> game = SolvedGame();
        game->Reset();
        const Ring one = Values(game->m_arrRing1);
        const Ring two = Values(game->m_arrRing2);
        const int32_t count = game->m_nFirstColorCount;
        EXPECT_TRUE(mechtest::SendText(*game, ring == 1 ? u"circle1_left" : u"circle2_left"));
        // Two seconds of updates let the left turn finish being shown. Without them the right turn
        // would be refused and the board would stay one step off.
        game->Update(1, 1.0f);
        game->Update(2, 1.0f);
        EXPECT_TRUE(mechtest::SendText(*game, ring == 1 ? u"circle1_right" : u"circle2_right"));
        EXPECT_EQ(Values(game->m_arrRing1), one) << "ring " << ring;
        EXPECT_EQ(Values(game->m_arrRing2), two);
        EXPECT_EQ(game->m_nFirstColorCount, count);
    }
}

TEST(CGGameEightLevelObjectTest, RingTwosSharedBallsSitOnRingOnesForAnyCentre) {
    const CGVector3 centres[] = {{0.0f, 0.0f, 0.0f}, {200.0f, 150.0f, 0.0f}, {-50.0f, 400.0f, 3.0f}};
    for (const CGVector3& centre : centres) {
        // With k2 equal to 1 the two shared indices are the same ball, so no pair of distinct
        // points gives the line to mirror across; the rings must still meet there.
        for (uint32_t k2 : {5u, 3u, 1u}) {
            Held<CGGameEightLevelObject> game = SolvedGame();
            game->m_vCircle1Pos = centre;
            game->m_nIntersectID2 = k2;
            // Reset comes after the centre and the index are written, so the positions compared
            // below are those of the new settings. BallPosition numbers the rings from 1.
            game->Reset();
            for (int32_t k : {1, static_cast<int32_t>(k2)}) {
                const CGVector3 a = game->BallPosition(1, k);
                const CGVector3 b = game->BallPosition(2, k);
                EXPECT_NEAR(a.x, b.x, 1e-3f) << "k " << k << " k2 " << k2;
                EXPECT_NEAR(a.y, b.y, 1e-3f) << "k " << k << " k2 " << k2;
            }
        }
    }
}

TEST(CGGameEightLevelObjectTest, TheSkipSolvesTheBoardAndOtherCommandsAreOnlyProcessed) {
    plat::Random::Seed(3);
    Held<CGGameEightLevelObject> game = SolvedGame();
    game->Reset();
    // An unknown text command and command 12 report success yet leave the board unsolved. Command
    // 13 is the one that skips, with the same layout that SolvedGame starts from.
    EXPECT_TRUE(mechtest::SendText(*game, u"circle3_left"));
    EXPECT_TRUE(mechtest::SendCommand(*game, 12));
    EXPECT_EQ(game->m_nFlags & kEightBits, 0u);
    EXPECT_TRUE(mechtest::SendCommand(*game, 13));
    EXPECT_EQ(Values(game->m_arrRing1), Ring(10, 0));
    EXPECT_EQ(Values(game->m_arrRing2), (Ring{1, 0, 1, 1, 1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(game->m_nFirstColorCount, 10);
    EXPECT_EQ(game->m_nFlags & kEightBits, kEightBits);
}

TEST(CGGameEightLevelObjectTest, TheAreaCoversBothRingsAtTheWorldPosition) {
    Held<CGGameEightLevelObject> game = SolvedGame();
    game->m_nIntersectID1 = 0;
    game->m_nIntersectID2 = 5;
    game->Reset();
    game->m_vPos = {10.0f, 20.0f, 4.0f};
    // Ring 2 mirrors ring 1 across the line through balls 0 and 5, which
    // passes through ring 1's centre: both centres are (200, 150).
    CGRect rect;
    ASSERT_TRUE(game->GetRect(rect, false));
    // The edges are the centre, less or plus the radius 100 and the ball's half size 8, moved by
    // the position: 200 - 108 + 10 = 102 and 200 + 108 + 10 = 318 across, 150 - 108 + 20 = 62 and
    // 150 + 108 + 20 = 278 down.
    EXPECT_NEAR(rect.left, 102.0f, 1e-3f);
    EXPECT_NEAR(rect.right, 318.0f, 1e-3f);
    EXPECT_NEAR(rect.top, 62.0f, 1e-3f);
    EXPECT_NEAR(rect.bottom, 278.0f, 1e-3f);
    float z = -1.0f;
    // The hit area is the rectangle itself, edges included: its corner counts although no ball
    // reaches it. The depth returned is the object's z, and a caller that does not want it may
    // pass null.
    EXPECT_TRUE(game->HitTest(102.0f, 62.0f, &z));
    EXPECT_FLOAT_EQ(z, 4.0f);
    EXPECT_FALSE(game->HitTest(101.0f, 100.0f, nullptr));
}

class EightDrawTest : public kv3test::RendererTest {
protected:
    // The base fixture is set up first, then the renderer the drawing test needs is created; a
    // failed creation ends the test here.
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
    }
};

TEST_F(EightDrawTest, EveryBallIsDrawnOnceWhicheverRingTurns) {
    Held<CGGameEightLevelObject> game = SolvedGame();
    EXPECT_FALSE(game->Render(nullptr));
    for (const char16_t* command : {u"", u"circle1_left", u"circle2_left"}) {
        SCOPED_TRACE(Narrow(command));
        // Ends the turn left by the previous pass; otherwise ring 2's turn would be refused while
        // ring 1's is still shown, and that case would go untested.
        game->m_nTurn = CGGameEightLevelObject::kNoTurn;
        if (*command) mechtest::SendText(*game, command);
        ASSERT_TRUE(renderer->BeginScene());
        // Cleared after BeginScene, so the record holds just the draws Render makes. The depth
        // check further down makes sure that each transform it pushed was popped.
        Device().ClearRecord();
        EXPECT_TRUE(game->Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        EXPECT_EQ(Draws().size(), 18u) << "ten balls of ring 1 and eight of ring 2";
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
    }
}

// A ball-game record of the version: settings N, k1 and k2, then what the
// version holds: rings `one` and `two` from 4, the motion from 3.
std::vector<uint8_t> OldGame(int32_t version, int32_t balls, int32_t k1, int32_t k2, const Ring& one,
                             const Ring& two) {
    // The order of the writes is the record's layout, and each version adds fields in the middle,
    // not at the end. A field moved here would shift the reading of everything after it.
    RecordBuilder b;
    b.Int(18);
    objtest::WriteCommonFields(b, 38);
    b.Int(version).Str(u"old").Vec({1.0f, 2.0f, 3.0f});
    if (version >= 2) b.Vec({2.0f, 2.0f, 1.0f}).Float(0.5f);
    b.Str(u"balls.png").Float(-4.0f).Float(-4.0f).Float(4.0f).Float(4.0f).Float(0.0f);
    b.Vec({50.0f, 60.0f, 0.0f}).Int(balls).Float(30.0f).Int(k1).Int(k2);
    if (version >= 4) {
        // The size is written once, for ring 1, and ring 2 follows without its own. The two rings
        // passed in must therefore be equally long.
        b.Int(static_cast<int32_t>(one.size()));
        for (int32_t v : one) b.Int(v);
        for (int32_t v : two) b.Int(v);
    }
    if (version >= 3) b.Int(0).Int(2).Vec({7.0f, 8.0f, 0.0f}).Float(0.0f);
    return b.Bytes();
}

TEST(CGGameEightLevelObjectTest, RecordsAtEveryVersionAndTheirRefusals) {
    // Valid for four balls shared at 1 and 3: both arrays hold 1 at each of those places. Ring 1
    // has two zeros, which agrees with the 2 that OldGame writes as the count.
    const Ring one{0, 1, 0, 1};
    const Ring two{1, 1, 0, 1};
    for (int32_t version = 1; version <= 4; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        Held<CGGameEightLevelObject> game =
            mechtest::ReadBack<CGGameEightLevelObject>(OldGame(version, 4, 1, 3, one, two));
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(Narrow(game->m_strTexFilename.GetText()), "balls.png");
        EXPECT_EQ(game->m_nBallsCount, 4u);
        EXPECT_FLOAT_EQ(game->m_fAngleZ, version >= 2 ? 0.5f : 0.0f);
        EXPECT_EQ(game->m_arrRing1.GetCount(), version >= 4 ? 4 : 0);
        // Version 3 has the count but no rings, so there the 2 can come from the record alone.
        EXPECT_EQ(game->m_nFirstColorCount, version >= 3 ? 2 : 0);
    }
    struct SCase {
        const char* what;
        int32_t balls, k1, k2;
        Ring one, two;
    };
    // The last two rows have rings of the right size. In one, place 1 holds 0 in ring 1 and 1 in
    // ring 2; in the other the shared places agree and the single wrong value is the 2.
    const SCase refused[] = {
        {"two balls", 2, 0, 1, {}, {}},
        {"k1 not below N", 4, 4, 1, {}, {}},
        {"k2 not below N", 4, 1, 7, {}, {}},
        {"rings of another size", 4, 1, 3, {0, 0, 0}, {0, 0, 0}},
        {"shared balls that differ", 4, 1, 3, {0, 0, 0, 0}, {1, 1, 0, 0}},
        {"a third colour", 4, 1, 3, {0, 0, 2, 0}, {1, 0, 1, 0}},
    };
    for (const SCase& c : refused) {
        EXPECT_EQ(mechtest::ReadBack<CGGameEightLevelObject>(OldGame(4, c.balls, c.k1, c.k2, c.one, c.two)), nullptr)
            << c.what;
    }
    EXPECT_EQ(mechtest::ReadBack<CGGameEightLevelObject>(OldGame(5, 4, 1, 3, one, two)), nullptr) << "newer";

    plat::Random::Seed(5);
    Held<CGGameEightLevelObject> game = SolvedGame();
    game->Reset();
    // Leaves a turn in progress, so the record and the state below carry a turn kind and a
    // remaining angle that are not zero.
    mechtest::SendText(*game, u"circle1_right");
    mechtest::ExpectRoundTrip(*game);
    mechtest::ExpectCutRecordsRefused(objtest::SaveBytes(*game));
    const mechtest::SavedState saved = mechtest::SaveStateOf(*game);
    // The second stream is just the number 1 as a four-byte little-endian word; the rings and the
    // turn have to come back from the first.
    EXPECT_EQ(saved.second, (std::vector<uint8_t>{1, 0, 0, 0}));
    Held<CGGameEightLevelObject> back = mechtest::StateBack<CGGameEightLevelObject>(saved);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Values(back->m_arrRing1), Values(game->m_arrRing1));
    EXPECT_EQ(Values(back->m_arrRing2), Values(game->m_arrRing2));
    EXPECT_EQ(back->m_nTurn, CGGameEightLevelObject::kRing1Right) << "the shown turn resumes";
    EXPECT_FLOAT_EQ(back->m_fTurnAngleLeft, game->m_fTurnAngleLeft);
    mechtest::ExpectCutStatesRefused(saved.state);
}

TEST(CGGameEightLevelObjectTest, PropertiesListTheBallGameBlock) {
    Held<CGGameEightLevelObject> game = SolvedGame();
    // Indices 0 to 41 come before this class's block; 42 opens it and 55, named with two leading
    // underscores, closes it. A property added earlier in the list shifts these numbers.
    ASSERT_EQ(game->GetPropertyCount(), 56);
    EXPECT_EQ(Narrow(game->GetPropertyName(42)), "Game Eight Level Object");
    EXPECT_EQ(Narrow(game->GetPropertyName(55)), "__Game Eight Level Object");
    EXPECT_EQ(Narrow(game->GetPropertyCaption(u"m_btnSkip")), "Skip");
    CEditParamValue value;
    ASSERT_TRUE(game->GetProperty(u"m_strTexFilename", value));
    EXPECT_EQ(value.m_nType, nEPT_FileName);
    value.SetInt(1);
    // Setting the button property presses it: the game is skipped and the solved bits, cleared by
    // SolvedGame, come up again.
    EXPECT_TRUE(game->SetProperty(u"m_btnSkip", value));
    EXPECT_EQ(game->m_nFlags & kEightBits, kEightBits);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*game, options);
}

}  // namespace
}  // namespace KV3
