#pragma once
// What the benchmarks that draw text share below the scene: the benchmark
// bitmap font written in the engine's format and made for a renderer.
#include <cstdint>
#include <vector>

#include "foundation/CGFile.h"
#include "foundation/CGMemFile.h"
#include "render/CGImgFont.h"
#include "render/CGImgFontR.h"

namespace bench_text {

template <class T>
bool Put(KV3::CGFile& file, const T& value) {
    return file.Write(&value, sizeof(value)) == sizeof(value);
}

// A font of the 95 printable ASCII codes, 10 x 16 cells in a 256 x 64 atlas.
inline bool WriteFont(KV3::CGFile& file) {
    const int32_t header[4] = {18, 2, 4, 1};
    bool ok = Put(file, header) && Put(file, int32_t{1}) && Put(file, int32_t{1});
    ok = ok && Put(file, int32_t{0x20}) && Put(file, int32_t{0x7E}) && Put(file, int32_t{95});
    std::vector<int32_t> glyphs;
    for (int32_t i = 0; i < 95; ++i) glyphs.insert(glyphs.end(), {(i % 25) * 10, (i / 25) * 16, 9, 16, 0, 0, 1});
    ok = ok && file.Write(glyphs.data(), static_cast<uint32_t>(glyphs.size() * 4)) == glyphs.size() * 4;
    const int32_t image[3] = {256, 64, 1};
    const std::vector<uint32_t> pixels(256 * 64, 0xFFFFFFFFu);
    ok = ok && Put(file, int32_t{1}) && Put(file, image);
    return ok && file.Write(pixels.data(), static_cast<uint32_t>(pixels.size() * 4)) == pixels.size() * 4;
}

// That font written, read into `loaded` and made for the renderer as `font`;
// whether every step worked.
inline bool MakeFont(KV3::CGImgFont* loaded, KV3::CGImgFontR* font, KV3::CGERenderer* renderer) {
    KV3::CGMemFile file(4096, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
    const bool written = WriteFont(file);
    file.Seek(0, KV3::FILE_BEGIN);
    return written && loaded->Read(&file) && font->Create(loaded, renderer);
}

}  // namespace bench_text
