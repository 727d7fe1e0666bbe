#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/ImageDecoder.h"

namespace plat::gfx {

// Image files from pixels in memory (0xAARRGGBB words, rows from the top),
// for the programs that author data and for benchmarks: PNG through libpng
// (8-bit RGBA, lossless) and JPEG through libjpeg-turbo (RGB; the alpha is
// dropped). Images must be non-empty, hold width x height pixels and stay
// within the decoder's size bound, so everything written decodes again.
// Failures return false with a one-line English error text.

bool EncodePng(const Image& image, std::vector<uint8_t>& out, std::string& error);
// quality 1 (smallest) to 100 (best).
bool EncodeJpeg(const Image& image, int quality, std::vector<uint8_t>& out, std::string& error);

}  // namespace plat::gfx
