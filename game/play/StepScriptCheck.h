#pragma once
#include <functional>
#include <string>

namespace KV3 {
class CStrLocTable;
}

// Whether the level file a level step names opens.
using StepScriptLevelOpens = std::function<bool(const char16_t* level)>;

// Reads the step script whole, as play would run it: the main story has
// steps ("se_num_steps" above 0), "ce_num_steps" is a number when it is
// given, and every step of both chapters (0 up to "se_num_steps", 100 up to
// "ce_num_steps") has a command the game knows; a level step names a level
// file that opens. A line cut short fails one of these, and so does a step
// whose line was lost. Keys that no step looks up (a label, a comment with
// "=") and blank lines do not count. The first fault, in words a player can
// read; empty when every step reads.
std::u16string StepScript_FindFault(const KV3::CStrLocTable& script, const StepScriptLevelOpens& levelOpens);
