// The container and parallax layers: the child list, hits, bounds,
// drawing through Render and RenderInRect, the parallax slide, clones,
// records and their refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/CGRect.h"
#include "movie/CGContainerMovieLayer.h"
#include "movie/CGMovie.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGMovieIntervalFloatParamController.h"
#include "movie/CGMovieViewport.h"
#include "movie/CGParallaxMovieLayer.h"
#include "movie/CGSimpleMovieLayer.h"
#include "movie/CGTextMovieLayer.h"
#include "render/CGERenderer.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;
using testing_support::kRecordKitAccess;
using testing_support::RecordBytes;

// A child with a set rect that notes where the world matrix put it when
// drawn, and how often it was updated.
class CProbeLayer : public CGMovieLayer {
public:
    // The rect serves as both hit area and bounds, and its z is the depth reported for a hit.
    CProbeLayer(const char16_t* id, const CGRect& rect) : CGMovieLayer(MovieLayer_Simple), rect(rect) {
        m_strID.Assign(id);
    }
    int32_t GetClassID() override { return 0x208; }
    // Copies the ID and the rect only; hasRect and the notes start afresh. The suffix lets a test
    // see that a container cloned its children through their own Clone.
    CEditParams* Clone() override {
        auto* copy = new CProbeLayer(m_strID.GetText(), rect);
        copy->m_strID.Append(u"_clone");
        return copy;
    }
    bool Render(CGERenderer* renderer) override {
        // Row 3 of the matrix holds the translation, so this is the x at which the parents placed
        // the layer.
        drawnAtX.push_back(renderer->GetWorldMatrix().m[3][0]);
        return true;
    }
    // Passes on to Render, so drawnAtX grows for both ways of drawing and inRect tells how many
    // came through this one.
    bool RenderInRect(CGERenderer* renderer, const CGRect&) override {
        ++inRect;
        return Render(renderer);
    }
    void Update(float) override { ++updates; }
    // The point is noted before the test, so a miss records it too. The edges count as inside, and
    // on a miss *depth is left as it was.
    bool HitTest(float x, float y, float* depth) override {
        hitAsked = {x, y};
        if (x < rect.left || x > rect.right || y < rect.top || y > rect.bottom) return false;
        *depth = rect.z;
        return true;
    }
    // The rect is filled in even when the answer is false, so a container that ignored the return
    // value would show up with bounds that are too large.
    bool GetBoundRect(CGRect& out) override {
        out = rect;
        return hasRect;
    }

    CGRect rect;
    bool hasRect = true;
    std::vector<float> drawnAtX;
    int inRect = 0;
    int updates = 0;
    CGVector2 hitAsked{};
};

// The container keeps its own reference, so a caller may drop the returned holder and the child
// still stays in the list.
Counted<CProbeLayer> AddProbe(CGContainerMovieLayer& box, const char16_t* id, const CGRect& rect) {
    Counted<CProbeLayer> probe(new CProbeLayer(id, rect));
    box.AddChild(probe.get());
    return probe;
}

// Returns null when the reader refuses the bytes. Otherwise the caller owns the layer and should
// put it into a Counted.
CGMovieLayer* ReadLayer(const std::vector<uint8_t>& bytes) {
    CGMemFile file(64, kRecordKitAccess);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    return CGMovieLayer::ReadFromStream(&file, nullptr, nullptr, nullptr);
}

// Writes each word with its low byte first: 0x3f800000 becomes 00 00 80 3f.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes;
    for (uint32_t word : words) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
    }
    return bytes;
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// The bit pattern of the float 1.0, since records are put together from whole words here.
constexpr uint32_t kOne = 0x3f800000u;

// A container record: common v1 with an empty ID, own version, the visual
// block (position 0, scale 1, angle 0, visible 1, alpha 1), then `count`.
std::vector<uint8_t> ContainerHead(int32_t ownVersion, uint32_t count) {
    // Fourteen words: kind, common version, the empty ID as a single 0, own version, three for the
    // position, three for the scale, then angle, visible, alpha and count. The children's records
    // follow directly, each starting with its own kind, so appending another head nests a
    // container.
    return Words({MovieLayer_Container, 1, 0, static_cast<uint32_t>(ownVersion), 0, 0, 0, kOne, kOne, kOne, 0, 1,
                  kOne, count});
}

class ContainerLayers : public kv3test::MovieTest {
protected:
    void SetUp() override {
        // The base comes first because the renderer used below is its member.
        MovieTest::SetUp();
        movie->SetRenderer(renderer.get());
        chunk.reset(new CGMovieChunk());
        chunk->SetMovie(movie.get());
        ASSERT_TRUE(renderer->BeginScene());
    }
    void TearDown() override {
        // The chunk is detached and dropped before the movie it points to is cleared. The base
        // goes last, as the movie was given its renderer.
        chunk->Detach();
        chunk.reset();
        movie->Clear();
        movie.reset();
        MovieTest::TearDown();
    }

    Counted<CGMovie> movie{new CGMovie()};
    Counted<CGMovieChunk> chunk;
};

TEST_F(ContainerLayers, ChildrenTakeTheContainersPlaceAndLeaveIt) {
    Counted<CGContainerMovieLayer> box(new CGContainerMovieLayer());
    box->SetID(u"Box");
    // The box is already in the chunk when the children are added, and they still have to report
    // that chunk.
    chunk->AddChild(box.get());
    Counted<CProbeLayer> a = AddProbe(*box, u"A", CGRect{0, 0, 10, 10, 5});
    Counted<CProbeLayer> b = AddProbe(*box, u"B", CGRect{0, 0, 10, 10, 5});
    EXPECT_TRUE(box->IsContainer());
    EXPECT_FALSE(box->AddChild(nullptr));
    EXPECT_EQ(a->GetChunk(), chunk.get());
    EXPECT_EQ(a->GetParentLayer(), box.get());
    // A child's name is the path from its container, with a single backslash between the IDs.
    EXPECT_EQ(Str_Compare(a->GetName(), u"Box\\A"), 0);
    EXPECT_EQ(box->IndexOfChild(b.get()), 1);
    EXPECT_EQ(box->IndexOfChild(nullptr), -1);
    // With two children, 2 is the first index past the end: the lookup gives null and the swap
    // below refuses it.
    EXPECT_EQ(box->GetChild(2), nullptr);
    EXPECT_FALSE(box->SwapChildren(0, 2));
    ASSERT_TRUE(box->SwapChildren(0, 1));
    EXPECT_EQ(box->PeekChild(0), b.get());
    // Equal depths: the earlier child wins.
    float depth = 0.0f;
    // A and B have the same rect and depth, so only the list order can decide. B is first since
    // the swap. The result carries a reference, which the holder releases; PeekChild above lends a
    // plain pointer.
    Counted<CGMovieLayer> hit(box->FindChildAt(5, 5, &depth));
    EXPECT_EQ(hit.get(), b.get());
    EXPECT_EQ(depth, 5.0f);
    Counted<CGMovieLayer> none(box->FindChildAt(50, 5, &depth));
    EXPECT_EQ(none.get(), nullptr);
    // A miss doesn't leave the 5 from the hit before but sets the depth to 1e38, farther than any
    // child used here.
    EXPECT_EQ(depth, 1e38f);

    ASSERT_TRUE(box->RemoveChild(b.get()));
    EXPECT_EQ(b->GetChunk(), nullptr);
    EXPECT_EQ(b->GetParentLayer(), nullptr);
    // A child that has left and an index below 0 are both refused, and the remaining child stays
    // in place.
    EXPECT_FALSE(box->RemoveChild(b.get()));
    EXPECT_FALSE(box->RemoveChildAt(-1));
    EXPECT_EQ(box->GetChildCount(), 1);

    box->Update(0.1f);
    EXPECT_EQ(a->updates, 1);
    EXPECT_FALSE(box->LoadResources(nullptr));
    EXPECT_TRUE(box->LoadResources(renderer.get()));
}

TEST_F(ContainerLayers, HitsSubtractOnlyThePositionAndBoundsJoinTheChildren) {
    Counted<CGContainerMovieLayer> box(new CGContainerMovieLayer());
    box->m_vPos = CGVector3{100, 50, 2};
    box->m_vScale = CGVector3{3, 3, 1};
    box->m_fAngleZ = 1.0f;
    float depth = 0.0f;
    EXPECT_FALSE(box->HitTest(0, 0, &depth));
    // The position's z is added even when nothing was hit, so callers must go by the return value
    // and not compare the depth with 1e38 exactly.
    EXPECT_EQ(depth, 1e38f + 2.0f);
    // Starts out filled with ones, to show that a container without children clears the rect
    // instead of leaving it alone.
    CGRect bounds{1, 1, 1, 1, 1};
    EXPECT_FALSE(box->GetBoundRect(bounds));
    EXPECT_EQ(bounds, CGRect{});

    Counted<CProbeLayer> a = AddProbe(*box, u"A", CGRect{0, 0, 10, 10, 7});
    Counted<CProbeLayer> b = AddProbe(*box, u"B", CGRect{-5, 2, 8, 30, 3});
    Counted<CProbeLayer> c = AddProbe(*box, u"C", CGRect{-50, -50, 50, 50, 9});
    // C still takes part in hits, where its depth of 9 loses. It is left out of the bounds only;
    // its rect would otherwise widen the union to -50..50.
    c->hasRect = false;
    // Taking off the position turns (105, 55) into (5, 5), which lies inside all three children.
    // Their depths are 7, 3 and 9, so B's 3 wins, although A comes first in the list.
    EXPECT_TRUE(box->HitTest(105, 55, &depth));
    EXPECT_EQ(a->hitAsked, (CGVector2{5, 5})) << "neither scale nor turn is taken off";
    EXPECT_EQ(depth, 3.0f + 2.0f) << "the smallest child depth plus the position's z";
    ASSERT_TRUE(box->GetBoundRect(bounds));
    // The bounds stay in the container's own space: the position (100, 50) is not added. Left and
    // bottom come from B, top and right from A, and the depth 7 from A as the first child.
    EXPECT_EQ(bounds, (CGRect{-5, 0, 10, 30, 7})) << "the union, the depth of the first child with a rect";
    box->Detach();
}

TEST_F(ContainerLayers, RenderIgnoresVisibilityWhileRenderInRectHonoursIt) {
    // The two flags are the expected results of Render and RenderInRect. An alpha of 0.002 still
    // draws and 0.0019 doesn't, for both kinds of layer; the visible flag matters only to
    // RenderInRect of the plain container.
    struct Case {
        const char* what;
        float alpha;
        int32_t visible;
        bool render;
        bool inRect;
        bool parallax;
    };
    const Case cases[] = {
        {"container", 1.0f, 1, true, true, false},
        {"hidden container", 1.0f, 0, true, false, false},
        {"container at the threshold", 0.002f, 1, true, true, false},
        {"container below it", 0.0019f, 1, false, false, false},
        {"hidden parallax", 1.0f, 0, true, true, true},
        {"parallax below the threshold", 0.0019f, 1, false, false, true},
    };
    const CGRect target{0, 0, 640, 480, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Counted<CGContainerMovieLayer> box(c.parallax ? new CGParallaxMovieLayer() : new CGContainerMovieLayer());
        chunk->AddChild(box.get());
        Counted<CProbeLayer> child = AddProbe(*box, u"A", CGRect{0, 0, 10, 10, 0});
        box->m_fAlpha = c.alpha;
        box->m_nVisible = c.visible;
        EXPECT_EQ(box->Render(renderer.get()), c.render);
        // The return value and the drawing have to agree: a refused call must not reach the child
        // at all.
        EXPECT_EQ(child->drawnAtX.size(), c.render ? 1u : 0u);
        EXPECT_EQ(box->RenderInRect(renderer.get(), target), c.inRect);
        // The probe's list isn't emptied between the two calls, so the count is the sum of both.
        EXPECT_EQ(child->drawnAtX.size(), (c.render ? 1u : 0u) + (c.inRect ? 1u : 0u));
        // Whatever was pushed while drawing has to be popped again, also when the call returned
        // false. A matrix left behind would shift every later layer.
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
        EXPECT_EQ(renderer->GetProjStack().GetDepth(), 0);
        chunk->RemoveChild(box.get());
        box->Detach();
    }
}

TEST_F(ContainerLayers, ViewportSpaceContainersReplaceTheWorldMatrix) {
    Counted<CGContainerMovieLayer> box(new CGContainerMovieLayer());
    Counted<CProbeLayer> child = AddProbe(*box, u"A", CGRect{0, 0, 10, 10, 0});
    box->m_vPos = CGVector3{30, 0, 0};
    CGMatrix moved;
    // Stands for a transform set up by whoever draws the container. The normal draw adds to it,
    // 500 + 30 = 530, while the viewport-space draw starts from nothing and gives 30.
    moved.SetTranslation(500, 0, 0);
    renderer->SetWorldMatrix(moved);
    ASSERT_TRUE(box->RenderInRect(renderer.get(), CGRect{0, 0, 640, 480, 0}));
    box->m_blViewportSpace = true;
    ASSERT_TRUE(box->RenderInRect(renderer.get(), CGRect{0, 0, 640, 480, 0}));
    EXPECT_EQ(child->drawnAtX, (std::vector<float>{530.0f, 30.0f}));
    EXPECT_EQ(child->inRect, 2) << "children are drawn into the rect too";
    EXPECT_EQ(renderer->GetWorldMatrix().m[3][0], 500.0f) << "restored";
    box->Detach();
}

TEST_F(ContainerLayers, ParallaxChildrenSlideByTheirWidthDifference) {
    // For a reference wider than the viewport, t is viewportLeft / (referenceWidth - 800), held
    // between 0 and 1: 100 / 200 = 0.5, while 400 / 200 is cut to 1. At exactly 800 there is no
    // distance to divide by and t is 0. For a narrower reference it is 1 from the left edge
    // onwards and 0 before it.
    struct Case {
        const char* what;
        float referenceWidth;
        float viewportLeft;
        float t;
    };
    // The viewport is 800 wide; children of the reference's width, 100
    // narrower and 100 wider than it.
    const Case cases[] = {
        {"at the left edge", 1000, 0, 0.0f},
        {"halfway", 1000, 100, 0.5f},
        {"at the end", 1000, 200, 1.0f},
        {"past the end", 1000, 400, 1.0f},
        {"left of the reference", 1000, -50, 0.0f},
        {"as wide as the viewport", 800, 300, 0.0f},
        {"narrower than the viewport, on its edge", 600, 0, 1.0f},
        {"narrower than the viewport, right of it", 600, 50, 1.0f},
        {"narrower than the viewport, left of it", 600, -10, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Counted<CGParallaxMovieLayer> parallax(new CGParallaxMovieLayer());
        chunk->AddChild(parallax.get());
        parallax->m_blViewportSpace = true;  // ignored
        const float w0 = c.referenceWidth;
        // The order of adding matters: the first child is the reference the others are measured
        // against.
        Counted<CProbeLayer> reference = AddProbe(*parallax, u"Ref", CGRect{0, 0, w0, 100, 0});
        Counted<CProbeLayer> same = AddProbe(*parallax, u"Same", CGRect{0, 0, w0, 100, 0});
        Counted<CProbeLayer> narrower = AddProbe(*parallax, u"Narrow", CGRect{0, 0, w0 - 100, 100, 0});
        Counted<CProbeLayer> wider = AddProbe(*parallax, u"Wide", CGRect{0, 0, w0 + 100, 100, 0});
        CGMovieViewport* viewport = chunk->PeekViewport();
        viewport->m_fWidth = 800;
        // The viewport is placed by its centre, so half its width is added to get the wanted left
        // edge.
        viewport->m_vCenterPoint.x = c.viewportLeft + 400;
        ASSERT_TRUE(parallax->RenderInRect(renderer.get(), CGRect{0, 0, 640, 480, 0}));
        EXPECT_EQ(reference->drawnAtX, std::vector<float>{0.0f});
        EXPECT_EQ(same->drawnAtX, std::vector<float>{0.0f}) << "as wide as the reference: never moves";
        ASSERT_EQ(narrower->drawnAtX.size(), 1u);
        ASSERT_EQ(wider->drawnAtX.size(), 1u);
        // The slide is the difference in width times t, taken without its sign. With a reference
        // of 1000 and t = 0.5, the children 900 and 1100 wide both land at -50.
        EXPECT_FLOAT_EQ(narrower->drawnAtX[0], -100.0f * c.t);
        EXPECT_FLOAT_EQ(wider->drawnAtX[0], -100.0f * c.t) << "narrower and wider by as much move alike";
        chunk->RemoveChild(parallax.get());
        parallax->Detach();
    }
    // A child whose rect starts right of the reference's edge is brought
    // back onto it.
    Counted<CGParallaxMovieLayer> parallax(new CGParallaxMovieLayer());
    chunk->AddChild(parallax.get());
    AddProbe(*parallax, u"Ref", CGRect{10, 0, 1010, 100, 0});
    // Both rects are 1000 wide, so there is no slide at any viewport position. What remains is the
    // offset from the reference's left edge, 10 - 40 = -30.
    Counted<CProbeLayer> shifted = AddProbe(*parallax, u"Shifted", CGRect{40, 0, 1040, 100, 0});
    chunk->PeekViewport()->m_vCenterPoint.x = 0;
    ASSERT_TRUE(parallax->Render(renderer.get()));
    EXPECT_EQ(shifted->drawnAtX, std::vector<float>{-30.0f});
    // The slide depends on the chunk's viewport, so a parallax layer outside a chunk refuses to
    // draw.
    EXPECT_FALSE(Counted<CGParallaxMovieLayer>(new CGParallaxMovieLayer())->Render(renderer.get())) << "no chunk";
    chunk->RemoveChild(parallax.get());
    parallax->Detach();
}

TEST_F(ContainerLayers, AlphaPositionAndTextsReachThroughNestedContainers) {
    auto services = Counted<kv3test::CFakeGuiServices>(new kv3test::CFakeGuiServices());
    services->strings[u"k"] = u"Text";
    movie->SetGUIManager(services.get());
    Counted<CGContainerMovieLayer> outer(new CGContainerMovieLayer());
    Counted<CGContainerMovieLayer> inner(new CGContainerMovieLayer());
    Counted<CGTextMovieLayer> text(new CGTextMovieLayer());
    text->m_strFontName.Assign(u"deep.fnt");
    text->AddKey(u"k");
    // Built from the inside out: the text is two levels down before the outermost container joins
    // the chunk, so nothing can be handed down at the time of adding.
    inner->AddChild(text.get());
    outer->AddChild(inner.get());
    chunk->AddChild(outer.get());  // the children get no chunk of their own
    outer->m_fAlpha = 0.5f;
    inner->m_fAlpha = 0.5f;
    outer->m_vPos = CGVector3{10, 0, 0};
    inner->m_vStaticPos = CGVector3{0, 5, 0};
    inner->m_vPos = CGVector3{1, 0, 0};
    // Alphas multiply along the parents: 0.5 x 0.5.
    EXPECT_FLOAT_EQ(inner->GetEffectiveAlpha(), 0.25f);
    // The static position counts as well as the movable one: x is 10 + 0 + 1 and y is 0 + 5 + 0.
    EXPECT_EQ(inner->GetWorldPosition(), (CGVector3{11, 5, 0}));
    EXPECT_EQ(text->GetChunk(), chunk.get()) << "reached through the parents";
    // Called on the outermost layer only. The font name recorded by the fake services shows that
    // the call came through both containers to the text.
    outer->Localize();
    ASSERT_FALSE(services->fontsAsked.empty());
    EXPECT_EQ(services->fontsAsked.back(), u"deep.fnt");
    chunk->Detach();
}

TEST_F(ContainerLayers, ClonesCopyTheChildrenInOrder) {
    for (bool parallax : {false, true}) {
        Counted<CGContainerMovieLayer> box(parallax ? new CGParallaxMovieLayer() : new CGContainerMovieLayer());
        box->SetID(u"Box");
        box->m_vPos = CGVector3{1, 2, 3};
        box->m_nVisible = 0;
        AddProbe(*box, u"A", CGRect{});
        AddProbe(*box, u"B", CGRect{});
        // Clone returns the general parameter type, so the cast relies on the clone having its
        // original's class, which the next check confirms.
        Counted<CGContainerMovieLayer> copy(static_cast<CGContainerMovieLayer*>(box->Clone()));
        EXPECT_EQ(copy->GetClassID(), box->GetClassID());
        EXPECT_EQ(Str_Compare(copy->m_strID.GetText(), u"Box_clone"), 0);
        EXPECT_EQ(copy->m_vPos, box->m_vPos);
        EXPECT_EQ(copy->m_nVisible, 0);
        ASSERT_EQ(copy->GetChildCount(), 2);
        // The probes' own Clone adds this suffix, so the children were copied as new layers in
        // their old order and not shared with the original.
        EXPECT_EQ(Str_Compare(copy->PeekChild(0)->m_strID.GetText(), u"A_clone"), 0);
        EXPECT_EQ(Str_Compare(copy->PeekChild(1)->m_strID.GetText(), u"B_clone"), 0);
        // A copied child must point to the new container. Pointing to the old one would give it
        // the wrong position and alpha.
        EXPECT_EQ(copy->PeekChild(1)->GetParentLayer(), copy.get());
        // Both containers are detached, since each has children that refer back to it.
        copy->Detach();
        box->Detach();
    }
}

TEST_F(ContainerLayers, PropertiesKeepTheRules) {
    Counted<CGContainerMovieLayer> box(new CGContainerMovieLayer());
    Counted<CGParallaxMovieLayer> parallax(new CGParallaxMovieLayer());
    testing_support::ExpectEditParamsConformance(*box.get());
    testing_support::ExpectEditParamsConformance(*parallax.get());
    EXPECT_EQ(box->GetPropertyCount(), 15);
    // The address points straight into the object, so writing through it changes the field without
    // passing through SetProperty.
    EXPECT_EQ(box->GetParamAddress(u"m_fAngleZ"), &box->m_fAngleZ);
    EXPECT_EQ(box->GetParamSetter(u"m_fAlpha"), nullptr);
    CEditParamValue value;
    // An integer isn't converted for a float property; the call fails and the value has to be set
    // again as a float.
    value.SetInt(3);
    EXPECT_FALSE(box->SetProperty(u"m_fAlpha", value)) << "each name takes only its own tag";
    value.SetFloat(0.25f);
    EXPECT_TRUE(box->SetProperty(u"m_fAlpha", value));
    EXPECT_EQ(box->m_fAlpha, 0.25f);
}

TEST_F(ContainerLayers, AMovieFileBindsControllersToLayersInsideContainers) {
    Counted<CGMovie> source(new CGMovie());
    Counted<CGMovieChunk> first(new CGMovieChunk());
    Counted<CGContainerMovieLayer> box(new CGContainerMovieLayer());
    box->SetID(u"Box");
    Counted<CGSimpleMovieLayer> picture(new CGSimpleMovieLayer());
    picture->SetID(u"Pic");
    box->AddChild(picture.get());
    first->AddChild(box.get());
    Counted<CGMovieIntervalFloatParamController> fade(new CGMovieIntervalFloatParamController());
    fade->m_fStartValue = 0.0f;
    fade->m_fEndValue = 1.0f;
    fade->SetActionTime(1.0f);
    // The target sits inside a container, so the saved link has to lead to a nested layer and not
    // to a direct child of the chunk.
    ASSERT_TRUE(fade->Link(picture.get(), u"m_fAlpha"));
    first->AddController(fade.get());
    source->AddChunk(first.get());
    // Saved only once the layers, the controller and the link are all in place. The bytes are a
    // copy of their own, so the source can be cleared before loading.
    const std::vector<uint8_t> bytes = RecordBytes([&](CGFile& file) { return source->Save(&file); });
    source->Clear();

    CGMemFile file(256, kRecordKitAccess);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    Counted<CGMovie> loaded(new CGMovie());
    ASSERT_TRUE(loaded->Load(&file, renderer.get(), nullptr, nullptr, nullptr, 0, nullptr));
    ASSERT_TRUE(loaded->SelectChunk(0));
    CGMovieChunk* chunk0 = loaded->PeekChunk(0);
    // The same backslash path that GetName builds also finds the layer. The holder takes over the
    // returned reference, and the pointer cast from it below is only borrowed.
    Counted<CGControlable> found(chunk0->FindByPath(u"Box\\Pic"));
    auto* nested = dynamic_cast<CGSimpleMovieLayer*>(found.get());
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetDependentCount(), 1) << "the stored link found the nested picture";
    loaded->Play();
    // Six updates of 0.25 s make 1.5 s, which takes the fade past its action time of 1 s.
    for (int i = 0; i < 6; ++i) loaded->Update(0.25f);
    EXPECT_GT(nested->m_fAlpha, 0.0f) << "and the controller moves it";
    loaded->Clear();
}

// ---- records ----

TEST(MovieContainerRecords, NestedContainersRoundTripAndFailWhenCut) {
    // Both kinds serve as the outer layer, while the inner one is always a plain container. The
    // tree holds a container with a text and, beside it, a simple layer, so records of different
    // kinds follow one another at different depths.
    for (bool parallax : {false, true}) {
        SCOPED_TRACE(parallax);
        Counted<CGContainerMovieLayer> outer(parallax ? new CGParallaxMovieLayer() : new CGContainerMovieLayer());
        outer->SetID(u"Outer");
        outer->m_vPos = CGVector3{1, 2, 3};
        outer->m_vScale = CGVector3{2, 2, 1};
        outer->m_fAngleZ = 0.5f;
        outer->m_nVisible = 0;
        outer->m_fAlpha = 0.75f;
        Counted<CGContainerMovieLayer> inner(new CGContainerMovieLayer());
        inner->SetID(u"Inner");
        Counted<CGTextMovieLayer> text(new CGTextMovieLayer());
        text->SetID(u"Title");
        text->AddKey(u"key");
        Counted<CGSimpleMovieLayer> simple(new CGSimpleMovieLayer());
        simple->SetID(u"Pic");
        inner->AddChild(text.get());
        outer->AddChild(inner.get());
        outer->AddChild(simple.get());
        ExpectRecordRoundTrip(
            [&](CGFile& file) { return outer->Write(&file); },
            [](CGFile& in, CGFile& out) {
                Counted<CGMovieLayer> read(CGMovieLayer::ReadFromStream(&in, nullptr, nullptr, nullptr));
                if (!read) return false;
                // The record was written by a container or a parallax layer, and the latter is a
                // container too, so a static cast is enough for either.
                auto* box = static_cast<CGContainerMovieLayer*>(read.get());
                EXPECT_EQ(box->GetChildCount(), 2);
                // Parents aren't given to the reader, so it has to set them while it puts the tree
                // together.
                EXPECT_EQ(box->PeekChild(0)->GetParentLayer(), box);
                // The layer is written before it is detached, so that the second record is taken
                // from the complete tree.
                const bool written = read->Write(&out);
                read->Detach();
                return written;
            });
        ExpectEveryTruncationFails(RecordBytes([&](CGFile& file) { return outer->Write(&file); }), [](CGFile& file) {
            Counted<CGMovieLayer> read(CGMovieLayer::ReadFromStream(&file, nullptr, nullptr, nullptr));
            if (read) read->Detach();
            // True would mean that a cut record was accepted. The cut may fall inside any nested
            // child, so a failure down there has to fail the whole read.
            return static_cast<bool>(read);
        });
        outer->Detach();
    }
}

TEST(MovieContainerRecords, AnyVersionReadsTheFieldsOfVersionOne) {
    // The version goes into the outer container and its child alike, while the common version
    // stays at 1. Neither the higher 7 nor the lower 0 may change how the fields are read.
    for (int32_t version : {1, 7, 0}) {
        SCOPED_TRACE(version);
        std::vector<uint8_t> bytes = ContainerHead(version, 1);
        Append(bytes, ContainerHead(version, 0));
        Counted<CGMovieLayer> read(ReadLayer(bytes));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetChildCount(), 1);
        read->Detach();
    }
}

TEST(MovieContainerRecords, BadChildrenCountsAndNestingFailWithALogLine) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    std::vector<Case> cases;
    // The outer container is sound and announces one child, so the refusal has to come from
    // reading the child's kind and must carry up to the outer layer.
    for (uint32_t kind : {9u, 0xffffffffu, 100u}) {
        std::vector<uint8_t> bytes = ContainerHead(1, 1);
        Append(bytes, Words({kind, 1, 0}));
        cases.push_back({"unknown child kind", bytes, "unknown layer kind"});
    }
    // Taken as signed, the first count is -1 and the second the largest positive value. The 2 is a
    // plausible count, but no child bytes follow it. None may lead to a layer with fewer children
    // than announced.
    for (uint32_t count : {0xffffffffu, 0x7fffffffu, 2u})
        cases.push_back({"child count", ContainerHead(1, count), "damaged"});
    std::vector<uint8_t> deep;
    // With the bound at 64 this loop appends 65 containers of one child each, and the empty one
    // after it makes 66 levels. Every count is truthful, so only the depth can be the reason for
    // the refusal.
    for (int i = 0; i <= CGContainerMovieLayer::kMaxNesting; ++i) Append(deep, ContainerHead(1, 1));
    Append(deep, ContainerHead(1, 0));
    cases.push_back({"nesting past the bound", deep, "nest deeper than 64"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to exist before the read to catch its message, and is made anew for each case so
        // that an earlier line can't satisfy a later check.
        LogCapture log;
        EXPECT_EQ(ReadLayer(c.bytes), nullptr);
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
    }
    // The bound itself still reads.
    std::vector<uint8_t> atBound;
    // Starting at 1 gives 63 containers with a child, and the empty one makes exactly 64 levels.
    for (int i = 1; i < CGContainerMovieLayer::kMaxNesting; ++i) Append(atBound, ContainerHead(1, 1));
    Append(atBound, ContainerHead(1, 0));
    Counted<CGMovieLayer> read(ReadLayer(atBound));
    ASSERT_TRUE(read);
    read->Detach();
}

}  // namespace
}  // namespace KV3
