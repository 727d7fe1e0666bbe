/*
 * Decides whether a file name stays inside its folder tree, leaving the path test to the platform
 * layer and logging refused non-empty names.
 */
#include "foundation/DataFileName.h"

#include "foundation/GLog.h"
#include "platform/os/FileSystem.h"

namespace KV3 {

bool DataFileName_IsConfined(const char16_t* name, const char16_t* loader) {
    if (!name || !name[0]) return false;
    if (plat::IsConfinedRelativePath(name)) return true;
    GLog_Write(nullptr, u"%s ->> refused file name \"%s\": absolute or leaving its folder", loader ? loader : u"",
               name);
    return false;
}

}  // namespace KV3
