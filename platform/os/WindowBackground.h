#pragma once

namespace plat {

// Gives the SDL window (an SDL_Window) a black background of its own where
// the window system keeps one (X11): whatever part of the window the system
// shows before anything is drawn there (the window as it appears, the area
// a switch to full screen adds) is filled black instead of being left
// white or showing what lay beneath. Elsewhere the window stays as the
// system makes it.
void SetBlackWindowBackground(void* sdlWindow);

}  // namespace plat
