#pragma once

namespace KV3 {

class CGDiskFile;

// How a loader opens its file. The defaults fit a name read from data that
// may lie in a search folder and may have been shipped under its disguised
// name; each loader turns off what its format or caller does not allow.
struct DataFileOpenOptions {
    // Check the name with DataFileName_IsConfined (and its log line) before
    // anything is opened. Off for the engine's own fixed names and for names
    // a caller has already checked.
    bool confine = true;
    // Try the search folders before the current folder.
    bool search = true;
    // When the plain name does not open, try its disguised form (skipped when
    // the name has no disguise).
    bool disguised = true;
    // When no name opens, log "<loader>: cannot open \"<name>\"" once.
    bool logFailure = false;
};

// Opens `name` for reading into `file` as the options say; `loader` names
// the caller in the log lines. False for a null or refused name and when no
// form of the name opens.
bool DataFile_Open(CGDiskFile& file, const char16_t* loader, const char16_t* name,
                   const DataFileOpenOptions& options = {});

}  // namespace KV3
