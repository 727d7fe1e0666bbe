// The painting puzzle played through the mini-game driver: the designer's
// picture painted to completion, the wrong-count table, the colour fade,
// the palette's hover and press states, regions without an own paint and
// the skip.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/placement/CGGamePaintingLevelObject.h"
#include "tests/minigames/placement/CarryTestSupport.h"
#include "tests/minigames/placement/PaintingTestSupport.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/OwnRecordKit.h"

namespace KV3::paintingtest {
namespace {

// A new game leaves its three regions unpainted, so the wrong count starts at 3. The two red
// clicks on regions with own paint 1 bring it to 1, and the blue click on the third brings it to
// 0, which sets the completion bit.
TEST(PaintingPlay, ThePictureIsPaintedByPaintAndTheLastClickCompletesWhileItsFadeRuns) {
    MiniGameDriver game = Painting({1, 1, 2}, {{1, kRed}, {2, kBlue}});
    auto* painting = game.As<Game>();
    game.NewGame(1);
    ASSERT_EQ(painting->m_nWrongElementsCount, 3);
    EXPECT_EQ(painting->SelectedSlot(), 0) << "a new game selects the first paint";
    EXPECT_TRUE(game->CapturesMouse());
    EXPECT_FALSE(ClickPaint(game, 0).taken) << "a click on a paint is not reported as handled";
    EXPECT_TRUE(ClickElement(game, 0).taken);
    EXPECT_TRUE(ClickElement(game, 1).taken);
    EXPECT_EQ(painting->m_nWrongElementsCount, 1);
    EXPECT_FALSE(ClickPaint(game, 1).taken);
    EXPECT_EQ(painting->SelectedPaint(), 2);
    EXPECT_EQ(painting->SelectedColor(), kBlue);
    EXPECT_EQ(game.CompletionBits(), 0u);
    // The finishing press is still reported as taken, yet it leaves no mouse capture behind.
    const MiniGameDriver::Press last = ClickElement(game, 2);
    EXPECT_TRUE(last.taken);
    EXPECT_FALSE(last.captured);
    EXPECT_EQ(game.CompletionBits(), 0x1u);
    EXPECT_GT(ElementOf(game, 2).m_fFadeTime, 0.0f) << "completion does not wait for the fade";
    EXPECT_EQ(ElementOf(game, 2).m_dwCurrentColor, kBlue);
    EXPECT_FALSE(ClickElement(game, 0).taken) << "a solved game takes no click";
    // A fade lasts 0.5 seconds and no time has passed since the first click, so this one step ends
    // the three fades together and brings the displayed colours to their targets.
    game.Step(0.5f);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(ElementOf(game, i).m_dwDisplayedColor, i < 2 ? kRed : kBlue) << i;
}

// Paints are compared by index, not by slot or colour: a click whose paint index equals the
// region's current one changes nothing and starts no fade. Otherwise the count moves by one only
// when the region passes between its own index and another.
TEST(PaintingPlay, EachPaintActionChangesTheWrongCountAsTheTableSays) {
    struct Case {
        const char* name;
        int32_t current;   // the paint the region carries (own paint 1)
        int32_t selected;  // slot of the paint applied: indexes 1, 2, 3, 1
        int32_t change;
        bool fades;
    };
    // Region 0 has own paint 1. In the fifth row slot 3 holds index 1 with a darker red, so the
    // region keeps its paint although the colour differs. In the last row -1 stands for an
    // unpainted region, which counts as wrong.
    const Case cases[] = {
        {"wrong to wrong", 2, 2, 0, true},  {"right to wrong", 1, 1, +1, true}, {"wrong to right", 2, 0, -1, true},
        {"the same paint", 2, 1, 0, false}, {"another paint of the same index", 1, 3, 0, false},
        {"unpainted to right", -1, 0, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MiniGameDriver game = Painting({1, 2}, {{1, kRed}, {2, kBlue}, {3, 0xFF00FF00u}, {1, 0xFF800000u}});
        auto* painting = game.As<Game>();
        game.NewGame(1);
        // Written straight into the field, so the counter does not follow. The new game counted
        // both regions as wrong, which makes 2, and "right to wrong" then takes it to 3 with only
        // two regions; that is why the test compares the change and not the total.
        ElementOf(game, 0).m_nCurrentPaint = c.current;
        ClickPaint(game, c.selected);
        const int32_t before = painting->m_nWrongElementsCount;
        EXPECT_TRUE(ClickElement(game, 0).taken);
        EXPECT_EQ(painting->m_nWrongElementsCount - before, c.change);
        EXPECT_EQ(ElementOf(game, 0).m_fFadeTime > 0.0f, c.fades);
    }
}

// Own paint -1 marks a region that is decoration only: it takes and changes paint like the others,
// but neither the starting count nor a repaint includes it. The count therefore starts at 1 for
// two regions, and painting the second one ends the game.
TEST(PaintingPlay, ARegionWithoutAnOwnPaintTakesPaintButNeverCounts) {
    MiniGameDriver game = Painting({-1, 1}, {{1, kRed}, {2, kBlue}});
    auto* painting = game.As<Game>();
    game.NewGame(1);
    EXPECT_EQ(painting->m_nWrongElementsCount, 1) << "only regions with an own paint count";
    ClickElement(game, 0);
    EXPECT_EQ(ElementOf(game, 0).m_nCurrentPaint, 1);
    EXPECT_EQ(painting->m_nWrongElementsCount, 1);
    ClickPaint(game, 1);
    ClickElement(game, 0);
    EXPECT_EQ(painting->m_nWrongElementsCount, 1);
    ClickPaint(game, 0);
    ClickElement(game, 1);
    EXPECT_EQ(game.CompletionBits(), 0x1u) << "the counted region alone completes the game";
}

// The mix weight is the time left times two, so it runs from 1 (previous colour) to 0 (target)
// over 0.5 seconds. The default colour is set before NewGame because the start gives it to the
// regions.
TEST(PaintingPlay, TheFadeMixesEachComponentWithTimeLeftTimesTwoAndARepaintStartsFromTheTarget) {
    MiniGameDriver game = Painting({2}, {{1, kRed}, {2, kBlue}});
    CGColor translucent;
    CEditParamValue value;
    value.SetColor(CGColor::FromARGB(translucent, 0x80FFFFFFu));
    game.Set(u"m_dwDefaultColor", value);
    game.NewGame(1);
    CGPaintingElement& element = ElementOf(game, 0);
    EXPECT_EQ(element.m_dwDisplayedColor, 0x80FFFFFFu);
    ClickPaint(game, 1);
    ClickElement(game, 0);
    EXPECT_EQ(element.m_dwDisplayedColor, 0x80FFFFFFu) << "the fade starts at the current colour";
    // The blue click already solved this one-region game, whose own paint is 2, and the fade still
    // advances afterwards.
    game.Step(0.25f);
    // t = 0.5: a = (0x80 / 255 + 1) / 2, r = g = 0.5, b = 1.
    EXPECT_EQ(element.m_dwDisplayedColor, 0xBF7F7FFFu);
    // Painted red during the fade: it starts again from blue.
    game.Set(u"m_btnInit", kv3test::BoolValue(true));
    // A solved game takes no click, hence the restart just above. These three fields then put the
    // region back in the middle of a fade to blue, with half of its time left.
    element.m_nCurrentPaint = 2;
    element.m_dwCurrentColor = kBlue;
    element.m_fFadeTime = 0.25f;
    ClickPaint(game, 0);
    ClickElement(game, 0);
    // The new fade starts from the old target, not from the mixed colour on screen, and gets the
    // full 0.5 seconds again.
    EXPECT_EQ(element.m_dwPreviousColor, kBlue);
    EXPECT_EQ(element.m_fFadeTime, 0.5f);
    game.Step(0.25f);
    // Halfway from blue to red: red and blue are both 127.5, cut to 0x7F, and alpha stays full.
    EXPECT_EQ(element.m_dwDisplayedColor, 0xFF7F007Fu);
    game.Step(0.25f);
    EXPECT_EQ(element.m_dwDisplayedColor, kRed);
    // A finished fade is marked with -1, not 0.
    EXPECT_EQ(element.m_fFadeTime, -1.0f);
}

// The hovered paint and the state bits change together. Pressing adds a bit to the hover bit and
// releasing removes only that bit; the hover bit goes when another paint is entered or the mouse
// leaves the game.
TEST(PaintingPlay, ThePaletteShowsHoverAndPressAndForgetsThemWhenTheMouseLeaves) {
    MiniGameDriver game = Painting({1}, {{1, kRed}, {2, kBlue}});
    auto* painting = game.As<Game>();
    game.NewGame(1);
    EXPECT_TRUE(game.MoveTo(SceneX(PaintX(1)), SceneY(kPaintY)));
    EXPECT_EQ(painting->Hovered(), &PaintOf(game, 1));
    EXPECT_EQ(PaintOf(game, 1).m_nState, CGPaintData::kHovered);
    game.PressAt(SceneX(PaintX(1)), SceneY(kPaintY));
    EXPECT_EQ(PaintOf(game, 1).m_nState, CGPaintData::kHovered | CGPaintData::kPressed);
    EXPECT_TRUE(game.ReleaseAt(SceneX(PaintX(1)), SceneY(kPaintY)));
    EXPECT_EQ(PaintOf(game, 1).m_nState, CGPaintData::kHovered);
    // This point lies off both rows, so no paint is under the mouse and the last one stays
    // hovered.
    game.MoveTo(SceneX(300.0f), SceneY(300.0f));
    EXPECT_EQ(painting->Hovered(), &PaintOf(game, 1)) << "kept over empty space";
    game.MoveTo(SceneX(PaintX(0)), SceneY(kPaintY));
    EXPECT_EQ(PaintOf(game, 1).m_nState, 0u);
    EXPECT_TRUE(game.Leave(0.0f, 0.0f));
    EXPECT_EQ(painting->Hovered(), nullptr);
    EXPECT_EQ(PaintOf(game, 0).m_nState, 0u);
    EXPECT_FALSE(game.ReleaseAt(0.0f, 0.0f)) << "nothing hovered";
}

// Region 0 carries a wrong paint, region 1 none, and region 2 asks for index 9, which no paint
// has. Skipping zeroes the count and recolours what it can without touching the current indexes,
// so after it the count no longer matches them.
TEST(PaintingPlay, SkipFadesToTheTrueColoursAndKeepsThePaintIndexes) {
    MiniGameDriver game = Painting({1, 2, 9}, {{1, kRed}, {2, kBlue}, {2, 0xFF00FF00u}});
    auto* painting = game.As<Game>();
    game.NewGame(1);
    ClickPaint(game, 1);
    ClickElement(game, 0);
    // Longer than the 0.5 second fade, so region 0 is fully blue before the skip starts its own
    // fade.
    game.Step(1.0f);
    EXPECT_TRUE(game.Command(13));
    EXPECT_EQ(painting->m_nWrongElementsCount, 0);
    EXPECT_EQ(game.CompletionBits(), 0x1u);
    EXPECT_FALSE(game->CapturesMouse());
    EXPECT_EQ(ElementOf(game, 0).m_nCurrentPaint, 2) << "indexes stay";
    EXPECT_EQ(ElementOf(game, 1).m_nCurrentPaint, -1);
    game.Step(0.5f);
    EXPECT_EQ(ElementOf(game, 0).m_dwDisplayedColor, kRed);
    EXPECT_EQ(ElementOf(game, 1).m_dwDisplayedColor, kBlue) << "the first paint of the index";
    EXPECT_EQ(ElementOf(game, 2).m_dwDisplayedColor, 0xFFFFFFFFu) << "no paint of its index: kept";
    // A level saved now keeps the old indexes with a count of 0.
    MiniGameDriver back = game.Reloaded(placetest::GeometryRenderer());
    ASSERT_TRUE(back);
    // The kept indexes are 2, -1 and -1 against own paints 1, 2 and 9. Counting them again would
    // give 3, so 0 shows that loading does not recount.
    EXPECT_EQ(back.As<Game>()->m_nWrongElementsCount, 0);
    EXPECT_EQ(back.As<Game>()->m_arrElements.GetItems()[0]->m_nCurrentPaint, 2);
}

TEST(PaintingPlay, WithoutRegionsOrPaintsTheGameCompletesOnlyBySkip) {
    MiniGameDriver empty(kKind);
    empty.NewGame(1);
    EXPECT_EQ(empty.As<Game>()->m_dwDefaultColor, 0xFFFFFFFFu);
    EXPECT_FALSE(empty->CapturesMouse());
    EXPECT_FALSE(empty.PressAt(1.0f, 1.0f).taken);
    MiniGameDriver bare = Painting({1}, {});
    bare.NewGame(1);
    EXPECT_EQ(bare.As<Game>()->SelectedSlot(), -1);
    // The region is still hit and the press taken, but with slot -1 there is no paint to apply.
    EXPECT_TRUE(ClickElement(bare, 0).taken);
    EXPECT_EQ(bare.As<Game>()->m_nWrongElementsCount, 1) << "no paint selected: nothing changes";
    // The text command ends both games just as command 13 does in the skip test.
    for (MiniGameDriver* game : {&empty, &bare}) {
        EXPECT_TRUE(game->CommandText(u"skip_btn"));
        EXPECT_EQ(game->CompletionBits(), 0x1u);
    }
}

// The second slot is selected before saving because slot 0 is also the default: only another slot
// shows whether the value was read or fell back.
TEST(PaintingPlay, ASavedStateKeepsTheSelectedPaintAndAnOlderStateSelectsTheFirst) {
    MiniGameDriver game = Painting({1, 2}, {{1, kRed}, {2, kBlue}});
    game.NewGame(1);
    ClickPaint(game, 1);
    ASSERT_EQ(game.As<Game>()->SelectedSlot(), 1);
    const carrytest::SavedState saved = carrytest::SaveState(*game.get(), true);
    // Version 1 ended before the selected slot.
    const carrytest::SavedState older{kv3test::OlderState(game, saved.state, 1, 4), saved.second};
    struct Case {
        const char* name;
        const carrytest::SavedState* state;
        int32_t slot;
        uint32_t color;
    };
    // The slot and the colour are checked together, so a restored slot that kept the colour of
    // another paint would fail.
    for (const Case& c : {Case{"version 2", &saved, 1, kBlue}, Case{"version 1", &older, 0, kRed}}) {
        SCOPED_TRACE(c.name);
        MiniGameDriver back = carrytest::FromState(*c.state, true);
        ASSERT_TRUE(back);
        EXPECT_EQ(back.As<Game>()->SelectedSlot(), c.slot);
        EXPECT_EQ(back.As<Game>()->SelectedColor(), c.color);
    }
}

// A level record written with another paint than the first selected
// (version 2) keeps it, and the last region is painted with it; a game
// with the first paint selected writes version 1, and a version-1 record
// selects the first paint.
TEST(PaintingPlay, ALevelRecordKeepsASelectedPaintAndAVersionOneRecordSelectsTheFirst) {
    MiniGameDriver game = Painting({1, 2}, {{1, kRed}, {2, kBlue}});
    game.NewGame(1);
    ClickElement(game, 0);
    // Painting a region does not raise the record version; selecting a paint other than the first
    // does.
    EXPECT_EQ(kv3test::OwnRecordVersion(game.Record(), u"game_painting_"), Game::kRecordVersion);
    ClickPaint(game, 1);
    const std::vector<uint8_t> record = game.Record();
    EXPECT_EQ(kv3test::OwnRecordVersion(record, u"game_painting_"), Game::kPlayRecordVersion);
    MiniGameDriver back = MiniGameDriver::FromRecord(record, placetest::GeometryRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.As<Game>()->SelectedSlot(), 1);
    EXPECT_EQ(back.As<Game>()->SelectedColor(), kBlue);
    // Writing the loaded game again gives the same bytes, so nothing in the record is lost or
    // changed by loading.
    EXPECT_EQ(back.Record(), record);
    // Region 0 was painted red before saving and blue is still selected, so this single click
    // brings the count to 0.
    ClickElement(back, 1);
    EXPECT_TRUE(back.Completed());

    // Made from the same record with blue selected, so the first paint here can only come from the
    // older version's default.
    MiniGameDriver older = MiniGameDriver::FromRecord(
        kv3test::OlderOwnRecord(record, u"game_painting_", Game::kRecordVersion, 4), placetest::GeometryRenderer());
    ASSERT_TRUE(older);
    EXPECT_EQ(older.As<Game>()->SelectedSlot(), 0);
    EXPECT_EQ(older.As<Game>()->SelectedColor(), kRed);
}

}  // namespace
}  // namespace KV3::paintingtest
