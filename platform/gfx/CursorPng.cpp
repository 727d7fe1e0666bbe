/*
 * Turns a PNG stream into a size and pixels, refusing other image formats before the general
 * decoder runs.
 */
#include "platform/gfx/CursorPng.h"

#include <utility>

#include "platform/gfx/ImageDecoder.h"

namespace plat::gfx {

bool DecodeCursorPng(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height,
                     std::vector<uint32_t>& pixels, std::string& error) {
    if (DetectImageFormat(bytes, size) != ImageFileFormat::Png) {
        error = "image: not a PNG stream";
        return false;
    }
    Image image;
    if (!DecodeImage(bytes, size, image, error)) return false;
    // The outputs are written only after a successful decode, so a failure leaves them untouched.
    width = image.width;
    height = image.height;
    pixels = std::move(image.pixels);
    return true;
}

}  // namespace plat::gfx
