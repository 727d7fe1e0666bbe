/*
 * Puts a whole byte buffer on disk in one write, and turns UTF-16 text into bytes fit for such a
 * buffer.
 */
#include "foundation/CGDiskFile.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Text.h"
#include "tools/gamedata/GameData.h"

namespace kv3tools {

bool GameData_WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && !plat::CreateFolders(path.substr(0, slash))) return false;
    KV3::CGDiskFile file;
    if (!file.Create(plat::Utf8ToUtf16(path).c_str(), KV3::GENERIC_WRITE)) return false;
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    // An empty buffer skips the write and succeeds once the file is created.
    const bool written = size == 0 || file.Write(bytes.data(), size) == size;
    file.Close();
    return written;
}

std::vector<uint8_t> GameData_Utf16Bytes(const std::u16string& text) {
    // The byte order mark, then each unit low byte first whatever the host's order: u'A' becomes
    // 41 00.
    std::vector<uint8_t> bytes{0xFF, 0xFE};
    for (char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

}  // namespace kv3tools
