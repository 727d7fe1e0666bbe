#pragma once
#include <cstdint>

#include "scene/EventEditTables.h"

namespace KV3 {

// The playback commands a particle-animation controller sends to the
// "cmdCtrlInput" parameter of the effect layers.
enum EMoviePlayCommand : int32_t {
    MovieCmd_Play = 1,
    MovieCmd_Stop = 2,
    MovieCmd_Pause = 3,
    MovieCmd_Reverse = 4,
    MovieCmd_Forward = 5,
    MovieCmd_Reset = 6,
};

// The command enumeration ("Cmd_Play" 1 .. "Cmd_Reset" 6) under a property
// name.
SEditChoices PSAnimCommands_Choices(const char16_t* property);
// The command's name, null outside 1..6.
const char16_t* PSAnimCommands_Name(int32_t command);

}  // namespace KV3
