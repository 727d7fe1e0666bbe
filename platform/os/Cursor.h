#pragma once
#include <cstdint>
#include <memory>

#include "platform/os/CursorFile.h"

namespace plat {

enum class SystemCursor { Arrow, Hand };

// A mouse cursor image made with SDL: a colour cursor from pixels or one of
// the system's own, and the state of the cursor over the game's window (the
// current image and the display counter). Cursors exist only with a display
// (HasDisplay): without one every Create answers null and SDL is never
// called, while the state is still kept. Window thread only.
class Cursor {
public:
    // From 0xAARRGGBB pixels, rows from the top (straight alpha). A hot spot
    // outside the image is moved to its nearest pixel. Null without a
    // display, for no pixels, a side of 0 or above kMaxCursorSide, or when
    // SDL refuses.
    static std::unique_ptr<Cursor> CreateFromPixels(const uint32_t* pixels, uint32_t width, uint32_t height,
                                                    int32_t hotSpotX, int32_t hotSpotY);
    // From one frame of a cursor file.
    static std::unique_ptr<Cursor> CreateFromFrame(const CursorFrame& frame);
    // Null without a display or when the system has no such cursor.
    static std::unique_ptr<Cursor> CreateSystem(SystemCursor kind);

    // The cursor shown over the window, not owned: it stays current until it
    // is replaced or destroyed. Null shows no cursor image at all. Returns
    // the previous one.
    static const Cursor* SetCurrent(const Cursor* cursor);
    static const Cursor* GetCurrent();
    // The display counter: showing raises it, hiding lowers it, and the
    // cursor shows while it is 0 or more (it starts at 0). Returns the new
    // value.
    static int32_t Show(bool show);
    // Whether the counter lets the cursor show.
    static bool IsShowing();

    // A cursor that is current when it goes leaves none current.
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The image size; 0 for a system cursor.
    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }

private:
    Cursor(void* sdlCursor, uint32_t width, uint32_t height)
        : m_sdl(sdlCursor), m_width(width), m_height(height) {}

    // Puts SDL in step with the current cursor and the counter.
    static void Apply();

    void* m_sdl;  // SDL_Cursor
    uint32_t m_width;
    uint32_t m_height;
};

}  // namespace plat
