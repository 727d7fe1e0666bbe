#pragma once
#include <cstdint>

namespace plat::gfx {

// Render states and their values. Every state holds a uint32.
enum class RenderState : uint32_t {
    ZEnable,           // ZBuffer value
    ZWriteEnable,      // 0 or 1
    ZFunc,             // CompareFunc
    AlphaTestEnable,   // 0 or 1
    AlphaRef,          // 0 to 255
    AlphaFunc,         // CompareFunc
    AlphaBlendEnable,  // 0 or 1
    SrcBlend,          // Blend
    DestBlend,         // Blend
    BlendOp,           // BlendOperation
    CullMode,          // Cull
    FillMode,          // Fill
    Lighting,          // 0 or 1; stored only: vertex colours are always used
    TextureFactor,     // 0xAARRGGBB, the texture-factor argument
    ClipPlaneEnable,   // bit 0 enables user clip plane 0
    ColorWriteEnable,  // bits 0 red, 1 green, 2 blue, 3 alpha
    Count
};
constexpr uint32_t kRenderStateCount = static_cast<uint32_t>(RenderState::Count);

enum ZBuffer : uint32_t { ZBufferOff = 0, ZBufferOn = 1 };

enum CompareFunc : uint32_t {
    CompareNever = 1,
    CompareLess = 2,
    CompareEqual = 3,
    CompareLessEqual = 4,
    CompareGreater = 5,
    CompareNotEqual = 6,
    CompareGreaterEqual = 7,
    CompareAlways = 8,
};

enum Blend : uint32_t {
    BlendZero = 1,
    BlendOne = 2,
    BlendSrcColor = 3,
    BlendInvSrcColor = 4,
    BlendSrcAlpha = 5,
    BlendInvSrcAlpha = 6,
    BlendDestAlpha = 7,
    BlendInvDestAlpha = 8,
    BlendDestColor = 9,
    BlendInvDestColor = 10,
    BlendSrcAlphaSat = 11,
};

enum BlendOperation : uint32_t {
    BlendOpAdd = 1,
    BlendOpSubtract = 2,
    BlendOpRevSubtract = 3,
    BlendOpMin = 4,
    BlendOpMax = 5,
};

// Which faces are removed, by their winding on the screen (y down):
// clockwise faces are front faces.
enum Cull : uint32_t { CullNone = 1, CullClockwise = 2, CullCounterClockwise = 3 };

enum Fill : uint32_t { FillPoint = 1, FillWireframe = 2, FillSolid = 3 };

// Texture-stage states: how a stage combines its arguments.
enum class StageState : uint32_t {
    ColorOp,        // TextureOp
    ColorArg1,      // TextureArg
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    TexCoordIndex,  // stored only: stage 0 reads texture coordinate set 0
    Constant,       // 0xAARRGGBB, the constant argument
    Count
};
constexpr uint32_t kStageStateCount = static_cast<uint32_t>(StageState::Count);

enum TextureOp : uint32_t {
    TextureOpDisable = 1,  // at stage 0: the diffuse colour passes through
    TextureOpSelectArg1 = 2,
    TextureOpSelectArg2 = 3,
    TextureOpModulate = 4,
    TextureOpModulate2x = 5,
    TextureOpModulate4x = 6,
    TextureOpAdd = 7,
};

enum TextureArg : uint32_t {
    TextureArgDiffuse = 0,
    TextureArgCurrent = 1,  // at stage 0: the diffuse colour
    TextureArgTexture = 2,  // the bound texture; opaque white when none is bound
    TextureArgFactor = 3,   // RenderState::TextureFactor
    TextureArgConstant = 6, // StageState::Constant
};

enum class SamplerState : uint32_t {
    AddressU,     // TextureAddress
    AddressV,
    BorderColor,  // 0xAARRGGBB
    MagFilter,    // TextureFilter
    MinFilter,
    MipFilter,
    Count
};
constexpr uint32_t kSamplerStateCount = static_cast<uint32_t>(SamplerState::Count);

enum TextureAddress : uint32_t {
    AddressWrap = 1,
    AddressMirror = 2,
    AddressClamp = 3,
    AddressBorder = 4,
    AddressMirrorOnce = 5,
};

enum TextureFilter : uint32_t { FilterNone = 0, FilterPoint = 1, FilterLinear = 2, FilterAnisotropic = 3 };

// Texture stages kept by the device; the built-in program combines stage 0.
constexpr uint32_t kStageCount = 8;
constexpr uint32_t kClipPlaneCount = 1;

}  // namespace plat::gfx
