#pragma once
#include <string>

#include "foundation/CGString.h"

namespace kv3test {

// The string's text up to its terminator, as a value a check compares.
inline std::u16string Text(const KV3::CGString& s) { return std::u16string(s.GetText()); }

}  // namespace kv3test
