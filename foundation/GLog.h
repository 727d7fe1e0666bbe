#pragma once
#include <cstddef>

#include "platform/os/Text.h"

namespace KV3 {

// The engine's diagnostic log: UTF-16 little-endian text files that start
// with a byte-order mark. Every line is formatted, prefixed with one TAB per
// open nesting level, ended with CR LF and appended by opening the file,
// writing and closing it again, so every line is on disk even if the program
// ends abruptly.
//
// The log keeps its own folder and never touches the file layer's current or
// remembered folder, nor does it look in the search folders: a line goes to
// the stored log folder joined with the file name (an absolute name stands
// alone). Without a stored folder, names are taken relative to the file
// layer's current folder, which the log reads but never changes. Logging
// never reports failure; a line that cannot be written is lost.

// The longest text of one line, in UTF-16 units, before CR LF is appended.
// Longer texts are cut to this length.
constexpr size_t kLogMaxTextUnits = 4093;
// The deepest indent written; deeper levels write this many TABs.
constexpr int kLogMaxIndent = 511;

// Stores the folder the log files are written to (a relative folder is made
// absolute against the file layer's current folder now). Null or an empty text
// forgets the stored folder.
void GLog_SetDirectory(const char16_t* folder);

// Starts a log file afresh: creates or truncates it and writes the byte-order
// mark. With `store`, a given name also becomes the stored file name that
// lines without a name of their own go to; without a name the file is
// "log.txt" (and a stored name stays). Returns whether the file was made.
bool GLog_Open(const char16_t* name, bool store);

// Appends one line to `file`, or, when it is null, to the stored file name,
// else "log.txt". A file that does not exist yet is created with the
// byte-order mark. A format that yields no text writes only the TABs.
void GLog_WriteList(const char16_t* file, const char16_t* format, const plat::FormatArg* args,
                    size_t count);

template <class... Args>
void GLog_Write(const char16_t* file, const char16_t* format, const Args&... args) {
    const plat::FormatArg list[] = {plat::FormatArg(args)..., plat::FormatArg()};
    GLog_WriteList(file, format, list, sizeof...(Args));
}

void GLog_Indent();
void GLog_Unindent();
int GLog_GetIndent();

// Forgets the stored folder and file name and closes the log files. Log
// files stay open between lines (each line is written through at once);
// storing a folder or opening a log file closes them too.
void GLog_Shutdown();

}  // namespace KV3
