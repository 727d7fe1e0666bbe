#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/CGRect.h"
#include "foundation/SearchFolders.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/os/Cursor.h"
#include "render/CGERCursorList.h"
#include "render/CGERMouseCursor.h"
#include "tests/platform/os/CursorFileBuilder.h"
#include "tests/render/RendererTestSupport.h"
#include "tests/support/TempFolder.h"

namespace KV3 {
namespace {

// An animated cursor that notes what the list asks of it.
class FakeCursorAnimation : public IGERCursorAnimation {
public:
    FakeCursorAnimation(std::string name, kv3test::EventLog* events) : m_name(std::move(name)), m_events(events) {}
    bool Update(float frameStep) override {
        Note("update " + std::to_string(static_cast<int>(frameStep * 1000.0f)));
        return false;
    }
    bool Render(CGERenderer* renderer) override {
        const CGMatrix& world = renderer->GetWorldMatrix();
        Note("render at " + std::to_string(static_cast<int>(world.m[3][0])) + "," +
             std::to_string(static_cast<int>(world.m[3][1])));
        return true;
    }
    void OnCreateResources(CGERenderer*, int32_t type) override { Note("create " + kv3test::TypeName(type)); }
    void OnReleaseResources(CGERenderer*, int32_t type) override { Note("release " + kv3test::TypeName(type)); }
    void SetDrawFiltered(bool filtered) override { Note(filtered ? "filtered" : "unfiltered"); }
    bool GetBoundRect(CGRect* out) override {
        *out = CGRect{-4.0f, -2.0f, 20.0f, 30.0f, 0.0f};
        return true;
    }

private:
    void Note(const std::string& what) { m_events->push_back(m_name + " " + what); }
    std::string m_name;
    kv3test::EventLog* m_events;
};

// The animation files the fake loader finds, and every name it was asked for.
struct FakeAnimationFiles {
    std::vector<std::string> present;
    std::vector<std::string> asked;
    kv3test::EventLog* events = nullptr;
};
FakeAnimationFiles* g_files = nullptr;

IGERCursorAnimation* LoadFakeAnimation(const char16_t* fileName, CGERenderer*) {
    const std::string name = plat::Utf16ToUtf8(fileName);
    g_files->asked.push_back(name);
    for (const std::string& present : g_files->present) {
        if (present == name) return new FakeCursorAnimation(name, g_files->events);
    }
    return nullptr;
}

// The application's callback naming a system cursor for files that fail.
class CursorIdCallback : public kv3test::FakeRenderCallback {
public:
    using FakeRenderCallback::FakeRenderCallback;
    std::vector<std::string> asked;
    const char16_t* CursorNameToId(const char16_t* name, const char16_t* fileName) override {
        asked.push_back(plat::Utf16ToUtf8(name) + ":" + plat::Utf16ToUtf8(fileName));
        return plat::Utf16ToUtf8(name) == "fallback" ? u"IDC_HAND" : nullptr;
    }
};

std::vector<uint8_t> Utf16Table(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (const char c : text) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
    }
    return bytes;
}

std::vector<uint8_t> PngBytes(uint32_t width, uint32_t height) {
    plat::gfx::Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height, 0xFF102030u);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(plat::gfx::EncodePng(image, bytes, error)) << error;
    return bytes;
}

// A renderer on the null backend, a data folder of cursor files made by the
// test, and a cursor list attached to the renderer.
class CursorListTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        callback = std::make_unique<CursorIdCallback>(&events);
        ASSERT_TRUE(folder.Valid());
        ASSERT_TRUE(Dir_SetCurrent(folder.Path16().c_str(), true));
        files.events = &animationEvents;
        g_files = &files;
        plat::Cursor::SetCurrent(nullptr);
        m_showCounter = plat::Cursor::Show(true) - 1;
        plat::Cursor::Show(false);
    }
    void TearDown() override {
        if (renderer) renderer->SetCursorOverlay(nullptr);
        list.reset();
        plat::Cursor::SetCurrent(nullptr);
        while (plat::Cursor::Show(false) > m_showCounter) {
        }
        while (plat::Cursor::Show(true) < m_showCounter) {
        }
        g_files = nullptr;
        RendererTest::TearDown();
    }

    CursorIdCallback& Callback() { return static_cast<CursorIdCallback&>(*callback); }

    // Writes the table and the files, makes the renderer and loads the list.
    void Load(const std::string& table) {
        folder.WriteBytes("MCT.loc", Utf16Table(table));
        ASSERT_TRUE(Create());
        list = std::make_unique<CGERCursorList>(renderer.get());
        list->SetAnimationLoader(LoadFakeAnimation);
        renderer->SetCursorOverlay(list.get());
        ASSERT_TRUE(list->LoadCursorTable());
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            names.push_back(plat::Utf16ToUtf8(list->GetEntry(i)->name.GetText()));
        }
        return names;
    }

    kv3test::TempFolder folder;
    FakeAnimationFiles files;
    kv3test::EventLog animationEvents;
    std::unique_ptr<CGERCursorList> list;

private:
    int32_t m_showCounter = 0;
};

TEST_F(CursorListTest, TableLinesMakeCursorsOfEachKind) {
    folder.WriteBytes("arrow.cur", cursortest::SolidCursor(16, 0xFF0000));
    folder.WriteBytes("hand.cur", cursortest::SolidCursor(24, 0x00FF00, 3, 4));
    folder.WriteBytes("pointer.png", PngBytes(20, 12));
    folder.WriteBytes("broken.cur", {1, 2, 3, 4});
    files.present = {"hand.cur.sat", "broken.cur.sat", "legacy.cur.fa"};
    Load("default=arrow.cur\r\nhand=hand.cur\r\npng=pointer.png\r\nbroken=broken.cur\r\n"
         "legacy=legacy.cur\r\nmissing=nowhere.cur\r\n=nameless.cur\r\nempty=\r\n");

    EXPECT_EQ(Names(), (std::vector<std::string>{"broken", "default", "hand", "legacy", "png"}))
        << "a file giving nothing makes no entry; entries sorted by name";

    const CGERCursorList::Entry* arrow = list->FindEntry(u"default");
    ASSERT_NE(arrow, nullptr);
    ASSERT_TRUE(arrow->record.system);
    EXPECT_EQ(arrow->record.system->width, 16u);
    EXPECT_FALSE(arrow->record.animation);
    EXPECT_FALSE(arrow->record.image);

    const CGERCursorList::Entry* hand = list->FindEntry(u"hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->record.system);
    EXPECT_TRUE(hand->record.animation);

    const CGERCursorList::Entry* broken = list->FindEntry(u"broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->record.system) << "a damaged cursor file gives no system cursor";
    EXPECT_TRUE(broken->record.animation) << "its animation stands alone";

    const CGERCursorList::Entry* legacy = list->FindEntry(u"legacy");
    ASSERT_NE(legacy, nullptr);
    EXPECT_TRUE(legacy->record.animation) << "\".fa\" is tried when there is no \".sat\"";

    const CGERCursorList::Entry* png = list->FindEntry(u"png");
    ASSERT_NE(png, nullptr);
    ASSERT_TRUE(png->record.image);
    EXPECT_EQ(png->record.image->GetWidth(), 20u);
    EXPECT_EQ(png->record.image->GetHeight(), 12u);
    EXPECT_EQ(png->record.image->GetHotSpotX(), 0);
    EXPECT_FALSE(png->record.animation) << "image cursors look for no animation";

    // Lines in key order; the whole file name with the extension appended,
    // ".sat" before ".fa".
    EXPECT_EQ(files.asked, (std::vector<std::string>{"broken.cur.sat", "arrow.cur.sat", "arrow.cur.fa", "hand.cur.sat",
                                                      "legacy.cur.sat", "legacy.cur.fa", "nowhere.cur.sat",
                                                      "nowhere.cur.fa"}));
    EXPECT_EQ(kv3test::CountOf(testing::PrintToString(animationEvents), "filtered"), 3)
        << "every animation found draws filtered";
    EXPECT_EQ(Callback().asked,
              (std::vector<std::string>{"broken:broken.cur", "legacy:legacy.cur", "missing:nowhere.cur"}))
        << "the application is asked only for files that do not load";
}

TEST_F(CursorListTest, MissingTableGivesAnEmptyListAndTheApplicationMayNameASystemCursor) {
    ASSERT_TRUE(Create());
    list = std::make_unique<CGERCursorList>(renderer.get());
    EXPECT_TRUE(list->LoadCursorTable());
    EXPECT_EQ(list->GetCount(), 0);

    folder.WriteBytes("MCT.loc", Utf16Table("fallback=gone.cur\r\nother=gone.cur\r\n"));
    list->LoadCursorTable();
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_TRUE(list->FindEntry(u"fallback")->record.system);
}

TEST_F(CursorListTest, CustomFlagChoosesBetweenSystemCursorAndAnimation) {
    folder.WriteBytes("hand.cur", cursortest::SolidCursor(24, 0x00FF00));
    files.present = {"hand.cur.sat"};
    Load("hand=hand.cur\r\n");
    list->SetCursor(u"hand");
    animationEvents.clear();

    CGVector2 size;
    list->GetCursorSize(&size);
    EXPECT_EQ(size, (CGVector2{24.0f, 24.0f})) << "the system cursor's picture";
    renderer->Update(0.25f);
    EXPECT_FALSE(list->IsAnimationShown());
    EXPECT_TRUE(animationEvents.empty()) << "the animation does not advance behind a system cursor";

    list->SetCustomCursor(1);
    EXPECT_TRUE(list->IsAnimationShown());
    EXPECT_EQ(plat::Cursor::GetCurrent(), nullptr) << "the system cursor is hidden";
    list->GetCursorSize(&size);
    EXPECT_EQ(size, (CGVector2{24.0f, 32.0f})) << "the animation's bound rectangle";
    renderer->Update(0.25f);
    EXPECT_EQ(animationEvents, (kv3test::EventLog{"hand.cur.sat update 250"}));
}

TEST_F(CursorListTest, AnimationWithoutSystemCursorIsDrawnWhateverTheFlag) {
    folder.WriteBytes("broken.cur", {0, 0, 9, 9});
    files.present = {"broken.cur.sat"};
    Load("busy=broken.cur\r\n");
    list->SetCursor(u"busy");
    ASSERT_FALSE(list->IsCustomCursor());
    animationEvents.clear();

    renderer->Update(0.1f);
    list->OnMouseMove(100, 50);
    renderer->Present(false, false);
    ASSERT_EQ(animationEvents.size(), 2u);
    EXPECT_EQ(animationEvents[0], "broken.cur.sat update 100");
    EXPECT_EQ(animationEvents[1].rfind("broken.cur.sat render at", 0), 0u);
}

TEST_F(CursorListTest, MouseLeaveSuppressesTheDrawnCursorUntilTheNextMove) {
    files.present = {"a.cur.sat"};
    Load("anim=a.cur\r\n");
    list->SetCursor(u"anim");
    const CGERViewport viewport = renderer->GetViewport();
    ASSERT_GT(viewport.Width, 0);
    animationEvents.clear();

    list->OnMouseMove(viewport.X + 30, viewport.Y + 40);
    renderer->Present(false, false);
    list->OnMouseLeave();
    EXPECT_TRUE(renderer->IsCursorDrawSuppressed());
    renderer->Present(false, false);
    list->OnMouseMove(viewport.X + 7, viewport.Y + 9);
    renderer->Present(false, false);

    CGVector2 expected;
    list->GetMousePos(&expected);
    const std::string second = "a.cur.sat render at " + std::to_string(static_cast<int>(expected.x)) + "," +
                               std::to_string(static_cast<int>(expected.y));
    ASSERT_EQ(animationEvents.size(), 2u) << "nothing is drawn while the mouse is outside";
    EXPECT_EQ(animationEvents[1], second);
}

TEST_F(CursorListTest, MousePositionIsMappedFromTheViewportToTheGameArea) {
    Load("");
    ASSERT_TRUE(renderer->SetViewport(CGERViewport{100, 20, 400, 300, 0.0f, 1.0f}));
    const CGERSize client = renderer->GetClientSize();
    list->OnMouseMove(300, 170);
    EXPECT_EQ(renderer->GetMousePosRelative(), (CGVector2{200.0f, 150.0f}));
    EXPECT_EQ(renderer->GetMousePosNormalised(), (CGVector2{0.5f, 0.5f}));
    CGVector2 game;
    EXPECT_TRUE(list->GetMousePos(&game));
    EXPECT_FLOAT_EQ(game.x, 200.0f * static_cast<float>(client.cx) / 400.0f);
    EXPECT_FLOAT_EQ(game.y, 150.0f * static_cast<float>(client.cy) / 300.0f);
}

TEST_F(CursorListTest, SwitchingByName) {
    folder.WriteBytes("arrow.cur", cursortest::SolidCursor(16, 0xFF0000));
    files.present = {"a.cur.sat"};
    Load("default=arrow.cur\r\nanim=a.cur\r\n");

    list->SetCursor(u"anim");
    const CGERCursorList::Record* anim = list->GetCurrent();
    ASSERT_NE(anim, nullptr);
    list->SetCursor(u"no such cursor");
    EXPECT_EQ(list->GetCurrent(), anim) << "an unknown name keeps the current cursor";
    list->SetCursor(u"Default");
    EXPECT_EQ(list->GetCurrent(), anim) << "names match with their letter case";
    list->SetCursorByString(CGString(u"default"));
    EXPECT_EQ(list->GetCurrent(), &list->FindEntry(u"default")->record);
    EXPECT_TRUE(plat::Cursor::IsShowing());

    renderer->SetCursorSwitchEnabled(false);
    list->SetCursor(nullptr);
    list->SetCursor(u"anim");
    EXPECT_EQ(list->GetCurrent(), &list->FindEntry(u"default")->record) << "no switching while it is disabled";
    renderer->SetCursorSwitchEnabled(true);

    list->SetCursorByString(CGString());
    EXPECT_EQ(list->GetCurrent(), nullptr) << "an empty name means no cursor";
    EXPECT_EQ(plat::Cursor::GetCurrent(), nullptr);
    CGVector2 size{1.0f, 1.0f};
    list->GetCursorSize(&size);
    EXPECT_EQ(size, CGVector2{});
}

// A cursor that may not show is hidden once, however often it is updated
// meanwhile: one request after it may show again brings it back, a system
// cursor and a picture's cursor alike.
TEST_F(CursorListTest, AHiddenCursorComesBackAtTheFirstRequestAfterwards) {
    folder.WriteBytes("arrow.cur", cursortest::SolidCursor(16, 0xFF0000));
    folder.WriteBytes("pointer.png", PngBytes(20, 12));
    Load("default=arrow.cur\r\npng=pointer.png\r\n");
    for (const char16_t* name : {u"default", u"png"}) {
        SCOPED_TRACE(plat::Utf16ToUtf8(name));
        list->SetCursor(name);
        ASSERT_TRUE(plat::Cursor::IsShowing());
        renderer->SetCursorShown(false);
        for (int i = 0; i < 3; ++i) list->UpdateCursor();
        EXPECT_FALSE(plat::Cursor::IsShowing());
        renderer->SetCursorShown(true);
        list->SetCursor(name);
        EXPECT_TRUE(plat::Cursor::IsShowing());
    }
}

// The renderer passes the cursor requests on to its cursor list, keeps the
// cursor-change switch for them, and without a list answers them empty.
TEST_F(CursorListTest, TheRendererPassesCursorRequestsToItsList) {
    folder.WriteBytes("arrow.cur", cursortest::SolidCursor(16, 0xFF0000));
    folder.WriteBytes("hand.cur", cursortest::SolidCursor(24, 0x00FF00));
    folder.WriteBytes("MCT.loc", Utf16Table("default=arrow.cur\r\nhand=hand.cur\r\n"));
    ASSERT_TRUE(Create());
    EXPECT_FALSE(renderer->LoadCursorTable()) << "no list yet";
    renderer->SetCursor(u"hand");
    EXPECT_TRUE(renderer->UpdateCursor());
    CGVector2 size{1.0f, 1.0f};
    renderer->GetCursorSize(&size);
    EXPECT_EQ(size, CGVector2{});

    list = std::make_unique<CGERCursorList>(renderer.get());
    renderer->SetCursorList(list.get());
    EXPECT_EQ(renderer->GetCursorList(), list.get());
    ASSERT_TRUE(renderer->LoadCursorTable());
    EXPECT_EQ(Names(), (std::vector<std::string>{"default", "hand"}));

    renderer->SetCursor(u"hand");
    EXPECT_EQ(list->GetCurrent(), &list->FindEntry(u"hand")->record);
    renderer->GetCursorSize(&size);
    EXPECT_EQ(size, (CGVector2{24.0f, 24.0f}));
    plat::Cursor::Show(false);
    ASSERT_FALSE(plat::Cursor::IsShowing());
    EXPECT_TRUE(renderer->UpdateCursor());
    EXPECT_TRUE(plat::Cursor::IsShowing()) << "the current cursor is applied again";

    renderer->SetCursorSwitchEnabled(false);
    renderer->SetCursorByString(CGString(u"default"));
    EXPECT_EQ(list->GetCurrent(), &list->FindEntry(u"hand")->record) << "ignored while changes are forbidden";
    renderer->SetCursorSwitchEnabled(true);
    renderer->SetCursorByString(CGString(u"default"));
    EXPECT_EQ(list->GetCurrent(), &list->FindEntry(u"default")->record);

    renderer->SetCursorOverlay(nullptr);
    EXPECT_EQ(renderer->GetCursorList(), nullptr) << "another overlay lets the list go";
}

TEST_F(CursorListTest, DeviceNotificationsReachEveryAnimation) {
    files.present = {"a.cur.sat", "b.cur.sat"};
    Load("a=a.cur\r\nb=b.cur\r\n");
    animationEvents.clear();
    renderer->OnReleaseResources(nEDXRT_Pure);
    renderer->OnCreateResources(nEDXRT_Pure);
    EXPECT_EQ(animationEvents, (kv3test::EventLog{"a.cur.sat release pure", "b.cur.sat release pure",
                                                  "a.cur.sat create pure", "b.cur.sat create pure"}));
}

}  // namespace
}  // namespace KV3
