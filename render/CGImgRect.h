#pragma once
#include <cstdint>

namespace KV3 {

// A pixel rectangle of the raw images and texture uploads: the top-left
// pixel and the size, all whole pixels.
struct CGImgRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const CGImgRect&) const = default;
};

}  // namespace KV3
