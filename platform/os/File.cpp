/*
 * Wraps a POSIX descriptor in a handle that opens regular files only and carries out reads,
 * writes, seeks and flushes on it. Opening and creating both go through one helper, then store the
 * granted access beside the descriptor. Reading, writing and truncating check that stored access
 * themselves. Failed copies errno into the handle, so it has to run before another call can change
 * that number.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/FileSystem.h"
#include "platform/os/PathCache.h"

namespace plat {
namespace {

int OpenFlags(unsigned access) {
    if ((access & File::kRead) && (access & File::kWrite)) return O_RDWR;
    return (access & File::kWrite) ? O_WRONLY : O_RDONLY;
}

// Opens without blocking (a FIFO would otherwise wait for a partner) and
// keeps the descriptor only when it names a regular file.
int OpenRegular(const std::string& path, int flags) {
    // The mode counts only when the flags hold O_CREAT, and the process's umask narrows it.
    const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // Picked before close and put back after it, since close can change errno. A folder opened
        // read-only gets this far and reports EISDIR.
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = error;
        return -1;
    }
    // Only the open had to be non-blocking; the other status flags are kept.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

bool File::Failed() {
    // EIO stands in for a zero errno, because 0 in m_nError means that nothing has failed.
    m_nError = errno != 0 ? errno : EIO;
    return false;
}

bool File::Open(const std::string& path, unsigned access) {
    Close();
    access &= kRead | kWrite;
    if (!access) return false;
    m_nError = 0;
    m_fd = OpenRegular(path, OpenFlags(access));
    if (m_fd < 0) return Failed();
    m_access = access;
    return true;
}

bool File::Create(const std::string& path, unsigned access) {
    Close();
    access &= kRead | kWrite;
    if (!access) return false;
    // Truncation needs a writable descriptor even when only reading is asked
    // for; Write still refuses on such a handle.
    m_nError = 0;
    m_fd = OpenRegular(path, O_RDWR | O_CREAT | O_TRUNC);
    if (m_fd < 0) return Failed();
    m_access = access;
    // A cached listing of the folder would not show the new name to later lookups that ignore
    // case.
    PathCache::Instance().ForgetFolderOf(path);
    return true;
}

bool File::Duplicate(const File& other) {
    // Closing first would destroy the very descriptor that is to be copied.
    if (&other == this) return IsOpen();
    Close();
    if (!other.IsOpen()) return false;
    // Both descriptors share one file position, so reading or seeking through one handle moves the
    // other.
    m_fd = fcntl(other.m_fd, F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0) return false;
    m_access = other.m_access;
    return true;
}

void File::Close() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    m_access = 0;
}

uint32_t File::Read(void* buffer, uint32_t count) {
    if (!IsOpen() || !(m_access & kRead) || !buffer) return 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    uint32_t done = 0;
    // A read may deliver less than asked, so it repeats until the count is met, the file ends or
    // an error comes. With 100 asked and 60 left, the second round gets 0 and the result is 60.
    while (done < count) {
        const ssize_t got = read(m_fd, bytes + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Failed();
        if (got <= 0) break;
        done += static_cast<uint32_t>(got);
    }
    return done;
}

uint32_t File::Write(const void* data, uint32_t count) {
    if (!IsOpen() || !(m_access & kWrite) || !data) return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint32_t done = 0;
    while (done < count) {
        // Clears any older number, so that a write returning 0 is recorded as EIO and not as some
        // earlier failure.
        errno = 0;
        const ssize_t put = write(m_fd, bytes + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            // Nothing written without an error number is an I/O fault.
            Failed();
            break;
        }
        done += static_cast<uint32_t>(put);
    }
    return done;
}

int64_t File::Seek(int64_t offset, int origin) {
    if (!IsOpen()) return -1;
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // Keeps the index inside the three entries of kWhence.
    if (origin < 0 || origin > 2) return -1;
    return lseek(m_fd, static_cast<off_t>(offset), kWhence[origin]);
}

int64_t File::Tell() const {
    if (!IsOpen()) return -1;
    return lseek(m_fd, 0, SEEK_CUR);
}

int64_t File::Size() const {
    struct stat info {};
    if (!IsOpen() || fstat(m_fd, &info) != 0) return -1;
    return info.st_size;
}

bool File::Truncate() {
    if (!IsOpen() || !(m_access & kWrite)) return false;
    // A position beyond the end makes the file longer, filled with zero bytes.
    const int64_t position = Tell();
    if (position < 0 || ftruncate(m_fd, static_cast<off_t>(position)) != 0) return Failed();
    return true;
}

bool File::Sync() {
    if (!IsOpen()) return false;
    return fsync(m_fd) == 0 || Failed();
}

}  // namespace plat
