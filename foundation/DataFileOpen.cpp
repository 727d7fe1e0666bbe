#include "foundation/DataFileOpen.h"

#include <string>

#include "foundation/CGDiskFile.h"
#include "foundation/DataFileName.h"
#include "foundation/DataFiles.h"
#include "foundation/GLog.h"

namespace KV3 {
namespace {

bool OpenDisguised(CGDiskFile& file, const char16_t* name, bool search) {
    const char16_t* disguised = FileNameMap_GetDisguisedName(name);
    if (disguised == name) return false;
    // The disguised text is shared with every other caller of the map; the
    // open gets a copy of its own.
    const std::u16string copy = disguised;
    return file.Open(copy.c_str(), GENERIC_READ, search);
}

}  // namespace

bool DataFile_Open(CGDiskFile& file, const char16_t* loader, const char16_t* name,
                   const DataFileOpenOptions& options) {
    if (!name) return false;
    if (options.confine && !DataFileName_IsConfined(name, loader)) return false;
    if (file.Open(name, GENERIC_READ, options.search)) return true;
    if (options.disguised && OpenDisguised(file, name, options.search)) return true;
    if (options.logFailure) GLog_Write(nullptr, u"%s: cannot open \"%s\"", loader ? loader : u"", name);
    return false;
}

}  // namespace KV3
