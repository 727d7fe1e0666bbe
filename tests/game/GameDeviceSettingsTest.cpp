// The game's device settings and cursor ids handed to the renderer.
#include <gtest/gtest.h>

#include "game/GameDeviceSettings.h"
#include "render/CGERDeviceSettings.h"

namespace {

// The ratio is width * 10000 / height in whole numbers, and a desktop is wide when its ratio is
// above 1366x768's own 17786. So 1920x1080 is not wide at 17777, while a desktop 40 lines lower
// is, at 18461. A height of 0 must give "not wide" without a division.
TEST(GameDeviceSettings, WideMeansWiderThanSixteenByNine) {
    struct Case {
        int32_t width;
        int32_t height;
        bool wide;
    } cases[] = {
        {1366, 768, false},   // 17786 is not above 17786
        {1920, 1080, false},  // 17777
        {1920, 1040, true},   // 18461
        {2560, 1080, true},
        {1024, 768, false},
        {1920, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWideDesktop(c.width, c.height), c.wide) << c.width << "x" << c.height;
}

// Both sides of the desktop have to be strictly larger than 1024x768: 1280x768 is wider but no
// higher and still runs full screen, while 1025x769 is enough for a window.
TEST(GameDeviceSettings, WindowedOnlyWhenAskedAndTheDesktopIsLarger) {
    struct Case {
        bool setting;
        int32_t width;
        int32_t height;
        uint8_t windowed;
    } cases[] = {
        {true, 1024, 768, 0},   // the window would not fit: full screen
        {true, 1280, 768, 0},
        {true, 1025, 769, 1},
        {true, 1920, 1080, 1},
        {false, 1920, 1080, 0},
    };
    for (const Case& c : cases) {
        KV3::CGERDeviceSettings settings;
        FillGameDeviceSettings({0x00CF0000u, c.setting, false, c.width, c.height}, &settings);
        EXPECT_EQ(settings.blWindowed, c.windowed) << c.width << "x" << c.height;
    }
}

TEST(GameDeviceSettings, FillsTheRecordForTheDesignSize) {
    KV3::CGERDeviceSettings settings;
    // The sixth field is left out here, so the blWideScreenCorrection of 1 below also pins its
    // default. The full-screen size stays 0x0 although the desktop is given as 1920x1040.
    FillGameDeviceSettings({0x00CF0000u, false, true, 1920, 1040}, &settings);
    EXPECT_EQ(settings.dwWindowStyle, 0x00CF0000u);
    EXPECT_EQ(settings.nWindowedWidth, 1366);
    EXPECT_EQ(settings.nWindowedHeight, 768);
    EXPECT_EQ(settings.nFullScreenWidth, 0);
    EXPECT_EQ(settings.nFullScreenHeight, 0);
    EXPECT_EQ(settings.blFitGameSize, 1);
    EXPECT_EQ(settings.n4x3Width, 1024);
    EXPECT_EQ(settings.n4x3Height, 768);
    EXPECT_EQ(settings.nDesignWidth, 1366);
    EXPECT_EQ(settings.nDesignHeight, 768);
    EXPECT_EQ(settings.BackBufferFormat, plat::gfx::Format::A8R8G8B8);
    EXPECT_EQ(settings.DepthStencilFormat, plat::gfx::Format::D32);
    EXPECT_EQ(settings.DefaultTextureFormat, plat::gfx::Format::A8R8G8B8);
    EXPECT_EQ(settings.nDefaultTexturePool, 1);
    EXPECT_EQ(settings.nBufferCount, 2);
    EXPECT_EQ(settings.blWideScreenCorrection, 1);
    EXPECT_EQ(settings.blWideDisplay, 1);
    EXPECT_EQ(settings.blCustomCursor, 1);
    EXPECT_EQ(settings.dwMinVertexShaderVersion, 0xFFFE0200u);
    // The setting turns the correction off.
    FillGameDeviceSettings({0x00CF0000u, false, true, 1920, 1040, false}, &settings);
    EXPECT_EQ(settings.blWideScreenCorrection, 0);
}

TEST(GameDeviceSettings, CursorNamesGiveTheirResourceIds) {
    struct Case {
        const char16_t* name;
        const char16_t* id;
    } cases[] = {
        {u"default", u"#147"}, {u"penalty", u"#148"}, {u"action", u"#149"}, {u"hand", u"#150"},
        {u"drag_object", u"#150"}, {u"forward", u"#151"}, {u"back", u"#152"}, {u"left", u"#153"},
        {u"right", u"#154"}, {u"up", u"#155"}, {u"down", u"#156"}, {u"lupa", u"#157"}, {u"eye", u"#158"},
        {u"Default", nullptr}, {u"", nullptr}, {u"hand ", nullptr}, {nullptr, nullptr},
    };
    // Names match whole and by case: "Default" and "hand " with its trailing space give null, as
    // do an empty and a null name.
    for (const Case& c : cases) {
        const char16_t* id = GameCursorResourceId(c.name);
        if (!c.id) {
            EXPECT_EQ(id, nullptr);
            continue;
        }
        ASSERT_NE(id, nullptr);
        // Copied into strings so that the characters are compared; comparing the two pointers
        // would test their addresses.
        EXPECT_EQ(std::u16string(id), std::u16string(c.id));
    }
}

}  // namespace
