#pragma once
// Internal to the drawing layer.
#include "platform/gfx/EffectFile.h"
#include "platform/gfx/EffectProgram.h"

#include <string>
#include <vector>

namespace plat::gfx {

// Builds the GLSL 330 of one pass. Both stages get a uniform per effect
// parameter (named as the parameter) and the effect's common text; the
// pass's own text follows under #line directives, so compiler messages
// name the lines of the effect file.
//
// The vertex stage reads a_position (vec3), a_color (vec4) and a_texcoord
// (vec2) and writes gl_Position in the engine's own convention: row vectors
// (`M * v` with the layer's untransposed matrices), depth 0 to 1, pixel
// centres at whole coordinates. Code added after the effect's main applies the device's
// conventions exactly as the built-in program does: the user clip plane,
// the half-pixel shift and z written as 2z - w. The fragment stage writes
// o_color; the device's alpha test is applied to it afterwards.
// The added code is compiled as the macros KV3_CLIP and KV3_ALPHA_TEST
// (0 or 1) say: the backend puts their definitions after the first line
// (see EffectVariantSource), so a pass is built without the clip distance
// or the alpha test when the draw has them off.
EffectProgramSource BuildEffectPassSource(const EffectDesc& desc, const EffectPassDesc& pass);

// The pass's text with KV3_CLIP and KV3_ALPHA_TEST defined after its
// #version line.
EffectProgramSource EffectVariantSource(const EffectProgramSource& source, bool clip, bool alphaTest);

// Whether the vector parameter `name` only ever multiplies the fragment
// stage's output: every use of it in `fragment` (a pass's fragment text) is
// a whole factor of a plain product, `o_color = a * b * name;`, that is the
// last statement of the effect's main. A program built with such a
// parameter fixed at (1, 1, 1, 1) (see EffectOnesSource) then gives
// exactly the bits the general one gives for that value: x * 1 is x, and
// no sum follows the product for a compiler to fuse it with.
bool EffectParameterOnlyScalesOutput(const std::string& fragment, const std::string& name);

// The pass's text with the fragment stage's uniforms of the vectors in
// `names` replaced by constants (1, 1, 1, 1).
EffectProgramSource EffectOnesSource(const EffectProgramSource& source, const std::vector<std::string>& names);

// Uniforms the added code declares; the backend sets them for every draw.
constexpr const char* kEffectWorldUniform = "kv3_world";
constexpr const char* kEffectPixelShiftUniform = "kv3_pixelShift";
constexpr const char* kEffectClipPlaneUniform = "kv3_clipPlane";
constexpr const char* kEffectAlphaFuncUniform = "kv3_alphaFunc";
constexpr const char* kEffectAlphaRefUniform = "kv3_alphaRef";

// The texture stage of a texture parameter: texture parameters take the
// stages 0, 1, 2, ... in the order they are declared.
uint32_t EffectTextureStage(const EffectDesc& desc, size_t parameter);

}  // namespace plat::gfx
