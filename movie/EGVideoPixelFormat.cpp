/*
 * Looks up bytes per pixel in a table indexed by the format number, range-checked first so that an
 * unknown value gives 0 instead of reading outside the table.
 */
#include "movie/EGVideoPixelFormat.h"

namespace KV3 {
namespace {

struct FormatSizes {
    int32_t reserved;
    int32_t step;
};

// Rows must stay in enum order, because the format number is the index.
constexpr FormatSizes kSizes[kVideoPixelFormatCount] = {
    {0, 0},  // none
    {3, 3}, {4, 4}, {4, 4},  // RGB family
    {3, 3}, {4, 4}, {4, 4},  // BGR family
    {1, 1},                  // grey
    {3, 3}, {4, 4}, {4, 4},  // grey family
    {3, 3}, {4, 4}, {4, 4},  // YUV family
    {4, 2}, {4, 2},          // 16-bit
};

bool Known(int32_t format) { return format >= 0 && format < kVideoPixelFormatCount; }

}  // namespace

int32_t VideoPixelFormat_BytesReserved(int32_t format) { return Known(format) ? kSizes[format].reserved : 0; }

int32_t VideoPixelFormat_Step(int32_t format) { return Known(format) ? kSizes[format].step : 0; }

}  // namespace KV3
