#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/CGBufferedFile.h"

namespace KV3 {
class CGFile;
class CGLevel;
class CGUIControl3;
}  // namespace KV3

// Writing the files of a saved game into the per-user folder. Each file is
// written to a temporary name beside it, flushed to the disk and renamed;
// on any failure the temporary file is removed and nothing named is left.
// `syncSeconds`, when given, adds the time the flushes took.
struct SavedGameWriter {
    std::u16string folder;
    bool sync = true;
    double* syncSeconds = nullptr;
    // The front the level writer writes through into a level's file: its
    // fixed block gathers the record's fields and is kept from one level
    // file to the next, so no memory grows with the level and every save,
    // the first of a session too, costs about what writing the bytes does.
    std::unique_ptr<KV3::CGBufferedFile> levelStream;

    // What filling a file came to: written; failed by the file (logged); or
    // given up by its content with the file not at fault (not logged).
    enum class Fill { Written, FileFailed, ContentFailed };
    // A file of the folder filled by `write`, optionally behind the scramble
    // header and scrambled; false when `write` does not answer Written.
    bool WriteWith(const char16_t* name, bool scrambled, const std::function<Fill(KV3::CGFile&)>& write) const;
    // The level's state as the level writer gives it, written through
    // `levelStream`; false when the writer or the file fails.
    bool WriteLevel(const char16_t* name, KV3::CGLevel& level);
    // One data block of the control's state, scrambled; false when the
    // control gives no block or the file fails.
    bool WriteControlBlock(const char16_t* name, KV3::CGUIControl3& control) const;
    // A new name of the form SavedGame_NameAt makes that no file of the
    // folder has: the name's empty file is created exclusively (a later
    // write replaces it), so no other save can take the name. The first
    // stamp draws the generator and reads the clock; each name already
    // taken moves the random part on by one. Empty (logged) when the folder
    // refuses the file.
    std::u16string ReserveName(const char16_t* prefix, const char16_t* level, const char16_t* suffix) const;
};

// The level name as it goes into saved-game file names: "/", "\", ":" and
// ".." become "_", so the name stays one plain file name.
std::u16string SavedGame_PlainLevelName(const char16_t* level);
// A saved-game name: the prefix, the file time stamp of the random value
// and the time, "_", the plain level name and the suffix.
std::u16string SavedGame_NameAt(const char16_t* prefix, int32_t random, int64_t seconds, const char16_t* level,
                                const char16_t* suffix);
