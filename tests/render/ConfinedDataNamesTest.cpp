// Loaders that take file names from data refuse names that are absolute or
// climb out of their folder, by the name alone and with a log line, while
// relative names inside the folder load as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/CStrLocTable.h"
#include "render/CGERCursorList.h"
#include "render/CGImg8.h"
#include "render/CGImgFont.h"
#include "tests/foundation/ConfinedNameFolder.h"
#include "tests/foundation/LogCapture.h"
#include "tests/render/FontFileWriter.h"
#include "tests/render/TextureTestSupport.h"

namespace KV3 {
namespace {

using kv3test::ConfinedNameFolder;

// The picture is 4 texels wide and 2 high. The texture and mask tests compare loaded widths with
// 4, so a change of size here has to reach those checks too.
std::vector<uint8_t> SmallPng() { return kv3test::PngBytes(4, 2, kv3test::Pattern); }

class ConfinedTextureNames : public kv3test::TextureTest {};

// Each refused name goes through four calls: shared, private, as the alpha file and as the colour
// file. In the two pair calls the other name is an accepted one, so a null result can only be put
// down to the refused half.
TEST_F(ConfinedTextureNames, FileTexturesOfRefusedNamesAreNotLoaded) {
    ConfinedNameFolder data(SmallPng());
    ASSERT_TRUE(data.Ready());
    const std::u16string accepted = ConfinedNameFolder::AcceptedNames().front();
    // Taken before any refused call, so that a texture left registered by one of them shows as a
    // higher count.
    const int32_t texturesBefore = manager->GetCount();
    for (const std::u16string& name : data.RefusedNames()) {
        SCOPED_TRACE(plat::Utf16ToUtf8(name));
        EXPECT_EQ(Shared(name.c_str()), nullptr);
        EXPECT_EQ(Private(name.c_str()), nullptr);
        EXPECT_EQ(Shared(accepted.c_str(), name.c_str()), nullptr) << "as the alpha file";
        EXPECT_EQ(Shared(name.c_str(), accepted.c_str()), nullptr) << "as the colour file of a pair";
        // The log is not emptied between names. The expected line is built from the name, so the
        // count is per name: four calls, four lines.
        EXPECT_EQ(kv3test::CountOf(log.Text(), ConfinedNameFolder::RefusalLine("CGERenderer::CreateTexture()", name)),
                  4);
    }
    // This has to come before the accepted names are loaded, because those do make textures.
    EXPECT_EQ(manager->GetCount(), texturesBefore);
    for (const std::u16string& name : ConfinedNameFolder::AcceptedNames()) {
        CGERTexture* texture = Shared(name.c_str());
        ASSERT_NE(texture, nullptr) << plat::Utf16ToUtf8(name);
        EXPECT_EQ(texture->GetImageWidth(), 4u);
        EXPECT_NE(Shared(name.c_str(), accepted.c_str()), nullptr) << plat::Utf16ToUtf8(name);
    }
}

TEST_F(ConfinedTextureNames, MaskImagesOfRefusedNamesAreNotLoaded) {
    ConfinedNameFolder data(SmallPng());
    ASSERT_TRUE(data.Ready());
    for (const std::u16string& name : data.RefusedNames()) {
        EXPECT_EQ(renderer->LoadMaskImage(name.c_str()), nullptr) << plat::Utf16ToUtf8(name);
        EXPECT_EQ(kv3test::CountOf(log.Text(), ConfinedNameFolder::RefusalLine("CGERenderer::LoadMaskImage()", name)),
                  1)
            << plat::Utf16ToUtf8(name);
    }
    for (const std::u16string& name : ConfinedNameFolder::AcceptedNames()) {
        CGImg8* mask = renderer->LoadMaskImage(name.c_str());
        ASSERT_NE(mask, nullptr) << plat::Utf16ToUtf8(name);
        EXPECT_EQ(mask->GetWidth(), 4);
        // The test holds a reference on each mask it is given and drops it here.
        mask->Release();
    }
}

// A font file without markup or atlas is the 16-byte header and two int32 flags of 0, 24 bytes in
// all. The line height of 18 is what the test reads back to see that the header was really loaded.
std::vector<uint8_t> FontBytes() {
    TestFontFile font;
    font.header = CGFontHeader{18, 1, 2, 0};
    font.hasMarkup = false;
    CGMemFile file(64, GENERIC_READ | GENERIC_WRITE);
    EXPECT_TRUE(WriteFontFile(file, font));
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize(false));
}

TEST(ConfinedFontNames, FontFilesOfRefusedNamesAreNotLoaded) {
    ConfinedNameFolder data(FontBytes());
    ASSERT_TRUE(data.Ready());
    LogCapture log;
    for (const std::u16string& name : data.RefusedNames()) {
        // A new font for each name keeps the result of one load from colouring the next. Fonts are
        // reference counted, so they go by Release, not delete.
        auto* font = new CGImgFont;
        EXPECT_FALSE(font->Load(name.c_str())) << plat::Utf16ToUtf8(name);
        EXPECT_EQ(kv3test::CountOf(log.Text(), ConfinedNameFolder::RefusalLine("CGImgFont::Load()", name)), 1)
            << plat::Utf16ToUtf8(name);
        font->Release();
    }
    for (const std::u16string& name : ConfinedNameFolder::AcceptedNames()) {
        auto* font = new CGImgFont;
        EXPECT_TRUE(font->Load(name.c_str())) << plat::Utf16ToUtf8(name);
        EXPECT_EQ(font->GetLineHeight(), 18);
        font->Release();
    }
}

// NoteAnimationName has no parameter through which a test could hand it a list, so it finds the
// list here. It must be set before the cursors are loaded, as the function does not check for
// null.
std::vector<std::string>* g_animationsAsked = nullptr;

IGERCursorAnimation* NoteAnimationName(const char16_t* fileName, CGERenderer*) {
    g_animationsAsked->push_back(plat::Utf16ToUtf8(fileName));
    return nullptr;
}

class ConfinedCursorNames : public kv3test::RendererTest {
protected:
    void TearDown() override {
        // The pointer refers to a local of the test body, which is gone by now. Clearing it here
        // also covers a test that left early on a failed ASSERT.
        g_animationsAsked = nullptr;
        RendererTest::TearDown();
    }
};

TEST_F(ConfinedCursorNames, TableLinesWithRefusedFileNamesMakeNoCursor) {
    ConfinedNameFolder data(SmallPng());
    ASSERT_TRUE(data.Ready());
    ASSERT_TRUE(Create());
    auto* table = new CStrLocTable;
    const std::vector<std::u16string> refused = data.RefusedNames();
    for (size_t i = 0; i < refused.size(); ++i) {
        // The index becomes one character of the key, so index 3 gives refused3, and each refused
        // name gets a table line of its own.
        table->SetString((u"refused" + std::u16string(1, static_cast<char16_t>(u'0' + i))).c_str(), refused[i].c_str());
    }
    // These two look suspicious but stay inside the folder: one names a file in a subfolder, the
    // other only has two dots within its name.
    table->SetString(u"ok1", u"a\\b.png");
    table->SetString(u"ok2", u"x..y.png");
    std::vector<std::string> asked;
    g_animationsAsked = &asked;
    {
        // The inner block destroys the list before the test releases its table.
        CGERCursorList list(renderer.get());
        list.SetAnimationLoader(NoteAnimationName);
        list.LoadCursors(table);
        // An ASSERT, because the entries are indexed next. Two entries mean that only ok1 and ok2
        // made cursors.
        ASSERT_EQ(list.GetCount(), 2);
        EXPECT_EQ(plat::Utf16ToUtf8(list.GetEntry(0)->name.GetText()), "ok1");
        EXPECT_EQ(plat::Utf16ToUtf8(list.GetEntry(1)->name.GetText()), "ok2");
        EXPECT_TRUE(list.GetEntry(0)->record.image);
    }
    table->Release();
    EXPECT_TRUE(asked.empty()) << "no animation is looked for under a refused name";
    for (const std::u16string& name : refused) {
        EXPECT_EQ(kv3test::CountOf(log.Text(), ConfinedNameFolder::RefusalLine("CGERCursorList::LoadCursors()", name)),
                  1)
            << plat::Utf16ToUtf8(name);
    }
}

}  // namespace
}  // namespace KV3
