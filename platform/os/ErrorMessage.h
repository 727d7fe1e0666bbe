#pragma once
#include <string>

namespace plat {

// Tells the user of a failure that ends the program: the line
// "caption: text" on stderr, for a launcher or a terminal, and with a
// display a message box with the caption and the text (an error box with
// one OK button, over no window), shown until the user answers it. True
// when the box was shown.
bool ShowErrorMessage(const std::u16string& caption, const std::u16string& text);

}  // namespace plat
