#include <charconv>
#include <string_view>

#include "game/GameMain.h"
#include "platform/os/Text.h"

namespace {

template <class T>
bool ParseNumber(std::string_view text, T* out) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    *out = value;
    return true;
}

bool ParseStep(std::string_view text, double* out) {
    // from_chars for double: the locale never matters.
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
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
        if (i + 1 >= argc) {
            *error = "missing value after " + std::string(option);
            return false;
        }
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
        } else if (option == "--max-frames") {
            good = ParseNumber(value, &options.maxFrames) && options.maxFrames >= 0;
        } else {
            *error = "unknown option " + std::string(option);
            return false;
        }
        if (!good) {
            *error = "bad value for " + std::string(option) + ": " + std::string(value);
            return false;
        }
    }
    *out = std::move(options);
    return true;
}
