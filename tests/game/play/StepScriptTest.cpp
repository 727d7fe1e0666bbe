// The step script read against a player's place in it.
#include <gtest/gtest.h>

#include "foundation/CStrLocTable.h"
#include "game/play/CStepScript.h"
#include "game/profiles/CUserProfile.h"
#include "tests/support/Counted.h"

namespace {

// Checks how a step script turns a table of keys and a player's profile into the current step, its
// data and the next step. The fixture fills one table with main steps 0 to 2 and bonus steps 100
// and 101. Script() joins that table to the shared profile and a callback that counts writes. A
// script reads the profile afresh on each call, so a test can change a profile field and see the
// same script answer differently.
class StepScriptTest : public testing::Test {
protected:
    StepScriptTest() : table(new KV3::CStrLocTable()) {
        // One entry has to spell out std::pair, because the list's element type is deduced from it
        // and the bare braces give none. The counts are ends, not last steps: 3 allows steps 0 to
        // 2, and 102 allows 100 and 101.
        for (auto [key, value] : {std::pair{u"se_num_steps", u"3"}, {u"ce_num_steps", u"102"},
                                  {u"0_step_cmd", u"level"}, {u"0_step_data", u"levels\\a.lvl"},
                                  {u"1_step_cmd", u"x_movie_x"}, {u"1_step_data", u"12"},
                                  {u"1_step_maxbook", u"4"}, {u"2_step_cmd", u"se_game_over"},
                                  {u"100_step_cmd", u"book"}, {u"101_step_cmd", u"ce_game_over"}}) {
            table->SetString(key, value);
        }
    }
    CStepScript Script(CUserProfile* who) {
        // The callback captures the fixture, so a script must not outlive its test. It returns
        // true on each call here.
        return CStepScript(table.get(), who, [this] { return ++writes > 0; });
    }
    kv3test::Counted<KV3::CStrLocTable> table;
    CUserProfile profile;
    int32_t writes = 0;
};

// The order of commands decides, not the place in the text: "movie level" holds both words and
// gives kLevel. Letter case counts, so "LEVEL" matches nothing.
TEST_F(StepScriptTest, CommandsMatchBySubstringInTableOrder) {
    const struct {
        const char16_t* value;
        int32_t command;
    } cases[] = {
        {u"level", CStepScript::kLevel},         {u"play_movie_now", CStepScript::kMovie},
        {u"movie level", CStepScript::kLevel},   {u"book", CStepScript::kBook},
        {u"next", CStepScript::kNext},           {u"loading_screen", CStepScript::kLoadingScreen},
        {u"survey_complete", CStepScript::kSurveyComplete},
        {u"se_game_over", CStepScript::kMainGameOver}, {u"ce_game_over", CStepScript::kBonusGameOver},
        {u"LEVEL", CStepScript::kNone},          {u"", CStepScript::kNone},
        {nullptr, CStepScript::kNone},
    };
    for (const auto& c : cases) EXPECT_EQ(CStepScript::MatchCommand(c.value), c.command);
}

TEST_F(StepScriptTest, StepsOfBothChaptersWrapAndWriteTheProfile) {
    CStepScript script = Script(&profile);
    EXPECT_EQ(script.GetStepCommand(), CStepScript::kLevel);
    EXPECT_STREQ(reinterpret_cast<const char*>(script.GetStepData()), reinterpret_cast<const char*>(u"levels\\a.lvl"));
    EXPECT_EQ(script.GetStepDataInt(), -1);
    EXPECT_EQ(script.NextStep(), 1);
    EXPECT_EQ(script.GetStepCommand(), CStepScript::kMovie);
    EXPECT_EQ(script.GetStepDataInt(), 12);
    EXPECT_EQ(script.NextStep(), 2);
    // Step 2 is the last below se_num_steps=3, so the next one wraps to 0.
    EXPECT_EQ(script.NextStep(), 0);
    EXPECT_EQ(writes, 3);
    profile.m_bBonusChapter = true;
    EXPECT_EQ(script.GetStepCommand(), CStepScript::kBook);
    EXPECT_EQ(script.NextStep(), 101);
    EXPECT_EQ(script.GetStepCommand(), CStepScript::kBonusGameOver);
    EXPECT_EQ(script.NextStep(), 100);
    // The bonus chapter moves its own step, so the main one stays where its wrap left it.
    EXPECT_EQ(profile.m_nMainStep, 0);
    profile.m_nBonusStep = 7;
    EXPECT_EQ(script.GetStepCommand(), CStepScript::kNone);
}

TEST_F(StepScriptTest, WithoutPlayerOrScriptNothingIsFound) {
    for (CStepScript script : {Script(nullptr), CStepScript(nullptr, &profile, nullptr)}) {
        EXPECT_EQ(script.StepNumber(), -1);
        EXPECT_EQ(script.GetStepCommand(), CStepScript::kNone);
        EXPECT_EQ(script.GetStepData(), nullptr);
        EXPECT_EQ(script.GetStepDataInt(), -1);
        EXPECT_EQ(script.GetStepMaxBook(), -1);
        EXPECT_EQ(script.NextStep(), -1);
    }
    EXPECT_EQ(Script(nullptr).RaiseBookLimit(3), -1);
    EXPECT_EQ(writes, 0);
}

TEST_F(StepScriptTest, TheBookLimitOnlyRises) {
    CStepScript script = Script(&profile);
    profile.m_bookProgress.m_nLimit = 2;
    EXPECT_EQ(script.GetStepMaxBook(), 2) << "absent: the profile's limit";
    profile.m_nMainStep = 1;
    EXPECT_EQ(script.GetStepMaxBook(), 4);
    profile.m_bookProgress.m_nLimit = 6;
    EXPECT_EQ(script.GetStepMaxBook(), 6) << "a smaller value never lowers it";
    EXPECT_EQ(script.RaiseBookLimit(5), 6);
    // Neither reading the limit nor raising it to 5, below the 6 held, writes the profile.
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(script.RaiseBookLimit(8), 8);
    EXPECT_EQ(profile.m_bookProgress.m_nLimit, 8);
    EXPECT_EQ(writes, 1);
}

// -1 is the answer for text that is not wholly a number, including a leading space, a trailing
// letter or a value too large for 32 bits.
TEST(StepScriptDecimal, OnlyWholeDecimalNumbersCount) {
    const struct {
        const char16_t* text;
        int32_t value;
    } cases[] = {{u"0", 0},     {u"17", 17}, {u"-3", -3},   {u"x", -1},           {u"4x", -1},
                 {u"", -1},     {nullptr, -1}, {u"-", -1},  {u"99999999999", -1}, {u" 5", -1}};
    for (const auto& c : cases) EXPECT_EQ(StepScript_ParseDecimal(c.text), c.value);
}

}  // namespace
