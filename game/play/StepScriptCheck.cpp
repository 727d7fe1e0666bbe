#include "game/play/StepScriptCheck.h"

#include <cstdint>

#include "foundation/CStrLocTable.h"
#include "game/play/CStepScript.h"

using namespace KV3;

namespace {

// A value in quotes; a unit below a space (a tab, say) shows as the
// replacement character.
std::u16string StepScriptCheck_Quoted(const char16_t* text) {
    std::u16string shown = u"\"";
    for (const char16_t* p = text; *p; ++p) shown += *p < u' ' ? u'\xFFFD' : *p;
    return shown + u"\"";
}

std::u16string StepScriptCheck_StepFault(const CStrLocTable& script, int32_t step,
                                         const StepScriptLevelOpens& levelOpens) {
    const std::u16string name = u"step " + CStepScript::StepKey(step, u"");
    const char16_t* command = script.GetString(CStepScript::StepKey(step, u"_step_cmd").c_str());
    if (!command) return name + u" has no command";
    const int32_t index = CStepScript::MatchCommand(command);
    if (index == CStepScript::kNone) return name + u" has no command the game knows: " + StepScriptCheck_Quoted(command);
    if (index != CStepScript::kLevel) return u"";
    const char16_t* level = script.GetString(CStepScript::StepKey(step, u"_step_data").c_str());
    if (!level || !*level) return name + u" names no level file";
    if (levelOpens(level)) return u"";
    return name + u" names the level file " + StepScriptCheck_Quoted(level) + u", which cannot be opened";
}

// The first fault of the steps from `first` up to `end`. A step that reads
// has a key of its own, so the walk ends within the table's count of keys
// however far `end` lies.
std::u16string StepScriptCheck_ChapterFault(const CStrLocTable& script, int32_t first, int32_t end,
                                            const StepScriptLevelOpens& levelOpens) {
    for (int32_t step = first; step < end; ++step) {
        std::u16string fault = StepScriptCheck_StepFault(script, step, levelOpens);
        if (!fault.empty()) return fault;
    }
    return u"";
}

}  // namespace

std::u16string StepScript_FindFault(const CStrLocTable& script, const StepScriptLevelOpens& levelOpens) {
    int32_t mainEnd = 0;
    if (!script.TryGetInt(CStepScript::kMainStepsKey, &mainEnd) || mainEnd < 1) {
        return u"it gives no number of steps above 0 (\"se_num_steps\")";
    }
    std::u16string fault = StepScriptCheck_ChapterFault(script, 0, mainEnd, levelOpens);
    if (!fault.empty() || !script.GetString(CStepScript::kBonusStepsKey)) return fault;
    int32_t bonusEnd = 0;
    if (!script.TryGetInt(CStepScript::kBonusStepsKey, &bonusEnd)) {
        return u"the end of its bonus chapter (\"ce_num_steps\") is no number";
    }
    return StepScriptCheck_ChapterFault(script, CStepScript::kFirstBonusStep, bonusEnd, levelOpens);
}
