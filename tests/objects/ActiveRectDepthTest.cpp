// The rects of the picture kinds whose bounds come from a rectangle of
// their own (the active rect or area) carried through their matrix: the
// rectangle's corners move and scale, its depth stays its own.
#include <gtest/gtest.h>

#include <functional>

#include "effects/sprites/CGSpriteAnimation.h"
#include "objects/CGAnimLevelObject.h"
#include "objects/CGSilhouetteLevelObject.h"
#include "objects/CGStaticLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/objects/MovingTestSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3::rectdepthtest {

using objtest::Held;

// At (10, 20, 3), scale 2: the rectangle {-5, -5, 5, 5} covers (0, 10) to
// (20, 30); its depth 0.5 is not moved by the position's z.
const CGVector3 kActiveRectDepthPos{10.0f, 20.0f, 3.0f};
const CGRect kActiveRectDepthRect{-5.0f, -5.0f, 5.0f, 5.0f, 0.5f};
const CGRect kActiveRectDepthPlaced{0.0f, 10.0f, 20.0f, 30.0f, 0.5f};

template <typename T>
Held<CGLevelObject> ActiveRectDepthPlaced(T* object) {
    object->m_vPos = kActiveRectDepthPos;
    object->m_vScale = {2.0f, 2.0f, 1.0f};
    return Held<CGLevelObject>(object);
}

Held<CGLevelObject> ActiveRectDepthStatic() {
    auto* object = new CGStaticLevelObject();
    object->m_blEnableActiveRect = true;
    object->m_rcActiveRect = kActiveRectDepthRect;
    return ActiveRectDepthPlaced(object);
}

Held<CGLevelObject> ActiveRectDepthSilhouette() {
    auto* object = new CGSilhouetteLevelObject();
    object->m_blEnableActiveRect = true;
    object->m_rcActiveRect = kActiveRectDepthRect;
    return ActiveRectDepthPlaced(object);
}

// An animation of one frame without pictures: the active area alone bounds it.
Held<CGLevelObject> ActiveRectDepthAnim() {
    Held<CGSpriteAnimation> animation(new CGSpriteAnimation());
    spritetest::AddFrame(*animation, 0.1f);
    auto* object = new CGAnimLevelObject();
    object->SetAnimation(animation.get());
    object->m_blUseActiveArea = true;
    object->m_rcActiveArea = kActiveRectDepthRect;
    return ActiveRectDepthPlaced(object);
}

TEST(ActiveRectDepth, ARectCarriedThroughTheLocalMatrixKeepsItsDepth) {
    struct SCase {
        const char* kind;
        std::function<Held<CGLevelObject>()> make;
    };
    const SCase cases[] = {
        {"static object", ActiveRectDepthStatic},
        {"silhouette object", ActiveRectDepthSilhouette},
        {"animated object", ActiveRectDepthAnim},
    };
    for (const SCase& c : cases) {
        for (bool world : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.kind << (world ? ", in world" : ", local"));
            Held<CGLevelObject> object = c.make();
            CGRect rect{};
            ASSERT_TRUE(object->GetRect(rect, world));
            EXPECT_EQ(rect, kActiveRectDepthPlaced);
            object->CleanUp();
        }
    }
}

// With a picture the rect is the picture's bounds widened by the active
// rect, and the depth stays the picture's.
class ActiveRectDepthPictureTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
    }
};

TEST_F(ActiveRectDepthPictureTest, WithAPictureTheDepthStaysThePictures) {
    Held<CGExpSimpleGeometryR> quad(spritetest::MakeGeometry(renderer.get(), u"quad", 0.0f, 0.0f, 4.0f, 4.0f, 0.25f));
    for (bool silhouette : {false, true}) {
        SCOPED_TRACE(silhouette ? "silhouette object" : "static object");
        Held<CGLevelObject> object = silhouette ? ActiveRectDepthSilhouette() : ActiveRectDepthStatic();
        if (silhouette) {
            static_cast<CGSilhouetteLevelObject*>(object.get())->SetGeometry(quad.get());
        } else {
            static_cast<CGStaticLevelObject*>(object.get())->SetGeometry(quad.get());
        }
        CGRect rect{};
        ASSERT_TRUE(object->GetRect(rect, false));
        EXPECT_EQ(rect, (CGRect{0.0f, 10.0f, 20.0f, 30.0f, 0.25f})) << "the quad's bounds give the depth";
        object->CleanUp();
    }
}

}  // namespace KV3::rectdepthtest
