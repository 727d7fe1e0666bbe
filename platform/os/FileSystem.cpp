/*
 * Turns engine paths into native ones and does the folder, delete and rename work around them. A
 * name is joined to its base, split into components and tried as written; only if that fails is it
 * walked again, asking PathCache for entries that match ignoring case. That cache is shared, so
 * the functions here that add, remove or rename an entry make it forget the affected folders once
 * the system call has succeeded. The remaining functions find standard folders from the
 * environment and the system.
 */
#include "platform/os/FileSystem.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/os/PathCache.h"
#include "platform/os/Text.h"

namespace plat {
namespace {

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// An empty folder gives the bare name, so a relative path does not become absolute, and "/" gets
// no second slash.
std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool EntryExists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a link whose target is gone still counts as an entry.
    return lstat(path.c_str(), &info) == 0;
}

// The folder that holds `path` ("." for a bare name).
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Flushes the folder's entries to the disk, so that a rename in it survives
// a power loss and not only a killed process. Best effort: some file systems
// cannot sync folders, and the rename has happened either way.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Splits a slash-separated path into its components, dropping empty and "."
// components and letting ".." take back the component before it.
std::vector<std::string> SplitComponents(const std::string& path, bool absolute) {
    std::vector<std::string> components;
    size_t start = 0;
    // At start == size the last component is empty and is dropped, as after the slash in "a/"; the
    // next start lies past the size and ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") continue;
        // A relative "a/../../b" becomes "..", "b": the first ".." removes "a", the second has
        // nothing to remove and stays. In an absolute path the second is dropped, as the root has
        // no parent.
        if (component != "..") {
            components.push_back(std::move(component));
        } else if (!components.empty() && components.back() != "..") {
            components.pop_back();
        } else if (!absolute) {
            components.push_back(std::move(component));  // above a relative start
        }
    }
    return components;
}

std::string JoinComponents(bool absolute, const std::vector<std::string>& components) {
    std::string path = absolute ? "/" : "";
    for (const std::string& component : components) path = JoinPath(path, component);
    // No components left means the start itself: "/" if absolute, "." if relative.
    return path.empty() ? "." : path;
}

// Walks the components from the start, replacing each one that does not
// exist as written by the entry that matches it ignoring case. Once one
// matches nothing, the rest cannot exist and are kept as written.
std::string MatchComponents(bool absolute, const std::vector<std::string>& components) {
    std::string path = absolute ? "/" : "";
    bool folderExists = true;
    for (const std::string& component : components) {
        std::string candidate = JoinPath(path, component);
        if (folderExists && !EntryExists(candidate)) {
            // An empty path is the relative start, which has to be listed as ".".
            const std::string match = PathCache::Instance().Match(path.empty() ? "." : path, component);
            if (match.empty()) {
                folderExists = false;
            } else {
                candidate = JoinPath(path, match);
            }
        }
        // The corrected spelling carries on into the next round. With only "/data/maps" on disk,
        // "/Data/Maps/New.sav" goes through "/data" and "/data/maps" and ends as
        // "/data/maps/New.sav".
        path = std::move(candidate);
    }
    return path.empty() ? "." : path;
}

std::string Environment(const char* name) {
    // An unset variable and an empty one look the same to the callers.
    const char* value = getenv(name);
    return value ? value : "";
}

}  // namespace

std::string ResolvePath(const std::u16string& baseFolder, const char16_t* name) {
    // A null name acts as an empty one, which resolves to the base folder itself.
    const char16_t* relative = name ? name : u"";
    std::string joined = Utf16ToUtf8(relative);
    if (!IsSeparator(relative[0]) && !baseFolder.empty()) joined = Utf16ToUtf8(baseFolder) + "/" + joined;
    // Replacing single bytes works on UTF-8, where no byte of a multi-byte character equals a
    // backslash.
    for (char& c : joined) {
        if (c == '\\') c = '/';
    }
    const bool absolute = !joined.empty() && joined[0] == '/';
    const std::vector<std::string> components = SplitComponents(joined, absolute);
    const std::string asWritten = JoinComponents(absolute, components);
    // An exact spelling wins over other matches and needs no folder listing.
    if (EntryExists(asWritten)) return asWritten;
    return MatchComponents(absolute, components);
}

void ForgetPathCache() { PathCache::Instance().ForgetAll(); }

bool IsConfinedRelativePath(const char16_t* name) {
    if (!name || !name[0]) return false;
    if (IsSeparator(name[0])) return false;
    const bool asciiLetter = (name[0] >= u'A' && name[0] <= u'Z') || (name[0] >= u'a' && name[0] <= u'z');
    // Reading name[1] is within the text because name[0] is known not to be the terminator.
    if (asciiLetter && name[1] == u':') return false;
    const char16_t* start = name;
    for (const char16_t* p = name;; ++p) {
        // The terminator is handled like a separator, so the last component is checked as well.
        if (*p && !IsSeparator(*p)) continue;
        // Only a component of exactly two dots is refused: "a\..\b" fails, while "..." and "a..b"
        // pass.
        if (p - start == 2 && start[0] == u'.' && start[1] == u'.') return false;
        if (!*p) return true;
        start = p + 1;
    }
}

bool FolderExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateFolders(const std::string& path) {
    if (path.empty()) return false;
    // Starting at 1 skips a leading slash. For "/a/b" the prefixes are "/a" at end 2 and "/a/b" at
    // end 4.
    for (size_t end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/') continue;
        const std::string prefix = path.substr(0, end);
        // A failed mkdir is not an error here, since parents often exist already; the check after
        // the loop decides.
        if (mkdir(prefix.c_str(), 0755) == 0) PathCache::Instance().ForgetFolderOf(prefix);
    }
    return FolderExists(path);
}

bool RemoveFile(const std::string& path) {
    if (unlink(path.c_str()) != 0) return false;
    PathCache::Instance().ForgetFolderOf(path);
    return true;
}

bool RenameFile(const std::string& from, const std::string& to) {
    if (rename(from.c_str(), to.c_str()) != 0) return false;
    SyncFolder(FolderOf(to));
    // The source folder lost a name and the target folder gained or replaced one, so both listings
    // are stale.
    PathCache::Instance().ForgetFolderOf(from);
    PathCache::Instance().ForgetFolderOf(to);
    return true;
}

std::string ErrorText(int error) {
    return error != 0 ? std::error_code(error, std::generic_category()).message() : "no reason given";
}

std::string WorkingFolder() {
    std::string path(256, '\0');
    while (!getcwd(path.data(), path.size())) {
        // ERANGE means that the buffer is too small, so it doubles from 256 bytes until the path
        // fits; other errors give up.
        if (errno != ERANGE) return "/";
        path.resize(path.size() * 2);
    }
    path.resize(path.find('\0'));
    return path;
}

std::string ExecutableFolder() {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
        if (length < 0) return {};
        // readlink cuts a long target silently and adds no terminator. A completely filled buffer
        // may therefore be a cut one and is read again at twice the size.
        if (static_cast<size_t>(length) < target.size()) {
            target.resize(static_cast<size_t>(length));
            break;
        }
        target.resize(target.size() * 2);
    }
    const size_t slash = target.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : target.substr(0, slash);
}

std::string ApplicationDataFolder() {
    const std::string dataHome = Environment("XDG_DATA_HOME");
    // Relative values are to be ignored.
    if (!dataHome.empty() && dataHome[0] == '/') return dataHome;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : JoinPath(home, ".local/share");
}

std::string HomeFolder() {
    const std::string home = Environment("HOME");
    if (!home.empty()) return home;
    // Without $HOME, the account database names the home folder.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an account entry gives a return of 0 with found left null, so both are
    // checked.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return {};
    // pw_dir points into buffer; the returned string copies it before the buffer is freed.
    return found->pw_dir;
}

}  // namespace plat
