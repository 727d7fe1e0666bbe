/*
 * Assembles the GLSL text of a pass's two stages and later rewrites it by plain string edits,
 * keeping no state between calls. BuildEffectPassSource makes the general text, and
 * EffectVariantSource adds the macros that the epilogues test. For a vector parameter,
 * EffectParameterOnlyScalesOutput examines the fragment text and EffectOnesSource turns the
 * uniform into a constant. Both search for the declaration exactly as AppendUniforms writes it, so
 * the question has to be asked before the constant replaces it.
 */
#include "platform/gfx/EffectSource.h"

#include <cctype>

namespace plat::gfx {
namespace {

// The #version line directly follows the opening of the literal because EffectVariantSource
// inserts its macros after the first newline. A blank first line would put them ahead of #version,
// which GLSL does not allow.
const char* const kVertexPrelude = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_texcoord;
uniform mat4 kv3_world;
uniform vec2 kv3_pixelShift;
uniform vec4 kv3_clipPlane;
)";

// The same conventions as the device's built-in program: the clip plane in
// world space (when KV3_CLIP is 1), the half-pixel shift, depth from 0..1 to GL's -1..1.
const char* const kVertexEpilogue = R"(#undef main
void main() {
    kv3_effectMain();
#if KV3_CLIP
    gl_ClipDistance[0] = dot(kv3_clipPlane, kv3_world * vec4(a_position, 1.0));
#endif
    gl_Position.xy += kv3_pixelShift * gl_Position.w;
    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
}
)";

const char* const kFragmentPrelude = R"(#version 330 core
uniform int kv3_alphaFunc;
uniform float kv3_alphaRef;
out vec4 o_color;
)";

// The alpha test (when KV3_ALPHA_TEST is 1) with the compare functions
// numbered as CompareFunc.
const char* const kFragmentEpilogue = R"(#undef main
bool kv3_alphaPasses(float alpha) {
    float a = floor(alpha * 255.0 + 0.5);
    if (kv3_alphaFunc == 1) return false;
    if (kv3_alphaFunc == 2) return a < kv3_alphaRef;
    if (kv3_alphaFunc == 3) return a == kv3_alphaRef;
    if (kv3_alphaFunc == 4) return a <= kv3_alphaRef;
    if (kv3_alphaFunc == 5) return a > kv3_alphaRef;
    if (kv3_alphaFunc == 6) return a != kv3_alphaRef;
    if (kv3_alphaFunc == 7) return a >= kv3_alphaRef;
    return true;
}
void main() {
    kv3_effectMain();
#if KV3_ALPHA_TEST
    if (!kv3_alphaPasses(o_color.a)) discard;
#endif
}
)";

const char* UniformType(EffectParameterType type) {
    switch (type) {
    case EffectParameterType::Matrix: return "mat4";
    case EffectParameterType::Vector: return "vec4";
    case EffectParameterType::Float: return "float";
    case EffectParameterType::Int: return "int";
    case EffectParameterType::Texture: return "sampler2D";
    }
    return "float";
}

// For a vector the spelling and spacing must match UniformDeclaration character by character, or
// the later searches miss the line.
void AppendUniforms(const EffectDesc& desc, std::string* out) {
    for (const EffectParameterDesc& parameter : desc.parameters) {
        *out += "uniform ";
        *out += UniformType(parameter.type);
        *out += ' ';
        *out += parameter.name;
        *out += ";\n";
    }
}

// A first line of 0 writes nothing, not even the directive. Otherwise the compiler's count
// restarts: with firstLine 40, the text's first line is reported as 40, whatever stands above it.
void AppendSource(const EffectSourceDesc& source, std::string* out) {
    if (source.firstLine == 0) return;
    *out += "#line ";
    *out += std::to_string(source.firstLine);
    *out += '\n';
    *out += source.text;
}

// The order matters: the prelude brings #version, the uniforms precede the common text so that its
// functions can use them, and main is renamed only after the common text. The epilogue ends the
// renaming with #undef before defining the real main.
std::string Stage(const EffectDesc& desc, const char* prelude, const EffectSourceDesc& own, const char* epilogue) {
    std::string text = prelude;
    AppendUniforms(desc, &text);
    AppendSource(desc.common, &text);
    // The effect's main runs first; the added main finishes its outputs.
    text += "#define main kv3_effectMain\n";
    AppendSource(own, &text);
    text += epilogue;
    return text;
}


bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::string UniformDeclaration(const std::string& name) { return "uniform vec4 " + name + ";"; }

// The text with its comments turned into spaces, so positions stay.
std::string WithoutComments(const std::string& text) {
    std::string out = text;
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] != '/' || (out[i + 1] != '/' && out[i + 1] != '*')) continue;
        const bool line = out[i + 1] == '/';
        // The search starts past the opening pair, so the opening star cannot also close the
        // comment. A line comment stops before its newline, and an unclosed block comment runs to
        // the end of the text.
        size_t end = line ? out.find('\n', i) : out.find("*/", i + 2);
        end = end == std::string::npos ? out.size() : (line ? end : end + 2);
        for (size_t j = i; j < end; ++j) out[j] = out[j] == '\n' ? '\n' : ' ';
        i = end - 1;
    }
    return out;
}

// Where `name` stands as a whole identifier.
std::vector<size_t> Uses(const std::string& text, const std::string& name) {
    std::vector<size_t> uses;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const size_t end = at + name.size();
        // For tint this skips tint2 and my_tint but keeps tint.rgb, since a dot is no name
        // character.
        if ((at > 0 && IsNameChar(text[at - 1])) || (end < text.size() && IsNameChar(text[end]))) continue;
        uses.push_back(at);
    }
    return uses;
}

// The last character before `end` that is not a space; 0 when none.
char LastSolid(const std::string& text, size_t begin, size_t end) {
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) --end;
    return end > begin ? text[end - 1] : '\0';
}

char FirstSolid(const std::string& text, size_t begin, size_t end) {
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0) ++begin;
    return begin < end ? text[begin] : '\0';
}

// Whether text[begin, end) is a product of factors at its top level: only
// names, numbers, member selections and '*' outside brackets.
bool PlainProduct(const std::string& text, size_t begin, size_t end, size_t factor) {
    // Brackets may hold commas and sums, as their contents are worked out before the outer
    // product: `texture(map, uv) * tint` passes, while `a + b * tint` fails at the plus. The
    // factor itself must stand outside brackets, so `f(tint) * a` fails.
    int depth = 0;
    for (size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (i == factor && depth != 0) return false;
        if (c == '(' || c == '[') ++depth;
        if (c == ')' || c == ']') --depth;
        if (depth < 0) return false;
        const bool allowed = IsNameChar(c) || c == '.' || c == '*' || c == '(' || c == '[' || c == ')' ||
                             c == ']' || std::isspace(static_cast<unsigned char>(c)) != 0;
        if (depth == 0 && !allowed) return false;
    }
    return depth == 0;
}

// Whether the statement ending at `semicolon` is the last one of the body of
// a function named main.
bool LastStatementOfMain(const std::string& text, size_t semicolon) {
    if (FirstSolid(text, semicolon + 1, text.size()) != '}') return false;
    // Finds the outermost brace still open at the statement. A final depth of 1 means the
    // statement lies directly in that body, not in a nested block that might not run.
    int depth = 0;
    size_t opening = std::string::npos;
    for (size_t i = 0; i < semicolon; ++i) {
        if (text[i] == '{' && depth++ == 0) opening = i;
        if (text[i] == '}') --depth;
    }
    if (depth != 1 || opening == std::string::npos) return false;
    // The head before the brace: `main ( )` or `main ( void )`.
    size_t end = opening;
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) --end;
    if (end == 0 || text[end - 1] != ')') return false;
    const size_t open = text.rfind('(', end - 1);
    if (open == std::string::npos) return false;
    std::string inside;
    for (size_t i = open + 1; i + 1 < end; ++i) {
        if (std::isspace(static_cast<unsigned char>(text[i])) == 0) inside += text[i];
    }
    if (!inside.empty() && inside != "void") return false;
    size_t nameEnd = open;
    while (nameEnd > 0 && std::isspace(static_cast<unsigned char>(text[nameEnd - 1])) != 0) --nameEnd;
    // The text is examined before preprocessing, so the effect's function is still spelled main,
    // not kv3_effectMain. The check after the comparison rejects longer names such as domain.
    const std::string main = "main";
    if (nameEnd < main.size() || text.compare(nameEnd - main.size(), main.size(), main) != 0) return false;
    return nameEnd == main.size() || !IsNameChar(text[nameEnd - main.size() - 1]);
}

// Whether the use at `at` is a whole factor of `o_color = ...;`, the last
// statement of main.
bool ScalesOutput(const std::string& text, size_t at, size_t length) {
    const size_t semicolon = text.find(';', at);
    // The statement starts after the previous semicolon or brace. In `if (x) o_color = tint;` it
    // therefore begins with `if`, and the comparison with o_color turns it down.
    const size_t start = text.find_last_of(";{}", at);
    if (semicolon == std::string::npos || start == std::string::npos) return false;
    const std::string target = "o_color";
    size_t i = start + 1;
    while (i < at && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
    if (text.compare(i, target.size(), target) != 0) return false;
    i += target.size();
    while (i < at && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
    // Needs a plain `=` next, which refuses `o_color.rgb =`, `o_color *=` and `o_color ==`.
    if (i >= at || text[i] != '=' || text[i + 1] == '=') return false;
    const size_t expression = i + 1;
    const char before = LastSolid(text, expression, at);
    const char after = FirstSolid(text, at + length, semicolon);
    return (before == '\0' || before == '*') && (after == '\0' || after == '*') &&
           PlainProduct(text, expression, semicolon, at) && LastStatementOfMain(text, semicolon);
}

}  // namespace

EffectProgramSource BuildEffectPassSource(const EffectDesc& desc, const EffectPassDesc& pass) {
    return EffectProgramSource{Stage(desc, kVertexPrelude, pass.vertex, kVertexEpilogue),
                               Stage(desc, kFragmentPrelude, pass.fragment, kFragmentEpilogue)};
}

EffectProgramSource EffectVariantSource(const EffectProgramSource& source, bool clip, bool alphaTest) {
    const std::string defines = std::string("#define KV3_CLIP ") + (clip ? "1" : "0") + "\n#define KV3_ALPHA_TEST " +
                                (alphaTest ? "1" : "0") + "\n";
    const auto withDefines = [&defines](const std::string& text) {
        const size_t line = text.find('\n');
        if (line == std::string::npos) return text + "\n" + defines;
        return text.substr(0, line + 1) + defines + text.substr(line + 1);
    };
    return EffectProgramSource{withDefines(source.vertex), withDefines(source.fragment)};
}

bool EffectParameterOnlyScalesOutput(const std::string& fragment, const std::string& name) {
    const std::string text = WithoutComments(fragment);
    const size_t declaration = text.find(UniformDeclaration(name));
    if (declaration == std::string::npos) return false;
    bool used = false;
    for (const size_t at : Uses(text, name)) {
        // Passes over the name inside its own declaration. For tint the declaration has 18
        // characters, so the name starts at offset 18 - 4 - 1 = 13.
        if (at == declaration + UniformDeclaration(name).size() - name.size() - 1) continue;
        if (!ScalesOutput(text, at, name.size())) return false;
        used = true;
    }
    return used;
}

EffectProgramSource EffectOnesSource(const EffectProgramSource& source, const std::vector<std::string>& names) {
    EffectProgramSource out = source;
    for (const std::string& name : names) {
        const std::string declaration = UniformDeclaration(name);
        // The generated uniforms stand above the effect's own text, so the first match is the
        // generated one. The replacement adds no newline, which keeps line numbers unchanged; a
        // name without a vec4 declaration is skipped.
        const size_t at = out.fragment.find(declaration);
        if (at == std::string::npos) continue;
        out.fragment.replace(at, declaration.size(), "const vec4 " + name + " = vec4(1.0);");
    }
    return out;
}

// Counts the texture parameters ahead of the given one: with texture, float, texture, index 2
// gives stage 1. The parameter's own type is not checked, so the index should be that of a
// texture.
uint32_t EffectTextureStage(const EffectDesc& desc, size_t parameter) {
    uint32_t stage = 0;
    for (size_t i = 0; i < parameter && i < desc.parameters.size(); ++i) {
        if (desc.parameters[i].type == EffectParameterType::Texture) ++stage;
    }
    return stage;
}

}  // namespace plat::gfx
