#include "platform/os/SingleInstance.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "platform/os/FileSystem.h"

namespace plat {

namespace {

// The failure's reason from the system's error number, when one is asked for.
std::nullptr_t Fail(std::string* error, const std::string& what, int code) {
    if (error) *error = what + ": " + std::error_code(code, std::generic_category()).message();
    return nullptr;
}

}  // namespace

std::unique_ptr<InstanceLock> InstanceLock::Acquire(const std::string& folder, const std::string& fileName,
                                                    std::string* error) {
    if (error) error->clear();
    if (folder.empty()) return Fail(error, "no folder", EINVAL);
    // Asked once more for its reason when it is not there: something that
    // is not a folder stands in its place, or the system refuses it.
    if (!CreateFolders(folder) && mkdir(folder.c_str(), 0755) != 0) {
        return Fail(error, "cannot make the folder", errno == EEXIST ? ENOTDIR : errno);
    }
    const std::string path = folder + "/" + fileName;
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) return Fail(error, "cannot open " + path, errno);
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        close(descriptor);
        if (code == EWOULDBLOCK) return nullptr;
        return Fail(error, "cannot lock " + path, code);
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(descriptor));
}

InstanceLock::~InstanceLock() {
    if (m_descriptor >= 0) close(m_descriptor);
}

bool IsInstanceLockHeld(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool held = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    close(descriptor);
    return held;
}

}  // namespace plat
