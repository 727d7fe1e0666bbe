#include "tests/layering/IncludeLayers.h"

#include <array>
#include <optional>
#include <regex>
#include <sstream>
#include <string_view>

namespace kv3test {
namespace {

struct Layer {
    std::string_view folder;
    int rank;
};

constexpr std::array<Layer, 12> kLayers = {{
    {"platform", 0}, {"foundation", 1}, {"render", 2}, {"audio", 2}, {"effects", 3}, {"scene", 4},
    {"objects", 5}, {"movie", 6}, {"gui", 7}, {"gamegui", 8}, {"minigames", 9}, {"game", 10},
}};
constexpr int kRenderRank = 2;

// Headers of the libraries the platform layer wraps, and the standard
// headers whose work goes through platform/os; matched at the start of the
// included name.
constexpr std::array<std::string_view, 18> kPlatformOnlyHeaders = {
    "SDL",        "GL/",       "GLES",     "EGL/",    "KHR/",         "png.h",
    "pngconf.h",  "jpeglib.h", "jerror.h", "jconfig.h", "jmorecfg.h", "turbojpeg",
    "sndfile.",   "filesystem", "cstdio",  "stdio.h", "platform/gfx/gl/", "platform/gfx/null/",
};

std::string FirstComponent(const std::string& path) { return path.substr(0, path.find('/')); }

std::optional<Layer> LayerOf(const std::string& path) {
    const std::string first = FirstComponent(path);
    for (const Layer& layer : kLayers) {
        if (layer.folder == first) return layer;
    }
    return std::nullopt;
}

// A quoted name that does not start with an engine folder is taken relative
// to the including file's folder.
std::string RootRelative(const std::string& file, const std::string& include, bool quoted) {
    if (!quoted || LayerOf(include)) return include;
    return (std::filesystem::path(file).parent_path() / include).lexically_normal().generic_string();
}

std::optional<std::string> Reason(const Layer& from, const std::string& include, const std::string& target) {
    if (from.rank > 0) {
        for (std::string_view banned : kPlatformOnlyHeaders) {
            if (include.starts_with(banned) || target.starts_with(banned)) {
                return "only platform/ includes " + std::string(banned);
            }
        }
    }
    if (from.rank > kRenderRank && target.starts_with("platform/gfx/")) return "above render/, drawing goes through render/";
    const std::optional<Layer> to = LayerOf(target);
    if (!to || to->folder == from.folder || to->rank < from.rank) return std::nullopt;
    return std::string(from.folder) + "/ may not include the higher or peer folder " + std::string(to->folder) + "/";
}

}  // namespace

std::vector<IncludeViolation> CheckIncludes(const std::string& file, const std::string& text) {
    std::vector<IncludeViolation> violations;
    const std::optional<Layer> from = LayerOf(file);
    if (!from) return violations;
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, kInclude)) continue;
        const std::string include = match[2];
        const std::string target = RootRelative(file, include, match[1] == "\"");
        if (std::optional<std::string> reason = Reason(*from, include, target)) {
            violations.push_back({file, number, include, *reason});
        }
    }
    return violations;
}

std::vector<std::string> EngineSourceFiles(const std::filesystem::path& root) {
    std::vector<std::string> files;
    for (const Layer& layer : kLayers) {
        const std::filesystem::path folder = root / layer.folder;
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".inl")) continue;
            files.push_back(entry.path().lexically_relative(root).generic_string());
        }
    }
    return files;
}

}  // namespace kv3test
