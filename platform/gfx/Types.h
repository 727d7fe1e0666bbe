#pragma once
#include <cstdint>
#include <string>

namespace plat {
class Window;
}

namespace plat::gfx {

// Pixel formats, numbered as the engine stores them in its settings.
enum class Format : uint32_t {
    Unknown = 0,
    R8G8B8 = 20,    // 24 bits: bytes B, G, R in memory, rows packed; reads as opaque
    A8R8G8B8 = 21,  // 32 bits: bytes B, G, R, A in memory (0xAARRGGBB as a little-endian word)
    X8R8G8B8 = 22,  // as A8R8G8B8 with the alpha byte ignored (reads as opaque)
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    A8 = 28,  // 8-bit alpha only; colour reads as black
    D16Lockable = 70,
    D32 = 71,
    D15S1 = 73,
    D24S8 = 75,
    D24X8 = 77,
    D24X4S4 = 79,
    D16 = 80,
    D32FLockable = 82,
    D24FS8 = 83,
};

// Where a resource lives. Default-pool resources must all be released
// before a device reset; the others survive it.
enum class Pool : uint32_t { Default = 0, Managed = 1, SystemMemory = 2, Scratch = 3 };

// Usage bits of buffers and textures.
constexpr uint32_t kUsageRenderTarget = 0x1;
constexpr uint32_t kUsageDepthStencil = 0x2;
constexpr uint32_t kUsageWriteOnly = 0x8;
constexpr uint32_t kUsageDynamic = 0x200;

// Lock flags.
constexpr uint32_t kLockReadOnly = 0x10;
// The caller overwrites no bytes that earlier draws still read; the old
// contents stay.
constexpr uint32_t kLockNoOverwrite = 0x1000;
// The old contents may be thrown away; earlier draws still see them.
constexpr uint32_t kLockDiscard = 0x2000;

// Clear flags.
constexpr uint32_t kClearTarget = 0x1;
constexpr uint32_t kClearZBuffer = 0x2;
constexpr uint32_t kClearStencil = 0x4;

// Flexible vertex format bits understood by SetFvf: position (3 floats),
// diffuse colour (0xAARRGGBB), one pair of texture coordinates, in that order.
constexpr uint32_t kFvfXyz = 0x002;
constexpr uint32_t kFvfDiffuse = 0x040;
constexpr uint32_t kFvfTex1 = 0x100;

// Device creation flags (vertex processing).
constexpr uint32_t kCreateSoftwareVertexProcessing = 0x20;
constexpr uint32_t kCreateHardwareVertexProcessing = 0x40;
constexpr uint32_t kCreateMixedVertexProcessing = 0x80;

enum class DeviceType : uint32_t { Hardware = 1, Reference = 2, Software = 3 };

enum class PrimitiveType : uint32_t {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

enum class TransformKind : uint32_t { World = 0, View = 1, Projection = 2 };
constexpr uint32_t kTransformCount = 3;

enum class SwapEffect : uint32_t { Discard = 1, Flip = 2, Copy = 3 };

constexpr uint32_t kPresentIntervalDefault = 0;
constexpr uint32_t kPresentIntervalOne = 1;
constexpr uint32_t kPresentIntervalImmediate = 0x80000000;

// Shader versions as the capabilities report them.
constexpr uint32_t VertexShaderVersion(uint32_t major, uint32_t minor) { return 0xFFFE0000u | (major << 8) | minor; }
constexpr uint32_t PixelShaderVersion(uint32_t major, uint32_t minor) { return 0xFFFF0000u | (major << 8) | minor; }

// A 4x4 matrix for row vectors: v' = v x M, translation in the fourth row.
struct Matrix4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Matrix4 Identity() { return Matrix4{}; }
    bool operator==(const Matrix4&) const = default;
};
// a x b: first a, then b.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);

// The part of the render target drawn into; x, y from the top left.
struct Viewport {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
    bool operator==(const Viewport&) const = default;
};

struct DisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    Format format = Format::Unknown;
    bool operator==(const DisplayMode&) const = default;
};

struct PresentParameters {
    uint32_t backBufferWidth = 0;  // 0: the window's client width (windowed only)
    uint32_t backBufferHeight = 0;
    Format backBufferFormat = Format::Unknown;
    uint32_t backBufferCount = 1;
    uint32_t multiSampleType = 0;
    SwapEffect swapEffect = SwapEffect::Discard;
    Window* window = nullptr;  // null: an offscreen device (windowed only)
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    Format autoDepthStencilFormat = Format::Unknown;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRate = 0;
    uint32_t presentationInterval = kPresentIntervalDefault;
};

// Who made the adapter and its driver (for the log).
struct AdapterIdentifier {
    std::string driver;
    std::string description;
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    uint32_t subSysId = 0;
    uint32_t revision = 0;
};

struct Caps {
    DeviceType deviceType = DeviceType::Hardware;
    uint32_t adapterOrdinal = 0;
    bool hardwareTransformAndLight = true;
    uint32_t maxTextureWidth = 4096;
    uint32_t maxTextureHeight = 4096;
    uint32_t maxUserClipPlanes = 1;
    uint32_t maxPrimitiveCount = 0xFFFFF;
    uint32_t maxStreams = 1;
    uint32_t maxStreamStride = 255;
    uint32_t vertexShaderVersion = VertexShaderVersion(3, 0);
    uint32_t maxVertexShaderConst = 256;
    uint32_t pixelShaderVersion = PixelShaderVersion(3, 0);
    float pixelShader1xMaxValue = 65504.0f;
    uint32_t maxVShaderInstructionsExecuted = 65535;
    uint32_t maxPShaderInstructionsExecuted = 65535;
    uint32_t maxVertexShader30InstructionSlots = 32768;
    uint32_t maxPixelShader30InstructionSlots = 32768;
    uint32_t maxSimultaneousTextures = 8;
    uint32_t numSimultaneousRTs = 1;
};

// Bytes per pixel of a colour format the layer stores, 0 for the others.
uint32_t BytesPerPixel(Format format);
bool IsDepthFormat(Format format);
bool HasStencil(Format format);

}  // namespace plat::gfx
