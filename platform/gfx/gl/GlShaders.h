#pragma once
#include "platform/gfx/PipelineState.h"
#include "platform/gfx/gl/GlFunctions.h"

#include <cstdint>
#include <string>

namespace plat::gfx {

// 0xAARRGGBB as four floats r, g, b, a from 0 to 1.
void ArgbToFloats(uint32_t argb, float out[4]);

// Sets a GL sampler object from the sampler states of one texture stage
// (address modes, filters, border colour).
void SetSamplerStates(const GlFunctions& gl, GLuint sampler, uint32_t stage, const PipelineState& state);

// Compiles one shader stage; 0 and the compiler's text in `log` on failure.
GLuint CompileShaderStage(const GlFunctions& gl, GLenum kind, const char* source, std::string* log);

// Links a program from two compiled stages, which it deletes either way;
// 0 and the linker's text in `log` on failure.
GLuint LinkShaderProgram(const GlFunctions& gl, GLuint vertex, GLuint fragment, std::string* log);

}  // namespace plat::gfx
