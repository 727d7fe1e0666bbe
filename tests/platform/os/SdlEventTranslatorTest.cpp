/*
 * Feeds hand-built SDL events to SdlEventTranslator and checks the messages it appends for each.
 * Apart from the key table, which calls VirtualKey directly, the tests go through the fixture's
 * Translate, which passes the current window and returns the messages of one event, possibly none.
 * The translator lives for the whole test, so an earlier event can shape a later one, as when a
 * wheel event takes its position from the last motion. The window supplies the picture fit and the
 * client size where the event itself has none.
 */
#include "platform/os/SdlEventTranslator.h"

#include "platform/os/Window.h"
#include "tests/platform/os/Headless.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace plat {
namespace {

class SdlEventTranslatorTest : public testing::Test {
protected:
    void SetUp() override {
        // A null procedure is enough, because the messages are read from the returned vector and
        // not dispatched.
        window = Window::Create({u"Test", 320, 200, kStylePopup, nullptr});
        ASSERT_TRUE(window);
    }

    // A fresh vector for each call keeps the messages of one event apart, while the translator's
    // own state carries on between calls.
    std::vector<Message> Translate(const SDL_Event& event) {
        std::vector<Message> out;
        translator.Translate(event, window.get(), &out);
        return out;
    }

    // The event is zeroed first, so its state field stays 0 for presses and releases alike and
    // only the type tells them apart.
    static SDL_Event Button(Uint32 type, Uint8 button, Uint8 clicks, Sint32 x, Sint32 y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.clicks = clicks;
        event.button.x = x;
        event.button.y = y;
        return event;
    }

    // The scancode stays 0, so the translation has to work from the keycode.
    static SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        event.key.repeat = repeat;
        return event;
    }

    // Events without data leave a and b at 0, so a size expected from them must come from the
    // window.
    static SDL_Event WindowEvent(Uint8 which, Sint32 a = 0, Sint32 b = 0) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = which;
        event.window.data1 = a;
        event.window.data2 = b;
        return event;
    }

    std::unique_ptr<Window> window;
    SdlEventTranslator translator;
};

// A window showing a 1366 x 768 picture (the back buffer) fits it in
// proportion whatever its size, and mouse positions come in picture pixels:
// the shown rectangle's corners are the picture's, a point on a bar lies
// outside the picture.
TEST_F(SdlEventTranslatorTest, MousePositionsComeInPicturePixelsOfTheFittedPicture) {
    struct Case {
        int32_t width, height;
        // The expected picture rectangle in window pixels. In a 1024 x 768 window the width is the
        // limit: 768 x 1024 / 1366 is about 576 rows, which leaves 192 for two bars of 96, hence
        // top 96 and bottom 672. In the 2560 x 1080 window the height is the limit and the bars
        // are at the sides.
        ScreenRect shown;
    } cases[] = {
        {1024, 768, {0, 96, 1024, 672}},    {1280, 720, {0, 0, 1280, 720}},     {1366, 768, {0, 0, 1366, 768}},
        {1920, 1080, {0, 0, 1920, 1079}},   {2560, 1080, {319, 0, 2240, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The window is replaced while the translator stays, so positions must follow the window
        // passed in and not an earlier one's fit.
        window = Window::Create({u"Test", c.width, c.height, kStylePopup, nullptr});
        ASSERT_TRUE(window);
        window->SetPictureSize(1366, 768);
        EXPECT_EQ(window->ClientFit().Shown(), c.shown);
        struct Point {
            int32_t x, y, pictureX, pictureY;
        } points[] = {{c.shown.left, c.shown.top, 0, 0},
                      {c.shown.right, c.shown.bottom, 1366, 768},
                      {(c.shown.left + c.shown.right) / 2, (c.shown.top + c.shown.bottom) / 2, 683, 384}};
        for (const Point& p : points) {
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            motion.motion.x = p.x;
            motion.motion.y = p.y;
            const std::vector<Message> moved = Translate(motion);
            ASSERT_EQ(moved.size(), 1u);
            // One picture pixel of slack allows for rounding, as a window pixel at width 1024
            // spans about 1.33 picture pixels. The press at the same point gets no slack, so moves
            // and clicks cannot disagree about the spot.
            EXPECT_NEAR(moved[0].x, p.pictureX, 1) << p.x;
            EXPECT_NEAR(moved[0].y, p.pictureY, 1) << p.y;
            const std::vector<Message> pressed = Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, p.x, p.y));
            ASSERT_EQ(pressed.size(), 1u);
            EXPECT_EQ(pressed[0].x, moved[0].x);
            EXPECT_EQ(pressed[0].y, moved[0].y);
        }
        // Only the 1024 x 768 case has a bar at the top. Row 10 lies above the picture's first row
        // at 96, so y comes out at about (10 - 96) x 1.33 = -115 and is not clamped to 0.
        if (c.shown.top > 0) {
            const std::vector<Message> onBar = Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 10, 10));
            ASSERT_EQ(onBar.size(), 1u);
            EXPECT_LT(onBar[0].y, 0);
        }
    }
    // Before the drawing layer names a picture, positions stay in client units.
    window = Window::Create({u"Test", 640, 480, kStylePopup, nullptr});
    const std::vector<Message> plain = Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 600, 400));
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].x, 600);
    EXPECT_EQ(plain[0].y, 400);
}

TEST_F(SdlEventTranslatorTest, MouseMessagesCarryPositionButtonAndHeldButtons) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 12;
    motion.motion.y = 34;
    auto out = Translate(motion);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, MessageKind::MouseMove);
    EXPECT_EQ(out[0].window, window.get());
    EXPECT_EQ(out[0].x, 12);
    EXPECT_EQ(out[0].y, 34);

    out = Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 15, 16));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, MessageKind::ButtonDown);
    EXPECT_EQ(out[0].button, MouseButton::Left);
    EXPECT_EQ(out[0].x, 15);
    // Masked, because other modifier bits are not the concern here. A press already counts its own
    // button as held, and the release below no longer does.
    EXPECT_EQ(out[0].modifiers & kHeldLeftButton, kHeldLeftButton);

    out = Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 15, 16));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, MessageKind::ButtonUp);
    EXPECT_EQ(out[0].modifiers & kHeldLeftButton, 0u);
}

TEST_F(SdlEventTranslatorTest, SecondPressOfADoubleClickBecomesDoubleClick) {
    // SDL numbers the presses of a quick run 1, 2, 3, 4. Even ones become double clicks and odd
    // ones plain presses, so a third press starts a new pair.
    const struct {
        Uint8 clicks;
        MessageKind kind;
    } cases[] = {{1, MessageKind::ButtonDown}, {2, MessageKind::DoubleClick}, {3, MessageKind::ButtonDown},
                 {4, MessageKind::DoubleClick}};
    for (const auto& c : cases) {
        const auto out = Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, c.clicks, 1, 2));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].kind, c.kind) << "clicks " << int(c.clicks);
        EXPECT_EQ(out[0].button, MouseButton::Right);
    }
}

TEST_F(SdlEventTranslatorTest, WheelCountsNotchesAtTheLastMousePosition) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 40;
    motion.motion.y = 50;
    // The result is not needed: the motion is sent so that the translator has a position to give
    // the wheel messages.
    Translate(motion);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    auto out = Translate(wheel);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, MessageKind::Wheel);
    // Two notches come as one message with twice the delta, not as two messages.
    EXPECT_EQ(out[0].wheelDelta, -2 * kWheelNotch);
    EXPECT_EQ(out[0].x, 40);
    EXPECT_EQ(out[0].y, 50);

    // SDL reports flipped scrolling with the opposite sign, so the translator turns it back: y is
    // still -2 and the delta becomes +2 notches.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    out = Translate(wheel);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].wheelDelta, 2 * kWheelNotch);

    // Horizontal motion alone has no vertical notch to report, so no message comes out, not even
    // one with a delta of 0.
    wheel.wheel.y = 0;
    wheel.wheel.x = 1;
    EXPECT_TRUE(Translate(wheel).empty());
}

TEST_F(SdlEventTranslatorTest, KeysBecomeVirtualKeysAndControlKeysAlsoTypeACharacter) {
    // SDL names the key by its lower-case letter, while the message carries 'A' and tells of Shift
    // in the modifiers. No Char follows, since typed letters arrive through SDL_TEXTINPUT.
    auto out = Translate(Key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, MessageKind::KeyDown);
    EXPECT_EQ(out[0].key, uint32_t{'A'});
    EXPECT_EQ(out[0].modifiers & kModifierShift, kModifierShift);

    // SDL sends no text input for Backspace, so the key press itself has to add the Char, after
    // its KeyDown. The final argument marks an automatic repeat.
    out = Translate(Key(SDL_KEYDOWN, SDLK_BACKSPACE, KMOD_NONE, 1));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].key, Key::Back);
    EXPECT_TRUE(out[0].repeat);
    EXPECT_EQ(out[1].kind, MessageKind::Char);
    EXPECT_EQ(out[1].character, u'\b');

    out = Translate(Key(SDL_KEYUP, SDLK_RETURN));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, MessageKind::KeyUp);
    EXPECT_EQ(out[0].key, Key::Return);
}

TEST_F(SdlEventTranslatorTest, VirtualKeyTable) {
    const struct {
        SDL_Keycode sdl;
        // The ranges are tried at their far ends: F12 is F1 + 11 and keypad 9 is Numpad0 + 9. The
        // right Alt key gives the plain Alt code, and a key without a code gives 0.
        uint32_t key;
    } cases[] = {{SDLK_z, 'Z'},           {SDLK_7, '7'},          {SDLK_F1, Key::F1},
                 {SDLK_F12, Key::F1 + 11}, {SDLK_ESCAPE, Key::Escape}, {SDLK_LEFT, Key::Left},
                 {SDLK_KP_0, Key::Numpad0}, {SDLK_KP_9, Key::Numpad0 + 9}, {SDLK_RALT, Key::Alt},
                 {SDLK_DELETE, Key::Delete}, {SDLK_MENU, 0}};
    for (const auto& c : cases) EXPECT_EQ(SdlEventTranslator::VirtualKey(c.sdl), c.key) << c.sdl;
}

TEST_F(SdlEventTranslatorTest, TypedTextBecomesOneCharPerUtf16Unit) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "\xC3\xA9\xF0\x9F\x99\x82");  // e-acute, then a character beyond 16 bits
    const auto out = Translate(text);
    // The bytes C3 A9 give one unit, 00E9. The bytes F0 9F 99 82 give 1F642, which needs a
    // surrogate pair: less 10000 it is F642, whose upper ten bits 3D make D83D and whose lower ten
    // bits 242 make DE42.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].character, u'\u00E9');
    EXPECT_EQ(out[1].character, char16_t{0xD83D});
    EXPECT_EQ(out[2].character, char16_t{0xDE42});
    for (const Message& m : out) EXPECT_EQ(m.kind, MessageKind::Char);
}

TEST_F(SdlEventTranslatorTest, WindowEvents) {
    auto out = Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, MessageKind::Activate);
    EXPECT_FALSE(out[0].active);

    out = Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].active);

    out = Translate(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, MessageKind::Size);
    EXPECT_EQ(out[0].sizeKind, SizeKind::Restored);
    EXPECT_EQ(out[0].x, 800);
    EXPECT_EQ(out[0].y, 600);

    out = Translate(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    ASSERT_EQ(out.size(), 1u);
    // The size is sent as 0 here, and sizeKind tells this apart from an ordinary resize.
    EXPECT_EQ(out[0].sizeKind, SizeKind::Minimized);
    EXPECT_EQ(out[0].x, 0);

    // This event carries no size, so the window's own is used. It is still 320 x 200, because
    // translating the 800 x 600 event above did not resize the window.
    out = Translate(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, 320);
    EXPECT_EQ(out[0].y, 200);

    out = Translate(WindowEvent(SDL_WINDOWEVENT_MOVED, 5, 6));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, MessageKind::Move);
    EXPECT_EQ(out[0].x, 5);

    // Shown: the client size it shows at.
    out = Translate(WindowEvent(SDL_WINDOWEVENT_SHOWN));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, MessageKind::Show);
    EXPECT_EQ(out[0].x, 320);
    EXPECT_EQ(out[0].y, 200);

    out = Translate(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, MessageKind::Close);

    // A quit of the whole application becomes the same Close message as the window's own, not a
    // MessageKind::Quit.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    out = Translate(quit);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, MessageKind::Close);

    EXPECT_TRUE(Translate(WindowEvent(SDL_WINDOWEVENT_EXPOSED)).empty());
}

}  // namespace
}  // namespace plat
