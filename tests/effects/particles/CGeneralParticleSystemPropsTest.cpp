/*
 * Drives a general particle system through its name-keyed property interface, as an editor would:
 * listing properties by index, writing and reading tagged values, and asking which kinds of object
 * a property accepts. Each test gets a fresh system without a material, writes through
 * SetProperty, and mostly checks the result in the system's public fields, which shows the
 * conversion between the edited value and the stored one.
 */
#include "tests/effects/particles/ParticleSystemTestSupport.h"
#include "foundation/CEditParamValue.h"
#include "render/CGExpMaterial.h"

namespace KV3 {
namespace {

using namespace particletest;

class GeneralPropsTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer.p = new CGERenderer();
        system.p = new CGeneralParticleSystem(renderer.get());
    }
    // Declared before the system so that its holder is destroyed last, since members are destroyed
    // in reverse order.
    Held<CGERenderer> renderer;
    Held<CGeneralParticleSystem> system;
};

TEST_F(GeneralPropsTest, BlockFollowsTheBaseBlock) {
    // Valid indices run from 0 to 42: the general block opens with its marker at 11 and closes
    // with the one at 42, and index 43 yields null. Inserting a property shifts every later index
    // checked here.
    EXPECT_EQ(system->GetPropertyCount(), 43);
    EXPECT_EQ(std::u16string(system->GetPropertyName(11)), u"GeneralParticleSystem");
    EXPECT_EQ(std::u16string(system->GetPropertyName(27)), u"m_fInitAngelVelocity");
    EXPECT_EQ(std::u16string(system->GetPropertyName(42)), u"__GeneralParticleSystem");
    EXPECT_EQ(system->GetPropertyName(43), nullptr);
    EXPECT_EQ(system->GetPropertyType(u"m_fImgTURect"), nEPT_PixelRect);
    EXPECT_EQ(system->GetPropertyType(u"m_nMinBornParticlesCount"), nEPT_Int) << "base names still answer";
    EXPECT_EQ(std::u16string(system->GetPropertyCaption(u"m_nEnableSmallSizeDead")), u"Enable Zero-Size Dead");
    EXPECT_EQ(std::u16string(system->GetPropertyCaption(u"GeneralParticleSystem")), u"GeneralParticleSystem");
}

TEST_F(GeneralPropsTest, TilesAndCountResetAndClamp) {
    CEditParamValue value;
    value.SetInt(0);
    ASSERT_TRUE(system->SetProperty(u"m_nTilesW", value));
    EXPECT_EQ(system->m_nTilesW, 1);
    value.SetInt(5);
    // No explicit Reset follows: setting this property resets the system itself, so the new count
    // shows at once.
    ASSERT_TRUE(system->SetProperty(u"m_nParticlesCount", value));
    EXPECT_EQ(system->GetParticleCount(), 5) << "the count takes effect through a reset";
    value.SetFloat(5.0f);
    EXPECT_FALSE(system->SetProperty(u"m_nTilesCount", value)) << "wrong tag";
    value.SetBool(true);
    EXPECT_FALSE(system->SetProperty(u"btnResetSystem", value)) << "the command reports not handled";
    // Writing the field directly leaves the 5 existing particles in place, so the drop to 2 proves
    // that the command ran, although it returns false and was given an integer 0.
    system->m_Params.m_nParticlesCount = 2;
    value.SetInt(0);
    EXPECT_FALSE(system->SetProperty(u"btnResetSystem", value));
    EXPECT_EQ(system->GetParticleCount(), 2) << "but resets";
}

TEST_F(GeneralPropsTest, BooleansAreStoredAsZeroOrOne) {
    CEditParamValue value;
    value.SetBool(true);
    ASSERT_TRUE(system->SetProperty(u"m_nClipRectEnable", value));
    EXPECT_EQ(system->m_Params.m_nClipRectEnable, 1);
    value.SetBool(false);
    ASSERT_TRUE(system->SetProperty(u"m_nEnableSmallSizeDead", value));
    EXPECT_EQ(system->m_Params.m_nEnableSmallSizeDead, 0);
    // A range is stored as a vector, with the first number in x and the second in y.
    value.SetRange(2.0f, 4.0f);
    ASSERT_TRUE(system->SetProperty(u"m_fBornWaiting", value));
    EXPECT_EQ(system->m_Params.m_fBornWaiting, (CGVector2{2.0f, 4.0f}));
}

// Without a material the pixel rectangle is measured on a 1024 texture.
TEST_F(GeneralPropsTest, TextureRectangleTravelsInPixels) {
    CEditParamValue value;
    // The numbers are left, top, width and height. On 1024 pixels, left is 256/1024 = 0.25, right
    // (256+256)/1024 = 0.5, top 512/1024 = 0.5 and bottom (512+128)/1024 = 0.625. These fractions
    // are exact in binary, so plain equality works.
    value.SetPixelRect(256, 512, 256, 128);
    ASSERT_TRUE(system->SetProperty(u"m_fImgTURect", value));
    EXPECT_EQ(system->m_fULeft, 0.25f);
    EXPECT_EQ(system->m_fURight, 0.5f);
    EXPECT_EQ(system->m_fVTop, 0.5f);
    EXPECT_EQ(system->m_fVBottom, 0.625f);
    CEditParamValue read;
    ASSERT_TRUE(system->GetProperty(u"m_fImgTURect", read));
    EXPECT_EQ(read.m_arrPixelRect[0], 256);
    EXPECT_EQ(read.m_arrPixelRect[1], 512);
    EXPECT_EQ(read.m_arrPixelRect[2], 256);
    EXPECT_EQ(read.m_arrPixelRect[3], 128);
}

TEST_F(GeneralPropsTest, MaterialKindsAreTheExpMaterialTypes) {
    EXPECT_EQ(system->GetObjectKindCount(u"m_pMaterial"), CGExpMaterial::kTypeCount);
    EXPECT_EQ(system->GetObjectKindByIndex(u"m_pMaterial", 1), CGExpMaterial::kTypeParticle);
    EXPECT_EQ(std::u16string(system->GetObjectKindName(u"m_pMaterial", CGExpMaterial::kTypeParticle)),
              std::u16string(CGExpMaterial::GetTypeName(CGExpMaterial::kTypeParticle)));
    // An unknown kind is refused and leaves the material unset.
    EXPECT_FALSE(system->CreatePropertyObject(u"m_pMaterial", 99));
    EXPECT_EQ(system->PeekMaterial(), nullptr);
}

}  // namespace
}  // namespace KV3
