// Every free-form puzzle saved after any of its winning moves, or inside a
// move's animation, loads and is won by the moves left
// (tests/support/SavedPlayKit.h).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "minigames/common/CGMiniGameLevelObject.h"
#include "tests/minigames/freeform/CashMachineTestSupport.h"
#include "minigames/freeform/CGGamePointPaintLevelObject.h"
#include "minigames/freeform/CGGameSpectratorLevelObject.h"
#include "render/CGERenderer.h"
#include "tests/minigames/freeform/ConstellationTestSupport.h"
#include "tests/minigames/freeform/ElectricJointsTestSupport.h"
#include "tests/minigames/freeform/FillHexTestSupport.h"
#include "tests/minigames/freeform/GlowWormTestSupport.h"
#include "tests/minigames/freeform/NeedleworkTestSupport.h"
#include "tests/minigames/freeform/PolygonLeversTestSupport.h"
#include "tests/minigames/freeform/PolygonTwisterTestSupport.h"
#include "tests/minigames/freeform/RotateKeysTestSupport.h"
#include "tests/render/TextureTestSupport.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordVersionKit.h"
#include "tests/support/ExtremeWaitKit.h"
#include "tests/support/ExtremeWordKit.h"
#include "tests/support/HiddenWinKit.h"
#include "tests/support/SavedPlayKit.h"
#include "tests/support/LoadedPlayKit.h"
#include "tests/support/SolvedFlagKit.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using kv3test::PlayMove;
using kv3test::SavedPlay;

// Rotate keys: both keys placed, then seven forward turns of the first hole
// undo the seeded shuffle of seven back-turns of both holes.
SavedPlay RotateKeys() {
    using namespace rotatekeystest;
    SavedPlay play;
    play.name = "rotate keys";
    play.make = [] {
        MiniGameDriver puzzle = Puzzle(2, 7);
        Depends(puzzle, 0, 1, 1.0f);
        return puzzle;
    };
    play.seed = 11;
    auto place = [](int32_t key) {
        return [key](MiniGameDriver& puzzle) {
            ClickKey(puzzle, key);
            ClickHole(puzzle, key);
        };
    };
    play.moves = {place(0), place(1)};
    for (int32_t turn = 0; turn < 7; ++turn) play.moves.push_back([](MiniGameDriver& puzzle) { ClickHole(puzzle, 0); });
    play.animation = 1.5f;
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The sliding hex painter of five columns: the scripted win of five slides.
SavedPlay FillHex() {
    SavedPlay play;
    play.name = "sliding hex painter";
    play.make = [] { return fillhextest::Puzzle(5, 1); };
    for (int32_t cell : {3, 9, 7, 11, 13}) {
        play.moves.push_back([cell](MiniGameDriver& game) { fillhextest::ClickCell(game, cell); });
    }
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// Needlework on 2 x 2: the two cells of the pattern stitched.
SavedPlay Needlework() {
    SavedPlay play;
    play.name = "needlework";
    play.make = [] { return needleworktest::Puzzle(2, 2, {0, 3}); };
    for (int32_t cell : {0, 3}) {
        play.moves.push_back([cell](MiniGameDriver& game) { needleworktest::ClickCell(game, cell); });
    }
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// Polygon levers: three levers, the first pulling the third with it; one
// click moves both in.
SavedPlay PolygonLevers() {
    SavedPlay play;
    play.name = "polygon levers";
    play.make = [] {
        MiniGameDriver game = leverstest::Board(3, {true, false, true});
        leverstest::LeverOf(game, 0).m_arrDependents = {2};
        return game;
    };
    play.moves = {[](MiniGameDriver& game) { leverstest::ClickLever(game, 0); }};
    play.animation = 1.0f;
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// Polygon levers: two levers out, each clicked in on its own.
SavedPlay TwoLeverClicks() {
    SavedPlay play = PolygonLevers();
    play.name = "polygon levers clicked one by one";
    play.make = [] { return leverstest::Board(3, {true, false, true}); };
    play.moves = {[](MiniGameDriver& game) { leverstest::ClickLever(game, 0); },
                  [](MiniGameDriver& game) { leverstest::ClickLever(game, 2); }};
    return play;
}

// The polygon twister scrambled by a group turn and a central turn: three
// more central turns solve it.
SavedPlay PolygonTwister() {
    SavedPlay play;
    play.name = "polygon twister";
    play.make = [] { return twistertest::Scrambled(); };
    play.moves = std::vector<PlayMove>(3, [](MiniGameDriver& game) { twistertest::Press(game, 4, false); });
    play.animation = 1.0f;
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// Electric joints: round the square of four and back to the first.
SavedPlay ElectricJoints() {
    SavedPlay play;
    play.name = "electric joints";
    play.make = [] { return jointstest::Square(); };
    for (int32_t element : {0, 1, 2, 3, 0}) {
        play.moves.push_back([element](MiniGameDriver& game) { jointstest::ClickElement(game, element); });
    }
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The glow worms of two groups: the example started and watched, group 0
// eaten in its order, then group 1 after the recall and its example.
SavedPlay GlowWorms() {
    SavedPlay play;
    play.name = "glow worms";
    play.make = [] { return glowwormtest::Worms({0, 0, 1}); };
    play.moves = {[](MiniGameDriver& game) { game.CommandText(u"START"); }};
    for (int32_t creature : {0, 1, 2}) {
        play.moves.push_back([creature](MiniGameDriver& game) { glowwormtest::ClickCreature(game, creature); });
    }
    // The longest: eating, the recall, the flight out and the next example.
    play.animation = 8.0f;
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The constellation's corner: the example watched, then its two edges drawn.
SavedPlay Constellation() {
    using namespace constellationtest;
    SavedPlay play;
    play.name = "constellation";
    play.make = [] { return Designed(Corner()); };
    play.seed = 3;
    play.moves = {[](MiniGameDriver&) {},
                  [](MiniGameDriver& game) { game.Drag({kOx, kOy - 100.0f}, {kOx + 100.0f, kOy}); },
                  [](MiniGameDriver& game) { game.Drag({kOx - 100.0f, kOy}, {kOx + 100.0f, kOy}); }};
    play.animation = 1.0f;
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The cash machine: two fives and a two fill a nine.
SavedPlay CashMachine() {
    using namespace cashtest;
    const KV3::CGVector3 box{100.0f, 400.0f, 0.0f};
    SavedPlay play;
    play.name = "cash machine";
    play.make = [box] {
        MiniGameDriver game = Board();
        AddEntry(game, {100.0f, 50.0f, 0.0f}, 5, 2);
        AddEntry(game, {250.0f, 50.0f, 0.0f}, 2, 3);
        AddReceiver(game, box, 9, u"sum");
        return game;
    };
    for (int32_t entry : {0, 1, 1})
        play.moves.push_back([entry, box](MiniGameDriver& game) { Drop(game, entry, box); });
    // Once won, the five left on its stack offered to the box.
    play.again = {[box](MiniGameDriver& game) {
        Cash& cash = Of(game);
        const int32_t piece = StackedPiece(cash, 0);
        if (piece < 0) return;
        const KV3::CGVector3 at = cash.Pieces().GetItems()[piece]->m_vPos;
        game.Click(at.x, at.y);
        game.Click(box.x + 50.0f, box.y + 50.0f);
    }};
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The cash machine with a spare two: its stack still holds three pieces
// after the first move.
SavedPlay CashMachineWithASpare() {
    using namespace cashtest;
    SavedPlay play = CashMachine();
    play.name = "cash machine with a spare two";
    play.make = [] {
        MiniGameDriver game = Board();
        AddEntry(game, {100.0f, 50.0f, 0.0f}, 5, 2);
        AddEntry(game, {250.0f, 50.0f, 0.0f}, 2, 4);
        AddReceiver(game, {100.0f, 400.0f, 0.0f}, 9, u"sum");
        return game;
    };
    return play;
}

// The cursor-following eye has no rules: what it does is look at the
// cursor, which it follows whenever it is drawn. Its centre is (200, 100),
// its radius 20; the cursor moves onto the eye, then far right of it, where
// the drawn eye looks along the circle.
SavedPlay Eye() {
    SavedPlay play;
    play.name = "cursor-following eye";
    play.make = [] {
        MiniGameDriver eye(CGGameSpectratorLevelObject::kKind);
        eye.Set(u"m_vPos", kv3test::VectorValue({100.0f, 50.0f, 0.0f}));
        eye.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 200.0f, 100.0f, 0.0f}));
        eye.Set(u"m_fEyeRadius", kv3test::FloatValue(20.0f));
        return eye;
    };
    play.moves = {[](MiniGameDriver& eye) { eye.MoveTo(205.0f, 110.0f); },
                  [](MiniGameDriver& eye) { eye.MoveTo(300.0f, 100.0f); }};
    play.won = [](MiniGameDriver& eye) {
        CGERenderer* renderer = kv3test::DevicelessRenderer();
        renderer->SetMousePos(300, 100);
        if (!eye->Render(renderer)) return false;
        const CGVector2 pupil = eye.As<CGGameSpectratorLevelObject>()->PupilOffset();
        return pupil.x == 20.0f && pupil.y == 0.0f;
    };
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// Every puzzle of the family (the point paint has a fixture of its own).
std::vector<SavedPlay> EveryPuzzle() {
    return {RotateKeys(),     FillHex(),   Needlework(),    PolygonLevers(), ElectricJoints(),
            PolygonTwister(), GlowWorms(), Constellation(), CashMachine()};
}

TEST(FreeFormSavedPlay, EveryPuzzleSavedAnywhereGoesOnToTheWin) {
    for (const SavedPlay& play : EveryPuzzle()) kv3test::ExpectSavedPlayWins(play);
    kv3test::ExpectSavedPlayWins(Eye());
}

// A won puzzle that a rule hides, saved and loaded, is still won when a rule
// shows it again, and takes no more moves.
TEST(FreeFormSavedPlay, AWonHiddenAndSavedPuzzleStaysWonWhenShown) {
    for (const SavedPlay& play : EveryPuzzle()) kv3test::ExpectHiddenWinStaysWon(play);
}

// The record of a puzzle under way, damaged by a word anywhere in its own
// part, is refused or plays on and saves what loads again. (The
// cursor-following eye keeps no play in its record: it looks wherever the
// cursor is when it is drawn.)
TEST(FreeFormSavedPlay, ARecordUnderWayTakesOnlyWhatPlayCarries) {
    for (const SavedPlay& play : EveryPuzzle()) kv3test::ExpectExtremeWordsCarried(play);
}

// A puzzle read with a time of 1e20 s while under way ends every wait
// within the bounds of play: the examples, the eating, the flights, the
// levers' and the twister's moves and the keys' turns; after them the moves
// left win.
TEST(FreeFormSavedPlay, ATimeAtItsExtremeEndsItsWait) {
    struct Case {
        SavedPlay play;
        kv3test::ExtremeWait wait;
    };
    const Case cases[] = {
        {GlowWorms(), {"the example delay", u"m_fExampleDelay", 1e20f}},
        {GlowWorms(), {"the eating time", u"m_fEatingTime", 1e20f, 2}},
        {GlowWorms(), {"the third creature's fly time", u"m_fFlyDelay", 1e20f, 2, u"m_arrElements", 2}},
        {Constellation(), {"the example delay", u"m_fExampleDelay", 1e20f}},
        {TwoLeverClicks(), {"the moving time", u"m_fMovingTime", 1e20f}},
        {PolygonTwister(), {"the moving time", u"m_fMovingTime", 1e20f}},
        {RotateKeys(), {"the rotate time", u"m_fRotateTime", 1e20f, 3}},
    };
    for (const Case& c : cases) kv3test::ExpectExtremeWaitEnds(c.play, c.wait);
}

// A puzzle read with a timer of play far out ends its wait within the
// bounds of play: a lever's move with 1e20 s left, and the constellation's
// example with its clock at -1e20 s (an example of 1e20 s more); the moves
// left win.
TEST(FreeFormSavedPlay, ATimerReadAtItsExtremeEndsItsWait) {
    struct Case {
        SavedPlay play;
        kv3test::ExtremeTimer timer;
    };
    const Case cases[] = {
        {TwoLeverClicks(), {"the lever's move left", 1, 465, 0x3F2AAAB0u, std::bit_cast<uint32_t>(1e20f)}},
        {Constellation(), {"the example's clock", 1, 308, 0x3EAAAAADu, std::bit_cast<uint32_t>(-1e20f)}},
    };
    for (const Case& c : cases) kv3test::ExpectExtremeWaitEnds(c.play, c.timer);
}

// Words the sweep found the puzzles could not carry: a side count of 65536
// made a lever for each side (a load and its play took thousands of times
// the work); a centre radius among the smallest floats laid the groups out
// at infinity, and a child radius at the float range's end past it; group
// counts that no longer fit the saved arrangement, a wobble clock past its
// bound, a phase naming a turn not under way and a solved board's head each
// loaded into a game whose next record read back otherwise. An example
// delay at the float range's end made the step-by-step example's timer
// infinite, and a stack's shift there laid its third piece at infinity:
// each next record was refused. The example now lasts at most the longest
// delay, and a shift beyond the reach of a record is refused. A grid of no
// columns or rows, and a twister of no groups or no pieces, could not be
// skipped (the twister stayed in edit mode); a lever at rest forgot the time
// of its last move when read, so its record read back otherwise.
TEST(FreeFormSavedPlay, WordsOnceFoundAreRefusedOrCarried) {
    struct Case {
        SavedPlay play;
        kv3test::FoundWord word;
    };
    const uint32_t fltMax = std::bit_cast<uint32_t>(std::numeric_limits<float>::max());
    const uint32_t thirty = std::bit_cast<uint32_t>(30.0f);
    const Case cases[] = {
        {PolygonLevers(), {"the side count", 1, 80, 3, 65536, true}},
        {PolygonTwister(), {"the centre radius", 1, 704, std::bit_cast<uint32_t>(100.0f), 1, false}},
        {PolygonTwister(), {"the child radius", 1, 708, std::bit_cast<uint32_t>(50.0f), fltMax, true}},
        {PolygonTwister(), {"the group count", 1, 80, 4, 2, false}},
        {GlowWorms(), {"a creature's wobble clock", 1, 354, 0x402AAAA3u, fltMax, false}},
        {RotateKeys(), {"the phase", 1, 1326, 0, 1, false}},
        {FillHex(), {"a cell of the board as played", 3, 846, 1, 0, false}},
        {GlowWorms(), {"the example delay", 2, 200, std::bit_cast<uint32_t>(1.0f), fltMax, false}},
        {CashMachineWithASpare(), {"a stack's shift", 1, 2008, thirty, fltMax, true}},
        {CashMachineWithASpare(), {"a stack's shift down", 1, 2008, thirty, fltMax | 0x80000000u, true}},
        {Needlework(), {"the column count, none", 1, 74, 2, 0, false}},
        {Needlework(), {"the row count, none", 1, 78, 2, 0, false}},
        {PolygonTwister(), {"the group count, none", 1, 80, 4, 0, false}},
        {PolygonTwister(), {"the pieces per group, none", 1, 84, 4, 0, false}},
        {PolygonLevers(), {"the sound name's length, over the game state", 1, 449, 0, 2, false, kv3test::extremewords::Point::kAfter}},
    };
    for (const Case& c : cases) kv3test::ExpectFoundWordCarried(c.play, c.word);
}

// A record under way whose solved flag (or finished play state) is set while
// the completion bits are not (as a damaged save leaves it) loads into a
// puzzle that the moves left and skip both complete: the flag is read as
// the bits back it, and a finished state is judged anew.
TEST(FreeFormSavedPlay, ASolvedFlagTheCompletionBitsDoNotBackLocksNothing) {
    struct Case {
        SavedPlay play;
        kv3test::SolvedFlag flag;
    };
    const Case cases[] = {
        {FillHex(), {"the board's solved byte", 1, 665}},
        {Needlework(), {"the board's solved byte", 1, 363}},
        {Constellation(), {"the solved byte", 1, 312}},
        {PolygonLevers(), {"the game state, done", 1, 453, 2, 1, 0.3f}},
        {GlowWorms(), {"the play state, completed", 1, 294, 8, 3}},
    };
    for (const Case& c : cases) kv3test::ExpectSolvedFlagUnbacked(c.play, c.flag);
}

// A record whose group count no longer fits the saved arrangement (read
// with the counts of another design) loads into a twister that plays: the
// arrangement gives way to the board built anew, out of edit mode, so skip
// completes it and so do the moves that undo a central turn; the record the
// loaded game writes comes back the same way.
TEST(FreeFormSavedPlay, ATwisterWhoseArrangementNoLongerFitsPlaysFromTheBuiltBoard) {
    using twistertest::Of;
    using twistertest::Press;
    const SavedPlay play = PolygonTwister();
    const kv3test::extremewords::Swept swept = kv3test::extremewords::PlayOnce(play, {1});
    std::vector<uint8_t> record = swept.record.bytes;
    const size_t groupCount = swept.ownStart + 80;
    ASSERT_LE(groupCount + 4, record.size());
    int32_t groups = 0;
    std::memcpy(&groups, record.data() + groupCount, 4);
    ASSERT_EQ(groups, 4) << "the record holds another field at byte 80";
    groups = 2;
    std::memcpy(record.data() + groupCount, &groups, 4);
    for (const char* which : {"the record read with two groups", "the record the loaded game writes"}) {
        SCOPED_TRACE(which);
        MiniGameDriver skipped = MiniGameDriver::FromRecord(record, play.renderer);
        ASSERT_TRUE(skipped);
        EXPECT_FALSE(Of(skipped).m_blEditMode);
        EXPECT_FALSE(skipped.Completed());
        skipped.Command(EGCEC_DoSkip);
        EXPECT_TRUE(skipped.Completed()) << "skip did not complete the twister";

        MiniGameDriver played = MiniGameDriver::FromRecord(record, play.renderer);
        ASSERT_TRUE(played);
        Press(played, 2);
        EXPECT_FALSE(played.Completed()) << "a central turn left the pieces in their groups";
        Press(played, 2);
        EXPECT_TRUE(played.Completed()) << "turning back did not complete the twister";
        record = MiniGameDriver::FromRecord(record, play.renderer).Record();
    }
}

// A puzzle at its start writes the record version levels are made with;
// after its first move (and that move's animation) the version that adds
// the play.
TEST(FreeFormSavedPlay, APuzzleAtItsStartWritesTheLevelsRecordVersion) {
    struct SCase {
        SavedPlay play;
        int32_t start;
        int32_t underWay;
    };
    const SCase cases[] = {
        {RotateKeys(), CGGameRotateKeysLevelObject::kRecordVersion, CGGameRotateKeysLevelObject::kUnderWayVersion},
        {FillHex(), CGGameFillHEXLevelObject::kRecordVersion, CGGameFillHEXLevelObject::kUnderWayVersion},
        {Needlework(), CGGameNeedleworkLevelObject::kRecordVersion, CGGameNeedleworkLevelObject::kUnderWayVersion},
        {PolygonLevers(), CGGamePolygonLeversLevelObject::kRecordVersion,
         CGGamePolygonLeversLevelObject::kUnderWayVersion},
        {ElectricJoints(), CGGameElectricJointLevelObject::kRecordVersion,
         CGGameElectricJointLevelObject::kUnderWayVersion},
        {PolygonTwister(), CGGamePolygonTwisterLevelObject::kRecordVersion,
         CGGamePolygonTwisterLevelObject::kUnderWayVersion},
        {GlowWorms(), CGGameGlowWormLevelObject::kVersion, CGGameGlowWormLevelObject::kUnderWayVersion},
        {Constellation(), CGGameConsellationLevelObject::kRecordVersion,
         CGGameConsellationLevelObject::kUnderWayVersion},
        {CashMachine(), CGGameCashMachineLevelObject::kRecordVersion, CGGameCashMachineLevelObject::kUnderWayVersion},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.play.name);
        MiniGameDriver start = kv3test::savedplay::PlayedTo(c.play, 0, -1.0f);
        EXPECT_EQ(kv3test::OwnRecordVersion(start), c.start);
        MiniGameDriver moved = kv3test::savedplay::PlayedTo(c.play, 1, -1.0f);
        EXPECT_EQ(kv3test::OwnRecordVersion(moved), c.underWay);
    }
}

// The point paint over a 96 x 48 shape drawn by the test into its data
// folder: the stroke pressed at the left half, carried to the right half
// and let go, each a move, so a save can fall inside the stroke. Without a
// pen the brush is a 48 x 48 square.
class PointPaintSavedPlay : public kv3test::TextureTest {
protected:
    static constexpr float kX = 200.0f;
    static constexpr float kY = 100.0f;

    SavedPlay Stroke() {
        folder.WriteBytes("shape.png", kv3test::PngBytes(96, 48, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; }));
        SavedPlay play;
        play.name = "point paint";
        play.make = [r = renderer.get()] {
            MiniGameDriver game(CGGamePointPaintLevelObject::kKind);
            game->SetResourceContext(r, nullptr);
            game.Set(u"m_vPos", kv3test::VectorValue({kX, kY, 0.0f}));
            game.Set(u"m_strMaskFilename", kv3test::FileValue(u"shape.png"));
            return game;
        };
        play.moves = {[](MiniGameDriver& game) { game.PressAt(kX + 24.0f, kY + 24.0f); },
                      [](MiniGameDriver& game) { game.MoveTo(kX + 72.0f, kY + 24.0f, kv3test::kLeftButton); },
                      [](MiniGameDriver& game) { game.ReleaseAt(kX + 72.0f, kY + 24.0f); }};
        play.renderer = renderer.get();
        return play;
    }
};

TEST_F(PointPaintSavedPlay, AStrokeSavedAnywhereGoesOnToTheWin) {
    const SavedPlay play = Stroke();
    kv3test::ExpectSavedPlayWins(play);
    // The record version levels are made with before the stroke; the one
    // that adds the stroke while it is drawn.
    MiniGameDriver start = kv3test::savedplay::PlayedTo(play, 0, -1.0f);
    EXPECT_EQ(kv3test::OwnRecordVersion(start), CGGamePointPaintLevelObject::kRecordVersion);
    MiniGameDriver pressed = kv3test::savedplay::PlayedTo(play, 1, -1.0f);
    EXPECT_EQ(kv3test::OwnRecordVersion(pressed), CGGamePointPaintLevelObject::kUnderWayVersion);
}

TEST_F(PointPaintSavedPlay, ARecordUnderWayTakesOnlyWhatPlayCarries) {
    kv3test::ExpectExtremeWordsCarried(Stroke());
}

// A stroke saved under way whose solved byte is set while the completion
// bits are not loads into a puzzle that finishing the stroke, and skip,
// complete.
TEST_F(PointPaintSavedPlay, ASolvedByteTheCompletionBitsDoNotBackLocksNothing) {
    kv3test::ExpectSolvedFlagUnbacked(Stroke(), {"the solved byte", 1, 74});
}

// A good count read at the canvas's pixels (the bound it is read within)
// counted on past it in play, so the next record read back otherwise.
TEST_F(PointPaintSavedPlay, AGoodCountAtItsBoundCountsOnToNoMore) {
    kv3test::ExpectFoundWordCarried(Stroke(), {"the good count", 1, 139, 2304, 65536, false});
}

// A stroke read with its next paint sound 3e7 s away counted that time down
// for good; play never sets it beyond the sound's delay, nor does a read.
TEST_F(PointPaintSavedPlay, ASoundTimerBeyondTheSoundsDelayIsReadAsTheDelay) {
    const SavedPlay play = Stroke();
    MiniGameDriver game = kv3test::savedplay::PlayedTo(play, 1, -1.0f);
    std::vector<uint8_t> record = game.Record();
    const size_t at = kv3test::OwnRecordStart(game) + 147;
    ASSERT_LE(at + 4, record.size());
    float stored = 0.0f;
    std::memcpy(&stored, record.data() + at, 4);
    ASSERT_EQ(stored, game.As<CGGamePointPaintLevelObject>()->m_fSndTimer) << "byte 147 holds another field";
    const float far = 3.0182e7f;
    std::memcpy(record.data() + at, &far, 4);
    MiniGameDriver loaded = MiniGameDriver::FromRecord(record, play.renderer);
    ASSERT_TRUE(loaded);
    const auto* paint = loaded.As<CGGamePointPaintLevelObject>();
    EXPECT_EQ(paint->m_fSndTimer, paint->m_fSndDelay);
    // A third into the stroke's press the timer has not started yet.
    kv3test::ExpectFoundWordCarried(play, {"the sound timer", 1, 147, 0, std::bit_cast<uint32_t>(far), false});
}

// Every mini-game kind the program registers, as made, read with its level
// or from its saved state plays on as the unsaved game does.
TEST(FreeFormSavedPlay, EveryKindReadWithItsLevelOrFromItsStatePlaysOnAsUnsaved) {
    kv3test::ExpectEveryKindLoadsAndPlaysOn({}, [](int32_t kind) {
        kv3test::Counted<CGLevelObject> made(CGLevelObject::Kinds().Create(kind));
        return dynamic_cast<CGMiniGameLevelObject*>(made.get()) != nullptr;
    });
}

}  // namespace
}  // namespace KV3
