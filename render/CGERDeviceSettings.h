#pragma once
#include <cstdint>

#include "platform/gfx/Types.h"

namespace KV3 {

// The device settings the application fills for the renderer (through
// IGERenderCallback::GetDeviceSettings) and the renderer keeps. The
// renderer sets its defaults first (see CGERenderer::Initialize); the
// comments name what each field controls.
struct CGERDeviceSettings {
    // Window style in windowed mode (the visible bit is added).
    uint32_t dwWindowStyle = 0;
    // Window style in full screen (the visible bit is added).
    uint32_t dwFullScreenWindowStyle = 0;
    // Client size in windowed mode when the game size is not fitted.
    int32_t nWindowedWidth = 0;
    int32_t nWindowedHeight = 0;
    // Display mode wanted in full screen; 0 means the desktop's.
    int32_t nFullScreenWidth = 0;
    int32_t nFullScreenHeight = 0;
    // Derive the game size from the design size (CGERenderer::ComputeGameSize).
    uint8_t blFitGameSize = 0;
    // The centred 4:3 area; its width is the smallest game width.
    int32_t n4x3Width = 0;
    int32_t n4x3Height = 0;
    // The size scenes and windows are laid out for.
    int32_t nDesignWidth = 0;
    int32_t nDesignHeight = 0;
    // The logical game area, computed by ComputeGameSize.
    int32_t nGameWidth = 0;
    int32_t nGameHeight = 0;
    // Format of the full-screen mode searched for.
    plat::gfx::Format BackBufferFormat = plat::gfx::Format::Unknown;
    // Preferred depth-stencil format.
    plat::gfx::Format DepthStencilFormat = plat::gfx::Format::Unknown;
    // Copied to the renderer's default texture format and pool.
    plat::gfx::Format DefaultTextureFormat = plat::gfx::Format::Unknown;
    int32_t nDefaultTexturePool = 0;
    // Back-buffer count + 1.
    int32_t nBufferCount = 0;
    uint8_t blWindowed = 0;
    uint8_t blWideScreenCorrection = 0;
    // Kept for the application: the screen is wider than 16:9.
    uint8_t blWideDisplay = 0;
    // Draw the animated cursor even where a system cursor exists.
    uint8_t blCustomCursor = 0;
    // Adapter ordinal used everywhere.
    uint32_t nAdapter = 0;
    // Below this vertex-shader version the device processes vertices in software.
    uint32_t dwMinVertexShaderVersion = 0;

    bool operator==(const CGERDeviceSettings&) const = default;
};

}  // namespace KV3
