#pragma once
// Internal to the drawing layer.
#include "platform/gfx/PipelineState.h"
#include "platform/gfx/gl/GlFunctions.h"
#include "platform/gfx/gl/GlUniformCache.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace plat::gfx {

// What a fixed-function draw asks of its fragment and vertex programs:
// texture stage 0's colour and alpha operations with their arguments
// (reduced to the cases the programs tell apart), whether a texture is
// bound, whether the alpha test can reject anything and whether the user
// clip plane is on.
struct GlProgramKey {
    uint8_t colorOp[3] = {};  // operation, argument 1, argument 2
    uint8_t alphaOp[3] = {};
    bool texture = false;
    bool alphaTest = false;
    bool clip = false;

    static GlProgramKey Of(const PipelineState& state, bool texture);
    uint64_t Packed() const;
};

// The program that stands in for fixed-function drawing, built for one
// key: world/view/projection with row vectors, depth mapped from 0..1, the
// half pixel shift, the clip plane in world space when the key has it,
// stage 0's operations compiled in, and the alpha test only when the key
// asks for it. Every key computes exactly what the general combination
// would for that state.
class GlProgram {
public:
    // False with the compiler's or linker's message in `error`.
    bool Build(const GlFunctions& gl, const GlProgramKey& key, std::string* error);
    void Destroy(const GlFunctions& gl);
    GLuint Id() const { return m_program; }
    GlUniformCache& Uniforms() { return m_uniforms; }

    // Vertex attribute locations.
    static constexpr GLuint kPosition = 0;
    static constexpr GLuint kColor = 1;
    static constexpr GLuint kTexCoord = 2;

private:
    GLuint m_program = 0;
    GlUniformCache m_uniforms;
};

// The programs built so far, one per key, each built on first use.
class GlProgramCache {
public:
    // Null with the message in `error` when the key's program cannot be
    // built; a build is counted in `calls`.
    GlProgram* Select(const GlFunctions& gl, const GlProgramKey& key, BackendCalls& calls, std::string* error);
    void Destroy(const GlFunctions& gl);
    size_t Size() const { return m_programs.size(); }

private:
    std::unordered_map<uint64_t, std::unique_ptr<GlProgram>> m_programs;
};

}  // namespace plat::gfx
