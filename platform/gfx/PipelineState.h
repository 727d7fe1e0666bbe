#pragma once
#include "platform/gfx/States.h"
#include "platform/gfx/Types.h"

namespace plat::gfx {

// Everything that decides how a draw comes out. Resources are named by id
// (0: none bound).
struct PipelineState {
    Matrix4 transforms[kTransformCount];
    Viewport viewport;
    uint32_t renderStates[kRenderStateCount] = {};
    uint32_t stageStates[kStageCount][kStageStateCount] = {};
    uint32_t samplerStates[kStageCount][kSamplerStateCount] = {};
    uint32_t textures[kStageCount] = {};
    float clipPlanes[kClipPlaneCount][4] = {};
    uint32_t fvf = 0;
    uint32_t declaration = 0;
    uint32_t streamBuffer = 0;
    uint32_t streamOffset = 0;
    uint32_t streamStride = 0;

    // The state of a new or reset device: depth test on when the device has
    // a depth buffer, the viewport over the whole back buffer.
    static PipelineState Defaults(bool depthBuffer, const Viewport& viewport);

    uint32_t Get(RenderState state) const { return renderStates[static_cast<uint32_t>(state)]; }
    uint32_t Get(uint32_t stage, StageState state) const { return stageStates[stage][static_cast<uint32_t>(state)]; }
    uint32_t Get(uint32_t sampler, SamplerState state) const {
        return samplerStates[sampler][static_cast<uint32_t>(state)];
    }
    const Matrix4& Get(TransformKind kind) const { return transforms[static_cast<uint32_t>(kind)]; }

    bool operator==(const PipelineState&) const = default;
};

}  // namespace plat::gfx
