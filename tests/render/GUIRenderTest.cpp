// The GUI's rect quad: six vertices on the pixel centres.
#include <gtest/gtest.h>

#include "foundation/CGRect.h"
#include "render/CVertexCT1.h"
#include "render/GUIRender.h"

namespace KV3 {
namespace {

TEST(GUIRenderTest, RectQuadCoversTheRectWithTwoTriangles) {
    const CGRect rect{10.0f, 20.0f, 42.0f, 36.0f, 5.0f};
    CVertexCT1 vertices[6];
    ASSERT_TRUE(GUIRender_BuildRectQuad(vertices, vertices + 3, &rect, 0x80FF2010u, 0.25f, 0.5f, 0.75f, 1.0f));
    // Each edge moves by half a pixel: x 10 and 42 become 9.5 and 41.5, y 20 and 36 become 19.5
    // and 35.5. The rect's fifth value, 5, does not reach the vertices, whose z is 0. Both
    // triangles run the same way round and share the top-left and bottom-right corners.
    const CVertexCT1 expected[6] = {
        {9.5f, 35.5f, 0.0f, 0x80FF2010u, 0.25f, 1.0f},  {9.5f, 19.5f, 0.0f, 0x80FF2010u, 0.25f, 0.5f},
        {41.5f, 35.5f, 0.0f, 0x80FF2010u, 0.75f, 1.0f}, {9.5f, 19.5f, 0.0f, 0x80FF2010u, 0.25f, 0.5f},
        {41.5f, 19.5f, 0.0f, 0x80FF2010u, 0.75f, 0.5f}, {41.5f, 35.5f, 0.0f, 0x80FF2010u, 0.75f, 1.0f},
    };
    for (int i = 0; i < 6; ++i) EXPECT_EQ(vertices[i], expected[i]) << "vertex " << i;
}

TEST(GUIRenderTest, MissingPointersWriteNothing) {
    const CGRect rect{0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    CVertexCT1 vertices[6];
    // The comparison rests on both arrays starting out equal from default construction. It comes
    // after all three calls, so a write by any of them shows.
    const CVertexCT1 untouched[6];
    EXPECT_FALSE(GUIRender_BuildRectQuad(nullptr, vertices + 3, &rect, 1u, 0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FALSE(GUIRender_BuildRectQuad(vertices, nullptr, &rect, 1u, 0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FALSE(GUIRender_BuildRectQuad(vertices, vertices + 3, nullptr, 1u, 0.0f, 0.0f, 1.0f, 1.0f));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(vertices[i], untouched[i]);
}

}  // namespace
}  // namespace KV3
