#include "platform/os/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/os/FileSystem.h"

namespace plat {

std::unique_ptr<InstanceLock> InstanceLock::Acquire(const std::string& folder, const std::string& fileName) {
    if (!CreateFolders(folder)) return nullptr;
    const std::string path = folder + "/" + fileName;
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) return nullptr;
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        close(descriptor);
        return nullptr;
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
