#pragma once
#include <cstdint>
#include <optional>
#include <string>

// How one run of the game is set up. The executable fills it from its
// command line; tests and benchmarks fill it directly.
struct RunOptions {
    // The folder that stands for the executable's (data beside it); empty:
    // the real executable folder.
    std::u16string exeFolder;
    // The per-user folder (settings, log, lock file); empty: the
    // application-data folder with the game's names below it.
    std::u16string userFolder;
    // A virtual clock: every loop turn the frame timer advances by this many
    // seconds and the loops' sleeps take no time. 0: the real clock.
    double fixedFrameStep = 0.0;
    // The random generator's seed in place of the tick count.
    std::optional<uint32_t> seed;
    // A text file of input steps posted as the window's own messages.
    std::u16string inputScript;
    // Draw with the null device instead of OpenGL.
    bool nullDevice = false;
    // End the run after this many loop turns that ran an update (0: no limit).
    int64_t maxFrames = 0;
    // Print the options and exit instead of running.
    bool showHelp = false;
};
