#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Byte builders of small Windows cursor files for tests: bitmaps as icon
// directories store them, ".cur"/".ico" directories and ".ani" RIFF forms.
// Everything is little-endian.
namespace cursortest {

using ByteVector = std::vector<uint8_t>;

inline void Put16(ByteVector& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Put32(ByteVector& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Byte by byte: GCC 12 at -O2 takes a range insert into a vector that may
// be empty for a write past its end (-Wstringop-overflow).
inline void PutId(ByteVector& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}

inline void Append(ByteVector& out, const ByteVector& more) { out.insert(out.end(), more.begin(), more.end()); }

// A bitmap as an icon directory holds it: the 40-byte header (its height
// counts the colour rows and the mask rows), the palette (0x00RRGGBB
// words), the colour rows and the AND-mask rows, both bottom row first and
// each row padded to 4 bytes by the caller.
struct Dib {
    int32_t width = 0;
    int32_t height = 0;  // of the picture; the header stores twice this
    uint16_t bitCount = 1;
    uint32_t colorsUsed = 0;  // 0: as many as the bits allow
    std::vector<uint32_t> palette;
    ByteVector colorRows;
    ByteVector maskRows;

    ByteVector Bytes() const {
        ByteVector out;
        Put32(out, 40);
        Put32(out, static_cast<uint32_t>(width));
        Put32(out, static_cast<uint32_t>(height * 2));
        Put16(out, 1);  // planes
        Put16(out, bitCount);
        Put32(out, 0);  // no compression
        Put32(out, static_cast<uint32_t>(colorRows.size() + maskRows.size()));
        Put32(out, 0);  // pixels per metre, x and y
        Put32(out, 0);
        Put32(out, colorsUsed);
        Put32(out, 0);  // important colours
        for (uint32_t color : palette) Put32(out, color);
        Append(out, colorRows);
        Append(out, maskRows);
        return out;
    }
};

// One image of an icon directory. Width and height as the directory lists
// them (256 is stored as 0); for cursors the hot spot, for icons the planes
// and bit count go in the same two words.
struct DirEntry {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t hotSpotX = 0;
    uint16_t hotSpotY = 0;
    ByteVector image;
};

// A ".cur" (type 2) or ".ico" (type 1) file: header, directory, images.
inline ByteVector IconFile(uint16_t type, const std::vector<DirEntry>& entries) {
    ByteVector out;
    Put16(out, 0);
    Put16(out, type);
    Put16(out, static_cast<uint32_t>(entries.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
    for (const DirEntry& entry : entries) {
        out.push_back(static_cast<uint8_t>(entry.width & 0xFF));
        out.push_back(static_cast<uint8_t>(entry.height & 0xFF));
        out.push_back(0);  // colour count
        out.push_back(0);  // reserved
        Put16(out, entry.hotSpotX);
        Put16(out, entry.hotSpotY);
        Put32(out, static_cast<uint32_t>(entry.image.size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(entry.image.size());
    }
    for (const DirEntry& entry : entries) Append(out, entry.image);
    return out;
}

// One RIFF chunk: id, length, content and the pad byte of odd lengths.
inline ByteVector Chunk(const char* id, const ByteVector& content) {
    ByteVector out;
    PutId(out, id);
    Put32(out, static_cast<uint32_t>(content.size()));
    Append(out, content);
    if (content.size() % 2) out.push_back(0);
    return out;
}

inline ByteVector Words(const std::vector<uint32_t>& values) {
    ByteVector out;
    for (uint32_t value : values) Put32(out, value);
    return out;
}

// The 36-byte "anih" content: size, frames, steps, width, height, bit
// count, planes, default rate (jiffies), flags (1: icon frames, 2: sequence).
inline ByteVector AniHeader(uint32_t frames, uint32_t steps, uint32_t jiffies, uint32_t flags) {
    return Words({36, frames, steps, 0, 0, 0, 0, jiffies, flags});
}

// A "LIST" "fram" chunk holding one "icon" chunk per file.
inline ByteVector FrameList(const std::vector<ByteVector>& icons) {
    ByteVector content;
    PutId(content, "fram");
    for (const ByteVector& icon : icons) Append(content, Chunk("icon", icon));
    return Chunk("LIST", content);
}

// "RIFF", the form's length, "ACON", then the chunks as given.
inline ByteVector AniFile(const std::vector<ByteVector>& chunks) {
    ByteVector body;
    PutId(body, "ACON");
    for (const ByteVector& chunk : chunks) Append(body, chunk);
    ByteVector out;
    PutId(out, "RIFF");
    Put32(out, static_cast<uint32_t>(body.size()));
    Append(out, body);
    return out;
}

// A square 1-bit bitmap whose pixels are all the palette's second colour
// (opaque): rows of 4-byte units, mask all clear.
inline Dib SolidOneBit(int32_t side, uint32_t color) {
    Dib dib;
    dib.width = side;
    dib.height = side;
    dib.bitCount = 1;
    dib.palette = {0x000000, color};
    const size_t stride = (static_cast<size_t>(side) + 31) / 32 * 4;
    dib.colorRows.assign(stride * side, 0xFF);
    dib.maskRows.assign(stride * side, 0x00);
    return dib;
}

// A ".cur" of one solid square image with the given hot spot.
inline ByteVector SolidCursor(int32_t side, uint32_t color, uint16_t hotX = 0, uint16_t hotY = 0) {
    return IconFile(2, {{static_cast<uint32_t>(side), static_cast<uint32_t>(side), hotX, hotY,
                         SolidOneBit(side, color).Bytes()}});
}

}  // namespace cursortest
