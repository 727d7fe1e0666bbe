// Cursor files (".cur", ".ico" and animated ".ani", with bitmap or PNG
// images).
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "fuzz/targets/Targets.h"
#include "platform/gfx/CursorPng.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/os/CursorFile.h"

namespace KV3::fuzz {
namespace {

bool ReadCursor(const uint8_t* data, size_t size) {
    plat::CursorData cursor;
    std::string error;
    plat::CursorReadOptions options;
    options.decodePng = plat::gfx::DecodeCursorPng;
    return plat::ReadCursorFile(data, size, cursor, error, options);
}

// The engine reads cursor files but writes none: these writers put the
// little-endian structures of the format together.
void Put16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(Bytes& out, uint32_t value) {
    Put16(out, value & 0xFFFFu);
    Put16(out, value >> 16);
}
void PutId(Bytes& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}
void Append(Bytes& out, const Bytes& more) {
    const size_t at = out.size();
    out.resize(at + more.size());
    std::copy(more.begin(), more.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}

// A side x side 32-bit bitmap (info header, bottom-up BGRA rows, AND mask).
Bytes Bitmap32(uint32_t side) {
    Bytes out;
    for (uint32_t value : {40u, side, 2 * side}) Put32(out, value);
    Put16(out, 1);
    Put16(out, 32);
    for (int i = 0; i < 6; ++i) Put32(out, 0);
    for (uint32_t i = 0; i < side * side; ++i) Put32(out, 0x80000000u | i * 0x102030u);
    const uint32_t maskRowBytes = (side + 31) / 32 * 4;
    out.insert(out.end(), maskRowBytes * side, 0);
    return out;
}

// A cursor directory of one image with its hot spot.
Bytes CursorFile(const Bytes& image, uint32_t side, uint32_t hotX, uint32_t hotY) {
    Bytes out;
    for (uint32_t value : {0u, 2u, 1u}) Put16(out, value);
    for (uint8_t byte : {side, side, 0u, 0u}) out.push_back(byte);
    Put16(out, hotX);
    Put16(out, hotY);
    Put32(out, static_cast<uint32_t>(image.size()));
    Put32(out, 22);
    Append(out, image);
    return out;
}

Bytes Chunk(const char* id, const Bytes& content) {
    Bytes out;
    PutId(out, id);
    Put32(out, static_cast<uint32_t>(content.size()));
    Append(out, content);
    if (content.size() % 2) out.push_back(0);
    return out;
}

// An animation of the frames shown in turn, each for `jiffies`.
Bytes AniFile(const std::vector<Bytes>& frames, uint32_t jiffies) {
    Bytes header;
    const auto count = static_cast<uint32_t>(frames.size());
    for (uint32_t value : {36u, count, count, 0u, 0u, 0u, 0u, jiffies, 1u}) Put32(header, value);
    Bytes list;
    PutId(list, "fram");
    for (const Bytes& frame : frames) Append(list, Chunk("icon", frame));
    Bytes body;
    PutId(body, "ACON");
    Append(body, Chunk("anih", header));
    Append(body, Chunk("LIST", list));
    Bytes out;
    PutId(out, "RIFF");
    Put32(out, static_cast<uint32_t>(body.size()));
    Append(out, body);
    return out;
}

void WriteCursorSeeds(Seeds& seeds) {
    const Bytes small = CursorFile(Bitmap32(2), 2, 1, 1);
    seeds.push_back(small);
    plat::gfx::Image picture{4, 4, std::vector<uint32_t>(16, 0xFF336699u)};
    Bytes png;
    std::string error;
    if (plat::gfx::EncodePng(picture, png, error)) seeds.push_back(CursorFile(png, 4, 0, 3));
    seeds.push_back(AniFile({small, CursorFile(Bitmap32(3), 3, 2, 0)}, 6));
}

}  // namespace

FuzzTarget CursorsTarget() { return {"cursors", ReadCursor, WriteCursorSeeds}; }

}  // namespace KV3::fuzz
