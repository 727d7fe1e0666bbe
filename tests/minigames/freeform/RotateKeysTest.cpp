// The rotate-keys puzzle: kind and properties, dependent turns, the placing
// phase, editing, commands, the shuffle, records, the saved state and a
// seeded game played through.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "minigames/freeform/CGGameRotateKeysLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/LevelObjectFlags.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/freeform/RotateKeysTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::rotatekeystest {
namespace {

using eventtest::RecordBuilder;

constexpr int32_t kRotateKeysKind = Keys::kKind;
constexpr float kPi = 3.14159265f;

TEST(RotateKeys, TheFactoryMakesThePuzzleWithItsDefaultsAndRows) {
    const auto* entry = CGLevelObject::Kinds().Find(kRotateKeysKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(eventtest::Narrow(entry->name), "Game Rotate Keys");
    MiniGameDriver play(kRotateKeysKind);
    ASSERT_TRUE(play);
    Keys& keys = Of(play);
    EXPECT_EQ(play->GetClassID(), 0);
    EXPECT_EQ(eventtest::Narrow(play->GetName()), "game_rotate_keys_");
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x600000C7u);
    EXPECT_EQ(keys.m_nShuffleCount, 7);
    EXPECT_FLOAT_EQ(keys.m_fRotateTime, 1.5f);
    // The timer starts at the full rotate time, which means that no turn is running; TurnHole sets
    // it to 0 to start one.
    EXPECT_FLOAT_EQ(keys.m_fTurnTimer, 1.5f);
    EXPECT_EQ(keys.m_nPhase, Keys::kUnstarted);
    EXPECT_FALSE(play->CapturesMouse());
    EXPECT_EQ(play->GetPropertyCount(), 42 + 17);
    EXPECT_EQ(play->GetPropertyType(u"m_strSndTakeKey"), nEPT_String);
    testing_support::EditParamsConformanceOptions options;
    // These rows act when they are set instead of just holding a value. Switching on the editing
    // mode, for one, takes the keys out of the holes, so writing a value and reading it back is no
    // fair test for them.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_btnReset", u"m_blEditingMode"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
    // The puzzle itself is checked without elements, so one hole, one key and one dependent hole
    // are made here to have something of each element type to check.
    MiniGameDriver full = Puzzle(1);
    Depends(full, 0, 0, 1.0f);
    testing_support::EditParamsConformanceOptions elements;
    elements.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(Hole(full, 0), elements);
    testing_support::ExpectEditParamsConformance(Key(full, 0), elements);
    testing_support::ExpectEditParamsConformance(*Hole(full, 0).m_arrDependentHoles.GetItems()[0], elements);
    EXPECT_EQ(Hole(full, 0).GetPropertyClassID(u"m_pGeomKey"), 0x300);
}

// Turning a hole by a step adds step * ratio to each hole that depends on it. With a step of pi/4,
// a ratio of 0.5 gives pi/8 and a ratio of -1 turns the dependent the other way. A hole naming
// itself gets its share once, pi/4 * 1.5, and does not set off a further round. An index outside
// the holes is skipped.
TEST(RotateKeys, ATurnMovesDependentsByTheirRatio) {
    struct Case {
        const char* what;
        int32_t dependent;
        float ratio;
        float hole0;
        float hole1;
    };
    const float q = kPi / 4.0f;
    const Case cases[] = {
        {"half", 1, 0.5f, q, kPi / 8.0f},
        {"backwards", 1, -1.0f, q, -q},
        {"self", 0, 0.5f, q * 1.5f, 0.0f},
        {"outside the holes", 7, 1.0f, q, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = Puzzle();
        Depends(play, 0, c.dependent, c.ratio);
        Of(play).TurnHole(0, Keys::kTurnStep);
        EXPECT_NEAR(Hole(play, 0).m_fAngle, c.hole0, 1e-6f);
        EXPECT_NEAR(Hole(play, 1).m_fAngle, c.hole1, 1e-6f);
        // Any of these turns restarts the timer, even the one whose dependent does not exist.
        EXPECT_FLOAT_EQ(Of(play).m_fTurnTimer, 0.0f);
    }
}

TEST(RotateKeys, KeysArePlacedInTheirOwnHoles) {
    MiniGameDriver play = Puzzle();
    play->Reset();
    Keys& keys = Of(play);
    ASSERT_EQ(keys.m_nPhase, Keys::kPlacing);
    ClickKey(play, 0);
    ASSERT_EQ(keys.m_nCarriedKey, 0);
    play.Click(kOrigin.x + 50.0f, kOrigin.y + 300.0f);  // empty board
    EXPECT_EQ(keys.m_nCarriedKey, 0) << "still carried";
    // The carried key follows the mouse in the puzzle's own coordinates, so the origin added here
    // is gone again in m_vCarry.
    play.MoveTo(kOrigin.x + 30.0f, kOrigin.y + 30.0f);
    EXPECT_EQ(Key(play, 0).m_vCarry, (CGVector2{30.0f, 30.0f}));
    ClickHole(play, 1);  // the wrong hole
    EXPECT_EQ(keys.m_nCarriedKey, -1);
    EXPECT_EQ(Key(play, 0).m_vCarry, Key(play, 0).m_vPos) << "sent home";
    EXPECT_FALSE(Hole(play, 1).m_blInserted);
    ClickKey(play, 0);
    // Leaving has the same effect on the carried key as a wrong hole: the hand is empty and the
    // key can be taken anew, as the loop below does.
    play.Leave(0.0f, 0.0f);
    EXPECT_EQ(keys.m_nCarriedKey, -1) << "leaving drops the key";
    for (int32_t i = 0; i < 2; ++i) {
        ClickKey(play, i);
        ClickHole(play, i);
        EXPECT_TRUE(Hole(play, i).m_blInserted);
        EXPECT_FALSE(Key(play, i).m_blVisible);
    }
    EXPECT_EQ(keys.m_nPhase, Keys::kRotating);
    // The holes already stand upright here, so an update could take the board for finished. The
    // step gives it the chance, and the puzzle must still wait for a turn.
    play.Step(0.1f);
    EXPECT_FALSE(keys.m_blSolved) << "placing the last key does not complete";
}

// A key dragged (pressed on, carried with the button held, let go) acts as
// a key clicked up and clicked down where the button is let go: over its
// own hole it goes in, over another hole it goes home, over no hole it
// stays carried.
TEST(RotateKeys, AKeyLetGoOverAHoleIsPutDownThere) {
    struct Case {
        const char* name;
        CGVector2 to;  // from the origin
        bool inserted;
        int32_t carried;
        // Empty for the key in its hole, which is no longer drawn on its own. The wrong hole
        // expects (0, 100), key 0's home; the empty board expects the point of release.
        std::optional<CGVector2> carry;  // where a key not in its hole is drawn
    };
    const Case cases[] = {
        {"its own hole", {0.0f, 0.0f}, true, -1, std::nullopt},
        {"another hole", {100.0f, 0.0f}, false, -1, CGVector2{0.0f, 100.0f}},
        {"the empty board", {50.0f, 300.0f}, false, 0, CGVector2{50.0f, 300.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MiniGameDriver play = Puzzle();
        play->Reset();
        Keys& keys = Of(play);
        // The drag begins at key 0's home, 100 below the first hole.
        play.Drag({kOrigin.x, kOrigin.y + 100.0f}, {kOrigin.x + c.to.x, kOrigin.y + c.to.y});
        EXPECT_EQ(Hole(play, 0).m_blInserted, c.inserted);
        EXPECT_EQ(Key(play, 0).m_blVisible, !c.inserted);
        EXPECT_FALSE(Hole(play, 1).m_blInserted);
        EXPECT_EQ(keys.m_nCarriedKey, c.carried);
        if (c.carry) {
            EXPECT_EQ(Key(play, 0).m_vCarry, *c.carry);
        }
        // Even the inserted key is just one of two, so the placing phase goes on in each case.
        EXPECT_EQ(keys.m_nPhase, Keys::kPlacing);
    }
}

// On a shuffled board a key dragged into its hole shows the hole's angle at
// once, and the board's first click turns it on from there by one step,
// once (the click's own release turns nothing more).
TEST(RotateKeys, ADraggedKeyShowsItsHolesAngleAndTurnsByOneStep) {
    // The three shuffle turns take hole 0 to -3 * pi/4. A shown angle still at 0 would therefore
    // stand out once the key is in.
    MiniGameDriver play = Puzzle(2, 3);
    Depends(play, 0, 1, 1.0f);
    play.NewGame(7);
    Keys& keys = Of(play);
    ASSERT_NEAR(Hole(play, 0).m_fAngle, -3.0f * kPi / 4.0f, 1e-5f) << "three shuffle turns back";
    for (int32_t i = 0; i < 2; ++i) {
        const Keys::CKeys& key = Key(play, i);
        const Keys::CKeyHole& hole = Hole(play, i);
        play.Drag({kOrigin.x + key.m_vPos.x, kOrigin.y + key.m_vPos.y},
                  {kOrigin.x + hole.m_vPos.x, kOrigin.y + hole.m_vPos.y});
        ASSERT_TRUE(hole.m_blInserted) << i;
        // Entering a hole sets the shown angle directly. If it stayed behind, the first turn would
        // start from the wrong angle and the key would jump.
        EXPECT_FLOAT_EQ(hole.m_fShown, hole.m_fAngle) << "the key stands at its hole's angle";
    }
    ASSERT_EQ(keys.m_nPhase, Keys::kRotating);
    const float before = Hole(play, 0).m_fAngle;
    ClickHole(play, 0);
    // From -3 * pi/4 one step leads to -pi/2; a second turn on the release would give -pi/4.
    EXPECT_NEAR(Hole(play, 0).m_fAngle, before + kPi / 4.0f, 1e-5f) << "one step for press and release";
    EXPECT_FLOAT_EQ(Hole(play, 0).m_fTurnStart, Hole(play, 0).m_fShown) << "the turn starts where the key stands";
    // Half of the 1.5 second rotate time. m_fAngle already holds the goal while m_fShown is on its
    // way there, at -5 * pi/8.
    play.Step(0.75f);
    EXPECT_NEAR(Hole(play, 0).m_fShown, before + kPi / 8.0f, 1e-5f) << "half a step half way";
}

TEST(RotateKeys, TurnsAnimateIgnoreClicksAndEditingTurnsBackAtOnce) {
    MiniGameDriver play = Puzzle();
    Depends(play, 0, 1, 1.0f);
    // Starting from the rotating phase makes the reset put every key into its hole, so the test
    // can turn holes without placing keys first.
    play.Set(u"m_blStartFromRotate", kv3test::BoolValue(true));
    play->Reset();
    Keys& keys = Of(play);
    ClickHole(play, 0);
    ASSERT_EQ(keys.m_nPhase, Keys::kTurning);
    play.Step(0.75f);
    EXPECT_NEAR(Hole(play, 1).m_fShown, kPi / 8.0f, 1e-5f) << "half way";
    // Had this click counted, hole 1 would stand at pi/2. It keeps the pi/4 it got as the
    // dependent of hole 0.
    ClickHole(play, 1);
    EXPECT_NEAR(Hole(play, 1).m_fAngle, kPi / 4.0f, 1e-6f) << "no click during a turn";
    // The two steps of 0.75 add up to the full 1.5 seconds, so the turn ends here and clicks count
    // again.
    play.Step(0.75f);
    EXPECT_EQ(keys.m_nPhase, Keys::kRotating);
    EXPECT_FLOAT_EQ(Hole(play, 1).m_fShown, Hole(play, 1).m_fAngle);

    play.Set(u"m_blEditingMode", kv3test::BoolValue(true));
    EXPECT_FALSE(Hole(play, 0).m_blInserted);
    // With editing on, a click turns back one step, from pi/4 to 0, and no animation follows. Hole
    // 0 is untouched, since the dependence runs from 0 to 1 and not the other way.
    ClickHole(play, 1);
    EXPECT_NEAR(Hole(play, 1).m_fAngle, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Hole(play, 1).m_fShown, Hole(play, 1).m_fAngle) << "at once";
    EXPECT_FLOAT_EQ(Hole(play, 1).m_fStartAngle, Hole(play, 1).m_fAngle);
    // Hole 0 was not clicked in editing mode, yet its start angle has become its turned angle:
    // editing makes the current angles the ones a reset returns to.
    EXPECT_NEAR(Hole(play, 0).m_fStartAngle, kPi / 4.0f, 1e-6f);
}

TEST(RotateKeys, CommandsSkipAndReset) {
    MiniGameDriver play = Puzzle();
    play.Set(u"m_blStartFromRotate", kv3test::BoolValue(true));
    play->Reset();
    ClickHole(play, 0);
    // Two seconds outlast the 1.5 second turn, so the commands below meet a board at rest.
    play.Step(2.0f);
    ASSERT_NEAR(Hole(play, 0).m_fAngle, kPi / 4.0f, 1e-6f);
    // The event is reported as processed although nothing changes, so the angle is what has to be
    // checked.
    EXPECT_TRUE(play.CommandText(u"reset_btn"));
    EXPECT_NEAR(Hole(play, 0).m_fAngle, kPi / 4.0f, 1e-6f) << "reset_btn does nothing";
    // The reset text is found whatever its case, while the skip text further down has to match
    // letter for letter.
    EXPECT_TRUE(play.CommandText(u"RESET"));
    EXPECT_FLOAT_EQ(Hole(play, 0).m_fAngle, 0.0f) << "back to the start angle";
    EXPECT_TRUE(play.CommandText(u"Skip_Btn"));
    EXPECT_EQ(play->m_nFlags & kLevObjCompletionFlags, 0u) << "skip is compared exactly";
    EXPECT_TRUE(play.Command(13));
    EXPECT_EQ(play->m_nFlags & kLevObjCompletionFlags, 0xC1u);
    EXPECT_FALSE(Key(play, 0).m_blVisible);
    // Unlike the toy puzzle in PuzzleSkeletonTest.cpp, this puzzle's Init leaves the completion
    // bits alone, so a reset after a win does not take the win back.
    play->Reset();
    EXPECT_EQ(play->m_nFlags & kLevObjCompletionFlags, 0xC1u) << "Init keeps the completion bits";
}

// The shuffle turns holes back by pi/4 a time. Seven turns leave -7 * pi/4. Eight make a full
// circle, which looks upright and would start the game solved, so a ninth follows and the angle is
// -9 * pi/4. The angle is kept as summed, not brought back into one circle.
TEST(RotateKeys, InitShufflesOnlyAnUprightBoardOfTwoOrMoreHoles) {
    struct Case {
        const char* what;
        int32_t holes;
        int32_t shuffle;
        float hole0;
    };
    const float q = kPi / 4.0f;
    const Case cases[] = {
        {"one hole", 1, 7, 0.0f},
        {"no holes", 0, 7, 0.0f},
        {"count 0", 2, 0, 0.0f},
        {"seven turns of hole 0", 2, 7, -7.0f * q},
        {"eight turns end upright: one more", 2, 8, -9.0f * q},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = Puzzle(c.holes, c.shuffle);
        // The seed is fixed so that the shuffle gives the same board on each run.
        MiniGameDriver::Seed(5);
        play->Reset();
        if (c.holes > 0) {
            EXPECT_NEAR(Hole(play, 0).m_fAngle, c.hole0, 1e-5f);
            // The shuffled angle also becomes the start angle, so a later reset returns to the
            // shuffled board and not to the upright one.
            EXPECT_FLOAT_EQ(Hole(play, 0).m_fStartAngle, Hole(play, 0).m_fAngle);
        }
        EXPECT_TRUE(Of(play).IsAligned(false) == (c.shuffle == 0 || c.holes < 2));
    }
    // A board that is not upright is not shuffled again.
    MiniGameDriver play = Puzzle(2, 7);
    // The first reset shuffles. The second finds a board that is not upright and must leave it, or
    // each reset would give the player a different puzzle.
    play->Reset();
    const float angle = Hole(play, 0).m_fAngle;
    play->Reset();
    EXPECT_FLOAT_EQ(Hole(play, 0).m_fAngle, angle);
}

TEST(RotateKeys, PlayedThroughSeededAndSkipped) {
    MiniGameDriver play = Puzzle(2, 7);
    // With a ratio of 1 hole 1 copies each turn of hole 0, in the shuffle as in play, so clicks on
    // hole 0 alone can bring both upright.
    Depends(play, 0, 1, 1.0f);
    play.NewGame(11);
    Keys& keys = Of(play);
    ASSERT_FALSE(keys.IsAligned(false));
    for (int32_t i = 0; i < 2; ++i) {
        ClickKey(play, i);
        ClickHole(play, i);
    }
    ASSERT_EQ(keys.m_nPhase, Keys::kRotating);
    int32_t turns = 0;
    // The bound of 16 ends the loop if the puzzle never gets solved, and the checks below then
    // fail instead of the test hanging.
    while (!keys.m_blSolved && turns < 16) {
        ClickHole(play, 0);
        // Four steps of 0.5 are 2 seconds, longer than one turn. A click during a turn would be
        // ignored and would still be counted in turns.
        play.Step(0.5f, 4);
        ++turns;
    }
    EXPECT_TRUE(keys.m_blSolved);
    EXPECT_EQ(turns, 7) << "seven back-turns of both holes need seven forward turns";
    EXPECT_EQ(play->m_nFlags & kLevObjCompletionFlags, 0xC1u);

    MiniGameDriver fresh = Puzzle(2, 7);
    fresh.NewGame(11);
    // Skipping straight from the shuffled board, with no key placed, puts the keys in and shows
    // the holes upright.
    fresh.Command(13);
    EXPECT_EQ(fresh->m_nFlags & kLevObjCompletionFlags, 0xC1u);
    EXPECT_TRUE(Hole(fresh, 1).m_blInserted);
    EXPECT_FLOAT_EQ(Hole(fresh, 1).m_fShown, 0.0f);
}

// The puzzle in the rotating phase with sounds and a turned hole whose
// angles were then made the start angles (so a load's reset keeps them).
MiniGameDriver Designed() {
    MiniGameDriver play = Puzzle();
    Depends(play, 0, 1, 0.5f);
    play.Set(u"m_strSndRotateKey", kv3test::StringValue(u"turn"));
    play.Set(u"m_blStartFromRotate", kv3test::BoolValue(true));
    play->Reset();
    ClickHole(play, 0);
    play.Step(2.0f);
    // Switching the editing mode on makes the turned angles the start angles: pi/4 for hole 0 and,
    // at half the ratio, pi/8 for hole 1. Switching it off returns the puzzle to play.
    play.Set(u"m_blEditingMode", kv3test::BoolValue(true));
    play.Set(u"m_blEditingMode", kv3test::BoolValue(false));
    return play;
}

TEST(RotateKeys, TheRecordRoundTripsAndALoadResets) {
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    // Loading resets the puzzle, so equal bytes also show that this reset changes nothing that is
    // recorded. That holds because the start angles were made equal to the angles.
    EXPECT_EQ(back.Record(), bytes);
    Keys& keys = Of(back);
    EXPECT_EQ(keys.m_nPhase, Keys::kRotating);
    EXPECT_EQ(eventtest::Narrow(keys.m_strSndRotateKey.GetText()), "turn");
    EXPECT_TRUE(Hole(back, 1).m_blInserted) << "the reset fills the holes";
    EXPECT_FALSE(Key(back, 1).m_blVisible);
    EXPECT_NEAR(Hole(back, 0).m_fAngle, kPi / 4.0f, 1e-6f);
    ASSERT_EQ(Hole(back, 0).m_arrDependentHoles.GetCount(), 1);
    EXPECT_FLOAT_EQ(Hole(back, 0).m_arrDependentHoles.GetItems()[0]->m_fRatio, 0.5f);
    // The record is cut at each shorter length, and every cut must be refused instead of giving a
    // half-filled puzzle. The counted pointer holds whatever is made until the answer is taken.
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
}

// A record of `version` with one hole (present) and no keys; the fields of
// later versions as the version has them.
std::vector<uint8_t> Versioned(int32_t version, int32_t holes = 1, int32_t ratios = 0) {
    RecordBuilder b;
    b.Int(kRotateKeysKind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    b.Int(version).Str(u"keys").Vec({1.0f, 2.0f, 3.0f});
    b.Float(-10.0f).Float(-10.0f).Float(10.0f).Float(10.0f).Float(0.0f);
    b.Int(3).Float(2.0f).Int(holes);
    // 0.5 is the hole's angle and 0.25 its start angle. They differ so that the test can tell a
    // hole that was reset from one that was just read.
    b.Int(1).Int(1).Float(5.0f).Float(6.0f).Float(0.5f).Float(0.25f).Int(0).Int(ratios);
    b.Int(0).Int(0).Int(0);  // three absent geometries
    b.Int(0);                // no keys
    // Later versions add their fields at the end: four sound names from 2, the phase from 3 and
    // the start-from-rotating flag from 4. Each condition must match the reader's, or the fields
    // after it would be read from the wrong place.
    if (version >= 2) b.Str(u"take").Str(u"back").Str(u"in").Str(u"turn");
    if (version >= 3) b.Int(1);
    if (version >= 4) b.Byte(true);
    return b.Bytes();
}

TEST(RotateKeys, VersionGatesAndRefusedCounts) {
    struct Case {
        int32_t version;
        const char* take;
        int32_t phase;
        bool fromRotate;
    };
    // Versions 1 and 2 carry no phase, so it stays at -1, no reset follows the load and the hole
    // keeps 0.5. From 3 on the record holds phase 1 and the load resets the hole to 0.25.
    const Case cases[] = {{1, "", -1, false}, {2, "take", -1, false}, {3, "take", 1, false}, {4, "take", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        MiniGameDriver play = MiniGameDriver::FromRecord(Versioned(c.version));
        ASSERT_TRUE(play);
        Keys& keys = Of(play);
        EXPECT_EQ(eventtest::Narrow(keys.m_strSndTakeKey.GetText()), c.take);
        EXPECT_EQ(keys.m_nPhase, c.phase);
        EXPECT_EQ(keys.m_blStartFromRotate, c.fromRotate);
        ASSERT_EQ(keys.m_arrHoles.GetCount(), 1);
        EXPECT_FLOAT_EQ(Hole(play, 0).m_fAngle, c.phase == 1 ? 0.25f : 0.5f) << "phase 1 resets to the start angle";
        EXPECT_EQ(Hole(play, 0).m_vPos, (CGVector2{5.0f, 6.0f}));
    }
    // A negative count, one far beyond what the bytes could fill, and one just a single element
    // too high must all be refused.
    for (int32_t holes : {-1, 65537, 2}) EXPECT_FALSE(MiniGameDriver::FromRecord(Versioned(4, holes))) << holes;
    for (int32_t ratios : {-1, 65537, 1}) EXPECT_FALSE(MiniGameDriver::FromRecord(Versioned(4, 1, ratios))) << ratios;
}

TEST(RotateKeys, TheStateGoesToTwoStreamsAndHidesTheKeysOfFilledHoles) {
    MiniGameDriver play = Designed();
    play->m_nStatePos = 0;
    auto save = [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); };
    testing_support::ExpectStateRoundTrip(save, [](CGFile& stateIn, CGFile& secondIn, CGFile& stateOut,
                                                   CGFile& secondOut) {
        int32_t kind = 0;
        // The saved state begins with the four bytes of the kind, and LoadState expects to start
        // behind them, so they are read off first.
        stateIn.Read(&kind, 4);
        MiniGameDriver copy(kRotateKeysKind);
        const bool read = copy->LoadState(&stateIn, &secondIn, kv3test::DevicelessRenderer(), nullptr, false);
        // A failed load may leave no keys or holes to look at, so read is tested first in each
        // condition and the elements are touched only after it.
        EXPECT_TRUE(read && !Key(copy, 0).m_blVisible && Hole(copy, 0).m_blInserted);
        EXPECT_TRUE(read && Hole(copy, 0).m_Geometry[Keys::kNormal]) << "the geometry from the second stream";
        return read && copy->SaveState(&stateOut, &secondOut);
    });
    const testing_support::StateBytes bytes = testing_support::StateRecordBytes(save);
    // Cuts are made in both streams: a state is good only if each of them is whole.
    testing_support::ExpectEveryStateCutFails(bytes.first, bytes.second, [](CGFile& state, CGFile& second) {
        int32_t kind = 0;
        state.Read(&kind, 4);
        MiniGameDriver copy(kRotateKeysKind);
        return copy->LoadState(&state, &second, kv3test::DevicelessRenderer(), nullptr, false);
    });
}

// A state saved after a turn, or in the middle of one, comes back with the
// turned angles, every key in its hole and the turn able to end.
TEST(RotateKeys, ALoadedStateKeepsTheTurnedAngles) {
    // After 2 seconds the turn is over; after 0.5 it is a third of the way, and the state is saved
    // with the timer still running.
    for (float seconds : {2.0f, 0.5f}) {
        SCOPED_TRACE(seconds);
        MiniGameDriver play = Designed();
        ClickHole(play, 1);
        play.Step(seconds);
        // Hole 1 goes from pi/8 to 3 * pi/8 while its start angle stays behind. Without this gap a
        // load that wrongly fell back to the start angles would go unnoticed.
        ASSERT_GT(std::fabs(Hole(play, 1).m_fAngle - Hole(play, 1).m_fStartAngle), 0.1f);
        const testing_support::StateBytes saved = testing_support::StateRecordBytes(
            [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); });
        // The copy starts as a bare puzzle of this kind, so its holes, keys and angles all come
        // from the saved state.
        MiniGameDriver copy = kv3test::GameFromState(saved, kRotateKeysKind, kv3test::DevicelessRenderer());
        ASSERT_TRUE(copy);
        for (int32_t i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(Hole(copy, i).m_fAngle, Hole(play, i).m_fAngle) << i;
            EXPECT_TRUE(Hole(copy, i).m_blInserted) << i;
            EXPECT_FALSE(Key(copy, i).m_blVisible) << i;
        }
        // Long enough to finish a turn that was saved part way. If the timer were lost, the copy
        // could stay in the turning phase, where clicks are ignored.
        copy.Step(2.0f);
        EXPECT_EQ(Of(copy).m_nPhase, Keys::kRotating);
    }
}

}  // namespace
}  // namespace KV3::rotatekeystest
