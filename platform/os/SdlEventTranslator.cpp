/*
 * Turns SDL events into window messages, appending none, one or several for each event. Translate
 * picks the handler by event type, and Make starts each message with the state kept between
 * events: the last mouse position in picture pixels, the held mouse buttons and the key modifiers.
 * That state has to be updated before Make is called, or the message carries the values from
 * before the event. Messages whose x and y mean something other than the mouse position overwrite
 * them afterwards.
 */
#include "platform/os/SdlEventTranslator.h"

#include "platform/os/Text.h"
#include "platform/os/Window.h"

#include <cmath>

namespace plat {
namespace {

// Buttons beyond these three give None, which makes Translate drop the event.
MouseButton ButtonOf(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return MouseButton::None;
    }
}

uint32_t HeldBit(MouseButton button) {
    switch (button) {
    case MouseButton::Left: return kHeldLeftButton;
    case MouseButton::Right: return kHeldRightButton;
    case MouseButton::Middle: return kHeldMiddleButton;
    default: return 0;
    }
}

uint32_t ModifiersOf(uint16_t mod) {
    uint32_t bits = 0;
    // Each KMOD mask covers the left and the right key, so either one sets the bit.
    if (mod & KMOD_SHIFT) bits |= kModifierShift;
    if (mod & KMOD_CTRL) bits |= kModifierControl;
    if (mod & KMOD_ALT) bits |= kModifierAlt;
    return bits;
}

// Control characters typed by keys that text input leaves out.
char16_t ControlCharacter(uint32_t key) {
    switch (key) {
    case Key::Back: return u'\b';
    case Key::Tab: return u'\t';
    case Key::Return: return u'\r';
    case Key::Escape: return 0x1B;
    default: return 0;
    }
}

}  // namespace

// Returns 0 for a key without a code here, and TranslateKey then makes no message. The range tests
// rely on SDL numbering these keys in sequence: SDLK_c is two past SDLK_a and gives 'C'.
uint32_t SdlEventTranslator::VirtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return Key::F1 + static_cast<uint32_t>(key - SDLK_F1);
    // SDL numbers keypad 0 after keypad 9, so it cannot share this range and has its own case
    // below. Keypad 1 gives 0x61.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return Key::Numpad0 + 1 + static_cast<uint32_t>(key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE: return Key::Back;
    case SDLK_TAB: return Key::Tab;
    // Keypad Enter and the main Return key become one code, as do the left and right Shift,
    // Control and Alt keys below.
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return Key::Shift;
    case SDLK_LCTRL: case SDLK_RCTRL: return Key::Control;
    case SDLK_LALT: case SDLK_RALT: return Key::Alt;
    case SDLK_PAUSE: return Key::Pause;
    case SDLK_CAPSLOCK: return Key::CapsLock;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_END: return Key::End;
    case SDLK_HOME: return Key::Home;
    case SDLK_LEFT: return Key::Left;
    case SDLK_UP: return Key::Up;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_DOWN: return Key::Down;
    case SDLK_PRINTSCREEN: return Key::PrintScreen;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_KP_0: return Key::Numpad0;
    case SDLK_KP_MULTIPLY: return Key::Multiply;
    case SDLK_KP_PLUS: return Key::Add;
    case SDLK_KP_MINUS: return Key::Subtract;
    case SDLK_KP_PERIOD: return Key::Decimal;
    case SDLK_KP_DIVIDE: return Key::Divide;
    case SDLK_NUMLOCKCLEAR: return Key::NumLock;
    case SDLK_SCROLLLOCK: return Key::ScrollLock;
    default: return 0;
    }
}

// The one place where the window's mouse positions become picture pixels.
void SdlEventTranslator::SetMouse(const Window* window, int32_t x, int32_t y) {
    m_mouseX = x;
    m_mouseY = y;
    // Without a window there is no fit to apply, so the position stays as SDL gave it.
    if (window == nullptr) return;
    const PictureFit fit = window->ClientFit();
    // floor keeps points just outside the picture outside: -0.5 becomes -1, where a plain cast
    // would give 0, the first column. A point over the bars therefore comes out negative, or at or
    // beyond the picture's size.
    m_mouseX = static_cast<int32_t>(std::floor(fit.AreaToPictureX(static_cast<float>(x))));
    m_mouseY = static_cast<int32_t>(std::floor(fit.AreaToPictureY(static_cast<float>(y))));
}

Message SdlEventTranslator::Make(MessageKind kind, Window* window) const {
    Message message;
    message.kind = kind;
    message.window = window;
    message.x = m_mouseX;
    message.y = m_mouseY;
    // Key modifiers use bits 0x01 to 0x04 and held buttons 0x10 to 0x40, so the two sets combine
    // without overlap: Shift with the left button held gives 0x11.
    message.modifiers = m_keyModifiers | m_buttons;
    return message;
}

void SdlEventTranslator::Translate(const SDL_Event& event, Window* window, std::vector<Message>* out) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        SetMouse(window, event.motion.x, event.motion.y);
        out->push_back(Make(MessageKind::MouseMove, window));
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const MouseButton button = ButtonOf(event.button.button);
        // Leaves before SetMouse, so an ignored button changes neither the mouse position nor the
        // held bits.
        if (button == MouseButton::None) return;
        SetMouse(window, event.button.x, event.button.y);
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        MessageKind kind = MessageKind::ButtonUp;
        // SDL counts presses made in quick succession, and each even one is the second of a pair:
        // four fast presses give ButtonDown, DoubleClick, ButtonDown, DoubleClick.
        if (down) kind = (event.button.clicks % 2 == 0) ? MessageKind::DoubleClick : MessageKind::ButtonDown;
        // The held bits tell the state after the change.
        if (down) {
            m_buttons |= HeldBit(button);
        } else {
            m_buttons &= ~HeldBit(button);
        }
        Message message = Make(kind, window);
        message.button = button;
        out->push_back(message);
        return;
    }
    case SDL_MOUSEWHEEL: {
        // A purely sideways scroll has y 0 and makes no message.
        if (event.wheel.y == 0) return;
        // SDL reverses the sign when the direction is flipped, so it is turned back here: a
        // flipped -2 becomes 2 notches, a wheelDelta of 240.
        const int32_t notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        // The position is the one from the last motion or button event, as none is read from the
        // wheel event.
        Message message = Make(MessageKind::Wheel, window);
        message.wheelDelta = notches * kWheelNotch;
        out->push_back(message);
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, window, out);
        return;
    case SDL_TEXTINPUT:
        TranslateText(event.text.text, window, out);
        return;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window, window, out);
        return;
    case SDL_QUIT:
        // An outside quit becomes a Close for the given window, not a Quit message; PumpSdlEvents
        // calls this once for each live window.
        out->push_back(Make(MessageKind::Close, window));
        return;
    default:
        return;
    }
}

void SdlEventTranslator::TranslateKey(const SDL_KeyboardEvent& event, Window* window, std::vector<Message>* out) {
    // Stored before the key is looked up, so that even a key without a code refreshes the
    // modifiers that later mouse messages carry.
    m_keyModifiers = ModifiersOf(event.keysym.mod);
    const uint32_t key = VirtualKey(event.keysym.sym);
    if (key == 0) return;
    const bool down = event.type == SDL_KEYDOWN;
    Message message = Make(down ? MessageKind::KeyDown : MessageKind::KeyUp, window);
    message.key = key;
    message.repeat = event.repeat != 0;
    out->push_back(message);
    const char16_t control = ControlCharacter(key);
    // Pressing Return thus queues KeyDown and then Char '\r', and each auto-repeat queues the pair
    // again. Releasing it queues KeyUp alone.
    if (!down || control == 0) return;
    Message typed = Make(MessageKind::Char, window);
    typed.character = control;
    typed.repeat = message.repeat;
    out->push_back(typed);
}

void SdlEventTranslator::TranslateText(const char* utf8, Window* window, std::vector<Message>* out) {
    // One message per UTF-16 unit, so a character above U+FFFF arrives as two Char messages, high
    // surrogate first: U+1F600 gives 0xD83D and then 0xDE00.
    for (char16_t unit : Utf8ToUtf16(utf8)) {
        Message message = Make(MessageKind::Char, window);
        message.character = unit;
        out->push_back(message);
    }
}

void SdlEventTranslator::TranslateWindowEvent(const SDL_WindowEvent& event, Window* window,
                                              std::vector<Message>* out) {
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        Message message = Make(MessageKind::Activate, window);
        message.active = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        out->push_back(message);
        return;
    }
    case SDL_WINDOWEVENT_CLOSE:
        out->push_back(Make(MessageKind::Close, window));
        return;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
        Message message = Make(MessageKind::Size, window);
        message.sizeKind = event.event == SDL_WINDOWEVENT_MINIMIZED   ? SizeKind::Minimized
                           : event.event == SDL_WINDOWEVENT_MAXIMIZED ? SizeKind::Maximized
                                                                      : SizeKind::Restored;
        // A minimised window has no client area; the others report it.
        message.x = 0;
        message.y = 0;
        // Only the size-changed event carries the new size in its data. The maximised and restored
        // events do not, so the window is asked, and without a window the size stays 0 by 0.
        if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            message.x = event.data1;
            message.y = event.data2;
        } else if (event.event != SDL_WINDOWEVENT_MINIMIZED && window != nullptr) {
            message.x = window->ClientWidth();
            message.y = window->ClientHeight();
        }
        out->push_back(message);
        return;
    }
    case SDL_WINDOWEVENT_SHOWN: {
        Message message = Make(MessageKind::Show, window);
        // The shown event carries no size either, and the mouse position that Make put in x and y
        // must not be taken for one.
        message.x = window != nullptr ? window->ClientWidth() : 0;
        message.y = window != nullptr ? window->ClientHeight() : 0;
        out->push_back(message);
        return;
    }
    case SDL_WINDOWEVENT_MOVED: {
        Message message = Make(MessageKind::Move, window);
        // For a move, data1 and data2 hold the window's new screen position, which is passed on
        // without going through the picture fit.
        message.x = event.data1;
        message.y = event.data2;
        out->push_back(message);
        return;
    }
    // Other window events, such as the pointer entering or leaving, make no message.
    default:
        return;
    }
}

}  // namespace plat
