/*
 * Classifies UTF-16 units through a locale of its own, so the process's current locale does not
 * affect the result.
 */
#include "platform/os/CharClass.h"

#include <locale.h>
#include <wctype.h>

namespace plat {
namespace {

locale_t Utf8Classes() {
    // Made once, on the first call, and kept for the life of the process; it stays null if neither
    // locale exists.
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (!made) made = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(0));
        return made;
    }();
    return locale;
}

bool IsAsciiAlphaNumeric(char16_t unit) {
    return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

}  // namespace

bool IsAlphaNumericUnit(char16_t unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) return false;
    const locale_t locale = Utf8Classes();
    if (!locale) return IsAsciiAlphaNumeric(unit);
    return iswalnum_l(static_cast<wint_t>(unit), locale) != 0;
}

}  // namespace plat
