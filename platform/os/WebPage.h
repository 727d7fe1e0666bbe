#pragma once
#include <string>
#include <vector>

namespace plat {

// The longest web address that is opened, in UTF-16 units.
constexpr size_t kMaxWebAddressLength = 2048;

// True for an address the program may hand to the system's browser: it
// starts with "http://" or "https://" (any case), has something after the
// scheme, is at most kMaxWebAddressLength long and holds no control
// character, space or character above the ASCII range.
bool IsOpenableWebAddress(const std::u16string& address);

enum class WebPageResult {
    Opened,    // handed to the system's browser
    Recorded,  // no display: only recorded (see HeadlessWebPages)
    Refused,   // not an openable address
    Failed,    // the system could not open it
};

// Opens an openable address in the system's browser through SDL; without a
// display the address is only recorded.
WebPageResult OpenWebPage(const std::u16string& address);

// The addresses recorded without a display, oldest first.
const std::vector<std::u16string>& HeadlessWebPages();
void ClearHeadlessWebPages();

}  // namespace plat
