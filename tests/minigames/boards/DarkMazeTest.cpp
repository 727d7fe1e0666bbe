// The dark maze: kind and property block, walls and corridor runs, the
// arrows and the mouse, the finish, the editor, commands, records and saved
// states, a scripted win and skip.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "foundation/WaitBounds.h"
#include "minigames/boards/CGGameDarkMazeLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/minigames/boards/DarkMazeTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/OwnRecordKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::darkmazetest {
namespace {

using eventtest::RecordBuilder;

constexpr int32_t kKind = Maze::kKind;

std::string Narrow(const char16_t* text) { return eventtest::Narrow(text); }

TEST(DarkMaze, TheFactoryMakesTheMazeWithItsPropertyBlock) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game DarkMaze");
    EXPECT_EQ(entry->classId, 0x45F);
    MiniGameDriver play(kKind);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->GetClassID(), 0x45F);
    EXPECT_EQ(Narrow(play->GetName()), "dark_maze_");
    EXPECT_EQ(play->m_nFlags, 0x20000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x3B0000C7u);
    EXPECT_EQ(Of(play).m_nLastDirection, Maze::kLeft);
    EXPECT_EQ(play->GetPropertyCount(), 72);
    const char16_t* names[] = {u"GameDarkMaze",       u"m_vPos",           u"m_blEditingMode",
                               u"m_fTileWidth",       u"m_fTileHeight",    u"m_nRows",
                               u"m_nCols",            u"m_pChipRunAnim",   u"m_pChipStandAnim",
                               u"m_nStartRow",        u"m_nStartCol",      u"m_fChipSpeed",
                               u"m_nFinishRow",       u"m_nFinishCol",     u"m_strShadeTexFilename",
                               u"m_fShadeWidth",      u"m_fShadeHeight",   u"m_pOnLoseEvents",
                               u"m_strWalkSndFilename", u"m_pBtnLeft",     u"m_pBtnRight",
                               u"m_pBtnUp",           u"m_pBtnDown",       u"m_fButtonsDeltaPos",
                               u"m_pOnChipPS",        u"str_object_help",  u"m_btnInit",
                               u"m_btnSkip",          u"m_btnReset",       u"__GameDarkMaze"};
    for (int32_t i = 0; i < 30; ++i) EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), Narrow(names[i])) << i;
    EXPECT_EQ(play->GetPropertyClassID(u"m_pChipRunAnim"), 0x102);
    EXPECT_EQ(play->GetPropertyClassID(u"m_pChipStandAnim"), 0x102);
    EXPECT_EQ(play->GetPropertyClassID(u"m_pOnChipPS"), 1);
    EXPECT_EQ(play->GetPropertyClassID(u"m_pBtnLeft"), 0);
    EXPECT_EQ(Narrow(play->GetPropertyCaption(u"m_fChipSpeed")), "ChipSpeed(Cell/s)");
    EXPECT_EQ(play->GetPropertyType(u"m_pOnLoseEvents"), 0);
    CEditParamValue lose;
    EXPECT_FALSE(play->GetProperty(u"m_pOnLoseEvents", lose));
    const CEditParamValue shade = play.Get(u"m_strShadeTexFilename");
    EXPECT_EQ(shade.m_strFilter.GetLength() * 2, 156);
    const CEditParamValue walk = play.Get(u"m_strWalkSndFilename");
    EXPECT_EQ(walk.m_strFilter.GetLength() * 2, 142);
    EXPECT_EQ(Narrow(play.Get(u"str_object_help").m_strValue.GetText()), "CGGameDarkMazeLevelObject::str_object_help");
    // Sizes: 0 or below are ignored, above 256 refused; the speed must be finite and at least the slowest.
    EXPECT_TRUE(play.Set(u"m_nRows", kv3test::IntValue(0)));
    EXPECT_EQ(Of(play).GetRows(), 8);
    EXPECT_FALSE(play.Set(u"m_nRows", kv3test::IntValue(100000)));
    EXPECT_EQ(Of(play).GetRows(), 8);
    for (float bad : {0.0f, -1.0f, 1e-30f, std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_FALSE(play.Set(u"m_fChipSpeed", kv3test::FloatValue(bad)));
    }
    EXPECT_FLOAT_EQ(Of(play).GetChipSpeed(), 1.0f);
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"m_btnInit",  u"m_btnSkip",  u"m_btnReset",     u"m_pBtnLeft",      u"m_pBtnRight",
                             u"m_pBtnUp",   u"m_pBtnDown", u"m_pOnLoseEvents", u"str_object_help", u"m_nRows",
                             u"m_nCols",    u"m_fChipSpeed"};
    options.unknownCaptionIsName = true;
    options.allowUntypedNames = true;  // m_pOnLoseEvents is listed only
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

TEST(DarkMaze, ANewMazeIsClosedAndTheRectIsTheGrid) {
    MiniGameDriver play = Closed(2, 3, {0, 0}, {1, 2}, {});
    EXPECT_EQ(Of(play).m_arrCells, std::vector<uint8_t>(6, 15));
    CGRect rect;
    ASSERT_TRUE(play->GetRect(rect, false));
    EXPECT_EQ(rect, (CGRect{0.0f, 0.0f, 30.0f, 20.0f, 0.25f}));
    float z = 0.0f;
    EXPECT_TRUE(play->HitTest(30.0f, 20.0f, &z)) << "edges included";
    EXPECT_FLOAT_EQ(z, 0.25f);
    EXPECT_FALSE(play->HitTest(30.5f, 10.0f, nullptr));
    EXPECT_EQ(Arrows(play), (std::array<bool, 4>{false, false, false, false}));
    EXPECT_EQ(Of(play).CellWalls(-1, 0), 15);
    EXPECT_EQ(Of(play).CellWalls(0, 3), 15);
}

TEST(DarkMaze, CorridorRunsStopAtJunctionsDeadEndsAndTheirStart) {
    struct Case {
        const char* what;
        int32_t rows, columns;
        std::vector<Side> sides;
        int32_t direction;
        std::pair<int32_t, int32_t> stop;
        std::array<bool, 4> arrows;  // left, right, up, down
    };
    const Case cases[] = {
        {"a junction", 3, 3, kLCorridor, Maze::kRight, {1, 2}, {true, false, true, true}},
        {"a dead end leaves only the way back", 1, 3, {{0, 0, Maze::kRight}, {0, 1, Maze::kRight}}, Maze::kRight,
         {0, 2}, {true, false, false, false}},
        {"a ring without junctions stops where it started", 2, 2,
         {{0, 0, Maze::kRight}, {0, 1, Maze::kDown}, {1, 1, Maze::kLeft}, {1, 0, Maze::kUp}}, Maze::kRight, {0, 0},
         {false, true, false, true}},
        {"an open outer wall leads nowhere", 1, 2, {{0, 0, Maze::kRight}}, Maze::kRight, {0, 1},
         {true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Side> sides = c.sides;
        MiniGameDriver play = Closed(c.rows, c.columns, {0, 0}, {c.rows + 5, 0}, sides);
        if (std::string(c.what) == "an open outer wall leads nowhere") Of(play).m_arrCells[1] &= ~Maze::kWallRight;
        ClickArrow(play, c.direction);
        ASSERT_TRUE(Of(play).m_blMoving);
        RunOut(play);
        EXPECT_FALSE(Of(play).m_blMoving);
        EXPECT_EQ(Chip(play), c.stop);
        EXPECT_EQ(Arrows(play), c.arrows);
    }
}

// A run along a straight corridor across a grid of four columns takes its
// three steps at the chip's speed when that crosses the grid within the
// longest motion (a slow chip of 3 s a cell walks it in 9 s); the slowest
// speed the chip takes still walks it within the longest motion.
TEST(DarkMaze, ARunAcrossTheGridTakesTheChipsSpeedWithinTheLongestMotion) {
    struct Case {
        float speed;
        float seconds;
    };
    const Case cases[] = {{1.0f / 3.0f, 9.0f}, {Maze::kMinChipSpeed, kWaitLongestMotion}, {1.0f, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        MiniGameDriver play =
            Closed(1, 4, {0, 0}, {6, 0}, {{0, 0, Maze::kRight}, {0, 1, Maze::kRight}, {0, 2, Maze::kRight}});
        ASSERT_TRUE(play.Set(u"m_fChipSpeed", kv3test::FloatValue(c.speed)));
        ClickArrow(play, Maze::kRight);
        float elapsed = 0.0f;
        while (Of(play).m_blMoving && elapsed < 2.0f * kWaitLongestMotion) {
            play.Step(0.25f);
            elapsed += 0.25f;
        }
        EXPECT_EQ(Chip(play), (std::pair<int32_t, int32_t>{0, 3}));
        // Each step may end a frame late.
        EXPECT_NEAR(elapsed, c.seconds, 0.75f);
    }
}

TEST(DarkMaze, OnlyEnabledArrowsAreAskedAndTheLaterOneDecides) {
    MiniGameDriver play = Closed(1, 3, {0, 1}, {5, 5}, {{0, 1, Maze::kLeft}});
    // The right arrow is walled: a click there is not passed on.
    ClickArrow(play, Maze::kRight);
    EXPECT_FALSE(Of(play).m_blMoving);
    // Both sides open and the arrows stacked on the chip: right, later than left, wins.
    Open(Of(play), 0, 1, Maze::kRight);
    play->Reset();
    play.Set(u"m_fButtonsDeltaPos", kv3test::FloatValue(-10.0f));
    play.Click(15.0f, 5.0f);
    EXPECT_EQ(Of(play).m_nLastDirection, Maze::kRight);
    EXPECT_EQ(Chip(play), (std::pair<int32_t, int32_t>{0, 2}));
    // During the step the arrows get no mouse.
    play.Leave(-50.0f, -50.0f);
    ASSERT_EQ(Of(play).m_Arrows[Maze::kArrowLeft]->m_nState, CGButton::kNormal);
    EXPECT_FALSE(play.MoveTo(25.0f, 5.0f));
    play.Click(25.0f, 5.0f);
    EXPECT_EQ(Of(play).m_nLastDirection, Maze::kRight);
    EXPECT_EQ(Of(play).m_Arrows[Maze::kArrowLeft]->m_nState, CGButton::kNormal);
}

TEST(DarkMaze, TheFinishCountsWhenAStepEnds) {
    MiniGameDriver play = Closed(1, 2, {0, 0}, {0, 0}, {{0, 0, Maze::kRight}});
    play.Step(1.0f);
    EXPECT_FALSE(play.Completed()) << "the chip started on the finish";
    ClickArrow(play, Maze::kRight);
    RunOut(play);
    EXPECT_FALSE(play.Completed());
    ClickArrow(play, Maze::kLeft);
    RunOut(play);
    EXPECT_TRUE(play.Completed());
    EXPECT_TRUE(Of(play).m_blSolved);
    EXPECT_FALSE(play->CapturesMouse());
    // Init after completion plays again and keeps the bits.
    play->Reset();
    EXPECT_FALSE(Of(play).m_blSolved);
    EXPECT_TRUE(play.Completed());
    ClickArrow(play, Maze::kRight);
    EXPECT_TRUE(Of(play).m_blMoving);
}

TEST(DarkMaze, TheEditorCarvesWallsAndMovesTheChip) {
    MiniGameDriver play = Closed(2, 3, {0, 2}, {1, 2}, {});
    Maze& maze = Of(play);
    play.Set(u"m_blEditingMode", kv3test::BoolValue(true));
    struct Step {
        float x, y;
        uint32_t keys;
        std::pair<int32_t, int32_t> chip;
        std::vector<uint8_t> cells;
    };
    const Step steps[] = {
        {5.0f, 15.0f, 1, {0, 2}, {15, 15, 15, 15, 15, 15}},   // (1, 0) is the next index, not a neighbour
        {5.0f, 5.0f, 1, {0, 2}, {15, 15, 15, 15, 15, 15}},    // not a neighbour
        {35.0f, 5.0f, 1, {0, 2}, {15, 15, 15, 15, 15, 15}},   // outside the grid
        {15.0f, 5.0f, 1, {0, 1}, {15, 14, 11, 15, 15, 15}},   // carved left
        {15.0f, 15.0f, 1, {1, 1}, {15, 6, 11, 15, 13, 15}},   // carved down
        {15.0f, 5.0f, 9, {0, 1}, {15, 14, 11, 15, 15, 15}},   // Ctrl walls it again, chip moves
    };
    for (const Step& s : steps) {
        play.PressAt(s.x, s.y, s.keys);
        EXPECT_EQ(Chip(play), s.chip) << s.x << "," << s.y;
        EXPECT_EQ(maze.m_arrCells, s.cells) << s.x << "," << s.y;
    }
    EXPECT_FALSE(play.MoveTo(15.0f, 5.0f)) << "the arrows rest while editing";
    EXPECT_TRUE(play->CapturesMouse());
}

TEST(DarkMaze, CommandsAndSkip) {
    MiniGameDriver play = Closed(3, 3, {0, 0}, {2, 2}, kLCorridor);
    EXPECT_TRUE(play.CommandText(u"SKIP_BTN"));
    EXPECT_TRUE(play.Completed());
    EXPECT_EQ(Chip(play), (std::pair<int32_t, int32_t>{2, 2}));
    EXPECT_TRUE(play.CommandText(u"Reset"));
    EXPECT_EQ(Chip(play), (std::pair<int32_t, int32_t>{0, 0}));
    EXPECT_TRUE(play.Completed()) << "Init leaves the flags";
    play->SetFlags(0, kLevObjCompletionFlags);
    play.Button(u"m_btnSkip");
    ASSERT_TRUE(play.Completed());
    play->SetFlags(0, kLevObjCompletionFlags);
    EXPECT_TRUE(play.Command(13));
    EXPECT_TRUE(play.Completed()) << "skip completes a solved maze again";
}

TEST(DarkMaze, PlayThroughAndSkip) {
    MiniGameDriver play = Closed(3, 3, {0, 0}, {2, 2}, kLCorridor);
    play.NewGame(1);
    ClickArrow(play, Maze::kRight);
    EXPECT_EQ(RunOut(play), 3);
    EXPECT_EQ(Chip(play), (std::pair<int32_t, int32_t>{1, 2}));
    EXPECT_FALSE(play.Completed());
    ClickArrow(play, Maze::kDown);
    play.Step(0.5f);
    EXPECT_FALSE(play.Completed());
    play.Step(0.5f);
    EXPECT_TRUE(play.Completed());

    MiniGameDriver skipped = Closed(3, 3, {0, 0}, {2, 2}, kLCorridor);
    skipped.NewGame(1);
    EXPECT_TRUE(skipped.Command(13));
    EXPECT_TRUE(skipped.Completed());
}

// ---- Records ----

// A level record of `version`: a 1 x 2 grid, the chip at (chipRow, 0), no
// looks or arrows, the speed given, then the cells and the later fields.
std::vector<uint8_t> Record(int32_t version, int32_t rows, float speed, int32_t cells, int32_t written,
                            int32_t chipRow = 0) {
    RecordBuilder b;
    b.Int(kKind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    b.Int(version).Str(u"maze").Vec({0.0f, 0.0f, 0.0f}).Str(u"").Str(u"");
    b.Float(10.0f).Float(10.0f).Int(rows).Int(2).Int(chipRow).Int(0).Int(0).Int(0).Int(0).Int(1).Byte(false);
    b.Int(0).Int(0).Int(Maze::kNone).Float(speed);
    b.Int(0).Int(0).Int(0).Int(0).Byte(false).Byte(true).Byte(false).Byte(false);
    if (version >= 2) b.Float(3.0f);
    b.Int(cells);
    std::vector<uint8_t> bytes = b.Bytes();
    // The cells: (0, 0) open to the right (14), then (0, 1) open to the left (11).
    for (int32_t i = 0; i < written; ++i) bytes.push_back(i == 0 ? 14 : 11);
    RecordBuilder tail;
    if (version >= 3) tail.Int(0);
    if (version >= 4) tail.Float(100.0f).Float(50.0f);
    const std::vector<uint8_t> rest = tail.Bytes();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

MiniGameDriver Designed() {
    MiniGameDriver play = Closed(3, 3, {0, 0}, {2, 2}, kLCorridor);
    play.Set(u"m_strWalkSndFilename", kv3test::FileValue(u"walk.ogg"));
    play.Set(u"m_fButtonsDeltaPos", kv3test::FloatValue(2.0f));
    play.Set(u"m_fShadeWidth", kv3test::FloatValue(300.0f));
    ClickArrow(play, Maze::kRight);
    RunOut(play);
    return play;
}

TEST(DarkMazeRecords, RecordsOfEveryVersionRead) {
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_EQ(Of(back).m_arrCells, Of(play).m_arrCells);
    EXPECT_EQ(Chip(back), (std::pair<int32_t, int32_t>{1, 2}));
    EXPECT_EQ(Arrows(back), Arrows(play));
    EXPECT_EQ(Of(back).m_Arrows[Maze::kArrowRight]->m_vPos, (CGVector3{12.0f, 0.0f, 0.0f})) << "laid out";
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
    struct Gate {
        int32_t version;
        float delta, shadeWidth;
    };
    for (const Gate& g : {Gate{1, 0.0f, 512.0f}, Gate{2, 3.0f, 512.0f}, Gate{3, 3.0f, 512.0f}, Gate{4, 3.0f, 100.0f}}) {
        SCOPED_TRACE(g.version);
        MiniGameDriver old = MiniGameDriver::FromRecord(Record(g.version, 1, 2.0f, 2, 2));
        ASSERT_TRUE(old);
        EXPECT_FLOAT_EQ(Of(old).m_fButtonsDeltaPos, g.delta);
        EXPECT_FLOAT_EQ(Of(old).m_fShadeWidth, g.shadeWidth);
        EXPECT_EQ(Of(old).m_arrCells, (std::vector<uint8_t>{14, 11}));
        EXPECT_EQ(Arrows(old), (std::array<bool, 4>{false, true, false, false}));
        EXPECT_FLOAT_EQ(Of(old).GetChipSpeed(), 2.0f);
    }
}

TEST(DarkMazeRecords, BadInputIsRefusedOrMadeSafe) {
    // A speed of 0, or one so small that a step's time (1 / speed) leaves
    // the float range and the record of the step cannot be written, reads
    // as 1.
    for (const float speed : {0.0f, std::bit_cast<float>(4u), 1e-30f, 1e-4f}) {
        SCOPED_TRACE(speed);
        MiniGameDriver slow = MiniGameDriver::FromRecord(Record(4, 1, speed, 2, 2));
        ASSERT_TRUE(slow);
        EXPECT_FLOAT_EQ(Of(slow).GetChipSpeed(), 1.0f);
    }
    // A chip outside the grid has no way; a short cell list is walled beyond it.
    MiniGameDriver outside = MiniGameDriver::FromRecord(Record(4, 1, 1.0f, 1, 1));
    ASSERT_TRUE(outside);
    Of(outside).m_nChipRow = 4;
    Of(outside).UpdateArrows();
    EXPECT_EQ(Arrows(outside), (std::array<bool, 4>{false, false, false, false}));
    EXPECT_EQ(Of(outside).CellWalls(0, 1), 15);
    // A start outside the grid leaves the chip without a way.
    MiniGameDriver lost = Closed(1, 2, {0, 0}, {0, 1}, {{0, 0, Maze::kRight}});
    lost.Set(u"m_nStartCol", kv3test::IntValue(-1));
    lost->Reset();
    EXPECT_EQ(Arrows(lost), (std::array<bool, 4>{false, false, false, false}));
    lost.Click(5.0f, 5.0f);  // where its right arrow stands
    EXPECT_FALSE(Of(lost).m_blMoving);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"cells past the bytes", Record(4, 1, 1.0f, 3, 2)},
        {"cells -1", Record(4, 1, 1.0f, -1, 0)},
        {"rows 100,000", Record(4, 100000, 1.0f, 0, 0)},
        // A chip place a step or a save adds to, beyond the bound.
        {"the chip's row past the bound", Record(4, 1, 1.0f, 2, 2, Maze::kMaxStoredNumber + 1)},
        {"the chip's row at the int32 end", Record(4, 1, 1.0f, 2, 2, INT32_MIN)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(MiniGameDriver::FromRecord(c.bytes));
    }
    // A row at the bound either way reads; saving it again steps from the
    // chip to each side to store which arrows are open (none, off the grid).
    for (const int32_t row : {Maze::kMaxStoredNumber, -Maze::kMaxStoredNumber}) {
        SCOPED_TRACE(row);
        MiniGameDriver far = MiniGameDriver::FromRecord(Record(4, 1, 1.0f, 2, 2, row));
        ASSERT_TRUE(far) << "a row at the bound";
        MiniGameDriver again = far.Reloaded();
        ASSERT_TRUE(again);
        EXPECT_EQ(Chip(again), (std::pair<int32_t, int32_t>{row, 0}));
        EXPECT_EQ(Arrows(again), (std::array<bool, 4>{false, false, false, false}));
    }
    // An arrow record of count 7 inside the maze.
    RecordBuilder b;
    b.Int(kKind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    b.Int(4).Str(u"maze").Vec({0.0f, 0.0f, 0.0f}).Str(u"").Str(u"");
    b.Float(10.0f).Float(10.0f).Int(1).Int(2).Int(0).Int(0).Int(0).Int(0).Int(0).Int(1).Byte(false);
    b.Int(0).Int(0).Int(Maze::kNone).Float(1.0f);
    b.Int(1).Int(1).Vec({0.0f, 0.0f, 0.0f}).Int(7);
    for (int32_t i = 0; i < 16; ++i) b.Int(0);
    EXPECT_FALSE(MiniGameDriver::FromRecord(b.Bytes()));
    // A failed load leaves the size as it was.
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bad = Record(4, 100000, 1.0f, 0, 0);
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bad, bad.size());
    int32_t kind = 0;
    file.Read(&kind, 4);
    EXPECT_FALSE(play->Load(&file, nullptr, nullptr, false));
    EXPECT_EQ(Of(play).GetRows(), 3);
}

TEST(DarkMazeRecords, TheStateGoesToTwoStreams) {
    MiniGameDriver play = Designed();
    ClickArrow(play, Maze::kDown);
    ASSERT_TRUE(Of(play).m_blMoving);
    play->m_nStatePos = 0;
    const testing_support::StateBytes bytes =
        kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    // A game saved during a step resumes standing in the step's target cell.
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(state, bytes.first, bytes.first.size());
    testing_support::RecordKitFill(second, bytes.second, bytes.second.size());
    int32_t kind = 0;
    state.Read(&kind, 4);
    MiniGameDriver copy(kKind);
    ASSERT_TRUE(copy->LoadState(&state, &second, kv3test::DevicelessRenderer(), nullptr, false));
    EXPECT_TRUE(Of(copy).m_blMoving) << "the step ends at the next frame";
    EXPECT_EQ(Chip(copy), (std::pair<int32_t, int32_t>{2, 2}));
    EXPECT_EQ(Of(copy).m_arrCells, Of(play).m_arrCells);
}

// A game saved during the step down from the junction (1, 2) to the dead
// end (2, 2): loaded, the chip stands in the step's cell with that cell's
// arrows (only the way back up), the step goes on, and a step that reaches
// the finish completes the game.
TEST(DarkMazeRecords, AGameSavedDuringAStepGoesOnFromTheStepsCell) {
    struct Case {
        std::pair<int32_t, int32_t> finish;
        bool completes;
    };
    for (const Case& c : {Case{{1, 1}, false}, Case{{2, 2}, true}}) {
        SCOPED_TRACE(c.completes);
        MiniGameDriver play = Closed(3, 3, {0, 0}, c.finish, kLCorridor);
        ClickArrow(play, Maze::kRight);
        RunOut(play);
        ClickArrow(play, Maze::kDown);
        ASSERT_TRUE(Of(play).m_blMoving);
        const testing_support::StateBytes saved = testing_support::StateRecordBytes(
            [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); });
        MiniGameDriver copy = kv3test::GameFromState(saved, kKind, kv3test::DevicelessRenderer());
        ASSERT_TRUE(copy);
        EXPECT_EQ(Arrows(copy), (std::array<bool, 4>{false, false, true, false}));
        EXPECT_TRUE(Of(copy).m_blMoving) << "the step goes on";
        RunOut(copy);
        EXPECT_EQ(copy.Completed(), c.completes);
        ClickArrow(copy, Maze::kDown);
        RunOut(copy);
        EXPECT_EQ(Chip(copy), (std::pair<int32_t, int32_t>{2, 2})) << "the outer wall holds";
    }
}


// The level record of a game saved during the step onto the finish (version
// 5, the walk kept) loads walking and completes when the step ends; a
// version-4 record of the chip on the finish (the step cut off) completes at
// the next frame; a chip that stands writes version 4.
TEST(DarkMazeRecords, ARecordSavedDuringTheStepOntoTheFinishLoadsIntoTheWin) {
    MiniGameDriver play = Closed(3, 3, {0, 0}, {2, 2}, kLCorridor);
    ClickArrow(play, Maze::kRight);
    RunOut(play);
    EXPECT_EQ(kv3test::OwnRecordVersion(play.Record(), Of(play).GetName()), Maze::kRecordVersion);
    ClickArrow(play, Maze::kDown);
    ASSERT_TRUE(Of(play).m_blMoving);
    play.Step(0.5f);
    const std::vector<uint8_t> walking = play.Record();
    EXPECT_EQ(kv3test::OwnRecordVersion(walking, Of(play).GetName()), Maze::kWalkRecordVersion);
    MiniGameDriver back = MiniGameDriver::FromRecord(walking, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    EXPECT_TRUE(Of(back).m_blMoving) << "the step goes on";
    EXPECT_FLOAT_EQ(Of(back).m_fStepTime, Of(play).m_fStepTime);
    RunOut(back);
    EXPECT_TRUE(back.Completed());
    EXPECT_EQ(Chip(back), (std::pair<int32_t, int32_t>{2, 2}));

    std::vector<uint8_t> cut = walking;
    const size_t own = kv3test::OwnRecordStart(walking, Of(play).GetName());
    const int32_t version = Maze::kRecordVersion;
    std::memcpy(cut.data() + own, &version, 4);
    cut.resize(cut.size() - (4 + 8 + 8 + 4));
    MiniGameDriver stood = MiniGameDriver::FromRecord(cut, kv3test::DevicelessRenderer());
    ASSERT_TRUE(stood);
    EXPECT_FALSE(stood.Completed());
    stood.Step(0.1f);
    EXPECT_TRUE(stood.Completed()) << "a chip read standing on the finish completes at the next frame";
}

// A state saved while the chip stands after a step loads standing: the next
// click is taken at once.
TEST(DarkMazeRecords, AStateSavedStandingAfterAStepTakesTheNextClick) {
    MiniGameDriver play = Closed(3, 3, {0, 0}, {2, 2}, kLCorridor);
    ClickArrow(play, Maze::kRight);
    RunOut(play);
    ASSERT_FALSE(Of(play).m_blMoving);
    ASSERT_NE(Of(play).m_nLastDirection, Maze::kNone);
    const testing_support::StateBytes saved = testing_support::StateRecordBytes(
        [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); });
    MiniGameDriver copy = kv3test::GameFromState(saved, kKind, kv3test::DevicelessRenderer());
    ASSERT_TRUE(copy);
    EXPECT_FALSE(Of(copy).m_blMoving) << "the chip stands";
    ClickArrow(copy, Maze::kDown);
    EXPECT_TRUE(Of(copy).m_blMoving) << "the click was taken";
    RunOut(copy);
    EXPECT_TRUE(copy.Completed());
}

}  // namespace
}  // namespace KV3::darkmazetest
