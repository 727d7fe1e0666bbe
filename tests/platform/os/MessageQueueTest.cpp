/*
 * Checks the order in which messages leave the queue, how a quit request waits behind posted
 * messages, and which messages reach a window procedure. PostMessage and PeekMessage are judged by
 * the message peeked, DispatchMessage by what the fixture's window procedure appended to received.
 * The queue is reached through free functions and outlives a test, so the fixture clears it on
 * both sides.
 */
#include "platform/os/MessageQueue.h"

#include "platform/os/Window.h"
#include "tests/platform/os/Headless.h"

#include <gtest/gtest.h>

#include <vector>

namespace plat {
namespace {

class MessageQueueTest : public testing::Test {
protected:
    void SetUp() override {
        // Cleared before the window is made, so the tests also rely on the creation of this hidden
        // popup posting nothing.
        ClearMessageQueue();
        window = Window::Create({u"Test", 64, 64, kStylePopup,
                                 [this](const Message& message) { received.push_back(message); }});
        ASSERT_TRUE(window);
    }
    void TearDown() override { ClearMessageQueue(); }

    Message UserMessage(uint32_t code) {
        Message message;
        message.kind = MessageKind::User;
        message.window = window.get();
        message.userCode = code;
        return message;
    }

    std::unique_ptr<Window> window;
    std::vector<Message> received;
};

TEST_F(MessageQueueTest, MessagesComeOutInTheOrderPosted) {
    PostMessage(UserMessage(1));
    PostMessage(UserMessage(2));
    Message message;
    ASSERT_TRUE(PeekMessage(&message));
    EXPECT_EQ(message.userCode, 1u);
    ASSERT_TRUE(PeekMessage(&message));
    EXPECT_EQ(message.userCode, 2u);
    EXPECT_FALSE(PeekMessage(&message));
}

TEST_F(MessageQueueTest, QuitComesAfterEverythingPostedAndOnlyOnce) {
    PostQuitMessage(7);
    // Posted after the quit request, yet it must come out first. Taking the quit uses it up, so
    // the last peek finds nothing.
    PostMessage(UserMessage(1));
    Message message;
    ASSERT_TRUE(PeekMessage(&message));
    EXPECT_EQ(message.kind, MessageKind::User);
    ASSERT_TRUE(PeekMessage(&message));
    EXPECT_EQ(message.kind, MessageKind::Quit);
    EXPECT_EQ(message.exitCode, 7);
    EXPECT_FALSE(PeekMessage(&message));
}

TEST_F(MessageQueueTest, QuitPostedAgainIsSeenByTheNextLoop) {
    // A loop waiting for something else meets the quit, posts it again and
    // returns; the main loop then finds it.
    PostQuitMessage(3);
    Message message;
    ASSERT_TRUE(PeekMessage(&message));
    ASSERT_EQ(message.kind, MessageKind::Quit);
    PostQuitMessage(message.exitCode);
    ASSERT_TRUE(PeekMessage(&message));
    EXPECT_EQ(message.kind, MessageKind::Quit);
    EXPECT_EQ(message.exitCode, 3);
}

TEST_F(MessageQueueTest, PostingAQuitRecordIsAQuitRequest) {
    Message quit;
    quit.kind = MessageKind::Quit;
    quit.exitCode = 5;
    // A Quit record does not keep its place in the queue: posted ahead of user message 1, it still
    // comes out behind it.
    PostMessage(quit);
    PostMessage(UserMessage(1));
    Message message;
    ASSERT_TRUE(PeekMessage(&message));
    EXPECT_EQ(message.kind, MessageKind::User);
    ASSERT_TRUE(PeekMessage(&message));
    EXPECT_EQ(message.exitCode, 5);
}

TEST_F(MessageQueueTest, DispatchRunsTheWindowProcedureOfLiveWindowsOnly) {
    DispatchMessage(UserMessage(9));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].userCode, 9u);

    Message quit;
    quit.kind = MessageKind::Quit;
    quit.window = window.get();
    DispatchMessage(quit);
    EXPECT_EQ(received.size(), 1u);

    // Built while the window lives, because UserMessage reads window.get(). After the reset its
    // pointer dangles, and DispatchMessage must drop it without running the procedure.
    const Message stale = UserMessage(10);
    window.reset();
    DispatchMessage(stale);
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(MessageQueueTest, ClearDropsMessagesAndThePendingQuit) {
    PostMessage(UserMessage(1));
    PostQuitMessage(0);
    ClearMessageQueue();
    Message message;
    EXPECT_FALSE(PeekMessage(&message));
}

}  // namespace
}  // namespace plat
