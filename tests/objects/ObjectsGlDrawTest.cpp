// Static objects and a container of statics drawn for real on OpenGL into a
// 32 x 32 target, and the same scene on the null backend recording the same
// draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "objects/CGContainerLevelObject.h"
#include "objects/CGStaticLevelObject.h"
#include "tests/objects/QuadDrawTestSupport.h"

namespace KV3 {
namespace {

using objtest::Held;
using objtest::kQuadDrawDiffuse;

class ObjectsDrawTest : public objtest::QuadDrawTest {
protected:
    Held<CGStaticLevelObject> Picture(const char16_t* name, CGVector3 position) {
        Held<CGStaticLevelObject> object(new CGStaticLevelObject());
        object->SetGeometry(Quad(name).get());
        object->m_vPos = position;
        return object;
    }

    // A lone picture over pixels 2..9 and a container at (16, 4) holding
    // pictures at (0, 0) and (0, 12): pixels 16..23 by 4..11 and 16..23.
    void Draw() {
        Held<CGStaticLevelObject> lone = Picture(u"lone", {2.0f, 2.0f, 0.0f});
        Held<CGContainerLevelObject> box(new CGContainerLevelObject());
        box->SetName(u"box");
        box->m_vPos = {16.0f, 4.0f, 0.0f};
        box->AddChild(Picture(u"top", {0.0f, 0.0f, 0.0f}).get());
        box->AddChild(Picture(u"bottom", {0.0f, 12.0f, 0.0f}).get());
        ASSERT_TRUE(renderer->ClearBackBuffer(1.0f));
        ASSERT_TRUE(renderer->BeginScene());
        Device().ClearRecord();
        ASSERT_TRUE(renderer->ApplyTransforms());
        EXPECT_TRUE(lone->Render(renderer.get()));
        EXPECT_TRUE(box->Render(renderer.get()));
        ASSERT_TRUE(renderer->EndScene());
        draws = Draws();
        box->CleanUp();
    }
};

TEST_F(ObjectsDrawTest, EveryPictureIsOneCountedDraw) {
    ASSERT_TRUE(Create());
    Draw();
    ASSERT_EQ(draws.size(), 3u) << "the lone picture and both children";
    for (const auto& draw : draws) EXPECT_EQ(draw.primitiveCount, 2u);
}

using ObjectsGlDrawTest = objtest::TQuadGlDrawTest<ObjectsDrawTest>;

TEST_F(ObjectsGlDrawTest, DrawsThePicturesWhereTheyAreAndRecordsWhatNullRecords) {
    ExpectProbesAndNullRecord(
        {
            {3, 3, kQuadDrawDiffuse, "lone picture"},   {8, 8, kQuadDrawDiffuse, "lone picture"},
            {17, 5, kQuadDrawDiffuse, "first child"},   {22, 10, kQuadDrawDiffuse, "first child"},
            {17, 17, kQuadDrawDiffuse, "second child"}, {22, 22, kQuadDrawDiffuse, "second child"},
            {12, 5, 0u, "between lone and box"},        {19, 14, 0u, "between the children"},
            {5, 20, 0u, "below the lone picture"},      {27, 5, 0u, "right of the box"},
        },
        3u);
}

}  // namespace
}  // namespace KV3
