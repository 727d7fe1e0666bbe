#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

// The compiled-effect folder of the sample data: KV3_TEST_DATA/csh when the
// variable is set, else the project's data folder that the build names
// (KV3_SOURCE_DATA). A path taken from __FILE__ would do under some builds
// only: cached compilations may see a relative file name.
inline std::u16string BenchShaderFolder() {
    const char* data = std::getenv("KV3_TEST_DATA");
    const std::filesystem::path root =
        data != nullptr ? std::filesystem::path(data) : std::filesystem::path(KV3_SOURCE_DATA);
    const std::string path = std::filesystem::absolute(root / "csh").string();
    return std::u16string(path.begin(), path.end());
}
