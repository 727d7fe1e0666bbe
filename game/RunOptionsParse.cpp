#include <charconv>
#include <string_view>

#include "game/GameMain.h"
#include "platform/os/FileSystem.h"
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

// A folder given relative to the working folder is made absolute at once:
// the game changes its current folder later, and a relative folder would then
// be taken against another one.
std::u16string AbsoluteFolder(std::string_view value) {
    const std::u16string folder = plat::Utf8ToUtf16(std::string(value));
    if (folder.empty()) return folder;
    return plat::Utf8ToUtf16(plat::ResolvePath(plat::Utf8ToUtf16(plat::WorkingFolder()), folder.c_str()));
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
            options.exeFolder = AbsoluteFolder(value);
        } else if (option == "--user-folder") {
            options.userFolder = AbsoluteFolder(value);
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
