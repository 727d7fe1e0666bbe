#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::gfx {

// The PNG decoder that cursor files need for their PNG-compressed images
// (plat::CursorReadOptions::decodePng): DecodeImage, answering the size and
// 0xAARRGGBB pixels, rows from the top.
bool DecodeCursorPng(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height,
                     std::vector<uint32_t>& pixels, std::string& error);

}  // namespace plat::gfx
