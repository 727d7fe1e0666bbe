/*
 * Maps the playback commands to their names, as a choice list for a property or one at a time.
 */
#include "movie/PSAnimCommands.h"

#include <iterator>

namespace KV3 {
namespace {

constexpr const char16_t* kNames[] = {u"Cmd_Play",    u"Cmd_Stop",    u"Cmd_Pause",
                                      u"Cmd_Reverse", u"Cmd_Forward", u"Cmd_Reset"};
constexpr int32_t kValues[] = {MovieCmd_Play,    MovieCmd_Stop,    MovieCmd_Pause,
                               MovieCmd_Reverse, MovieCmd_Forward, MovieCmd_Reset};
static_assert(std::size(kNames) == std::size(kValues));

}  // namespace

SEditChoices PSAnimCommands_Choices(const char16_t* property) { return EditChoices(property, kNames, kValues); }

const char16_t* PSAnimCommands_Name(int32_t command) {
    if (command < MovieCmd_Play || command > MovieCmd_Reset) return nullptr;
    // Commands start at 1, so Pause (3) reads index 2; the names must follow the enum's order
    // without gaps.
    return kNames[command - MovieCmd_Play];
}

}  // namespace KV3
