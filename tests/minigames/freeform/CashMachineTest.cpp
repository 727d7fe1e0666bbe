// The cash machine: kind and property block, fixed and random deals, the
// places of pieces inside receivers, counter events, the reset and skip
// commands, the mouse's guards and cursors, records of every version and
// the two-stream state.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/CStrLocTable.h"
#include "foundation/KindTable.h"
#include "objects/CGCounterLevelObject.h"
#include "objects/CGTextStringLevelObject.h"
#include "render/CGERCursorList.h"
#include "render/CGERenderer.h"
#include "render/IGERCursorAnimation.h"
#include "scene/CGLevel.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/freeform/CashMachineTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleFrameKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RecordVersionKit.h"
#include "tests/support/RendererTest.h"
#include "tests/support/StateKit.h"

namespace KV3::cashtest {
namespace {

using eventtest::Narrow;

// Three random entries of values 1, 10 and 100 and `receivers` receivers.
MiniGameDriver RandomBoard(int32_t receivers) {
    // The count -1 marks each entry as random. The receivers are given a destination of 0 because
    // a random deal writes its own over it. With values 1, 10 and 100, a wrong mix of pieces
    // mostly shows in the sum.
    MiniGameDriver play = Board();
    const int32_t values[] = {1, 10, 100};
    for (int32_t e = 0; e < 3; ++e) AddEntry(play, {100.0f + 150.0f * e, 50.0f, 0.0f}, values[e], -1);
    for (int32_t r = 0; r < receivers; ++r) AddReceiver(play, {100.0f + 150.0f * r, 450.0f, 0.0f}, 0);
    return play;
}

// The random deal as written, over a plain list: rand() mod 6 per entry but
// the last, then per receiver the pieces drawn from the index list.
std::vector<int32_t> ReplayDestinations(uint32_t seed, const std::vector<int32_t>& values, int32_t pieces,
                                        int32_t receivers, size_t& undrawn) {
    // The generator is shared by the whole program, so the replay has to start from the deal's
    // seed and make its draws in the same order: entry counts first, then the pieces of each
    // receiver. One extra or missing draw shifts all that follow.
    plat::Random::Seed(seed);
    std::vector<int32_t> dealt;
    int32_t left = pieces;
    const int32_t entries = static_cast<int32_t>(values.size());
    for (int32_t e = 0; e < entries; ++e) {
        // Each entry gets its even share of what is left, moved by -3 to +2. With 12 pieces and 3
        // entries, draws that give 4 and 2 make 4 + 4 - 3 = 5, then 2 + 3 - 3 = 2, and the last
        // entry takes the remaining 5.
        const int32_t c = e + 1 < entries ? plat::Random::Next() % 6 + left / (entries - e) - 3 : left;
        left -= c;
        // A count can fall below 0 for small deals; it then adds no pieces, but `left` has grown
        // by it. The counts still sum to `pieces`, so `dealt` holds at least that many values and
        // the index list below stays inside it.
        for (int32_t i = 0; i < c; ++i) dealt.push_back(values[static_cast<size_t>(e)]);
    }
    std::vector<int32_t> list;
    for (int32_t i = 0; i < pieces; ++i) list.push_back(i);
    std::vector<int32_t> sums;
    for (int32_t r = 0; r < receivers; ++r) {
        int32_t sum = 0;
        // The integer division fixes how many pieces each receiver draws: 12 pieces for 5
        // receivers give 2 each, and 2 pieces stay undrawn.
        for (int32_t k = 0; k < pieces / receivers; ++k) {
            const size_t at = static_cast<size_t>(plat::Random::Next() % static_cast<int32_t>(list.size()));
            sum += dealt[static_cast<size_t>(list[at])];
            // Removing the drawn index makes this a draw without putting back, so the divisor of
            // the next draw is one smaller. The erase must keep the order of the list, or later
            // draws would name other pieces.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
        }
        sums.push_back(sum);
    }
    undrawn = list.size();
    return sums;
}

int32_t TotalValue(Cash& cash) {
    int32_t total = 0;
    for (const Element* piece : cash.Pieces()) total += piece->m_nValue;
    return total;
}

TEST(CashMachine, KindDefaultsAndPropertyBlock) {
    const auto* entry = CGLevelObject::Kinds().Find(Cash::kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game CashMashine");
    MiniGameDriver play(Cash::kKind);
    ASSERT_TRUE(play);
    EXPECT_EQ(Narrow(play->GetName()), "gamecashmachine_");
    EXPECT_EQ(play->GetClassID(), 0);
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x600000C7u);
    EXPECT_FALSE(play->CapturesMouse());
    EXPECT_EQ(play->Duplicate(), nullptr);
    EXPECT_EQ(Of(play).m_nElementsCount, 12);
    EXPECT_EQ(play->GetPropertyCount(), 52);
    const char* names[] = {"Game Liquid Pump Level Object", "m_vPos", "m_rcGame", "m_nElementsCount",
                           "m_arrElementsPalette", "m_arrReceiverElements", "m_nSortingMode", "m_btnInit",
                           "m_btnSkip", "__Game Liquid Pump Level Object"};
    // The puzzle's own block fills the last ten of the 52 places, from index 42 on, and is framed
    // by an opening name and the same name with \"__\" in front.
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), names[i]) << i;
    EXPECT_EQ(play->GetPropertyType(u"m_nSortingMode"), nEPT_Enum);
    EXPECT_EQ(play->GetEnumCount(u"m_nSortingMode"), 2);
    EXPECT_EQ(play->GetEnumValueType(u"m_nSortingMode"), nEPT_Int);
    EXPECT_EQ(Narrow(play->GetEnumNames(u"m_nSortingMode")[1]), "By Three");
    EXPECT_EQ(play->GetArrayElementType(u"m_arrReceiverElements"), nEPT_Object);
    EXPECT_FALSE(play->InsertNewArrayElement(u"m_arrElementsPalette", 0));
    // The limit is inclusive: kMaxPieces itself is accepted, one more is refused, and so is a
    // negative count.
    EXPECT_FALSE(play.Set(u"m_nElementsCount", kv3test::IntValue(Cash::kMaxPieces + 1))) << "beyond the largest deal";
    EXPECT_FALSE(play.Set(u"m_nElementsCount", kv3test::IntValue(-1)));
    EXPECT_TRUE(play.Set(u"m_nElementsCount", kv3test::IntValue(Cash::kMaxPieces)));
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip"};
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

TEST(CashMachine, RandomDealsDrawEachDestinationFromDistinctPieces) {
    struct SCase {
        int32_t receivers;
        uint32_t seed;
        int32_t extra;  // pieces no receiver drew
    };
    // Twelve pieces split among 2 receivers or given to 1 leave nothing over; among 5 they leave
    // 12 - 5 * 2 = 2.
    const SCase cases[] = {{2, 1, 0}, {2, 77, 0}, {5, 3, 2}, {5, 1234, 2}, {1, 9, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.receivers << " receivers, seed " << c.seed);
        MiniGameDriver play = RandomBoard(c.receivers);
        play.NewGame(c.seed);
        Cash& cash = Of(play);
        size_t undrawn = 0;
        const std::vector<int32_t> expected = ReplayDestinations(c.seed, {1, 10, 100}, 12, c.receivers, undrawn);
        EXPECT_EQ(undrawn, static_cast<size_t>(c.extra));
        int32_t drawn = 0;
        for (int32_t r = 0; r < c.receivers; ++r) {
            EXPECT_EQ(ReceiverOf(play, r).m_nFinishValue, expected[static_cast<size_t>(r)]) << r;
            EXPECT_EQ(ReceiverOf(play, r).m_nCurrentValue, 0);
            // Row -1 means that no row has been started in the receiver.
            EXPECT_EQ(ReceiverOf(play, r).m_nRow, -1);
            drawn += ReceiverOf(play, r).m_nFinishValue;
        }
        int32_t dealtCount = 0;
        // A deal count may be negative and then stands for no pieces, so it is added as 0.
        for (int32_t count : cash.DealCounts()) dealtCount += count > 0 ? count : 0;
        EXPECT_EQ(cash.Pieces().GetCount(), dealtCount);
        // The totals can only be compared when the receivers drew the whole deal. The piece count
        // is checked too, because a negative entry count makes the others add up to more than 12,
        // and the surplus would be in no destination.
        if (c.extra == 0 && cash.Pieces().GetCount() == 12) {
            EXPECT_EQ(drawn, TotalValue(cash)) << "every piece drawn";
        }
    }
}

// Fewer pieces than receivers: every destination is 0 (logged, kept).
TEST(CashMachine, TooFewPiecesForTheReceiversGiveDestinationsOfZero) {
    MiniGameDriver play = RandomBoard(5);
    ASSERT_TRUE(play.Set(u"m_nElementsCount", kv3test::IntValue(4)));
    // The share is 4 / 5 = 0, so no receiver draws a piece and each sum stays 0. The pieces
    // themselves are still dealt from the entries.
    play.NewGame(6);
    for (int32_t r = 0; r < 5; ++r) EXPECT_EQ(ReceiverOf(play, r).m_nFinishValue, 0) << r;
    EXPECT_GT(Of(play).Pieces().GetCount(), 0);
}

TEST(CashMachine, FixedDealsKeepTheDesignedDestinations) {
    MiniGameDriver play = Board();
    AddEntry(play, {100.0f, 50.0f, 0.0f}, 5, 2);
    AddEntry(play, {250.0f, 50.0f, 0.0f}, 2, 3, true);
    AddEntry(play, {400.0f, 50.0f, 0.0f}, 50, -2);  // only -1 makes a deal random
    AddReceiver(play, {100.0f, 450.0f, 0.0f}, 9);
    // The puzzle's own piece count is set to 40 to show that it has no say in a fixed deal: the
    // entries give 2 + 3 pieces, and the count of -2 gives none.
    play.Set(u"m_nElementsCount", kv3test::IntValue(40));
    play.NewGame(5);
    Cash& cash = Of(play);
    ASSERT_EQ(cash.Pieces().GetCount(), 5);
    // The three pieces of the second entry are coins, so only the two fives count as notes.
    EXPECT_EQ(cash.NoteCount(), 2);
    ASSERT_EQ(cash.DealCounts().GetCount(), 3);
    // The count is kept as designed, even though it dealt nothing.
    EXPECT_EQ(cash.DealCounts().GetItems()[2], -2);
    EXPECT_EQ(ReceiverOf(play, 0).m_nFinishValue, 9);
    EXPECT_EQ(plat::Random::State(), (plat::Random::Seed(5), plat::Random::State())) << "no draws";
    // Stacks stand 30 apart in array order; the pieces keep their palette index.
    std::vector<float> ys;
    for (const Element* piece : cash.Pieces()) {
        if (piece->m_nPaletteIndex == 1) ys.push_back(piece->m_vPos.y);
    }
    EXPECT_EQ(ys, (std::vector<float>{50.0f, 80.0f, 110.0f}));
}

// Notes fill rows of three: slots 0, 1, -1 with the row growing at each 0;
// coins do not count. In "By Three" mode coins lie 1000 in front.
TEST(CashMachine, DropsFillRowsOfThreeAndCoinsLieInFront) {
    MiniGameDriver play = Board();
    play.Set(u"m_vPos", kv3test::VectorValue({0.0f, 0.0f, 5.0f}));
    AddEntry(play, {100.0f, 50.0f, 0.0f}, 1, 5);
    AddEntry(play, {250.0f, 50.0f, 0.0f}, 1, 1, true);
    AddReceiver(play, {100.0f, 450.0f, 0.0f}, 100);
    play.Set(u"m_nSortingMode", kv3test::IntValue(Cash::kSortByThree));
    play.NewGame(1);
    Cash& cash = Of(play);
    Receiver& receiver = ReceiverOf(play, 0);
    struct SSlot {
        int32_t slot, row;
    };
    // The row starts at -1 and steps up whenever a drop lands in slot 0, so the first drop makes
    // it 0 and the fourth makes it 1. The slot after 1 is written as -1, and the next drop moves
    // on from there to 0.
    const SSlot after[] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {1, 1}};
    for (const SSlot& s : after) {
        // The stacked piece is looked up again for each drop, because dropping reorders the pieces
        // and an index from the round before may name another one.
        const int32_t piece = StackedPiece(cash, 0);
        ASSERT_GE(piece, 0);
        const CGVector3 at = cash.Pieces().GetItems()[piece]->m_vPos;
        // The first click picks the piece up where it lies, the second drops it inside the
        // receiver, whose box runs from (100, 450) to (200, 550).
        play.Click(at.x, at.y);
        play.Click(150.0f, 500.0f);
        EXPECT_EQ(receiver.m_nSlotInRow, s.slot);
        EXPECT_EQ(receiver.m_nRow, s.row);
    }
    const CGVector3 coinAt = cash.Pieces().GetItems()[StackedPiece(cash, 1)]->m_vPos;
    play.Click(coinAt.x, coinAt.y);
    play.Click(150.0f, 500.0f);
    EXPECT_EQ(receiver.m_nSlotInRow, 1) << "a coin leaves the slots";
    // Five notes of 1 and the coin of 1: a coin adds to the amount although it takes no slot.
    EXPECT_EQ(receiver.m_nCurrentValue, 6);
    int32_t coins = 0;
    for (const Element* piece : cash.Pieces()) {
        ASSERT_EQ(piece->m_nDisplayState, Element::kInReceiver);
        if (!piece->IsCoin()) continue;
        ++coins;
        // The puzzle stands at z = 5, so the coin lies at -995. A smaller z is nearer to the
        // viewer.
        EXPECT_EQ(piece->m_vPos.z, 5.0f - 1000.0f);
        EXPECT_EQ(cash.Pieces().GetItems()[cash.Pieces().GetCount() - 1], piece) << "drawn last, nearest";
    }
    EXPECT_EQ(coins, 1);
    // The first note: inner box (100, 450)-(200, 550), look 20 x 10, n = 5:
    // slot 0 of row 0 stands in the middle at the bottom.
    for (const Element* piece : cash.Pieces()) {
        // The depth picks out one note by an exact comparison. The sum is therefore made in double
        // with a float 0.01 and narrowed at the end; another mix of types could differ in the last
        // bit and match no piece.
        if (piece->IsCoin() || piece->m_vPos.z != static_cast<float>(5.0 + 0.01f * 1)) continue;
        // The look is 20 wide, which leaves 80 of the 100 free, and half of that puts x at 100 +
        // 40 = 140. Below, 90 * 1 / 5 = 18 gives y = 550 - 10 - 18 = 522.
        EXPECT_EQ(piece->m_vPos.x, 100.0f + 80.0f / 2.0f);
        EXPECT_EQ(piece->m_vPos.y, 550.0f - 10.0f - (90 * 1) / 5);
    }
}

// "Random" places a piece at a random spot along the bottom of the inner
// box (x drawn before y); other modes only mark it placed.
TEST(CashMachine, RandomPlacesDrawXThenY) {
    // Mode 2 is neither of the two listed modes and stands for a value the placing code has no
    // rule for.
    for (int32_t mode : {static_cast<int32_t>(Cash::kSortRandom), 2}) {
        MiniGameDriver play = Board();
        play.Set(u"m_vPos", kv3test::VectorValue({0.0f, 0.0f, 2.0f}));
        AddEntry(play, {100.0f, 50.0f, 0.0f}, 1, 1);
        AddReceiver(play, {100.0f, 450.0f, 0.0f}, 9);
        play.Set(u"m_nSortingMode", kv3test::IntValue(mode));
        play.NewGame(11);
        // The click is a little off the piece's own position (100, 50). A carried piece takes the
        // pointer's position, so in the mode without a rule it is later found at (105, 52).
        play.Click(105.0f, 52.0f);
        // The state is read after the piece is picked up and before it is dropped, so it covers
        // the draws of the placing alone and not those of a deal.
        const uint32_t before = plat::Random::State();
        play.Click(150.0f, 500.0f);
        const Element& piece = *Of(play).Pieces().GetItems()[0];
        EXPECT_TRUE(piece.m_blPlaced);
        if (mode != Cash::kSortRandom) {
            EXPECT_EQ(piece.m_vPos, (CGVector3{105.0f, 52.0f, 0.0f})) << "left where it was carried";
            EXPECT_EQ(plat::Random::State(), before);
            continue;
        }
        // Seeding with the saved state takes the generator back to the moment before the drop, and
        // the next two draws repeat the ones the puzzle made. Swapping them would swap the roles
        // of x and y.
        plat::Random::Seed(before);
        // The remainders keep the look inside the box: x runs from 100 to 179, so its right edge
        // stays within 200, and y runs from 531 to 540, within 10 of the lowest place.
        const int32_t dx = plat::Random::Next() % 80;  // inner width 100, look 20
        const int32_t dy = plat::Random::Next() % 10;
        EXPECT_EQ(piece.m_vPos.x, 100.0f + static_cast<float>(dx));
        EXPECT_EQ(piece.m_vPos.y, 550.0f - 10.0f - static_cast<float>(dy));
        EXPECT_EQ(piece.m_vPos.z, static_cast<float>(2.0 + 0.03f * 0 + static_cast<double>(0.01f) * 1));
    }
}

TEST(CashMachine, CountersHearEveryDropAndEveryReset) {
    kv3test::PuzzleFrame scene;
    MiniGameDriver play = Board();
    AddEntry(play, {100.0f, 50.0f, 0.0f}, 5, 2);
    AddReceiver(play, {100.0f, 450.0f, 0.0f}, 9, u"first");
    AddReceiver(play, {300.0f, 450.0f, 0.0f}, 1, u"second");
    kv3test::Counted<CGCounterLevelObject> first(new CGCounterLevelObject());
    first->SetName(u"first");
    kv3test::Counted<CGCounterLevelObject> second(new CGCounterLevelObject());
    second->SetName(u"second");
    scene.Hold(first.get());
    scene.Hold(second.get());
    // The label is switched on before the puzzle joins the scene, so that it is there to be put
    // into the frame along with the puzzle.
    ReceiverOf(play, 1).EnableLabel(true);
    scene.Hold(play.get());
    kv3test::Counted<CGLevelFrame> labelFrame(ReceiverOf(play, 1).PeekLabel()->GetFrameRef());
    EXPECT_EQ(labelFrame.get(), &scene.Frame()) << "labels join the puzzle's frame";
    play.NewGame(1);
    EXPECT_EQ(first->GetValue(), 0) << "a deal sends nothing";
    Cash& cash = Of(play);
    const CGVector3 at = cash.Pieces().GetItems()[0]->m_vPos;
    play.Click(at.x, at.y);
    play.Click(150.0f, 500.0f);
    EXPECT_EQ(first->GetValue(), 5);
    // The counter is put out of step on purpose. Loading resources must write the receiver's 5
    // over the 1, and adding 5 would give 6.
    first->SetValue(1);
    play->OnLoadResources();
    EXPECT_EQ(first->GetValue(), 5) << "loading resources sets every counter to its receiver's amount";
    // The second receiver never got a piece, yet its counter must go from 7 to 0: the reset tells
    // each receiver's counter, not just those that had changed.
    second->SetValue(7);
    play.CommandText(u"reset");
    EXPECT_EQ(first->GetValue(), 0) << "Set 0 to every receiver";
    EXPECT_EQ(second->GetValue(), 0);
    EXPECT_EQ(ReceiverOf(play, 0).m_nCurrentValue, 0);
    EXPECT_EQ(cash.Pieces().GetItems()[0]->m_nDisplayState, Element::kNormal);
}

TEST(CashMachine, AResetWhileCarryingKeepsTheCarriedPiece) {
    MiniGameDriver play = Board();
    AddEntry(play, {100.0f, 50.0f, 0.0f}, 5, 2);
    AddReceiver(play, {100.0f, 450.0f, 0.0f}, 9);
    play.NewGame(1);
    Cash& cash = Of(play);
    play.Click(100.0f, 50.0f);
    // A carry is held in two places, the puzzle's index of the carried piece and the display state
    // of that piece. The reset below returns the state to normal but leaves the index, and the
    // index alone decides whether the next click drops something.
    const int32_t carried = cash.CarriedPiece();
    ASSERT_NE(carried, -1);
    EXPECT_EQ(cash.Pieces().GetItems()[carried]->m_nDisplayState, Element::kCarried);
    play.MoveTo(600.0f, 300.0f);
    EXPECT_EQ(cash.Pieces().GetItems()[carried]->m_vPos.x, 600.0f) << "it follows the mouse";
    EXPECT_TRUE(play.CommandText(u"reset"));
    EXPECT_EQ(cash.CarriedPiece(), carried);
    EXPECT_EQ(cash.Pieces().GetItems()[carried]->m_nDisplayState, Element::kNormal) << "back on its stack";
    // The piece no longer looks carried, but it is the one that lands: the receiver goes from 0 to
    // its value of 5.
    play.Click(150.0f, 500.0f);
    EXPECT_EQ(ReceiverOf(play, 0).m_nCurrentValue, 5) << "the next click still drops it";
    EXPECT_EQ(cash.CarriedPiece(), -1);
}

TEST(CashMachine, ClicksAndMovesOutsideTheGameRectangleAreIgnored) {
    MiniGameDriver play = Board();
    play.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 600.0f, 300.0f, 0.0f}));
    AddEntry(play, {100.0f, 50.0f, 0.0f}, 5, 1);
    AddReceiver(play, {100.0f, 450.0f, 0.0f}, 5);  // below the rectangle
    play.NewGame(1);
    Cash& cash = Of(play);
    // The piece is picked up inside the rectangle, so the calls that follow are made with a carry
    // under way, where a click or a move would otherwise have an effect.
    EXPECT_TRUE(play.PressAt(100.0f, 50.0f).taken);
    ASSERT_EQ(cash.CarriedPiece(), 0);
    // This point lies inside the receiver's box, but y = 500 is below the rectangle's 300. The
    // guard comes before the search for a receiver, so the piece is neither dropped nor put back.
    EXPECT_TRUE(play.PressAt(150.0f, 500.0f).taken) << "answered true, nothing done";
    EXPECT_TRUE(play.MoveTo(700.0f, 100.0f));
    EXPECT_EQ(cash.CarriedPiece(), 0);
    // A move outside the rectangle does not drag the piece along; it stays at x = 100 where it was
    // picked up.
    EXPECT_EQ(cash.Pieces().GetItems()[0]->m_vPos.x, 100.0f);
    EXPECT_EQ(ReceiverOf(play, 0).m_nCurrentValue, 0);
    // Inside the rectangle but over no receiver: this click is handled, and it ends the carry by
    // returning the piece to its stack.
    play.PressAt(500.0f, 200.0f);
    EXPECT_EQ(cash.CarriedPiece(), -1) << "a click on no receiver puts it back";
    EXPECT_EQ(cash.Pieces().GetItems()[0]->m_vPos, (CGVector3{100.0f, 50.0f, 0.0f}));
    EXPECT_EQ(cash.Pieces().GetItems()[0]->m_nDisplayState, Element::kNormal);
}

TEST(CashMachine, PiecesAreFoundByTheSmallestYAndLaterPiecesWinTies) {
    MiniGameDriver play = Board();
    AddEntry(play, {100.0f, 50.0f, 0.0f}, 5, 3);
    play.NewGame(1);
    Cash& cash = Of(play);
    // With no shift between pieces the whole stack shares one spot. The shift is only used when
    // the stacks are laid out, so the reset on the next line is needed to move the pieces there.
    for (Element* piece : cash.m_arrElementsPalette) piece->m_fShiftByY = 0.0f;
    play.CommandText(u"reset");
    EXPECT_EQ(cash.PieceAt(100.0f, 50.0f), 2) << "three on one spot: the last";
    // Moving one piece up by 5 keeps it under the point and gives it the smallest y, which beats
    // the later index of piece 2.
    cash.Pieces().GetItems()[1]->m_vPos.y = 45.0f;
    EXPECT_EQ(cash.PieceAt(100.0f, 50.0f), 1);
    // The two moved pieces are now far from the point and no longer count, so the one left at y =
    // 50 is found. With nothing under the point the answer is -1.
    cash.Pieces().GetItems()[1]->m_vPos.y = 10000.0f;
    cash.Pieces().GetItems()[2]->m_vPos.y = 10000.0f;
    EXPECT_EQ(cash.PieceAt(100.0f, 50.0f), 0);
    EXPECT_EQ(cash.PieceAt(-500.0f, 50.0f), -1);
}

TEST(CashMachine, SkipEmptiesTheBoardAndFillsTheReceivers) {
    MiniGameDriver play = RandomBoard(2);
    play.NewGame(4);
    Cash& cash = Of(play);
    // The label is switched on so that the skip also runs with a text line to keep up to date.
    ReceiverOf(play, 0).EnableLabel(true);
    ReceiverOf(play, 0).UpdateLabel();
    // This click starts a carry, so the skip removes the pieces while the puzzle still has one in
    // hand.
    play.Click(100.0f, 50.0f);
    EXPECT_TRUE(play.CommandText(u"skip_btn"));
    EXPECT_TRUE(play.Completed());
    EXPECT_EQ(cash.Pieces().GetCount(), 0);
    for (int32_t r = 0; r < 2; ++r) EXPECT_EQ(ReceiverOf(play, r).m_nCurrentValue, ReceiverOf(play, r).m_nFinishValue);
    EXPECT_TRUE(cash.IsSolved());
    // There are no pieces left, so a carried index kept from before the skip would point at
    // nothing. The two clicks check that neither picking up nor dropping acts on it and that the
    // amount stays at the destination.
    play.Click(100.0f, 50.0f);
    play.Click(150.0f, 500.0f);
    EXPECT_EQ(ReceiverOf(play, 0).m_nCurrentValue, ReceiverOf(play, 0).m_nFinishValue) << "a stale carry drops nothing";
    EXPECT_TRUE(play.Command(13));
}

// A quiet cursor animation is enough for a cursor list entry.
class QuietAnimation final : public IGERCursorAnimation {
public:
    bool Update(float) override { return false; }
    bool Render(CGERenderer*) override { return false; }
    void OnCreateResources(CGERenderer*, int32_t) override {}
    void OnReleaseResources(CGERenderer*, int32_t) override {}
    void SetDrawFiltered(bool) override {}
    bool GetBoundRect(CGRect*) override { return false; }
};

// The file name and the renderer are ignored, so the cursors need no files. Each call makes a new
// object and hands it to the caller.
IGERCursorAnimation* LoadQuietAnimation(const char16_t*, CGERenderer*) { return new QuietAnimation(); }

// A level on the null backend whose renderer knows "default", "hand" and
// "action"; its root frame holds the puzzle.
class CashMachineCursorTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        // The base is set up first and the renderer created next, since the cursor list is built
        // on it. The loader must be set before LoadCursors, or the list would go for the file
        // named in the table.
        RendererTest::SetUp();
        ASSERT_TRUE(Create());
        list = std::make_unique<CGERCursorList>(renderer.get());
        list->SetAnimationLoader(LoadQuietAnimation);
        CStrLocTable table;
        for (const char16_t* name : {u"default", u"hand", u"action"}) table.SetString(name, u"cursor.ani");
        list->LoadCursors(&table);
        renderer->SetCursorList(list.get());
        level->SetRenderer(renderer.get());
        level->SetRootFrame(root.get());
    }
    void TearDown() override {
        // The order matters: the frame and the level are cleaned up while the renderer and the
        // cursor list still exist, then the renderer lets go of the list, and only then is the
        // list destroyed. The renderer may be missing if SetUp stopped early, hence the check.
        root->CleanUp();
        level->CleanUp(nullptr);
        if (renderer) renderer->SetCursorList(nullptr);
        list.reset();
        RendererTest::TearDown();
    }
    const char* Current() const {
        for (const char* name : {"default", "hand", "action"}) {
            const std::u16string wide(name, name + std::strlen(name));
            // The current cursor is told by the address of its record, not by a name. FindEntry is
            // used without a check, which holds as long as SetUp has registered each name in this
            // loop.
            if (list->GetCurrent() == &list->FindEntry(wide.c_str())->record) return name;
        }
        return "none";
    }

    std::unique_ptr<CGERCursorList> list;
    kv3test::Counted<CGLevel> level{new CGLevel()};
    kv3test::Counted<CGLevelFrame> root{new CGLevelFrame()};
};

TEST_F(CashMachineCursorTest, HandOverPiecesActionOverReceiversAndDefaultAfterADrop) {
    MiniGameDriver play = Board();
    AddEntry(play, {100.0f, 50.0f, 0.0f}, 5, 2);
    AddReceiver(play, {100.0f, 450.0f, 0.0f}, 9);
    // The puzzle gets its renderer and its place in the frame before the game starts, so that the
    // cursor calls made by the mouse moves reach this renderer.
    play->SetResourceContext(renderer.get(), nullptr);
    root->AddChild(play.get());
    play.NewGame(1);
    renderer->SetCursor(u"default");
    struct SStep {
        char action;  // m move, p press, l leave
        float x, y;
        const char* cursor;
        bool switchOn;
    };
    // In these steps the cursor switch is off exactly while \"hand\" or \"action\" shows: the
    // puzzle holds its cursor and gives the switch back with \"default\". With a piece in hand,
    // leaving the receiver shows \"hand\" and not \"default\". The second piece is found at y = 80
    // because the stack steps by 30.
    const SStep steps[] = {
        {'m', 100.0f, 50.0f, "hand", false},      // over a piece
        {'m', 700.0f, 300.0f, "default", true},   // off it
        {'m', 100.0f, 80.0f, "hand", false},      // the second piece
        {'p', 100.0f, 80.0f, "hand", false},      // picked up: no change
        {'m', 150.0f, 500.0f, "action", false},   // over the receiver
        {'m', 700.0f, 300.0f, "hand", false},     // off it
        {'m', 150.0f, 500.0f, "action", false},   // back
        {'l', 0.0f, 0.0f, "default", true},       // the mouse leaves: the switch comes back on
        {'p', 150.0f, 500.0f, "default", true},   // the piece was still carried: dropped
    };
    for (const SStep& s : steps) {
        if (s.action == 'm') play.MoveTo(s.x, s.y);
        if (s.action == 'p') play.PressAt(s.x, s.y);
        if (s.action == 'l') play.Leave(s.x, s.y);
        EXPECT_EQ(std::string(Current()), s.cursor) << s.action << " " << s.x << "," << s.y;
        EXPECT_EQ(renderer->IsCursorSwitchEnabled(), s.switchOn) << s.action << " " << s.x << "," << s.y;
    }
    EXPECT_EQ(ReceiverOf(play, 0).m_nCurrentValue, 5);
    // The dropped piece moved in front of the stack, so the hovered index
    // now names the stacked piece: the pointer leaves and comes back.
    play.MoveTo(700.0f, 300.0f);
    play.MoveTo(100.0f, 50.0f);
    ASSERT_STREQ(Current(), "hand");
    // The clean-up happens with \"hand\" showing and the switch held off. Without letting go here,
    // the cursor would stay locked after the puzzle is gone.
    play->CleanUp();
    EXPECT_STREQ(Current(), "default") << "a puzzle removed while \"hand\" shows lets the cursor go";
    EXPECT_TRUE(renderer->IsCursorSwitchEnabled());
}

// ---- Records ----

MiniGameDriver DealtBoard() {
    MiniGameDriver play = Board();
    // The settings differ from the defaults where a record could lose them: an offset position, a
    // coin entry, counter names, a label on one receiver and the second sorting mode.
    play.Set(u"m_vPos", kv3test::VectorValue({10.0f, 20.0f, 0.5f}));
    AddEntry(play, {100.0f, 50.0f, 0.0f}, 5, -1);
    AddEntry(play, {250.0f, 50.0f, 0.0f}, 2, -1, true);
    AddReceiver(play, {100.0f, 450.0f, 0.0f}, 0, u"first");
    AddReceiver(play, {300.0f, 450.0f, 0.0f}, 0, u"second");
    ReceiverOf(play, 1).EnableLabel(true);
    play.Set(u"m_nElementsCount", kv3test::IntValue(4));
    play.Set(u"m_nSortingMode", kv3test::IntValue(Cash::kSortByThree));
    // The deal comes last because it works from the entries, receivers and piece count set above.
    play.NewGame(3);
    return play;
}

// The end of a version 3 record: the dealt pieces and the deal counts.
std::vector<uint8_t> DealTail(Cash& cash) {
    // The callers use only the length of these bytes, to find where the deal begins when counting
    // back from a record's end. It must follow the order of the real record: piece count, pieces,
    // number of deal counts, then 8 bytes for each count, a present word and the value.
    return testing_support::RecordBytes([&](CGFile& file) {
        CRecordTransfer t = CRecordTransfer::Writer(file);
        int32_t count = cash.Pieces().GetCount();
        t.Int32(count);
        for (Element* piece : cash.Pieces()) piece->Transfer(t, nullptr, false);
        int32_t lists = cash.DealCounts().GetCount();
        t.Int32(lists);
        for (int32_t c : cash.DealCounts()) {
            int32_t present = 1;
            t.Int32(present);
            t.Int32(c);
        }
        return t.Ok();
    });
}

// A game at its start writes version 3; one under way writes version 4,
// which loads as it was played; version 3 and older records of the same
// game keep the deal and start with the receivers empty.
TEST(CashMachine, RecordsOfEveryVersionAndTheTwoStreamState) {
    MiniGameDriver play = DealtBoard();
    Cash& cash = Of(play);
    EXPECT_EQ(kv3test::OwnRecordVersion(play), Cash::kRecordVersion) << "a game at its start";
    // One pick-up and one drop are enough to put the game under way, which changes the version
    // that the next record is written with.
    play.Click(cash.Pieces().GetItems()[0]->m_vPos.x, cash.Pieces().GetItems()[0]->m_vPos.y);
    play.Click(160.0f, 520.0f);
    ASSERT_GT(ReceiverOf(play, 0).m_nCurrentValue, 0);
    EXPECT_EQ(kv3test::OwnRecordVersion(play), Cash::kUnderWayVersion) << "a game under way";
    MiniGameDriver back = play.Reloaded(kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    // Loading lays the pieces out again; from then on the record is stable.
    const std::vector<uint8_t> record = back.Record();
    EXPECT_EQ(back.Reloaded(kv3test::DevicelessRenderer()).Record(), record);
    Cash& read = Of(back);
    EXPECT_EQ(read.Pieces().GetCount(), cash.Pieces().GetCount()) << "the deal is kept";
    EXPECT_EQ(read.NoteCount(), cash.NoteCount());
    EXPECT_EQ(ReceiverOf(back, 0).m_nFinishValue, ReceiverOf(play, 0).m_nFinishValue);
    EXPECT_EQ(ReceiverOf(back, 0).m_nCurrentValue, ReceiverOf(play, 0).m_nCurrentValue) << "the drop is kept";
    // The display state is counted over all pieces, so the check catches a lost drop as well as a
    // piece wrongly put into a receiver.
    int32_t dropped = 0;
    for (const Element* piece : read.Pieces()) dropped += piece->m_nDisplayState == Element::kInReceiver ? 1 : 0;
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(read.m_nSortingMode, Cash::kSortByThree);
    testing_support::ExpectEveryTruncationFails(record, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });

    // Version 3 ends before the play (three words a receiver, a word and a
    // byte a piece), version 2 after the sorting mode, version 1 before it.
    const size_t start = kv3test::OwnRecordStart(back);
    // Three words are 12 bytes, so the two receivers take 24, and four pieces at 5 bytes would add
    // 20. These 44 bytes are what version 4 has over version 3.
    const size_t played = 12 * 2 + 5 * static_cast<size_t>(cash.Pieces().GetCount());
    const size_t dealt = played + DealTail(cash).size();
    struct SVersion {
        int32_t version;
        size_t cut;  // bytes dropped from the end
        int32_t pieces;
        int32_t sorting;
        bool loads;
    };
    // Each row cuts more from the end than the one before: the play, then the deal as well, then
    // the 4 bytes of the sorting mode, which falls back to random. Version 5 is unknown and
    // refused although the record is whole.
    const SVersion versions[] = {{3, played, cash.Pieces().GetCount(), Cash::kSortByThree, true},
                                 {2, dealt, 0, Cash::kSortByThree, true},
                                 {1, dealt + 4, 0, Cash::kSortRandom, true},
                                 {5, 0, 0, Cash::kSortRandom, false}};
    for (const SVersion& v : versions) {
        std::vector<uint8_t> older = record;
        // The version word and the length must change together: an old version on a full record
        // leaves bytes over, and a new one on a short record runs out of them.
        std::memcpy(older.data() + start, &v.version, 4);
        older.resize(older.size() - v.cut);
        MiniGameDriver old = MiniGameDriver::FromRecord(older);
        ASSERT_EQ(static_cast<bool>(old), v.loads) << v.version;
        if (!old) continue;
        EXPECT_EQ(Of(old).Pieces().GetCount(), v.pieces) << v.version;
        ASSERT_EQ(Of(old).m_arrReceiverElements.GetCount(), 2);
        EXPECT_EQ(ReceiverOf(old, 0).m_nCurrentValue, 0) << v.version << ": receivers start empty";
        for (const Element* piece : Of(old).Pieces()) EXPECT_EQ(piece->m_nDisplayState, Element::kNormal);
        EXPECT_EQ(Of(old).m_nSortingMode, v.sorting);
    }

    // A text line's state holds where its part of the second stream starts:
    // a puzzle read back from its state once writes it where it stands.
    back->m_nStatePos = 0;
    MiniGameDriver settled(Cash::kKind);
    {
        const testing_support::StateBytes first = testing_support::StateRecordBytes(
            [&](CGFile& state, CGFile& second) { return back->SaveState(&state, &second); });
        CGMemFile state(256, GENERIC_READ | GENERIC_WRITE);
        CGMemFile second(256, GENERIC_READ | GENERIC_WRITE);
        testing_support::RecordKitFill(state, first.first, first.first.size());
        testing_support::RecordKitFill(second, first.second, first.second.size());
        // SaveState writes the kind in front, but LoadState expects to start behind it, so the
        // caller reads these 4 bytes first. The lambdas below do the same.
        int32_t kind = 0;
        state.Read(&kind, 4);
        ASSERT_TRUE(settled->LoadState(&state, &second, kv3test::DevicelessRenderer(), nullptr, false));
        EXPECT_EQ(Of(settled).Pieces().GetCount(), read.Pieces().GetCount());
        EXPECT_EQ(ReceiverOf(settled, 1).m_nFinishValue, ReceiverOf(back, 1).m_nFinishValue);
        EXPECT_NE(ReceiverOf(settled, 1).PeekLabel(), nullptr);
    }
    // The settled puzzle is used here and not `back`, whose label has not yet been through a
    // state; its stored stream position could make the first and second writing differ.
    testing_support::ExpectStateRoundTrip(
        [&](CGFile& state, CGFile& second) { return settled->SaveState(&state, &second); },
        [](CGFile& stateIn, CGFile& secondIn, CGFile& stateOut, CGFile& secondOut) {
            int32_t kind = 0;
            stateIn.Read(&kind, 4);
            MiniGameDriver copy(Cash::kKind);
            return copy->LoadState(&stateIn, &secondIn, kv3test::DevicelessRenderer(), nullptr, false) &&
                   copy->SaveState(&stateOut, &secondOut);
        });
    const testing_support::StateBytes bytes = testing_support::StateRecordBytes(
        [&](CGFile& state, CGFile& second) { return back->SaveState(&state, &second); });
    // Each cut is loaded into a newly made puzzle and must be refused, whichever of the two
    // streams it shortens.
    testing_support::ExpectEveryStateCutFails(bytes.first, bytes.second, [](CGFile& state, CGFile& second) {
        int32_t kind = 0;
        state.Read(&kind, 4);
        MiniGameDriver copy(Cash::kKind);
        return copy->LoadState(&state, &second, kv3test::DevicelessRenderer(), nullptr, false);
    });
}

// A saved state keeps the dropped pieces in their receiver, where they lay,
// and the receiver's amount; a version 3 state (without the play: three
// words a receiver, a word and a byte a piece) empties the receivers.
TEST(CashMachine, AStateKeepsTheDroppedPiecesAndAnOlderOneEmptiesTheReceivers) {
    MiniGameDriver play = DealtBoard();
    Cash& cash = Of(play);
    play.Click(cash.Pieces().GetItems()[0]->m_vPos.x, cash.Pieces().GetItems()[0]->m_vPos.y);
    play.Click(160.0f, 520.0f);
    ASSERT_GT(ReceiverOf(play, 0).m_nCurrentValue, 0);
    play->m_nStatePos = 0;
    const testing_support::StateBytes saved = testing_support::StateRecordBytes(
        [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); });
    MiniGameDriver copy = kv3test::GameFromState(saved, Cash::kKind, kv3test::DevicelessRenderer());
    ASSERT_TRUE(copy);
    EXPECT_EQ(ReceiverOf(copy, 0).m_nCurrentValue, ReceiverOf(play, 0).m_nCurrentValue);
    EXPECT_EQ(ReceiverOf(copy, 0).m_nRow, ReceiverOf(play, 0).m_nRow);
    ASSERT_EQ(Of(copy).Pieces().GetCount(), cash.Pieces().GetCount());
    // The pieces are compared index by index, so their order has to survive too, and with it which
    // piece is drawn in front.
    for (int32_t i = 0; i < cash.Pieces().GetCount(); ++i) {
        const Element* was = cash.Pieces().GetItems()[i];
        const Element* is = Of(copy).Pieces().GetItems()[i];
        EXPECT_EQ(is->m_nDisplayState, was->m_nDisplayState) << i;
        EXPECT_EQ(is->m_nReceiverIndex, was->m_nReceiverIndex) << i;
        EXPECT_EQ(is->m_vPos.x, was->m_vPos.x) << i;
        EXPECT_EQ(is->m_vPos.y, was->m_vPos.y) << i;
    }
    const size_t added = 12 * static_cast<size_t>(cash.m_arrReceiverElements.GetCount()) +
                         5 * static_cast<size_t>(cash.Pieces().GetCount());
    // The older state is made from the new one by taking out the bytes of the play and naming
    // version 3. The second stream is passed on as it is, since the play is kept in the first.
    MiniGameDriver older = kv3test::GameFromState({kv3test::OlderState(play, saved.first, 3, added), saved.second},
                                                  Cash::kKind, kv3test::DevicelessRenderer());
    ASSERT_TRUE(older);
    EXPECT_EQ(ReceiverOf(older, 0).m_nCurrentValue, 0);
    for (const Element* piece : Of(older).Pieces()) EXPECT_EQ(piece->m_nDisplayState, Element::kNormal);
}

// Counts written past what the record could hold are refused before
// anything is made.
TEST(CashMachine, BadCountsAreRefused) {
    MiniGameDriver play = DealtBoard();
    const std::vector<uint8_t> record = play.Record();
    const size_t start = kv3test::OwnRecordStart(play);
    // version, name, position, rect, elements count.
    const size_t name = 4 + 2 * static_cast<size_t>(Of(play).m_strName.GetLength());
    const size_t elementsCount = start + 4 + name + 12 + 20;
    struct SCase {
        size_t at;
        int32_t value;
    };
    // The word after the elements count is the number of palette entries, hence the + 4. Just one
    // word is changed in each case, and the rest of the record stays valid.
    const SCase cases[] = {
        {elementsCount, -1},                  // a negative deal size
        {elementsCount, Cash::kMaxPieces + 1},  // beyond the largest deal
        {elementsCount + 4, 1000000},         // palette entries past the bytes left
        {elementsCount + 4, -2},
    };
    for (const SCase& c : cases) {
        std::vector<uint8_t> bad = record;
        std::memcpy(bad.data() + c.at, &c.value, 4);
        EXPECT_FALSE(MiniGameDriver::FromRecord(bad)) << c.at << " = " << c.value;
    }
    // At the end, the dealt pieces and the deal counts: counts past the
    // bytes left.
    const int32_t lists = Of(play).DealCounts().GetCount();
    // The game is at its start, so the record ends with the deal and both counts can be found from
    // the end. The second lies before the deal counts of 8 bytes each: with two entries that is 4
    // + 16 = 20 bytes from the end.
    const size_t tail[] = {record.size() - DealTail(Of(play)).size(),
                           record.size() - 4 - static_cast<size_t>(lists) * 8};
    for (size_t at : tail) {
        std::vector<uint8_t> bad = record;
        const int32_t huge = 70000;
        std::memcpy(bad.data() + at, &huge, 4);
        EXPECT_FALSE(MiniGameDriver::FromRecord(bad)) << at;
    }
    // A deal count whose present word is 0 is skipped with its count.
    std::vector<uint8_t> skipped = record;
    const int32_t zero = 0;
    // The last 8 bytes are the present word and the value of the last deal count. Clearing the
    // first and cutting off the second makes a valid record in which that count is absent, so the
    // list comes back one shorter and the load still succeeds.
    std::memcpy(skipped.data() + record.size() - 8, &zero, 4);
    skipped.resize(record.size() - 4);
    MiniGameDriver back = MiniGameDriver::FromRecord(skipped);
    ASSERT_TRUE(back);
    EXPECT_EQ(Of(back).DealCounts().GetCount(), lists - 1);
}

}  // namespace
}  // namespace KV3::cashtest
