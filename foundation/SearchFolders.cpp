#include "foundation/SearchFolders.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/os/FileSystem.h"
#include "platform/os/Text.h"

namespace KV3 {
namespace {

struct FolderState {
    // Each folder on the heap so its text stays put while the list grows.
    std::vector<std::unique_ptr<std::u16string>> searchFolders;
    std::u16string current;
    std::u16string remembered;
};

std::u16string WorkingDirectory() {
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    if (error) return u"/";
    return plat::Utf8ToUtf16(cwd.string());
}

FolderState& State() {
    static FolderState state = [] {
        FolderState initial;
        initial.current = WorkingDirectory();
        initial.remembered = initial.current;
        return initial;
    }();
    return state;
}

// "a/b/../c/" -> "a/c", keeping the root's own slash.
std::string Normalised(const std::string& path) {
    std::string text = std::filesystem::path(path).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

void SearchFolders_Clear() { State().searchFolders.clear(); }

bool SearchFolders_Add(const char16_t* path) {
    if (!path) return false;
    State().searchFolders.push_back(std::make_unique<std::u16string>(path));
    return true;
}

int32_t SearchFolders_GetCount() {
    return static_cast<int32_t>(State().searchFolders.size());
}

const char16_t* SearchFolders_Get(int32_t index) {
    const auto& folders = State().searchFolders;
    if (index < 0 || static_cast<size_t>(index) >= folders.size()) return nullptr;
    return folders[static_cast<size_t>(index)]->c_str();
}

bool Dir_SetCurrent(const char16_t* path, bool remember) {
    if (!path || !*path) return false;
    FolderState& state = State();
    const std::string folder = Normalised(plat::ResolvePath(state.current, path));
    if (!plat::FolderExists(folder)) return false;
    state.current = plat::Utf8ToUtf16(folder);
    if (remember) state.remembered = state.current;
    return true;
}

const char16_t* Dir_GetCurrent() { return State().current.c_str(); }

const char16_t* Dir_GetRemembered() { return State().remembered.c_str(); }

std::string Dir_ResolveName(const char16_t* name) {
    return plat::ResolvePath(State().current, name);
}

}  // namespace KV3
