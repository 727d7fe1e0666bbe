// Names and sizes of the device's pixel formats, for the log and the
// texture budget.
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

// Puts the first character in the lowest byte, so 'D', 'X', 'T', '1' gives 0x31545844. Going
// through uint8_t keeps a negative char from spreading its sign into the higher bytes.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

struct FormatName {
    uint32_t format;
    const char16_t* name;
};

// GetFormatName searches this from the top, so entries need no sorted order, but of two entries
// with the same code only the first would be found.
constexpr FormatName kFormatNames[] = {
    {20, u"D3DFMT_R8G8B8"},
    {21, u"D3DFMT_A8R8G8B8"},
    {22, u"D3DFMT_X8R8G8B8"},
    {23, u"D3DFMT_R5G6B5"},
    {24, u"D3DFMT_X1R5G5B5"},
    {25, u"D3DFMT_A1R5G5B5"},
    {26, u"D3DFMT_A4R4G4B4"},
    {27, u"D3DFMT_R3G3B2"},
    {28, u"D3DFMT_A8"},
    {29, u"D3DFMT_A8R3G3B2"},
    {30, u"D3DFMT_X4R4G4B4"},
    {40, u"D3DFMT_A8P8"},
    {41, u"D3DFMT_P8"},
    {50, u"D3DFMT_L8"},
    {51, u"D3DFMT_A8L8"},
    {52, u"D3DFMT_A4L4"},
    {60, u"D3DFMT_V8U8"},
    {61, u"D3DFMT_L6V5U5"},
    {62, u"D3DFMT_X8L8V8U8"},
    {63, u"D3DFMT_Q8W8V8U8"},
    {64, u"D3DFMT_V16U16"},
    {67, u"D3DFMT_A2W10V10U10"},
    {70, u"D3DFMT_D16_LOCKABLE"},
    {71, u"D3DFMT_D32"},
    {73, u"D3DFMT_D15S1"},
    {75, u"D3DFMT_D24S8"},
    {77, u"D3DFMT_D24X8"},
    {79, u"D3DFMT_D24X4S4"},
    {80, u"D3DFMT_D16"},
    {100, u"D3DFMT_VERTEXDATA"},
    {101, u"D3DFMT_INDEX16"},
    {102, u"D3DFMT_INDEX32"},
    {FourCC('D', 'X', 'T', '1'), u"D3DFMT_DXT1"},
    {FourCC('D', 'X', 'T', '2'), u"D3DFMT_DXT2"},
    {FourCC('D', 'X', 'T', '3'), u"D3DFMT_DXT3"},
    {FourCC('D', 'X', 'T', '4'), u"D3DFMT_DXT4"},
    {FourCC('D', 'X', 'T', '5'), u"D3DFMT_DXT5"},
    {FourCC('Y', 'U', 'Y', '2'), u"D3DFMT_YUY2"},
    {FourCC('U', 'Y', 'V', 'Y'), u"D3DFMT_UYVY"},
};

}  // namespace

// The text returned is a literal that lives as long as the program, so callers neither copy nor
// free it. An unlisted code yields a readable text, never null, and can go straight to a log line.
const char16_t* CGERenderer::GetFormatName(uint32_t format) {
    for (const FormatName& entry : kFormatNames) {
        if (entry.format == format) return entry.name;
    }
    return u"(Unknown format)";
}

// Counts the bits a pixel occupies, unused ones included: code 22 gives 32, while code 20 gives
// 24. ChooseDepthStencilFormat uses the result to pick its fallback list.
int32_t CGERenderer::GetFormatBits(uint32_t format) {
    switch (format) {
    case 20: return 24;
    case 21: case 22: case 35: case 62: case 63: case 64: case 67: case 71: case 75: case 77: case 79:
    case 82: case 83: case 84: case 102: case 112: return 32;
    case 23: case 24: case 25: case 26: case 29: case 30: case 40: case 51: case 60: case 61: case 70:
    case 73: case 80: case 101: case 111: return 16;
    case 27: case 28: case 41: case 50: case 52: return 8;
    case 36: case 113: return 64;
    // Zero means the size is not known here. The FourCC formats, DXT1 to DXT5 among them, end up
    // here too.
    default: return 0;
    }
}

}  // namespace KV3
