/*
 * Creates SDL cursors and keeps one process-wide state: the current cursor and the display
 * counter. SetCurrent and Show change that state and then call Apply, which passes both to SDL.
 * The state holds a plain pointer, so ownership stays with the holder of the unique_ptr.
 */
#include "platform/os/Cursor.h"

#include <SDL.h>

#include <algorithm>

#include "platform/os/Display.h"

namespace plat {
namespace {

struct CursorState {
    const Cursor* current = nullptr;
    int32_t counter = 0;
};

CursorState& State() {
    static CursorState state;
    return state;
}

SDL_Cursor* Sdl(void* handle) { return static_cast<SDL_Cursor*>(handle); }

// The side must be at least 1, or the clamp's upper limit would fall below its lower one. For a
// side of 32, 40 becomes 31 and -3 becomes 0.
int32_t ClampToImage(int32_t value, uint32_t side) {
    return std::clamp(value, 0, static_cast<int32_t>(side) - 1);
}

}  // namespace

std::unique_ptr<Cursor> Cursor::CreateFromPixels(const uint32_t* pixels, uint32_t width, uint32_t height,
                                                 int32_t hotSpotX, int32_t hotSpotY) {
    if (!pixels || width == 0 || height == 0 || width > kMaxCursorSide || height > kMaxCursorSide) return nullptr;
    if (!HasDisplay()) return nullptr;
    // SDL reads the pixels only while the cursor is made; it keeps a copy.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), static_cast<int>(width), static_cast<int>(height), 32,
        static_cast<int>(width * 4), SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_Cursor* cursor =
        SDL_CreateColorCursor(surface, ClampToImage(hotSpotX, width), ClampToImage(hotSpotY, height));
    // Freed before the result is tested, so a refused cursor does not leak the surface. The
    // caller's pixels are only wrapped by it and stay untouched.
    SDL_FreeSurface(surface);
    if (!cursor) return nullptr;
    return std::unique_ptr<Cursor>(new Cursor(cursor, width, height));
}

std::unique_ptr<Cursor> Cursor::CreateFromFrame(const CursorFrame& frame) {
    // CreateFromPixels gets a bare pointer and cannot tell how many pixels lie behind it, so the
    // count is checked here.
    if (frame.pixels.size() != size_t{frame.width} * frame.height) return nullptr;
    return CreateFromPixels(frame.pixels.data(), frame.width, frame.height, frame.hotSpotX, frame.hotSpotY);
}

std::unique_ptr<Cursor> Cursor::CreateSystem(SystemCursor kind) {
    if (!HasDisplay()) return nullptr;
    const SDL_SystemCursor id = kind == SystemCursor::Hand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW;
    SDL_Cursor* cursor = SDL_CreateSystemCursor(id);
    if (!cursor) return nullptr;
    return std::unique_ptr<Cursor>(new Cursor(cursor, 0, 0));
}

Cursor::~Cursor() {
    // Must come before the cursor is freed, so that neither the state nor SDL goes on showing it.
    if (State().current == this) SetCurrent(nullptr);
    SDL_FreeCursor(Sdl(m_sdl));
}

const Cursor* Cursor::SetCurrent(const Cursor* cursor) {
    const Cursor* previous = State().current;
    State().current = cursor;
    Apply();
    return previous;
}

const Cursor* Cursor::GetCurrent() { return State().current; }

int32_t Cursor::Show(bool show) {
    // Calls nest: two hides take 0 to -2, and it takes two shows to make the cursor visible again.
    State().counter += show ? 1 : -1;
    Apply();
    return State().counter;
}

bool Cursor::IsShowing() { return State().counter >= 0; }

void Cursor::Apply() {
    if (!HasDisplay()) return;
    const Cursor* current = State().current;
    if (current) SDL_SetCursor(Sdl(current->m_sdl));
    SDL_ShowCursor(current && IsShowing() ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace plat
