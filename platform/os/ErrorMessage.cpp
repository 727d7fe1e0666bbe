#include "platform/os/ErrorMessage.h"

#include <SDL.h>

#include <cstdio>

#include "platform/os/Display.h"
#include "platform/os/Text.h"

namespace plat {

bool ShowErrorMessage(const std::u16string& caption, const std::u16string& text) {
    const std::string title = Utf16ToUtf8(caption);
    const std::string message = Utf16ToUtf8(text);
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    std::fflush(stderr);
    if (!HasDisplay()) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

}  // namespace plat
