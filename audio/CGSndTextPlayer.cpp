/*
 * Supplies the shared file handling for players with text lists: SaveTextFile opens a file and
 * leaves the content to the subclass's WriteText, while ReadText decodes a whole text for parsing.
 */
#include "audio/CGSndTextPlayer.h"

#include "foundation/CGByteBuffer.h"
#include "foundation/CGDiskFile.h"
#include "foundation/DataFileOpen.h"

namespace KV3 {

void CGSndTextPlayer::Clear() { ClearPlayer(); }

bool CGSndTextPlayer::SaveTextFile(const char16_t* path, bool scrambled) {
    if (!path) return false;
    CGDiskFile file;
    // Set before Create, so the mode is in place before anything is written.
    file.SetScrambled(scrambled);
    if (!file.Create(path, GENERIC_WRITE)) return false;
    return WriteText(&file);
}

int32_t CGSndTextPlayer::GetTextBufferSize() { return kTextBufferSize; }

bool CGSndTextPlayer::OpenDataFile(CGDiskFile& file, const char16_t* name) {
    return DataFile_Open(file, u"CGSndTextPlayer::OpenDataFile()", name);
}

bool CGSndTextPlayer::ReadText(CGFile* file, std::u16string& text) {
    if (!file || !file->IsOpen()) return false;
    CGByteBuffer buffer;
    if (!file->ReadAll(buffer)) return false;
    const uint8_t* bytes = buffer.GetData();
    // An odd last byte is ignored: 7 bytes give 3 units.
    const uint32_t units = buffer.GetSize() / 2;
    text.clear();
    text.reserve(units);
    for (uint32_t i = 0; i < units; ++i) {
        // Low byte first: 0x41, 0x04 becomes 0x0441.
        const auto unit = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        if (unit == 0) break;
        text.push_back(unit);
    }
    return true;
}

}  // namespace KV3
