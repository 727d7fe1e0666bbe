/*
 * Checks a web address, then hands it to SDL or, without a display, appends it to a list that
 * lives as long as the process and grows until it is cleared.
 */
#include "platform/os/WebPage.h"

#include <SDL.h>

#include "platform/os/Display.h"
#include "platform/os/Text.h"

namespace plat {
namespace {

std::vector<std::u16string>& Recorded() {
    static std::vector<std::u16string> pages;
    return pages;
}

// Only the text is folded to lower case, so `prefix` must already be lower case.
bool StartsWithIgnoringCase(const std::u16string& text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsOpenableWebAddress(const std::u16string& address) {
    if (address.size() > kMaxWebAddressLength) return false;
    size_t schemeLength = 0;
    if (StartsWithIgnoringCase(address, u"https://")) schemeLength = 8;
    else if (StartsWithIgnoringCase(address, u"http://")) schemeLength = 7;
    if (schemeLength == 0 || address.size() == schemeLength) return false;
    for (char16_t c : address) {
        // What passes is plain ASCII, so the later UTF-8 form has one byte per unit.
        if (c <= 0x20 || c >= 0x7F) return false;
    }
    return true;
}

WebPageResult OpenWebPage(const std::u16string& address) {
    if (!IsOpenableWebAddress(address)) return WebPageResult::Refused;
    if (!HasDisplay()) {
        Recorded().push_back(address);
        return WebPageResult::Recorded;
    }
    return SDL_OpenURL(Utf16ToUtf8(address).c_str()) == 0 ? WebPageResult::Opened : WebPageResult::Failed;
}

// This is the live list, not a copy: later opens and clears show through the reference.
const std::vector<std::u16string>& HeadlessWebPages() { return Recorded(); }

void ClearHeadlessWebPages() { Recorded().clear(); }

}  // namespace plat
