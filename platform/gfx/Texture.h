#pragma once
#include "platform/gfx/Resource.h"
#include "platform/gfx/Result.h"

#include <vector>

namespace plat::gfx {

struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct LockedRect {
    int32_t pitch = 0;     // bytes from one row to the next
    void* bits = nullptr;  // the first pixel of the locked rectangle
};

struct SurfaceDesc {
    Format format = Format::Unknown;
    uint32_t usage = 0;
    Pool pool = Pool::Managed;
    uint32_t width = 0;
    uint32_t height = 0;
};

// A 2D texture with its mip levels. Pixels live in memory, rows from the top,
// in the format's byte order (A8R8G8B8: B, G, R, A); a backend copies what
// an unlock changed to the GPU. Each level is locked once at a time.
class Texture : public Resource {
public:
    uint32_t Levels() const { return static_cast<uint32_t>(m_levels.size()); }
    Format GetFormat() const { return m_format; }
    uint32_t Usage() const { return m_usage; }
    Result GetLevelDesc(uint32_t level, SurfaceDesc* desc) const;

    // rect null: the whole level.
    Result LockRect(uint32_t level, LockedRect* locked, const PixelRect* rect, uint32_t flags);
    Result UnlockRect(uint32_t level);

    // The pixels of a level, rows of Width x bytes per pixel, top row first.
    const uint8_t* LevelBits(uint32_t level) const { return m_levels[level].bits.data(); }
    uint32_t LevelWidth(uint32_t level) const { return m_levels[level].width; }
    uint32_t LevelHeight(uint32_t level) const { return m_levels[level].height; }

    // The number of levels a chain from width x height down to 1 x 1 has.
    static uint32_t FullChainLevels(uint32_t width, uint32_t height);

protected:
    // levels 0: the full chain.
    Texture(const ResourceInit& init, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
            Format format);
    // Told after an unlock which rectangle of a level changed.
    virtual void Changed(uint32_t level, const PixelRect& rect) = 0;

private:
    struct Level {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint8_t> bits;
        bool locked = false;
        PixelRect lockedRect;
    };
    std::vector<Level> m_levels;
    Format m_format;
    uint32_t m_usage;
};

}  // namespace plat::gfx
