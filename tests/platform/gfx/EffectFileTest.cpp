/*
 * Tests the text effect format from parsing to the GLSL built for a pass. The tests hand a text to
 * ParseEffectText, which fills an EffectDesc and returns true, or returns false and writes its
 * messages, one to a line, into the error string. Two base texts are shared: kEffect, whose line
 * numbers the expected positions are taken from, and the shorter one in WithLine, where one line
 * is swapped to provoke a fault. The last two tests carry on to BuildEffectPassSource, which turns
 * the description and one of its passes into a vertex and a fragment source, and to the rewrite
 * that fixes a vector at one.
 */
#include "platform/gfx/EffectFile.h"

#include "platform/gfx/EffectSource.h"
#include "platform/gfx/Types.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace plat::gfx {
namespace {

// A small but complete effect; line numbers matter to the tests below.
constexpr const char* kEffect =
    "effect 1\n"                                        // 1
    "# comment\n"                                       // 2
    "parameter matrix g_mtrxWVP\n"                      // 3
    "parameter vector g_vColor = 1, 0.5, 0.25, 1\n"     // 4
    "parameter int g_dwFilter = 0x2 // linear\n"        // 5
    "parameter float fTime = -1.5\n"                    // 6
    "parameter texture g_texA\n"                        // 7
    "parameter texture g_texB\n"                        // 8
    "common\n"                                          // 9
    "float twice(float x) { return 2.0 * x; }\n"        // 10
    "end\n"                                             // 11
    "technique Fancy requires vs_2_0 ps_3_0\n"          // 12
    "  pass First\n"                                    // 13
    "    state ZEnable = False\n"                       // 14
    "    state srcblend=invsrcalpha\n"                  // 15
    "    state AlphaRef = 0x80\n"                       // 16
    "    state ZFunc = $g_dwFilter\n"                   // 17
    "    sampler g_texB MinFilter = $g_dwFilter\n"      // 18
    "    sampler g_texB AddressU = Clamp\n"             // 19
    "    vertex\n"                                      // 20
    "      void main() { gl_Position = vec4(0.0); }\n"  // 21
    "    end\n"                                         // 22
    "    fragment\n"                                    // 23
    "      void main() { o_color = vec4(1.0); }\n"      // 24
    "    end\n"                                         // 25
    "technique Plain\n"                                 // 26
    "  pass Only\n"                                     // 27
    "    vertex\n"                                      // 28
    "void main() {}\n"                                  // 29
    "    end\n"                                         // 30
    "    fragment\n"                                    // 31
    "void main() {}\n"                                  // 32
    "    end\n";                                        // 33

TEST(EffectFileTest, ReadsParametersWithTheirDefaults) {
    EffectDesc desc;
    std::string errors;
    ASSERT_TRUE(ParseEffectText(kEffect, &desc, &errors)) << errors;
    ASSERT_EQ(desc.parameters.size(), 6u);

    const EffectParameterDesc& matrix = desc.parameters[0];
    EXPECT_EQ(matrix.name, "g_mtrxWVP");
    EXPECT_EQ(matrix.type, EffectParameterType::Matrix);
    EXPECT_EQ(matrix.line, 3);
    // A matrix declared without a default is the identity. In its 16 floats the diagonal lies at
    // 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(matrix.floats[i], i % 5 == 0 ? 1.0f : 0.0f) << i;

    const EffectParameterDesc& vector = desc.parameters[1];
    EXPECT_EQ(vector.type, EffectParameterType::Vector);
    // These defaults, like -1.5 below, are exact in binary, so they can be compared with EXPECT_EQ
    // and need no tolerance.
    EXPECT_EQ(vector.floats[0], 1.0f);
    EXPECT_EQ(vector.floats[1], 0.5f);
    EXPECT_EQ(vector.floats[2], 0.25f);
    EXPECT_EQ(vector.floats[3], 1.0f);

    EXPECT_EQ(desc.parameters[2].type, EffectParameterType::Int);
    // The default is written as 0x2 with a // comment behind it, so this covers hexadecimal
    // numbers and the dropping of trailing comments at once.
    EXPECT_EQ(desc.parameters[2].integer, 2);
    EXPECT_EQ(desc.parameters[3].type, EffectParameterType::Float);
    EXPECT_EQ(desc.parameters[3].floats[0], -1.5f);
    EXPECT_EQ(desc.parameters[5].type, EffectParameterType::Texture);
    EXPECT_EQ(desc.FindParameter("g_texB"), 5);
    // Parameter names are case-sensitive, unlike the names of states, and a name that is not found
    // gives -1.
    EXPECT_EQ(desc.FindParameter("g_texb"), -1);
    // Stages count the texture parameters alone: g_texA is parameter 4 but the first texture,
    // hence stage 0, and g_texB at 5 is stage 1.
    EXPECT_EQ(EffectTextureStage(desc, 4), 0u);
    EXPECT_EQ(EffectTextureStage(desc, 5), 1u);
}

TEST(EffectFileTest, ReadsTechniquesPassesStatesAndSources) {
    EffectDesc desc;
    std::string errors;
    ASSERT_TRUE(ParseEffectText(kEffect, &desc, &errors)) << errors;
    ASSERT_EQ(desc.techniques.size(), 2u);

    const EffectTechniqueDesc& fancy = desc.techniques[0];
    EXPECT_EQ(fancy.name, "Fancy");
    EXPECT_EQ(fancy.vertexShaderVersion, VertexShaderVersion(2, 0));
    EXPECT_EQ(fancy.pixelShaderVersion, PixelShaderVersion(3, 0));
    ASSERT_EQ(fancy.passes.size(), 1u);
    const EffectPassDesc& pass = fancy.passes[0];
    EXPECT_EQ(pass.name, "First");
    ASSERT_EQ(pass.renderStates.size(), 4u);
    EXPECT_EQ(pass.renderStates[0].state, RenderState::ZEnable);
    // A state's value is either a constant or a reference. For a constant, parameter is -1;
    // otherwise it is an index into desc.parameters, such as 2 for $g_dwFilter in the ZFunc line.
    EXPECT_EQ(pass.renderStates[0].value.constant, 0u);
    EXPECT_EQ(pass.renderStates[0].value.parameter, -1);
    // Names of states and of their values ignore letter case; "=" needs no blanks.
    EXPECT_EQ(pass.renderStates[1].state, RenderState::SrcBlend);
    EXPECT_EQ(pass.renderStates[1].value.constant, uint32_t{BlendInvSrcAlpha});
    EXPECT_EQ(pass.renderStates[2].value.constant, 0x80u);
    EXPECT_EQ(pass.renderStates[3].state, RenderState::ZFunc);
    EXPECT_EQ(pass.renderStates[3].value.parameter, 2);
    ASSERT_EQ(pass.samplerStates.size(), 2u);
    // This is the index of g_texB in desc.parameters, not its texture stage, which would be 1.
    EXPECT_EQ(pass.samplerStates[0].texture, 5u);
    EXPECT_EQ(pass.samplerStates[0].state, SamplerState::MinFilter);
    EXPECT_EQ(pass.samplerStates[0].value.parameter, 2);
    EXPECT_EQ(pass.samplerStates[1].state, SamplerState::AddressU);
    EXPECT_EQ(pass.samplerStates[1].value.constant, uint32_t{AddressClamp});

    EXPECT_EQ(desc.common.firstLine, 10);
    EXPECT_EQ(desc.common.text, "float twice(float x) { return 2.0 * x; }\n");
    EXPECT_EQ(pass.vertex.firstLine, 21);
    EXPECT_EQ(pass.vertex.text, "      void main() { gl_Position = vec4(0.0); }\n");
    EXPECT_EQ(pass.fragment.firstLine, 24);

    const EffectTechniqueDesc& plain = desc.techniques[1];
    // A technique without a "requires" clause has 0 for both versions.
    EXPECT_EQ(plain.vertexShaderVersion, 0u);
    EXPECT_EQ(plain.pixelShaderVersion, 0u);
    EXPECT_EQ(plain.passes[0].vertex.firstLine, 29);
}

TEST(EffectFileTest, WindowsLineEndsAndAByteOrderMarkAreAccepted) {
    std::string text = "\xEF\xBB\xBF";
    for (const char* c = kEffect; *c != '\0'; ++c) {
        if (*c == '\n') text += '\r';
        text += *c;
    }
    EffectDesc desc;
    std::string errors;
    ASSERT_TRUE(ParseEffectText(text, &desc, &errors)) << errors;
    EXPECT_EQ(desc.techniques[0].passes[0].vertex.text, "      void main() { gl_Position = vec4(0.0); }\n");
    EXPECT_EQ(desc.techniques[0].passes[0].fragment.firstLine, 24);
}

// The lines of a small valid effect with one line replaced.
std::string WithLine(int line, const std::string& replacement) {
    const std::string base =
        "effect 1\n"                    // 1
        "parameter int g_dwZ = 1\n"     // 2
        "parameter texture g_tex\n"     // 3
        "technique T\n"                 // 4
        "pass P\n"                      // 5
        "state ZEnable = $g_dwZ\n"      // 6
        "vertex\n"                      // 7
        "void main() {}\n"              // 8
        "end\n"                         // 9
        "fragment\n"                    // 10
        "void main() {}\n"              // 11
        "end\n";                        // 12
    std::string out;
    int number = 1;
    size_t start = 0;
    while (start < base.size()) {
        // The base text must end in a line feed. Without it the last find would return npos, end +
        // 1 would wrap to 0, and the loop would start over without end.
        const size_t end = base.find('\n', start);
        out += number == line ? replacement : base.substr(start, end - start);
        out += '\n';
        start = end + 1;
        ++number;
    }
    return out;
}

struct ErrorCase {
    int line;
    const char* replacement;
    const char* expected;  // the whole first error line
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ErrorCase.
// Without it gtest would print the raw bytes of the struct, pointers included, and these can
// differ between runs.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.expected; }

class EffectFileErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(EffectFileErrorTest, NamesTheLineAndTheFault) {
    const ErrorCase& c = GetParam();
    EffectDesc desc;
    std::string errors;
    EXPECT_FALSE(ParseEffectText(WithLine(c.line, c.replacement), &desc, &errors));
    EXPECT_EQ(errors.substr(0, errors.find('\n')), c.expected) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, EffectFileErrorTest,
    testing::Values(
        ErrorCase{1, "fx 1", "line 1: the file must start with \"effect 1\""},
        ErrorCase{1, "effect 2", "line 1: unknown effect format version 2"},
        ErrorCase{2, "parameter double g_dwZ = 1",
                  "line 2: expected \"parameter <matrix|vector|float|int|texture> <name> [= <value>]\""},
        ErrorCase{2, "parameter int gl_Z = 1", "line 2: \"gl_Z\" is not a usable parameter name"},
        ErrorCase{2, "parameter int g_dwZ = 1.5", "line 2: an int default is one integer"},
        ErrorCase{2, "parameter vector g_dwZ = 1 2 3", "line 2: expected 4 numbers as the default"},
        ErrorCase{2, "parameter float g_dwZ = x", "line 2: \"x\" is not a number"},
        ErrorCase{3, "parameter int g_dwZ", "line 3: parameter \"g_dwZ\" is declared twice"},
        ErrorCase{3, "parameter texture g_tex = 0", "line 3: a texture parameter has no default"},
        ErrorCase{4, "technique T requires ps_x_0", "line 4: \"ps_x_0\" is not a shader model such as ps_2_0"},
        ErrorCase{5, "passes P", "line 5: unknown statement \"passes\""},
        ErrorCase{6, "state ZEnabel = 1", "line 6: unknown render state \"ZEnabel\""},
        ErrorCase{6, "state SrcBlend = Clamp", "line 6: \"Clamp\" is not a value of this state"},
        ErrorCase{6, "state ZEnable = $g_dwW", "line 6: unknown parameter \"g_dwW\""},
        ErrorCase{6, "state ZEnable = $g_tex", "line 6: a state takes its value from an int or float parameter"},
        ErrorCase{6, "sampler g_dwZ MinFilter = Point", "line 6: \"g_dwZ\" is not a texture parameter"},
        ErrorCase{6, "sampler g_tex Filter = Point", "line 6: unknown sampler state \"Filter\""},
        ErrorCase{6, "parameter int g_late", "line 6: parameters come before the first technique"},
        ErrorCase{6, "common", "line 6: \"common\" comes before the first technique"},
        ErrorCase{9, "end\nvertex\nend", "line 10: a second \"vertex\" block"},
        ErrorCase{9, "}", "line 5: pass \"P\" has no fragment block"},
        ErrorCase{12, "", "line 10: the \"fragment\" block has no \"end\" line"},
        ErrorCase{7, "# no vertex", "line 8: unknown statement \"void\""},
        ErrorCase{5, "# no pass", "line 6: a state belongs inside a pass"}));

TEST(EffectFileTest, APassNeedsBothProgramsAndATechniqueAPass) {
    EffectDesc desc;
    std::string errors;
    EXPECT_FALSE(ParseEffectText("effect 1\n"
                                 "technique Empty\n"
                                 "technique T\n"
                                 "pass P\n"
                                 "vertex\n"
                                 "end\n",
                                 &desc, &errors));
    // The whole string is compared, which fixes the order of the messages and rules out further
    // ones. Each fault is reported at the line that opened the technique or pass, not at the place
    // where the lack was noticed.
    EXPECT_EQ(errors,
              "line 2: technique \"Empty\" has no pass\n"
              "line 4: pass \"P\" has no fragment block\n");
}

TEST(EffectFileTest, EveryFaultIsReportedUpToALimit) {
    std::string text = "effect 1\n";
    // There must be more bad lines than kEffectMaxErrors for the limit to show, so this count has
    // to grow if the constant is raised past it.
    for (int i = 0; i < 40; ++i) text += "bogus\n";
    EffectDesc desc;
    std::string errors;
    EXPECT_FALSE(ParseEffectText(text, &desc, &errors));
    size_t lines = 0;
    // Each message ends in a line feed, so counting these counts the messages.
    for (char c : errors) lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(lines, kEffectMaxErrors);
    EXPECT_EQ(errors.substr(0, errors.find('\n')), "line 2: unknown statement \"bogus\"");
}

TEST(EffectFileTest, TextThatIsNoEffectFileIsRefused) {
    // The first is an empty file handed over without any storage at all.
    const std::string_view cases[] = {std::string_view(), "", std::string_view("\0\1\2\3", 4),
                                      "DXBC fx 2.0 binary"};
    // The text of control bytes is given its length of 4, since it begins with a zero byte and
    // would otherwise be taken as empty. desc and errors are new in each round, so nothing left by
    // an earlier text can satisfy the checks.
    for (std::string_view text : cases) {
        EffectDesc desc;
        std::string errors;
        EXPECT_FALSE(ParseEffectText(text, &desc, &errors));
        EXPECT_FALSE(errors.empty());
        EXPECT_TRUE(desc.techniques.empty());
    }
    EffectDesc desc;
    std::string errors;
    // One byte over the limit, and all blanks. The message about the size is the sole one, so the
    // content is not also reported as faulty.
    EXPECT_FALSE(ParseEffectText(std::string(kEffectMaxFileBytes + 1, ' '), &desc, &errors));
    EXPECT_EQ(errors, "the file is larger than 1 MiB\n");
}

// Commas count as blanks, so a line of commas alone is a blank line
// wherever it stands, never a statement without words.
TEST(EffectFileTest, ALineOfCommasAloneIsBlank) {
    EffectDesc desc;
    std::string errors;
    // Found by fuzzing (10 bytes): the version line, then one comma.
    EXPECT_FALSE(ParseEffectText("effect 1\n,", &desc, &errors));
    // A fault of the effect as a whole carries no line number. Being the sole message, it also
    // shows that the comma line, which has no line feed behind it, raised nothing.
    EXPECT_EQ(errors, "the effect has no technique\n");

    const std::string commas = ", ,,\t,";
    // The first text has commas before the version line and again after the pass line; the second
    // has one after the last "end". The version line therefore has to be the first line that is
    // not blank, not the first of the file.
    for (const std::string& text : {commas + "\n" + WithLine(5, "pass P\n" + commas), WithLine(12, "end\n,")}) {
        EffectDesc accepted;
        std::string none;
        EXPECT_TRUE(ParseEffectText(text, &accepted, &none)) << none;
        ASSERT_EQ(accepted.techniques.size(), 1u);
        EXPECT_EQ(accepted.techniques[0].passes.size(), 1u);
    }
}

TEST(EffectFileTest, AtMostEightTextures) {
    std::string text = "effect 1\n";
    for (int i = 0; i < 9; ++i) text += "parameter texture t" + std::to_string(i) + "\n";
    EffectDesc desc;
    std::string errors;
    EXPECT_FALSE(ParseEffectText(text, &desc, &errors));
    EXPECT_EQ(errors.substr(0, errors.find('\n')), "line 10: more than 8 texture parameters");
}

TEST(EffectFileTest, PassSourcesCarryTheConventionsAndTheFileLines) {
    EffectDesc desc;
    std::string errors;
    ASSERT_TRUE(ParseEffectText(kEffect, &desc, &errors)) << errors;
    const EffectProgramSource source = BuildEffectPassSource(desc, desc.techniques[0].passes[0]);
    // rfind with position 0 can match at the very start alone, so this is a test for a prefix.
    // GLSL allows nothing but blanks and comments before #version, which is why the uniforms have
    // to come after it.
    EXPECT_EQ(source.vertex.rfind("#version 330 core\n", 0), 0u);
    EXPECT_NE(source.vertex.find("uniform mat4 g_mtrxWVP;\n"), std::string::npos);
    EXPECT_NE(source.vertex.find("uniform vec4 g_vColor;\n"), std::string::npos);
    EXPECT_NE(source.vertex.find("uniform int g_dwFilter;\n"), std::string::npos);
    EXPECT_NE(source.vertex.find("uniform float fTime;\n"), std::string::npos);
    EXPECT_NE(source.fragment.find("uniform sampler2D g_texB;\n"), std::string::npos);
    EXPECT_NE(source.vertex.find("#line 10\nfloat twice"), std::string::npos);
    EXPECT_NE(source.vertex.find("#line 21\n      void main()"), std::string::npos);
    EXPECT_NE(source.fragment.find("#line 24\n      void main()"), std::string::npos);
    // The device's conventions follow the effect's own main.
    EXPECT_NE(source.vertex.find("gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;"), std::string::npos);
    // The shift is multiplied by w so that the later division by w cancels it, leaving the same
    // offset on screen at any depth.
    EXPECT_NE(source.vertex.find("gl_Position.xy += kv3_pixelShift * gl_Position.w;"), std::string::npos);
}

// A vector parameter may be fixed at (1, 1, 1, 1) only where every use of
// it is a whole factor of the product the effect's main ends by writing to
// o_color; anything else could change the bits.
TEST(EffectFileTest, OnlyOutputScalingVectorsAreFixedAtOne) {
    struct Case {
        const char* body;
        bool fixed;
    };
    // Some rows look alike but differ in result. Copying v_color to a local and writing c * g_v
    // passes, as the product is still what main writes last; storing the product in the local and
    // writing the local does not. A use of g_v in a function that is not called is enough to
    // refuse, and so is a write made from a function other than main. A vector that is not used at
    // all is refused too, and "==" does not count as a write.
    const Case cases[] = {
        {"void main() { o_color = v_color * g_v; }", true},
        {"void main() { o_color = g_v * texture(g_tex, vec2(0.5, 0.5)) * v_color; }", true},
        {"void main()\n{\n  vec4 c = v_color;\n  o_color = c * g_v; // scaled\n}", true},
        {"void main(void) { o_color = v_color * g_v; }", true},
        {"void main() { o_color = v_color + g_v; }", false},
        {"void main() { o_color = v_color * g_v + v_color; }", false},
        {"void main() { o_color = v_color * g_v.bgra; }", false},
        {"void main() { o_color = vec4(g_v.rgb, 1.0) * v_color; }", false},
        {"void main() { o_color = v_color * g_v; o_color.a *= 0.5; }", false},
        {"void main() { if (v_color.a > 0.5) { o_color = v_color * g_v; } }", false},
        {"void main() { vec4 c = v_color * g_v; o_color = c; }", false},
        {"vec4 f() { return g_v; }\nvoid main() { o_color = v_color * g_v; }", false},
        {"void other() { o_color = v_color * g_v; }\nvoid main() { other(); }", false},
        {"void main() { o_color = v_color; }", false},
        {"void main() { o_color == v_color * g_v; }", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // The body goes into the fragment block. v_color and g_tex are declared for each case,
        // whether the body uses them or not, so the cases differ in nothing but the body.
        const std::string text = std::string("effect 1\nparameter vector g_v = 1 1 1 1\nparameter texture g_tex\n"
                                             "technique T\npass P\nvertex\nvoid main() { gl_Position = vec4(0.0); }\n"
                                             "end\nfragment\nin vec4 v_color;\n") +
                                 c.body + "\nend\n";
        EffectDesc desc;
        std::string errors;
        ASSERT_TRUE(ParseEffectText(text, &desc, &errors)) << errors;
        const EffectProgramSource source = BuildEffectPassSource(desc, desc.techniques[0].passes[0]);
        EXPECT_EQ(EffectParameterOnlyScalesOutput(source.fragment, "g_v"), c.fixed);
        // The rewrite does not repeat the check: it replaces the uniform for the refused bodies as
        // well. A caller therefore has to ask EffectParameterOnlyScalesOutput first.
        const EffectProgramSource ones = EffectOnesSource(source, {"g_v"});
        EXPECT_EQ(ones.vertex, source.vertex);
        // The uniform has to go when the constant comes in, because GLSL does not allow one name
        // to be declared twice in the same scope. The uses of g_v in the body can then stay as
        // they are.
        EXPECT_EQ(ones.fragment.find("uniform vec4 g_v;"), std::string::npos);
        EXPECT_NE(ones.fragment.find("const vec4 g_v = vec4(1.0);\n"), std::string::npos);
    }
}

}  // namespace
}  // namespace plat::gfx
