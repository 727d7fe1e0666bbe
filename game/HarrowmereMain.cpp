// The executable: the command line into run options, then the game.
#include <iostream>
#include <string>

#include "game/GameMain.h"
#include "platform/os/Display.h"

namespace {

// Without a display and without input or a frame limit nothing would ever
// end the run: it then plays the start of the game on a fixed step and stops.
constexpr int64_t kHeadlessFrames = 900;
constexpr double kHeadlessStep = 1.0 / 60.0;

}  // namespace

int main(int argc, char** argv) {
    RunOptions options;
    std::string error;
    if (!ParseRunOptions(argc, argv, &options, &error)) {
        std::cerr << "harrowmere: " << error << "\n" << RunOptionsUsage();
        return 2;
    }
    if (options.showHelp) {
        std::cout << RunOptionsUsage();
        return 0;
    }
    if (!plat::HasDisplay() && options.maxFrames == 0 && options.inputScript.empty()) {
        std::cerr << "harrowmere: no display; running " << kHeadlessFrames << " frames headless\n";
        options.maxFrames = kHeadlessFrames;
        if (options.fixedFrameStep <= 0.0) options.fixedFrameStep = kHeadlessStep;
    }
    return Harrowmere_Run(options);
}
