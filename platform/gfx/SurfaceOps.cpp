/*
 * Copies, fills and filters texture levels on the processor. Both load functions reduce their
 * source to PixelRows, a first pixel with a pitch and a format, and CopyRows then checks the
 * destination, locks it, converts row by row and unlocks it. ReadPixel and WritePixel meet at a
 * 0xAARRGGBB value, so a new format needs one case in each instead of one per pair of formats.
 * Reading from a texture takes no lock and relies on its rows being packed without padding.
 */
#include "platform/gfx/SurfaceOps.h"

#include <algorithm>
#include <cstring>

namespace plat::gfx {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// Gives a pixel as 0xAARRGGBB, or 0 for a format without a case. The R8G8B8 bytes 10 20 30 (hex)
// come out as 0xFF302010, since blue lies first in memory.
uint32_t ReadPixel(const uint8_t* at, Format format) {
    switch (format) {
    case Format::A8R8G8B8: {
        uint32_t word = 0;
        // Copied bytewise because a source address from the caller need not be aligned to four
        // bytes.
        std::memcpy(&word, at, 4);
        return word;
    }
    case Format::X8R8G8B8: {
        uint32_t word = 0;
        std::memcpy(&word, at, 4);
        return word | kOpaque;
    }
    case Format::R8G8B8: return kOpaque | uint32_t{at[2]} << 16 | uint32_t{at[1]} << 8 | at[0];
    case Format::A8: return uint32_t{at[0]} << 24;
    default: return 0;
    }
}

void WritePixel(uint8_t* at, Format format, uint32_t color) {
    switch (format) {
    case Format::A8R8G8B8: std::memcpy(at, &color, 4); break;
    case Format::X8R8G8B8: {
        // The unused byte is set to FF whatever the colour's alpha, so filling with 0 stores
        // 0xFF000000 here.
        const uint32_t opaque = color | kOpaque;
        std::memcpy(at, &opaque, 4);
        break;
    }
    case Format::R8G8B8:
        at[0] = static_cast<uint8_t>(color);
        at[1] = static_cast<uint8_t>(color >> 8);
        at[2] = static_cast<uint8_t>(color >> 16);
        break;
    case Format::A8: at[0] = static_cast<uint8_t>(color >> 24); break;
    default: break;
    }
}

// Empty rectangles pass, and copying into one changes no pixels. Refusing negative edges first is
// what lets InsideLevel cast right and bottom to unsigned.
bool ValidRect(const PixelRect& rect) {
    return rect.left >= 0 && rect.top >= 0 && rect.left <= rect.right && rect.top <= rect.bottom;
}

bool InsideLevel(const Texture& texture, uint32_t level, const PixelRect& rect) {
    return ValidRect(rect) && static_cast<uint32_t>(rect.right) <= texture.LevelWidth(level) &&
           static_cast<uint32_t>(rect.bottom) <= texture.LevelHeight(level);
}

PixelRect WholeLevel(const Texture& texture, uint32_t level) {
    return PixelRect{0, 0, static_cast<int32_t>(texture.LevelWidth(level)),
                     static_cast<int32_t>(texture.LevelHeight(level))};
}

// Pixels laid out in rows: where they start, how far rows lie apart, their format.
struct PixelRows {
    // The top left pixel of the rectangle to read, not of the whole level. The memory is borrowed
    // and must stay valid until the copy ends.
    const uint8_t* bits;
    // In bytes, counted from the start of one row to the start of the next.
    size_t pitch;
    Format format;
};

// Converts `width` pixels of one row.
void ConvertRow(uint8_t* out, Format outFormat, const uint8_t* in, Format inFormat, uint32_t width) {
    const uint32_t outBytes = MemoryBytesPerPixel(outFormat);
    const uint32_t inBytes = MemoryBytesPerPixel(inFormat);
    // Equal formats are copied byte for byte, so the unused byte of X8R8G8B8 keeps its value here,
    // while a conversion would set it to FF.
    if (outFormat == inFormat) {
        std::memcpy(out, in, size_t{width} * outBytes);
        return;
    }
    for (uint32_t x = 0; x < width; ++x, out += outBytes, in += inBytes) {
        WritePixel(out, outFormat, ReadPixel(in, inFormat));
    }
}

void FillRow(uint8_t* out, Format format, uint32_t color, uint32_t width) {
    const uint32_t bytes = MemoryBytesPerPixel(format);
    for (uint32_t x = 0; x < width; ++x, out += bytes) WritePixel(out, format, color);
}

// Copies the shared part of the source into the locked destination
// rectangle of width x height and blackens the rest.
void CopyIntoLocked(const LockedRect& locked, Format format, uint32_t width, uint32_t height, const PixelRows& source,
                    uint32_t sourceWidth, uint32_t sourceHeight) {
    // A 3 x 2 source in a 4 x 4 destination gives copyWidth 3 and copyHeight 2: rows 0 and 1 get
    // three source pixels and one black one, rows 2 and 3 four black ones.
    const uint32_t copyWidth = std::min(width, sourceWidth);
    const uint32_t copyHeight = std::min(height, sourceHeight);
    const uint32_t bytes = MemoryBytesPerPixel(format);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = static_cast<uint8_t*>(locked.bits) + size_t{y} * static_cast<size_t>(locked.pitch);
        // Stays 0 for rows below the source, which makes the fill cover their full width.
        uint32_t done = 0;
        if (y < copyHeight) {
            ConvertRow(row, format, source.bits + size_t{y} * source.pitch, source.format, copyWidth);
            done = copyWidth;
        }
        FillRow(row + size_t{done} * bytes, format, 0, width - done);
    }
}

Result CopyRows(Texture& destination, uint32_t level, const PixelRect* destinationRect, const PixelRows& source,
                uint32_t sourceWidth, uint32_t sourceHeight) {
    // The level must be known to exist before its size is asked for, both for the default area and
    // for the bounds check.
    if (level >= destination.Levels()) return Result::InvalidCall;
    const PixelRect area = destinationRect ? *destinationRect : WholeLevel(destination, level);
    if (!InsideLevel(destination, level, area)) return Result::InvalidCall;
    LockedRect locked;
    // Locking just the area makes the locked bits start at its top left corner, so CopyIntoLocked
    // can count from 0. It fails if the level is already locked.
    const Result result = destination.LockRect(level, &locked, &area, 0);
    if (Failed(result)) return result;
    CopyIntoLocked(locked, destination.GetFormat(), static_cast<uint32_t>(area.right - area.left),
                   static_cast<uint32_t>(area.bottom - area.top), source, sourceWidth, sourceHeight);
    return destination.UnlockRect(level);
}

// Adding half the count rounds to nearest, halves upwards: a sum of 10 over 4 pixels gives (10 +
// 2) / 4 = 3. The count must not be 0.
uint32_t Mean(uint32_t sum, uint32_t count, uint32_t shift) { return ((sum + count / 2) / count) << shift; }

// The mean of up to four pixels, channel by channel.
uint32_t MeanPixel(const uint32_t* pixels, uint32_t count) {
    uint32_t result = 0;
    // Alpha is averaged like the colours and does not weight them. Summing one channel at a time,
    // at most 4 * 255, keeps carries out of its neighbours.
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < count; ++i) sum += (pixels[i] >> shift) & 0xFFu;
        result |= Mean(sum, count, shift);
    }
    return result;
}

// Level `level` from the level above it.
Result FilterLevel(Texture& texture, uint32_t level) {
    const Format format = texture.GetFormat();
    const uint32_t bytes = MemoryBytesPerPixel(format);
    // The level must be at least 1; at 0 the subtraction would wrap around.
    const uint32_t upperWidth = texture.LevelWidth(level - 1);
    const uint32_t upperHeight = texture.LevelHeight(level - 1);
    const uint8_t* upper = texture.LevelBits(level - 1);
    const size_t upperPitch = size_t{upperWidth} * bytes;
    LockedRect locked;
    const Result result = texture.LockRect(level, &locked, nullptr, 0);
    if (Failed(result)) return result;
    for (uint32_t y = 0; y < texture.LevelHeight(level); ++y) {
        uint8_t* row = static_cast<uint8_t*>(locked.bits) + size_t{y} * static_cast<size_t>(locked.pitch);
        for (uint32_t x = 0; x < texture.LevelWidth(level); ++x) {
            uint32_t pixels[4];
            uint32_t count = 0;
            // The bounds matter when the upper level is one texel wide or high: then one or two
            // texels are read and the mean is taken over that count. An upper width of 5 gives a
            // level 2 wide, whose texels read columns 0 to 3.
            for (uint32_t dy = 0; dy < 2 && 2 * y + dy < upperHeight; ++dy) {
                for (uint32_t dx = 0; dx < 2 && 2 * x + dx < upperWidth; ++dx) {
                    pixels[count++] = ReadPixel(upper + (2 * y + dy) * upperPitch + size_t{2 * x + dx} * bytes, format);
                }
            }
            WritePixel(row + size_t{x} * bytes, format, MeanPixel(pixels, count));
        }
    }
    return texture.UnlockRect(level);
}

}  // namespace

uint32_t MemoryBytesPerPixel(Format format) { return BytesPerPixel(format); }

Result LoadSurfaceFromMemory(Texture& destination, uint32_t level, const PixelRect* destinationRect,
                             const void* source, Format sourceFormat, uint32_t sourcePitch,
                             const PixelRect& sourceRect) {
    const uint32_t sourceBytes = MemoryBytesPerPixel(sourceFormat);
    // A size of 0 bytes marks a format that cannot be read from memory.
    if (source == nullptr || sourceBytes == 0 || !ValidRect(sourceRect)) return Result::InvalidCall;
    // With 4-byte pixels and a pitch of 16, left 2 and top 1 start at byte 1 * 16 + 2 * 4 = 24.
    // The extent of the memory is not known here, so the caller must supply the whole rectangle.
    const auto* first = static_cast<const uint8_t*>(source) + size_t(sourceRect.top) * sourcePitch +
                        size_t(sourceRect.left) * sourceBytes;
    return CopyRows(destination, level, destinationRect, PixelRows{first, sourcePitch, sourceFormat},
                    static_cast<uint32_t>(sourceRect.right - sourceRect.left),
                    static_cast<uint32_t>(sourceRect.bottom - sourceRect.top));
}

Result LoadSurfaceFromSurface(Texture& destination, uint32_t destinationLevel, const PixelRect* destinationRect,
                              const Texture& source, uint32_t sourceLevel, const PixelRect* sourceRect) {
    if (sourceLevel >= source.Levels()) return Result::InvalidCall;
    // Rows of equal format go through memcpy, which does not allow overlap. Two different levels
    // of one texture have separate storage and may be copied.
    if (&destination == &source && destinationLevel == sourceLevel) return Result::InvalidCall;
    const PixelRect area = sourceRect ? *sourceRect : WholeLevel(source, sourceLevel);
    if (!InsideLevel(source, sourceLevel, area)) return Result::InvalidCall;
    const Format format = source.GetFormat();
    const uint32_t bytes = MemoryBytesPerPixel(format);
    const size_t pitch = size_t{source.LevelWidth(sourceLevel)} * bytes;
    const uint8_t* first = source.LevelBits(sourceLevel) + size_t(area.top) * pitch + size_t(area.left) * bytes;
    return CopyRows(destination, destinationLevel, destinationRect, PixelRows{first, pitch, format},
                    static_cast<uint32_t>(area.right - area.left), static_cast<uint32_t>(area.bottom - area.top));
}

Result FillTexture(Texture& texture, uint32_t color) {
    for (uint32_t level = 0; level < texture.Levels(); ++level) {
        LockedRect locked;
        const Result result = texture.LockRect(level, &locked, nullptr, 0);
        // Levels filled before the failure keep the new colour.
        if (Failed(result)) return result;
        for (uint32_t y = 0; y < texture.LevelHeight(level); ++y) {
            FillRow(static_cast<uint8_t*>(locked.bits) + size_t{y} * static_cast<size_t>(locked.pitch),
                    texture.GetFormat(), color, texture.LevelWidth(level));
        }
        texture.UnlockRect(level);
    }
    return Result::Ok;
}

Result FilterMipLevels(Texture& texture) {
    // Goes from large to small because each level is made from the one just finished. A texture
    // with a single level has nothing to do and succeeds.
    for (uint32_t level = 1; level < texture.Levels(); ++level) {
        const Result result = FilterLevel(texture, level);
        if (Failed(result)) return result;
    }
    return Result::Ok;
}

Result UpdateTexture(const Texture& source, Texture& destination) {
    // Equal level-0 sizes and level counts make the smaller levels agree too, as their sizes come
    // from the same halving. Whole levels therefore match without any blackened remainder.
    if (&source == &destination || source.GetFormat() != destination.GetFormat() ||
        source.Levels() != destination.Levels() || source.LevelWidth(0) != destination.LevelWidth(0) ||
        source.LevelHeight(0) != destination.LevelHeight(0)) {
        return Result::InvalidCall;
    }
    for (uint32_t level = 0; level < source.Levels(); ++level) {
        // A failure part way, such as a locked destination level, leaves the levels before it
        // already copied.
        const Result result = LoadSurfaceFromSurface(destination, level, nullptr, source, level, nullptr);
        if (Failed(result)) return result;
    }
    return Result::Ok;
}

}  // namespace plat::gfx
