#pragma once
#include <cstdint>
#include <string>

#include "game/RunOptions.h"
#include "platform/os/Window.h"

// The program: the single-instance check, the application object and its
// window, start-up, the main loop and shutdown. Returns the exit code: 0
// for a normal end and for a second copy (which says so on stderr), 1 when
// an input script failed or cannot be read, kUnusableUserFolderCode when the
// per-user folder cannot be made or locked, CMainLogic::kExitStartFailed (4)
// when the start cannot go on (no window, no language, no renderer, no step
// script) or the main menu cannot be opened. A failure is told to the player
// once the window has gone, naming what is missing: in a message box when
// there is a display, and always as a line on stderr.
int32_t Harrowmere_Run(const RunOptions& options);
inline constexpr int32_t kUnusableUserFolderCode = 3;

// The main window as the program makes it: titled, framed, of the design's
// client size, with the main window procedure, and hidden: the renderer
// shows it once it has its mode, full screen or placed as a window, so no
// framed window of the design's size shows before a full-screen start.
plat::WindowDesc Harrowmere_MainWindowDesc();

// The options of a command line (argv[0] is the program):
//   --exe-folder DIR  --user-folder DIR  --frame-step SECONDS  --seed N
//   --input-script FILE  --null-device  --max-frames N  --help
// False with a message for an unknown option, a missing value or a bad value.
bool ParseRunOptions(int argc, const char* const* argv, RunOptions* out, std::string* error);
// The options with a line on each, for --help.
const char* RunOptionsUsage();

// The lock file in the per-user folder that keeps a second copy out.
inline constexpr char kInstanceLockFile[] = "Harrowmere.lock";
