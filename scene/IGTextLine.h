#pragma once
#include <cstdint>

namespace KV3 {

// What the logic machine asks of a text line (a scene object of class 8)
// that it writes itself, such as the line of the hidden-object test mode.
// The text-line kind implements it next to CGLevelObject.
class IGTextLine {
public:
    // Lays the line out again from its string id (translated through its
    // frame); nothing without a frame.
    virtual void RefreshText() = 0;
    // The system font "Font_system", then RefreshText.
    virtual bool SetSystemFont() = 0;
    // Width, normal and grey colours and the anchor flags (no refresh).
    virtual void SetLook(float width, uint32_t color, uint32_t greyColor, uint32_t anchors) = 0;

protected:
    ~IGTextLine() = default;
};

}  // namespace KV3
