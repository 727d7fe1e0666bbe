#pragma once
#include <cstdint>

namespace KV3 {

// The pixel layouts a video clip converts its frames into, chosen when the
// clip is opened. Pad bytes are never written (they keep the zero the frame
// buffer was filled with).
enum EGVideoPixelFormat : int32_t {
    VPF_NONE = 0,     // nothing is converted
    VPF_RGB = 1,      // R, G, B
    VPF_RGBX = 2,     // R, G, B, pad
    VPF_XRGB = 3,     // pad, R, G, B
    VPF_BGR = 4,      // B, G, R
    VPF_BGRX = 5,     // B, G, R, pad (the clip's default)
    VPF_XBGR = 6,     // pad, B, G, R
    VPF_GREY = 7,     // Y'
    VPF_GREY3 = 8,    // Y', Y', Y'
    VPF_GREY3X = 9,   // Y', Y', Y', pad
    VPF_XGREY3 = 10,  // pad, Y', Y', Y'
    VPF_YUV = 11,     // Y', Cb, Cr
    VPF_YUVX = 12,    // Y', Cb, Cr, pad
    VPF_XYUV = 13,    // pad, Y', Cb, Cr
    // One little-endian 16-bit word per pixel, 5-6-5 bits: red in bits 15-11,
    // green in 10-5, blue in 4-0 (each channel's high bits kept).
    VPF_16A = 14,
    // The same with blue in bits 15-11 and red in 4-0.
    VPF_16B = 15,
};

constexpr int32_t kVideoPixelFormatCount = 16;

// The bytes a frame buffer reserves per pixel (the 16-bit layouts reserve 4
// though they step by 2); 0 for VPF_NONE and for values outside the table.
int32_t VideoPixelFormat_BytesReserved(int32_t format);
// The bytes from one pixel to the next in a row; 0 for VPF_NONE and unknown values.
int32_t VideoPixelFormat_Step(int32_t format);

}  // namespace KV3
