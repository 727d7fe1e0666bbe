// The reflected properties of the effect base.
#include <gtest/gtest.h>

#include "effects/logic/CGEffectDynParamProc.h"
#include "foundation/CEditParamValue.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/foundation/EditParamsConformance.h"

namespace KV3 {
namespace {

using namespace effecttest;

// The effect's array property, shared by the array calls below. A property that is no array, such
// as m_vPos, reports a size of -1 there.
constexpr const char16_t* kProcs = u"m_arrDynProcs";

// The two tables run in parallel by index, so adding, removing or moving a property means changing
// both of them and the count of 16. The group's opening and closing markers, at indexes 0 and 15,
// take up slots like ordinary properties.
TEST(CGEffectProps, TheBlockOfSixteen) {
    CTestEffect effect;
    const char16_t* names[] = {u"Common properties", u"m_nClassID",    u"m_strID",         u"m_strNamespaceID",
                               u"m_strFullID",       u"m_nFlags",      u"m_fFadeInSpeed",  u"m_fFadeOutSpeed",
                               u"m_nExecType",       u"m_vPos",        u"m_vScale",        u"m_fAngleZ",
                               u"m_fForcedAlpha",    u"m_arrDynProcs", u"btnResetEffect",  u"__Common properties"};
    const int32_t types[] = {1, 10, 10, 10, 10, 13, 4, 4, 12, 7, 7, 4, 4, 19, 16, 2};
    ASSERT_EQ(effect.GetPropertyCount(), 16);
    // The name is looked up by index and the type by that name, so the loop checks the order of
    // the list as well as the name lookup.
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(std::u16string(effect.GetPropertyName(i)), names[i]);
        EXPECT_EQ(effect.GetPropertyType(names[i]), types[i]) << i;
    }
    EXPECT_EQ(std::u16string(effect.GetPropertyCaption(u"m_arrDynProcs")), u"Time Functions Array");
    EXPECT_EQ(std::u16string(effect.GetPropertyCaption(u"m_fFadeInSpeed")), u"FadeIn Speed");
    // An unknown name is no failure here: the caption echoes the name and the type is 0.
    EXPECT_EQ(std::u16string(effect.GetPropertyCaption(u"unknown")), u"unknown");
    EXPECT_EQ(effect.GetPropertyType(u"unknown"), 0);
    EditParamsConformanceOptions options;
    // The shared checks must be told about the echoed caption, as this class gives the name back
    // for a property it does not know.
    options.unknownCaptionIsName = true;
    ExpectEditParamsConformance(effect, options);
}

TEST(CGEffectProps, ValuesTakeTheirOwnTagsOnly) {
    CTestEffect effect(u"a");
    CEditParamValue value;
    ASSERT_TRUE(effect.GetProperty(u"m_nClassID", value));
    EXPECT_EQ(std::u16string(value.m_strValue.GetText()), u"Effect");
    // The value still holds the string just read from this same property, so the refusal comes
    // from the property being read-only and not from a wrong tag.
    EXPECT_FALSE(effect.SetProperty(u"m_nClassID", value));
    EXPECT_FALSE(effect.SetProperty(u"m_strFullID", value));

    // Writing either part is enough to rebuild the full ID. The effect "a" with namespace "ns"
    // becomes "ns.a", and renaming it to "b" gives "ns.b", without a call to UpdateFullID here.
    value.SetString(u"ns");
    ASSERT_TRUE(effect.SetProperty(u"m_strNamespaceID", value));
    ASSERT_TRUE(effect.GetProperty(u"m_strFullID", value));
    EXPECT_EQ(std::u16string(value.m_strValue.GetText()), u"ns.a");
    value.SetString(u"b");
    ASSERT_TRUE(effect.SetProperty(u"m_strID", value));
    EXPECT_EQ(std::u16string(effect.GetFullID()), u"ns.b");

    // A float is refused by the integer, flag, vector and string properties alike, even though 1.0
    // would convert to an integer without loss.
    value.SetFloat(1.0f);
    EXPECT_FALSE(effect.SetProperty(u"m_nExecType", value));
    EXPECT_FALSE(effect.SetProperty(u"m_nFlags", value));
    EXPECT_FALSE(effect.SetProperty(u"m_vPos", value));
    EXPECT_FALSE(effect.SetProperty(u"m_strID", value));
    // The same rule the other way round: the integer 1 is not widened for the float alpha, yet the
    // very same value is accepted by the execution type.
    value.SetInt(1);
    EXPECT_FALSE(effect.SetProperty(u"m_fForcedAlpha", value));
    ASSERT_TRUE(effect.SetProperty(u"m_nExecType", value));
    EXPECT_EQ(effect.GetExecType(), 1);
    value.SetVector3(CGVector3{2.0f, 3.0f, 4.0f});
    ASSERT_TRUE(effect.SetProperty(u"m_vScale", value));
    EXPECT_EQ(effect.GetScale(), (CGVector3{2.0f, 3.0f, 4.0f}));
}

TEST(CGEffectProps, AngleInDegreesOutside) {
    CTestEffect effect;
    CEditParamValue value;
    // The property works in degrees and the effect stores radians: 90 * pi / 180 = 1.5707963.
    // Reading converts back, so the comparison allows for the rounding of two float conversions.
    value.SetFloat(90.0f);
    ASSERT_TRUE(effect.SetProperty(u"m_fAngleZ", value));
    EXPECT_FLOAT_EQ(effect.GetAngleZ(), 1.5707963f);
    ASSERT_TRUE(effect.GetProperty(u"m_fAngleZ", value));
    EXPECT_NEAR(value.m_fValue, 90.0f, 1e-4f);
}

TEST(CGEffectProps, EnumerationAndFlagTables) {
    CTestEffect effect;
    ASSERT_EQ(effect.GetEnumCount(u"m_nExecType"), 2);
    EXPECT_EQ(effect.GetEnumValueType(u"m_nExecType"), nEPT_Int);
    EXPECT_EQ(std::u16string(effect.GetEnumNames(u"m_nExecType")[0]), u"Only First proc");
    EXPECT_EQ(effect.GetEnumValues(u"m_nExecType")[1], 1);

    ASSERT_EQ(effect.GetFlagCount(u"m_nFlags"), 7);
    const char16_t* names[] = {u"Visible", u"AlphaFadeIn", u"AlphaFadeOut", u"Paused",
                               u"Immortal", u"Template",   u"Mouse Attach"};
    // Values match the names by index and are not in ascending order, since Template comes before
    // Mouse Attach. Template uses the top bit, which is negative as a signed 32-bit value, hence
    // the cast to unsigned before comparing.
    const uint32_t values[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x80000000u, 0x20};
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(std::u16string(effect.GetFlagNames(u"m_nFlags")[i]), names[i]);
        EXPECT_EQ(static_cast<uint32_t>(effect.GetFlagValues(u"m_nFlags")[i]), values[i]);
    }
}

TEST(CGEffectProps, ResetButton) {
    CTestEffect effect;
    CTestHost host;
    effect.SetExternalHandler(&host);
    Watch(&effect, u"OnReset");
    CEditParamValue value;
    ASSERT_TRUE(effect.GetProperty(u"btnResetEffect", value));
    EXPECT_TRUE(value.m_blValue);
    // The write itself is the button press. Reading gave a true boolean, but an integer 0 is
    // accepted too and still fires OnReset.
    value.SetInt(0);
    ASSERT_TRUE(effect.SetProperty(u"btnResetEffect", value));
    EXPECT_EQ(host.names, std::vector<std::u16string>{u"OnReset"});
    // The host is declared after the effect and so is destroyed first. Clearing here detaches it
    // while it still exists.
    effect.Clear();
}

TEST(CGEffectProps, ProcsAsAnArrayOfObjects) {
    CTestEffect effect;
    EXPECT_EQ(effect.GetArrayElementType(kProcs), nEPT_Object);
    EXPECT_EQ(effect.GetArraySize(kProcs), 0);
    EXPECT_EQ(effect.GetArraySize(u"m_vPos"), -1);
    ASSERT_EQ(effect.GetArrayElementKindCount(kProcs), 2);
    // Pairs of array index and expected kind index. Both -1 and 2 lie outside the two kinds and
    // give 3, a value that AddArrayElementOfKind refuses below.
    const int32_t byIndex[][2] = {{0, 0}, {1, 1}, {2, 3}, {-1, 3}};
    for (const auto& [index, kind] : byIndex) EXPECT_EQ(effect.GetArrayElementKindByIndex(kProcs, index), kind);
    EXPECT_EQ(std::u16string(effect.GetArrayElementKindName(kProcs, 0)), u"Time Function");
    EXPECT_EQ(std::u16string(effect.GetArrayElementKindName(kProcs, 1)), u"Scalar Function");

    // The scalar function goes in first and the time function second, so the swap of 0 and 1 must
    // bring the time function to the front. Index 2 equals the size and is refused.
    ASSERT_TRUE(effect.AddArrayElementOfKind(kProcs, 1));
    ASSERT_TRUE(effect.AddArrayElementOfKind(kProcs, 0));
    EXPECT_FALSE(effect.AddArrayElementOfKind(kProcs, 3));
    ASSERT_EQ(effect.GetArraySize(kProcs), 2);
    ASSERT_TRUE(effect.SwapArrayElements(kProcs, 0, 1));
    EXPECT_FALSE(effect.SwapArrayElements(kProcs, 0, 2));

    CEditParamValue value;
    ASSERT_TRUE(effect.GetArrayElement(kProcs, 0, value));
    // Held takes over the reference that GetObjectRef hands out and releases it at the end of the
    // test. The pointer must be the list's own item, not a copy.
    Held<CEditParams> first(value.GetObjectRef());
    EXPECT_EQ(first.get(), effect.GetDynProcs().GetItems()[0]);
    EXPECT_EQ(effect.GetDynProcs().GetItems()[0]->GetKind(), CGEffectDynParamProc::kKindTimeFunc);

    // Past the end: true, and the value stays as it was.
    value.SetInt(5);
    EXPECT_TRUE(effect.GetArrayElement(kProcs, 2, value));
    EXPECT_EQ(value.m_nType, nEPT_Int);
    EXPECT_EQ(value.m_nValue, 5);

    // With an integer in the value, neither assigning nor appending works, and inserting without
    // naming a kind fails too. Elements enter this array through AddArrayElementOfKind.
    EXPECT_FALSE(effect.SetArrayElement(kProcs, 0, value));
    EXPECT_EQ(effect.AddArrayValue(kProcs, value), -1);
    EXPECT_FALSE(effect.InsertNewArrayElement(kProcs, 0));
    // After the swap the order was time function, scalar function, so removing index 0 moves the
    // scalar function down to 0.
    ASSERT_TRUE(effect.RemoveArrayElement(kProcs, 0));
    EXPECT_EQ(effect.GetDynProcs().GetItems()[0]->GetKind(), CGEffectDynParamProc::kKindScalarFunc);
    ASSERT_TRUE(effect.ClearArray(kProcs));
    EXPECT_EQ(effect.GetArraySize(kProcs), 0);
}

}  // namespace
}  // namespace KV3
