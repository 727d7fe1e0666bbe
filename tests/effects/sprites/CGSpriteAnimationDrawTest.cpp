/*
 * Tests drawing, bounds, hit tests, cloning and edit properties of sprite animations on a null
 * graphics device. The fixture opens a scene and then empties the device's command record, so a
 * drawing test can replay that record and compare the matrix in force at a draw with the product
 * of layer, frame and world matrices. Animations are built from a palette of geometries plus
 * frames whose layers point at those geometries. An animation, its layers and its clones share the
 * geometry objects, so results are read back through the shared mesh, and reference counts show
 * who still holds it.
 */
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "audio/CGSndCmdArray.h"
#include "foundation/CGColor.h"
#include "render/CGERMaterial.h"
#include "render/CGExpMaterial.h"
#include "render/TVFGR.h"
#include "platform/gfx/Device.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/render/RendererTestSupport.h"

namespace KV3 {
namespace {

using namespace spritetest;

// A renderer on the null backend with view and projection at the identity,
// so the device's projection after ApplyTransforms is the world matrix.
class SpriteDrawTest : public kv3test::RendererTest {
protected:
    // The record is cleared last, after the matrices are set and the scene has begun, so the
    // commands a test reads are those its own calls issued.
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(Create());
        renderer->SetViewMatrix(CGMatrix::Identity());
        renderer->SetProjMatrix(CGMatrix::Identity());
        ASSERT_TRUE(renderer->BeginScene());
        Device().ClearRecord();
    }

    // The device projection in force at each draw.
    std::vector<plat::gfx::Matrix4> ProjectionsAtDraws() const {
        // Replays the command record in order, remembering the latest projection transform and
        // copying it whenever a draw command comes up. Transforms of other kinds are passed over.
        // The result has one entry per draw, in draw order, so its size is also the number of
        // draws.
        std::vector<plat::gfx::Matrix4> out;
        plat::gfx::Matrix4 current;
        for (const plat::gfx::Command& command : renderer->GetDevice()->Record()) {
            if (const auto* transform = std::get_if<plat::gfx::cmd::SetTransform>(&command)) {
                if (transform->kind == plat::gfx::TransformKind::Projection) current = transform->matrix;
            }
            if (std::holds_alternative<plat::gfx::cmd::Draw>(command)) out.push_back(current);
        }
        return out;
    }

    // Compares with a tolerance because rotations and chained float products round differently
    // depending on how they are grouped. The message gives the row and column that differ.
    static void ExpectNear(const plat::gfx::Matrix4& actual, const CGMatrix& expected) {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-4f) << r << "," << c;
        }
    }

    // Multiply writes into its first argument, so this wrapper lets products be nested. The local
    // matrix goes on the left and its parent on the right.
    static CGMatrix Times(const CGMatrix& a, const CGMatrix& b) {
        CGMatrix out;
        a.Multiply(out, b);
        return out;
    }
};

TEST_F(SpriteDrawTest, EachDrawnLayerIsPlacedByLayerFrameAndWorld) {
    Held quad(MakeGeometry(renderer.get(), u"quad", 0, 0, 10, 10));
    Held animation(new CGSpriteAnimation());
    animation->InsertGeometry(quad.get());
    CGSpriteAnimFrame* frame = AddFrame(*animation.get(), 1.0f);
    frame->m_vPos = CGVector3{100.0f, 50.0f, 0.0f};
    frame->m_vScale = CGVector3{2.0f, 2.0f, 1.0f};
    // Offsets, rotations and unequal scales are mixed on purpose: with plain translations a
    // product taken in the wrong order would still match.
    frame->m_fAngleZ = 0.3f;
    CGSpriteAnimFrameLayer* first = AddLayer(*frame, quad.get(), CGVector3{10.0f, 0.0f, 0.0f});
    first->m_fAngleZ = -0.7f;
    // The two layers that must be skipped sit between the two that are drawn, so skipping has to
    // go on to the next layer rather than end the loop, and must not leave a matrix behind for the
    // last one.
    AddLayer(*frame, quad.get(), CGVector3{0.0f, 99.0f, 0.0f})->m_nVisible = 0;
    AddLayer(*frame, nullptr, CGVector3{});
    CGSpriteAnimFrameLayer* last = AddLayer(*frame, quad.get(), CGVector3{0.0f, 20.0f, 0.0f});
    last->m_vScale = CGVector3{0.5f, 3.0f, 1.0f};

    CGMatrix world;
    world.SetTranslation(5.0f, 7.0f, 0.0f);
    renderer->SetWorldMatrix(world);
    animation->RenderOutline(renderer.get());

    const std::vector<plat::gfx::Matrix4> projections = ProjectionsAtDraws();
    ASSERT_EQ(projections.size(), 2u) << "hidden layers and layers without geometry are skipped";
    // The expected matrix is layer times frame times world. View and projection are the identity,
    // so nothing else enters the product.
    const CGMatrix frameWorld = Times(frame->BuildMatrix(), world);
    ExpectNear(projections[0], Times(first->BuildMatrix(), frameWorld));
    ExpectNear(projections[1], Times(last->BuildMatrix(), frameWorld));
    EXPECT_TRUE(kv3test::SameMatrix(renderer->GetWorldMatrix(), world)) << "the world matrix is given back";
    // A depth of 0 means that whatever drawing pushed on the world stack was popped again; a
    // leftover entry would misplace later drawing.
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
}

TEST_F(SpriteDrawTest, RenderTintsEachLayerWithTheAnimation) {
    Held quad(MakeGeometry(renderer.get(), u"quad", 0, 0, 10, 10));
    Held animation(new CGSpriteAnimation());
    animation->InsertGeometry(quad.get());
    CGSpriteAnimFrameLayer* layer = AddLayer(*AddFrame(*animation.get(), 1.0f), quad.get());
    layer->m_fAlpha = 0.5f;
    layer->m_dwColor = 0x80FF4020u;
    animation->SetAlpha(0.5f);
    animation->SetColor(0xFF808080u);

    // The layer's alpha is multiplied by the animation's: 0.5 * 0.5 = 0.25, which floats hold
    // exactly, so plain equality works. The result is written to the geometry's mesh, where it can
    // still be read after the draw.
    EXPECT_TRUE(animation->Render(renderer.get()));
    EXPECT_EQ(quad->PeekMesh()->m_fAlpha, 0.25f);
    CGColor layerColor;
    CGColor tint;
    CGColor::FromARGB(layerColor, 0x80FF4020u);
    CGColor::FromARGB(tint, 0xFF808080u);
    // The colours are multiplied per channel as floats and packed once at the end. Green, for
    // example, is 0x40 times 0x80, or 64 * 128 / 255, about 32. Alpha stays at 0x80 because the
    // tint's alpha is 0xFF, which counts as 1.
    const CGColor product{layerColor.r * tint.r, layerColor.g * tint.g, layerColor.b * tint.b, layerColor.a * tint.a};
    EXPECT_EQ(quad->PeekMesh()->m_dwColor, product.ToARGB());

    EXPECT_FALSE(animation->Render(nullptr));
    // Releasing the resources makes the animation not ready, and creating them again makes it
    // drawable without rebuilding frames or layers.
    animation->OnReleaseResources(renderer.get(), nEDXRT_Pure);
    EXPECT_FALSE(animation->Render(renderer.get())) << "nothing is drawn while not ready";
    animation->OnCreateResources(renderer.get(), nEDXRT_Pure);
    EXPECT_TRUE(animation->Render(renderer.get()));
    // There is one frame, so index 3 names none and Render reports false instead of drawing.
    animation->SetCurrentFrameIndex(3);
    EXPECT_FALSE(animation->Render(renderer.get()));
}

TEST_F(SpriteDrawTest, ClonesShareTheGeometries) {
    Held quad(MakeGeometry(renderer.get(), u"quad", 0, 0, 10, 10));
    Held dot(MakeGeometry(renderer.get(), u"dot", 0, 0, 1, 1));
    Held animation(new CGSpriteAnimation());
    animation->InsertGeometry(quad.get());
    animation->InsertGeometry(dot.get());
    AddLayer(*AddFrame(*animation.get(), 1.0f), quad.get());
    // Taken while the holder, the source's palette and the source's layer have the geometry.
    // Whatever the clone adds is measured against this number.
    const int32_t before = quad->GetRefCount();

    Held copy(animation->Clone());
    ASSERT_EQ(copy->GetGeometryCount(), 2);
    EXPECT_EQ(copy->PeekGeometry(0), dot.get()) << "the palette is sorted by name";
    EXPECT_EQ(copy->PeekGeometry(1), quad.get());
    EXPECT_EQ(copy->PeekFrame(0)->PeekLayer(0)->PeekGeometry(), quad.get());
    // The layers themselves are separate objects, so editing the copy's layer leaves the source's
    // layer alone, although both point at the same geometry.
    EXPECT_NE(copy->PeekFrame(0)->PeekLayer(0), animation->PeekFrame(0)->PeekLayer(0));
    EXPECT_EQ(quad->GetRefCount(), before + 2) << "the copy's palette and layer hold it";
    EXPECT_TRUE(copy->IsReady());

    // The alpha is changed on the copy's own layer, but drawing stores it in the shared mesh. The
    // mesh therefore holds the values of whichever animation drew last, and a draw has to set them
    // anew each time.
    copy->PeekFrame(0)->PeekLayer(0)->m_fAlpha = 0.5f;
    copy->Render(renderer.get());
    EXPECT_EQ(quad->PeekMesh()->m_fAlpha, 0.5f) << "drawing the copy sets the shared geometry";

    // Released by hand so the count can be checked inside the test. The holder's pointer is then
    // cleared, since the reference it stood for has been given up.
    copy.p->Release();
    copy.p = nullptr;
    EXPECT_EQ(quad->GetRefCount(), before);
}

TEST_F(SpriteDrawTest, FilteringAClonesGeometriesFiltersTheSource) {
    // The material is put on the plain record first, and the drawable geometry is created from
    // that record. The assertion below confirms that the material came along, since the property
    // is read through it.
    Held record(MakeGeometryRecord(u"quad", 0, 0, 10, 10, 0.0f));
    Held material(CGExpMaterial::Create(CGExpMaterial::kTypeSimple));
    record->PeekMesh()->SetMaterial(material.get());
    Held quad(CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
    ASSERT_NE(quad->PeekMesh()->PeekMaterial(), nullptr);
    Held animation(new CGSpriteAnimation());
    animation->InsertGeometry(quad.get());
    Held copy(animation->Clone());

    // Reads the flag through the source's palette, while the writes below go through the copy. The
    // two agree only if both reach the same material.
    const auto filtered = [&] {
        CEditParamValue value;
        EXPECT_TRUE(animation->PeekGeometry(0)->PeekMesh()->PeekMaterial()->GetProperty(
            u"m_pMaterial->m_blDrawFiltered", value));
        return value.m_blValue;
    };
    // Both values are tried, so whatever the flag was at the start, at least one of the calls has
    // to change it.
    copy->SetDrawFiltered(false);
    EXPECT_FALSE(filtered());
    copy->SetDrawFiltered(true);
    EXPECT_TRUE(filtered());
}

TEST_F(SpriteDrawTest, BoundsCoverEveryLayerWithAGeometryButNotTheFramePlacement) {
    Held quad(MakeGeometry(renderer.get(), u"quad", 0, 0, 10, 10, 2.0f));
    Held animation(new CGSpriteAnimation());
    animation->InsertGeometry(quad.get());
    CGSpriteAnimFrame* first = AddFrame(*animation.get(), 1.0f);
    // A frame offset of 1000 would stand out in any rectangle that included it; the expected ones
    // show it is left out.
    first->m_vPos = CGVector3{1000.0f, 1000.0f, 0.0f};
    AddLayer(*first, quad.get(), CGVector3{5.0f, 0.0f, 0.0f});
    CGSpriteAnimFrame* second = AddFrame(*animation.get(), 1.0f);
    AddLayer(*second, quad.get(), CGVector3{-20.0f, 30.0f, 0.0f})->m_nVisible = 0;

    CGRect rect;
    ASSERT_TRUE(animation->GetFrameBoundRectPlain(0, &rect));
    EXPECT_EQ(rect, (CGRect{5.0f, 0.0f, 15.0f, 10.0f, 2.0f}));
    // The first layer covers x 5 to 15 and y 0 to 10, the hidden one x -20 to -10 and y 30 to 40.
    // Their union is -20, 0, 15, 40, at the quad's depth of 2.
    ASSERT_TRUE(animation->ComputeBoundRect(&rect));
    EXPECT_EQ(rect, (CGRect{-20.0f, 0.0f, 15.0f, 40.0f, 2.0f})) << "hidden layers count";
    EXPECT_FALSE(animation->GetFrameBoundRectPlain(2, &rect));

    CGMatrix shift;
    shift.SetTranslation(100.0f, 0.0f, 0.0f);
    ASSERT_TRUE(animation->GetFrameBoundRect(1, &rect, shift));
    EXPECT_EQ(rect.left, 80.0f);
    // Must run before GetBoundRect, which fills the cache. The same call is repeated after it, so
    // both ways of getting the rectangle are covered: -20 and 15 moved by 100 give 80 and 115 each
    // time.
    ASSERT_TRUE(animation->GetBoundRectTransformed(shift, &rect)) << "computed without a cache";
    EXPECT_EQ(rect.left, 80.0f);
    EXPECT_EQ(rect.right, 115.0f);
    ASSERT_TRUE(animation->GetBoundRect(&rect));
    ASSERT_TRUE(animation->GetBoundRectTransformed(shift, &rect)) << "from the cache now";
    EXPECT_EQ(rect, (CGRect{80.0f, 0.0f, 115.0f, 40.0f, 2.0f}));

    // A layer without geometry has no rectangle to add, so the bounds calls report false rather
    // than hand out an empty one.
    Held empty(new CGSpriteAnimation());
    AddLayer(*AddFrame(*empty.get(), 1.0f), nullptr);
    EXPECT_FALSE(empty->GetBoundRect(&rect));
    EXPECT_FALSE(empty->GetBoundRectTransformed(shift, &rect));
}

TEST_F(SpriteDrawTest, HitTestsAndDepthsUseTheDrawnLayersOfTheCurrentFrame) {
    Held near(MakeGeometry(renderer.get(), u"near", 0, 0, 10, 10, 1.0f));
    Held far(MakeGeometry(renderer.get(), u"far", 20, 0, 30, 10, 5.0f));
    Held animation(new CGSpriteAnimation());
    animation->InsertGeometry(near.get());
    animation->InsertGeometry(far.get());
    CGSpriteAnimFrame* frame = AddFrame(*animation.get(), 1.0f);
    AddLayer(*frame, far.get());
    // The hidden geometry is the nearer one, at depth 1 against 5. A minimum that counted hidden
    // layers would give 1.
    AddLayer(*frame, near.get())->m_nVisible = 0;
    AddFrame(*animation.get(), 1.0f);

    EXPECT_TRUE(animation->HitTestPlain(25.0f, 5.0f, nullptr));
    EXPECT_FALSE(animation->HitTestPlain(5.0f, 5.0f, nullptr)) << "a hidden layer is not hit";
    CGMatrix shift;
    shift.SetTranslation(100.0f, 0.0f, 0.0f);
    // The point is tested against the moved layer: 125 less the shift of 100 is 25, inside the far
    // quad's 20 to 30.
    EXPECT_TRUE(animation->HitTest(125.0f, 5.0f, nullptr, shift));
    EXPECT_EQ(animation->GetMinDepth(), 5.0f);

    // The second frame has no layers and index -1 names no frame. Both give kNoDepth, so callers
    // have to compare with that constant before using the depth.
    animation->SetCurrentFrameIndex(1);
    EXPECT_FALSE(animation->HitTestPlain(25.0f, 5.0f, nullptr));
    EXPECT_EQ(animation->GetMinDepth(), CGSpriteAnimation::kNoDepth);
    animation->SetCurrentFrameIndex(-1);
    EXPECT_EQ(animation->GetMinDepthTransformed(shift), CGSpriteAnimation::kNoDepth);
}

TEST_F(SpriteDrawTest, GeometryPaletteProperties) {
    Held animation(new CGSpriteAnimation());
    ExpectEditParamsConformance(*animation.get());
    EXPECT_EQ(std::u16string(animation->GetEditorKind(u"m_arrGeometry")), u"Array_Geometries");
    EXPECT_EQ(animation->GetFlagCount(u"m_nFlags"), 3);

    // Both new elements start with the same name. The palette takes a name once on insertion, so
    // the second call adds nothing and returns -1.
    EXPECT_EQ(animation->AddNewArrayElement(u"m_arrGeometry"), 0);
    EXPECT_EQ(animation->AddNewArrayElement(u"m_arrGeometry"), -1) << "a second empty name is dropped";
    Held b(MakeGeometry(renderer.get(), u"b", 0, 0, 1, 1));
    Held a(MakeGeometry(renderer.get(), u"a", 0, 0, 1, 1));
    CEditParamValue value;
    value.SetObjectRef(b.get());
    // An index past the end is not a position. The geometry goes where its name sorts, so b and
    // then a, given as 5 and 9, end up at 2 and 1 behind the unnamed element.
    ASSERT_TRUE(animation->SetArrayElement(u"m_arrGeometry", 5, value)) << "beyond the count: inserted by name";
    value.SetObjectRef(a.get());
    ASSERT_TRUE(animation->SetArrayElement(u"m_arrGeometry", 9, value));
    ASSERT_EQ(animation->GetArraySize(u"m_arrGeometry"), 3);
    EXPECT_EQ(animation->PeekGeometry(1), a.get());
    EXPECT_EQ(animation->PeekGeometry(2), b.get());

    value.SetObjectRef(b.get());
    // An index below the count overwrites that slot without sorting or checking names, so b now
    // stands at both 1 and 2. The count of 1 for a is the test's own holder.
    ASSERT_TRUE(animation->SetArrayElement(u"m_arrGeometry", 1, value)) << "below the count: replaced";
    EXPECT_EQ(a->GetRefCount(), 1) << "the replaced geometry is released";
    CEditParamValue read;
    ASSERT_TRUE(animation->GetArrayElement(u"m_arrGeometry", 1, read));
    EXPECT_EQ(read.m_Object.Peek(), static_cast<CEditParams*>(b.get()));
    EXPECT_TRUE(animation->RemoveArrayElement(u"m_arrGeometry", 1));
    EXPECT_FALSE(animation->RemoveArrayElement(u"m_arrGeometry", 5));
    EXPECT_TRUE(animation->ClearArray(u"m_arrGeometry"));
    EXPECT_EQ(animation->GetGeometryCount(), 0);
    // Both values still refer to b. They are emptied first so that the count checked next is the
    // holder's alone.
    value.SetObjectRef(nullptr);
    read.SetObjectRef(nullptr);
    EXPECT_EQ(b->GetRefCount(), 1) << "removing and clearing release";
}

TEST_F(SpriteDrawTest, FrameAndLayerProperties) {
    Held frame(new CGSpriteAnimFrame());
    Held layer(new CGSpriteAnimFrameLayer());
    // The angle is stored in radians but exchanged in degrees, so a value sent through both
    // conversions need not come back bit for bit. It is left out here and checked with a tolerance
    // below.
    ExpectEditParamsConformance(*frame.get(), {.skipRoundTrip = {u"m_fAngleZ"}});
    ExpectEditParamsConformance(*layer.get(), {.skipRoundTrip = {u"m_fAngleZ"}});

    CEditParamValue value;
    value.SetFloat(90.0f);
    ASSERT_TRUE(layer->SetProperty(u"m_fAngleZ", value));
    EXPECT_FLOAT_EQ(layer->m_fAngleZ, 1.5707963f);
    ASSERT_TRUE(layer->GetProperty(u"m_fAngleZ", value));
    EXPECT_FLOAT_EQ(value.m_fValue, 90.0f);
    value.SetInt(90);
    EXPECT_FALSE(layer->SetProperty(u"m_fAngleZ", value)) << "a value of the wrong tag is refused";

    // Without a geometry the real depth is the placeholder 1e38, while the geometry's name cannot
    // be read at all.
    ASSERT_TRUE(layer->GetProperty(u"f_real_z", value));
    EXPECT_EQ(value.m_fValue, 1e38f);
    EXPECT_FALSE(layer->GetProperty(u"m_strGeomID", value));
    Held quad(MakeGeometry(renderer.get(), u"quad", 0, 0, 1, 1, 3.0f));
    layer->SetGeometry(quad.get());
    layer->m_vScale.z = 2.0f;
    layer->m_vPos.z = 1.0f;
    ASSERT_TRUE(layer->GetProperty(u"f_real_z", value));
    // Real depth is the geometry's depth times the layer's z scale plus the layer's z position: 3
    // * 2 + 1 = 7.
    EXPECT_EQ(value.m_fValue, 7.0f);
    ASSERT_TRUE(layer->GetProperty(u"m_strGeomID", value));
    EXPECT_EQ(std::u16string(value.m_strValue.GetText()), u"quad");
    value.SetString(u"other");
    // The name belongs to the geometry, so it can be read through the layer but not set there.
    EXPECT_FALSE(layer->SetProperty(u"m_strGeomID", value));

    CGColor color{1.0f, 0.0f, 0.0f, 0.5f};
    value.SetColor(color);
    ASSERT_TRUE(layer->SetProperty(u"m_dwColor", value));
    EXPECT_EQ(layer->m_dwColor, color.ToARGB());

    value.SetString(u"hit");
    ASSERT_TRUE(frame->SetProperty(u"m_strMarkerID", value));
    EXPECT_TRUE(frame->HasMarker());
    value.SetString(u"");
    ASSERT_TRUE(frame->SetProperty(u"m_strMarkerID", value));
    EXPECT_FALSE(frame->HasMarker());

    // The bool property works as a switch: true creates the sound command array and false drops
    // it. The array's own property gives access to the object but does not accept a replacement.
    value.SetBool(true);
    ASSERT_TRUE(frame->SetProperty(u"m_arrSndCmdEnable", value));
    ASSERT_NE(frame->PeekSndCmd(), nullptr);
    ASSERT_TRUE(frame->GetProperty(u"m_arrSndCmd", value));
    EXPECT_EQ(value.m_Object.Peek(), static_cast<CEditParams*>(frame->PeekSndCmd()));
    EXPECT_FALSE(frame->SetProperty(u"m_arrSndCmd", value)) << "read only";
    value.SetBool(false);
    ASSERT_TRUE(frame->SetProperty(u"m_arrSndCmdEnable", value));
    EXPECT_EQ(frame->PeekSndCmd(), nullptr);
}

TEST_F(SpriteDrawTest, FrameCopiesAndClears) {
    Held quad(MakeGeometry(renderer.get(), u"quad", 0, 0, 1, 1));
    Held frame(new CGSpriteAnimFrame());
    frame->SetMarkerID(u"m");
    frame->m_blMarkerTaken = 1;
    frame->m_fDelay = 0.5f;
    AddLayer(*frame.get(), quad.get(), CGVector3{1.0f, 2.0f, 3.0f});
    CEditParamValue enable;
    enable.SetBool(true);
    frame->SetProperty(u"m_arrSndCmdEnable", enable);

    // Cloning copies the frame's fields, makes new sound commands and new layers, and lets the new
    // layers point at the same geometry.
    Held copy(frame->Clone());
    EXPECT_EQ(copy->m_fDelay, 0.5f);
    EXPECT_EQ(copy->m_blMarkerTaken, 1);
    EXPECT_TRUE(copy->HasMarker());
    ASSERT_NE(copy->PeekSndCmd(), nullptr);
    EXPECT_NE(copy->PeekSndCmd(), frame->PeekSndCmd()) << "the sound commands are a separate copy";
    ASSERT_EQ(copy->GetLayerCount(), 1);
    EXPECT_EQ(copy->PeekLayer(0)->PeekGeometry(), quad.get());
    EXPECT_EQ(copy->PeekLayer(0)->m_vPos, (CGVector3{1.0f, 2.0f, 3.0f}));

    // Clear resets the delay and drops layers and sound commands but keeps the marker, so code
    // that reuses a frame has to change the marker itself.
    frame->Clear();
    EXPECT_EQ(frame->m_fDelay, 0.0f);
    EXPECT_EQ(frame->GetLayerCount(), 0);
    EXPECT_EQ(frame->PeekSndCmd(), nullptr);
    EXPECT_TRUE(frame->HasMarker()) << "the marker stays";
}

}  // namespace
}  // namespace KV3
