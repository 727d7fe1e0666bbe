#pragma once
#include <cstdlib>

// Window tests run without a display even where one exists: the choice is
// made once, before the first window, from KV3_HEADLESS.
namespace kv3test {
inline const bool kHeadless = (setenv("KV3_HEADLESS", "1", 1), true);
}
