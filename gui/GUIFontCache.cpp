/*
 * Finds a font by file name in a caller's list, or loads one and adds it. Loading does not search
 * first, so a caller that skips the find can list the same file twice.
 */
#include "gui/GUIFontCache.h"

#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"
#include "render/CGImgFont.h"
#include "render/CGImgFontR.h"

namespace KV3 {

CGImgFontR* GUIFontCache_Find(const CGRefArray<CGImgFontR>& fonts, const char16_t* fileName) {
    for (CGImgFontR* font : fonts) {
        const CGString& own = font->GetName();
        // A font without a name passes this test and matches whatever file is asked for.
        if (own.IsNotEmpty() && Str_Compare(own.GetText(), fileName) != 0) continue;
        // The caller gets a reference of its own and must release it.
        font->AddRef();
        return font;
    }
    return nullptr;
}

CGImgFontR* GUIFontCache_Load(CGRefArray<CGImgFontR>& fonts, const char16_t* fileName, CGERenderer* renderer,
                              const char16_t* owner) {
    CGCountedRef<CGImgFont> loaded;
    loaded.Adopt(new CGImgFont());
    if (!loaded->Load(fileName)) {
        GLog_Write(nullptr, u"%s: cannot load the font \"%s\"", owner, fileName);
        return nullptr;
    }
    auto* font = new CGImgFontR();
    if (!font->Create(loaded.Peek(), renderer)) {
        GLog_Write(nullptr, u"%s: cannot build the font \"%s\"", owner, fileName);
        font->Release();
        return nullptr;
    }
    // Reached only when both steps succeeded, so failures leave the list unchanged.
    fonts.Add(font);
    return font;
}

}  // namespace KV3
