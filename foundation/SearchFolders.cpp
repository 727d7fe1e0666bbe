/*
 * Keeps one program-wide FolderState, built the first time any function here asks for it, and
 * shares it between the search list and the current-folder functions. Dir_SetCurrent resolves a
 * new folder against the current one, so successive relative changes build on each other, and
 * Dir_ResolveName starts from the same place. The search list is independent of both folders.
 */
#include "foundation/SearchFolders.h"

#include <memory>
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

FolderState& State() {
    static FolderState state = [] {
        FolderState initial;
        initial.current = plat::Utf8ToUtf16(plat::WorkingFolder());
        initial.remembered = initial.current;
        return initial;
    }();
    return state;
}

}  // namespace

void SearchFolders_Clear() { State().searchFolders.clear(); }

bool SearchFolders_Add(const char16_t* path) {
    if (!path) return false;
    // The path is stored as given: it is neither resolved nor checked for existence, and
    // duplicates are kept.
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
    // The resolved path has no "." or ".." component and no trailing slash.
    const std::string folder = plat::ResolvePath(state.current, path);
    if (!plat::FolderExists(folder)) return false;
    // Assigned only after the existence check, so a failed call leaves both folders as they were.
    // The assignment can invalidate a pointer obtained earlier from Dir_GetCurrent.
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
