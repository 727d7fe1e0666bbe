#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A script of input steps, one per line ("#" starts a comment line):
//
//   wait state <n> [frames]          until the game state is n
//   wait window <id> [frames]        until the GUI window with the id is open
//   wait frames <n>                  n frames
//   click control <window path>      a left click at the control's centre
//   click object <frame path> <name> a left click at the scene object's
//                                    world rect centre
//   click point <x> <y>              a left click at the design point
//   double-click object <frame path> <name>
//                                    a left double click at the scene
//                                    object's world rect centre: the second
//                                    press (a double-click message) at the
//                                    same point once kDoubleClickGap seconds
//                                    of the game's clock have passed, at
//                                    least a frame later
//   drag <frame path> <name> <frame path> <name>
//                                    press on the first object, move to the
//                                    second and release there
//   key <name> [alt]                 a key press (Escape, Return, Space, Tab,
//                                    Back, Left, Right, Up, Down, F1-F12, a
//                                    letter or digit)
//   text <text>                      the text's characters
//   close                            the window's close request
//   check state <n>                  the game state is n
//   check variable <name> <0|1>      the level's logic variable has the value
//   check penalty <0|1>              the click penalty runs (1) or not (0)
//   capture <name>                   the frame just drawn, as the PNG file
//                                    <name>.png in the script's folder (a
//                                    name of letters, digits, "_" and "-")
//
// Waits give up after their frame bound (600 frames when none is given).
struct InputStep {
    enum class Kind {
        WaitState,
        WaitWindow,
        WaitFrames,
        ClickControl,
        ClickObject,
        ClickPoint,
        DoubleClickObject,
        Drag,
        Key,
        Text,
        CheckState,
        CheckVariable,
        CheckPenalty,
        Close,
        Capture,
    };
    Kind kind = Kind::WaitFrames;
    int32_t number = 0;      // state, frame count, key code, checked value or point x
    int32_t frameBound = 0;  // waits; point y
    bool alt = false;        // keys
    std::u16string path;     // window id, control path, frame path, variable name, text, picture name
    std::u16string name;     // object name
    std::u16string path2;    // drag target frame path
    std::u16string name2;    // drag target object name
    int32_t line = 0;
};

struct InputScript {
    std::vector<InputStep> steps;
    // Where captured pictures go (the script file's folder).
    std::u16string folder;
};

// The default bound of a wait, in frames.
constexpr int32_t kDefaultWaitFrames = 600;
// The time between the presses of a scripted double click, in seconds: a
// player's quick double click.
constexpr double kDoubleClickGap = 0.15;

// Parses the script's text; false with a message naming the line on a step
// it does not know or a bad argument.
bool ParseInputScript(const std::u16string& text, InputScript* out, std::u16string* error);

// The virtual key code of a key name, 0 for an unknown name.
uint32_t InputKeyCode(const std::u16string& name);
