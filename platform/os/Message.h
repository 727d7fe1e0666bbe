#pragma once
#include <cstdint>

namespace plat {

class Window;

enum class MessageKind {
    None,
    MouseMove,    // x, y
    ButtonDown,   // button, x, y
    ButtonUp,     // button, x, y
    DoubleClick,  // button, x, y: the second press of a double click, in place of its ButtonDown
    Wheel,        // wheelDelta, x, y
    KeyDown,      // key, repeat
    KeyUp,        // key
    Char,         // character: one UTF-16 unit of typed text
    Activate,     // active: the window gained (true) or lost (false) the keyboard focus
    Close,        // the user asked to close the window
    Size,         // sizeKind, x = client width, y = client height
    Move,         // x, y = screen position of the client area
    Show,         // x = client width, y = client height: the window became visible
    Quit,         // exitCode; never dispatched to a window
    User,         // userCode, userValue: posted by the program itself
};

enum class MouseButton { None, Left, Right, Middle };

enum class SizeKind { Restored, Minimized, Maximized };

// Bits of Message::modifiers: keys and mouse buttons held when the message
// was made.
constexpr uint32_t kModifierShift = 0x01;
constexpr uint32_t kModifierControl = 0x02;
constexpr uint32_t kModifierAlt = 0x04;
constexpr uint32_t kHeldLeftButton = 0x10;
constexpr uint32_t kHeldRightButton = 0x20;
constexpr uint32_t kHeldMiddleButton = 0x40;

// One notch of the mouse wheel.
constexpr int32_t kWheelNotch = 120;

// Virtual key codes carried by key messages. Letters and digits are their
// upper-case ASCII codes ('A' to 'Z', '0' to '9').
namespace Key {
constexpr uint32_t Back = 0x08;
constexpr uint32_t Tab = 0x09;
constexpr uint32_t Return = 0x0D;
constexpr uint32_t Shift = 0x10;
constexpr uint32_t Control = 0x11;
constexpr uint32_t Alt = 0x12;
constexpr uint32_t Pause = 0x13;
constexpr uint32_t CapsLock = 0x14;
constexpr uint32_t Escape = 0x1B;
constexpr uint32_t Space = 0x20;
constexpr uint32_t PageUp = 0x21;
constexpr uint32_t PageDown = 0x22;
constexpr uint32_t End = 0x23;
constexpr uint32_t Home = 0x24;
constexpr uint32_t Left = 0x25;
constexpr uint32_t Up = 0x26;
constexpr uint32_t Right = 0x27;
constexpr uint32_t Down = 0x28;
constexpr uint32_t PrintScreen = 0x2C;
constexpr uint32_t Insert = 0x2D;
constexpr uint32_t Delete = 0x2E;
constexpr uint32_t Numpad0 = 0x60;  // to Numpad9 = 0x69
constexpr uint32_t Multiply = 0x6A;
constexpr uint32_t Add = 0x6B;
constexpr uint32_t Subtract = 0x6D;
constexpr uint32_t Decimal = 0x6E;
constexpr uint32_t Divide = 0x6F;
constexpr uint32_t F1 = 0x70;  // to F12 = 0x7B
constexpr uint32_t NumLock = 0x90;
constexpr uint32_t ScrollLock = 0x91;
}  // namespace Key

// One window message. Only the fields named beside its kind mean anything.
struct Message {
    MessageKind kind = MessageKind::None;
    Window* window = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    MouseButton button = MouseButton::None;
    int32_t wheelDelta = 0;  // kWheelNotch per notch, positive away from the user
    uint32_t key = 0;
    bool repeat = false;
    char16_t character = 0;
    uint32_t modifiers = 0;
    bool active = false;
    SizeKind sizeKind = SizeKind::Restored;
    int32_t exitCode = 0;
    uint32_t userCode = 0;
    int64_t userValue = 0;
};

}  // namespace plat
