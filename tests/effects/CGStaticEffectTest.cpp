/*
 * Checks how a static effect draws, hit-tests, saves, loads, clones and exposes its list of
 * geometries as properties. The fixture builds one standard effect with two quads, and the tests
 * compare results with numbers that follow from its position and quad sizes. Drawing is judged by
 * the calls recorded on the device, and the record tests save to memory files and read back, in
 * two cases after editing the bytes. Several tests kill the effect first, because a new effect is
 * alive and only a dead one shows whether that state was carried over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/CGStaticEffect.h"
#include "foundation/CEditParamValue.h"
#include "tests/effects/EffectKindsTestSupport.h"
#include "tests/effects/sprites/SpriteTestSupport.h"

namespace KV3 {
namespace {

using kindtest::Ref;
using kindtest::Tree;

// Static effects over quads in the sample simple material, drawn on the
// null backend with view and projection at the identity.
class StaticEffectTest : public kv3test::MaterialTest {
protected:
    void SetUp() override {
        MaterialTest::SetUp();
        // With view and projection at the identity, the matrix that reaches the device is the
        // effect's own transform, so a test can read the effect's position straight from it.
        renderer->SetViewMatrix(CGMatrix::Identity());
        renderer->SetProjMatrix(CGMatrix::Identity());
    }

    // An effect at (100, 0) holding quads over (0, 0)-(10, 10) and (20, 0)-(30, 5).
    CGStaticEffect* MakeEffect() {
        auto* effect = new CGStaticEffect();
        effect->SetContext(renderer.get(), nullptr, nullptr);
        effect->SetPos({100.0f, 0.0f, 2.0f});
        Ref<CGExpSimpleGeometryR> first(kindtest::MakeQuad(renderer.get(), 0, 0, 10, 10, u"first"));
        Ref<CGExpSimpleGeometryR> second(kindtest::MakeQuad(renderer.get(), 20, 0, 30, 5, u"second"));
        effect->AddGeometry(first.get());
        effect->AddGeometry(second.get());
        return effect;
    }

    // Draws the effect in a scene of its own; whether it drew and how many
    // draw calls reached the device.
    size_t DrawCount(CGEffect& effect, bool* drawn = nullptr) {
        EXPECT_TRUE(renderer->BeginScene());
        // Cleared after BeginScene and counted after EndScene, so calls recorded while the scene
        // opens are left out and those issued as it closes are included.
        Device().ClearRecord();
        const bool result = effect.Render();
        if (drawn) *drawn = result;
        EXPECT_TRUE(renderer->EndScene());
        return Draws().size();
    }

    void Kill(CGEffect& effect, bool expectProcessed = true) {
        Ref<CGCmdEffectEvent> kill(kindtest::MakeCommand(CGCmdEffectEvent::kCmdKill));
        effect.ExecuteEvent(kill.get(), nullptr);
        // The event's own processed flag shows whether the effect took the command; the liveness
        // is left for the caller to check.
        EXPECT_EQ(kill->IsProcessed(), expectProcessed);
    }
};

// The geometries draw in the effect's transform with its alpha until "Kill"
// ends the effect; Reset brings it back.
TEST_F(StaticEffectTest, DrawsItsGeometriesUntilKilled) {
    Tree effect(MakeEffect());
    effect->SetAlpha(0.5f);
    bool drawn = false;
    const size_t draws = DrawCount(*effect.get(), &drawn);
    EXPECT_TRUE(drawn);
    // At least one call for each quad. The exact number is kept to compare with the drawing after
    // Reset.
    EXPECT_GE(draws, 2u);
    const std::vector<float> wvp = kindtest::LastWVP(Device());
    ASSERT_EQ(wvp.size(), 16u);
    // Element 12 is the x translation, here the effect's x of 100.
    EXPECT_FLOAT_EQ(wvp[12], 100.0f);
    // Read after drawing, since the check is on the alpha the mesh holds once the effect has
    // rendered.
    const TVFGR* mesh = effect->PeekGeometry(1)->PeekMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_FLOAT_EQ(mesh->m_fAlpha, 0.5f) << "each geometry takes the effect's alpha";

    Kill(*effect.get());
    EXPECT_FALSE(effect->IsAlive());
    EXPECT_EQ(DrawCount(*effect.get(), &drawn), 0u);
    EXPECT_FALSE(drawn);
    effect->Reset();
    EXPECT_TRUE(effect->IsAlive());
    EXPECT_EQ(DrawCount(*effect.get()), draws);

    // The visible flag stays set, so the template flag alone accounts for the missing draws.
    effect->SetFlags(CGEffect::kFlagVisible | CGEffect::kFlagTemplate);
    EXPECT_EQ(DrawCount(*effect.get()), 0u) << "a template is not drawn";
}

TEST_F(StaticEffectTest, HitTestAndBoundsUseTheGeometriesInTheEffectTransform) {
    Tree effect(MakeEffect());
    float z = 0.0f;
    // The point less the effect's offset is (5, 5), inside the first quad; (125, 4) below becomes
    // (25, 4), inside the second, which is only 5 high.
    EXPECT_TRUE(effect->HitTest(105.0f, 5.0f, &z));
    EXPECT_EQ(z, 2.0f);
    EXPECT_TRUE(effect->HitTest(125.0f, 4.0f, &z));
    EXPECT_FALSE(effect->HitTest(115.0f, 5.0f, &z)) << "between the quads";
    EXPECT_FALSE(effect->HitTest(5.0f, 5.0f, &z)) << "the effect's offset applies";
    CGRect bounds;
    ASSERT_TRUE(effect->GetBoundRect(&bounds, false));
    // The union of both quads moved by 100: x runs from 100 + 0 to 100 + 30, and the bottom is the
    // larger of 10 and 5.
    EXPECT_EQ(bounds.left, 100.0f);
    EXPECT_EQ(bounds.top, 0.0f);
    EXPECT_EQ(bounds.right, 130.0f);
    EXPECT_EQ(bounds.bottom, 10.0f);

    Tree empty(new CGStaticEffect());
    empty->SetPos({7.0f, 8.0f, 0.0f});
    ASSERT_TRUE(empty->GetBoundRect(&bounds, true));
    EXPECT_EQ(bounds, (CGRect{7.0f, 8.0f, 7.0f, 8.0f, 0.0f})) << "the all-zero rect carried";
}

TEST_F(StaticEffectTest, RecordRoundTripsGeometriesAndTheAliveByte) {
    Tree effect(MakeEffect());
    // Killed before saving, so a loader that ignored the alive byte would leave the new effect
    // alive and fail the last check.
    Kill(*effect.get());
    Tree read(kindtest::RoundTrip(*effect.get(), renderer.get()));
    auto* loaded = dynamic_cast<CGStaticEffect*>(read.get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetGeometryCount(), 2);
    EXPECT_EQ(plat::Utf16ToUtf8(loaded->PeekGeometry(1)->GetName().GetText()), "second");
    EXPECT_FALSE(loaded->IsAlive());
}

TEST_F(StaticEffectTest, RecordKitHoldsWithGeometries) {
    Tree effect(MakeEffect());
    Kill(*effect.get());
    kindtest::ExpectEffectRecordKit(*effect.get(), renderer.get());
}

// A version 1 record ends after the geometries; the effect starts alive.
TEST_F(StaticEffectTest, VersionOneRecordHasNoAliveByte) {
    Tree effect(MakeEffect());
    Kill(*effect.get());
    // The base class part is saved alone to learn its size, which is the offset where the static
    // effect's own part starts in the whole record.
    CGMemFile base(256, kindtest::kReadWrite);
    ASSERT_TRUE(effect->CGEffect::Save(&base));
    CGMemFile whole(256, kindtest::kReadWrite);
    ASSERT_TRUE(effect->Save(&whole));
    std::vector<uint8_t> bytes = spritetest::Bytes(whole);
    // The own part begins with its version, whose low byte comes first. Setting it to 1 and
    // dropping the final byte, the alive flag, gives the older layout.
    bytes[base.GetSize(false)] = 1;
    bytes.pop_back();
    CGMemFile file(256, kindtest::kReadWrite);
    spritetest::Fill(file, bytes);
    Tree read(CGEffect::ReadFromStream(&file, renderer.get(), nullptr, nullptr, true));
    auto* loaded = dynamic_cast<CGStaticEffect*>(read.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetGeometryCount(), 2);
    EXPECT_TRUE(loaded->IsAlive());
}

// A geometry count that the bytes left cannot hold fails the record before
// anything is made.
TEST_F(StaticEffectTest, ImpossibleGeometryCountFailsTheRecord) {
    LogCapture log;
    Tree effect(MakeEffect());
    CGMemFile base(256, kindtest::kReadWrite);
    ASSERT_TRUE(effect->CGEffect::Save(&base));
    CGMemFile whole(256, kindtest::kReadWrite);
    ASSERT_TRUE(effect->Save(&whole));
    std::vector<uint8_t> bytes = spritetest::Bytes(whole);
    // The count follows the four-byte version. Setting its highest byte turns 2 into 0x10000002,
    // over 268 million geometries.
    const size_t count = base.GetSize(false) + 4;
    bytes[count + 3] = 0x10;
    CGMemFile file(256, kindtest::kReadWrite);
    spritetest::Fill(file, bytes);
    EXPECT_EQ(CGEffect::ReadFromStream(&file, renderer.get(), nullptr, nullptr, true), nullptr);
    EXPECT_NE(log.Text().find("CGStaticEffect::Load() ->> damaged record"), std::string::npos) << log.Text();
}

// A clone holds the very geometries of its source and starts alive.
TEST_F(StaticEffectTest, CloneSharesTheGeometries) {
    Tree effect(MakeEffect());
    Kill(*effect.get());
    CGExpSimpleGeometryR* first = effect->PeekGeometry(0);
    // Taken before cloning, so the check below proves that the clone adds exactly one reference to
    // the shared geometry.
    const int32_t count = first->GetRefCount();
    Tree clone(static_cast<CGStaticEffect*>(effect->Clone()));
    ASSERT_EQ(clone->GetGeometryCount(), 2);
    EXPECT_EQ(clone->PeekGeometry(0), first);
    EXPECT_EQ(first->GetRefCount(), count + 1);
    EXPECT_TRUE(clone->IsAlive());
}

TEST_F(StaticEffectTest, GeometryArrayThroughTheProperties) {
    Tree effect(MakeEffect());
    EXPECT_EQ(effect->GetArraySize(u"m_arrGeom"), 2);
    EXPECT_EQ(plat::Utf16ToUtf8(effect->GetEditorKind(u"m_arrGeom")), "Array_Geometries");
    CEditParamValue value;
    ASSERT_TRUE(effect->GetArrayElement(u"m_arrGeom", 1, value));
    EXPECT_EQ(value.m_Object.Peek(), effect->PeekGeometry(1));
    // The value still holds the second geometry, so both slots now point to the same object; the
    // list accepts duplicates.
    EXPECT_TRUE(effect->SetArrayElement(u"m_arrGeom", 0, value)) << "replaces the first";
    EXPECT_EQ(effect->PeekGeometry(0), effect->PeekGeometry(1));
    // Returns the new element's index, 2. The swap then brings that element to the front and the
    // removal takes it out, leaving two.
    EXPECT_EQ(effect->AddNewArrayElement(u"m_arrGeom"), 2);
    EXPECT_TRUE(effect->SwapArrayElements(u"m_arrGeom", 0, 2));
    EXPECT_TRUE(effect->RemoveArrayElement(u"m_arrGeom", 0));
    EXPECT_EQ(effect->GetGeometryCount(), 2);
    CEditParamValue command;
    // A button row is pressed by setting it to true.
    command.SetBool(true);
    EXPECT_TRUE(effect->SetProperty(u"btn_remove_all", command));
    EXPECT_EQ(effect->GetGeometryCount(), 0);
    EXPECT_EQ(effect->GetPropertyCount(), 21);
    // Of the 21 rows, index 19 is the last but one; the closing group row follows it.
    EXPECT_EQ(plat::Utf16ToUtf8(effect->GetPropertyName(19)), "btn_sort_by_z");
}

TEST_F(StaticEffectTest, PropertiesListTheGeometryRows) {
    Tree effect(MakeEffect());
    kindtest::ExpectKindRows(*effect.get(), {{u"Static Effect", 1, nullptr},
                                             {u"m_arrGeom", 19, u"Geometries"},
                                             {u"btn_remove_all", 16, u"Remove All"},
                                             {u"btn_sort_by_z", 16, u"Sort By Z"},
                                             {u"__Static Effect", 2, nullptr}});
    EXPECT_EQ(effect->GetArrayElementType(u"m_arrGeom"), 11);
}

}  // namespace
}  // namespace KV3
