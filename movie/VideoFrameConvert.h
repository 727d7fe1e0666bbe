#pragma once
#include <cstdint>

namespace KV3 {

// One plane of a decoded frame: 8-bit samples, rows `stride` bytes apart
// (the stride may exceed the width).
struct VideoPlane {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    const uint8_t* data = nullptr;
};

// A decoded Y'CbCr frame: luma at full size, Cb and Cr at half width and
// half height (4:2:0).
struct VideoYCbCrFrame {
    VideoPlane luma;
    VideoPlane cb;
    VideoPlane cr;
};

// Writes the frame into `destination` in one pixel layout, rows
// `rowWidth` x step bytes apart. The colour and Y'CbCr layouts walk the frame
// by pairs of rows (an even luma height is expected; a last odd row is
// written alone); the grey layouts copy luma rows.
using VideoConverter = void (*)(const VideoYCbCrFrame& frame, uint8_t* destination, int32_t rowWidth);

// The converters behind the format table. A family's members differ only in
// the bytes a pixel takes (Step) and whether a pixel is written from its
// first or, after a pad byte, its second byte (Offset).
template <int Step, int Offset>
void VideoConvert_RGBFamily(const VideoYCbCrFrame& frame, uint8_t* destination, int32_t rowWidth);
template <int Step, int Offset>
void VideoConvert_BGRFamily(const VideoYCbCrFrame& frame, uint8_t* destination, int32_t rowWidth);
void VideoConvert_Grey(const VideoYCbCrFrame& frame, uint8_t* destination, int32_t rowWidth);
template <int Step, int Offset>
void VideoConvert_GreyFamily(const VideoYCbCrFrame& frame, uint8_t* destination, int32_t rowWidth);
template <int Step, int Offset>
void VideoConvert_YUVFamily(const VideoYCbCrFrame& frame, uint8_t* destination, int32_t rowWidth);
void VideoConvert_16A(const VideoYCbCrFrame& frame, uint8_t* destination, int32_t rowWidth);
void VideoConvert_16B(const VideoYCbCrFrame& frame, uint8_t* destination, int32_t rowWidth);

// The table's converter of a format (EGVideoPixelFormat); null for VPF_NONE
// and values outside the table.
VideoConverter VideoConverter_ForFormat(int32_t format);

// The five lookup tables of the colour conversion, indexed by an 8-bit
// sample, values with 13 fractional bits (BT.601 studio range).
struct VideoYUVTables {
    int32_t luma[256];
    int32_t crToRed[256];
    int32_t crToGreen[256];
    int32_t cbToGreen[256];
    int32_t cbToBlue[256];
};

// Fills the process-wide tables. The first video clip constructed calls it;
// the colour converters read the tables as they are.
void VideoYUVTables_Build();
const VideoYUVTables& VideoYUVTables_Get();

// One pixel's colour from its samples through the tables: bytes R, G, B.
void VideoYUV_ToRGB(uint8_t y, uint8_t cb, uint8_t cr, uint8_t rgb[3]);

}  // namespace KV3
