// The step script read whole at the start: scripts whose steps all read
// and scripts that are cut or name what is not there.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/CStrLocTable.h"
#include "game/play/StepScriptCheck.h"
#include "platform/os/Text.h"
#include "tests/support/MemFileKit.h"
#include "tests/support/TempFolder.h"
#include "tools/gamedata/GameData.h"

namespace KV3::stepscriptchecktest {

constexpr const char16_t* kStepScriptCheckLevel = u"levels\\sample.lvl";

// The one level file that opens.
bool StepScriptCheckLevelOpens(const char16_t* level) { return std::u16string(level) == kStepScriptCheckLevel; }

// The script's fault (UTF-8) after the table reader took the bytes.
std::string StepScriptCheckFault(const std::vector<uint8_t>& bytes) {
    CGMemFile file(256, testing_support::kReadWrite);
    if (!bytes.empty()) file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file.Seek(0, FILE_BEGIN);
    CStrLocTable table;
    table.Read(&file, false);
    return plat::Utf16ToUtf8(StepScript_FindFault(table, StepScriptCheckLevelOpens));
}

// The text as UTF-16 little-endian units, without the data tool's
// byte-order mark.
std::vector<uint8_t> StepScriptCheckUnits(const std::u16string& text) {
    std::vector<uint8_t> bytes = kv3tools::GameData_Utf16Bytes(text);
    bytes.erase(bytes.begin(), bytes.begin() + 2);
    return bytes;
}

// Every cut of the sample's script, as the data tool writes it, is refused
// until only the last line's end is lost: that line still says all it did.
TEST(StepScriptCheck, EveryCutOfTheSamplesScriptIsRefusedUntilOnlyItsLastLineEndIsLost) {
    kv3test::TempFolder exe{"kv3stepcheck"};
    std::string error;
    ASSERT_TRUE(kv3tools::GameData_WriteTables(exe.Path(), error)) << error;
    const std::vector<uint8_t> whole = exe.ReadBytes("Common/data/script_survey.map");
    ASSERT_EQ(whole.size(), 320u) << "the cuts below are of the sample's script";
    EXPECT_EQ(StepScriptCheckFault(whole), "");
    const size_t lastLineEnd = whole.size() - 4;  // CR LF
    for (size_t length = 0; length < whole.size(); ++length) {
        const std::string fault = StepScriptCheckFault(std::vector<uint8_t>(whole.begin(), whole.begin() + length));
        EXPECT_EQ(fault.empty(), length >= lastLineEnd) << length << " bytes: " << fault;
    }
    const struct {
        size_t length;
        const char* fault;
    } named[] = {
        {30, "it gives no number of steps above 0 (\"se_num_steps\")"},
        {60, "step 0 has no command"},
        // The level step's line cut inside its CR LF names the level file
        // as the line holds it, and that opens.
        {194, "step 1 has no command"},
        {314, "step 2 has no command the game knows: \"se_game_ove\""},
    };
    for (const auto& c : named) {
        EXPECT_EQ(StepScriptCheckFault(std::vector<uint8_t>(whole.begin(), whole.begin() + c.length)), c.fault)
            << c.length;
    }
}

// Whatever the table reader takes as the same keys reads alike: blank
// lines, keys nothing looks up (a label, comments with "="), LF, CR LF or CR,
// a last line with or without its end, a comment without "=" after the
// last key, steps that are not levels and a bonus chapter.
TEST(StepScriptCheck, ScriptsWhoseStepsReadStartWhateverTheirLayout) {
    const char16_t* scripts[] = {
        u"se_num_steps=1\r\n0_step_cmd=level\r\n0_step_data=levels\\sample.lvl",
        u"\r\n\r\n  se_num_steps=2\n\n# the hall=first\n0_step_cmd=level\n0_step_data=levels\\sample.lvl\n"
        u"\t1_step_cmd=se_game_over\n\n",
        u"\xFEFFtable=sample\r\nse_num_steps=3\r\n0_step_cmd=movie\r\n0_step_data=m0.vs\r\n1_step_cmd=next\r\n"
        u"2_step_cmd=level\r\n2_step_data=levels\\sample.lvl\r\n# the end",
        u"se_num_steps=6\n0_step_cmd=book\n0_step_data=2\n1_step_cmd=loading_screen\n2_step_cmd=go_next\n"
        u"3_step_cmd=level\n3_step_data=levels\\sample.lvl\n4_step_cmd=survey_complete\n5_step_cmd=se_game_over\n",
        u"se_num_steps=1\nce_num_steps=102\n0_step_cmd=level\n0_step_data=levels\\sample.lvl\n"
        u"100_step_cmd=level\n100_step_data=levels\\sample.lvl\n101_step_cmd=ce_game_over\n",
        u"se_num_steps=1\nce_num_steps=50\n0_step_cmd=level\n0_step_data=levels\\sample.lvl\n",
        u"se_num_steps=2\r0_step_cmd=level\r0_step_data=levels\\sample.lvl\r1_step_cmd=se_game_over\r",
    };
    for (const char16_t* script : scripts) {
        EXPECT_EQ(StepScriptCheckFault(StepScriptCheckUnits(script)), "") << plat::Utf16ToUtf8(script);
    }
}

// A script is refused at its first step that does not read; a step count
// far past the steps there ends at the first missing one.
TEST(StepScriptCheck, TheFirstStepThatDoesNotReadIsNamed) {
    const struct {
        const char16_t* script;
        const char* fault;
    } cases[] = {
        {u"0_step_cmd=next\n", "it gives no number of steps above 0 (\"se_num_steps\")"},
        {u"se_num_steps=0\n0_step_cmd=next\n", "it gives no number of steps above 0 (\"se_num_steps\")"},
        {u"se_num_steps=-2\n0_step_cmd=next\n", "it gives no number of steps above 0 (\"se_num_steps\")"},
        {u"se_num_steps=two\n0_step_cmd=next\n", "it gives no number of steps above 0 (\"se_num_steps\")"},
        {u"\xFEFFse_num_steps=1\n0_step_cmd=next\n", "it gives no number of steps above 0 (\"se_num_steps\")"},
        {u"se_num_steps=2147483647\n0_step_cmd=next\n1_step_cmd=next\n", "step 2 has no command"},
        {u"se_num_steps=2\n0_step_cmd=next\n1_step_cmd=lvl\n", "step 1 has no command the game knows: \"lvl\""},
        {u"se_num_steps=1\n0_step_cmd=level\n", "step 0 names no level file"},
        {u"se_num_steps=1\n0_step_cmd=level\n0_step_data=levels\\gone.lvl\n",
         "step 0 names the level file \"levels\\gone.lvl\", which cannot be opened"},
        // A line without "=" joins the next key, as the table reader takes it.
        {u"se_num_steps=1\n# the hall\n0_step_cmd=next\n", "step 0 has no command"},
        {u"se_num_steps=1\nce_num_steps=many\n0_step_cmd=next\n",
         "the end of its bonus chapter (\"ce_num_steps\") is no number"},
        {u"se_num_steps=1\nce_num_steps=102\n0_step_cmd=next\n100_step_cmd=book\n", "step 101 has no command"},
        {u"se_num_steps=1\nce_num_steps=101\n0_step_cmd=next\n100_step_cmd=level\n100_step_data=levels\\x.lvl\n",
         "step 100 names the level file \"levels\\x.lvl\", which cannot be opened"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StepScriptCheckFault(StepScriptCheckUnits(c.script)), c.fault) << plat::Utf16ToUtf8(c.script);
    }
}

}  // namespace KV3::stepscriptchecktest
