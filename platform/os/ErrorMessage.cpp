#include "platform/os/ErrorMessage.h"

#include <SDL.h>

#include <cstdio>

#include "platform/os/Display.h"
#include "platform/os/Text.h"

namespace plat {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Where the first line of `line` (longer than `columns`, columns > 0)
// ends: the units kept on it; `skip` tells whether the unit after them (a
// space) gives way to the break.
size_t ErrorMessage_BreakAt(const std::u16string& line, size_t columns, bool& skip) {
    for (size_t i = columns; i > 0; --i) {
        if (line[i] == u' ') {
            skip = true;
            return i;
        }
        if (line[i - 1] == u'\\' || line[i - 1] == u'/') {
            skip = false;
            return i;
        }
    }
    skip = false;
    const bool splitsPair = columns > 1 && IsHighSurrogate(line[columns - 1]);
    return splitsPair ? columns - 1 : columns;
}

// One line of the text (no line break in it) broken to the width.
std::u16string ErrorMessage_WrapLine(std::u16string line, size_t columns) {
    std::u16string wrapped;
    while (line.size() > columns) {
        bool skip = false;
        const size_t end = ErrorMessage_BreakAt(line, columns, skip);
        wrapped.append(line, 0, end);
        wrapped += u'\n';
        line.erase(0, end + (skip ? 1 : 0));
    }
    return wrapped + line;
}

}  // namespace

std::u16string ErrorBoxText(const std::u16string& text, size_t columns) {
    if (columns == 0) return text;
    std::u16string box;
    size_t start = 0;
    for (;;) {
        const size_t lineFeed = text.find(u'\n', start);
        box += ErrorMessage_WrapLine(text.substr(start, lineFeed - start), columns);
        if (lineFeed == std::u16string::npos) return box;
        box += u'\n';
        start = lineFeed + 1;
    }
}

bool ShowErrorMessage(const std::u16string& caption, const std::u16string& text) {
    const std::string title = Utf16ToUtf8(caption);
    std::fprintf(stderr, "%s: %s\n", title.c_str(), Utf16ToUtf8(text).c_str());
    std::fflush(stderr);
    if (!HasDisplay()) return false;
    const std::string message = Utf16ToUtf8(ErrorBoxText(text));
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

}  // namespace plat
