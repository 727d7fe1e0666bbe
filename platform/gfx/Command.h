#pragma once
#include "platform/gfx/EffectTypes.h"
#include "platform/gfx/PipelineState.h"

#include <string>

#include <variant>
#include <vector>

namespace plat::gfx {

// The calls a device records, in order, so tests can read what it was asked
// to do. Resources appear by id.
namespace cmd {
struct Clear {
    uint32_t flags, color;
    float z;
    uint32_t stencil;
    bool operator==(const Clear&) const = default;
};
struct BeginScene {
    bool operator==(const BeginScene&) const = default;
};
struct EndScene {
    bool operator==(const EndScene&) const = default;
};
struct Present {
    bool operator==(const Present&) const = default;
};
struct Reset {
    uint32_t width, height;
    bool windowed;
    bool operator==(const Reset&) const = default;
};
struct SetViewport {
    Viewport viewport;
    bool operator==(const SetViewport&) const = default;
};
struct SetTransform {
    TransformKind kind;
    Matrix4 matrix;
    bool operator==(const SetTransform&) const = default;
};
struct SetRenderState {
    RenderState state;
    uint32_t value;
    bool operator==(const SetRenderState&) const = default;
};
struct SetStageState {
    uint32_t stage;
    StageState state;
    uint32_t value;
    bool operator==(const SetStageState&) const = default;
};
struct SetSamplerState {
    uint32_t sampler;
    SamplerState state;
    uint32_t value;
    bool operator==(const SetSamplerState&) const = default;
};
struct SetTexture {
    uint32_t stage, texture;
    bool operator==(const SetTexture&) const = default;
};
struct SetClipPlane {
    uint32_t index;
    float plane[4];
    bool operator==(const SetClipPlane&) const = default;
};
struct SetFvf {
    uint32_t fvf;
    bool operator==(const SetFvf&) const = default;
};
struct SetDeclaration {
    uint32_t declaration;
    bool operator==(const SetDeclaration&) const = default;
};
struct SetStreamSource {
    uint32_t buffer, offset, stride;
    bool operator==(const SetStreamSource&) const = default;
};
// A draw with the vertices it read and the whole state it was drawn with.
struct Draw {
    PrimitiveType primitive;
    uint32_t startVertex, primitiveCount;
    std::vector<uint8_t> vertices;
    PipelineState state;
    bool operator==(const Draw&) const = default;
};
// An effect pass began (Effect::BeginPass) or took new values
// (Effect::CommitChanges): the effect's id and every parameter's value, in
// the effect's order, that the following draws use.
struct BeginPass {
    uint32_t effect;
    std::string technique;
    uint32_t pass;
    std::vector<EffectValue> values;
    bool operator==(const BeginPass&) const = default;
};
struct CommitChanges {
    uint32_t effect;
    std::vector<EffectValue> values;
    bool operator==(const CommitChanges&) const = default;
};
struct EndPass {
    uint32_t effect;
    bool operator==(const EndPass&) const = default;
};
}  // namespace cmd

using Command = std::variant<cmd::Clear, cmd::BeginScene, cmd::EndScene, cmd::Present, cmd::Reset, cmd::SetViewport,
                             cmd::SetTransform, cmd::SetRenderState, cmd::SetStageState, cmd::SetSamplerState,
                             cmd::SetTexture, cmd::SetClipPlane, cmd::SetFvf, cmd::SetDeclaration,
                             cmd::SetStreamSource, cmd::Draw, cmd::BeginPass, cmd::CommitChanges, cmd::EndPass>;

// The number of vertices a draw of `count` primitives reads.
uint32_t VertexCount(PrimitiveType primitive, uint32_t count);

}  // namespace plat::gfx
