// The dice game: "start" rolling a turn, the draw order, ties, the
// arranged turns after two losses, the frame's variables, the number
// places, the step timer, the area, records and properties.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/tiles/CGGameDiceLevelObject.h"
#include "foundation/StrFunctions.h"
#include "platform/os/Random.h"
#include "render/CGImgFontR.h"
#include "scene/CGLevel.h"
#include "scene/IGResourceHolder.h"
#include "scene/CGBasicLogicVariable.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tiles/MechanismTestSupport.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using mechtest::Held;
using objtest::FakeFrame;

// Both rects are 20 high, the line height used without a font, so the numbers have no spare height
// to be scattered in and their places stay fixed unless a test enlarges a rect.
Held<CGGameDiceLevelObject> NewDice() {
    Held<CGGameDiceLevelObject> dice(new CGGameDiceLevelObject());
    dice->m_rcUser = {0.0f, 0.0f, 100.0f, 20.0f, 0.0f};
    dice->m_rcComp = {0.0f, 100.0f, 100.0f, 120.0f, 0.0f};
    return dice;
}

int32_t UserSum(const CGGameDiceLevelObject& dice) { return dice.m_nUserDice1 + dice.m_nUserDice2; }
int32_t CompSum(const CGGameDiceLevelObject& dice) { return dice.m_nCompDice1 + dice.m_nCompDice2; }

// The next four values of the generator from a seed.
std::vector<int32_t> Draws(uint32_t seed) {
    // Seeding restarts the sequence, and the four draws move it on. A test that wants Roll to meet
    // the same values must seed again with the same number just before rolling.
    plat::Random::Seed(seed);
    std::vector<int32_t> values;
    for (int32_t i = 0; i < 4; ++i) values.push_back(plat::Random::Next());
    return values;
}

TEST(CGGameDiceLevelObjectTest, ANewGameIsIdleAndHasNoCompletionBits) {
    // 21 is the creation number that also opens a saved record; GetClassID answers with 0x446
    // instead.
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(21));
    auto* dice = dynamic_cast<CGGameDiceLevelObject*>(made.get());
    ASSERT_NE(dice, nullptr);
    EXPECT_EQ(dice->GetClassID(), 0x446);
    EXPECT_EQ(Narrow(dice->GetName()), "game_dice_");
    EXPECT_EQ(dice->m_nFlags, 0x200000D6u);
    EXPECT_EQ(dice->m_nAvailableFlags, 0x200000D6u);
    EXPECT_EQ(dice->m_vPos, (CGVector3{100.0f, 100.0f, 100.0f}));
    EXPECT_EQ(dice->m_nStep, CGGameDiceLevelObject::kIdle);
    EXPECT_FALSE(dice->CapturesMouse());
}

// The game takes its four values in the order player, player, computer, computer, and each becomes
// a face from 1 to 6 by modulo 6 plus 1. Any other draw in between would shift the dice after it
// and fail this test.
TEST(CGGameDiceLevelObjectTest, AnOrdinaryTurnDrawsPlayerThenComputerDice) {
    // A seed whose four draws make no tie.
    uint32_t seed = 1;
    std::vector<int32_t> r;
    for (;; ++seed) {
        r = Draws(seed);
        // The 1 added to each die is left out because it adds 2 to both sums and cannot change
        // whether they are equal. About one roll in nine ties, so the search ends after a few
        // seeds.
        if (r[0] % 6 + r[1] % 6 != r[2] % 6 + r[3] % 6) break;
    }
    Held<CGGameDiceLevelObject> dice = NewDice();
    plat::Random::Seed(seed);
    dice->Roll();
    EXPECT_EQ(dice->m_nUserDice1, r[0] % 6 + 1);
    EXPECT_EQ(dice->m_nUserDice2, r[1] % 6 + 1);
    EXPECT_EQ(dice->m_nCompDice1, r[2] % 6 + 1);
    EXPECT_EQ(dice->m_nCompDice2, r[3] % 6 + 1);
    ASSERT_EQ(dice->TurnCount(), 1);
    // A turn is stored as 1 when the player won it and 0 when the computer did.
    EXPECT_EQ(dice->m_arrTurnResults.GetItems()[0], UserSum(*dice) > CompSum(*dice) ? 1 : 0);
}

// A tie is broken by changing one die by one. 3+4 against 5+2 becomes 3+5, so the player wins 8 to
// 7. When the player's second die is already 6 it cannot go up, so a computer die goes down: 3+6
// against 5+4 becomes 9 to 8. If the computer's first die is 1, its second gives way instead.
TEST(CGGameDiceLevelObjectTest, TiesGoToThePlayer) {
    struct SCase {
        const char* what;
        // A plain function pointer is enough here, since the lambdas in the rows capture nothing.
        bool (*matches)(const std::vector<int32_t>&);
        int32_t user2, comp1, comp2;
    };
    // d(i) is the value die i would show before the tie is broken.
    const SCase cases[] = {
        {"player's second die below 6 goes up",
         [](const std::vector<int32_t>& d) { return d[1] < 6 && d[0] + d[1] == d[2] + d[3]; }, 1, 0, 0},
        {"computer's first die above 1 goes down",
         [](const std::vector<int32_t>& d) { return d[1] == 6 && d[2] > 1 && d[0] + d[1] == d[2] + d[3]; }, 0, -1,
         0},
        {"computer's second die goes down",
         [](const std::vector<int32_t>& d) { return d[1] == 6 && d[2] == 1 && d[0] + d[1] == d[2] + d[3]; }, 0, 0,
         -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t seed = 1;
        std::vector<int32_t> d;
        // The bound keeps an unlucky search from running forever. The third row is the rare one:
        // with a second die of 6 against a first die of 1, a tie is possible only as 1+6 against
        // 1+6, one roll in 1296.
        for (; seed < 2000000; ++seed) {
            d = Draws(seed);
            for (int32_t& v : d) v = v % 6 + 1;
            if (c.matches(d)) break;
        }
        // The loop can also end by running out of seeds, with the last failed draw left in d, so
        // the match is checked again before d is used.
        ASSERT_TRUE(c.matches(d)) << "no seed found";
        Held<CGGameDiceLevelObject> dice = NewDice();
        plat::Random::Seed(seed);
        dice->Roll();
        EXPECT_EQ(dice->m_nUserDice2, d[1] + c.user2);
        EXPECT_EQ(dice->m_nCompDice1, d[2] + c.comp1);
        EXPECT_EQ(dice->m_nCompDice2, d[3] + c.comp2);
        EXPECT_EQ(dice->m_nUserWins, 1);
    }
}

// The arranged first die is drawn from 2 to 6. The player then has at least 2+1=3, which leaves
// room for a lower computer sum even though both computer dice must show 1 or more.
TEST(CGGameDiceLevelObjectTest, AfterTwoLossesEveryTurnIsArrangedForThePlayer) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Held<CGGameDiceLevelObject> dice = NewDice();
        // Two zeros are two lost turns, put straight into the history so that the first Roll is
        // already an arranged one.
        dice->m_arrTurnResults.AppendValue(0);
        dice->m_arrTurnResults.AppendValue(0);
        const std::vector<int32_t> r = Draws(seed);
        plat::Random::Seed(seed);
        for (int32_t turn = 0; turn < 3; ++turn) {
            dice->Roll();
            EXPECT_GT(UserSum(*dice), CompSum(*dice));
            EXPECT_GE(dice->m_nUserDice1, 2);
            EXPECT_GE(dice->m_nCompDice1, 1);
            EXPECT_GE(dice->m_nCompDice2, 1);
            // The seed's known draws can be matched to dice in the first turn alone; later turns
            // start from wherever the generator then stands.
            if (turn == 0) {
                EXPECT_EQ(dice->m_nUserDice1, r[0] % 5 + 2);
                EXPECT_EQ(dice->m_nUserDice2, r[1] % 6 + 1);
            }
        }
        EXPECT_EQ(dice->m_nUserWins, 3);
        EXPECT_EQ(dice->TurnCount(), 5) << "L, L, W, W, W";
        // Three wins close the match, so a further Roll must leave the history at five turns.
        dice->Roll();
        EXPECT_EQ(dice->TurnCount(), 5) << "no roll after the third win";
    }
}

// Two losses are the most a match can hold, since the turns after them go to the player. With
// three wins needed, the longest match has five turns, such as W, L, L, W, W.
TEST(CGGameDiceLevelObjectTest, EveryMatchEndsWithinFiveTurnsAndSetsTheVariables) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Held<FakeFrame> frame(new FakeFrame(u"Hall"));
        Held<CGBasicLogicVariable> won(CGBasicLogicVariable::CreateByKind(CGBasicLogicVariable::kPlain));
        Held<CGBasicLogicVariable> lost(CGBasicLogicVariable::CreateByKind(CGBasicLogicVariable::kPlain));
        // The name final is legal for a variable: the word has a special meaning in C++ only in
        // certain places of a class or virtual function declaration.
        Held<CGBasicLogicVariable> final(CGBasicLogicVariable::CreateByKind(CGBasicLogicVariable::kPlain));
        won->m_strName.Assign(u"var_won");
        lost->m_strName.Assign(u"var_lost");
        final->m_strName.Assign(u"var_final");
        for (auto* variable : {won.get(), lost.get(), final.get()}) frame->AddVariable(variable);
        Held<CGGameDiceLevelObject> dice = NewDice();
        // The variables are named by string and belong to the frame, so the dice need the frame
        // before the first "start".
        dice->SetFrame(frame.get());
        dice->m_strUserWinVarName.Assign(u"var_won");
        dice->m_strCompWinVarName.Assign(u"var_lost");
        dice->m_strFinalVarName.Assign(u"var_final");
        plat::Random::Seed(seed);
        bool sawLoss = false;
        // The second condition stops a match that fails to end. Six turns would leave the loop and
        // then fail the limit of five below, instead of hanging the test.
        while (dice->m_nUserWins < 3 && dice->TurnCount() < 6) {
            // The variable is cleared before each turn, so a true value afterwards must come from
            // that turn and not from an earlier one.
            final->SetValue(false);
            ASSERT_TRUE(mechtest::SendText(*dice, u"start"));
            const bool turnWon = dice->m_arrTurnResults.GetItems()[dice->TurnCount() - 1] != 0;
            EXPECT_EQ(final->GetValue(), dice->m_nUserWins == 3);
            sawLoss = sawLoss || !turnWon;
        }
        EXPECT_LE(dice->TurnCount(), 5);
        EXPECT_EQ(dice->m_nUserWins, 3);
        EXPECT_TRUE(won->GetValue());
        // This variable is not cleared between turns, so one loss anywhere in the match must leave
        // it true to the end.
        EXPECT_EQ(lost->GetValue(), sawLoss);
        dice->CleanUp();
    }
}

TEST(CGGameDiceLevelObjectTest, OnlyStartIsUsedAndTheStepTimerShowsTheComputerLater) {
    Held<CGGameDiceLevelObject> dice = NewDice();
    dice->m_fDelayAfterFirstStep = 1.0f;
    EXPECT_FALSE(mechtest::SendText(*dice, u"skip_btn")) << "neither used nor passed on";
    EXPECT_FALSE(mechtest::SendCommand(*dice, 13)) << "no skip";
    EXPECT_EQ(dice->TurnCount(), 0);
    // An empty text counts as "start". The turn is rolled and entered in the history at once,
    // while the step still shows the player's dice; the timer delays the showing, not the result.
    EXPECT_TRUE(mechtest::SendText(*dice, u""));
    EXPECT_EQ(dice->m_nStep, CGGameDiceLevelObject::kUserShown);
    EXPECT_EQ(dice->TurnCount(), 1);
    int32_t frame = 0;
    // Two updates of 0.6 pass the delay of 1.0, yet the step stays. The update that uses up the
    // time does not change the step; the next one finds the timer run out and does, however short
    // it is.
    dice->Update(++frame, 0.6f);
    dice->Update(++frame, 0.6f);
    EXPECT_EQ(dice->m_nStep, CGGameDiceLevelObject::kUserShown);
    dice->Update(++frame, 0.01f);
    EXPECT_EQ(dice->m_nStep, CGGameDiceLevelObject::kBothShown) << "the first update after the timer ran out";

    // After the third win "start" only restarts the timer.
    dice->m_nUserWins = 3;
    EXPECT_TRUE(mechtest::SendText(*dice, u"start"));
    EXPECT_EQ(dice->TurnCount(), 1);
    EXPECT_EQ(dice->m_nStep, CGGameDiceLevelObject::kUserShown);
    EXPECT_FLOAT_EQ(dice->m_fStepTimer, 1.0f);
    dice->Reset();
    EXPECT_EQ(dice->TurnCount(), 0);
    EXPECT_EQ(dice->m_nStep, CGGameDiceLevelObject::kIdle);
    EXPECT_EQ(dice->m_nUserWins, 0);
}

// Numbers stand at a quarter and three quarters of the rect's width. For the player's rect, 100 by
// 20, that gives x 25 and 75, and y 5 and 15, which is the centre 10 less and plus 5.
TEST(CGGameDiceLevelObjectTest, NumbersSitAQuarterAboveAndBelowTheCentreOfALowRect) {
    Held<CGGameDiceLevelObject> dice = NewDice();
    // This rect is 60 high; less the line height of 20, it leaves 40 units in which the computer's
    // numbers are placed at random.
    dice->m_rcComp = {10.0f, 100.0f, 50.0f, 160.0f, 0.0f};
    plat::Random::Seed(11);
    dice->Roll();
    // The player's rect is 20 high, the line height without a font.
    EXPECT_EQ(dice->m_vDicePos[0], (CGVector3{25.0f, 5.0f, 0.0f}));
    EXPECT_EQ(dice->m_vDicePos[1], (CGVector3{75.0f, 15.0f, 0.0f}));
    // The computer's rect leaves 40 units: a number's y is top + 10 + [0, 40).
    for (int32_t i : {2, 3}) {
        EXPECT_GE(dice->m_vDicePos[i].y, 110.0f);
        EXPECT_LT(dice->m_vDicePos[i].y, 150.0f);
        // The random part is a whole number, so y has no fraction here.
        EXPECT_EQ(dice->m_vDicePos[i].y, static_cast<float>(static_cast<int32_t>(dice->m_vDicePos[i].y)));
    }
    EXPECT_FLOAT_EQ(dice->m_vDicePos[2].x, 20.0f);
    EXPECT_FLOAT_EQ(dice->m_vDicePos[3].x, 40.0f);
}

// The ten mark rects are left at zero, and joining them pulls the corner to the object's origin.
// The union of (0, 0), the player's rect and the computer's rect reaches (60, 70), which at
// position (100, 100) gives 100 to 160 and 100 to 170. The z of 102 is the position's 100 plus the
// player's rect's 2.
TEST(CGGameDiceLevelObjectTest, TheAreaJoinsEveryRectIncludingEmptyOnes) {
    Held<CGGameDiceLevelObject> dice = NewDice();
    dice->m_rcUser = {10.0f, 10.0f, 30.0f, 20.0f, 2.0f};
    dice->m_rcComp = {40.0f, 50.0f, 60.0f, 70.0f, 0.0f};
    CGRect rect;
    ASSERT_TRUE(dice->GetRect(rect, true));
    EXPECT_EQ(rect, (CGRect{100.0f, 100.0f, 160.0f, 170.0f, 102.0f})) << "zero mark rects reach the origin";
    float z = -1.0f;
    // This point lies in neither dice rect; it is hit because the test uses the joined area.
    EXPECT_TRUE(dice->HitTest(100.0f, 100.0f, &z));
    EXPECT_FLOAT_EQ(z, 100.0f);
    EXPECT_FALSE(dice->HitTest(160.5f, 120.0f, nullptr));
}

// A dice record of the version with the turn count `turns` (and at most
// eight results written), step `step` and `wins` won turns.
std::vector<uint8_t> OldDice(int32_t version, int32_t turns, int32_t step, int32_t wins = 1) {
    RecordBuilder b;
    b.Int(21);
    objtest::WriteCommonFields(b, 38);
    b.Int(version).Str(u"dice").Vec({1.0f, 2.0f, 3.0f});
    b.Str(u"font").Str(u"var_final").Str(u"var_won").Str(u"var_lost").Str(u"marks.png").Float(0.5f);
    // Twelve rects: the player's, the computer's and the ten mark rects.
    for (int32_t rect = 0; rect < 12; ++rect) b.Float(1.0f).Float(2.0f).Float(3.0f).Float(4.0f).Float(0.0f);
    // Version 1 ends after the rects. The state of a running match follows from version 2 on, so
    // an older record loads as an idle game without turns.
    if (version >= 2) {
        b.Int(turns);
        // The stated count is written as given, but at most eight results follow, so a huge count
        // does not build a huge record. The 7 tests that a non-zero result is read back as 1.
        for (int32_t i = 0; i < turns && i < 8; ++i) b.Int(i % 2 == 0 ? 7 : 0);
        b.Int(step).Float(0.25f).Int(wins).Int(1).Int(2).Int(3).Int(4);
        for (int32_t i = 0; i < 4; ++i) b.Vec({5.0f, 6.0f, 0.0f});
        b.Str(u"4");
    }
    return b.Bytes();
}

TEST(CGGameDiceLevelObjectTest, RecordsAtEachVersionAndTheirRefusals) {
    Held<CGGameDiceLevelObject> old = mechtest::ReadBack<CGGameDiceLevelObject>(OldDice(1, 0, 0));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(Narrow(old->m_strFinalVarName.GetText()), "var_final");
    EXPECT_EQ(old->m_arrCheckRects[9], (CGRect{1.0f, 2.0f, 3.0f, 4.0f, 0.0f}));
    EXPECT_EQ(old->TurnCount(), 0);
    EXPECT_EQ(old->m_nStep, CGGameDiceLevelObject::kIdle);

    Held<CGGameDiceLevelObject> played = mechtest::ReadBack<CGGameDiceLevelObject>(OldDice(2, 3, 2, 2));
    ASSERT_NE(played, nullptr);
    ASSERT_EQ(played->TurnCount(), 3);
    EXPECT_EQ(played->m_arrTurnResults.GetItems()[0], 1) << "any non-zero value is a won turn";
    EXPECT_EQ(played->m_nStep, 2);
    EXPECT_EQ(played->m_nCompDice2, 4);
    EXPECT_EQ(played->m_nUserWins, 2);

    struct SCase {
        const char* what;
        int32_t version, turns, step, wins;
    };
    // Each row breaks one rule for the stored match: at most five turns, a step from 0 to 2, and
    // wins between 0 and the turn count. The version 3 row has an otherwise acceptable state, so
    // its number alone must be refused.
    const SCase refused[] = {
        {"six turns", 2, 6, 1, 1},       {"huge turn count", 2, 0x7FFFFFFF, 1, 1}, {"step 3", 2, 1, 3, 1},
        {"step -1", 2, 1, -1, 1},        {"version 3", 3, 0, 0, 0},               {"more wins than turns", 2, 3, 1, 4},
        {"negative wins", 2, 3, 1, -1}, {"the lowest wins", 2, 3, 1, INT32_MIN},
    };
    for (const SCase& c : refused) {
        EXPECT_EQ(mechtest::ReadBack<CGGameDiceLevelObject>(OldDice(c.version, c.turns, c.step, c.wins)), nullptr)
            << c.what;
    }

    plat::Random::Seed(8);
    Held<CGGameDiceLevelObject> dice = NewDice();
    // Two starts in a row roll two turns, without waiting for the first turn's timer. The saved
    // history is then not empty, and the dice and their places hold real values to compare.
    mechtest::SendText(*dice, u"start");
    mechtest::SendText(*dice, u"start");
    mechtest::ExpectRoundTrip(*dice);
    mechtest::ExpectCutRecordsRefused(objtest::SaveBytes(*dice));
    const mechtest::SavedState saved = mechtest::SaveStateOf(*dice);
    EXPECT_EQ(saved.second, (std::vector<uint8_t>{1, 0, 0, 0}));
    Held<CGGameDiceLevelObject> back = mechtest::StateBack<CGGameDiceLevelObject>(saved);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->TurnCount(), 2);
    EXPECT_EQ(back->m_nUserDice1, dice->m_nUserDice1);
    EXPECT_EQ(back->m_vDicePos[3], dice->m_vDicePos[3]);
    mechtest::ExpectCutStatesRefused(saved.state);
}

// The level's font source: one font by the name "numbers".
class NumbersFont final : public IGResourceHolder {
public:
    CGImgFontR* GetFont(const char16_t* name) override {
        if (Str_Compare(name, u"numbers") != 0) return nullptr;
        // The caller receives a reference of its own to release, so one is added first; without
        // it, dropping the font would take away the reference m_pFont holds.
        m_pFont->AddRef();
        return m_pFont.get();
    }
    const char16_t* Localize(const char16_t* key) override { return key; }
    const char16_t* LookupString(const char16_t*) override { return nullptr; }
    bool GetInt(const char16_t*, int32_t&) override { return false; }

    Held<CGImgFontR> m_pFont{new CGImgFontR()};
};

// Naming the font takes it from the level, as the other number games do;
// another name lets it go.
TEST(CGGameDiceLevelObjectTest, TheFontNameTakesTheLevelsFont) {
    // The dice reach the font through a chain, from frame to level to resource holder, so the
    // links are set up before the frame is given to the dice.
    Held<NumbersFont> fonts(new NumbersFont());
    Held<CGLevel> level(new CGLevel());
    level->SetResourceHolder(fonts.get());
    Held<FakeFrame> frame(new FakeFrame(u"Hall"));
    frame->SetLevel(level.get());
    Held<CGGameDiceLevelObject> dice = NewDice();
    CEditParamValue name;
    name.SetString(u"numbers");
    // The name is accepted even when no font can be fetched. Setting the same name again, once the
    // frame is there, does the fetch.
    EXPECT_TRUE(dice->SetProperty(u"m_strFontName", name));
    EXPECT_EQ(dice->m_pFont.Peek(), nullptr) << "without a frame nothing is taken";
    dice->SetFrame(frame.get());
    EXPECT_TRUE(dice->SetProperty(u"m_strFontName", name));
    EXPECT_EQ(dice->m_pFont.Peek(), fonts->m_pFont.get());
    // A name the holder does not know yields null, which replaces the font held so far; the old
    // one is not kept as a fallback.
    name.SetString(u"missing");
    EXPECT_TRUE(dice->SetProperty(u"m_strFontName", name));
    EXPECT_EQ(dice->m_pFont.Peek(), nullptr);
    dice->CleanUp();
    frame->SetLevel(nullptr);
    level->SetResourceHolder(nullptr);
}

TEST(CGGameDiceLevelObjectTest, PropertiesListTheDiceBlock) {
    Held<CGGameDiceLevelObject> dice = NewDice();
    // The inherited properties fill 0 to 41, and the dice block fills 42 to 62. Its ten mark rects
    // start at 52 and end at 61, just before the closing marker.
    ASSERT_EQ(dice->GetPropertyCount(), 63);
    EXPECT_EQ(Narrow(dice->GetPropertyName(42)), "GameDice Level Object");
    EXPECT_EQ(Narrow(dice->GetPropertyName(52)), "m_arrCheckRects_0");
    // The mark rects share one array. Index 5 is where the computer's marks begin, so its caption
    // counts from 0 again.
    EXPECT_EQ(Narrow(dice->GetPropertyCaption(u"m_arrCheckRects_5")), "CompCheckRect_0");
    EXPECT_EQ(Narrow(dice->GetPropertyName(62)), "__GameDice Level Object");
    CEditParamValue value;
    value.SetRect({1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
    EXPECT_TRUE(dice->SetProperty(u"m_arrCheckRects_7", value));
    EXPECT_EQ(dice->m_arrCheckRects[7], (CGRect{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    value.SetInt(3);
    EXPECT_FALSE(dice->SetProperty(u"m_arrCheckRects_7", value)) << "another tag is refused";
    ASSERT_TRUE(dice->GetProperty(u"m_strTexFilename", value));
    EXPECT_EQ(value.m_nType, nEPT_FileName);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*dice, options);
}

}  // namespace
}  // namespace KV3
