// The rules every placement and cell-grid game shares: bounds, cell
// neighbours, picking, command texts, angle factors, random-step caps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/CGString.h"
#include "minigames/placement/CGGamePipeLevelObject.h"
#include "minigames/placement/PlacementRules.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLogicEvent.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/Counted.h"

namespace KV3 {
namespace {

// Calls the free Placement_ functions directly, without playing or drawing a board. Most tests
// walk a table of cases and name the failing case in the message, so a new limit is one more row.
// Picking is fed by a callback, command reading by a text table and an event built for the case,
// and the random-step cap by a bare pipe game. The tests share no state, so their order does not
// matter.
TEST(PlacementRules, CellNeighboursStayOnTheBoard) {
    // A board of 3 columns x 2 rows:  0 1 2 / 3 4 5.
    struct Case {
        int32_t cell;
        int32_t direction;
        int32_t neighbour;
    };
    // Cell 4 is column 1 of row 1: up is 4 - 3 = 1, while down would be 7, past the last row.
    // Plain arithmetic would take cell 2 right to 3 and cell 3 left to 2, but those lie in another
    // row, so the answer is -1. Directions 0 and 3 give nothing even from cell 4, which has three
    // neighbours. Cells 6 and -1 are refused although 6 - 3 and -1 + 3 would land on the board.
    const Case cases[] = {
        {4, ECellDirection_Up, 1},   {4, ECellDirection_Down, -1}, {4, ECellDirection_Left, 3},
        {4, ECellDirection_Right, 5}, {0, ECellDirection_Up, -1},  {0, ECellDirection_Left, -1},
        {0, ECellDirection_Down, 3}, {2, ECellDirection_Right, -1}, {3, ECellDirection_Left, -1},
        {5, ECellDirection_Right, -1}, {4, 3, -1},                  {4, 0, -1},
        {6, ECellDirection_Up, -1},  {-1, ECellDirection_Down, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Placement_CellNeighbour(c.cell, c.direction, 3, 2), c.neighbour)
            << "cell " << c.cell << " direction " << c.direction;
    }
    EXPECT_EQ(Placement_CellNeighbour(0, ECellDirection_Right, 0, 2), -1) << "an empty board";
}

TEST(PlacementRules, PickingTakesTheSmallestDepthOrTheFirstHit) {
    struct Case {
        std::vector<float> depths;  // a negative depth: not hit
        bool byDepth;
        int32_t picked;
    };
    // With depths 0.5, 0.2, 0.2 the tie goes to the earlier index, 1; without depth the first hit,
    // 0, wins whatever its depth. Hits at 1e38 and beyond cannot win by depth, so a list of only
    // such hits gives -1, as if nothing was hit.
    const Case cases[] = {
        {{0.5f, 0.2f, 0.2f}, true, 1}, {{0.5f, 0.2f, 0.2f}, false, 0}, {{-1.0f, 0.7f, 0.3f}, false, 1},
        {{0.3f, 0.3f}, true, 0},       {{-1.0f, -1.0f}, true, -1},     {{1e38f, 2e38f}, true, -1},
        {{2e38f, 0.0f}, true, 1},      {{}, false, -1},
    };
    for (const Case& c : cases) {
        const int32_t picked = Placement_Pick(static_cast<int32_t>(c.depths.size()), c.byDepth,
                                              [&](int32_t i, float& depth) {
                                                  // The depth is written even for a miss. With both
                                                  // depths at -1 a pick that compared depths before
                                                  // looking at the returned flag would choose index 0
                                                  // instead of -1.
                                                  depth = c.depths[i];
                                                  return c.depths[i] >= 0.0f;
                                              });
        EXPECT_EQ(picked, c.picked) << testing::PrintToString(c.depths) << (c.byDepth ? " by depth" : " first");
    }
}

TEST(PlacementRules, CommandTextsMatchExactlyOrWithoutCaseAndEmptyTextsStandForOne) {
    static constexpr const char16_t* kMaze[] = {u"left", u"right", u"up", u"down", u"skip_btn"};
    static constexpr const char16_t* kBrick[] = {u"skip_btn", u"reset", u"show_main_brick"};
    // The fields are the texts, their count, whether case is ignored, and the text that an empty
    // command stands for.
    const SCommandTexts maze{kMaze, 5, false, u"left"};
    const SCommandTexts brick{kBrick, 3, true, u"skip_btn"};
    const SCommandTexts none{kBrick, 3, false, nullptr};
    struct Case {
        const SCommandTexts* table;
        const char16_t* text;  // null: a text without characters
        int32_t index;
    };
    // A match needs the whole text: "rese" does not find "reset" even where case is ignored.
    const Case cases[] = {
        {&maze, u"up", 2},     {&maze, u"UP", -1},          {&maze, nullptr, 0},   {&maze, u"skip_btn", 4},
        {&maze, u"reset", -1}, {&brick, u"RESET", 1},       {&brick, nullptr, 0},  {&brick, u"Show_Main_Brick", 2},
        {&brick, u"rese", -1}, {&none, nullptr, -1},        {&none, u"reset", 1},
    };
    for (const Case& c : cases) {
        CGString text;
        // A null case leaves the string unassigned, which gives the text without characters.
        if (c.text) text.Assign(c.text);
        EXPECT_EQ(Placement_MatchCommand(*c.table, text), c.index)
            << (c.text ? eventtest::Narrow(c.text) : std::string("(none)"));
    }
}

TEST(PlacementRules, CommandEventsAreTheGamesAndAlwaysProcessedOtherKindsReachTheBase) {
    // The texts of the games that skip and reset.
    static constexpr const char16_t* kTexts[] = {u"skip_btn", u"reset"};
    const SCommandTexts accepted{kTexts, 2, false, u"skip_btn"};
    struct Case {
        int32_t id;            // -1: a command-string event
        const char16_t* text;  // null: a text without characters
        SGameCommand::EKind kind;
        int32_t index;
    };
    // A numbered command never carries a text index, so its index stays -1; the index is set only
    // when a text matched.
    const Case cases[] = {
        {13, nullptr, SGameCommand::kSkip, -1},     {12, nullptr, SGameCommand::kNothing, -1},
        {0, nullptr, SGameCommand::kNothing, -1},   {-1, u"skip_btn", SGameCommand::kText, 0},
        {-1, nullptr, SGameCommand::kText, 0},      {-1, u"reset", SGameCommand::kText, 1},
        {-1, u"Reset", SGameCommand::kNothing, -1}, {-1, u"btn_skip", SGameCommand::kNothing, -1},
    };
    for (const Case& c : cases) {
        kv3test::Counted<CGEvent> event;
        if (c.id >= 0) {
            auto* command = new CGCmdEvent();
            command->m_nCmdID = c.id;
            event.reset(command);
        } else {
            auto* command = new CGCmdStringEvent();
            if (c.text) command->m_strCmdID.Assign(c.text);
            event.reset(command);
        }
        const SGameCommand read = Placement_ReadCommand(event.get(), accepted);
        EXPECT_EQ(read.kind, c.kind) << c.id;
        EXPECT_EQ(read.text, c.index) << c.id;
        // This holds for unknown commands too: kNothing still uses the event up.
        EXPECT_TRUE(event->IsProcessed());
    }
    // An event that is no command must stay unprocessed, or a later handler would take it as dealt
    // with. A null event is reported the same way, so it need not be tested before the call.
    kv3test::Counted<CGEvent> logic(new CGLogicEvent());
    EXPECT_EQ(Placement_ReadCommand(logic.get(), accepted).kind, SGameCommand::kNotCommand);
    EXPECT_FALSE(logic->IsProcessed());
    EXPECT_EQ(Placement_ReadCommand(nullptr, accepted).kind, SGameCommand::kNotCommand);
}

TEST(PlacementRules, BoundsAnglesAndRandomStepCaps) {
    struct Case {
        int64_t count;
        bool list;
        bool side;
    };
    // The largest side is 256 and the longest list 256 * 256 = 65536, so a full square grid still
    // fits in a list. One more than either limit is refused, as is a negative count.
    for (const Case& c : {Case{-1, false, false}, Case{0, true, true}, Case{256, true, true},
                          Case{257, true, false}, Case{65536, true, false}, Case{65537, false, false},
                          Case{2147483647, false, false}}) {
        EXPECT_EQ(Placement_ListCountFits(c.count), c.list) << c.count;
        EXPECT_EQ(Placement_GridSideFits(c.count), c.side) << c.count;
    }
    // The constants are compared exactly, since a change in the last digit would shift every
    // angle; only the round trip below is allowed rounding.
    EXPECT_EQ(kDegreesToRadians, 0.017453292f);
    EXPECT_EQ(kRadiansToDegrees, 57.29578f);
    EXPECT_FLOAT_EQ(90.0f * kDegreesToRadians * kRadiansToDegrees, 90.0f);
    kv3test::Counted<CGGamePipeLevelObject> game(new CGGamePipeLevelObject());
    for (int64_t steps : {int64_t{0}, int64_t{999999}, int64_t{1000000}}) {
        EXPECT_EQ(Placement_RandomSteps(*game, steps), steps);
    }
    EXPECT_EQ(Placement_RandomSteps(*game, 1000001), 1000000);
    // The low 32 bits of 2^40 are all zero, so a count narrowed to 32 bits before the cap would
    // give 0 steps instead of 1000000.
    EXPECT_EQ(Placement_RandomSteps(*game, int64_t{1} << 40), 1000000);
}

TEST(PlacementRules, TheTurnMatrixTurnsAnticlockwiseOnTheScreen) {
    // A quarter turn takes (1, 0) to (0, -1): up the screen, y pointing down.
    const CGMatrix turn = Placement_TurnMatrix(1.5707964f);
    CGVector3 point{1.0f, 0.0f, 0.0f};
    point.TransformCoord(turn);
    // The float angle is not exactly a quarter turn, so its cosine is tiny rather than 0 and needs
    // a tolerance. A turn the other way would give y = +1.
    EXPECT_NEAR(point.x, 0.0f, 1e-6f);
    EXPECT_NEAR(point.y, -1.0f, 1e-6f);
}

}  // namespace
}  // namespace KV3
