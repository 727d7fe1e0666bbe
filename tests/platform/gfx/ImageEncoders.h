#pragma once
#include <cstdint>
#include <vector>

// Test-only encoders over libpng and libjpeg that make small image files in
// memory. Each returns an empty vector when the library reports an error.

struct PngDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    int colourType = 0;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    // Rows exactly as PNG stores them (packed bits, 16-bit values big-endian).
    std::vector<uint8_t> rows;
    std::vector<uint8_t> palette;  // r, g, b per entry
    std::vector<uint8_t> paletteAlpha;  // tRNS of a palette image
    bool hasColourKey = false;  // tRNS of a grey or RGB image
    uint16_t keyRed = 0, keyGreen = 0, keyBlue = 0, keyGrey = 0;
};

std::vector<uint8_t> EncodePng(const PngDesc& desc);
// The signature and the IHDR chunk of an 8-bit RGB image, nothing more.
std::vector<uint8_t> EncodePngHeader(uint32_t width, uint32_t height);

enum class JpegKind { Grey, Rgb, CmykAdobe };

struct JpegDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    JpegKind kind = JpegKind::Rgb;
    bool progressive = false;
    int quality = 95;
    // 1, 3 or 4 bytes per pixel as the kind needs (CMYK as Adobe stores it:
    // 255 = no ink).
    std::vector<uint8_t> samples;
};

std::vector<uint8_t> EncodeJpeg(const JpegDesc& desc);
