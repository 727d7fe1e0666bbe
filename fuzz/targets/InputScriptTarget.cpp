// The game's input scripts (UTF-8 text, one step a line).
#include <string>

#include "fuzz/targets/Targets.h"
#include "game/input/InputScript.h"
#include "platform/os/Text.h"

namespace KV3::fuzz {
namespace {

// Treats the whole input as one UTF-8 script, with no leading choice, converts it to UTF-16 and
// reports whether it parses; the error text is discarded. The seeds are therefore plain script
// bytes without a prefix.
bool ReadInputScript(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    std::u16string error;
    return ParseInputScript(plat::Utf8ToUtf16(text), &script, &error);
}

void WriteInputScriptSeeds(Seeds& seeds) {
    // Adjacent literals without a comma join into one string, so this array holds two scripts, the
    // second spread over several source lines.
    const char* scripts[] = {
        "# to the menu\nwait state 10 2000\ncheck state 10\n",
        "wait window main_menu\nclick control main_menu\\btn_play\nwait state 14 900\n"
        "click object Root\\Manor key\ndouble-click object Root\\Manor key\ndrag Root key Root\\Manor door\n"
        "key Escape\nkey Return alt\n"
        "text Ada\ncheck variable door_open 1\nwait frames 3\n",
    };
    for (const char* script : scripts) {
        const std::string text(script);
        seeds.emplace_back(text.begin(), text.end());
    }
}

}  // namespace

FuzzTarget InputScriptTarget() { return {"input_scripts", ReadInputScript, WriteInputScriptSeeds}; }

}  // namespace KV3::fuzz
