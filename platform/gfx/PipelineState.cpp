/*
 * Builds the complete set of starting values for the drawing state: viewport, render states,
 * texture stages and samplers. Defaults fills the arrays of one PipelineState, indexed by the
 * enumeration values, and returns it by value. The result depends only on the two arguments.
 */
#include "platform/gfx/PipelineState.h"

namespace plat::gfx {

PipelineState PipelineState::Defaults(bool depthBuffer, const Viewport& viewport) {
    PipelineState state;
    state.viewport = viewport;
    // Switches that start off still get neutral companions: enabling blending alone computes
    // source x 1 + target x 0, which leaves the source unchanged, and enabling the alpha test
    // alone passes every pixel. depthBuffer affects ZEnable only.
    auto set = [&state](RenderState which, uint32_t value) {
        state.renderStates[static_cast<uint32_t>(which)] = value;
    };
    set(RenderState::ZEnable, depthBuffer ? ZBufferOn : ZBufferOff);
    set(RenderState::ZWriteEnable, 1);
    set(RenderState::ZFunc, CompareLessEqual);
    set(RenderState::AlphaTestEnable, 0);
    set(RenderState::AlphaRef, 0);
    set(RenderState::AlphaFunc, CompareAlways);
    set(RenderState::AlphaBlendEnable, 0);
    set(RenderState::SrcBlend, BlendOne);
    set(RenderState::DestBlend, BlendZero);
    set(RenderState::BlendOp, BlendOpAdd);
    set(RenderState::CullMode, CullCounterClockwise);
    set(RenderState::FillMode, FillSolid);
    set(RenderState::Lighting, 1);
    set(RenderState::TextureFactor, 0xFFFFFFFFu);
    set(RenderState::ClipPlaneEnable, 0);
    set(RenderState::ColorWriteEnable, 0xF);
    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
        uint32_t* s = state.stageStates[stage];
        // Only stage 0 starts active. Its colour is the product of both arguments, while its alpha
        // below is the first argument alone, the texture's.
        s[static_cast<uint32_t>(StageState::ColorOp)] = stage == 0 ? TextureOpModulate : TextureOpDisable;
        s[static_cast<uint32_t>(StageState::ColorArg1)] = TextureArgTexture;
        s[static_cast<uint32_t>(StageState::ColorArg2)] = TextureArgCurrent;
        s[static_cast<uint32_t>(StageState::AlphaOp)] = stage == 0 ? TextureOpSelectArg1 : TextureOpDisable;
        s[static_cast<uint32_t>(StageState::AlphaArg1)] = TextureArgTexture;
        s[static_cast<uint32_t>(StageState::AlphaArg2)] = TextureArgCurrent;
        // Each stage starts with the coordinate set of its own number, so stage 2 uses set 2.
        s[static_cast<uint32_t>(StageState::TexCoordIndex)] = stage;
        s[static_cast<uint32_t>(StageState::Constant)] = 0xFFFFFFFFu;
        uint32_t* sampler = state.samplerStates[stage];
        sampler[static_cast<uint32_t>(SamplerState::AddressU)] = AddressWrap;
        sampler[static_cast<uint32_t>(SamplerState::AddressV)] = AddressWrap;
        sampler[static_cast<uint32_t>(SamplerState::BorderColor)] = 0;
        sampler[static_cast<uint32_t>(SamplerState::MagFilter)] = FilterPoint;
        sampler[static_cast<uint32_t>(SamplerState::MinFilter)] = FilterPoint;
        // No filtering between mip levels until a caller asks for it.
        sampler[static_cast<uint32_t>(SamplerState::MipFilter)] = FilterNone;
    }
    return state;
}

}  // namespace plat::gfx
