// The polygon-twister puzzle: kind and properties, group and central turns,
// the solved test, edit mode, guards against empty groups and zero radii,
// records, the saved state and a game played through.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/KindTable.h"
#include "minigames/freeform/CGGamePolygonTwisterLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/LevelObjectFlags.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/freeform/PolygonTwisterTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::twistertest {
namespace {

// A new board has four groups of four, and group i holds the pieces from 4 * i, so group 1 has 4
// to 7. It starts in edit mode, which keeps this solved arrangement from completing the game.
// Groups and their index lists have lengths set by the two counts, so adding an index by hand
// returns -1.
TEST(PolygonTwister, TheFactoryMakesTheSolvedBoardInEditMode) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(eventtest::Narrow(entry->name), "Game Polygon Twister");
    MiniGameDriver play(kKind);
    Twister& t = Of(play);
    EXPECT_EQ(play->GetClassID(), 0x475);
    EXPECT_EQ(eventtest::Narrow(play->GetName()), "mg_polygontwister_");
    EXPECT_EQ(play->m_nAvailableFlags, 0x60000007u);
    EXPECT_TRUE(t.m_blEditMode);
    EXPECT_EQ(t.m_nGameState, Twister::kUnstarted);
    ASSERT_EQ(t.m_arrGroups.GetCount(), 4);
    EXPECT_EQ(List(play, 1), (std::vector<int32_t>{4, 5, 6, 7}));
    EXPECT_EQ(play->GetPropertyCount(), 42 + 19);
    EXPECT_FALSE(play->CapturesMouse());
    testing_support::EditParamsConformanceOptions options;
    // The buttons run actions, the two counts rebuild the board and edit mode changes the game's
    // state, so these are not plain values to set and read back.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_btnSaveInitState", u"m_nGroupCount",
                             u"m_nChildInGroupCount", u"m_blEditMode"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
    testing_support::EditParamsConformanceOptions elements;
    elements.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*t.m_arrGroups.GetItems()[0], elements);
    EXPECT_EQ(t.m_arrGroups.GetItems()[0]->AddNewArrayElement(u"m_arrElementIndexes"), -1);
    // Geometry arrays: set at an index (appending past the end), no empty add, no clear.
    kv3test::Counted<CGExpSimpleGeometryR> look = kv3test::QuadGeometry({0, 0, 1, 1, 0});
    EXPECT_TRUE(play->SetArrayElement(u"m_arrStaticTypes", 5, kv3test::ObjectValue(look.get())));
    EXPECT_EQ(play->GetArraySize(u"m_arrStaticTypes"), 1);
    EXPECT_EQ(play->AddNewArrayElement(u"m_arrStaticTypes"), -1);
    EXPECT_FALSE(play->ClearArray(u"m_arrCenterEnvs"));
    EXPECT_FALSE(play.Set(u"m_nGroupCount", kv3test::IntValue(70000)));
    EXPECT_EQ(t.m_nGroupCount, 4);
    // With four pieces per group, 70000 groups could be refused for the number of pieces alone.
    // With none that product is 0, so the second refusal shows that the group count has a limit of
    // its own.
    ASSERT_TRUE(play.Set(u"m_nChildInGroupCount", kv3test::IntValue(0)));
    EXPECT_FALSE(play.Set(u"m_nGroupCount", kv3test::IntValue(70000))) << "no pieces per group";
    EXPECT_EQ(t.m_nGroupCount, 4);
}

// Group i stands at i * 90 degrees, 150 from the middle, turning towards negative x. Its place 0
// is 100 from the middle, on the circle that the central button turns.
TEST(PolygonTwister, LayoutPutsPlaceZeroOnTheCentralCircle) {
    MiniGameDriver play = Board();
    Twister& t = Of(play);
    const CGVector2 centres[4] = {{0.0f, 150.0f}, {-150.0f, 0.0f}, {0.0f, -150.0f}, {150.0f, 0.0f}};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(t.m_arrGroups.GetItems()[i]->m_vCentre.x, centres[i].x, 1e-3f) << i;
        EXPECT_NEAR(t.m_arrGroups.GetItems()[i]->m_vCentre.y, centres[i].y, 1e-3f) << i;
        const CGVector2 first = t.m_arrPieces[List(play, i)[0]].pos;
        EXPECT_NEAR(std::hypot(first.x, first.y), 100.0f, 1e-3f) << i;
    }
}

// A press shifts the group's list at once, from 0, 1, 2, 3 to 1, 2, 3, 0, while the pieces take
// the moving time to follow. The list therefore tells where a piece is going, and pos where it is
// drawn.
TEST(PolygonTwister, AGroupButtonTurnsItsPiecesAQuarterTurn) {
    MiniGameDriver play = Board();
    Twister& t = Of(play);
    // This is a copy taken before the press, because piece 0 leaves the place and its pos changes
    // with it.
    const CGVector2 place0 = t.m_arrPieces[0].pos;
    Press(play, 0, false);
    EXPECT_EQ(List(play, 0), (std::vector<int32_t>{1, 2, 3, 0}));
    EXPECT_EQ(t.m_nGameState, Twister::kTurning);
    play.Step(0.5f);
    // Half way the piece from place 1 has turned by -pi/4 about the group's centre.
    const CGVector2 c = t.m_arrGroups.GetItems()[0]->m_vCentre;
    // The angle is applied to the position at the start of the turn, not to the last pos, so the
    // result does not depend on how many steps led here.
    const CGVector2 s = t.m_arrPieces[1].start;
    const float a = -3.1415927f / 4.0f;
    EXPECT_NEAR(t.m_arrPieces[1].pos.x, c.x + (s.x - c.x) * std::cos(a) - (s.y - c.y) * std::sin(a), 1e-3f);
    EXPECT_NEAR(t.m_arrPieces[1].pos.y, c.y + (s.x - c.x) * std::sin(a) + (s.y - c.y) * std::cos(a), 1e-3f);
    play.Step(0.6f);
    EXPECT_NEAR(t.m_arrPieces[1].pos.x, place0.x, 1e-3f) << "place 1 arrives at place 0";
    EXPECT_NEAR(t.m_arrPieces[1].pos.y, place0.y, 1e-3f);
    // The solved test asks whether the groups hold their own pieces, not in which order, so 1, 2,
    // 3, 0 still counts as solved.
    EXPECT_EQ(t.m_nGameState, Twister::kDone) << "a turn inside a group leaves it solved";
    EXPECT_EQ(Completion(play), 0x01u);
}

// A central press hands each group's first piece to the group before it, and group 0's goes to the
// last group. The first places become 4, 8, 12, 0, and four presses, one for each group, close the
// cycle.
TEST(PolygonTwister, TheCentralButtonMovesFirstPiecesToTheNeighbourAndCyclesBack) {
    MiniGameDriver play = Board();
    Press(play, 4);
    EXPECT_EQ(List(play, 0)[0], 4) << "group 1's first piece";
    EXPECT_EQ(List(play, 1)[0], 8);
    EXPECT_EQ(List(play, 3)[0], 0) << "group 0's first piece";
    EXPECT_EQ(Of(play).m_nGameState, Twister::kIdle);
    // The board stays unsolved until the last of these presses, so the game does not end on the
    // way.
    for (int32_t i = 0; i < 3; ++i) Press(play, 4);
    EXPECT_EQ(List(play, 0), (std::vector<int32_t>{0, 1, 2, 3})) << "G presses restore";
    EXPECT_EQ(Completion(play), 0x01u);

    MiniGameDriver group = Board();
    // Outside edit mode the first of these presses would already finish the game, since a turn
    // inside a group leaves the board solved.
    group.Set(u"m_blEditMode", kv3test::BoolValue(true));
    for (int32_t i = 0; i < 4; ++i) Press(group, 2);
    EXPECT_EQ(List(group, 2), (std::vector<int32_t>{8, 9, 10, 11})) << "C presses restore";
    EXPECT_EQ(Completion(group), 0u) << "edit mode never completes";
    EXPECT_EQ(Of(group).m_nGameState, Twister::kIdle);
}

TEST(PolygonTwister, TheCentralButtonIsTestedFirst) {
    // The central button now reaches 200 to each side, while the group centres are 150 away. The
    // press at (-150, 0) lies on both buttons, and the expected 4 is the number of the central
    // one.
    MiniGameDriver play = Board(200.0f);  // covers every group's centre too
    Press(play, 1, false);
    EXPECT_EQ(Of(play).m_nPressed, 4);
}

TEST(PolygonTwister, EmptyGroupsBadIndexesZeroRadiusAndZeroTime) {
    MiniGameDriver play = Board();
    // Group 1 loses all its places and group 2 gets an index beyond the sixteen pieces. The
    // central turn then runs over groups 0, 2 and 3: group 0 receives 99 from group 2, and group 2
    // receives 12 from group 3.
    List(play, 1).clear();
    List(play, 2)[0] = 99;
    Press(play, 4);
    EXPECT_EQ(List(play, 0)[0], 99) << "group 1 has no first place and is skipped";
    EXPECT_EQ(List(play, 2)[0], 12);
    EXPECT_FALSE(Of(play).IsSolved());

    MiniGameDriver zero = Board();
    // A zero time and a zero radius are both values a division could trip over. The positions must
    // stay finite, the centre of group 3 falls exactly on the middle, and a turn ends within one
    // step of 0.01 s.
    zero.Set(u"m_fMovingTime", kv3test::FloatValue(0.0f));
    zero.Set(u"m_fCenterRadius", kv3test::FloatValue(0.0f));
    for (const auto& piece : Of(zero).m_arrPieces) {
        EXPECT_TRUE(std::isfinite(piece.pos.x) && std::isfinite(piece.pos.y));
    }
    EXPECT_EQ(Of(zero).m_arrGroups.GetItems()[3]->m_vCentre, (CGVector2{0.0f, 0.0f}));
    Press(zero, 4, false);
    zero.Step(0.01f);
    EXPECT_NE(Of(zero).m_nGameState, Twister::kTurning) << "a zero moving time ends at once";
}

// Scrambled has made one central press, so three more close the cycle of four. Group 0 starts as
// 4, 2, 3, 0 and its first place goes through 8 and 12 to 1, which ends in 1, 2, 3, 0: solved,
// though not in the first order.
TEST(PolygonTwister, PlayedThroughFromASavedArrangementAndSkipped) {
    MiniGameDriver play = Scrambled();
    // Scrambled returns in edit mode. Reset loads the saved arrangement and switches to play.
    play->Reset();
    Twister& t = Of(play);
    EXPECT_FALSE(t.m_blEditMode) << "a saved arrangement starts play";
    EXPECT_FALSE(t.IsSolved());
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Completion(play), 0u);
        Press(play, 4);
    }
    EXPECT_EQ(t.m_nGameState, Twister::kDone);
    EXPECT_EQ(Completion(play), 0x01u);
    // Reset also works on a finished game and brings back the saved, unsolved arrangement.
    EXPECT_TRUE(play.CommandText(u"RESET"));
    EXPECT_FALSE(t.IsSolved());

    MiniGameDriver skipped = Scrambled();
    skipped->Reset();
    // The skip takes effect inside the command: the board is solved and complete without a step.
    EXPECT_TRUE(skipped.CommandText(u"btn_skip"));
    EXPECT_TRUE(Of(skipped).IsSolved());
    EXPECT_EQ(Completion(skipped), 0x01u);
}

// The saved arrangement travels in the record and decides how the loaded game starts, in play and
// with piece 4 first in group 0. A board whose counts are negative or too large is refused at
// load.
TEST(PolygonTwister, TheRecordHoldsTheSavedArrangementAndRefusesHugeBoards) {
    MiniGameDriver play = Scrambled();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_FALSE(Of(back).m_blEditMode);
    EXPECT_EQ(List(back, 0)[0], 4) << "Init starts from the saved arrangement";
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
    // Both counts are free here, so the limits can be tested without building such a board. The
    // writes follow the order of the record format and have to change with it.
    auto record = [](int32_t groups, int32_t children) {
        RecordBuilder b;
        b.Int(kKind);
        objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
        b.Int(1).Vec({0.0f, 0.0f, 0.0f}).Float(-1.0f).Float(-1.0f).Float(1.0f).Float(1.0f).Float(0.0f);
        b.Str(u"twister").Float(0.0f).Int(groups).Int(children).Int(0).Int(0);
        b.Float(100.0f).Float(50.0f).Float(1.0f).Int(0).Int(0).Int(0).Str(u"").Int(0);
        return b.Bytes();
    };
    EXPECT_TRUE(MiniGameDriver::FromRecord(record(3, 2)));
    // Either 300 is within the limit for one count; it is their product, 90000 pieces, that is
    // refused.
    EXPECT_FALSE(MiniGameDriver::FromRecord(record(300, 300)));
    EXPECT_FALSE(MiniGameDriver::FromRecord(record(-1, 4)));
    // With no piece per group the product is 0: each count is bounded too.
    EXPECT_TRUE(MiniGameDriver::FromRecord(record(65536, 0)));
    EXPECT_FALSE(MiniGameDriver::FromRecord(record(65537, 0)));
    EXPECT_FALSE(MiniGameDriver::FromRecord(record(0, 65537)));
}

TEST(PolygonTwister, TheStateGoesToTwoStreamsAndKeepsATurnUnderWay) {
    MiniGameDriver play = Scrambled();
    kv3test::Counted<CGExpSimpleGeometryR> env = kv3test::QuadGeometry({-5.0f, -5.0f, 5.0f, 5.0f, 0.0f});
    play->SetArrayElement(u"m_arrCenterEnvs", 0, kv3test::ObjectValue(env.get()));
    play->m_nStatePos = 0;
    play.Set(u"m_blEditMode", kv3test::BoolValue(false));
    // The press is left unfinished and a short step follows, so the state is taken inside a turn,
    // after the list of group 0 has already changed from 4, 2, 3, 0 to 2, 3, 0, 4.
    Press(play, 0, false);
    play.Step(0.25f);
    const testing_support::StateBytes saved =
        kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    // Saved inside a turn, the game goes on with that turn.
    MiniGameDriver copy = kv3test::GameFromState(saved, kKind, kv3test::DevicelessRenderer());
    ASSERT_TRUE(copy);
    EXPECT_EQ(Of(copy).m_nGameState, Twister::kTurning);
    EXPECT_FLOAT_EQ(Of(copy).m_fTimer, Of(play).m_fTimer);
    for (int32_t group = 0; group < 4; ++group) EXPECT_EQ(List(copy, group), List(play, group));
    // A version 1 state (without the play: four words, the turn matrix, the
    // four groups of four places and the sixteen pieces) starts again.
    const size_t groups = 4 + 4 * (4 + 4 + 4 + 8 + 4 + 4 * 4);
    const size_t pieces = 4 + 16 * (4 + 4 + 4 + 8 + 8);
    const size_t added = 12 + sizeof(CGMatrix) + groups + pieces;
    MiniGameDriver older = kv3test::GameFromState({kv3test::OlderState(play, saved.first, 1, added), saved.second},
                                                  kKind, kv3test::DevicelessRenderer());
    ASSERT_TRUE(older);
    EXPECT_EQ(Of(older).m_nGameState, Twister::kIdle);
    for (int32_t group = 0; group < 4; ++group) {
        // The older state cannot bring back the turn, so the groups hold the saved arrangement,
        // with group 0 at 4, 2, 3, 0 again, and the game is idle.
        EXPECT_EQ(List(older, group), Of(play).m_arrSavedGroups.GetItems()[group]->m_arrElementIndexes);
    }
}

// A record written inside a turn brings the turn's timer within the moving
// time: one at the float range's end loads as the whole moving time, the
// turn ends on the next place with every piece where a number can say,
// and the game's next record loads again.
TEST(PolygonTwister, ARecordsTurnTimerIsBoundedToTheMovingTime) {
    MiniGameDriver play = Scrambled();
    play.Set(u"m_blEditMode", kv3test::BoolValue(false));
    Press(play, 0, false);
    play.Step(0.25f);
    ASSERT_EQ(Of(play).m_nGameState, Twister::kTurning);
    // Written straight into the field, since no amount of ordinary play would bring the timer to
    // such a value.
    Of(play).m_fTimer = FLT_MAX;
    MiniGameDriver game = MiniGameDriver::FromRecord(play.Record(), kv3test::DevicelessRenderer());
    ASSERT_TRUE(game);
    EXPECT_EQ(Of(game).m_nGameState, Twister::kTurning);
    EXPECT_EQ(Of(game).m_fTimer, Of(game).m_fMovingTime);
    game.Step(0.25f);
    for (const Twister::SPiece& piece : Of(game).m_arrPieces) {
        EXPECT_TRUE(std::isfinite(piece.pos.x) && std::isfinite(piece.pos.y));
    }
    game.Step(0.5f, 2);
    // Idle and not done: the turn has ended, but group 0 still holds piece 4, so the board is
    // unsolved.
    EXPECT_EQ(Of(game).m_nGameState, Twister::kIdle);
    EXPECT_TRUE(MiniGameDriver::FromRecord(game.Record(), kv3test::DevicelessRenderer()))
        << "the record it wrote was refused";
}

}  // namespace
}  // namespace KV3::twistertest
