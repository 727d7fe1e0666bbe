// The turn-and-drop matrix as the factory makes it and as its records keep
// it: kind, defaults, the property block, the level record and the saved
// state on two streams (resuming a turn or a fall), cuts and refused input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "foundation/RecordIO.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/boards/RotateMatchTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::matchtest {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;

// Checks what the turning matrix is when the factory makes it and what survives being written and
// read. A level record is rebuilt through FromRecord, a saved state goes through two streams into
// a fresh matrix, and both must bring back a turn or a fall at the point it had reached. Designed
// supplies a matrix with looks and sounds, Made writes a record by hand so that its counts can
// disagree, and Restored does the save and load. The last tests push the fall's numbers to the
// limits of a float, since a value that is not finite would not read back.
TEST(RotateMatchKinds, TheFactoryMakesTheMatrixWithItsDefaults) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Rotate Matrix & Match");
    MiniGameDriver play(kKind);
    Match& m = Of(play);
    EXPECT_EQ(Narrow(play->GetName()), "mg_rotate_match_");
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x780000C7u);
    EXPECT_EQ(m.m_vPos, (CGVector3{683.0f, 309.0f, 0.0f}));
    EXPECT_EQ(m.m_rcGame, (CGRect{-335.0f, -335.0f, 335.0f, 335.0f, 0.0f}));
    EXPECT_EQ(m.MatrixSize(), 6);
    EXPECT_FLOAT_EQ(m.m_fTileW, 70.0f);
    EXPECT_FLOAT_EQ(m.m_fRotateTime, 0.8f);
    EXPECT_FLOAT_EQ(m.m_fDropAccel, 3000.0f);
    EXPECT_EQ(m.m_nMinGroup, 4);
    EXPECT_TRUE(play->CapturesMouse());
    // CleanUp takes 0x20000000 out of both masks and also 0xC1 out of the available one. That 0xC1
    // is the same value CompletionBits gives for a solved matrix.
    play->CleanUp();
    EXPECT_EQ(play->m_nFlags, 0x40000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x58000006u);
}

TEST(RotateMatchKinds, PropertyBlock) {
    MiniGameDriver play(kKind);
    // The matrix's own 28 properties follow 42 others, so row i of the table below is property 42
    // + i.
    EXPECT_EQ(play->GetPropertyCount(), 42 + 28);
    struct Row {
        const char16_t* name;
        int32_t type;
        const char* caption;
        int32_t classId;
    };
    // The order is part of the check, as names are looked up by index and the other columns by
    // name. The class is 0x300 for the geometry slots, 0x102 for the two animations and 0 for
    // whatever is not an object. Captions are compared exactly, including the blank at the end of
    // "Pos Gear 2 ".
    const Row rows[] = {
        {u"Game Mtrx Rotate", nEPT_GroupBegin, "Game Mtrx Rotate", 0},
        {u"m_vPos", nEPT_Vector3, "Position", 0},
        {u"m_rcGame", nEPT_Rect, "Game Rect", 0},
        {u"m_nMatrixSize", nEPT_Int, "Matrix Dimension", 0},
        {u"m_vTileSize", nEPT_Vector2, "Tile size", 0},
        {u"m_fRotateTime", nEPT_Float, "Rotate Time", 0},
        {u"m_fDropAccel", nEPT_Float, "Drop Accel", 0},
        {u"m_strSndRotateMtrxFilename", nEPT_FileName, "Snd Rotate", 0},
        {u"m_strSndFixTileFilename", nEPT_FileName, "Snd FixTile", 0},
        {u"m_fRotateFactorGear_1", nEPT_Float, "Rotate factor Gear 1", 0},
        {u"m_fRotateFactorGear_2", nEPT_Float, "Rotate factor Gear 2", 0},
        {u"m_vPosGear_1", nEPT_Vector2, "Pos Gear 1", 0},
        {u"m_vPosGear_2", nEPT_Vector2, "Pos Gear 2 ", 0},
        {u"m_pGeomCellStatic", nEPT_Object, "Geometry Static", 0x300},
        {u"m_pGeomCellMovable", nEPT_Object, "Geometry Movable", 0x300},
        {u"m_pGeomMtrxBase", nEPT_Object, "Geometry Matrix", 0x300},
        {u"m_pGeomGear_1", nEPT_Object, "Geometry Gear 1", 0x300},
        {u"m_pGeomGear_2", nEPT_Object, "Geometry Gear 2", 0x300},
        {u"m_pGeomArrowLeft", nEPT_Object, "Geometry Arrow Left", 0x300},
        {u"m_pGeomArrowRight", nEPT_Object, "Geometry Arrow Right", 0x300},
        {u"m_pAnimCursorLeft", nEPT_Object, "Anim Cursor Left", 0x102},
        {u"m_pAnimCursorRight", nEPT_Object, "Anim Cursor Right", 0x102},
        {u"m_blEditMode", nEPT_Bool, "Edit mode", 0},
        {u"m_btnSaveInitState", nEPT_Command, "Save Init state", 0},
        {u"m_btnSaveTrueState", nEPT_Command, "Save True state", 0},
        {u"m_btnInit", nEPT_Command, "Init", 0},
        {u"m_btnSkip", nEPT_Command, "Skip", 0},
        {u"__Game Mtrx Rotate", nEPT_GroupEnd, "__Game Mtrx Rotate", 0},
    };
    for (int32_t i = 0; i < 28; ++i) {
        SCOPED_TRACE(Narrow(rows[i].name));
        EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), Narrow(rows[i].name));
        EXPECT_EQ(play->GetPropertyType(rows[i].name), rows[i].type);
        EXPECT_EQ(Narrow(play->GetPropertyCaption(rows[i].name)), rows[i].caption);
        EXPECT_EQ(play->GetPropertyClassID(rows[i].name), rows[i].classId);
    }
    EXPECT_TRUE(play.Set(u"m_nMatrixSize", kv3test::IntValue(3)));
    EXPECT_EQ(Of(play).m_Cells.size(), 9u) << "the matrix is rebuilt";
    testing_support::EditParamsConformanceOptions options;
    // The four commands run an action instead of holding a value, so they are left out of the
    // set-and-read-back check.
    options.skipRoundTrip = {u"m_btnSaveInitState", u"m_btnSaveTrueState", u"m_btnInit", u"m_btnSkip"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

// A 4 x 4 matrix with looks, sounds and a laid-out board.
MiniGameDriver Designed() {
    // All four kinds of cell are present, and no four loose tiles are joined.
    MiniGameDriver play = Matrix({"o..#", ".F..", "....", "oo.o"});
    kv3test::Counted<CGExpSimpleGeometryR> quad = kv3test::QuadGeometry({-5.0f, -5.0f, 5.0f, 5.0f, 0.0f});
    // One quad fills three of the geometry slots and the others stay empty, so a record made from
    // this matrix holds both filled and empty slots.
    for (const char16_t* name : {u"m_pGeomCellStatic", u"m_pGeomMtrxBase", u"m_pGeomArrowRight"}) {
        EXPECT_TRUE(play.Set(name, kv3test::ObjectValue(quad.get())));
    }
    EXPECT_TRUE(play.Set(u"m_strSndFixTileFilename", kv3test::FileValue(u"land.ogg")));
    EXPECT_TRUE(play.Set(u"m_fRotateFactorGear_2", kv3test::FloatValue(-2.5f)));
    return play;
}

// A cell is four single bytes and two floats: 4 + 2 x 4 = 12. The cells close the record, so the
// last 12 bytes belong to the last cell, here the fixed tile at (1, 1).
TEST(RotateMatchRecords, CellsTakeTwelveBytes) {
    MiniGameDriver play = Matrix({"o.", ".F"});
    const std::vector<uint8_t> bytes = play.Record();
    // The last cell: kind 2, initial 2, solved 2, no mark, offsets 0.
    RecordBuilder cell;
    // Byte takes a flag here and writes 0 or 1, so the first three bytes are set to the kind 2
    // afterwards.
    cell.Byte(true).Byte(true).Byte(true).Byte(false).Float(0.0f).Float(0.0f);
    std::vector<uint8_t> expected = cell.Bytes();
    for (size_t i = 0; i < 3; ++i) expected[i] = 2;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.end() - 12));
    play.Set(u"m_nMatrixSize", kv3test::IntValue(3));
    // Going from 2 x 2 to 3 x 3 adds 9 - 4 = 5 cells, and nothing else in the record may change
    // its length.
    EXPECT_EQ(play.Record().size() - bytes.size(), 5u * 12u);
}

TEST(RotateMatchRecords, TheRecordRoundTripsAndEveryCutFails) {
    MiniGameDriver play = Designed();
    TurnClick(play, 1);
    // The record is taken 0.3 s into a turn of 0.8 s, so the phase and the time spent have to be
    // kept along with the cells.
    play.Step(0.3f);
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    // Equal bytes cover the fields that the lines below do not look at one by one.
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_EQ(Picture(back), Picture(play));
    EXPECT_EQ(Of(back).m_nState, Match::kTurnRight);
    EXPECT_FLOAT_EQ(Of(back).m_fElapsed, 0.3f);
    EXPECT_TRUE(Of(back).m_Geometry[Match::kGeomArrowRight]);
    EXPECT_FLOAT_EQ(Of(back).m_fRotateFactorGear[1], -2.5f);
    // The cells come last and their number is given before them, so a cut within them must fail
    // too and not yield a shorter matrix.
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
}

// A hand-made record: n, then `cells` cells of which at most 16 are written.
std::vector<uint8_t> Made(int32_t n, int32_t cells) {
    // Fields are read by position, so the order and the widths here have to match what the matrix
    // reads. A field added to the record needs its place here as well.
    RecordBuilder b;
    b.Int(kKind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    b.Int(1).Str(u"m").Str(u"").Str(u"").Vec({0.0f, 0.0f, 0.0f});
    b.Float(-10.0f).Float(-10.0f).Float(10.0f).Float(10.0f).Float(0.0f);
    b.Int(n).Float(10.0f).Float(10.0f);
    b.Int(4).Int(0).Float(0.0f).Float(0.0f).Int(0).Float(3000.0f).Float(0.8f).Float(0.0f);
    b.Float(1.0f).Float(1.0f).Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f);
    // One empty entry each for the seven geometry slots and the two cursor animations.
    for (int32_t i = 0; i < 9; ++i) b.Int(0);  // no geometry, no animation
    b.Int(cells);
    // The count written above can be larger than what follows. With 100 cells declared only 16 are
    // written, or 192 bytes where 1200 are promised.
    for (int32_t i = 0; i < cells && i < 16; ++i)
        b.Byte(true).Byte(false).Byte(false).Byte(false).Float(0.0f).Float(0.0f);
    return b.Bytes();
}

TEST(RotateMatchRecords, RefusedAndAcceptedInput) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool read;
        size_t cells;
    };
    // One cell too few is accepted as it stands, but no cells at all makes the matrix build n x n
    // new ones, here 9. The two bad sizes declare 0 cells, so they are refused for n itself and
    // not for missing bytes.
    const Case cases[] = {
        {"2 x 2", Made(2, 4), true, 4},
        {"n x n - 1 cells", Made(2, 3), true, 3},
        {"no cells: rebuilt", Made(3, 0), true, 9},
        {"n above 256", Made(257, 0), false, 0},
        {"n below 0", Made(-3, 0), false, 0},
        {"cells past the bytes left", Made(2, 100), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = MiniGameDriver::FromRecord(c.bytes);
        // This has to be an ASSERT, because the cell count below is read through the matrix and a
        // refused record gives none.
        ASSERT_EQ(static_cast<bool>(play), c.read);
        if (c.read) {
            EXPECT_EQ(Of(play).m_Cells.size(), c.cells);
        }
    }
    MiniGameDriver shortMatrix = MiniGameDriver::FromRecord(Made(2, 3));
    ASSERT_TRUE(shortMatrix);
    // Such a record loads, so the turn itself has to refuse it, at its start and again where the
    // cells are moved.
    EXPECT_FALSE(Of(shortMatrix).StartTurn(1)) << "n x n - 1 cells do not turn";
    EXPECT_FALSE(Of(shortMatrix).TurnCells(false));
}

// Saves into two streams and loads them into a fresh matrix.
MiniGameDriver Restored(MiniGameDriver& play) {
    play->m_nStatePos = 0;
    const testing_support::StateBytes saved = testing_support::StateRecordBytes(
        [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); });
    CGMemFile state(256, testing_support::kRecordKitAccess);
    CGMemFile second(256, testing_support::kRecordKitAccess);
    testing_support::RecordKitFill(state, saved.first, saved.first.size());
    testing_support::RecordKitFill(second, saved.second, saved.second.size());
    int32_t kind = 0;
    // The state stream begins with the kind, and LoadState expects it to have been read already.
    // Without this the load would start four bytes too early.
    state.Read(&kind, 4);
    MiniGameDriver copy(kKind);
    EXPECT_TRUE(copy->LoadState(&state, &second, kv3test::DevicelessRenderer(), nullptr, false));
    return copy;
}

TEST(RotateMatchRecords, AStateSavedInEveryPhaseResumes) {
    // A clockwise turn stands the top row up in column 3; two of its tiles
    // fall one row, then the L of four is fixed.
    for (int32_t phase : {Match::kTurnRight, Match::kFalling, Match::kSettled}) {
        SCOPED_TRACE(phase);
        // Turned clockwise, (0, 0), (0, 1) and (0, 3) go to rows 0, 1 and 3 of column 3, and (1,
        // 3) goes to (3, 2). The gap in row 2 lets the upper two drop by one, which joins all four
        // tiles.
        MiniGameDriver play = Matrix({"oo.o", "...o", "....", "...."});
        play.Set(u"m_fDropAccel", kv3test::FloatValue(1000.0f));
        TurnClick(play, 1);
        // The four steps put 0.2 s on the clock first, so the turning phase is saved with a time
        // that is not 0.
        play.Step(0.05f, 4);
        // Small steps are needed to stop in a phase, as kSettled lasts for a single update. The
        // limit of 100 steps, or 5 s, ends the loop if the phase does not come.
        for (int32_t i = 0; i < 100 && Of(play).m_nState != phase; ++i) play.Step(0.05f);
        ASSERT_EQ(Of(play).m_nState, phase);
        MiniGameDriver copy = Restored(play);
        EXPECT_EQ(Of(copy).m_nState, phase);
        EXPECT_EQ(Picture(copy), Picture(play));
        EXPECT_FLOAT_EQ(Of(copy).m_fElapsed, Of(play).m_fElapsed);
        EXPECT_FLOAT_EQ(Of(copy).m_fFallSpeed, Of(play).m_fFallSpeed);
        // Two seconds are ample from any of the three phases. The longest way has 0.6 s of turn
        // left, then about 0.35 s of fall over 40 at an acceleration of 1000, then the update that
        // fixes the group.
        copy.Step(0.05f, 40);
        EXPECT_EQ(Picture(copy), "..../...F/...F/..FF");
        EXPECT_EQ(Of(copy).m_nState, Match::kSolved);
        EXPECT_EQ(copy.CompletionBits(), 0xC1u);
    }
    // Turning counter-clockwise: the top row goes to column 0.
    MiniGameDriver left = Matrix({"oooo", "....", "....", "...."});
    TurnClick(left, -1);
    left.Step(0.4f);
    MiniGameDriver copy = Restored(left);
    // The direction is held in the state itself, so a turn restored as kTurnRight would end with
    // the tiles in column 3 and not in column 0.
    EXPECT_EQ(Of(copy).m_nState, Match::kTurnLeft);
    copy.Step(0.05f, 40);
    EXPECT_EQ(Picture(copy), "F.../F.../F.../F...");
}

// Whether the matrix's record and state read back into fresh matrices.
void ExpectMatchRecordsReadBack(MiniGameDriver& play) {
    const std::vector<uint8_t> record = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(record, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back) << "the record was refused";
    EXPECT_EQ(back.Record(), record);
    const testing_support::StateBytes state = testing_support::StateRecordBytes(
        [&](CGFile& first, CGFile& second) { return play->SaveState(&first, &second); });
    EXPECT_TRUE(kv3test::GameFromState(state, kKind, kv3test::DevicelessRenderer())) << "the state was refused";
}

// A drop acceleration set at the float range's ends (or beyond, at the
// infinities) is taken at the reach a record carries: the fall lands within
// the longest motion, its speed stays a number, and the record and the
// state read back mid-fall and after. One that is no number is refused.
TEST(RotateMatchRecords, ADropAccelerationAtTheFloatsEndsFallsAndReadsBack) {
    // For floats lowest() is the most negative value, while min() would be the smallest positive
    // one.
    const float ends[] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    for (const float accel : ends) {
        SCOPED_TRACE(accel);
        MiniGameDriver play = Matrix({"o...", "....", "....", "...."});
        ASSERT_TRUE(play.Set(u"m_fDropAccel", kv3test::FloatValue(accel)));
        // Both the infinities and the largest floats are cut to kRecordReach with their sign kept.
        EXPECT_EQ(Of(play).m_fDropAccel, accel < 0.0f ? -kRecordReach : kRecordReach);
        TurnClick(play, 1);
        play.Step(0.8f);
        // The first step of the fall still moves at speed 0 and only then takes up the
        // acceleration, so the tile is in the air with an extreme speed when it is saved.
        play.Step(0.1f);
        ASSERT_EQ(Of(play).m_nState, Match::kFalling);
        EXPECT_TRUE(std::isfinite(Of(play).m_fFallSpeed));
        ExpectMatchRecordsReadBack(play);
        // Eleven seconds must be enough even for the negative acceleration, which by itself would
        // carry the tile away from its cell.
        play.Step(0.1f, 110);
        EXPECT_NE(Of(play).m_nState, Match::kFalling) << "the fall landed";
        EXPECT_EQ(Picture(play), "..../..../..../...o");
        // The picture shows only the cells, which are final as soon as the fall begins. The offset
        // of exactly 0 is what tells that the tile has landed.
        EXPECT_EQ(Of(play).m_Cells[Of(play).Cell(3, 3)].dy, 0.0f);
        EXPECT_TRUE(std::isfinite(Of(play).m_fFallSpeed));
        ExpectMatchRecordsReadBack(play);
    }
    MiniGameDriver play = Matrix({"o...", "....", "....", "...."});
    EXPECT_FALSE(play.Set(u"m_fDropAccel", kv3test::FloatValue(std::numeric_limits<float>::quiet_NaN())));
    // The refused value leaves the default in place.
    EXPECT_EQ(Of(play).m_fDropAccel, 3000.0f);
}

// A fall speed read at the float range's end (a record takes any finite
// speed) moves the falling tiles only as far as a float reaches: a save
// made mid-fall reads back, and the fall lands.
TEST(RotateMatchRecords, AFallSpeedReadAtTheFloatsEndKeepsTheFallingTilesFinite) {
    for (const float speed : {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max()}) {
        SCOPED_TRACE(speed);
        MiniGameDriver play = Matrix({"o...", "....", "....", "...."});
        TurnClick(play, 1);
        play.Step(0.8f);
        play.Step(0.1f);
        ASSERT_EQ(Of(play).m_nState, Match::kFalling);
        // No property sets the fall speed, so the field is written directly once the fall is under
        // way.
        Of(play).m_fFallSpeed = speed;
        // At the most negative speed each step of 0.25 s adds a quarter of the float range to the
        // offset. Six steps would come to one and a half times the range and reach infinity if the
        // offset were not held.
        play.Step(0.25f, 6);
        for (const Match::SCell& cell : Of(play).m_Cells) EXPECT_TRUE(std::isfinite(cell.dy));
        // The save is made before the tile is given time to land, since this is where an offset
        // that is not finite would be refused.
        ExpectMatchRecordsReadBack(play);
        play.Step(0.1f, 110);
        EXPECT_EQ(Picture(play), "..../..../..../...o");
    }
}

TEST(RotateMatchRecords, TheStateRoundTripsOnTwoStreamsAndEveryCutFails) {
    // This matrix has not been turned, so the check covers looks, sounds and all four kinds of
    // cell at rest; the running phases are covered by the resume test.
    MiniGameDriver play = Designed();
    play->m_nStatePos = 0;
    kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
}

}  // namespace
}  // namespace KV3::matchtest
