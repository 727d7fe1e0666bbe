#pragma once
#include <cstdint>
#include <string>

namespace plat {

// Engine paths are UTF-16 with backslashes and the case-insensitive names of
// the platform the data were made on. ResolvePath joins a name to an absolute
// base folder (an absolute name stands alone), turns backslashes into slashes,
// drops "." components and, for every component that does not exist as
// written, takes the entry of that folder whose name matches ignoring case
// (folder listings are cached; a miss re-reads the folder once). Components
// that match nothing are kept as written, so the result can name a file that
// is about to be created. The result is a UTF-8 native path.
std::string ResolvePath(const std::u16string& baseFolder, const char16_t* name);
// Forgets the cached folder listings (after files were created or removed
// behind the cache's back; the engine's own creates update it themselves).
void ForgetPathCache();

// True for a name that stays inside the folder it is resolved against: not
// empty, not absolute (no leading slash or backslash, no drive letter) and
// without a ".." component. Names from data files and saved games must pass
// this before they are used in a path.
bool IsConfinedRelativePath(const char16_t* name);

bool FolderExists(const std::string& path);
// Creates the folder and any missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);
bool RemoveFile(const std::string& path);
// Replaces `to` by `from` in one step (both in the same folder), then syncs
// the folder so the new name survives a power loss. Written with File::Sync
// first, this is the atomic, durable save of a file. False with errno
// telling why.
bool RenameFile(const std::string& from, const std::string& to);

// The system's text for an error number ("No space left on device"), what
// a log line gives as the reason of a failure; 0 (no error number kept)
// gives "no reason given".
std::string ErrorText(int error);

// The process's working folder, absolute; "/" when it cannot be read.
std::string WorkingFolder();
std::string ExecutableFolder();
// $XDG_DATA_HOME, else $HOME/.local/share.
std::string ApplicationDataFolder();
// $HOME.
std::string HomeFolder();

// A file handle over POSIX descriptors.
class File {
public:
    static constexpr unsigned kRead = 1;
    static constexpr unsigned kWrite = 2;

    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { Close(); }

    // Opens an existing regular file.
    bool Open(const std::string& path, unsigned access);
    // Creates the file or truncates an existing one.
    bool Create(const std::string& path, unsigned access);
    // A second handle on the same open file, with the same access.
    bool Duplicate(const File& other);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    unsigned Access() const { return m_access; }

    // Bytes transferred; 0 on failure.
    uint32_t Read(void* buffer, uint32_t count);
    uint32_t Write(const void* data, uint32_t count);
    // Origin 0 from the start, 1 from the position, 2 from the end.
    // Returns the new position, or -1 on failure.
    int64_t Seek(int64_t offset, int origin);
    int64_t Tell() const;
    int64_t Size() const;
    // End of file := current position.
    bool Truncate();
    // Flushes the written bytes to the disk.
    bool Sync();
    // The system's error number of this handle's last operation that
    // failed (0 while none has): the reason a caller logs. Opening or
    // creating clears it; closing keeps it.
    int LastError() const { return m_nError; }

private:
    // Keeps errno as the failure's reason; false, for the caller to return.
    bool Failed();

    int m_fd = -1;
    unsigned m_access = 0;
    int m_nError = 0;
};

}  // namespace plat
