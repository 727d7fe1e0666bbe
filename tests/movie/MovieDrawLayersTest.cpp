// The simple and text layers: drawing thresholds, alpha through containers,
// the viewport-space placement inside a target rect, hits, texts wrapped
// from the movie's tables, records and properties.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGMemFile.h"
#include "foundation/CGRect.h"
#include "movie/CGContainerMovieLayer.h"
#include "movie/CGMovie.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGSimpleMovieLayer.h"
#include "movie/CGTextMovieLayer.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/EffectTypes.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFontR.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gui/GuiFontSupport.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CTestContainerLayer;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;
using testing_support::kRecordKitAccess;
using testing_support::RecordBytes;

// A container layer whose effective alpha is set by the test.
class CFadedContainer : public CTestContainerLayer {
public:
    // In the initialiser the inner name is the parameter and the outer one the member, although
    // both are spelled alike.
    explicit CFadedContainer(float alpha) : CTestContainerLayer(u"Box"), alpha(alpha) {}
    // The value is fixed whatever holds the container, so a child's result can be computed by hand
    // as its own alpha times this number.
    float GetEffectiveAlpha() override { return alpha; }
    float alpha;
};

// Fonts and strings of the movie, the font shared by every name.
class CFontServices : public kv3test::CFakeGuiServices {
public:
    // The base call is made for its note of the name asked for, which the text test reads from
    // fontsAsked; its result is not used. The caller gets a reference of its own, so the font
    // member stays valid after the caller releases its one.
    CGImgFontR* GetFont(const char16_t* name) override {
        CFakeGuiServices::GetFont(name);
        if (font) font->AddRef();
        return font.get();
    }
    // Empty until a test sets it, and GetFont then returns null.
    Counted<CGImgFontR> font;
};

// The caller owns the layer returned, or gets null if the record can't be read. The renderer may
// be left out for records that hold no usable geometry.
CGMovieLayer* MovieDrawLayersReadLayer(const std::vector<uint8_t>& bytes, CGERenderer* renderer = nullptr) {
    CGMemFile file(64, kRecordKitAccess);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    return CGMovieLayer::ReadFromStream(&file, nullptr, renderer, nullptr);
}

// Reads the record back and writes it again; the read layer is detached.
bool ReloadAndWrite(CGFile& in, CGFile& out, CGERenderer* renderer) {
    Counted<CGMovieLayer> read(CGMovieLayer::ReadFromStream(&in, nullptr, renderer, nullptr));
    if (!read) return false;
    // Writing has to come before Detach, which drops a layer's geometry, font and keys; in the
    // other order the second record would lack them.
    const bool written = read->Write(&out);
    read->Detach();
    return written;
}

// Where the device's last combined transform puts the point, in clip space.
CGVector3 ClipOf(const plat::gfx::Device& device, const CGVector3& point) {
    // The whole record is walked and a later match replaces an earlier one, so after several draws
    // the result belongs to the latest.
    const plat::gfx::Matrix4* last = nullptr;
    for (const plat::gfx::Command& command : device.Record()) {
        const auto* set = std::get_if<plat::gfx::cmd::SetTransform>(&command);
        if (set && set->kind == plat::gfx::TransformKind::Projection) last = &set->matrix;
    }
    // NaN compares false with everything, so a missing transform fails the EXPECT_NEAR checks
    // instead of passing by chance.
    if (!last) return CGVector3{NAN, NAN, NAN};
    CGMatrix m;
    // Copies the raw floats, which relies on both matrix types keeping their elements in the same
    // order and size.
    std::memcpy(m.m, last->m, sizeof(m.m));
    CGVector3 out;
    point.TransformCoordTo(out, m);
    return out;
}

class DrawLayers : public kv3test::MaterialTest {
protected:
    void SetUp() override {
        MaterialTest::SetUp();
        ASSERT_TRUE(renderer->BeginScene());
        Counted<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(u"diffuse.png");
        Counted<TVFG> mesh(new TVFG());
        // The left edge at -10 is what the hit and bounds test checks later, so changing the quad
        // means changing that test.
        kv3test::AppendQuad(*mesh, -10, -5, 30, 15, 0xFFFFFFFFu);
        mesh->SetMaterial(material.get());
        geometryRecord.reset(kv3test::GeometryOf(mesh.get()));
        // The drawable quad is made from the record and needs the renderer, so it can't be a
        // member initialiser like the movie.
        quad.reset(CGExpSimpleGeometryR::CreateFromGeometry(geometryRecord.get(), renderer.get(), true));
        ASSERT_NE(quad.get(), nullptr);
        movie->SetRenderer(renderer.get());
        chunk.reset(new CGMovieChunk());
        // Layers reach the movie through the chunk that holds them. Without this link a text would
        // find no fonts, strings or design height.
        chunk->SetMovie(movie.get());
    }
    void TearDown() override {
        // The chunk may be null here: googletest runs TearDown even when an ASSERT ended SetUp
        // early. The chunk and movie go before the quad, and all of them before the base class's
        // TearDown.
        if (chunk) chunk->Detach();
        chunk.reset();
        movie->Clear();
        movie.reset();
        quad.reset();
        geometryRecord.reset();
        MaterialTest::TearDown();
    }

    // Counts from the last time the device record was cleared, so tests either compare a count
    // before and after or clear the record first.
    size_t DrawCount() const { return Draws().size(); }

    Counted<CGExpSimpleGeometry> geometryRecord;
    Counted<CGExpSimpleGeometryR> quad;
    // Created with the fixture object, so it exists even before SetUp runs, unlike the quad and
    // the chunk.
    Counted<CGMovie> movie{new CGMovie()};
    Counted<CGMovieChunk> chunk;
};

// ---- kinds and properties ----

TEST_F(DrawLayers, NewLayersHaveTheirDefaultsAndKeepThePropertyRules) {
    Counted<CGSimpleMovieLayer> simple(new CGSimpleMovieLayer());
    Counted<CGTextMovieLayer> text(new CGTextMovieLayer());
    EXPECT_EQ(simple->m_nClassID, MovieLayer_Simple);
    EXPECT_EQ(text->m_nClassID, MovieLayer_Text);
    EXPECT_FALSE(simple->m_blViewportSpace);
    EXPECT_TRUE(text->m_blViewportSpace) << "text is drawn in viewport space unless its record says otherwise";
    EXPECT_EQ(text->m_dwFontColor, 0xffffffffu);
    // Set before the conformance check, so the geometry property is checked with a real value in
    // it.
    simple->SetGeometry(quad.get());
    testing_support::ExpectEditParamsConformance(*simple.get());
    testing_support::ExpectEditParamsConformance(*text.get());
    EXPECT_EQ(simple->GetPropertyClassID(u"m_pGeometry"), CGExpSimpleGeometryR::kClassID);
    EXPECT_EQ(text->GetFlagCount(u"m_dwFontTextParams"), 14);

    // The five visual parameters are the controllable ones, by address.
    for (CGVisualMovieLayer* layer : {static_cast<CGVisualMovieLayer*>(simple.get()),
                                      static_cast<CGVisualMovieLayer*>(text.get())}) {
        // The address must be that of the live field; a write through the address of a copy would
        // never reach the layer.
        EXPECT_EQ(layer->GetParamAddress(u"m_vPos"), &layer->m_vPos);
        EXPECT_EQ(layer->GetParamAddress(u"m_vScale"), &layer->m_vScale);
        EXPECT_EQ(layer->GetParamAddress(u"m_fAngleZ"), &layer->m_fAngleZ);
        EXPECT_EQ(layer->GetParamAddress(u"m_nVisible"), &layer->m_nVisible);
        EXPECT_EQ(layer->GetParamAddress(u"m_fAlpha"), &layer->m_fAlpha);
        EXPECT_TRUE(layer->IsControllableParam(u"m_fAlpha"));
    }
    // Static alpha and font colour can be edited as properties, but no controller can drive them.
    EXPECT_FALSE(simple->IsControllableParam(u"m_fStaticAlpha"));
    EXPECT_FALSE(text->IsControllableParam(u"m_dwFontColor"));

    // The angle is kept in radians and shown in degrees.
    CEditParamValue value;
    // 90 degrees is stored as pi / 2, about 1.5707963, and must read back as 90. Code that sets
    // the field directly has to use radians.
    value.SetFloat(90.0f);
    ASSERT_TRUE(simple->SetProperty(u"m_fAngleZ", value));
    EXPECT_NEAR(simple->m_fAngleZ, 1.5707963f, 1e-5f);
    ASSERT_TRUE(simple->GetProperty(u"m_fAngleZ", value));
    EXPECT_NEAR(value.m_fValue, 90.0f, 1e-3f);
    // The colour is edited as four floats and kept packed.
    CGColor half;
    // The alpha byte 0x80 is 128 / 255, about 0.502, as a float. It must round back to exactly
    // 0x80 when the colour is packed.
    CGColor::FromARGB(half, 0x80ff0000u);
    value.SetColor(half);
    ASSERT_TRUE(text->SetProperty(u"m_dwFontColor", value));
    EXPECT_EQ(text->m_dwFontColor, 0x80ff0000u);
}

TEST_F(DrawLayers, ClonesCopyTheirSettingsAndShareGeometryAndFont) {
    Counted<CFontServices> services(new CFontServices());
    services->font.reset(guitest::NewSmallFont(renderer.get()));
    movie->SetGUIManager(services.get());

    Counted<CGSimpleMovieLayer> simple(new CGSimpleMovieLayer());
    simple->SetID(u"Pic");
    simple->SetGeometry(quad.get());
    simple->m_fStaticAlpha = 0.5f;
    simple->m_vPos = CGVector3{1, 2, 3};
    Counted<CGSimpleMovieLayer> simpleCopy(static_cast<CGSimpleMovieLayer*>(simple->Clone()));
    EXPECT_EQ(Str_Compare(simpleCopy->m_strID.GetText(), u"Pic_clone"), 0);
    // The clone points to the same geometry object, so a change to that geometry shows in both
    // layers.
    EXPECT_EQ(simpleCopy->PeekGeometry(), quad.get());
    EXPECT_EQ(simpleCopy->m_fStaticAlpha, 0.5f);
    EXPECT_EQ(simpleCopy->m_vPos, (CGVector3{1, 2, 3}));

    Counted<CGTextMovieLayer> text(new CGTextMovieLayer());
    text->SetID(u"Title");
    // The text has to sit in the chunk before Localize, which gets the font through the movie's
    // GUI manager.
    chunk->AddChild(text.get());
    text->AddKey(u"k");
    text->m_rcTextArea = CGRect{0, 0, 100, 40, 0};
    // A value other than the default 1 is needed here, or the check of the clone's host alpha
    // could not tell a copied value from a fresh one.
    text->SetHostAlpha(0.25f);
    text->Localize();
    Counted<CGTextMovieLayer> textCopy(static_cast<CGTextMovieLayer*>(text->Clone()));
    EXPECT_EQ(Str_Compare(textCopy->m_strID.GetText(), u"Title_clone"), 0);
    EXPECT_EQ(textCopy->PeekFont(), text->PeekFont());
    // Rules out that the two fonts above were equal merely because both were null.
    EXPECT_NE(textCopy->PeekFont(), nullptr);
    EXPECT_EQ(textCopy->m_rcTextArea, text->m_rcTextArea);
    EXPECT_EQ(textCopy->m_arrStrIDList.GetCount(), 0) << "keys are not copied";
    EXPECT_EQ(textCopy->GetTextBlock().GetLineCount(), 0) << "nor the wrapped lines";
    EXPECT_EQ(textCopy->GetHostAlpha(), 1.0f) << "nor the host alpha";
    simpleCopy->Detach();
    textCopy->Detach();
}

// ---- drawing ----

TEST_F(DrawLayers, AlphaAndVisibilityDecideWhatDraws) {
    // The static alpha is given to the simple layer alone; the text layer uses the alpha and the
    // visible value.
    struct Case {
        const char* what;
        float alpha;
        float staticAlpha;
        int32_t visible;
        bool simpleDraws;
        bool textDraws;
    };
    // The threshold of 0.002 itself still draws and 0.0019 does not. In the fourth row the simple
    // layer comes to 0.004 * 0.4 = 0.0016 and drops out, while the text stays at 0.004. In the
    // last row visible 0 stops the simple layer but not the text.
    const Case cases[] = {
        {"opaque", 1.0f, 1.0f, 1, true, true},
        {"alpha at the threshold", 0.002f, 1.0f, 1, true, true},
        {"alpha below the threshold", 0.0019f, 1.0f, 1, false, false},
        {"static alpha takes the simple layer below", 0.004f, 0.4f, 1, false, true},
        {"hidden", 1.0f, 1.0f, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Counted<CGSimpleMovieLayer> simple(new CGSimpleMovieLayer());
        simple->SetGeometry(quad.get());
        simple->m_fAlpha = c.alpha;
        simple->m_fStaticAlpha = c.staticAlpha;
        simple->m_nVisible = c.visible;
        // The return value and the recorded draws are checked separately, so a layer that reports
        // success without drawing fails, as does one that draws and reports false.
        size_t before = DrawCount();
        EXPECT_EQ(simple->Render(renderer.get()), c.simpleDraws);
        EXPECT_EQ(DrawCount() > before, c.simpleDraws);
        before = DrawCount();
        EXPECT_EQ(simple->RenderInRect(renderer.get(), CGRect{0, 0, 640, 480, 0}), c.simpleDraws);
        EXPECT_EQ(DrawCount() > before, c.simpleDraws);

        Counted<CGTextMovieLayer> text(new CGTextMovieLayer());
        // With no keys and no font the frame is the one thing this text can draw, so any draw
        // counted comes from it.
        text->m_blDrawRect = true;
        text->m_rcTextArea = CGRect{0, 0, 50, 20, 0};
        text->m_fAlpha = c.alpha;
        text->m_nVisible = c.visible;
        before = DrawCount();
        EXPECT_EQ(text->Render(renderer.get()), c.textDraws);
        EXPECT_EQ(DrawCount() > before, c.textDraws) << "without keys or font the frame still draws";
    }
    Counted<CGSimpleMovieLayer> bare(new CGSimpleMovieLayer());
    EXPECT_FALSE(bare->Render(renderer.get())) << "no geometry";
    bare->SetGeometry(quad.get());
    EXPECT_FALSE(bare->Render(nullptr));
    // The temporary Counted keeps the layer alive until the whole expression has been evaluated.
    EXPECT_FALSE(Counted<CGTextMovieLayer>(new CGTextMovieLayer())->Render(nullptr));
}

TEST_F(DrawLayers, EffectiveAlphaFollowsTheContainerAndTheHost) {
    Counted<CFadedContainer> box(new CFadedContainer(0.5f));
    Counted<CGSimpleMovieLayer> simple(new CGSimpleMovieLayer());
    Counted<CGTextMovieLayer> text(new CGTextMovieLayer());
    simple->m_fAlpha = 0.8f;
    simple->m_fStaticAlpha = 0.5f;
    text->m_fAlpha = 0.8f;
    text->SetHostAlpha(0.5f);
    // Both come to 0.8 * 0.5 = 0.4, the picture through its static alpha and the text through its
    // host alpha.
    EXPECT_FLOAT_EQ(simple->GetEffectiveAlpha(), 0.4f);
    EXPECT_FLOAT_EQ(text->GetEffectiveAlpha(), 0.4f) << "a top-level text fades with its host";
    box->AddChild(simple.get());
    box->AddChild(text.get());
    // The container multiplies in its 0.5, giving 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(simple->GetEffectiveAlpha(), 0.2f);
    // The number is the same as before but is made differently: 0.8 times the container's 0.5,
    // with the host alpha left out. Using both would give 0.2.
    EXPECT_FLOAT_EQ(text->GetEffectiveAlpha(), 0.4f)
        << "inside a container the host alpha comes through the container, not again from the text";
    box->Detach();
}

// The window's alpha reaches a picture once, where it stands now: moved
// into a container (0.8, inside one of 0.5) after the chunk handed the
// alpha 0.5 down, the picture fades through its containers alone; moved
// back to the top, with the alpha it was handed.
TEST_F(DrawLayers, APictureMovedIntoAContainerTakesTheWindowsAlphaOnce) {
    Counted<CGContainerMovieLayer> outer(new CGContainerMovieLayer());
    Counted<CGContainerMovieLayer> inner(new CGContainerMovieLayer());
    Counted<CGSimpleMovieLayer> picture(new CGSimpleMovieLayer());
    picture->SetGeometry(quad.get());
    outer->m_fAlpha = 0.5f;
    inner->m_fAlpha = 0.8f;
    ASSERT_TRUE(chunk->AddChild(outer.get()));
    ASSERT_TRUE(outer->AddChild(inner.get()));
    ASSERT_TRUE(chunk->AddChild(picture.get()));
    // Called once, after the layers are in place. The later moves rely on the chunk and picture
    // remembering the value, since it is not handed down again.
    chunk->SetHostAlpha(0.5f);
    // The alpha of the forced colour of the one draw a frame of the chunk
    // makes, the picture's.
    const auto drawnAlpha = [this] {
        // Cleared for each frame, so the draw count and pass values belong to this frame alone.
        Device().ClearRecord();
        // The checks in here are EXPECT and not ASSERT, because a failing ASSERT returns without a
        // value and the lambda has to return a float.
        EXPECT_TRUE(chunk->Render(renderer.get()));
        EXPECT_EQ(DrawCount(), 1u);
        const std::vector<plat::gfx::EffectValue> values = PassValues();
        const plat::gfx::EffectValue* forced = kv3test::FindValue(values, "g_vForcedRGBA");
        // The fourth component is the alpha. A missing or odd-sized value gives -1, which matches
        // none of the expected alphas.
        return forced && forced->floats.size() == 4 ? forced->floats[3] : -1.0f;
    };
    EXPECT_FLOAT_EQ(drawnAlpha(), 0.5f);
    ASSERT_TRUE(chunk->RemoveChild(picture.get()));
    ASSERT_TRUE(inner->AddChild(picture.get()));
    // The picture's 1 times 0.8, 0.5 and the window's 0.5 is 0.2. If the picture also used the
    // alpha it was handed earlier, the result would be 0.1.
    EXPECT_FLOAT_EQ(drawnAlpha(), 0.2f) << "the window's alpha comes through the containers alone";
    ASSERT_TRUE(inner->RemoveChild(picture.get()));
    ASSERT_TRUE(chunk->AddChild(picture.get()));
    // Takes effect again on AddChild without another SetHostAlpha call.
    EXPECT_FLOAT_EQ(drawnAlpha(), 0.5f) << "back at the top the picture takes the window's alpha again";
}

TEST_F(DrawLayers, WorldMatrixAndPositionComposeWithTheOwner) {
    Counted<CTestContainerLayer> box(new CTestContainerLayer(u"Box"));
    box->m_vStaticPos = CGVector3{100, 0, 0};
    Counted<CGSimpleMovieLayer> simple(new CGSimpleMovieLayer());
    box->AddChild(simple.get());
    simple->m_vStaticPos = CGVector3{1, 2, 0};
    simple->SetPosition(CGVector3{10, 20, 5});
    simple->m_vScale = CGVector3{2, 2, 1};
    // The position is a plain sum of the owner's static position and the layer's own two: 100 + 1
    // + 10 = 111 for x and 2 + 20 = 22 for y. Scale plays no part in it.
    EXPECT_EQ(simple->GetWorldPosition(), (CGVector3{111, 22, 5}));
    CGMatrix world;
    simple->GetWorldMatrix(world);
    CGVector3 corner;
    // The corner (1, 1) is scaled to (2, 2) and then moved by 1 + 10 and 2 + 20, which gives (13,
    // 24). Moving before scaling would give (24, 46).
    CGVector3{1, 1, 0}.TransformCoordTo(corner, world);
    // The test container's world matrix is the identity.
    EXPECT_NEAR(corner.x, 13.0f, 1e-4f);
    EXPECT_NEAR(corner.y, 24.0f, 1e-4f);
    // SetAngle and GetAngle keep the number as it is; the change between degrees and radians
    // belongs to the property of the same angle.
    simple->SetAngle(0.5f);
    EXPECT_EQ(simple->GetAngle(), 0.5f);
    box->Detach();
}

TEST_F(DrawLayers, ViewportSpaceLayersMoveTheirCentreWithTheTargetHeight) {
    // The movie's design height is 768; targets of one, two and half that
    // height move the area's centre (100, 40) by c x (h / 768 - 1).
    struct Case {
        // k is the share of the centre by which it moves: 1536 / 768 - 1 = 1 and 384 / 768 - 1 =
        // -0.5.
        float height;
        float k;
    };
    for (const Case& c : {Case{768.0f, 0.0f}, Case{1536.0f, 1.0f}, Case{384.0f, -0.5f}}) {
        SCOPED_TRACE(c.height);
        Counted<CGTextMovieLayer> text(new CGTextMovieLayer());
        // The design height comes from the movie, so the text must be a child of the chunk before
        // it is drawn.
        chunk->AddChild(text.get());
        text->m_blDrawRect = true;
        text->m_rcTextArea = CGRect{80, 30, 120, 50, 0};
        // The width stays at 1000 in all three cases, so a shift in x can come from the height
        // alone.
        const CGRect target{0, 0, 1000, c.height, 0};
        ASSERT_TRUE(text->RenderInRect(renderer.get(), target));
        // Under the projection (-w/2, -h/2, w/2, h/2) the area's centre lands
        // at (100 (1 + k), 40 (1 + k)).
        const CGVector3 clip = ClipOf(Device(), CGVector3{100, 40, 0});
        // For height 1536 the centre lands at x = 200, and 200 / 500 = 0.4 in clip space.
        EXPECT_NEAR(clip.x, 100.0f * (1.0f + c.k) / 500.0f, 1e-4f);
        // The sign turns because y grows downwards in the layer and upwards in clip space. For
        // height 1536 the result is -80 / 768, about -0.104.
        EXPECT_NEAR(clip.y, -40.0f * (1.0f + c.k) / (c.height / 2.0f), 1e-4f);
        // A matrix left on the stack would move whatever is drawn next.
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0) << "world matrix popped";
        chunk->RemoveChild(text.get());
        text->Detach();
    }
}

TEST_F(DrawLayers, HitsFollowGeometryOrTextArea) {
    Counted<CGSimpleMovieLayer> simple(new CGSimpleMovieLayer());
    float depth = -1.0f;
    EXPECT_FALSE(simple->HitTest(0, 0, &depth)) << "no geometry";
    CGRect bounds;
    // A layer without geometry has no bounds, and the false result tells the caller not to use the
    // rectangle.
    EXPECT_FALSE(simple->GetBoundRect(bounds));
    simple->SetGeometry(quad.get());
    simple->m_vPos = CGVector3{100, 0, 0};
    // The point is taken back into the geometry's space: 105 - 100 = 5 lies inside the quad, while
    // 5 - 100 = -95 does not.
    EXPECT_TRUE(simple->HitTest(105, 0, &depth));
    EXPECT_FALSE(simple->HitTest(5, 0, &depth)) << "hits go through the world matrix";
    ASSERT_TRUE(simple->GetBoundRect(bounds));
    // The layer stands at x = 100, yet the left bound stays at -10. Callers who need the place on
    // screen must apply the position themselves.
    EXPECT_EQ(bounds.left, -10.0f) << "bounds are the geometry's own";

    Counted<CGTextMovieLayer> text(new CGTextMovieLayer());
    // The fifth number is the area's depth. A hit reports it plus the layer's own z, here 2 + 3 =
    // 5.
    text->m_rcTextArea = CGRect{0, 0, 40, 20, 2.0f};
    text->m_vPos = CGVector3{10, 10, 3.0f};
    struct Case {
        float x, y;
        bool hit;
    };
    // Moved by (10, 10), the area covers x from 10 to 50 and y from 10 to 30. Both corners count
    // as hits, so the edges are inclusive, and 50.5 is already outside.
    for (const Case& c : {Case{10, 10, true}, Case{50, 30, true}, Case{50.5f, 30, false}, Case{9, 15, false}}) {
        depth = -1.0f;
        EXPECT_EQ(text->HitTest(c.x, c.y, &depth), c.hit) << c.x << ", " << c.y;
        if (c.hit) {
            EXPECT_EQ(depth, 5.0f);
        }
    }
    ASSERT_TRUE(text->GetBoundRect(bounds));
    // As with the picture, the bounds leave out the layer's position.
    EXPECT_EQ(bounds, text->m_rcTextArea);
}

TEST_F(DrawLayers, TextsComeFromTheMoviesTablesWrappedIntoTheArea) {
    Counted<CFontServices> services(new CFontServices());
    services->font.reset(guitest::NewSmallFont(renderer.get()));
    ASSERT_TRUE(services->font);
    // The key "missing" is left out of the table on purpose, to show what a key without an entry
    // turns into.
    services->strings[u"greet"] = u"Hello";
    movie->SetGUIManager(services.get());
    Counted<CGTextMovieLayer> text(new CGTextMovieLayer());
    chunk->AddChild(text.get());
    text->m_strFontName.Assign(u"small.fnt");
    text->m_rcTextArea = CGRect{10, 0, 210, 100, 0};
    text->AddKey(u"greet");
    text->AddKey(u"missing");
    text->Localize();
    // Each key starts a line of its own, and both texts fit the width, so there are two lines.
    ASSERT_EQ(text->GetTextBlock().GetLineCount(), 2);
    EXPECT_EQ(Str_Compare(text->GetTextBlock().GetLine(0), u"Hello"), 0);
    EXPECT_EQ(Str_Compare(text->GetTextBlock().GetLine(1), u"missing"), 0) << "a key without text shows itself";
    // The wrapping width is that of the area, 210 - 10 = 200, not its right edge.
    EXPECT_EQ(text->GetTextBlock().GetWidth(), 200.0f);
    ASSERT_FALSE(services->fontsAsked.empty());
    EXPECT_EQ(services->fontsAsked.back(), u"small.fnt");

    // Changing the area through the properties wraps again.
    CEditParamValue value;
    value.SetRect(CGRect{0, 0, 50, 100, 0});
    ASSERT_TRUE(text->SetProperty(u"m_rcTextArea", value));
    EXPECT_EQ(text->GetTextBlock().GetWidth(), 50.0f);
    EXPECT_EQ(text->GetTextBlock().GetLineCount(), 2);
    const size_t asked = services->fontsAsked.size();
    // The property works as a trigger: value still holds the rectangle from above, and setting it
    // makes the layer ask for its font exactly once more.
    ASSERT_TRUE(text->SetProperty(u"m_blApplyLocTable", value));
    EXPECT_EQ(services->fontsAsked.size(), asked + 1);

    const size_t before = DrawCount();
    EXPECT_TRUE(text->Render(renderer.get()));
    EXPECT_GT(DrawCount(), before) << "the lines draw";

    // Detach empties the font, the keys and the wrapped lines, so a text that is to be used again
    // must be filled and localised anew.
    text->Detach();
    EXPECT_EQ(text->PeekFont(), nullptr);
    EXPECT_EQ(text->m_arrStrIDList.GetCount(), 0);
    EXPECT_EQ(text->GetTextBlock().GetLineCount(), 0);
    EXPECT_TRUE(text->m_blViewportSpace);
}

// ---- records ----

TEST_F(DrawLayers, RecordsRoundTripAndFailWhenCut) {
    Counted<CGSimpleMovieLayer> simple(new CGSimpleMovieLayer());
    simple->SetID(u"Pic");
    simple->SetGeometry(quad.get());
    simple->m_vPos = CGVector3{1, 2, 3};
    simple->m_vScale = CGVector3{2, 3, 1};
    simple->m_fAngleZ = 0.75f;
    // Differs from the default so the round trip covers it. The copy read back below has to be
    // made visible before it can draw.
    simple->m_nVisible = 0;
    simple->m_fAlpha = 0.5f;
    simple->m_fStaticAlpha = 0.25f;
    // Adds the record of a picture without geometry, which takes another path through reading and
    // writing.
    Counted<CGSimpleMovieLayer> empty(new CGSimpleMovieLayer());
    Counted<CGTextMovieLayer> text(new CGTextMovieLayer());
    text->SetID(u"Title");
    // The default is true, so only a false value shows that the switch is really stored.
    text->m_blViewportSpace = false;
    text->m_rcTextArea = CGRect{1, 2, 300, 40, 0.5f};
    text->m_strFontName.Assign(u"small.fnt");
    text->m_dwFontColor = 0x80112233u;
    text->m_dwFontTextParams = 0x402;
    text->m_blDrawRect = true;
    text->AddKey(u"first");
    text->AddKey(u"second");
    CGERenderer* r = renderer.get();
    for (CGMovieLayer* layer : {static_cast<CGMovieLayer*>(simple.get()), static_cast<CGMovieLayer*>(empty.get()),
                                static_cast<CGMovieLayer*>(text.get())}) {
        SCOPED_TRACE(layer->m_nClassID);
        ExpectRecordRoundTrip([&](CGFile& file) { return layer->Write(&file); },
                              [&](CGFile& in, CGFile& out) { return ReloadAndWrite(in, out, r); });
        ExpectEveryTruncationFails(RecordBytes([&](CGFile& file) { return layer->Write(&file); }), [&](CGFile& file) {
            // The Counted releases a layer that was read in spite of the cut, and the result true
            // then marks the failure.
            Counted<CGMovieLayer> read(CGMovieLayer::ReadFromStream(&file, nullptr, r, nullptr));
            if (read) read->Detach();
            return static_cast<bool>(read);
        });
    }
    // The geometry read back (its buffers made when the chunk is selected)
    // draws; without a geometry there is nothing to make.
    EXPECT_FALSE(empty->LoadResources(r));
    Counted<CGSimpleMovieLayer> back(static_cast<CGSimpleMovieLayer*>(
        MovieDrawLayersReadLayer(RecordBytes([&](CGFile& file) { return simple->Write(&file); }), r)));
    ASSERT_TRUE(back);
    ASSERT_NE(back->PeekGeometry(), nullptr);
    back->LoadResources(r);
    // The record was written with visible 0, and a hidden picture returns false from Render.
    back->m_nVisible = 1;
    EXPECT_TRUE(back->Render(r));
    back->Detach();
    EXPECT_EQ(back->PeekGeometry(), nullptr);
}

// Hand-made records of the older versions: a version-1 simple record has
// no static alpha; only a version-2 text record has the viewport byte.
std::vector<uint8_t> MovieDrawLayersWords(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes;
    for (uint32_t word : words) {
        // Writes the lowest byte first, so 0x12345 becomes the bytes 45 23 01 00.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
    }
    return bytes;
}

void MovieDrawLayersAppend(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

constexpr uint32_t kMovieDrawLayersOne = 0x3f800000u;   // 1.0f
constexpr uint32_t kHalf = 0x3f000000u;  // 0.5f

// Common record v1 (kind, version 1, empty ID), then the own version and the
// visual block: position 0, scale 1, angle 0, visible 1, alpha 0.5.
std::vector<uint8_t> OldHead(int32_t kind, int32_t ownVersion) {
    // The third word is the length of the ID; being 0, no characters follow it. With the nine
    // words of the visual block the head is 13 words or 52 bytes long.
    std::vector<uint8_t> bytes =
        MovieDrawLayersWords({static_cast<uint32_t>(kind), 1, 0, static_cast<uint32_t>(ownVersion)});
    MovieDrawLayersAppend(bytes, MovieDrawLayersWords({0, 0, 0, kMovieDrawLayersOne, kMovieDrawLayersOne,
                                                       kMovieDrawLayersOne, 0, 1, kHalf}));
    return bytes;
}

TEST(MovieDrawLayerRecords, OlderVersionsReadTheirOwnFields) {
    {
        std::vector<uint8_t> bytes = OldHead(MovieLayer_Simple, 1);
        // In version 1 this word follows the alpha directly. A version 2 record has the static
        // alpha in between.
        MovieDrawLayersAppend(bytes, MovieDrawLayersWords({0}));  // no geometry
        Counted<CGMovieLayer> layer(MovieDrawLayersReadLayer(bytes));
        ASSERT_TRUE(layer);
        auto* simple = static_cast<CGSimpleMovieLayer*>(layer.get());
        EXPECT_EQ(simple->m_fAlpha, 0.5f);
        // The missing field is filled with 1, which leaves the stored alpha of 0.5 unchanged when
        // the two are multiplied.
        EXPECT_EQ(simple->m_fStaticAlpha, 1.0f);
        EXPECT_EQ(simple->PeekGeometry(), nullptr);
        EXPECT_FALSE(simple->Render(nullptr));
    }
    struct Case {
        int32_t version;
        bool hasViewportByte;
    };
    // Versions 3 and 9 read without the byte as well, so the reader must test for exactly 2. A
    // test for 2 or higher would take the first byte of the key count as the switch and misread
    // the rest.
    for (const Case& c : {Case{1, false}, Case{2, true}, Case{3, false}, Case{9, false}}) {
        SCOPED_TRACE(c.version);
        std::vector<uint8_t> bytes = OldHead(MovieLayer_Text, c.version);
        MovieDrawLayersAppend(
            bytes, MovieDrawLayersWords({0, 0, 0, 0, 0, 0, 0xff00ff00u, 0x1}));  // area, empty font name, colour, flags
        bytes.push_back(1);                                        // draw rect
        // Stored as 0 because a missing byte leaves the default true; a stored 1 would look the
        // same as no byte.
        if (c.hasViewportByte) bytes.push_back(0);                 // viewport space off
        // The words are the number of keys, the length of the first key and its single character.
        MovieDrawLayersAppend(bytes, MovieDrawLayersWords({1, 1, 'k'}));                         // one key "k"
        Counted<CGMovieLayer> layer(MovieDrawLayersReadLayer(bytes));
        ASSERT_TRUE(layer);
        auto* text = static_cast<CGTextMovieLayer*>(layer.get());
        EXPECT_EQ(text->m_dwFontColor, 0xff00ff00u);
        EXPECT_TRUE(text->m_blDrawRect);
        EXPECT_EQ(text->m_blViewportSpace, !c.hasViewportByte) << "only version 2 stores the switch";
        ASSERT_EQ(text->m_arrStrIDList.GetCount(), 1);
        EXPECT_EQ(Str_Compare(text->m_arrStrIDList.GetAt(0)->GetText(), u"k"), 0);
        layer->Detach();
    }
}

TEST(MovieDrawLayerRecords, BadCountsAndGeometriesFailWithALogLine) {
    // The first count is -1 when read as a signed number, the second is the largest positive one,
    // and 2 is just one more than the record holds. None may lead to a huge allocation or a partly
    // filled layer; the read gives null.
    for (uint32_t count : {0xffffffffu, 0x7fffffffu, 2u}) {
        SCOPED_TRACE(count);
        std::vector<uint8_t> bytes = OldHead(MovieLayer_Text, 3);
        MovieDrawLayersAppend(bytes, MovieDrawLayersWords({0, 0, 0, 0, 0, 0, 0, 0}));
        bytes.push_back(0);
        MovieDrawLayersAppend(bytes, MovieDrawLayersWords({count, 1, 'k'}));  // more keys than the bytes hold
        // Made before the read, so it catches the line logged during it, and made anew for each
        // count so an earlier line can't satisfy the check.
        LogCapture log;
        EXPECT_EQ(MovieDrawLayersReadLayer(bytes), nullptr);
        EXPECT_NE(log.Text().find("damaged"), std::string::npos);
    }
    std::vector<uint8_t> bytes = OldHead(MovieLayer_Simple, 2);
    // The words are a static alpha of 1, the mark that a geometry follows, and the geometry's
    // kind. A geometry that can't be read fails the whole layer instead of leaving it without one.
    MovieDrawLayersAppend(bytes,
                          MovieDrawLayersWords({kMovieDrawLayersOne, 1, 0x12345}));  // a geometry of an unknown kind
    LogCapture log;
    EXPECT_EQ(MovieDrawLayersReadLayer(bytes), nullptr);
    // Checks that something was logged, without fixing the wording.
    EXPECT_FALSE(log.Text().empty());
}

}  // namespace
}  // namespace KV3
