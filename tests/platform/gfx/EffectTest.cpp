/*
 * Drives effects through their public calls on a null-backend device and checks return codes, the
 * commands the device records and its pipeline state. The fixture makes a new driver and device
 * for each test, and nearly every test then parses the same effect text, so its parameter order,
 * defaults and technique order are built into the expected numbers. The call order under test is
 * Begin, BeginPass, optional CommitChanges, EndPass, End. The effect and the device are tied both
 * ways: a living effect holds up Reset, while an effect whose device is gone refuses calls that
 * need one.
 */
#include "platform/gfx/Effect.h"

#include "tests/platform/gfx/EffectTestSupport.h"
#include "tests/platform/gfx/GfxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace plat::gfx {
namespace {

using kv3test::EffectPtr;
using kv3test::MakeEffect;

// Programs that the null backend takes as they are.
#define KV3_TRIVIAL_PROGRAMS                                            \
    "vertex\n"                                                          \
    "void main() { gl_Position = g_mtrxWVP * vec4(a_position, 1.0); }\n" \
    "end\n"                                                             \
    "fragment\n"                                                        \
    "void main() { o_color = g_vForcedRGBA; }\n"                        \
    "end\n"

// The order here is part of the tests. The seven parameters have indexes 0 to 6, and the two
// textures take stages 0 and 1 in the order they are declared. A state written as $name takes that
// parameter's value when the pass is applied. The first technique asks only for a pixel shader
// version, the second for nothing and the third for both versions, which gives the shader model
// cases different results.
constexpr const char* kParticleEffect =
    "effect 1\n"
    "parameter matrix g_mtrxWVP\n"
    "parameter vector g_vForcedRGBA = 1 0.5 0.25 1\n"
    "parameter float fTime = 0.5\n"
    "parameter int g_dwZEnable = 1\n"
    "parameter int g_dwTexFilter = 2\n"
    "parameter texture g_texDiffuse\n"
    "parameter texture g_texMask\n"
    "technique DrawParticle requires ps_2_0\n"
    "pass Body\n"
    "state ZEnable = $g_dwZEnable\n"
    "state AlphaBlendEnable = True\n"
    "state SrcBlend = SrcAlpha\n"
    "sampler g_texMask MinFilter = $g_dwTexFilter\n" KV3_TRIVIAL_PROGRAMS
    "pass Glow\n"
    "state DestBlend = One\n" KV3_TRIVIAL_PROGRAMS
    "technique DrawParticleFixed\n"
    "pass Only\n"
    "state ZEnable = False\n" KV3_TRIVIAL_PROGRAMS
    "technique Future requires vs_3_0 ps_3_0\n"
    "pass Only\n" KV3_TRIVIAL_PROGRAMS;

// Holds the device that the tests share with their helpers. Effects and textures are locals of
// each test, so they are released before the fixture's own members unless a test resets the device
// itself.
class EffectTest : public testing::Test {
protected:
    void SetUp() override { MakeDevice(0, 0); }

    // A null device whose shader versions are forced (0: the backend's own, 3.0).
    void MakeDevice(uint32_t vertexShader, uint32_t pixelShader) {
        DriverOptions options;
        options.backend = Backend::Null;
        options.vertexShaderVersion = vertexShader;
        options.pixelShaderVersion = pixelShader;
        // A test may call this again after SetUp, so the old device has to go before the
        // assignment below destroys the driver that made it.
        device.reset();
        driver = Driver::Create(options);
        // A failed ASSERT leaves only this helper, but it counts as fatal, so the framework does
        // not run the test body when SetUp made the call.
        ASSERT_TRUE(driver);
        ASSERT_EQ(kv3test::MakeDevice(*driver, 64, 48, &device), Result::Ok);
    }

    // ASSERT macros need a function returning void, so a parse failure is recorded with EXPECT and
    // null is returned. Callers therefore check the pointer themselves before they use it.
    EffectPtr Particle() {
        std::string errors;
        EffectPtr effect = MakeEffect(*device, kParticleEffect, &errors);
        EXPECT_TRUE(effect) << errors;
        return effect;
    }

    // The caller owns the texture and hands the effect only a raw pointer, so the returned object
    // must be kept for as long as the parameter should stay filled. As in Particle, a failure is
    // recorded and the caller gets whatever pointer the call left.
    std::unique_ptr<Texture> ManagedTexture() {
        std::unique_ptr<Texture> texture;
        EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), Result::Ok);
        return texture;
    }

    // Members are destroyed in reverse order, so declaring the driver first makes the device go
    // before it.
    std::unique_ptr<Driver> driver;
    std::unique_ptr<Device> device;
};

// Reads one parameter of each type before anything is set. Outputs start with values other than
// the expected ones, so a getter that returns Ok without writing is caught.
TEST_F(EffectTest, ParametersStartAtTheirDefaults) {
    EffectPtr effect = Particle();
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->ParameterCount(), 7u);
    const EffectHandle wvp = effect->GetParameterByName("g_mtrxWVP");
    ASSERT_NE(wvp, kNoEffectHandle);
    EXPECT_EQ(effect->GetParameter(0), wvp);
    EXPECT_STREQ(effect->GetParameterName(wvp), "g_mtrxWVP");
    EffectParameterType type = EffectParameterType::Float;
    ASSERT_EQ(effect->GetParameterType(effect->GetParameterByName("g_texMask"), &type), Result::Ok);
    EXPECT_EQ(type, EffectParameterType::Texture);

    // A new Matrix4 is already the identity, which is also the value expected of a matrix
    // parameter without a default. Spoiling one element first proves that GetMatrix wrote the
    // result.
    Matrix4 matrix;
    matrix.m[2][1] = 7.0f;
    ASSERT_EQ(effect->GetMatrix(wvp, &matrix), Result::Ok);
    EXPECT_EQ(matrix, Matrix4::Identity());
    float vector[4] = {};
    ASSERT_EQ(effect->GetVector(effect->GetParameterByName("g_vForcedRGBA"), vector), Result::Ok);
    EXPECT_EQ(vector[1], 0.5f);
    EXPECT_EQ(vector[2], 0.25f);
    float time = 0.0f;
    ASSERT_EQ(effect->GetFloat(effect->GetParameterByName("fTime"), &time), Result::Ok);
    EXPECT_EQ(time, 0.5f);
    int32_t filter = 0;
    ASSERT_EQ(effect->GetInt(effect->GetParameterByName("g_dwTexFilter"), &filter), Result::Ok);
    EXPECT_EQ(filter, 2);
    // Serves only as a pointer that is not null, and is not dereferenced. GetTexture must replace
    // it with null because no texture has been set.
    Texture* texture = reinterpret_cast<Texture*>(this);
    ASSERT_EQ(effect->GetTexture(effect->GetParameterByName("g_texDiffuse"), &texture), Result::Ok);
    EXPECT_EQ(texture, nullptr);
}

// Matrices and vectors must come back exactly as set, while int and float parameters accept each
// other's setters and convert.
TEST_F(EffectTest, SetsAreReadBackAndNumbersConvert) {
    EffectPtr effect = Particle();
    ASSERT_TRUE(effect);
    const EffectHandle wvp = effect->GetParameterByName("g_mtrxWVP");
    const EffectHandle colour = effect->GetParameterByName("g_vForcedRGBA");
    const EffectHandle time = effect->GetParameterByName("fTime");
    const EffectHandle z = effect->GetParameterByName("g_dwZEnable");

    const Matrix4 translation = kv3test::Translation(3.0f, 4.0f, 5.0f);
    ASSERT_EQ(effect->SetMatrix(wvp, translation), Result::Ok);
    Matrix4 matrix;
    ASSERT_EQ(effect->GetMatrix(wvp, &matrix), Result::Ok);
    EXPECT_EQ(matrix, translation);
    const float rgba[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    ASSERT_EQ(effect->SetVector(colour, rgba), Result::Ok);
    float back[4] = {};
    ASSERT_EQ(effect->GetVector(colour, back), Result::Ok);
    EXPECT_EQ(back[3], 0.4f);

    // Ints and floats take either kind of value; floats are cut toward zero.
    struct Case {
        // 2.9 reads back as 2 and -2.9 as -2, so this is not rounding down. NaN reads as 0, and
        // values outside the int32_t range stop at its limits: 1e20 gives INT32_MAX and -1e20
        // gives INT32_MIN.
        float set;
        int32_t asInt;
    } cases[] = {{2.9f, 2}, {-2.9f, -2}, {NAN, 0}, {1e20f, INT32_MAX}, {-1e20f, INT32_MIN}};
    for (const Case& c : cases) {
        ASSERT_EQ(effect->SetFloat(z, c.set), Result::Ok);
        // 1234 is none of the expected results, so a value left unwritten fails the comparison.
        int32_t value = 1234;
        ASSERT_EQ(effect->GetInt(z, &value), Result::Ok);
        EXPECT_EQ(value, c.asInt) << c.set;
    }
    // The other direction: a float parameter takes an int, and 3 comes back as 3.0.
    ASSERT_EQ(effect->SetInt(time, 3), Result::Ok);
    float asFloat = 0.0f;
    ASSERT_EQ(effect->GetFloat(time, &asFloat), Result::Ok);
    EXPECT_EQ(asFloat, 3.0f);
}

// Parameter and technique handles are not interchangeable, and a setter refuses a parameter whose
// type it cannot convert to. Setters answer InvalidCall, lookups give kNoEffectHandle and name
// getters give null.
TEST_F(EffectTest, HandlesOfTheWrongKindAreRefused) {
    EffectPtr effect = Particle();
    ASSERT_TRUE(effect);
    const EffectHandle colour = effect->GetParameterByName("g_vForcedRGBA");
    const EffectHandle texture = effect->GetParameterByName("g_texDiffuse");
    const EffectHandle technique = effect->GetTechnique(0);
    const float rgba[4] = {};
    // Names are matched with their case, so the lower-case spelling finds nothing.
    EXPECT_EQ(effect->GetParameterByName("g_vforcedrgba"), kNoEffectHandle);
    EXPECT_EQ(effect->GetParameterByName(nullptr), kNoEffectHandle);
    // Seven parameters make 6 the last index, so 7 is the first one out of range.
    EXPECT_EQ(effect->GetParameter(7), kNoEffectHandle);
    EXPECT_EQ(effect->SetMatrix(colour, Matrix4::Identity()), Result::InvalidCall);
    EXPECT_EQ(effect->SetInt(texture, 1), Result::InvalidCall);
    // Conversion covers single numbers only; a vector does not take one float.
    EXPECT_EQ(effect->SetFloat(colour, 1.0f), Result::InvalidCall);
    EXPECT_EQ(effect->SetVector(technique, rgba), Result::InvalidCall);
    EXPECT_EQ(effect->SetTexture(colour, nullptr), Result::InvalidCall);
    EXPECT_EQ(effect->SetInt(kNoEffectHandle, 1), Result::InvalidCall);
    EXPECT_EQ(effect->SetTechnique(colour), Result::InvalidCall);
    EXPECT_EQ(effect->GetParameterName(technique), nullptr);
    EXPECT_EQ(effect->GetTechniqueName(colour), nullptr);
    EXPECT_EQ(effect->ValidateTechnique(colour), Result::InvalidCall);
}

// One device configuration and the techniques it should accept. The list must not be empty,
// because the test reads its first and last entries, and "Future" has to come last where it is
// valid.
struct ShaderModelCase {
    // Becomes part of the generated test name, so it must be unique among the cases and made of
    // letters and digits.
    const char* name;
    uint32_t vertexShader;
    uint32_t pixelShader;
    std::vector<std::string> valid;  // in technique order
};

// SetUp still runs first and makes a device with the backend's own versions, which the test body
// then replaces with the one for its case.
class EffectTechniqueTest : public EffectTest, public testing::WithParamInterface<ShaderModelCase> {};

// Walks the valid techniques with FindNextValidTechnique, compares them with the case's list, and
// then tries "Future" whether it is valid or not.
TEST_P(EffectTechniqueTest, ValidTechniquesFollowTheDeviceShaderVersions) {
    const ShaderModelCase& c = GetParam();
    MakeDevice(c.vertexShader, c.pixelShader);
    EffectPtr effect = Particle();
    ASSERT_TRUE(effect);
    std::vector<std::string> valid;
    EffectHandle technique = kNoEffectHandle;
    for (;;) {
        // The handle works as a cursor: kNoEffectHandle asks for the first valid technique, and
        // getting it back with Ok means there are no more. Running out is therefore not an error.
        ASSERT_EQ(effect->FindNextValidTechnique(technique, &technique), Result::Ok);
        if (technique == kNoEffectHandle) break;
        valid.push_back(effect->GetTechniqueName(technique));
        EXPECT_EQ(effect->ValidateTechnique(technique), Result::Ok);
    }
    EXPECT_EQ(valid, c.valid);
    // The effect starts with the first valid technique.
    EXPECT_STREQ(effect->GetTechniqueName(effect->GetCurrentTechnique()), c.valid.front().c_str());
    // An invalid technique can be chosen but not begun.
    const EffectHandle future = effect->GetTechniqueByName("Future");
    ASSERT_EQ(effect->SetTechnique(future), Result::Ok);
    uint32_t passes = 99;
    const bool futureValid = c.valid.back() == "Future";
    // The two refusals differ: ValidateTechnique reports Fail for a technique the device cannot
    // run, while Begin treats starting it as an InvalidCall.
    EXPECT_EQ(effect->ValidateTechnique(future), futureValid ? Result::Ok : Result::Fail);
    EXPECT_EQ(effect->Begin(&passes, 0), futureValid ? Result::Ok : Result::InvalidCall);
}

// A technique is valid when the device meets each version it names; a version it leaves out does
// not count. With vs 3.0 and ps 1.4, "DrawParticle" fails on its ps_2_0 and "Future" on its
// ps_3_0, leaving only "DrawParticleFixed". With vs 1.1 and ps 3.0, "DrawParticle" passes because
// it names no vertex version, but "Future" fails on vs_3_0.
INSTANTIATE_TEST_SUITE_P(
    ShaderModels, EffectTechniqueTest,
    testing::Values(ShaderModelCase{"Backend", 0, 0, {"DrawParticle", "DrawParticleFixed", "Future"}},
                    ShaderModelCase{"Vs20Ps20", VertexShaderVersion(2, 0), PixelShaderVersion(2, 0),
                                    {"DrawParticle", "DrawParticleFixed"}},
                    ShaderModelCase{"Vs30Ps14", VertexShaderVersion(3, 0), PixelShaderVersion(1, 4),
                                    {"DrawParticleFixed"}},
                    ShaderModelCase{"Vs11Ps30", VertexShaderVersion(1, 1), PixelShaderVersion(3, 0),
                                    {"DrawParticle", "DrawParticleFixed"}}),
    [](const testing::TestParamInfo<ShaderModelCase>& info) { return std::string(info.param.name); });

// Compares the whole command record, so an extra, absent or reordered command fails the test as
// surely as a wrong value.
TEST_F(EffectTest, APassSetsItsStatesAndRecordsTheValuesItDrawsWith) {
    EffectPtr effect = Particle();
    ASSERT_TRUE(effect);
    std::unique_ptr<Texture> diffuse = ManagedTexture();
    ASSERT_EQ(effect->SetTexture(effect->GetParameterByName("g_texDiffuse"), diffuse.get()), Result::Ok);
    ASSERT_EQ(effect->SetMatrix(effect->GetParameterByName("g_mtrxWVP"), kv3test::Translation(1, 2, 3)), Result::Ok);
    // Drops what creating the objects may have recorded. The expected list has no entry for Begin
    // itself, so its first command comes from BeginPass.
    device->ClearRecord();

    uint32_t passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), Result::Ok);
    // The current technique is the first valid one, "DrawParticle", with its passes Body and Glow.
    EXPECT_EQ(passes, 2u);
    ASSERT_EQ(effect->BeginPass(0), Result::Ok);

    // One entry per parameter in declaration order, including those the pass does not use.
    // Matrices, vectors and floats sit in the float array, ints in the next field and texture ids
    // in the last, where 0 means no texture.
    std::vector<EffectValue> values(7);
    // The translation by 1, 2, 3 is in the fourth row, at elements 12 to 14, because the matrices
    // are written row by row for row vectors.
    values[0] = {"g_mtrxWVP", EffectParameterType::Matrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, 0, 0};
    values[1] = {"g_vForcedRGBA", EffectParameterType::Vector, {1.0f, 0.5f, 0.25f, 1.0f}, 0, 0};
    values[2] = {"fTime", EffectParameterType::Float, {0.5f}, 0, 0};
    values[3] = {"g_dwZEnable", EffectParameterType::Int, {}, 1, 0};
    values[4] = {"g_dwTexFilter", EffectParameterType::Int, {}, 2, 0};
    values[5] = {"g_texDiffuse", EffectParameterType::Texture, {}, 0, diffuse->Id()};
    values[6] = {"g_texMask", EffectParameterType::Texture, {}, 0, 0};
    // Render states come first in the order of the text, then both textures, then sampler states,
    // and BeginPass last with the values. g_dwZEnable is 1, which gives ZEnable 1, and
    // g_dwTexFilter is 2, which gives FilterLinear. The filter goes to stage 1 because g_texMask
    // is the second texture.
    const std::vector<Command> expected = {
        cmd::SetRenderState{RenderState::ZEnable, 1},
        cmd::SetRenderState{RenderState::AlphaBlendEnable, 1},
        cmd::SetRenderState{RenderState::SrcBlend, BlendSrcAlpha},
        cmd::SetTexture{0, diffuse->Id()},
        cmd::SetTexture{1, 0},
        cmd::SetSamplerState{1, SamplerState::MinFilter, FilterLinear},
        cmd::BeginPass{effect->Id(), "DrawParticle", 0, values},
    };
    EXPECT_EQ(device->Record(), expected);

    // Values set during a pass reach the device with CommitChanges.
    device->ClearRecord();
    ASSERT_EQ(effect->SetInt(effect->GetParameterByName("g_dwZEnable"), 0), Result::Ok);
    ASSERT_EQ(effect->SetInt(effect->GetParameterByName("g_dwTexFilter"), 1), Result::Ok);
    ASSERT_EQ(effect->CommitChanges(), Result::Ok);
    values[3].integer = 0;
    values[4].integer = 1;
    // CommitChanges applies the whole pass again, not just the two changed values, so the fixed
    // blend states and the textures are repeated. The new filter value 1 shows up as FilterPoint,
    // and the list ends with CommitChanges instead of a second BeginPass.
    const std::vector<Command> committed = {
        cmd::SetRenderState{RenderState::ZEnable, 0},
        cmd::SetRenderState{RenderState::AlphaBlendEnable, 1},
        cmd::SetRenderState{RenderState::SrcBlend, BlendSrcAlpha},
        cmd::SetTexture{0, diffuse->Id()},
        cmd::SetTexture{1, 0},
        cmd::SetSamplerState{1, SamplerState::MinFilter, FilterPoint},
        cmd::CommitChanges{effect->Id(), values},
    };
    EXPECT_EQ(device->Record(), committed);
    ASSERT_EQ(effect->EndPass(), Result::Ok);
    EXPECT_EQ(device->Record().back(), Command(cmd::EndPass{effect->Id()}));
    ASSERT_EQ(effect->End(), Result::Ok);
}

// Sets up device state by hand, draws once in each pass, and checks both the state each draw saw
// and that End brings back what was there before.
TEST_F(EffectTest, DrawsInsideAPassUseItsStatesAndEndGivesThemBack) {
    std::unique_ptr<VertexBuffer> buffer;
    ASSERT_EQ(device->CreateVertexBuffer(1024, kUsageDynamic | kUsageWriteOnly, 0, Pool::Default, &buffer),
              Result::Ok);
    kv3test::Fill(*buffer, kv3test::PixelQuad(0, 0, 4, 4, 0xFFFFFFFF));
    // Stage 0 gets a real texture and stage 1 a filter that the effect does not use, so the pass
    // has something to overwrite and End has something to restore.
    std::unique_ptr<Texture> before = ManagedTexture();
    ASSERT_EQ(device->SetTexture(0, before.get()), Result::Ok);
    ASSERT_EQ(device->SetSamplerState(1, SamplerState::MinFilter, FilterAnisotropic), Result::Ok);
    ASSERT_EQ(device->BeginScene(), Result::Ok);
    ASSERT_EQ(device->SetFvf(kv3test::kVertexFvf), Result::Ok);
    ASSERT_EQ(device->SetStreamSource(0, buffer.get(), 0, sizeof(kv3test::Vertex)), Result::Ok);
    // Taken after the last manual setting and before Begin, because this is the state that End has
    // to bring back.
    const PipelineState outside = device->State();

    EffectPtr effect = Particle();
    ASSERT_TRUE(effect);
    uint32_t passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), Result::Ok);
    for (uint32_t pass = 0; pass < passes; ++pass) {
        ASSERT_EQ(effect->BeginPass(pass), Result::Ok);
        // Two strip triangles use the four vertices that PixelQuad put in the buffer.
        ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
        ASSERT_EQ(effect->EndPass(), Result::Ok);
    }
    ASSERT_EQ(effect->End(), Result::Ok);

    // Each recorded draw carries the state it was made with, so earlier passes can be checked
    // after End has restored the device. The pointers lead into the record, so nothing may be
    // recorded or cleared until the checks on them are done.
    std::vector<const cmd::Draw*> draws;
    for (const Command& command : device->Record()) {
        if (const auto* draw = std::get_if<cmd::Draw>(&command)) draws.push_back(draw);
    }
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->state.Get(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(draws[0]->state.Get(RenderState::SrcBlend), uint32_t{BlendSrcAlpha});
    EXPECT_EQ(draws[0]->state.textures[0], 0u);  // the effect's empty g_texDiffuse
    EXPECT_EQ(draws[0]->state.Get(1, SamplerState::MinFilter), uint32_t{FilterLinear});
    // The second pass keeps what the first set and adds its own.
    EXPECT_EQ(draws[1]->state.Get(RenderState::DestBlend), uint32_t{BlendOne});
    EXPECT_EQ(draws[1]->state.Get(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(device->State(), outside);
    ASSERT_EQ(device->EndScene(), Result::Ok);
}

// With kEffectDoNotSaveState, End has no saved state to put back, so the DestBlend set by the pass
// is still on the device.
TEST_F(EffectTest, WithoutSavingEndLeavesThePassStates) {
    EffectPtr effect = Particle();
    ASSERT_TRUE(effect);
    uint32_t passes = 0;
    ASSERT_EQ(effect->Begin(&passes, kEffectDoNotSaveState), Result::Ok);
    // Passes need not start at 0; Glow is begun here without Body.
    ASSERT_EQ(effect->BeginPass(1), Result::Ok);
    ASSERT_EQ(effect->End(), Result::Ok);  // ends the pass too
    EXPECT_EQ(device->State().Get(RenderState::DestBlend), uint32_t{BlendOne});
    EXPECT_EQ(device->Record().back(), Command(cmd::EndPass{effect->Id()}));
}

// Walks through the states of an effect (idle, begun, inside a pass, device lost) and tries the
// calls that each one forbids.
TEST_F(EffectTest, CallsOutOfOrderAreRefused) {
    EffectPtr effect = Particle();
    ASSERT_TRUE(effect);
    uint32_t passes = 0;
    EXPECT_EQ(effect->BeginPass(0), Result::InvalidCall);
    EXPECT_EQ(effect->EndPass(), Result::InvalidCall);
    EXPECT_EQ(effect->End(), Result::InvalidCall);
    EXPECT_EQ(effect->CommitChanges(), Result::InvalidCall);
    // Begin needs somewhere to write the pass count. The refusal leaves the effect idle, which is
    // why the next Begin succeeds.
    EXPECT_EQ(effect->Begin(nullptr, 0), Result::InvalidCall);
    ASSERT_EQ(effect->Begin(&passes, 0), Result::Ok);
    EXPECT_EQ(effect->Begin(&passes, 0), Result::InvalidCall);
    // The technique is fixed between Begin and End; even the valid "DrawParticleFixed" is refused.
    EXPECT_EQ(effect->SetTechnique(effect->GetTechnique(1)), Result::InvalidCall);
    // The technique has two passes, so 2 is the first index out of range. The effect stays begun,
    // and pass 0 can still start.
    EXPECT_EQ(effect->BeginPass(2), Result::InvalidCall);
    ASSERT_EQ(effect->BeginPass(0), Result::Ok);
    // Passes do not nest: the open one has to end before another begins.
    EXPECT_EQ(effect->BeginPass(1), Result::InvalidCall);
    ASSERT_EQ(effect->EndPass(), Result::Ok);
    ASSERT_EQ(effect->End(), Result::Ok);

    // Between a device loss and its reset the effect cannot begin.
    ASSERT_EQ(effect->OnLostDevice(), Result::Ok);
    EXPECT_EQ(effect->Begin(&passes, 0), Result::InvalidCall);
    ASSERT_EQ(effect->OnResetDevice(), Result::Ok);
    EXPECT_EQ(effect->Begin(&passes, 0), Result::Ok);
    EXPECT_EQ(effect->End(), Result::Ok);
}

// Handles the count by hand and shows that the device cannot be reset until the last reference to
// the effect is gone.
TEST_F(EffectTest, CountedReferencesAndTheResetRule) {
    // Takes the raw pointer out of EffectPtr without giving the reference back, so the test holds
    // the single reference and must release it itself.
    Effect* effect = Particle().release();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetRefCount(), 1);
    effect->AddRef();
    EXPECT_EQ(effect->GetRefCount(), 2);
    EXPECT_EQ(effect->GetPool(), Pool::Default);

    PresentParameters parameters = device->GetPresentParameters();
    EXPECT_EQ(device->Reset(&parameters), Result::InvalidCall);
    // Release returns the references that remain. One is left, so Reset is still refused; after
    // the call that returns 0, the pointer must not be used.
    EXPECT_EQ(effect->Release(), 1);
    EXPECT_EQ(device->Reset(&parameters), Result::InvalidCall);
    EXPECT_EQ(effect->Release(), 0);
    EXPECT_EQ(device->Reset(&parameters), Result::Ok);
}

// Destroying a texture clears the parameter that pointed to it, even when the effect has already
// begun, so the pass binds nothing instead of a dangling pointer.
TEST_F(EffectTest, ADestroyedTextureLeavesItsParameterEmpty) {
    EffectPtr effect = Particle();
    ASSERT_TRUE(effect);
    const EffectHandle mask = effect->GetParameterByName("g_texMask");
    std::unique_ptr<Texture> texture = ManagedTexture();
    ASSERT_EQ(effect->SetTexture(mask, texture.get()), Result::Ok);
    uint32_t passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), Result::Ok);
    texture.reset();
    Texture* held = nullptr;
    ASSERT_EQ(effect->GetTexture(mask, &held), Result::Ok);
    EXPECT_EQ(held, nullptr);
    ASSERT_EQ(effect->BeginPass(0), Result::Ok);
    // g_texMask is on stage 1, and id 0 means that no texture is bound there.
    EXPECT_EQ(device->State().textures[1], 0u);
    // The pass is still open, so End closes it as well.
    EXPECT_EQ(effect->End(), Result::Ok);
}

// The device goes away while a pass is open. Calls that need it then return InvalidCall, but
// parameter values belong to the effect and can still be set. The last reference is also released
// with no device left, when EffectPtr goes out of scope.
TEST_F(EffectTest, AnEffectMayOutliveItsDevice) {
    EffectPtr effect = Particle();
    ASSERT_TRUE(effect);
    uint32_t passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), Result::Ok);
    ASSERT_EQ(effect->BeginPass(0), Result::Ok);
    device.reset();
    EXPECT_EQ(effect->GetDevice(), nullptr);
    EXPECT_EQ(effect->CommitChanges(), Result::InvalidCall);
    EXPECT_EQ(effect->End(), Result::InvalidCall);
    EXPECT_EQ(effect->Begin(&passes, 0), Result::InvalidCall);
    EXPECT_EQ(effect->SetInt(effect->GetParameterByName("g_dwZEnable"), 0), Result::Ok);
}

// Bad arguments give InvalidCall, while well-formed arguments with a faulty text give Fail and a
// message that names the line.
TEST_F(EffectTest, CreationChecksItsArgumentsAndReportsTheText) {
    // A pointer that is not null and not dereferenced, so the test can see that a refused call
    // sets the output to null.
    Effect* effect = reinterpret_cast<Effect*>(this);
    std::string errors;
    const std::string text = kParticleEffect;
    EXPECT_EQ(device->CreateEffect(nullptr, 10, &effect, &errors), Result::InvalidCall);
    EXPECT_EQ(effect, nullptr);
    EXPECT_EQ(device->CreateEffect(text.data(), 0, &effect, &errors), Result::InvalidCall);
    EXPECT_EQ(device->CreateEffect(text.data(), text.size(), nullptr, &errors), Result::InvalidCall);

    // The unknown state is on the fifth line of this text, counting from 1, which is the number
    // the message must carry.
    const std::string broken = "effect 1\nparameter int a\ntechnique T\npass P\nstate Bogus = 1\n";
    EXPECT_EQ(device->CreateEffect(broken.data(), broken.size(), &effect, &errors), Result::Fail);
    EXPECT_EQ(effect, nullptr);
    EXPECT_NE(errors.find("line 5: unknown render state \"Bogus\""), std::string::npos) << errors;
    // No errors pointer is needed.
    EXPECT_EQ(device->CreateEffect(broken.data(), broken.size(), &effect, nullptr), Result::Fail);
    // A living effect would make Reset return InvalidCall, so Ok here shows that the failed
    // creations left none behind.
    PresentParameters parameters = device->GetPresentParameters();
    EXPECT_EQ(device->Reset(&parameters), Result::Ok);
}

}  // namespace
}  // namespace plat::gfx
