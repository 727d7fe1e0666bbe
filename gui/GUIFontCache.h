// What the two font owners (the GUI manager and a level's or movie's resource holder) share: the fonts they
// built, found again by file name, and a font file loaded and built for a renderer into that cache.
#pragma once

#include "foundation/CGRefArray.h"

namespace KV3 {

class CGERenderer;
class CGImgFontR;

// The cached font built from `fileName` (or any font whose name is empty),
// with a reference for the caller; null when none is cached.
CGImgFontR* GUIFontCache_Find(const CGRefArray<CGImgFontR>& fonts, const char16_t* fileName);
// The font file loaded, built for the renderer and added to the cache, with
// a reference for the caller; null with a log line headed `owner` when the
// file cannot be loaded or the font cannot be built.
CGImgFontR* GUIFontCache_Load(CGRefArray<CGImgFontR>& fonts, const char16_t* fileName, CGERenderer* renderer,
                              const char16_t* owner);

}  // namespace KV3
