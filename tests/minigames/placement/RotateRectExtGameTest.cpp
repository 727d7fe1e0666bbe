// Grouped rotating tiles: the layout of the buttons, group and centre
// turns, the seeded scramble undone by clicks, skip, group ids, hovering
// and records with their embedded buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"
#include "minigames/placement/CGGameRotateRectExtLevelObject.h"
#include "objects/CGButtonLevelObject.h"
#include "platform/os/Random.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/minigames/placement/RotateRectExtTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/RecordKit.h"

namespace KV3::rotaterectexttest {
namespace {

// Plays the grouped tile game through a driver that clicks, moves the mouse, steps time and writes
// records, and looks at the resulting table of 16 slots. The table is read flat: slot s of group g
// is entry 4 * g + s, with groups 0, 1 and 3 at the left top, right top and left bottom. Buttons 0
// to 3 turn the groups and button 4 turns the centre. Each test builds its own game, but the
// random generator is shared, so a test that depends on its draws seeds it first.
TEST(RotateRectExtGame, TheLayoutPutsEachSmallButtonAtACornerOfTheCentre) {
    MiniGameDriver game = Game();
    auto* grouped = game.As<Grouped>();
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(grouped->m_arrButtons[i]);
        const CGVector3 at = grouped->m_arrButtons[i]->GetPosition();
        EXPECT_EQ(at.x, kCentres[i][0]);
        EXPECT_EQ(at.y, kCentres[i][1]);
    }
    // The centre button is used as it is, while the corner button checked below is an object apart
    // from m_pSmallBtn.
    EXPECT_EQ(grouped->m_arrButtons[4].Peek(), grouped->m_pCenterBtn.Peek());
    EXPECT_NE(grouped->m_arrButtons[0].Peek(), grouped->m_pSmallBtn.Peek());
    // Group rectangles are relative to the game's position: the left-top one ends 100 short of the
    // centre both ways, while the whole area reaches 200 to each side.
    const CGRect& leftTop = grouped->m_arrGroupRects[0];
    EXPECT_EQ(leftTop.right, -100.0f);
    EXPECT_EQ(leftTop.bottom, -100.0f);
    CGRect area;
    game->GetRect(area, false);
    EXPECT_EQ(area.left, kX - 200.0f);
    EXPECT_EQ(area.bottom, kY + 200.0f);
    // The area's edge counts as inside: 200 from the centre hits, 201 misses.
    EXPECT_TRUE(game->HitTest(kX + 200.0f, kY - 200.0f, nullptr));
    EXPECT_FALSE(game->HitTest(kX + 201.0f, kY, nullptr));
    // Slot 0 of every group is the corner touching the centre.
    for (int32_t g = 0; g < 4; ++g) EXPECT_EQ(Grouped::CornerOf(g, 0), (g + 2) % 4 + 1);
}

TEST(RotateRectExtGame, TurnsMoveTilesClockwiseInAGroupAndAroundTheCentre) {
    MiniGameDriver game = Game();
    auto* grouped = game.As<Grouped>();
    grouped->SetSolvedTable();
    // In the solved table group 1 holds 4, 5, 6, 7. A turn moves each tile one slot on and the
    // last to the front, giving 7, 4, 5, 6.
    grouped->TurnGroup(1);
    EXPECT_EQ(Table(game)[4], 7);
    EXPECT_EQ(Table(game)[5], 4);
    EXPECT_TRUE(grouped->IsTableSolved()) << "a group holding its own tiles in any order";
    grouped->SetSolvedTable();
    // Only slot 0 of each group takes part, each passing its tile to the next group. Tiles then
    // sit in groups that are not theirs, which is why this turn breaks the solution and a group
    // turn does not.
    grouped->TurnCentre();
    EXPECT_EQ(Table(game)[4], 0) << "left-top's inner tile went to right-top";
    EXPECT_EQ(Table(game)[0], 12) << "left-bottom's to left-top";
    EXPECT_FALSE(grouped->IsTableSolved());
}

TEST(RotateRectExtGame, TheSeededScrambleIsUndoneByClicksAndTheSolvingClickCompletes) {
    MiniGameDriver game = Game();
    // The scramble's draws: the first centre turn, then rand() % 6 per turn.
    plat::Random::Seed(1);
    std::vector<int32_t> turns{4};
    for (int32_t i = 0; i < 20; ++i) {
        // Draws 4 and 5 both mean the centre, so it comes up twice as often as any one group.
        const int32_t r = plat::Random::Next() % 6;
        turns.push_back(r < 4 ? r : 4);
    }
    ASSERT_TRUE(game->CapturesMouse());
    bool completed = false;
    // Turns are undone last first, because a group turn and a centre turn share a slot and do not
    // commute. The loop may stop early: tiles count as solved in any order within their group.
    for (auto it = turns.rbegin(); it != turns.rend() && !completed; ++it) {
        // Four equal turns bring the tiles back, so three more clicks on the same button undo one
        // turn.
        for (int32_t i = 0; i < 3 && !completed; ++i) {
            EXPECT_EQ(game.CompletionBits(), 0u);
            const MiniGameDriver::Press press = ClickButton(game, *it);
            EXPECT_TRUE(press.taken);
            completed = game.CompletionBits() != 0;
            if (!completed) {
                EXPECT_FALSE(ClickButton(game, *it).taken) << "a click during the slide is refused";
                EXPECT_TRUE(game->CapturesMouse());
            }
            // The slide must run out before the next click, which would otherwise be refused.
            game.Step(0.5f);
        }
    }
    EXPECT_TRUE(game.Completed());
    EXPECT_FALSE(game->CapturesMouse());
    EXPECT_TRUE(game.As<Grouped>()->IsTableSolved());
    EXPECT_FALSE(ClickButton(game, 4).taken);
}

TEST(RotateRectExtGame, ScramblesNeverEndSolvedAndWithoutTilesKeepTheTable) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        // With a count of 0 the opening centre turn alone must leave the table unsolved. With 3,
        // draws that all pick the centre would make four centre turns in a row and restore the
        // solved table, a case the scramble has to avoid.
        for (int32_t turns : {0, 3}) {
            MiniGameDriver game = Game(16, seed);
            game.Set(u"m_nGenerateTurnCount", kv3test::IntValue(turns));
            game.NewGame(seed);
            EXPECT_FALSE(game.As<Grouped>()->IsTableSolved()) << seed << " " << turns;
        }
    }
    MiniGameDriver empty = Game(0);
    auto* grouped = empty.As<Grouped>();
    // The 9 is a marker: without tiles a new game leaves the slots alone, yet it still clears the
    // solved flag.
    grouped->m_arrSlots[2][3] = 9;
    grouped->m_blSolved = true;
    empty.NewGame(1);
    EXPECT_EQ(grouped->m_arrSlots[2][3], 9);
    EXPECT_FALSE(grouped->m_blSolved);
}

TEST(RotateRectExtGame, SkipAndGroupIdsSetTheTableSolvedOnlySkipCompletes) {
    MiniGameDriver game = Game();
    // Accepting an id rewrites the table from the scramble to the solved layout: group 3 owns
    // tiles 12 to 15, so the left-top group now starts with 12. The game still goes on and keeps
    // taking the mouse.
    EXPECT_TRUE(game.Set(u"m_nLTGroupId", kv3test::IntValue(3)));
    EXPECT_TRUE(game.Set(u"m_nLBGroupId", kv3test::IntValue(0)));
    EXPECT_EQ(Table(game)[0], 12);
    EXPECT_EQ(Table(game)[12], 0);
    EXPECT_EQ(game.CompletionBits(), 0u);
    EXPECT_TRUE(game->CapturesMouse());
    game.Set(u"m_nRTGroupId", kv3test::IntValue(4));
    EXPECT_EQ(game.Get(u"m_nRTGroupId").m_nValue, 1) << "ids outside 0 .. 3 are refused";
    game.NewGame(2);
    // A command without characters acts as a skip; the new game before it gives the skip a
    // scrambled table to solve.
    EXPECT_TRUE(game.CommandText(nullptr));
    EXPECT_TRUE(game.Completed());
    EXPECT_TRUE(game.As<Grouped>()->IsTableSolved());
    EXPECT_FALSE(game->CapturesMouse());
}

TEST(RotateRectExtGame, MovingBetweenButtonsLeavesTheFirstBeforeHoveringTheNext) {
    MiniGameDriver game = Game();
    auto* grouped = game.As<Grouped>();
    EXPECT_TRUE(game.MoveTo(kX - 150.0f, kY - 150.0f));
    EXPECT_EQ(grouped->m_arrButtons[0]->GetState(), CGButtonLevelObject::kOver);
    EXPECT_TRUE(game.MoveTo(kX, kY));
    EXPECT_EQ(grouped->m_arrButtons[0]->GetState(), CGButtonLevelObject::kNormal);
    EXPECT_EQ(grouped->m_arrButtons[4]->GetState(), CGButtonLevelObject::kOver);
    EXPECT_TRUE(game.Leave(kX, kY));
    EXPECT_EQ(grouped->m_arrButtons[4]->GetState(), CGButtonLevelObject::kNormal);
    // The first leave already cleared the hovered button, so a second one has nothing to do and
    // reports false.
    EXPECT_FALSE(game.Leave(kX, kY));
    EXPECT_FALSE(game.MoveTo(kX + 300.0f, kY));
}

// ---- Records ----

TEST(RotateRectExtGame, RecordsWithTheirButtonsCopyByteForByteAndEveryCutFails) {
    MiniGameDriver game = Game(16);
    // A reference to the array's own entry, so the assignment below replaces the element inside
    // the game. The old element is released first, and release() hands the new one's reference to
    // the array.
    CGExpSimpleGeometryR*& drawn = game.As<Grouped>()->m_arrElements.GetItems()[3];
    drawn->Release();
    drawn = placetest::Piece(1.0f, 2.0f).release();
    const std::vector<uint8_t> bytes = game.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, placetest::GeometryRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_EQ(Table(back), Table(game));
    ASSERT_TRUE(back.As<Grouped>()->m_arrButtons[0]);
    EXPECT_TRUE(ClickButton(back, 0).taken) << "the loaded buttons are laid out and hit";
    // The callback reports whether a load succeeded; a record cut at any length must give no
    // object rather than a half-filled one.
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, placetest::GeometryRenderer(), nullptr,
                                                                 false)) != nullptr;
    });
    // The state goes into the first file and the elements into the second. Without the second the
    // table still comes back, but the element list is empty, so only the pair can reproduce the
    // full record.
    for (bool second : {true, false}) {
        SCOPED_TRACE(second);
        CGMemFile a(256, eventtest::kReadWrite);
        CGMemFile b(256, eventtest::kReadWrite);
        ASSERT_TRUE(game->SaveState(&a, second ? &b : nullptr));
        const std::vector<uint8_t> state = testing_support::RecordKitBytes(a);
        const std::vector<uint8_t> resources = testing_support::RecordKitBytes(b);
        CGMemFile c(256, eventtest::kReadWrite);
        CGMemFile d(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(c, state, state.size());
        testing_support::RecordKitFill(d, resources, resources.size());
        MiniGameDriver restored(CGLevelObject::CreateFromStateFile(&c, second ? &d : nullptr,
                                                                   placetest::GeometryRenderer(), nullptr, false));
        ASSERT_TRUE(restored);
        EXPECT_EQ(Table(restored), Table(game));
        EXPECT_EQ(restored.As<Grouped>()->m_arrElements.GetCount(), second ? 16 : 0);
        if (second) {
            EXPECT_EQ(restored.Record(), bytes);
        }
        testing_support::ExpectEveryTruncationFails(state, [](CGFile& file) {
            return Held<CGLevelObject>(CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false)) !=
                   nullptr;
        });
    }
}

TEST(RotateRectExtGame, SlotValuesGroupIdsAndButtonsOfAnotherKindRefuseTheRecord) {
    struct Case {
        int32_t group, slot, value;
        bool loads;
    };
    // Sixteen tiles are numbered 0 to 15, so -1 and 16 fall just outside the range and 15 is the
    // last value that loads.
    for (const Case& c : {Case{0, 0, -1, false}, Case{1, 2, 16, false}, Case{3, 3, 15, true}}) {
        SCOPED_TRACE(c.value);
        MiniGameDriver game = Game(16);
        game.As<Grouped>()->m_arrSlots[c.group][c.slot] = c.value;
        EXPECT_EQ(static_cast<bool>(MiniGameDriver::FromRecord(game.Record())), c.loads);
    }
    MiniGameDriver badId = Game(16);
    badId.As<Grouped>()->m_arrGroupIds[2] = 4;
    EXPECT_FALSE(MiniGameDriver::FromRecord(badId.Record()));
    // The centre button's record, after a tile count of 0 and its present
    // word, made to name kind 11.
    std::vector<uint8_t> bytes = Game(0).Record();
    // Three little-endian 32-bit words, 0, 1 and 10; byte 8 is the low byte of the kind.
    const uint8_t pattern[] = {0, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
    ASSERT_NE(at, bytes.end());
    // The unchanged bytes must load first, so that the refusal below can only come from the
    // changed kind.
    ASSERT_TRUE(MiniGameDriver::FromRecord(bytes));
    at[8] = 11;
    EXPECT_FALSE(MiniGameDriver::FromRecord(bytes));
}

}  // namespace
}  // namespace KV3::rotaterectexttest
