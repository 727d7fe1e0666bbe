// The pieces of the platform layer the game's shell uses: the single-instance
// lock, the web-page opener, the failure message and the words of input
// messages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/ErrorMessage.h"
#include "platform/os/MessageWords.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/WebPage.h"
#include "platform/os/Window.h"
#include "tests/platform/os/Headless.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(InstanceLock, OnlyOneHolderAtATime) {
    kv3test::TempFolder folder("kv3lock");
    const std::string nested = folder.Sub("a/b");
    auto first = plat::InstanceLock::Acquire(nested, "game.lock");
    ASSERT_NE(first, nullptr) << "the folder is made with its parents";
    EXPECT_TRUE(plat::IsInstanceLockHeld(nested + "/game.lock"));
    std::string error = "stale";
    EXPECT_EQ(plat::InstanceLock::Acquire(nested, "game.lock", &error), nullptr);
    EXPECT_EQ(error, "") << "held by another holder is no failure";
    first.reset();
    EXPECT_FALSE(plat::IsInstanceLockHeld(nested + "/game.lock"));
    EXPECT_NE(plat::InstanceLock::Acquire(nested, "game.lock"), nullptr);
    EXPECT_FALSE(plat::IsInstanceLockHeld(folder.Sub("missing.lock")));
}

TEST(InstanceLock, AnotherProcessCannotTakeIt) {
    kv3test::TempFolder folder("kv3lock");
    auto lock = plat::InstanceLock::Acquire(folder.Path(), "game.lock");
    ASSERT_NE(lock, nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(plat::InstanceLock::Acquire(folder.Path(), "game.lock") ? 1 : 0);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(WebPage, OnlyPlainWebAddressesAreOpened) {
    struct Case {
        std::u16string address;
        bool openable;
    } cases[] = {
        {u"https://example.org/a", true},
        {u"http://example.org/?q=1&r=2#x", true},
        {u"HTTPS://EXAMPLE.ORG", true},
        {u"file:///etc/passwd", false},
        {u"javascript:x", false},
        {u"http://a\nb", false},
        {u"http://a b", false},
        {u"http://a\x7F", false},
        {u"http://\u00e9.org", false},
        {u"https://", false},
        {u"ftp://example.org", false},
        {u" https://example.org", false},
        {u"", false},
        {u"https://" + std::u16string(plat::kMaxWebAddressLength - 8, u'a'), true},
        {u"https://" + std::u16string(plat::kMaxWebAddressLength - 7, u'a'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::IsOpenableWebAddress(c.address), c.openable) << c.address.size();
}

TEST(WebPage, WithoutADisplayAddressesAreOnlyRecorded) {
    ASSERT_TRUE(kv3test::kHeadless);
    plat::ClearHeadlessWebPages();
    EXPECT_EQ(plat::OpenWebPage(u"https://example.org/a"), plat::WebPageResult::Recorded);
    EXPECT_EQ(plat::OpenWebPage(u"javascript:x"), plat::WebPageResult::Refused);
    ASSERT_EQ(plat::HeadlessWebPages().size(), 1u);
    EXPECT_EQ(plat::HeadlessWebPages()[0], u"https://example.org/a");
    plat::ClearHeadlessWebPages();
}

// Without a display a failure is told on stderr alone, in UTF-8, one line.
TEST(ErrorMessage, WithoutADisplayItIsALineOnStderr) {
    ASSERT_TRUE(kv3test::kHeadless);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(plat::ShowErrorMessage(u"Game", u"the file \"caf\u00e9.map\" is missing"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Game: the file \"caf\xC3\xA9.map\" is missing\n");
}

// The box breaks no line itself and grows with its longest one: the text
// it is handed comes broken to the width, at spaces or after a folder's
// backslash, a run without either cut, the breaks already there kept.
TEST(ErrorMessage, TheBoxTextIsBrokenIntoLinesOfABoundedWidth) {
    const std::u16string startFailure =
        u"The game cannot start: its step script \"script_survey.map\" is damaged: step 0 names the level file "
        u"\"levels\\sample.lvl\", which cannot be opened.";
    struct Case {
        const char* what;
        std::u16string text;
        size_t columns;
        std::u16string box;
    } cases[] = {
        {"a short text stays", u"short", 60, u"short"},
        {"a text of the width stays", std::u16string(60, u'x'), 60, std::u16string(60, u'x')},
        {"at the last space within the width", u"aaa bbb ccc", 7, u"aaa bbb\nccc"},
        {"after the last backslash within the width", u"\"levels\\sample.lvl\"", 10, u"\"levels\\\nsample.lvl\n\""},
        {"after a slash", u"a/bcdef", 4, u"a/\nbcde\nf"},
        {"a run without a break point is cut", u"abcdefgh", 3, u"abc\ndef\ngh"},
        {"never inside a surrogate pair", u"ab\U0001F600cd", 3, u"ab\n\U0001F600c\nd"},
        {"breaks already there stay", u"aaa bbb\nccc ddd", 4, u"aaa\nbbb\nccc\nddd"},
        {"the start's failure", startFailure, 60,
         u"The game cannot start: its step script \"script_survey.map\"\n"
         u"is damaged: step 0 names the level file \"levels\\sample.lvl\",\n"
         u"which cannot be opened."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string box = plat::ErrorBoxText(c.text, c.columns);
        EXPECT_EQ(box, c.box);
        size_t start = 0;
        for (size_t end = box.find(u'\n'); start != std::u16string::npos; end = box.find(u'\n', start)) {
            EXPECT_LE((end == std::u16string::npos ? box.size() : end) - start, c.columns);
            start = end == std::u16string::npos ? end : end + 1;
        }
    }
    EXPECT_EQ(plat::ErrorBoxText(startFailure), plat::ErrorBoxText(startFailure, plat::kErrorBoxColumns));
}

TEST(MessageWords, ButtonWordHasTheHeldButtonsAndKeys) {
    struct Case {
        uint32_t modifiers;
        uint32_t word;
    } cases[] = {
        {0, 0},
        {plat::kHeldLeftButton, 0x1},
        {plat::kHeldRightButton, 0x2},
        {plat::kModifierShift, 0x4},
        {plat::kModifierControl, 0x8},
        {plat::kHeldMiddleButton, 0x10},
        {plat::kModifierAlt, 0},
        {plat::kHeldLeftButton | plat::kHeldRightButton | plat::kHeldMiddleButton | plat::kModifierShift |
             plat::kModifierControl | plat::kModifierAlt,
         0x1F},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::MouseButtonWord(c.modifiers), c.word) << c.modifiers;
}

TEST(MessageWords, RepeatIsBit14OfTheKeyFlags) {
    plat::Message message;
    message.kind = plat::MessageKind::KeyDown;
    EXPECT_EQ(plat::KeyFlagsWord(message), 0u);
    message.repeat = true;
    EXPECT_EQ(plat::KeyFlagsWord(message), 0x4000u);
}

TEST(Window, KeepsItsSmallestClientSize) {
    ASSERT_TRUE(kv3test::kHeadless);
    auto window = plat::Window::Create({u"w", 1366, 768, plat::kStyleOverlappedWindow, nullptr});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->MinimumClientWidth(), 0);
    window->SetMinimumClientSize(1024, -5);
    EXPECT_EQ(window->MinimumClientWidth(), 1024);
    EXPECT_EQ(window->MinimumClientHeight(), 0);
}

}  // namespace
