/*
 * Fits a picture into an area at one scale and converts points between the two. The constructor
 * works out the shown rectangle once, and the four conversions each apply it to one axis through
 * ToPicture or ToArea. A picture size of zero marks an empty fit, for which points pass through
 * unchanged.
 */
#include "platform/os/PictureFit.h"

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

// One axis: a picture of `picture` pixels shown over `size` area units from `start`.
float ToPicture(float v, int32_t start, int32_t size, int32_t picture) {
    if (picture == 0) return v;
    return (v - static_cast<float>(start)) * static_cast<float>(picture) / static_cast<float>(size);
}

float ToArea(float v, int32_t start, int32_t size, int32_t picture) {
    if (picture == 0) return v;
    return static_cast<float>(start) + v * static_cast<float>(size) / static_cast<float>(picture);
}

int32_t Rounded(int64_t numerator, int32_t denominator) {
    // At least 1, so that a very thin picture keeps some size and ToPicture does not divide by
    // zero.
    return std::max(1, static_cast<int32_t>(std::lround(static_cast<double>(numerator) / denominator)));
}

}  // namespace

PictureFit::PictureFit(int32_t pictureWidth, int32_t pictureHeight, int32_t areaWidth, int32_t areaHeight)
    : m_shown{0, 0, areaWidth, areaHeight} {
    if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return;
    m_pictureWidth = pictureWidth;
    m_pictureHeight = pictureHeight;
    // Compared in whole numbers, so a picture of the area's proportion fills
    // it exactly, whatever the sizes.
    const int64_t wide = static_cast<int64_t>(areaWidth) * pictureHeight;
    const int64_t tall = static_cast<int64_t>(areaHeight) * pictureWidth;
    // For 800x600 in 1920x1080, wide is 1152000 and tall is 864000, so the width is 864000 / 600 =
    // 1440, placed from 240 to 1680. Area x 960 then maps to picture x 400.
    if (wide > tall) {
        const int32_t width = Rounded(tall, pictureHeight);
        // The halving rounds down, so an odd remainder makes the right bar one unit wider than the
        // left.
        m_shown.left = (areaWidth - width) / 2;
        m_shown.right = m_shown.left + width;
    } else if (tall > wide) {
        const int32_t height = Rounded(wide, pictureWidth);
        m_shown.top = (areaHeight - height) / 2;
        m_shown.bottom = m_shown.top + height;
    }
}

float PictureFit::AreaToPictureX(float x) const { return ToPicture(x, m_shown.left, m_shown.Width(), m_pictureWidth); }

float PictureFit::AreaToPictureY(float y) const { return ToPicture(y, m_shown.top, m_shown.Height(), m_pictureHeight); }

float PictureFit::PictureToAreaX(float x) const { return ToArea(x, m_shown.left, m_shown.Width(), m_pictureWidth); }

float PictureFit::PictureToAreaY(float y) const { return ToArea(y, m_shown.top, m_shown.Height(), m_pictureHeight); }

}  // namespace plat
