/*
 * Tests a cursor that is drawn as a sprite animation because its own file cannot be loaded. The
 * fixture writes a cursor table, a broken cursor file and an animation next to it, then connects
 * the cursor list to the renderer as its overlay. From there the renderer drives everything: its
 * update advances the animation, its present draws it, and its resource events reach it too.
 */
#include <gtest/gtest.h>

#include "effects/sprites/CGSpriteCursorAnimation.h"
#include "foundation/CGDiskFile.h"
#include "foundation/SearchFolders.h"
#include "render/CGERCursorList.h"
#include "render/TVFGR.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/render/RendererTestSupport.h"
#include "tests/support/TempFolder.h"

namespace KV3 {
namespace {

using namespace spritetest;

// Widens ASCII text to little-endian UTF-16 by adding a zero byte after each character; no byte
// order mark is written.
std::vector<uint8_t> Utf16(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (const char c : text) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
    }
    return bytes;
}

// A cursor whose file does not load but which has a sprite animation
// beside it, on a renderer of the null backend.
class SpriteCursorTest : public kv3test::RendererTest {
protected:
    // The order matters. The renderer must exist before WriteAnimation builds its geometry, and
    // the files and the animation loader must be in place before LoadCursorTable, which is where
    // the fallback takes place.
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(folder.Valid());
        ASSERT_TRUE(Dir_SetCurrent(folder.Path16().c_str(), true));
        ASSERT_TRUE(Create());
        WriteAnimation("busy.cur.sat");
        folder.WriteBytes("busy.cur", {7, 7, 7});
        folder.WriteBytes("MCT.loc", Utf16("busy=busy.cur\r\n"));
        list = std::make_unique<CGERCursorList>(renderer.get());
        list->SetAnimationLoader(CGSpriteCursorAnimation::LoadFromFile);
        renderer->SetCursorOverlay(list.get());
        ASSERT_TRUE(list->LoadCursorTable());
    }
    // The overlay is detached before the list is destroyed, so the renderer is not left with a
    // pointer to a dead list. The list goes before the base class tears down, since it was built
    // on the renderer.
    void TearDown() override {
        renderer->SetCursorOverlay(nullptr);
        list.reset();
        RendererTest::TearDown();
    }

    // Two frames of 0.1 s, each one layer (alpha 0.5) over a 16 x 16 quad.
    void WriteAnimation(const std::string& name) {
        Held quad(MakeGeometry(renderer.get(), u"quad", 0, 0, 16, 16));
        Held animation(new CGSpriteAnimation());
        animation->InsertGeometry(quad.get());
        for (int i = 0; i < 2; ++i) AddLayer(*AddFrame(*animation.get(), 0.1f), quad.get())->m_fAlpha = 0.5f;
        CGDiskFile file;
        ASSERT_TRUE(file.Create(folder.Sub16(name).c_str(), GENERIC_WRITE));
        ASSERT_TRUE(CGSpriteAnimation::Save(&file, animation.get()));
    }

    // Gives null when the entry or its animation is absent. The cast holds because the fixture
    // installs CGSpriteCursorAnimation::LoadFromFile as the only loader.
    CGSpriteAnimation* Animation() const {
        const CGERCursorList::Entry* entry = list->FindEntry(u"busy");
        if (!entry || !entry->record.animation) return nullptr;
        return static_cast<CGSpriteCursorAnimation*>(entry->record.animation.Peek())->PeekAnimation();
    }

    kv3test::TempFolder folder;
    std::unique_ptr<CGERCursorList> list;
};

TEST_F(SpriteCursorTest, AFailingCursorFileFallsBackToItsAnimationDrawnByTheRenderer) {
    CGSpriteAnimation* animation = Animation();
    ASSERT_NE(animation, nullptr);
    EXPECT_FALSE(list->FindEntry(u"busy")->record.system);
    list->SetCursor(u"busy");
    ASSERT_TRUE(list->IsAnimationShown()) << "without a system cursor, whatever the custom flag";

    renderer->Update(0.15f);
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 1) << "the renderer's update advances it";

    TVFGR* mesh = animation->PeekGeometry(0)->PeekMesh();
    ASSERT_NE(mesh, nullptr);
    // The mesh alpha serves as a probe: drawing the layer writes its 0.5 into the mesh, so a value
    // that stays 0 means nothing was drawn.
    mesh->m_fAlpha = 0.0f;
    // The move tells the list that the mouse is inside; OnMouseLeave below takes that back.
    list->OnMouseMove(10, 10);
    renderer->Present(false, false);
    EXPECT_EQ(mesh->m_fAlpha, 0.5f) << "drawn on top of the frame";

    mesh->m_fAlpha = 0.0f;
    list->OnMouseLeave();
    renderer->Present(false, false);
    EXPECT_EQ(mesh->m_fAlpha, 0.0f) << "not drawn while the mouse is outside";

    CGVector2 size;
    list->SetCustomCursor(1);
    list->GetCursorSize(&size);
    // The size matches the 16 x 16 quad that the layers place.
    EXPECT_EQ(size, (CGVector2{16.0f, 16.0f}));

    renderer->OnReleaseResources(nEDXRT_Pure);
    EXPECT_FALSE(animation->IsReady());
    renderer->OnCreateResources(nEDXRT_Pure);
    EXPECT_TRUE(animation->IsReady());
}

}  // namespace
}  // namespace KV3
