#pragma once
#include <cstdint>

#include "platform/os/Display.h"

namespace plat {

// Where a picture of one size is shown in an area of another: scaled by one
// factor both ways so that the whole picture fits, centred, the rest of the
// area left as bars (above and below when the area is taller than the
// picture's proportion, at the sides when it is wider). Points of the area
// map into picture pixels and back through the same scale and offset.
class PictureFit {
public:
    PictureFit() = default;
    PictureFit(int32_t pictureWidth, int32_t pictureHeight, int32_t areaWidth, int32_t areaHeight);

    // The picture's place in the area; the whole area when either size is
    // empty (nothing to fit).
    const ScreenRect& Shown() const { return m_shown; }

    float AreaToPictureX(float x) const;
    float AreaToPictureY(float y) const;
    float PictureToAreaX(float x) const;
    float PictureToAreaY(float y) const;

private:
    ScreenRect m_shown;
    int32_t m_pictureWidth = 0;
    int32_t m_pictureHeight = 0;
};

}  // namespace plat
