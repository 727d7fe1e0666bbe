/*
 * Puts each saved-game file in the folder under its final name only once it is complete. A caller
 * first claims a name with ReserveName, which leaves an empty file there. WriteLevel and
 * WriteControlBlock then hand WriteWith a callback that produces the content, while WriteWith
 * alone handles the temporary file, the flush, the rename over the claimed name and the logging.
 */
#include "game/saves/SavedGameWriter.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>

#include "foundation/CGDiskFile.h"
#include "foundation/CGString.h"
#include "foundation/DataFiles.h"
#include "foundation/GLog.h"
#include "game/MainLoop.h"
#include "gui/CGUIControl3.h"
#include "gui/CGUIControlDataBlock.h"
#include "platform/os/FileSystem.h"
#include "platform/os/FolderEntries.h"
#include "platform/os/Random.h"
#include "platform/os/Text.h"
#include "scene/CGLevel.h"

using namespace KV3;

namespace {

// The level stream's block: large enough that the file is written in few
// calls, small enough to stay in the cache while the record fills it.
constexpr uint32_t kStreamBlock = 1u << 18;
constexpr const char16_t* kTempSuffix = u".tmp";

// The level writer's progress: the window messages keep being handled.
int32_t PumpWhileWriting(float /*progress*/, int32_t /*user*/) {
    PumpMessagesPlain();
    return 0;
}

// The system's reason of a failed file operation, for the log.
std::u16string ReasonOf(int error) { return plat::Utf8ToUtf16(plat::ErrorText(error)); }

}  // namespace

// A name that is null or leaves the folder is refused before any file is touched, and this refusal
// is not logged.
bool SavedGameWriter::WriteWith(const char16_t* name, bool scrambled, const std::function<Fill(CGFile&)>& write) const {
    if (folder.empty() || !name || !plat::IsConfinedRelativePath(name)) return false;
    const std::u16string temp = std::u16string(name) + kTempSuffix;
    const std::string tempPath = plat::ResolvePath(folder, temp.c_str());
    bool written = false;
    // Starts as FileFailed so that a failed Create, or a wrong start position, is logged although
    // the callback never ran.
    Fill fill = Fill::FileFailed;
    int error = 0;
    {
        // The inner block ends the file object's life before the rename or the removal below
        // touches the path.
        CGDiskFile file;
        file.SetScrambled(scrambled);
        if (file.Create((folder + u"/" + temp).c_str(), GENERIC_WRITE)) {
            const uint32_t header = scrambled ? FileScramble_GetHeaderSize() : 0;
            // Content must start right behind the scramble header, or at 0 in a plain file. Any
            // other position means the start of the file is not as expected, so the callback is
            // not run.
            if (file.Tell() == header) fill = write(file);
            written = fill == Fill::Written;
            if (written && sync) {
                const auto start = std::chrono::steady_clock::now();
                // The flush comes before the rename, so the final name is not given to content
                // that the flush failed to store.
                written = file.Sync();
                const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                if (syncSeconds) *syncSeconds += took.count();
            }
        }
        error = file.GetLastError();
    }
    if (written) {
        if (plat::RenameFile(tempPath, plat::ResolvePath(folder, name))) return true;
        error = errno;
    }
    plat::RemoveFile(tempPath);
    if (fill != Fill::ContentFailed) {
        GLog_Write(nullptr, u"Saved game: cannot write \"%s\": %s\n", name, ReasonOf(error).c_str());
    }
    return false;
}

// The stream outlives the call but the file does not, so the stream is attached and detached
// inside the callback. Its flush must also happen there, because WriteWith syncs and renames as
// soon as the callback returns.
bool SavedGameWriter::WriteLevel(const char16_t* name, CGLevel& level) {
    if (!levelStream) levelStream = std::make_unique<CGBufferedFile>(kStreamBlock);
    CGBufferedFile& stream = *levelStream;
    return WriteWith(name, false, [&](CGFile& file) {
        stream.Attach(&file);
        const bool written = level.WriteLevelDataToFile(&stream, PumpWhileWriting, 0) && stream.Flush();
        // Read before detaching, while the stream still speaks for this file. It decides whether
        // WriteWith logs the failure.
        const bool fileFailed = stream.Failed();
        stream.Attach(nullptr);
        if (written) return Fill::Written;
        return fileFailed ? Fill::FileFailed : Fill::ContentFailed;
    });
}

// The block goes into the scrambled file field by field, the way the
// block reader takes it back.
bool SavedGameWriter::WriteControlBlock(const char16_t* name, CGUIControl3& control) const {
    std::unique_ptr<CGUIControlDataBlock> block(control.CreateDataBlock());
    if (!block) return false;
    return WriteWith(name, true, [&](CGFile& file) { return block->Write(&file) ? Fill::Written : Fill::FileFailed; });
}

// Each pass shortens the text by one unit and adds no dot, so the loop ends: "..." becomes "_.",
// and "../x:y" becomes "__x_y". A null level gives an empty text.
std::u16string SavedGame_PlainLevelName(const char16_t* level) {
    std::u16string plain(level ? level : u"");
    for (size_t at; (at = plain.find(u"..")) != std::u16string::npos;) plain.replace(at, 2, 1, u'_');
    for (char16_t& c : plain) {
        if (c == u'/' || c == u'\\' || c == u':') c = u'_';
    }
    return plain;
}

// Only the level part is cleaned; prefix and suffix go in as given. Level "a/b" with suffix ".sav"
// ends the name in "_a_b.sav".
std::u16string SavedGame_NameAt(const char16_t* prefix, int32_t random, int64_t seconds, const char16_t* level,
                                const char16_t* suffix) {
    CGString name(prefix);
    name.AppendTimeStampAt(random, seconds);
    std::u16string text(name.GetText());
    return text + u"_" + SavedGame_PlainLevelName(level) + suffix;
}

// The clock is read once, so successive tries differ only in the random part. The mask keeps that
// part within kMax as it steps on from the first draw. With an empty folder the loop does not run,
// and the failure is logged with error 0.
std::u16string SavedGameWriter::ReserveName(const char16_t* prefix, const char16_t* level,
                                            const char16_t* suffix) const {
    const int32_t first = plat::Random::Next();
    const int64_t seconds = plat::SecondsSince1970();
    int error = 0;
    for (int32_t step = 0; step <= plat::Random::kMax && !folder.empty(); ++step) {
        const int32_t random = (first + step) & plat::Random::kMax;
        std::u16string name = SavedGame_NameAt(prefix, random, seconds, level, suffix);
        if (plat::CreateNewFile(plat::ResolvePath(folder, name.c_str()))) return name;
        error = errno;
        // Only a name already taken is worth another try.
        if (error != EEXIST) break;
    }
    GLog_Write(nullptr, u"Saved game: no new \"%s\" file can be made: %s\n", prefix, ReasonOf(error).c_str());
    return u"";
}
