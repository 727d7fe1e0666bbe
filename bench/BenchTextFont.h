#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <string>
#include <vector>

#include "foundation/CGFile.h"
#include "foundation/CGMemFile.h"
#include "render/CGImgFont.h"
#include "render/CGImgFontR.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/IGResourceHolder.h"

// The text benchmarks' font and string source: a bitmap font written in the
// engine's format, a level's resource holder handing out that font and a
// string table, and a level frame over such a holder.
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

// A level's font and string source: one font and a string table.
class TextHolder : public KV3::IGResourceHolder {
public:
    KV3::CGImgFontR* GetFont(const char16_t*) override {
        if (font != nullptr) font->AddRef();
        return font;
    }
    const char16_t* Localize(const char16_t* key) override {
        const char16_t* text = LookupString(key);
        return text ? text : key;
    }
    const char16_t* LookupString(const char16_t* key) override {
        auto found = strings.find(std::u16string_view(key));
        return found == strings.end() ? nullptr : found->second.c_str();
    }
    bool GetInt(const char16_t*, int32_t&) override { return false; }

    KV3::CGImgFontR* font = nullptr;
    // Looked up by view, so a look-up allocates no key.
    std::map<std::u16string, std::u16string, std::less<>> strings;
};

// A level frame whose level hands out the benchmark font and strings.
struct FontFrame {
    KV3::CGImgFont* loaded = new KV3::CGImgFont;
    KV3::CGImgFontR* font = new KV3::CGImgFontR;
    TextHolder* holder = new TextHolder();
    KV3::CGLevel* level = new KV3::CGLevel();
    KV3::CGLevelFrame* frame = new KV3::CGLevelFrame();

    // Makes the font for the renderer and joins frame, level and holder;
    // false when the font is not made.
    bool Start(KV3::CGERenderer* renderer) {
        KV3::CGMemFile file(4096, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
        const bool written = WriteFont(file);
        file.Seek(0, KV3::FILE_BEGIN);
        if (!written || !loaded->Read(&file) || !font->Create(loaded, renderer)) return false;
        holder->font = font;
        level->SetResourceHolder(holder);
        frame->SetLevel(level);
        return true;
    }
    ~FontFrame() {
        frame->Release();
        level->Release();
        holder->Release();
        font->Release();
        loaded->Release();
    }
};

}  // namespace bench_text
