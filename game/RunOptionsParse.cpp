/*
 * Turns the command line into a RunOptions and holds the usage text. The parser walks the
 * arguments once: the stand-alone switches are set directly, while another name must be in
 * kValueOptions and takes the next argument as its value. The result is built in a local object
 * and handed over at the end, so a failed parse leaves the caller's options as they were and gives
 * a message instead.
 */
#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#include "game/GameMain.h"
#include "platform/os/Text.h"

namespace {

// The whole text must be one number: "12x", an empty text and a number too large for T, such as
// 4294967296 for the 32-bit seed, all fail. A minus sign fails for an unsigned T.
template <class T>
bool ParseNumber(std::string_view text, T* out) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    *out = value;
    return true;
}

// The options followed by a value; "--null-device" and "--help" stand alone.
constexpr std::string_view kValueOptions[] = {"--exe-folder",   "--user-folder", "--input-script",
                                              "--frame-step",   "--seed",        "--max-frames"};

bool TakesValue(std::string_view option) {
    return std::find(std::begin(kValueOptions), std::end(kValueOptions), option) != std::end(kValueOptions);
}

bool ParseStep(std::string_view text, double* out) {
    // from_chars for double: the locale never matters.
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The negated comparison also turns away "nan", which from_chars accepts and a test for value
    // < 0.0 would let pass. Both 0 and 1 are allowed.
    if (error != std::errc() || end != text.data() + text.size() || !(value >= 0.0) || value > 1.0) return false;
    *out = value;
    return true;
}

}  // namespace

bool ParseRunOptions(int argc, const char* const* argv, RunOptions* out, std::string* error) {
    RunOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--null-device") {
            options.nullDevice = true;
            continue;
        }
        if (option == "--help") {
            options.showHelp = true;
            continue;
        }
        if (!TakesValue(option)) {
            *error = "unknown option " + std::string(option);
            return false;
        }
        if (i + 1 >= argc) {
            *error = "missing value after " + std::string(option);
            return false;
        }
        // The next argument is the value whatever it looks like, so "--seed --help" is a bad seed
        // and not a request for help. An option given twice keeps its last value.
        const std::string_view value = argv[++i];
        bool good = true;
        if (option == "--exe-folder") {
            options.exeFolder = plat::Utf8ToUtf16(std::string(value));
        } else if (option == "--user-folder") {
            options.userFolder = plat::Utf8ToUtf16(std::string(value));
        } else if (option == "--input-script") {
            options.inputScript = plat::Utf8ToUtf16(std::string(value));
        } else if (option == "--frame-step") {
            good = ParseStep(value, &options.fixedFrameStep);
        } else if (option == "--seed") {
            uint32_t seed = 0;
            good = ParseNumber(value, &seed);
            options.seed = seed;
        } else {  // "--max-frames", the last of kValueOptions
            // A name added to kValueOptions needs its own branch above, or its value would be read
            // as the frame limit.
            good = ParseNumber(value, &options.maxFrames) && options.maxFrames >= 0;
        }
        if (!good) {
            *error = "bad value for " + std::string(option) + ": " + std::string(value);
            return false;
        }
    }
    *out = std::move(options);
    return true;
}

const char* RunOptionsUsage() {
    return "usage: harrowmere [--exe-folder D] [--user-folder D] [--frame-step S] [--seed N]\n"
           "                  [--input-script F] [--null-device] [--max-frames N] [--help]\n"
           "  --exe-folder D    the folder that stands for the executable's (the game data beside it)\n"
           "  --user-folder D   the per-user folder (settings, log, saved games)\n"
           "  --frame-step S    run the frame timer on a virtual clock of S seconds a frame (0 to 1)\n"
           "  --seed N          seed the random generator with N\n"
           "  --input-script F  play a text file of input steps; exit code 1 when a wait or check fails\n"
           "  --null-device     draw with the null device instead of OpenGL\n"
           "  --max-frames N    end the run after N updated frames\n"
           "  --help            print this text and exit\n";
}
