#pragma once
#include <stdlib.h>

#include "foundation/GLog.h"
#include "platform/os/Text.h"

// Engine test programs send the log into a temporary folder of their own
// (KV3_TEST_LOG_FOLDER, set by their main), so no test leaves a log file in
// whatever folder happens to be current. Tests that point the log elsewhere
// hand it back with this.
inline void RestoreTestLogFolder() {
    KV3::GLog_Shutdown();
    const char* folder = getenv("KV3_TEST_LOG_FOLDER");
    if (folder) KV3::GLog_SetDirectory(plat::Utf8ToUtf16(folder).c_str());
}
