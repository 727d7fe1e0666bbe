#pragma once

namespace plat {

// Whether one UTF-16 unit is a Unicode letter or digit, by the C library's
// UTF-8 character classes (ASCII letters and digits only where no UTF-8
// locale exists). Surrogate units, spaces and punctuation are not.
bool IsAlphaNumericUnit(char16_t unit);

}  // namespace plat
