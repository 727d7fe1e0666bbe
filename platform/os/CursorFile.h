#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Readers of Windows cursor files held in memory:
// - ".cur" (and ".ico"): an icon directory of one or more images, each a
//   device-independent bitmap (1, 4 or 8 bits with a palette, 24 or 32 bits)
//   followed by its 1-bit AND mask, or a PNG stream. The image closest to
//   the wanted size is taken. A cursor directory carries the hot spot; an
//   icon's hot spot is its centre.
// - ".ani": a RIFF "ACON" form with an "anih" header, optional "rate" and
//   "seq " chunks and a "LIST" "fram" of "icon" chunks, each a whole
//   ".cur"/".ico" file.
//
// Readers are total: every size, count and offset is checked against the
// bytes there are before anything is allocated, images and frames are
// bounded, and any damage gives false with a one-line English error text.

// Bounds on what a cursor file may ask for.
constexpr uint32_t kMaxCursorSide = 256;
constexpr uint32_t kMaxCursorFrames = 256;
constexpr uint32_t kMaxCursorSteps = 4096;
// All frames of one file together (16 MiB of pixels).
constexpr uint64_t kMaxCursorPixels = 4ull * 1024 * 1024;

// One picture: 32-bit words 0xAARRGGBB (the bytes B, G, R, A in memory,
// straight alpha), rows from the top without padding. The hot spot is the
// click point in pixels from the top left, as the file gives it.
struct CursorFrame {
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t hotSpotX = 0;
    int32_t hotSpotY = 0;
    std::vector<uint32_t> pixels;  // width x height
};

// One step of an animation: the frame shown and for how long, in jiffies
// (1/60 s). A still cursor has a single step of 0 jiffies (shown until it is
// changed); every step of an animation lasts at least one jiffy.
struct CursorStep {
    uint32_t frame = 0;
    uint32_t jiffies = 0;
};

struct CursorData {
    std::vector<CursorFrame> frames;
    std::vector<CursorStep> steps;
    bool animated = false;
};

// Decodes a PNG stream into 0xAARRGGBB pixels, rows from the top; false with
// an error text. The image decoder of the graphics layer provides one.
using CursorPngDecoder = bool (*)(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height,
                                  std::vector<uint32_t>& pixels, std::string& error);

struct CursorReadOptions {
    // The side wanted: of several images, the one whose width and height are
    // nearest to it is taken (the deeper colour on a tie, then the first).
    uint32_t preferredSize = 32;
    // Decoder of PNG-compressed images; without one they are refused.
    CursorPngDecoder decodePng = nullptr;
};

// Either form, told apart by the first bytes.
bool ReadCursorFile(const uint8_t* bytes, size_t size, CursorData& out, std::string& error,
                    const CursorReadOptions& options = {});
// A ".cur" or ".ico" file: one frame, one still step.
bool ReadCurFile(const uint8_t* bytes, size_t size, CursorData& out, std::string& error,
                 const CursorReadOptions& options = {});
// An ".ani" file: the frames in file order and the steps in display order.
bool ReadAniFile(const uint8_t* bytes, size_t size, CursorData& out, std::string& error,
                 const CursorReadOptions& options = {});

}  // namespace plat
