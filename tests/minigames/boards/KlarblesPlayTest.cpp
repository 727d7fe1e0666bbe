// The marble jump board played: jumps with their events and removals,
// wrong steps, the restart of a stuck board, the tilted board's projection
// and its inverse, boards without cells, the commands, the records and the
// saved state (which keeps the board as played).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "minigames/boards/CGGameKlarblesLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGEventArray.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/boards/KlarblesTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleFrameKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::klarblestest {
namespace {

using eventtest::Narrow;

// Plays the marble jump board by clicks and checks its marbles, state and event counts, then its
// projection, commands, properties and stored forms. A first click selects a marble and a second
// one names the landing cell; a legal jump fires its event at once, but the jumped marble goes
// only after later Step calls, and only then is the board found completed, stuck or ready for the
// next jump. Cells reads the marbles in list order as (column, row), so comparisons pin their
// order as well as their places.
std::vector<std::pair<int32_t, int32_t>> Cells(MiniGameDriver& play) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto* e : Of(play).m_arrElements) out.emplace_back(e->m_nX, e->m_nY);
    return out;
}

// A frame counting the right and wrong steps of the board.
struct Counting {
    kv3test::PuzzleFrame scene;
    // Has to be built before the clicks it is to count, since the events only reach the counters
    // once they are attached here. Both counters are kept apart so that a test can also show that
    // the other kind did not fire.
    explicit Counting(MiniGameDriver& play) {
        scene.Hold(play.get());
        scene.AddCounter(u"right");
        scene.AddCounter(u"wrong");
        Of(play).m_pOnRightStep->Add(kv3test::PuzzleFrame::CounterEvent(u"right", 1).get());
        Of(play).m_pOnWrongStep->Add(kv3test::PuzzleFrame::CounterEvent(u"wrong", 1).get());
    }
};

// Row 1 holds marbles at columns 0, 1 and 3. Jumping 0 over 1 to 2, then 3 over 2 to 1, leaves a
// single marble and so completes the board.
TEST(KlarblesPlay, TheFourByFourExample) {
    MiniGameDriver play = Board({{0, 1}, {1, 1}, {3, 1}});
    Counting count(play);
    Marbles& m = Of(play);
    ClickCell(play, 0, 1);
    EXPECT_EQ(m.m_nState, Marbles::kSelected);
    // The landing cell (2, 1) is two away with marble 1 between. The right-step event has fired by
    // the time the click returns, and m_nRemoving holds the list index of the jumped marble.
    ClickCell(play, 2, 1);
    EXPECT_EQ(m.m_nState, Marbles::kRemoving);
    EXPECT_EQ(count.scene.Counter(u"right"), 1);
    EXPECT_EQ(m.m_nRemoving, 1);
    ClickCell(play, 3, 1);
    EXPECT_EQ(m.m_nSelected, -1) << "clicks during a removal are ignored";
    // After 0.6 seconds the jumped marble is still in the list; at 1.0 it is gone. Code that
    // counts marbles right after a jump therefore still sees the old number.
    play.Step(0.6f);
    EXPECT_EQ(m.m_arrElements.GetCount(), 3);
    play.Step(0.4f);
    // The jumper keeps its place at the front of the list with its new column, and the marble
    // behind the removed one moves up.
    EXPECT_EQ(Cells(play), (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {3, 1}}));
    EXPECT_EQ(m.m_nState, Marbles::kIdle);
    // This jump runs to the left, over the marble that has just landed on column 2.
    ClickCell(play, 3, 1);
    ClickCell(play, 1, 1);
    EXPECT_EQ(count.scene.Counter(u"right"), 2);
    play.Step(0.5f);
    EXPECT_EQ(play.CompletionBits(), 0u);
    play.Step(0.5f);
    // One marble is left, but completion is reported only when its removal delay has run out, not
    // at the winning click.
    EXPECT_EQ(m.m_nState, Marbles::kCompleted);
    EXPECT_EQ(play.CompletionBits(), 0x1u) << "only AutoLogic is available";
    EXPECT_EQ(count.scene.Counter(u"wrong"), 0);
    // Cell (1, 1) holds the last marble. On a board still in play this click would select it.
    ClickCell(play, 1, 1);
    EXPECT_EQ(m.m_nSelected, -1);
}

TEST(KlarblesPlay, EveryWrongStepRunsTheWrongStepEvents) {
    // The second click of each pair; the first one selects the marble at (0, 1). The cells are
    // given as column, then row.
    const std::pair<int32_t, int32_t> clicks[] = {
        {1, 1},  // an occupied cell
        {0, 1},  // the selected marble itself
        {0, 0},  // one cell away
        {3, 1},  // three cells away
        {2, 3},  // diagonally two away
        {0, 3},  // two away with an empty cell between
        {-2, 1}, // off the board
    };
    for (const auto& [col, row] : clicks) {
        SCOPED_TRACE(testing::Message() << col << ", " << row);
        MiniGameDriver play = Board({{0, 1}, {1, 1}, {2, 3}});
        Counting count(play);
        ClickCell(play, 0, 1);
        ClickCell(play, col, row);
        EXPECT_EQ(count.scene.Counter(u"wrong"), 1);
        EXPECT_EQ(count.scene.Counter(u"right"), 0);
        EXPECT_EQ(Of(play).m_nState, Marbles::kIdle);
        // A wrong step also drops the selection. Clicking another marble, such as the one at (1,
        // 1), does not switch to it: the player has to select again.
        EXPECT_EQ(Of(play).m_nSelected, -1);
        EXPECT_EQ(Cells(play), (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 1}, {2, 3}}));
    }
}

TEST(KlarblesPlay, AStuckBoardRestartsWithoutEvents) {
    MiniGameDriver play = Board({{0, 0}, {1, 0}, {3, 3}});
    Counting count(play);
    ClickCell(play, 0, 0);
    ClickCell(play, 2, 0);
    // The jump removes (1, 0) and leaves (2, 0) and (3, 3), which are too far apart to jump. The
    // step that ends the removal also puts the starting layout back, so the stuck position is
    // never seen from outside.
    play.Step(1.0f);
    EXPECT_EQ(Cells(play), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}, {3, 3}}));
    EXPECT_EQ(Of(play).m_nState, Marbles::kIdle);
    EXPECT_EQ(count.scene.Counter(u"right"), 1);
    EXPECT_EQ(count.scene.Counter(u"wrong"), 0);
    // A layout that starts stuck stays idle (only a skip ends it).
    MiniGameDriver stuck = Board({{0, 0}, {2, 2}, {3, 0}});
    EXPECT_EQ(Of(stuck).m_nState, Marbles::kIdle);
    // The stuck check follows a removal, not a start. A layout without a jump would otherwise
    // restart into itself.
    EXPECT_FALSE(Of(stuck).HasLegalJump());
    EXPECT_TRUE(stuck.CommandText(u"skip_btn"));
    EXPECT_EQ(stuck.CompletionBits(), 0x1u);
    EXPECT_EQ(Of(stuck).m_arrElements.GetCount(), 0);
    // Jumps landing off the board are no legal jumps (two rows, one column).
    MiniGameDriver edge = Board({{0, 0}, {0, 1}}, 0.0f, 2);
    // With two rows, (0, 0) over (0, 1) would land on row 2 and (0, 1) over (0, 0) on row -1. Each
    // has a neighbour to jump, so only the board's limits rule the jumps out.
    EXPECT_FALSE(Of(edge).HasLegalJump());
}

TEST(KlarblesPlay, TwoElementsOnOneCellTheFirstIsFound) {
    MiniGameDriver play = Board({{1, 1}, {1, 1}, {2, 1}});
    EXPECT_EQ(Of(play).FindElementIndex(1, 1), 0);
    const CGVector2 p = At(play, 1, 1);
    // The hit test takes a point relative to the board's position, so (300, 200) is subtracted
    // from the scene point. It must pick the same marble as the lookup by cell, the one with the
    // lower index.
    EXPECT_EQ(Of(play).HitTestElement({p.x - 300.0f, p.y - 200.0f}, 0), 0);
}

TEST(KlarblesPlay, TheTiltedBoardProjectsAndUnprojects) {
    for (float angle : {0.0f, 0.5f, -0.7f}) {
        SCOPED_TRACE(angle);
        MiniGameDriver play = Board({{0, 0}, {1, 0}}, angle);
        const CTiltedBoard& b = Of(play).m_Board;
        float nearest = 0.0f;
        for (int32_t row = 0; row < 4; ++row) {
            const CGVector2 board = b.CellToBoard(0, row);
            const CGVector3 p = b.Project(board);
            // Taken before the rows that are skipped below, so that it covers all four rows. The
            // largest scale has to come out the same for all three angles, the negative one
            // included.
            nearest = std::max(nearest, p.z);
            // The inverse is linear in y: exact on the first and last rows,
            // and on every row of an untilted board.
            if (angle != 0.0f && row != 0 && row != 3) continue;
            // Only x and y go back in, as a mouse point has no depth. The inverse has to recover
            // the row from the height on screen alone.
            const CGVector2 back = b.Unproject({p.x, p.y});
            EXPECT_NEAR(back.x, board.x, 1e-2f) << row;
            EXPECT_NEAR(back.y, board.y, 1e-2f) << row;
            // Both start at -1, which is no cell, so a CellAt that wrote nothing could not pass
            // the checks.
            int32_t col = -1;
            int32_t r = -1;
            Of(play).CellAt({p.x, p.y}, col, r);
            EXPECT_EQ(col, 0);
            EXPECT_EQ(r, row);
        }
        EXPECT_NEAR(nearest, 500.0f / 501.0f, 1e-6f) << "the nearest row's scale";
    }
    // One row with an angle: no 0/0, the row's own y.
    MiniGameDriver one = Board({{0, 0}, {1, 0}}, 0.6f, 1);
    const CTiltedBoard& b = Of(one).m_Board;
    // With one row the first and the last row coincide, so a linear inverse between them has no
    // span to divide by. Cell (2, 0) needs no marble for this.
    const CGVector3 p = b.Project(b.CellToBoard(2, 0));
    const CGVector2 back = b.Unproject({p.x, p.y});
    EXPECT_NEAR(back.x, b.CellToBoard(2, 0).x, 1e-2f);
    EXPECT_FLOAT_EQ(back.y, b.CellToBoard(2, 0).y);
}

TEST(KlarblesPlay, BoardsWithoutCellsDrawHitAndPlayNothing) {
    // No property or record gives a negative side; the board is made so here.
    for (int32_t rows : {0, -3}) {
        MiniGameDriver play = Board({{0, 0}, {1, 0}, {3, 0}}, 0.0f, 4);
        // The count is written straight into the board, past the property. The Reset after it must
        // neither fail on the missing rows nor bring valid ones back.
        Of(play).m_Board.rows = rows;
        play->Reset();
        EXPECT_FALSE(Of(play).m_Board.IsValid());
        play.PressAt(300.0f, 200.0f);
        EXPECT_EQ(Of(play).m_nSelected, -1);
        EXPECT_TRUE(play->Render(kv3test::DevicelessRenderer()));
    }
    // A rectangle narrower than its column count.
    MiniGameDriver narrow = Board({{0, 0}, {1, 0}, {3, 0}});
    // Three units of width leave less than one unit per column, and here that makes the board
    // invalid. The sliding-bar board, in contrast, still has cells in such a rectangle.
    narrow.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 3.0f, 100.0f, 0.0f}));
    narrow->Reset();
    EXPECT_FALSE(Of(narrow).m_Board.IsValid());
}

TEST(KlarblesPlay, CommandTable) {
    struct Case {
        const char16_t* text;  // null: a command event of `id`
        int32_t id;
        bool skips;
        bool resets;
    };
    const Case cases[] = {
        {u"skip_btn", 0, true, false},  {u"btn_skip", 0, true, false}, {u"", 0, true, false},
        {u"SKIP_BTN", 0, false, false}, {u"RESET", 0, false, true},    {u"reset_btn", 0, false, false},
        {nullptr, 13, true, false},     {nullptr, 12, false, false},
    };
    // One jump has been played and its removal has finished, so two marbles are left when the
    // command comes. The count then tells the outcomes apart: 0 after a skip, 3 after a reset, 2
    // when nothing happened.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        MiniGameDriver play = Board({{0, 1}, {1, 1}, {3, 1}});
        ClickCell(play, 0, 1);
        ClickCell(play, 2, 1);
        play.Step(1.0f);
        EXPECT_TRUE(c.text ? play.CommandText(c.text) : play.Command(c.id));
        EXPECT_EQ(play.CompletionBits(), c.skips ? 0x1u : 0u);
        EXPECT_EQ(Of(play).m_arrElements.GetCount(), c.skips ? 0 : c.resets ? 3 : 2);
    }
    // Init after a skip restores the layout and keeps the completion bits.
    MiniGameDriver play = Board({{0, 1}, {1, 1}, {3, 1}});
    play.Command(13);
    play.Button(u"m_btnInit");
    // Completion is not tied to the marbles on the board: a layout that is ready to be played
    // again can still carry the bit from the skip.
    EXPECT_EQ(Of(play).m_arrElements.GetCount(), 3);
    EXPECT_EQ(play.CompletionBits(), 0x1u);
}

TEST(KlarblesKinds, FactoryAndPropertyBlock) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Klarbles");
    MiniGameDriver play(kKind);
    EXPECT_EQ(play->GetClassID(), 0x473);
    EXPECT_EQ(Narrow(play->GetName()), "mg_klarbles");
    EXPECT_EQ(play->m_nAvailableFlags, 0x60000007u);
    EXPECT_FALSE(play->CapturesMouse());
    // The board's own 15 properties come after 42 others, so the first of them has index 42. This
    // is an ASSERT because the loop below reads up to index 56.
    ASSERT_EQ(play->GetPropertyCount(), 42 + 15);
    const char* names[] = {"Klarbles Level Object", "m_vPos", "m_rcGame", "m_nRowsCnt", "m_nColsCnt",
                           "m_arrInit", "m_arrStaticTypes", "m_fAngle", "m_fDepth", "m_fDeleteDelay",
                           "m_pOnRightStep", "m_pOnWrongStep", "m_btnInit", "m_btnSkip", "__Klarbles Level Object"};
    for (int32_t i = 0; i < 15; ++i) EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), names[i]);
    EXPECT_EQ(play->GetPropertyClassID(u"m_pOnWrongStep"), 0x438);
    EXPECT_EQ(Narrow(play->GetPropertyCaption(u"m_pOnRightStep")), "Events on Right Step");
    testing_support::EditParamsConformanceOptions options;
    // The two buttons and the two event arrays are left out of the set-and-read-back check; the
    // other properties go through it.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_pOnRightStep", u"m_pOnWrongStep"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
    EXPECT_EQ(play.AddElement(u"m_arrStaticTypes"), 0);
    CEditParamValue value;
    ASSERT_TRUE(play->GetArrayElement(u"m_arrStaticTypes", 0, value));
    // Each static type is an object with a property block of its own. The holder keeps it alive
    // while its five properties are checked.
    kv3test::Counted<CEditParams> look(value.GetObjectRef());
    ASSERT_EQ(look->GetPropertyCount(), 5);
    EXPECT_EQ(look->GetPropertyClassID(u"m_pAnimation"), 0x102);
    EXPECT_EQ(look->GetPropertyClassID(u"m_pGeomTarget"), 0x300);
    // Nothing is skipped for the element, so all five of its properties have to survive being set
    // and read back.
    testing_support::EditParamsConformanceOptions plain;
    plain.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*look, plain);
}

TEST(KlarblesRecords, RecordAndStateRoundTripsCutsAndRestart) {
    MiniGameDriver play = Board({{0, 1}, {1, 1}, {3, 1}}, 0.4f);
    play->SetName(u"m");
    // Added before the record is taken, so that the stored bytes include an event and the loaded
    // board can be checked for it.
    Of(play).m_pOnRightStep->Add(kv3test::PuzzleFrame::CounterEvent(u"right", 1).get());
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_EQ(Of(back).m_pOnRightStep->GetCount(), 1);
    EXPECT_EQ(Cells(back).size(), 3u) << "Load runs Init";
    // The name follows the position and the rectangle.
    eventtest::RecordBuilder head;
    head.Int(2).Vec({300.0f, 200.0f, 0.5f}).Float(-200.0f).Float(-200.0f).Float(200.0f).Float(200.0f).Float(0.0f);
    head.Str(u"m");
    const std::vector<uint8_t> expected = head.Bytes();
    // The expected bytes are searched for instead of compared at a fixed offset, so the check does
    // not depend on the length of what comes before them.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), expected.begin(), expected.end()), bytes.end());
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
    // The state keeps the board as played.
    ClickCell(play, 0, 1);
    ClickCell(play, 2, 1);
    play.Step(1.0f);
    play->m_nStatePos = 0;
    const testing_support::StateBytes saved =
        kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    MiniGameDriver copy = kv3test::GameFromState(saved, kKind, kv3test::DevicelessRenderer());
    ASSERT_TRUE(copy);
    // Two marbles, the first at its landing cell (2, 1): loading a state must not fall back to the
    // starting layout as loading a record does.
    EXPECT_EQ(Cells(copy), (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {3, 1}}));
}

}  // namespace
}  // namespace KV3::klarblestest
