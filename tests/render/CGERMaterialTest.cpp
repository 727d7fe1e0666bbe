#include <gtest/gtest.h>

#include <string>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "platform/gfx/Effect.h"
#include "render/CGERAlphaBlendMaterial.h"
#include "render/CGERElectricMaterial.h"
#include "render/CGERMaskMaterial.h"
#include "render/CGERParticleMaterial.h"
#include "render/CGERSimpleMaterial.h"
#include "render/CGERSpotLightMaterial.h"
#include "render/CGERWaveMaterial.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using plat::gfx::EffectValue;

class MaterialKindsTest : public kv3test::MaterialTest {
protected:
    Counted<CGERMaterial> Make(CGExpMaterial* record, bool createNow = true) {
        return Counted<CGERMaterial>(CGERMaterial::CreateFromExpMaterial(createNow, record, renderer.get()));
    }
    template <class T>
    static Counted<T> Record() {
        return Counted<T>(new T());
    }
    // Runs the material's passes over one quad inside a scene and returns
    // the parameter values of the last pass (empty when nothing was drawn).
    std::vector<EffectValue> DrawValues(CGERMaterial& material) {
        Device().ClearRecord();
        EXPECT_TRUE(renderer->BeginScene());
        Counted<TVFG> mesh(new TVFG());
        kv3test::AppendQuad(*mesh, 0, 0, 8, 8, 0xFFFFFFFFu);
        renderer->DrawTrianglesWithMaterial(&material, mesh->GetFaceCount(), mesh->GetFaces().GetItems()->v);
        EXPECT_TRUE(renderer->EndScene());
        return PassValues();
    }
    static int32_t Int(const std::vector<EffectValue>& values, const std::string& name) {
        const EffectValue* value = kv3test::FindValue(values, name);
        EXPECT_NE(value, nullptr) << name;
        return value ? value->integer : -1;
    }
    static std::vector<float> Floats(const std::vector<EffectValue>& values, const std::string& name) {
        const EffectValue* value = kv3test::FindValue(values, name);
        EXPECT_NE(value, nullptr) << name;
        return value ? value->floats : std::vector<float>{};
    }
    static std::string TechniqueOf(const CGERMaterial& material) {
        const auto* fx = dynamic_cast<const CGERFXMaterial*>(&material);
        const plat::gfx::Effect* effect = fx ? fx->PeekEffect() : nullptr;
        if (!effect) return "(no effect)";
        const char* name = effect->GetTechniqueName(effect->GetCurrentTechnique());
        return name ? name : "(none)";
    }
    // A renderer whose device reports pixel shaders 1.4.
    void UseOldShaders() {
        plat::gfx::DriverOptions old = options;
        old.pixelShaderVersion = plat::gfx::PixelShaderVersion(1, 4);
        Remake(old);
    }
};

TEST_F(MaterialKindsTest, RecordTypesMakeTheirKinds) {
    struct Case {
        int32_t type;
        int32_t kind;
        int32_t classId;
        const char16_t* kindName;
        const char16_t* effectFile;
    };
    const Case cases[] = {
        {1, EGEM_GERSimpleMaterial, 0x500, u"EGEM_GERSimpleMaterial", u"one_tex_common.fxo"},
        {2, EGEM_GERParticleMaterial, 0x501, u"EGEM_GERParticleMaterial", u"one_tex_adv.fxo"},
        {3, EGEM_GERMaskMaterial, 0x502, u"EGEM_GERMaskMaterial", u"two_tex_mask_blend.fxo"},
        {4, EGEM_GERElectricMaterial, 0x503, u"EGEM_GERElectricMaterial", u"noise_lighting.fxo"},
        {5, EGEM_GERSpotLightMaterial, 0x504, u"EGEM_GERSpotLightMaterial", u"spot_light.fxo"},
        {6, EGEM_GERWaveMaterial, 0x505, u"EGEM_GERWaveMaterial", u"one_tex_adv_waves.fxo"},
        {7, EGEM_GERSimpleMaterial, 0x506, u"EGEM_GERSimpleMaterial", u"one_tex_alpha_blend.fxo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Counted<CGExpMaterial> record(CGExpMaterial::Create(c.type));
        Counted<CGERMaterial> material = Make(record.get());
        ASSERT_TRUE(material);
        EXPECT_EQ(material->GetKind(), c.kind);
        EXPECT_EQ(material->GetClassID(), c.classId);
        EXPECT_EQ(material->GetPool(), CGERMaterial::kPoolManaged);
        CEditParamValue value;
        ASSERT_TRUE(material->GetProperty(u"m_nClassID", value));
        EXPECT_EQ(value.m_strValue.CompareText(c.kindName), 0);
        const auto* fx = dynamic_cast<CGERFXMaterial*>(material.get());
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(Str_Compare(fx->GetEffectFileName(), c.effectFile), 0);
        // Every sample effect file loads and compiles.
        EXPECT_NE(fx->PeekEffect(), nullptr);
        Counted<CGExpMaterial> shared(material->GetExpMaterial());
        EXPECT_EQ(shared.get(), record.get());
    }
    Counted<CGSimpleExpMaterial> simple = Record<CGSimpleExpMaterial>();
    EXPECT_FALSE(CGERMaterial::CreateFromExpMaterial(true, simple.get(), nullptr));
    EXPECT_FALSE(CGERMaterial::CreateFromExpMaterial(true, nullptr, renderer.get()));
    EXPECT_EQ(CGERMaterial::GetKindName(1), std::u16string(u"EGEM_GERFontMaterial"));
    EXPECT_EQ(CGERMaterial::GetKindName(9), nullptr);
    EXPECT_EQ(CGERMaterial::GetKindName(-1), nullptr);
}

// A record type the factory does not know gives no material.
TEST_F(MaterialKindsTest, UnknownRecordTypesGiveNoMaterial) {
    struct Unknown : CGExpMaterial {
        explicit Unknown(int32_t type) : CGExpMaterial(type) {}
        void Clear() override {}
    };
    for (int32_t type : {0, 8, -1}) {
        Counted<CGExpMaterial> record(new Unknown(type));
        EXPECT_FALSE(Make(record.get())) << type;
    }
}

TEST_F(MaterialKindsTest, SimpleMaterialKeepsItsTextureAcrossADeviceReset) {
    Counted<CGSimpleExpMaterial> record = Record<CGSimpleExpMaterial>();
    record->m_pTexDiffuse.Assign(u"diffuse.png");
    Counted<CGERMaterial> material = Make(record.get());
    auto* simple = static_cast<CGERSimpleMaterial*>(material.get());
    ASSERT_NE(simple->PeekTexture(), nullptr);
    ASSERT_NE(simple->PeekEffect(), nullptr);
    EXPECT_EQ(material->GetTextureWidth(), 4);
    EXPECT_EQ(material->GetTextureHeight(), 4);
    EXPECT_FALSE(DrawValues(*material).empty());

    material->OnReleaseResources(nEDXRT_Pure);
    EXPECT_NE(simple->PeekTexture(), nullptr);
    EXPECT_EQ(simple->PeekEffect(), nullptr);
    EXPECT_EQ(material->Begin(), 0);
    material->OnCreateResources(nEDXRT_Pure);
    EXPECT_NE(simple->PeekEffect(), nullptr);
    EXPECT_EQ(material->Begin(), 1);
    material->End();

    // A full release drops everything, RecreateResources brings it back.
    material->OnReleaseResources(nEDXRT_Managed);
    EXPECT_EQ(simple->PeekTexture(), nullptr);
    EXPECT_EQ(material->GetTextureWidth(), 0);
    EXPECT_TRUE(material->RecreateResources());
    EXPECT_NE(simple->PeekTexture(), nullptr);
    EXPECT_NE(simple->PeekEffect(), nullptr);
}

TEST_F(MaterialKindsTest, SimpleMaterialSetsItsFourParameters) {
    Counted<CGSimpleExpMaterial> record = Record<CGSimpleExpMaterial>();
    record->m_pTexDiffuse.Assign(u"diffuse.png");
    record->m_vColor = CGColor{0.25f, 0.5f, 0.75f, 1.0f};
    Counted<CGERMaterial> material = Make(record.get());
    auto* simple = static_cast<CGERSimpleMaterial*>(material.get());
    material->m_vColor.a = 0.5f;
    CGMatrix world;
    world.SetTranslation(3.0f, 4.0f, 0.0f);
    renderer->SetWorldMatrix(world);

    std::vector<EffectValue> values = DrawValues(*material);
    const EffectValue* texture = kv3test::FindValue(values, "g_texDiffuse");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->texture, simple->PeekTexture()->GetD3DTexture()->Id());
    const std::vector<float> wvp = Floats(values, "g_mtrxWVP");
    ASSERT_EQ(wvp.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(wvp[i], renderer->GetWVPMatrix().Data()[i]) << i;
    EXPECT_EQ(Floats(values, "g_vForcedRGBA"), (std::vector<float>{0.25f, 0.5f, 0.75f, 0.5f}));
    EXPECT_EQ(Int(values, "g_dwTexFilter"), 2);
    record->m_blDrawFiltered = 0;
    EXPECT_EQ(Int(DrawValues(*material), "g_dwTexFilter"), 1);
    material->SetFiltered(true);
    EXPECT_EQ(record->m_blDrawFiltered, 1);
    // The texture is marked used in the current frame.
    EXPECT_EQ(simple->PeekTexture()->GetLastUse(), renderer->GetFrameCounter());
}

TEST_F(MaterialKindsTest, SettingAFileNameMakesARecordAndLoadsTheImage) {
    Counted<CGERSimpleMaterial> material(new CGERSimpleMaterial());
    ASSERT_TRUE(material->SetRenderer(renderer.get()));
    CEditParamValue value;
    value.SetFileName(u"diffuse.png", nullptr, 0);
    ASSERT_TRUE(material->SetProperty(u"m_pTexDiffuse", value));
    Counted<CGExpMaterial> made(material->GetExpMaterial());
    ASSERT_TRUE(made);
    ASSERT_EQ(made->GetType(), CGExpMaterial::kTypeSimple);
    auto* record = static_cast<CGSimpleExpMaterial*>(made.get());
    EXPECT_EQ(record->m_pTexDiffuse.CompareText(u"diffuse.png"), 0);
    EXPECT_EQ(record->m_blDrawFiltered, 1);
    EXPECT_EQ(record->m_vColor, (CGColor{1, 1, 1, 1}));
    EXPECT_NE(material->PeekTexture(), nullptr);
    EXPECT_NE(material->PeekEffect(), nullptr);

    CEditParamValue read;
    ASSERT_TRUE(material->GetProperty(u"m_pTexDiffuse", read));
    EXPECT_EQ(read.m_nType, nEPT_FileName);
    EXPECT_EQ(read.m_strValue.CompareText(u"diffuse.png"), 0);
    EXPECT_GT(read.m_strFilter.GetLength(), 0);
    value.SetColor(CGColor{0.5f, 0.5f, 0.5f, 1.0f});
    ASSERT_TRUE(material->SetProperty(u"m_vColor", value));
    EXPECT_EQ(record->m_vColor, value.m_Color);
    value.SetInt(1);
    EXPECT_FALSE(material->SetProperty(u"m_vColor", value));
    EXPECT_FALSE(material->SetProperty(u"m_pMaterial->m_blDrawFiltered", value));

    // Without a record a name reads as success with the value untouched.
    Counted<CGERSimpleMaterial> bare(new CGERSimpleMaterial());
    CEditParamValue untouched;
    untouched.SetInt(7);
    EXPECT_TRUE(bare->GetProperty(u"m_pTexDiffuse_mask", untouched));
    EXPECT_EQ(untouched.m_nType, nEPT_Int);
}

TEST_F(MaterialKindsTest, ParticleTechniqueFollowsThePixelShaderVersion) {
    Counted<CGParticleExpMaterial> record = Record<CGParticleExpMaterial>();
    record->m_pTexDiffuse.Assign(u"diffuse.png");
    record->m_fFactorRGB = 2.5f;
    record->m_fFactorAlpha = 4.0f;
    {
        Counted<CGERMaterial> material = Make(record.get());
        EXPECT_EQ(TechniqueOf(*material), "DrawParticle");
        EXPECT_TRUE(static_cast<CGERParticleMaterial*>(material.get())->UsesShaderTechnique());
        const std::vector<EffectValue> values = DrawValues(*material);
        EXPECT_EQ(Floats(values, "g_vFactor"), (std::vector<float>{2.5f, 2.5f, 2.5f, 4.0f}));
    }
    UseOldShaders();
    Counted<CGERMaterial> material = Make(record.get());
    EXPECT_EQ(TechniqueOf(*material), "DrawParticleFixed");
    EXPECT_FALSE(static_cast<CGERParticleMaterial*>(material.get())->UsesShaderTechnique());
    const std::vector<EffectValue> values = DrawValues(*material);
    EXPECT_EQ(Int(values, "g_dwColorOp"), 5);
    EXPECT_EQ(Int(values, "g_dwAlphaOp"), 6);
    // The factors of the shader technique keep their defaults.
    EXPECT_EQ(Floats(values, "g_vFactor"), (std::vector<float>{1, 1, 1, 1}));
}

TEST_F(MaterialKindsTest, ParticleStatesComeFromTheRecordAtEveryDraw) {
    Counted<CGParticleExpMaterial> record = Record<CGParticleExpMaterial>();
    record->g_dwAlphaBlendDst = 2;
    Counted<CGERMaterial> material = Make(record.get());
    std::vector<EffectValue> values = DrawValues(*material);
    EXPECT_EQ(Int(values, "g_dwZEnable"), 0);
    EXPECT_EQ(Int(values, "g_dwZWriteEnable"), 0);
    EXPECT_EQ(Int(values, "g_dwAlphaBlendEnable"), 1);
    EXPECT_EQ(Int(values, "g_dwAlphaBlendSrc"), 5);
    EXPECT_EQ(Int(values, "g_dwAlphaBlendDst"), 2);
    EXPECT_EQ(Int(values, "g_dwTexFilter"), 2);
    // The pass really draws with them.
    const std::vector<plat::gfx::cmd::Draw> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].state.Get(plat::gfx::RenderState::DestBlend), 2u);
    EXPECT_EQ(draws[0].state.Get(plat::gfx::RenderState::ZEnable), 0u);

    record->Clear();
    values = DrawValues(*material);
    EXPECT_EQ(Int(values, "g_dwZEnable"), 1);
    EXPECT_EQ(Int(values, "g_dwAlphaBlendDst"), 6);
    // Without a texture the parameter is empty.
    const EffectValue* texture = kv3test::FindValue(values, "g_texDiffuse");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->texture, 0u);
}

TEST_F(MaterialKindsTest, WaveTimeGrowsWithTheRendererTime) {
    Counted<CGWaveExpMaterial> record = Record<CGWaveExpMaterial>();
    record->m_fCommonSpeed = 3.0f;
    record->m_vWaveSize = CGVector2{4.0f, 5.0f};
    Counted<CGERMaterial> material = Make(record.get());
    renderer->Update(0.5f);
    std::vector<EffectValue> values = DrawValues(*material);
    EXPECT_FLOAT_EQ(Floats(values, "g_fTime").at(0), 3.0f * renderer->GetTime());
    EXPECT_EQ(Floats(values, "g_vWaveSizeSpeed"), (std::vector<float>{4.0f, 5.0f, 3.0f, 5.0f}));
    EXPECT_EQ(Floats(values, "g_vAlphaWave"), (std::vector<float>{0.9f, 0.1f, 150.0f, 2.0f}));
    const float before = Floats(values, "g_fTime").at(0);
    renderer->Update(0.25f);
    EXPECT_FLOAT_EQ(Floats(DrawValues(*material), "g_fTime").at(0), before + 0.75f);
    // It is a particle material underneath.
    EXPECT_EQ(TechniqueOf(*material), "DrawParticle");
}

TEST_F(MaterialKindsTest, MaskWithoutMaskFileGetsABlankMaskOfTheBottomSize) {
    Counted<CGMaskExpMaterial> record = Record<CGMaskExpMaterial>();
    record->m_pTexTop.Assign(u"top.png");
    record->m_pTexBtm.Assign(u"bottom.png");
    record->m_pTexMask.Assign(u"no_such_mask.png");
    Counted<CGERMaterial> material = Make(record.get());
    auto* mask = static_cast<CGERMaskMaterial*>(material.get());
    ASSERT_NE(mask->PeekMaskTexture(), nullptr);
    const plat::gfx::Texture* texture = mask->PeekMaskTexture()->GetD3DTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetFormat(), plat::gfx::Format::A8);
    EXPECT_EQ(texture->GetPool(), plat::gfx::Pool::Default);
    ASSERT_EQ(texture->LevelWidth(0), 16u);
    ASSERT_EQ(texture->LevelHeight(0), 8u);
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 16; ++x) ASSERT_EQ(texture->LevelBits(0)[y * 16 + x], 0) << x;
    }
    EXPECT_EQ(material->GetTextureWidth(), 16);
    // The mask file is asked for once.
    EXPECT_EQ(kv3test::CountOf(log.Text(), "CAN NOT CREATE texture = [no_such_mask.png"), 1);

    const std::vector<EffectValue> values = DrawValues(*material);
    EXPECT_EQ(kv3test::FindValue(values, "g_texMask")->texture, texture->Id());
    EXPECT_EQ(kv3test::FindValue(values, "g_texTop")->texture, mask->PeekTopTexture()->GetD3DTexture()->Id());
    EXPECT_EQ(kv3test::FindValue(values, "g_texBtm")->texture, mask->PeekBottomTexture()->GetD3DTexture()->Id());

    // A pure release drops the mask; the next create makes it again.
    material->OnReleaseResources(nEDXRT_Pure);
    EXPECT_EQ(mask->PeekMaskTexture(), nullptr);
    EXPECT_NE(mask->PeekBottomTexture(), nullptr);
    material->OnCreateResources(nEDXRT_Pure);
    EXPECT_NE(mask->PeekMaskTexture(), nullptr);

    // Without a bottom texture there is no mask at all.
    Counted<CGMaskExpMaterial> topOnly = Record<CGMaskExpMaterial>();
    topOnly->m_pTexTop.Assign(u"top.png");
    Counted<CGERMaterial> other = Make(topOnly.get());
    EXPECT_EQ(static_cast<CGERMaskMaterial*>(other.get())->PeekMaskTexture(), nullptr);
}

TEST_F(MaterialKindsTest, MaskNormalTechniqueFlagClearsOnlyForTheNormalTechnique) {
    Counted<CGMaskExpMaterial> record = Record<CGMaskExpMaterial>();
    {
        Counted<CGERMaterial> material = Make(record.get());
        EXPECT_EQ(TechniqueOf(*material), "RenderScene_norm");
        EXPECT_FALSE(static_cast<CGERMaskMaterial*>(material.get())->GetNormalTechniqueFlag());
    }
    UseOldShaders();
    Counted<CGERMaterial> material = Make(record.get());
    EXPECT_NE(TechniqueOf(*material), "RenderScene_norm");
    EXPECT_TRUE(static_cast<CGERMaskMaterial*>(material.get())->GetNormalTechniqueFlag());
}

TEST_F(MaterialKindsTest, ElectricMaterialPassesItsGlowValues) {
    Counted<CGElectricExpMaterial> record = Record<CGElectricExpMaterial>();
    record->m_pTexNoise.Assign(u"noise.png");
    record->m_fGlowStrength = 7.0f;
    record->m_fVertNoise = 0.5f;
    Counted<CGERMaterial> material = Make(record.get());
    renderer->Update(2.0f);
    const std::vector<EffectValue> values = DrawValues(*material);
    EXPECT_EQ(Floats(values, "fGlowStrength").at(0), 7.0f);
    EXPECT_EQ(Floats(values, "fHeight").at(0), 0.35f);
    EXPECT_EQ(Floats(values, "fGlowFallOff").at(0), 0.15f);
    EXPECT_EQ(Floats(values, "fSpeed").at(0), 32.0f);
    EXPECT_EQ(Floats(values, "fSampleDist").at(0), 0.0001f);
    EXPECT_EQ(Floats(values, "fAmbientGlow").at(0), 0.5f);
    EXPECT_EQ(Floats(values, "fAmbientGlowHeightScale").at(0), 1.15f);
    EXPECT_EQ(Floats(values, "fVertNoise").at(0), 0.5f);
    EXPECT_EQ(Floats(values, "fTime_0_X").at(0), renderer->GetTime());
    EXPECT_NE(kv3test::FindValue(values, "g_texNoise")->texture, 0u);

    // Without a record the material makes its own.
    Counted<CGERElectricMaterial> bare(new CGERElectricMaterial());
    ASSERT_TRUE(bare->Init(renderer.get(), nullptr, CGERMaterial::kPoolManaged, true));
    Counted<CGExpMaterial> made(bare->GetExpMaterial());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetType(), CGExpMaterial::kTypeElectric);
    EXPECT_EQ(Floats(DrawValues(*bare), "fGlowStrength").at(0), 2.5f);
}

TEST_F(MaterialKindsTest, SpotLightScalesItsRadiusByTheClientSize) {
    ASSERT_EQ(renderer->GetClientSize(), (CGERSize{1366, 768}));
    Counted<CGSpotLightExpMaterial> record = Record<CGSpotLightExpMaterial>();
    record->m_vColorDark = CGColor{0.2f, 0.2f, 0.2f, 1.0f};
    Counted<CGERMaterial> material = Make(record.get());
    EXPECT_EQ(material->m_vColor, (CGColor{1, 1, 1, 1}));
    material->m_vColor = CGColor{0.5f, 1.0f, 1.0f, 0.5f};
    // The lit spot follows the mouse the cursor code reported last.
    const CGERViewport& viewport = renderer->GetViewport();
    ASSERT_GT(viewport.Width, 0);
    renderer->SetMousePos(viewport.X + viewport.Width / 2, viewport.Y + viewport.Height / 4);
    const std::vector<EffectValue> values = DrawValues(*material);
    EXPECT_EQ(Floats(values, "g_vRadiusParams"), (std::vector<float>{64.0f / 1366.0f, 64.0f / 768.0f, 0, 0}));
    EXPECT_EQ(Floats(values, "g_vColorDark"), (std::vector<float>{0.1f, 0.2f, 0.2f, 0.5f}));
    EXPECT_EQ(Floats(values, "g_vColorLight"), (std::vector<float>{0.5f, 1.0f, 1.0f, 0.0f}));
    const float halfWidth = static_cast<float>(viewport.Width / 2) / static_cast<float>(viewport.Width);
    const float quarterHeight = static_cast<float>(viewport.Height / 4) / static_cast<float>(viewport.Height);
    EXPECT_EQ(Floats(values, "g_vMouseCoordsXY_NDC"), (std::vector<float>{halfWidth, quarterHeight, 0, 1}));

    // The plane colour set through the properties also becomes the forced colour.
    CEditParamValue value;
    value.SetColor(CGColor{0.5f, 0.5f, 0.5f, 1.0f});
    ASSERT_TRUE(material->SetProperty(u"m_vColorDark", value));
    EXPECT_EQ(material->m_vColor, value.m_Color);
    EXPECT_EQ(record->m_vColorDark, value.m_Color);
}

TEST_F(MaterialKindsTest, AlphaBlendSwitchesTechniqueAtOnce) {
    Counted<CGAlphaBlendExpMaterial> record = Record<CGAlphaBlendExpMaterial>();
    Counted<CGERMaterial> material = Make(record.get());
    auto* blend = static_cast<CGERAlphaBlendMaterial*>(material.get());
    EXPECT_EQ(TechniqueOf(*material), "RGBTechnique");
    EXPECT_TRUE(blend->SetSeparateAlpha(true));
    EXPECT_EQ(TechniqueOf(*material), "ARGBTechnique");
    EXPECT_EQ(record->m_blARGB, 1);

    Counted<CGERTexture> texture(kv3test::MakeTexture(*renderer, 4, 4, [](uint32_t, uint32_t) { return 0xFF00FF00u; }));
    EXPECT_TRUE(blend->SetTexture(texture.get()));
    EXPECT_FALSE(blend->SetTexture(nullptr));
    EXPECT_TRUE(blend->SetTexture(texture.get()));
    blend->SetRGBSize(0.5f, 0.0f);
    const std::vector<EffectValue> values = DrawValues(*material);
    EXPECT_EQ(kv3test::FindValue(values, "g_texARGB")->texture, texture->GetD3DTexture()->Id());
    EXPECT_EQ(Floats(values, "g_vRGB_size"), (std::vector<float>{0.5f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Floats(values, "g_colorForced"), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(material->GetTextureWidth(), 4);
    // The owner's texture survives every notification.
    material->OnReleaseResources(nEDXRT_Pure);
    material->OnReleaseResources(nEDXRT_Managed);
    EXPECT_EQ(blend->PeekTexture(), texture.get());
}

// Below pixel shaders 2.0 the separate-alpha technique does not run, and
// choosing it answers false; the plain one still runs.
TEST_F(MaterialKindsTest, AlphaBlendAnswersFalseForATechniqueTheDeviceCannotRun) {
    UseOldShaders();
    Counted<CGAlphaBlendExpMaterial> record = Record<CGAlphaBlendExpMaterial>();
    Counted<CGERMaterial> material = Make(record.get());
    auto* blend = static_cast<CGERAlphaBlendMaterial*>(material.get());
    EXPECT_FALSE(blend->SetSeparateAlpha(true));
    EXPECT_TRUE(blend->SetSeparateAlpha(false));
    EXPECT_EQ(TechniqueOf(*material), "RGBTechnique");
}

TEST_F(MaterialKindsTest, AlphaBlendFallsBackToTechniqueZeroWithoutTheNamedOne) {
    folder.WriteText("one_tex_alpha_blend.fxo", R"(effect 1
parameter matrix g_mtrxWVP
technique OnlyOne
pass P0
vertex
void main() { gl_Position = g_mtrxWVP * vec4(a_position, 1.0); }
end
fragment
void main() { o_color = vec4(1.0); }
end
)");
    Counted<CGAlphaBlendExpMaterial> record = Record<CGAlphaBlendExpMaterial>();
    Counted<CGERMaterial> material = Make(record.get());
    auto* blend = static_cast<CGERAlphaBlendMaterial*>(material.get());
    EXPECT_EQ(TechniqueOf(*material), "OnlyOne");
    EXPECT_TRUE(blend->SetSeparateAlpha(true));
    EXPECT_EQ(TechniqueOf(*material), "OnlyOne");
    EXPECT_EQ(material->Begin(), 1);
    material->End();
}

// A missing effect file or image: nothing is drawn, and the failure is
// logged once however often the material is drawn.
TEST_F(MaterialKindsTest, MissingFilesDrawNothingAndLogOnce) {
    std::filesystem::remove(folder.Sub("one_tex_common.fxo"));
    Counted<CGSimpleExpMaterial> record = Record<CGSimpleExpMaterial>();
    record->m_pTexDiffuse.Assign(u"diffuse.png");
    Counted<CGERMaterial> noEffect = Make(record.get());
    ASSERT_TRUE(noEffect);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(DrawValues(*noEffect).empty());
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(kv3test::CountOf(log.Text(), "one_tex_common.fxo"), 1);

    Counted<CGParticleExpMaterial> particle = Record<CGParticleExpMaterial>();
    particle->m_pTexDiffuse.Assign(u"missing_particle.png");
    Counted<CGERMaterial> noTexture = Make(particle.get());
    ASSERT_NE(static_cast<CGERFXMaterial*>(noTexture.get())->PeekEffect(), nullptr);
    const std::string before = log.Text();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(noTexture->Begin(), 0);
    EXPECT_EQ(log.Text(), before);
    EXPECT_EQ(kv3test::CountOf(before, "CAN NOT CREATE texture = [missing_particle.png"), 1);
    EXPECT_TRUE(DrawValues(*noTexture).empty());

    // An image that is not named is not missing: the material draws untextured.
    Counted<CGParticleExpMaterial> plain = Record<CGParticleExpMaterial>();
    Counted<CGERMaterial> untextured = Make(plain.get());
    EXPECT_FALSE(DrawValues(*untextured).empty());
}

TEST_F(MaterialKindsTest, CloneSharesTheRecordAndMakesItsOwnDeviceObjects) {
    Counted<CGMaskExpMaterial> record = Record<CGMaskExpMaterial>();
    record->m_pTexBtm.Assign(u"bottom.png");
    record->m_vColor = CGColor{0.5f, 0.5f, 0.5f, 0.5f};
    Counted<CGERMaterial> material = Make(record.get());
    Counted<CGERMaterial> copy(material->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetKind(), EGEM_GERMaskMaterial);
    EXPECT_EQ(copy->PeekRenderer(), renderer.get());
    EXPECT_EQ(copy->GetPool(), material->GetPool());
    EXPECT_EQ(copy->m_vColor, record->m_vColor);
    Counted<CGExpMaterial> shared(copy->GetExpMaterial());
    EXPECT_EQ(shared.get(), record.get());
    EXPECT_NE(static_cast<CGERMaskMaterial*>(copy.get())->PeekMaskTexture(), nullptr);
    EXPECT_EQ(copy->Begin(), 1);
    copy->End();
}

TEST_F(MaterialKindsTest, SpotLightRecreatesOnlyItsEffect) {
    Counted<CGSpotLightExpMaterial> record = Record<CGSpotLightExpMaterial>();
    Counted<CGERMaterial> material = Make(record.get());
    const plat::gfx::Effect* effect = static_cast<CGERFXMaterial*>(material.get())->PeekEffect();
    ASSERT_NE(effect, nullptr);
    material->OnReleaseResources(nEDXRT_Managed);
    EXPECT_EQ(static_cast<CGERFXMaterial*>(material.get())->PeekEffect(), effect);
    EXPECT_TRUE(material->RecreateResources());
    EXPECT_NE(static_cast<CGERFXMaterial*>(material.get())->PeekEffect(), nullptr);
    EXPECT_EQ(material->Begin(), 1);
    material->End();
}

TEST_F(MaterialKindsTest, SavingCopiesTheForcedColourForTheKindsThatOwnIt) {
    struct Case {
        int32_t type;
        bool copiesColour;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{3, true}, Case{4, true}, Case{6, false},
                          Case{7, true}}) {
        SCOPED_TRACE(c.type);
        Counted<CGExpMaterial> record(CGExpMaterial::Create(c.type));
        Counted<CGERMaterial> material = Make(record.get(), false);
        material->m_vColor = CGColor{0.25f, 0.25f, 0.25f, 0.25f};
        CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
        ASSERT_TRUE(material->SaveExpMaterial(&file));
        file.Seek(0, FILE_BEGIN);
        Counted<CGExpMaterial> back(CGExpMaterial::Read(&file));
        ASSERT_TRUE(back);
        const CGColor expected = c.copiesColour ? material->m_vColor : CGColor{1, 1, 1, 1};
        if (c.type == 2 || c.type == 6) {
            EXPECT_EQ(static_cast<CGParticleExpMaterial*>(back.get())->m_vColor, expected);
        } else if (c.type == 1) {
            EXPECT_EQ(static_cast<CGSimpleExpMaterial*>(back.get())->m_vColor, expected);
        } else if (c.type == 3) {
            EXPECT_EQ(static_cast<CGMaskExpMaterial*>(back.get())->m_vColor, expected);
        } else if (c.type == 4) {
            EXPECT_EQ(static_cast<CGElectricExpMaterial*>(back.get())->m_vColor, expected);
        } else {
            EXPECT_EQ(static_cast<CGAlphaBlendExpMaterial*>(back.get())->m_vColor, expected);
        }
        CGMemFile closed(16, GENERIC_READ);
        closed.Close();
        EXPECT_FALSE(material->SaveExpMaterial(&closed));
    }
}

TEST_F(MaterialKindsTest, EveryKindFollowsTheReflectionRules) {
    struct Case {
        int32_t type;
        int32_t count;
    };
    for (const Case& c : {Case{1, 7}, Case{2, 14}, Case{3, 9}, Case{4, 13}, Case{5, 6}, Case{6, 23}, Case{7, 5}}) {
        SCOPED_TRACE(c.type);
        Counted<CGExpMaterial> record(CGExpMaterial::Create(c.type));
        Counted<CGERMaterial> material = Make(record.get(), false);
        EXPECT_EQ(material->GetPropertyCount(), c.count);
        EditParamsConformanceOptions options;
        ExpectEditParamsConformance(*material, options);
    }
}

TEST_F(MaterialKindsTest, ParticlePropertiesReadAndWriteTheRecord) {
    Counted<CGERWaveMaterial> material(new CGERWaveMaterial());
    material->SetRenderer(renderer.get());
    CEditParamValue value;
    // A wave value is accepted without a record and changes nothing.
    value.SetFloat(9.0f);
    EXPECT_TRUE(material->SetProperty(u"m_fCommonSpeed", value));
    EXPECT_FALSE(material->GetExpMaterial());
    EXPECT_FALSE(material->GetProperty(u"m_fCommonSpeed", value));
    // A particle value makes a record first (a wave record for the wave kind).
    value.SetInt(1);
    ASSERT_TRUE(material->SetProperty(u"g_dwAlphaBlendSrc", value));
    Counted<CGExpMaterial> made(material->GetExpMaterial());
    ASSERT_TRUE(made);
    ASSERT_EQ(made->GetType(), CGExpMaterial::kTypeWave);
    auto* wave = static_cast<CGWaveExpMaterial*>(made.get());
    EXPECT_EQ(wave->g_dwAlphaBlendSrc, 1);
    value.SetBool(true);
    ASSERT_TRUE(material->SetProperty(u"g_dwZEnable", value));
    EXPECT_EQ(wave->g_dwZEnable, 1);
    value.SetVector2(CGVector2{7.0f, 8.0f});
    ASSERT_TRUE(material->SetProperty(u"m_vWaveSpeed", value));
    EXPECT_EQ(wave->m_vWaveSpeed, (CGVector2{7.0f, 8.0f}));
    value.SetFloat(1.0f);
    EXPECT_FALSE(material->SetProperty(u"m_vWaveSpeed", value));
    EXPECT_EQ(material->GetEnumCount(u"g_dwAlphaBlendDst"), 6);
    EXPECT_EQ(material->GetEnumValues(u"g_dwAlphaBlendDst")[5], 6);
    EXPECT_EQ(Str_Compare(material->GetEnumNames(u"g_dwTexFilter")[2], u"D3DTEXF_LINEAR"), 0);
    EXPECT_EQ(material->GetEnumValueType(u"g_dwTexFilter"), nEPT_Int);
}

}  // namespace
}  // namespace KV3
