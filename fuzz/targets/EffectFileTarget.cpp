// The renderer's effect files (text: parameters, techniques, passes, states
// and shader sources).
#include <string>
#include <string_view>

#include "fuzz/targets/Targets.h"
#include "platform/gfx/EffectFile.h"

namespace KV3::fuzz {
namespace {

bool ParseEffectFile(const uint8_t* data, size_t size) {
    plat::gfx::EffectDesc desc;
    std::string errors;
    return plat::gfx::ParseEffectText(std::string_view(reinterpret_cast<const char*>(data), size), &desc, &errors);
}

// Effect files have no writer in the engine: these are texts in the form the
// shipped effect files take, from a small one to one with every statement.
constexpr const char* kEffectTexts[] = {
    "effect 1\n"
    "technique T\n"
    "pass P\n"
    "    vertex\n"
    "        void main() { gl_Position = vec4(a_position, 1.0); }\n"
    "    end\n"
    "    fragment\n"
    "        void main() { o_color = vec4(1.0); }\n"
    "    end\n",
    "effect 1\n"
    "# a comment\n"
    "parameter texture g_texDiffuse\n"
    "parameter matrix  g_mtrxWVP\n"
    "parameter vector  g_vForcedRGBA = 1 1 1 1\n"
    "parameter float   fSpeed = 2.5\n"
    "parameter int     g_dwZEnable = 0\n"
    "common\n"
    "    float Twice(float x) { return 2.0 * x; }\n"
    "end\n"
    "technique Plain\n"
    "pass Only\n"
    "    state ZEnable = $g_dwZEnable\n"
    "    state AlphaBlendEnable = True\n"
    "    state SrcBlend = SrcAlpha\n"
    "    state DestBlend = InvSrcAlpha\n"
    "    state ColorWriteEnable = 0xF\n"
    "    sampler g_texDiffuse MinFilter = Linear\n"
    "    sampler g_texDiffuse AddressU = Clamp\n"
    "    vertex\n"
    "        out vec2 v_texcoord;\n"
    "        void main() { gl_Position = g_mtrxWVP * vec4(a_position, 1.0); v_texcoord = a_texcoord; }\n"
    "    end\n"
    "    fragment\n"
    "        in vec2 v_texcoord;\n"
    "        void main() { o_color = texture(g_texDiffuse, v_texcoord) * g_vForcedRGBA; }\n"
    "    end\n",
};

void WriteEffectFileSeeds(Seeds& seeds) {
    for (std::string_view text : kEffectTexts) seeds.emplace_back(text.begin(), text.end());
}

}  // namespace

FuzzTarget EffectFileTarget() { return {"effect_file", ParseEffectFile, WriteEffectFileSeeds}; }

}  // namespace KV3::fuzz
