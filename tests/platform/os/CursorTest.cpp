#include "platform/os/Cursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/os/Display.h"
#include "tests/platform/os/Headless.h"

namespace {

// These tests run without a display (see Headless.h): no SDL cursor can be
// made, yet nothing may fail harmfully and the cursor state is still kept.

TEST(Cursor, WithoutADisplayNoCursorIsMade) {
    ASSERT_TRUE(kv3test::kHeadless);
    ASSERT_FALSE(plat::HasDisplay());
    const std::vector<uint32_t> pixels(4, 0xFFFFFFFF);
    EXPECT_EQ(plat::Cursor::CreateFromPixels(pixels.data(), 2, 2, 0, 0), nullptr);
    EXPECT_EQ(plat::Cursor::CreateSystem(plat::SystemCursor::Arrow), nullptr);
    EXPECT_EQ(plat::Cursor::CreateSystem(plat::SystemCursor::Hand), nullptr);
    plat::CursorFrame frame{2, 2, 1, 1, pixels};
    EXPECT_EQ(plat::Cursor::CreateFromFrame(frame), nullptr);
}

TEST(Cursor, BadImagesAreRefused) {
    const std::vector<uint32_t> pixels(300 * 2, 0xFFFFFFFF);
    EXPECT_EQ(plat::Cursor::CreateFromPixels(nullptr, 2, 2, 0, 0), nullptr);
    EXPECT_EQ(plat::Cursor::CreateFromPixels(pixels.data(), 0, 2, 0, 0), nullptr);
    EXPECT_EQ(plat::Cursor::CreateFromPixels(pixels.data(), 300, 2, 0, 0), nullptr);
    plat::CursorFrame shortFrame{4, 4, 0, 0, std::vector<uint32_t>(15, 0)};
    EXPECT_EQ(plat::Cursor::CreateFromFrame(shortFrame), nullptr);
}

TEST(Cursor, TheDisplayCounterDecidesWhetherTheCursorShows) {
    ASSERT_TRUE(plat::Cursor::IsShowing());
    EXPECT_EQ(plat::Cursor::Show(false), -1);
    EXPECT_FALSE(plat::Cursor::IsShowing());
    EXPECT_EQ(plat::Cursor::Show(false), -2);
    EXPECT_EQ(plat::Cursor::Show(true), -1);
    EXPECT_FALSE(plat::Cursor::IsShowing());
    EXPECT_EQ(plat::Cursor::Show(true), 0);
    EXPECT_TRUE(plat::Cursor::IsShowing());
    EXPECT_EQ(plat::Cursor::SetCurrent(nullptr), nullptr);
    EXPECT_EQ(plat::Cursor::GetCurrent(), nullptr);
}

}  // namespace
