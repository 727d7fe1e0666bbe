/*
 * Holds a texture's pixels in system memory, one buffer per mip level, and opens them for writing
 * through LockRect and UnlockRect. A lock marks its level and remembers the rectangle; the unlock
 * clears the mark and hands that rectangle to Changed. One level takes one lock at a time, but
 * different levels can be locked together.
 */
#include "platform/gfx/Texture.h"

#include <algorithm>

namespace plat::gfx {

uint32_t Texture::FullChainLevels(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    // The shorter side stays at 1 while the longer one goes on halving: 8 x 2, 4 x 1, 2 x 1, 1 x 1
    // make 4 levels.
    while (width > 1 || height > 1) {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++levels;
    }
    return levels;
}

Texture::Texture(const ResourceInit& init, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                 Format format)
    : Resource(init), m_format(format), m_usage(usage) {
    if (levels == 0) levels = FullChainLevels(width, height);
    const uint32_t bytes = BytesPerPixel(format);
    for (uint32_t i = 0; i < levels; ++i) {
        Level level;
        level.width = width;
        level.height = height;
        // Texels start as zero bytes and rows have no padding, which the pitch in LockRect depends
        // on.
        level.bits.assign(static_cast<size_t>(width) * height * bytes, 0);
        m_levels.push_back(std::move(level));
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
    }
}

Result Texture::GetLevelDesc(uint32_t level, SurfaceDesc* desc) const {
    if (desc == nullptr || level >= Levels()) return Result::InvalidCall;
    *desc = SurfaceDesc{m_format, m_usage, GetPool(), m_levels[level].width, m_levels[level].height};
    return Result::Ok;
}

Result Texture::LockRect(uint32_t level, LockedRect* locked, const PixelRect* rect, uint32_t) {
    if (locked == nullptr || level >= Levels()) return Result::InvalidCall;
    Level& target = m_levels[level];
    if (target.locked) return Result::InvalidCall;
    PixelRect area{0, 0, static_cast<int32_t>(target.width), static_cast<int32_t>(target.height)};
    if (rect != nullptr) {
        if (rect->left < 0 || rect->top < 0 || rect->left > rect->right || rect->top > rect->bottom ||
            rect->right > area.right || rect->bottom > area.bottom) {
            return Result::InvalidCall;
        }
        area = *rect;
    }
    const uint32_t bytes = BytesPerPixel(m_format);
    // The pitch spans the whole level even when a smaller rectangle is locked, so stepping by it
    // stays in the same column.
    locked->pitch = static_cast<int32_t>(target.width * bytes);
    locked->bits = target.bits.data() + static_cast<size_t>(area.top) * locked->pitch +
                   static_cast<size_t>(area.left) * bytes;
    target.locked = true;
    target.lockedRect = area;
    return Result::Ok;
}

Result Texture::UnlockRect(uint32_t level) {
    if (level >= Levels() || !m_levels[level].locked) return Result::InvalidCall;
    // Cleared first, so Changed already finds the level unlocked.
    m_levels[level].locked = false;
    Changed(level, m_levels[level].lockedRect);
    return Result::Ok;
}

}  // namespace plat::gfx
