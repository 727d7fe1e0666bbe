/*
 * Copies a picture by reading it whole into memory, writing it under a temporary name and renaming
 * that into place. The target name is touched only by the final rename.
 */
#include "platform/os/Wallpaper.h"

#include <cstdlib>
#include <vector>

#include "platform/os/FileSystem.h"

namespace plat {

std::string PicturesFolder() {
    const char* xdg = std::getenv("XDG_PICTURES_DIR");
    // A variable that is set but empty counts as missing.
    if (xdg && *xdg) return xdg;
    return HomeFolder() + "/Pictures";
}

namespace {

// The whole file, or false.
bool ReadWhole(const std::string& path, std::vector<char>& bytes) {
    File file;
    if (!file.Open(path, File::kRead)) return false;
    char chunk[65536];
    for (;;) {
        const uint32_t got = file.Read(chunk, sizeof chunk);
        if (got == 0) return true;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

bool WriteWhole(const std::string& path, const std::vector<char>& bytes) {
    File file;
    if (!file.Create(path, File::kWrite)) return false;
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    // Empty data skips the write; the sync must succeed too, as the caller renames the file next.
    return (size == 0 || file.Write(bytes.data(), size) == size) && file.Sync();
}

}  // namespace

bool CopyToPicturesFolder(const std::string& source) {
    const auto slash = source.find_last_of('/');
    const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
    // A source ending in a slash leaves an empty name, and the two dot names mean folders.
    if (name.empty() || name == "." || name == "..") return false;
    std::vector<char> bytes;
    if (!ReadWhole(source, bytes)) return false;
    const std::string folder = PicturesFolder();
    if (!CreateFolders(folder)) return false;
    const std::string target = folder + "/" + name;
    // Staying in the target's folder keeps the rename within one file system.
    const std::string temporary = target + ".part";
    if (!WriteWhole(temporary, bytes) || !RenameFile(temporary, target)) {
        RemoveFile(temporary);
        return false;
    }
    return true;
}

}  // namespace plat
