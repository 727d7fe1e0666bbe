#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <string>
#include <vector>

#include "bench/support/BenchFont.h"
#include "render/CGImgFont.h"
#include "render/CGImgFontR.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/IGResourceHolder.h"

// The text benchmarks' font and string source: a bitmap font written in the
// engine's format, a level's resource holder handing out that font and a
// string table, and a level frame over such a holder.
namespace bench_text {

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
        if (!MakeFont(loaded, font, renderer)) return false;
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
