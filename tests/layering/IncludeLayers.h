#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kv3test {

// The engine's include rules, checked on source text:
// - engine folders rank platform < foundation < render, audio < effects <
//   scene < objects < movie < gui < gamegui < minigames < game; a folder
//   includes its own headers and those of lower folders only (render and
//   audio are peers, so neither includes the other). platform/os,
//   platform/gfx and platform/sound are all platform;
// - folders above platform include no SDL, OpenGL, EGL, libpng, libjpeg or
//   libsndfile header, nor <filesystem> or <cstdio> (files and paths go
//   through platform/os), nor the drawing backends under platform/gfx, nor
//   a platform header that brings one of these in;
// - folders above render include nothing from platform/gfx;
// - libogg and libtheora headers are included by movie/ only.
struct IncludeViolation {
    std::string file;  // relative to the source root
    int line = 0;
    std::string include;
    std::string reason;
};

// Platform headers that bring in, directly or through other platform
// headers, a header only the platform layer may include: header -> that
// header.
using PlatformExposure = std::map<std::string, std::string>;

// The violations of one file's text; `file` is its path relative to the
// source root ("render/CGERenderer.h"). Files outside the engine folders have
// none.
std::vector<IncludeViolation> CheckIncludes(const std::string& file, const std::string& text,
                                            const PlatformExposure& exposure = {});

// The exposure of the platform headers under `root`.
PlatformExposure PlatformHeaderExposure(const std::filesystem::path& root);

// Every C++ source and header under the engine folders of `root`.
std::vector<std::string> EngineSourceFiles(const std::filesystem::path& root);

}  // namespace kv3test
