#pragma once

namespace KV3 {

class CGImgFontR;

// What the text kinds of scene objects ask of the frame they belong to:
// fonts by key and translated texts, both services of the frame's level.
// The level's frame kind implements it beside CGLevelFrame; a frame without
// it has no fonts and shows every id as it is.
class IGFrameTextServices {
public:
    virtual ~IGFrameTextServices() = default;
    // The font of the key with a reference for the caller, or null.
    virtual CGImgFontR* GetFont(const char16_t* name) = 0;
    // The translation of the id; the id itself when no table knows it.
    virtual const char16_t* TranslateString(const char16_t* id) = 0;
};

}  // namespace KV3
