// The block rotation tile puzzle: kind and property block, the ring turns,
// the seeded scramble and its replay, mouse play and slides, grids without
// blocks, commands, records and the two-stream state.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "minigames/tilegrids/CGGameTripleRectRotateLevelObject.h"
#include "platform/os/Random.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/minigames/tilegrids/BlockRotationTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::rotatetest {
namespace {

using eventtest::Narrow;

// A puzzle fresh from the factory already reports 5 rows but holds no tiles. The size defaults and
// the tile array are separate, so code that runs before the grid is made must cope with an empty
// array.
TEST(BlockRotation, TheFactoryMakesThePuzzleWithItsDefaults) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game TripleRect Rotate");
    MiniGameDriver play(kKind);
    Rotate& r = Of(play);
    EXPECT_EQ(Narrow(play->GetName()), "triple_rect_rotate_");
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x780000C7u);
    EXPECT_EQ(r.GetRows(), 5);
    EXPECT_EQ(r.m_vTileSize, (CGVector2{90.0f, 90.0f}));
    EXPECT_FLOAT_EQ(r.m_fRotateTime, 1.5f);
    EXPECT_EQ(r.m_nGenerateTurnCount, 16);
    EXPECT_TRUE(r.m_arrTiles.empty());
}

// Besides the names, this walks the tile type array through append, replace, refusal, add, swap
// and remove, tracking which geometry sits where after each step.
TEST(BlockRotation, PropertyBlockTileTypesAndConformance) {
    MiniGameDriver play(kKind);
    EXPECT_EQ(play->GetPropertyCount(), 59);
    const char* names[] = {"GameTripleRectRotate Level Object", "m_vPos", "m_rcGame", "m_nRows", "m_nCols",
                           "m_vTileSize", "m_fRotateTime", "m_nGenerateTurnCount", "m_pGeomCursor", "m_arrTileTypes",
                           "m_strSndFilename", "m_blEditMode", "m_btnSaveTrueState", "m_btnSaveInitState",
                           "m_btnInit", "m_btnSkip", "__GameTripleRectRotate Level Object"};
    // The puzzle's own 17 names start at index 42 and run to the end of the list, 42 + 17 = 59. A
    // property added to a base class shifts both this start and the count above.
    for (int32_t i = 0; i < 17; ++i) EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), names[i]) << i;
    EXPECT_EQ(Narrow(play->GetEditorKind(u"m_arrTileTypes")), "Array_Geometries");
    EXPECT_EQ(play->GetPropertyClassID(u"m_pGeomCursor"), CGExpSimpleGeometryR::kClassID);
    EXPECT_EQ(play->GetArrayElementType(u"m_arrTileTypes"), nEPT_Object);
    kv3test::Counted<CGExpSimpleGeometryR> a = kv3test::QuadGeometry({0, 0, 1, 1, 0});
    kv3test::Counted<CGExpSimpleGeometryR> b = kv3test::QuadGeometry({0, 0, 2, 2, 0});
    EXPECT_TRUE(play->SetArrayElement(u"m_arrTileTypes", -1, kv3test::ObjectValue(a.get()))) << "appends";
    // Writing to index 0 swaps a for b in place, so the size below is still 1. The refused int
    // must leave b there as well.
    EXPECT_TRUE(play->SetArrayElement(u"m_arrTileTypes", 0, kv3test::ObjectValue(b.get()))) << "replaces";
    EXPECT_FALSE(play->SetArrayElement(u"m_arrTileTypes", 0, kv3test::IntValue(3))) << "not a geometry";
    EXPECT_EQ(play->GetArraySize(u"m_arrTileTypes"), 1);
    EXPECT_EQ(Of(play).m_arrTileTypes.GetItems()[0], b.get());
    EXPECT_EQ(play->AddNewArrayElement(u"m_arrTileTypes"), 1);
    // The new element from index 1 moves to 0 and b to 1. Removing index 0 then drops the new one
    // and brings b back to the front.
    EXPECT_TRUE(play->SwapArrayElements(u"m_arrTileTypes", 0, 1));
    EXPECT_TRUE(play->RemoveArrayElement(u"m_arrTileTypes", 0));
    EXPECT_EQ(Of(play).m_arrTileTypes.GetItems()[0], b.get());
    testing_support::EditParamsConformanceOptions options;
    // These four are pressed as commands elsewhere in these tests, so a set and get round trip is
    // not asked of them.
    options.skipRoundTrip = {u"m_btnSaveTrueState", u"m_btnSaveInitState", u"m_btnInit", u"m_btnSkip"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

// The numbered grid holds row * 5 + column, so each value names the cell it started in: 5 comes
// from (1, 0) and 6 from the centre (1, 1).
TEST(BlockRotation, TurnsRotateTheRingAndCompose) {
    MiniGameDriver play = Puzzle(5, 5, 0, true);
    Rotate& r = Of(play);
    const std::vector<int32_t> start = Current(play);
    r.Turn(1, 1, true);
    // Clockwise: the top (0, 1) receives the top left (0, 0), the top right
    // (0, 2) the top, the centre (1, 1) stays.
    EXPECT_EQ(r.Tile(0, 1)->m_nCurrent, 0);
    EXPECT_EQ(r.Tile(0, 2)->m_nCurrent, 1);
    EXPECT_EQ(r.Tile(1, 2)->m_nCurrent, 2);
    EXPECT_EQ(r.Tile(0, 0)->m_nCurrent, 5);
    EXPECT_EQ(r.Tile(1, 1)->m_nCurrent, 6);
    // The slide offset leads from the tile's new cell back to its old one. The arrangement changes
    // at once and the offset makes up the difference on screen until the slide ends.
    EXPECT_EQ(r.Tile(0, 1)->m_vSlide, (CGVector2{-10.0f, 0.0f})) << "came from the left";
    r.Turn(1, 1, false);
    EXPECT_EQ(Current(play), start) << "a counter-clockwise turn undoes it";
    struct SCase {
        int32_t clockwise;
        int32_t counter;
        bool same;
    };
    // The ring has 8 cells and a turn moves each tile one cell along, so 8 turns are the identity
    // and 7 clockwise equal 1 counter-clockwise. The 3 against 0 case proves that the comparison
    // can tell boards apart.
    for (const SCase& c : {SCase{8, 0, true}, SCase{7, 1, true}, SCase{0, 8, true}, SCase{3, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.clockwise) + " clockwise against " + std::to_string(c.counter));
        MiniGameDriver a = Puzzle(5, 5, 0, true);
        MiniGameDriver b = Puzzle(5, 5, 0, true);
        for (int32_t i = 0; i < c.clockwise; ++i) Of(a).Turn(2, 3, true);
        for (int32_t i = 0; i < c.counter; ++i) Of(b).Turn(2, 3, false);
        EXPECT_EQ(Current(a) == Current(b), c.same);
    }
    // Centres outside 1 .. size - 2 are clamped.
    MiniGameDriver corner = Puzzle(5, 5, 0, true);
    MiniGameDriver inner = Puzzle(5, 5, 0, true);
    // In a 5 x 5 grid the centres run from 1 to 3, so row -3 becomes 1 and column 40 becomes 3.
    Of(corner).Turn(-3, 40, true);
    Of(inner).Turn(1, 3, true);
    EXPECT_EQ(Current(corner), Current(inner));
}

// A click on a border cell is clamped to the nearest block centre, so (0, 0) must give the same
// board as a direct clockwise turn about (1, 1).
TEST(BlockRotation, ACornerClickTurnsTheBlockAtOneOneAndSlidesIgnoreClicks) {
    MiniGameDriver play = Puzzle(5, 5, 0, true);
    MiniGameDriver expected = Puzzle(5, 5, 0, true);
    Of(expected).Turn(1, 1, true);
    ClickCell(play, 0, 0);
    EXPECT_EQ(Current(play), Current(expected));
    EXPECT_TRUE(Of(play).IsSliding());
    const std::vector<int32_t> turned = Current(play);
    ClickCell(play, 3, 3);
    EXPECT_EQ(Current(play), turned) << "a click during a slide does nothing";
    play.Step(0.5f);
    EXPECT_NE(Of(play).Tile(0, 1)->m_vSlide, (CGVector2{0.0f, 0.0f}));
    // The slide is still running after 0.5 and over after 1.1 in total. The offset has to end at
    // exactly zero, or the tile would stay drawn beside its cell.
    play.Step(0.6f);
    EXPECT_FALSE(Of(play).IsSliding());
    EXPECT_EQ(Of(play).Tile(0, 1)->m_vSlide, (CGVector2{0.0f, 0.0f})) << "slides cleared at the end";
    const CGVector2 p = At(play, 4, 4);
    play.MoveTo(p.x, p.y);
    EXPECT_EQ(Of(play).m_nMouseRow, 3) << "the mouse cell is a clamped block centre";
    EXPECT_EQ(Of(play).m_nMouseCol, 3);
    play.Leave(p.x, p.y);
    EXPECT_EQ(Of(play).m_nMouseRow, -1);
}

// Solved is decided when the arrangement changes, not when the slide ends, so completion can be
// seen while tiles still move.
TEST(BlockRotation, ATurnThatSolvesMarksThePuzzleSolvedWhileItSlides) {
    MiniGameDriver play = Puzzle(5, 5, 0, true);
    // One counter-clockwise turn is stored as the initial arrangement. With a turn count of 0 Init
    // brings it back, and a single clockwise click on the same centre solves it.
    Of(play).Turn(2, 2, false);
    play.Button(u"m_btnSaveInitState");
    play.Button(u"m_btnInit");
    ClickCell(play, 2, 2);
    EXPECT_TRUE(Of(play).IsSliding());
    EXPECT_TRUE(Of(play).m_blSolved);
    EXPECT_TRUE(play.Completed());
    ClickCell(play, 2, 2);
    // The click before this step falls into the slide. Once the step has ended the slide, the next
    // click can be refused for no other reason than the solved state.
    play.Step(2.0f);
    ClickCell(play, 2, 2);
    EXPECT_FALSE(Of(play).IsSliding()) << "a solved puzzle takes no click";
}

// Init has two paths chosen by the turn count: 0 restores the saved initial arrangement, and a
// positive count scrambles from the solved one, ignoring what was saved.
TEST(BlockRotation, InitRestoresTheInitialArrangementOrScramblesTheSolvedOneRowThenColumn) {
    MiniGameDriver play = Puzzle(5, 6, 0, true);
    Rotate& r = Of(play);
    r.Turn(2, 2, true);
    play.Button(u"m_btnSaveInitState");
    const std::vector<int32_t> initial = Current(play);
    r.Turn(3, 3, true);
    play.Button(u"m_btnInit");
    EXPECT_EQ(Current(play), initial) << "0 turns: the initial arrangement";

    play.Set(u"m_nGenerateTurnCount", kv3test::IntValue(16));
    MiniGameDriver replay = Puzzle(5, 6, 0, true);
    MiniGameDriver::Seed(77);
    for (int32_t i = 0; i < 16; ++i) {
        // The range is size - 2 centres starting at 1, here 3 rows and 4 columns. A draw of 16384
        // gives 0.5 * 3 + 1 = 2.5, cut to row 2. Row and column share one random stream, so
        // swapping the two draws would give another board.
        const int32_t row = static_cast<int32_t>(static_cast<double>(plat::Random::Next()) / 32768.0 * 3 + 1);
        const int32_t column = static_cast<int32_t>(static_cast<double>(plat::Random::Next()) / 32768.0 * 4 + 1);
        // The scramble turns counter-clockwise, the opposite of a player's click, so each scramble
        // turn can be undone by one click.
        Of(replay).Turn(row, column, false);
    }
    play.NewGame(77);
    EXPECT_EQ(Current(play), Current(replay));
    // The scramble turns leave no offsets and no running slide, so the first click of a new game
    // is not swallowed.
    for (const Rotate::CTile& tile : r.m_arrTiles) EXPECT_EQ(tile.m_vSlide, (CGVector2{0.0f, 0.0f}));
    EXPECT_FALSE(r.IsSliding());
}

TEST(BlockRotation, AScrambleThatCancelsOutTurnsOnUntilTheBoardDiffers) {
    // A 3 x 3 grid has one block: eight turns of it restore the board, so
    // the scramble goes on with the first draw once more.
    MiniGameDriver play = Puzzle(3, 3, 8, true);
    // With size 3 the draw range is one value wide, so each draw gives centre (1, 1). Eight turns
    // cancel out and a ninth is added, which equals the single turn made below.
    play.NewGame(5);
    MiniGameDriver once = Puzzle(3, 3, 0, true);
    Of(once).Turn(1, 1, false);
    EXPECT_EQ(Current(play), Current(once));
    EXPECT_FALSE(Of(play).m_blSolved);
}

// The puzzle's solved flag and the game's completion bits are separate: a reset clears the first
// and leaves the second, so a game once completed stays completed.
TEST(BlockRotation, InitKeepsTheCompletionBitsAndTheMouseCell) {
    MiniGameDriver play = Puzzle(5, 5, 0, true);
    play.Command(13);
    ASSERT_TRUE(play.Completed());
    const CGVector2 p = At(play, 2, 2);
    Of(play).m_nMouseRow = 2;
    Of(play).m_nMouseCol = 2;
    play.CommandText(u"RESET");
    EXPECT_FALSE(Of(play).m_blSolved);
    EXPECT_TRUE(play.Completed()) << "kept as they are";
    EXPECT_EQ(Of(play).m_nMouseRow, 2);
    play.MoveTo(p.x, p.y);
    play.CommandText(u"btn_skip");
    EXPECT_TRUE(Of(play).m_blSolved);
    play.CommandText(u"btn_reset");
    EXPECT_FALSE(Of(play).m_blSolved) << "reset acts while solved";
}

// A new size discards the arrangement: 5 x 4 gives 20 tiles of type 0. Refused sizes must leave
// the old row count in place.
TEST(BlockRotation, SizeChangesEmptyTheGridAndGridsWithoutBlocksTurnNothing) {
    MiniGameDriver play = Puzzle(5, 5, 0, true);
    EXPECT_TRUE(play.Set(u"m_nCols", kv3test::IntValue(4)));
    EXPECT_EQ(Current(play), std::vector<int32_t>(20, 0));
    EXPECT_FALSE(play.Set(u"m_nRows", kv3test::IntValue(100001)));
    EXPECT_FALSE(play.Set(u"m_nRows", kv3test::IntValue(-2)));
    EXPECT_EQ(Of(play).GetRows(), 5);
    struct SCase {
        int32_t rows, columns;
    };
    // A side shorter than 3 leaves no centre between 1 and size - 2. Since the scramble goes on
    // until the board differs, Init has to leave such grids early or it would not return.
    for (const SCase& c : {SCase{1, 1}, SCase{2, 7}, SCase{7, 2}, SCase{0, 0}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        MiniGameDriver small = Puzzle(c.rows, c.columns, 16, true);
        const std::vector<int32_t> before = Current(small);
        small.NewGame(3);
        EXPECT_EQ(Current(small), before) << "Init turns nothing";
        // The loops run from -1 to the size itself, so the clicks also land one cell outside the
        // grid on each side.
        for (int32_t r = -1; r <= c.rows; ++r) {
            for (int32_t col = -1; col <= c.columns; ++col) ClickCell(small, r, col);
        }
        EXPECT_EQ(Current(small), before) << "clicks turn nothing";
        EXPECT_FALSE(Of(small).IsSliding());
    }
}

TEST(BlockRotation, EditClicksCycleTheTileTypeUnclamped) {
    MiniGameDriver play = Puzzle(5, 5, 0, false);
    play.Set(u"m_blEditMode", kv3test::BoolValue(true));
    ASSERT_EQ(Of(play).Tile(0, 0)->m_nCurrent, 0);
    // With three tile types the click steps 0, 1, 2 and wraps to 0. No time passes between the
    // clicks because an edit click starts no slide.
    for (int32_t expected : {1, 2, 0}) {
        ClickCell(play, 0, 0);
        EXPECT_EQ(Of(play).Tile(0, 0)->m_nCurrent, expected);
    }
    // While editing, the mouse cell is the cell itself, (0, 4). In play the same point would be
    // clamped to the centre (1, 3).
    const CGVector2 p = At(play, 0, 4);
    play.MoveTo(p.x, p.y);
    EXPECT_EQ(Of(play).m_nMouseRow, 0);
    EXPECT_EQ(Of(play).m_nMouseCol, 4);
    EXPECT_FALSE(Of(play).IsSliding());
}

TEST(BlockRotation, ASeededGameIsWonByReplayingItsDrawsInReverseAndSkipAlsoWins) {
    MiniGameDriver play = Puzzle(5, 5, 16, false);
    play.NewGame(2024);
    MiniGameDriver::Seed(2024);
    std::vector<std::pair<int32_t, int32_t>> draws;
    for (int32_t i = 0; i < 16; ++i) {
        // Both ranges are 3 for a 5 x 5 grid. A draw of 30000 gives 30000 / 32768 * 3 + 1 = 3.75,
        // cut to 3.
        const int32_t row = static_cast<int32_t>(static_cast<double>(plat::Random::Next()) / 32768.0 * 3 + 1);
        const int32_t column = static_cast<int32_t>(static_cast<double>(plat::Random::Next()) / 32768.0 * 3 + 1);
        draws.emplace_back(row, column);
    }
    ASSERT_FALSE(Of(play).IsSolvedArrangement());
    // Blocks overlap, so their turns do not commute and the last draw must be undone first. The
    // board may not count as solved before the final click.
    for (auto it = draws.rbegin(); it != draws.rend(); ++it) {
        EXPECT_FALSE(Of(play).m_blSolved);
        ClickCell(play, it->first, it->second);
        // The slide has to finish here, otherwise the next click would be ignored and the replay
        // would lose its place.
        play.Step(0.5f, 3);
    }
    EXPECT_TRUE(Of(play).m_blSolved);
    EXPECT_TRUE(play.Completed());

    MiniGameDriver skipped = Puzzle(5, 5, 16, false);
    skipped.NewGame(9);
    EXPECT_TRUE(skipped.Button(u"m_btnSkip"));
    EXPECT_TRUE(Of(skipped).IsSolvedArrangement());
    EXPECT_TRUE(skipped.Completed());
}

// A 4 x 3 puzzle with a cursor, three types, a turned block in flight.
MiniGameDriver Designed() {
    // The click comes last and no time passes after it, so records and states taken from this
    // puzzle hold nonzero slide offsets.
    MiniGameDriver play = Puzzle(4, 3, 7, true);
    kv3test::Counted<CGExpSimpleGeometryR> cursor = kv3test::QuadGeometry({-5, -5, 5, 5, 0});
    EXPECT_TRUE(play.Set(u"m_pGeomCursor", kv3test::ObjectValue(cursor.get())));
    EXPECT_TRUE(play.Set(u"m_strSndFilename", kv3test::FileValue(u"turn.ogg")));
    ClickCell(play, 1, 1);
    return play;
}

TEST(BlockRotation, TheRecordRoundTripsAndEveryCutFails) {
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    // The stored turn count is 7, so an Init during the load would scramble the board and this
    // comparison would fail.
    EXPECT_EQ(Current(back), Current(play)) << "Load runs no Init";
    EXPECT_EQ(Of(back).m_arrTileTypes.GetCount(), 3);
    EXPECT_TRUE(Of(back).m_pGeomCursor);
    EXPECT_EQ(Of(back).m_nGenerateTurnCount, 7);
    EXPECT_EQ(Narrow(Of(back).m_strSndFilename.GetText()), "turn.ogg");
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
}

// The words must be written in the order the load reads them. Counts and the words that follow are
// passed separately, so that a record can claim more elements than it holds.
TEST(BlockRotation, RecordsWithoutTilesMakeTheGridAndBadCountsAreRefused) {
    // `types` absent tile types (their words cut to `typeWords` when given),
    // tile words of 1 but the first, `first`.
    auto record = [](int32_t rows, int32_t types, int32_t tiles, int32_t tileWords, int32_t typeWords = -1,
                     int32_t first = 1) {
        eventtest::RecordBuilder b;
        b.Int(kKind);
        objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
        b.Int(1).Str(u"r").Str(u"").Vec({0.0f, 0.0f, 0.0f});
        b.Float(-1.0f).Float(-1.0f).Float(1.0f).Float(1.0f).Float(0.0f);
        b.Int(rows).Int(3).Float(10.0f).Float(10.0f).Byte(false).Float(1.0f).Int(16);
        b.Int(0).Int(types);
        for (int32_t i = 0; i < (typeWords < 0 ? types : typeWords); ++i) b.Int(0);
        b.Int(tiles);
        for (int32_t i = 0; i < tileWords; ++i) b.Int(i == 0 ? first : 1);
        return b.Bytes();
    };
    MiniGameDriver empty = MiniGameDriver::FromRecord(record(2, 1, 0, 0));
    ASSERT_TRUE(empty);
    EXPECT_EQ(Current(empty), std::vector<int32_t>(6, 0)) << "the grid is made";
    EXPECT_EQ(Of(empty).m_arrTileTypes.GetCount(), 0) << "an absent type adds nothing";
    // One tile takes five words. Its array stays shorter than the 2 x 3 grid, so a lookup of (1,
    // 1), the fifth cell, must give null rather than read past the end.
    MiniGameDriver one = MiniGameDriver::FromRecord(record(2, 0, 1, 5));
    ASSERT_TRUE(one);
    ASSERT_EQ(Of(one).m_arrTiles.size(), 1u) << "a short tile array is kept";
    EXPECT_EQ(Of(one).Tile(1, 1), nullptr);
    // Skip runs over the tiles too, and here it has to get by with one tile where the grid size
    // promises six.
    one.Command(13);
    struct SCase {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each record breaks one rule: two tiles need ten words but have five, a count is negative,
    // 1000 types are backed by 5 words, the grid is too tall, or a type has no successor in int32.
    const SCase bad[] = {
        {"tiles past the bytes", record(2, 0, 2, 5)},
        {"tiles -1", record(2, 0, -1, 0)},
        {"types past the bytes", record(2, 1000, 0, 0, 5)},
        {"rows 257", record(257, 0, 0, 0)},
        {"a tile's type at the int32 end, which an edit click steps", record(2, 0, 1, 5, -1, INT32_MAX)},
    };
    for (const SCase& c : bad) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(MiniGameDriver::FromRecord(c.bytes));
    }
}

TEST(BlockRotation, TheStateGoesToTwoStreams) {
    MiniGameDriver play = Designed();
    play->m_nStatePos = 0;
    const testing_support::StateBytes bytes =
        kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    // Byte 4 starts the second 32-bit word, so the stream needs both words before that byte is
    // looked at.
    ASSERT_GE(bytes.second.size(), 8u);
    EXPECT_EQ(bytes.second[4], 1) << "the cursor's present word";
}

}  // namespace
}  // namespace KV3::rotatetest
