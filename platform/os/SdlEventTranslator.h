#pragma once
// Internal to the platform layer: includes SDL.
#include "platform/os/Message.h"

#include <SDL.h>

#include <vector>

namespace plat {

// Turns SDL events into window messages. It remembers the last mouse
// position (wheel messages carry it) and makes a Char message for the keys
// that type a control character (backspace, tab, return, escape), as text
// input does not report them.
class SdlEventTranslator {
public:
    // Appends the messages for one event aimed at `window` (the caller finds
    // it from the event's window id) to `out`.
    void Translate(const SDL_Event& event, Window* window, std::vector<Message>* out);

    // The virtual key code of an SDL key, 0 for keys without one.
    static uint32_t VirtualKey(SDL_Keycode key);

private:
    void TranslateWindowEvent(const SDL_WindowEvent& event, Window* window, std::vector<Message>* out);
    void TranslateKey(const SDL_KeyboardEvent& event, Window* window, std::vector<Message>* out);
    void TranslateText(const char* utf8, Window* window, std::vector<Message>* out);
    Message Make(MessageKind kind, Window* window) const;
    // Remembers a mouse position given in the window's client units as a
    // position in the pixels of the picture the window shows.
    void SetMouse(const Window* window, int32_t x, int32_t y);

    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
    uint32_t m_buttons = 0;
    uint32_t m_keyModifiers = 0;
};

}  // namespace plat
