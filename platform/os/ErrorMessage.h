#pragma once
#include <cstddef>
#include <string>

namespace plat {

// The widest line, in UTF-16 units, of a failure's message box. The box
// grows with its longest line and breaks none itself; at this width it fits
// inside an 800 pixel wide screen with its button.
inline constexpr size_t kErrorBoxColumns = 60;

// Tells the user of a failure that ends the program: the line
// "caption: text" on stderr, for a launcher or a terminal, and with a
// display a message box with the caption and the text broken into lines
// (ErrorBoxText; an error box with one OK button, over no window),
// shown until the user answers it. True when the box was shown.
bool ShowErrorMessage(const std::u16string& caption, const std::u16string& text);

// The text with every line longer than `columns` units broken: at the last
// space that leaves the line within the width (the space gives way to the
// break), or after the last backslash or slash that does, so a long path
// breaks between its folders; a run without either is cut at the width,
// never inside a surrogate pair. Line breaks already there stay.
std::u16string ErrorBoxText(const std::u16string& text, size_t columns = kErrorBoxColumns);

}  // namespace plat
