// The step script, read as a key=value table and then whole as play would
// run it.
#include <initializer_list>
#include <string>
#include <utility>

#include "foundation/CStrLocTable.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"
#include "game/play/StepScriptCheck.h"

namespace KV3::fuzz {
namespace {

// Level files here open by their name alone: those ending in ".lvl".
bool StepScriptLevelOpensByName(const char16_t* level) {
    const std::u16string name(level);
    return name.size() >= 4 && name.compare(name.size() - 4, 4, u".lvl") == 0;
}

bool ReadStepScript(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    CStrLocTable script;
    if (!script.Read(file.get(), false)) return false;
    return StepScript_FindFault(script, StepScriptLevelOpensByName).empty();
}

// Adds the lines to the script, then its plain and scrambled forms to the
// seeds.
void AddStepScriptSeed(Seeds& seeds, CStrLocTable& script,
                       std::initializer_list<std::pair<const char16_t*, const char16_t*>> lines) {
    for (const auto& [key, value] : lines) script.SetString(key, value);
    AddBothForms(seeds, [&script](CGFile& file) { script.Write(&file); });
}

void WriteStepScriptSeeds(Seeds& seeds) {
    CStrLocTable script;
    AddStepScriptSeed(seeds, script,
                      {{u"se_num_steps", u"3"}, {u"ce_num_steps", u"100"}, {u"0_step_cmd", u"level"},
                       {u"0_step_data", u"levels\\sample.lvl"}, {u"1_step_cmd", u"movie"}, {u"1_step_data", u"m0.vs"},
                       {u"2_step_cmd", u"se_game_over"}});
    // A bonus chapter after it.
    AddStepScriptSeed(seeds, script,
                      {{u"ce_num_steps", u"103"}, {u"100_step_cmd", u"book"}, {u"100_step_data", u"2"},
                       {u"100_step_maxbook", u"4"}, {u"101_step_cmd", u"level"},
                       {u"101_step_data", u"levels\\bonus.lvl"}, {u"102_step_cmd", u"ce_game_over"}});
}

}  // namespace

FuzzTarget StepScriptTarget() { return {"step_scripts", ReadStepScript, WriteStepScriptSeeds}; }

}  // namespace KV3::fuzz
