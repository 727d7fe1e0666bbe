#include "foundation/GLog.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "foundation/SearchFolders.h"
#include "platform/os/FileSystem.h"

namespace KV3 {
namespace {

static_assert(std::endian::native == std::endian::little,
              "log files are written as the host's UTF-16 units");

constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr const char16_t* kDefaultName = u"log.txt";

// A log file kept open between lines.
struct OpenLog {
    std::string path;
    plat::File file;
};

// At most this many log files stay open; the one unused longest closes
// first.
constexpr size_t kMaxOpenLogs = 8;

struct LogState {
    std::u16string folder;  // absolute; empty when none is stored
    std::u16string name;    // empty when none is stored
    int indent = 0;
    // Most recently written first.
    std::vector<std::unique_ptr<OpenLog>> open;
};

LogState& State() {
    static LogState state;
    return state;
}

// The absolute native path of a log file name.
std::string LogPath(const char16_t* name) {
    const LogState& state = State();
    const std::u16string base = state.folder.empty() ? std::u16string(Dir_GetCurrent()) : state.folder;
    return plat::ResolvePath(base, name);
}

const char16_t* NameOrDefault(const char16_t* name) {
    return name && *name ? name : kDefaultName;
}

bool WriteUnits(plat::File& file, const std::u16string& units) {
    if (units.empty()) return true;
    const uint32_t bytes = static_cast<uint32_t>(units.size() * sizeof(char16_t));
    return file.Write(units.data(), bytes) == bytes;
}

bool WriteByteOrderMark(plat::File& file) {
    return file.Write(&kByteOrderMark, sizeof kByteOrderMark) == sizeof kByteOrderMark;
}

// The log file at the path, opened (created with its byte-order mark when
// missing) on its first line and kept open; null when it cannot be opened.
plat::File* OpenLogFile(const std::string& path) {
    std::vector<std::unique_ptr<OpenLog>>& open = State().open;
    for (size_t i = 0; i < open.size(); ++i) {
        if (open[i]->path != path) continue;
        std::rotate(open.begin(), open.begin() + static_cast<std::ptrdiff_t>(i),
                    open.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return &open.front()->file;
    }
    auto log = std::make_unique<OpenLog>();
    if (!log->file.Open(path, plat::File::kWrite)) {
        if (!log->file.Create(path, plat::File::kWrite)) return nullptr;
        WriteByteOrderMark(log->file);
    }
    log->path = path;
    if (open.size() == kMaxOpenLogs) open.pop_back();
    open.insert(open.begin(), std::move(log));
    return &open.front()->file;
}

// Closes every kept log file, so the next line opens its file again.
void CloseLogFiles() { State().open.clear(); }

// Cuts the text to the line limit without leaving half a surrogate pair.
void CutToLimit(std::u16string& text) {
    if (text.size() <= kLogMaxTextUnits) return;
    size_t length = kLogMaxTextUnits;
    const char16_t last = text[length - 1];
    if (last >= 0xD800 && last <= 0xDBFF) --length;
    text.resize(length);
}

std::u16string FormatLine(const char16_t* format, const plat::FormatArg* args, size_t count) {
    if (!format) return {};
    std::u16string text = plat::FormatList(format, args, count);
    CutToLimit(text);
    if (!text.empty()) text += u"\r\n";
    return text;
}

std::u16string IndentPrefix() {
    const int level = std::clamp(State().indent, 0, kLogMaxIndent);
    return std::u16string(static_cast<size_t>(level), u'\t');
}

}  // namespace

void GLog_SetDirectory(const char16_t* folder) {
    LogState& state = State();
    CloseLogFiles();
    state.folder.clear();
    if (!folder || !*folder) return;
    state.folder = plat::Utf8ToUtf16(Dir_ResolveName(folder));
}

bool GLog_Open(const char16_t* name, bool store) {
    LogState& state = State();
    if (store && name && *name) state.name = name;
    CloseLogFiles();
    plat::File file;
    if (!file.Create(LogPath(NameOrDefault(name)), plat::File::kWrite)) return false;
    file.Seek(0, 0);
    file.Truncate();
    WriteByteOrderMark(file);
    return true;
}

void GLog_WriteList(const char16_t* file, const char16_t* format, const plat::FormatArg* args,
                    size_t count) {
    const std::u16string prefix = IndentPrefix();
    const std::u16string line = FormatLine(format, args, count);

    const LogState& state = State();
    const char16_t* name = file ? file : (state.name.empty() ? kDefaultName : state.name.c_str());
    const std::string path = LogPath(NameOrDefault(name));

    // Each line goes to the disk at once (the file is not buffered) at the
    // file's end, wherever another handle left it.
    plat::File* out = OpenLogFile(path);
    if (!out) return;
    out->Seek(0, 2);
    WriteUnits(*out, prefix + line);
}

void GLog_Indent() { ++State().indent; }

void GLog_Unindent() { --State().indent; }

int GLog_GetIndent() { return State().indent; }

void GLog_Shutdown() {
    LogState& state = State();
    CloseLogFiles();
    state.folder.clear();
    state.name.clear();
}

}  // namespace KV3
