/*
 * Checks the #include lines of source text against a table of ranked folders. CheckIncludes finds
 * the layer of the including file, has IncludesOf turn the text into Include entries and asks
 * Reason about each one. PlatformHeaderExposure runs beforehand over a source tree; its map lets
 * Reason also refuse platform headers that pass a restricted header on. Nothing is preprocessed,
 * so an include inside an #if block counts whichever branch would be compiled.
 */
#include "tests/layering/IncludeLayers.h"

#include <array>
#include <fstream>
#include <iterator>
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

// Equal ranks mark peers: render and audio both hold 2, and Reason refuses an equal rank in a
// different folder. EngineSourceFiles walks the same table, so a folder left out of it is neither
// scanned nor checked.
constexpr std::array<Layer, 12> kLayers = {{
    {"platform", 0}, {"foundation", 1}, {"render", 2}, {"audio", 2}, {"effects", 3}, {"scene", 4},
    {"objects", 5}, {"movie", 6}, {"gui", 7}, {"gamegui", 8}, {"minigames", 9}, {"game", 10},
}};
// Must stay equal to the rank of render in kLayers, since Reason compares it with the including
// folder's rank.
constexpr int kRenderRank = 2;

// Headers of the libraries the platform layer wraps, the standard headers
// whose work goes through platform/os, and the drawing backends; matched at
// the start of the included name.
constexpr std::array<std::string_view, 18> kPlatformOnlyHeaders = {
    "SDL",        "GL/",       "GLES",     "EGL/",    "KHR/",         "png.h",
    "pngconf.h",  "jpeglib.h", "jerror.h", "jconfig.h", "jmorecfg.h", "turbojpeg",
    "sndfile.",   "filesystem", "cstdio",  "stdio.h", "platform/gfx/gl/", "platform/gfx/null/",
};

// Headers of the video libraries, included by movie/ alone among the
// engine's folders (the platform layer included).
constexpr std::array<std::string_view, 2> kMovieOnlyHeaders = {"ogg/", "theora/"};
constexpr std::string_view kMovieFolder = "movie";

struct Include {
    int line;
    std::string name;    // as written
    std::string target;  // relative to the source root for engine headers
};

std::string FirstComponent(const std::string& path) { return path.substr(0, path.find('/')); }

// The whole first component has to match, so "gamegui/Hud.h" is not taken for gui, and
// "tests/render/AnyTest.cpp" has no layer at all.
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
    // From "render/Local.cpp", "../effects/CGEffect.h" joins to "render/../effects/CGEffect.h" and
    // normalises to "effects/CGEffect.h". Without the normalising its first component would be
    // render, and the include would pass as one of the folder's own.
    return (std::filesystem::path(file).parent_path() / include).lexically_normal().generic_string();
}

std::vector<Include> IncludesOf(const std::string& file, const std::string& text) {
    // Spaces may stand before and after the #, but a line starting with // does not match. Group 1
    // is the opening quote or bracket, group 2 the name.
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> includes;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, kInclude)) continue;
        // Copied out because the match points into `line`, which the next getline overwrites.
        const std::string name = match[2];
        includes.push_back({number, name, RootRelative(file, name, match[1] == "\"")});
    }
    return includes;
}

std::optional<std::string_view> PlatformOnly(const Include& include) {
    for (std::string_view banned : kPlatformOnlyHeaders) {
        // The target is tested too, so a backend header named relative to the including file is
        // still caught. The prefix "SDL" covers both "SDL.h" and "SDL2/SDL.h".
        if (include.name.starts_with(banned) || include.target.starts_with(banned)) return banned;
    }
    return std::nullopt;
}

// Gives the first rule broken, or nullopt when the include is allowed, so one include yields at
// most one violation. The video rule stands ahead of the rank test because it binds platform/ as
// well.
std::optional<std::string> Reason(const Layer& from, const Include& include, const PlatformExposure& exposure) {
    for (std::string_view video : kMovieOnlyHeaders) {
        if (from.folder != kMovieFolder && include.name.starts_with(video)) {
            return "only movie/ includes " + std::string(video);
        }
    }
    if (from.rank > 0) {
        if (std::optional<std::string_view> banned = PlatformOnly(include)) {
            return "only platform/ includes " + std::string(*banned);
        }
        // The header itself sits in a lower folder and would pass the rank rule below; only the
        // exposure map shows what comes with it.
        if (auto exposed = exposure.find(include.target); exposed != exposure.end()) {
            return "it brings in " + exposed->second + ", which only platform/ includes";
        }
    }
    if (from.rank > kRenderRank && include.target.starts_with("platform/gfx/")) {
        return "above render/, drawing goes through render/";
    }
    const std::optional<Layer> to = LayerOf(include.target);
    // Targets outside the engine folders, such as <vector>, have no layer and pass. The folder
    // test comes before the rank test because a folder's own headers have equal rank and would
    // otherwise be refused like a peer's.
    if (!to || to->folder == from.folder || to->rank < from.rank) return std::nullopt;
    return std::string(from.folder) + "/ may not include the higher or peer folder " + std::string(to->folder) + "/";
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Files under the folders of `root`, relative to it.
std::vector<std::string> SourcesUnder(const std::filesystem::path& root, std::string_view folder) {
    std::vector<std::string> files;
    std::error_code error;
    // A folder missing from the tree gives an empty list, so a root holding only some of the
    // engine folders still works.
    if (!std::filesystem::is_directory(root / folder, error)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder, error)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".inl")) continue;
        // Generic form keeps forward slashes, which FirstComponent and the prefix tests rely on.
        files.push_back(entry.path().lexically_relative(root).generic_string());
    }
    return files;
}

}  // namespace

std::vector<IncludeViolation> CheckIncludes(const std::string& file, const std::string& text,
                                            const PlatformExposure& exposure) {
    std::vector<IncludeViolation> violations;
    const std::optional<Layer> from = LayerOf(file);
    if (!from) return violations;
    for (const Include& include : IncludesOf(file, text)) {
        if (std::optional<std::string> reason = Reason(*from, include, exposure)) {
            violations.push_back({file, include.line, include.name, *reason});
        }
    }
    return violations;
}

PlatformExposure PlatformHeaderExposure(const std::filesystem::path& root) {
    std::map<std::string, std::vector<Include>> headers;
    for (const std::string& file : SourcesUnder(root, "platform")) {
        if (file.ends_with(".h")) headers[file] = IncludesOf(file, ReadText(root / file));
    }
    // Spread what each header brings in to the headers including it until
    // nothing changes (include cycles end the same way).
    PlatformExposure exposure;
    // Each header is entered at most once and a pass that adds none is the last, so the loop ends.
    // If A.h includes B.h and B.h includes SDL.h, the first pass visits A.h too early and enters
    // only B.h, the second enters A.h, and the third changes nothing.
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& [header, includes] : headers) {
            if (exposure.contains(header)) continue;
            for (const Include& include : includes) {
                std::optional<std::string> reached;
                if (std::optional<std::string_view> banned = PlatformOnly(include)) reached = std::string(*banned);
                // When the included header is already in the map, its entry replaces the direct
                // match, so the header at the end of the chain is the one reported.
                if (auto inner = exposure.find(include.target); inner != exposure.end()) reached = inner->second;
                if (!reached) continue;
                exposure[header] = *reached;
                changed = true;
                break;
            }
        }
    }
    return exposure;
}

std::vector<std::string> EngineSourceFiles(const std::filesystem::path& root) {
    std::vector<std::string> files;
    for (const Layer& layer : kLayers) {
        const std::vector<std::string> found = SourcesUnder(root, layer.folder);
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

}  // namespace kv3test
