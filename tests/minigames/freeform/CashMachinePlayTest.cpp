// Cash machine play-throughs as the scene drives them: a fixed deal played
// by hand with a counter object following the receiver, a seeded random
// deal whose drops a small search finds, and the skip path.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "objects/CGCounterLevelObject.h"
#include "tests/minigames/freeform/CashMachineTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/PuzzleFrameKit.h"

namespace KV3::cashtest {
namespace {

using eventtest::Narrow;

// The receiver's amount goes 5, 7, 9 and meets its destination of 9 with the third drop. The
// counter starts at 3 and goes 8, 10, 12, which tells adding each piece's value apart from copying
// the receiver's amount.
TEST(CashMachinePlay, TwoFivesAndThreeTwosFillANine) {
    kv3test::PuzzleFrame scene;
    MiniGameDriver play = Board();
    AddEntry(play, {100.0f, 50.0f, 0.0f}, 5, 2);
    AddEntry(play, {250.0f, 50.0f, 0.0f}, 2, 3);
    const CGVector3 box{100.0f, 400.0f, 0.0f};
    AddReceiver(play, box, 9, u"sum");
    ReceiverOf(play, 0).EnableLabel(true);
    kv3test::Counted<CGCounterLevelObject> sum(new CGCounterLevelObject());
    // The name ties the two together: the receiver was given \"sum\" as its counter, and the
    // counter must be in the scene under that name to hear the drops.
    sum->SetName(u"sum");
    sum->SetValue(3);
    scene.Hold(sum.get());
    scene.Hold(play.get());
    play.NewGame(1);
    EXPECT_EQ(Narrow(ReceiverOf(play, 0).LabelText().GetText()), "0 < 9");
    struct SStep {
        int32_t entry;
        int32_t counter;
        bool completed;
    };
    const SStep steps[] = {{0, 8, false}, {1, 10, false}, {1, 12, true}};
    for (const SStep& s : steps) {
        Drop(play, s.entry, box);
        EXPECT_EQ(sum->GetValue(), s.counter) << "the counter object adds each drop";
        EXPECT_EQ(play.Completed(), s.completed);
    }
    EXPECT_EQ(ReceiverOf(play, 0).m_nCurrentValue, 9);
    EXPECT_EQ(Narrow(ReceiverOf(play, 0).LabelText().GetText()), "9 = 9");
    // A drop is still accepted after the puzzle is complete: 9 + 2 = 11, and the label turns to
    // \">\".
    Drop(play, 1, box);
    EXPECT_EQ(Narrow(ReceiverOf(play, 0).LabelText().GetText()), "11 > 9") << "an overshoot";
    play.CommandText(u"reset");
    // The reset sets the counter to 0, not back to the 3 it held before the game.
    EXPECT_EQ(sum->GetValue(), 0);
    for (const Element* piece : Of(play).Pieces()) {
        EXPECT_EQ(piece->m_nReceiverIndex, -1) << "every piece back on its stack";
        EXPECT_EQ(piece->m_nDisplayState, Element::kNormal);
    }
}

// Indices into `values` (each used once) summing to `target`, found by a
// depth-first search; false when none do.
bool FindSubset(const std::vector<int32_t>& values, std::vector<bool>& used, int32_t target, size_t from,
                std::vector<size_t>& chosen) {
    // A target of 0 succeeds at once with nothing more chosen. Values above the remaining target
    // are skipped, which is right only for values that are not negative. For {1, 2, 5} and 7 the
    // search gives up 1 + 2 and 1 + 5, then finds 2 + 5.
    if (target == 0) return true;
    for (size_t i = from; i < values.size(); ++i) {
        if (used[i] || values[i] > target) continue;
        used[i] = true;
        chosen.push_back(i);
        if (FindSubset(values, used, target - values[i], i + 1, chosen)) return true;
        // Undoing both marks on a dead end leaves `used` and `chosen` as they were on entry. On
        // success the marks stay, so the next receiver's search cannot take the same pieces.
        used[i] = false;
        chosen.pop_back();
    }
    return false;
}

TEST(CashMachinePlay, ASeededRandomDealIsPlayedByTheDropsASearchFinds) {
    MiniGameDriver play = Board();
    const int32_t values[] = {1, 2, 5, 10};
    for (int32_t e = 0; e < 4; ++e) AddEntry(play, {100.0f + 150.0f * e, 50.0f, 0.0f}, values[e], -1);
    const CGVector3 boxes[] = {{100.0f, 450.0f, 0.0f}, {400.0f, 450.0f, 0.0f}};
    for (const CGVector3& box : boxes) AddReceiver(play, box, 0);
    play.NewGame(2024);
    Cash& cash = Of(play);
    ASSERT_EQ(cash.Pieces().GetCount(), 12);
    std::vector<int32_t> pieceValues;
    std::vector<int32_t> pieceEntries;
    // Values and entries are noted before the first drop, because dropping a piece changes the
    // order of the pieces.
    for (const Element* piece : cash.Pieces()) {
        pieceValues.push_back(piece->m_nValue);
        pieceEntries.push_back(piece->m_nPaletteIndex);
    }
    std::vector<bool> used(pieceValues.size(), false);
    std::vector<std::vector<size_t>> plan;
    for (int32_t r = 0; r < 2; ++r) {
        std::vector<size_t> chosen;
        // Two receivers draw six pieces each, so the twelve are all used and the two destinations
        // add up to their total. Whatever subset the first search takes, the rest sums to the
        // second destination, so the order of the searches does no harm.
        ASSERT_TRUE(FindSubset(pieceValues, used, ReceiverOf(play, r).m_nFinishValue, 0, chosen)) << r;
        plan.push_back(chosen);
    }
    for (int32_t r = 0; r < 2; ++r) {
        for (size_t i : plan[static_cast<size_t>(r)]) {
            EXPECT_FALSE(play.Completed());
            Drop(play, pieceEntries[i], boxes[r]);
        }
        EXPECT_EQ(ReceiverOf(play, r).m_nCurrentValue, ReceiverOf(play, r).m_nFinishValue);
    }
    EXPECT_TRUE(play.Completed());
    EXPECT_TRUE(cash.IsSolved());
}

TEST(CashMachinePlay, SkipCompletesAFreshDeal) {
    MiniGameDriver play = Board();
    AddEntry(play, {100.0f, 50.0f, 0.0f}, 5, -1);
    AddEntry(play, {250.0f, 50.0f, 0.0f}, 2, -1);
    AddReceiver(play, {100.0f, 450.0f, 0.0f}, 0);
    play.NewGame(8);
    ASSERT_FALSE(play.Completed());
    // A destination above 0 keeps the last check from passing as 0 = 0 on a receiver that the skip
    // never filled.
    ASSERT_GT(ReceiverOf(play, 0).m_nFinishValue, 0);
    EXPECT_TRUE(play.CommandText(u"skip_btn"));
    EXPECT_TRUE(play.Completed());
    EXPECT_EQ(Of(play).Pieces().GetCount(), 0);
    EXPECT_EQ(ReceiverOf(play, 0).m_nCurrentValue, ReceiverOf(play, 0).m_nFinishValue);
}

}  // namespace
}  // namespace KV3::cashtest
