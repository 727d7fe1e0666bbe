#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::gfx {

// Images from bytes held in memory: PNG through libpng, JPEG through
// libjpeg-turbo. Decoded pixels are 32-bit words 0xAARRGGBB, i.e. the bytes
// B, G, R, A in memory, rows from the top without padding.
//
// Every failure (unknown format, corrupt or truncated data, an image over the
// size bound) returns false with a one-line English error text for the
// caller's log; nothing is thrown and no partial image is handed out.

enum class ImageFileFormat : uint32_t { Unknown = 0, Png = 1, Jpeg = 2 };

// Size bound, checked from the header before anything is decoded or
// allocated: each side at most kMaxImageSide pixels and at most
// kMaxImagePixels pixels in all (64 MiB of 32-bit pixels). The side bound is
// also the largest texture side, so a padded image never exceeds it.
constexpr uint32_t kMaxImageSide = 8192;
constexpr uint64_t kMaxImagePixels = 16ull * 1024 * 1024;

struct ImageInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    ImageFileFormat fileFormat = ImageFileFormat::Unknown;
    // The decoded pixels carry alpha: PNG with an alpha channel or a
    // transparency chunk. JPEG never has alpha.
    bool hasAlpha = false;
};

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;  // width x height
};

// An image placed unscaled at the top left of a power-of-two block, the rest
// transparent black (0). Texture coordinates over the image are scaled by
// imageWidth / textureWidth and imageHeight / textureHeight.
struct PaddedImage {
    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    std::vector<uint32_t> pixels;  // textureWidth x textureHeight
};

// The file format from the first bytes (signature), Unknown when neither.
ImageFileFormat DetectImageFormat(const uint8_t* bytes, size_t size);

// Reads the header only. Images over the size bound are refused here too.
bool GetImageInfo(const uint8_t* bytes, size_t size, ImageInfo& info, std::string& error);

// Decodes a PNG (every colour type and bit depth: palettes, transparency
// chunks, grey, 16-bit channels scaled to 8 bits, interlacing) or a JPEG
// (grey, colour, CMYK; always opaque). Gamma chunks are not applied.
bool DecodeImage(const uint8_t* bytes, size_t size, Image& image, std::string& error);

// Decodes the image GetImageInfo described (`info`, from the same bytes)
// straight into the caller's pixels, rows `pitch` words apart (pitch >=
// width); the words right of each row and below the image stay as they
// are. On failure the rows decoded so far may have been written.
bool DecodeImageInto(const uint8_t* bytes, size_t size, const ImageInfo& info, uint32_t* pixels, uint32_t pitch,
                     std::string& error);

// The smallest power of two >= n (1 for 0); 0 when it would not fit 32 bits.
uint32_t NextPowerOfTwo(uint32_t n);

// Places the image at the top left of the smallest power-of-two block that
// holds it. False for an empty image or one over the size bound.
bool PadToPowerOfTwo(const Image& image, PaddedImage& out, std::string& error);

// DecodeImage followed by PadToPowerOfTwo: how file textures are made.
bool DecodeImageToPowerOfTwo(const uint8_t* bytes, size_t size, PaddedImage& out, std::string& error);

}  // namespace plat::gfx
