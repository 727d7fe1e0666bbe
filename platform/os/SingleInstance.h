#pragma once
#include <memory>
#include <string>

namespace plat {

// The lock that keeps a second copy of the program from running: an
// exclusive, non-blocking advisory lock (flock) on a file. The lock lasts
// as long as the object; the system drops it when the process ends.
class InstanceLock {
public:
    // Creates the folder (with its parents) and the lock file when missing
    // and takes the lock. Null when another process holds it (the error
    // text is then left empty) or when the folder or the file cannot be
    // made or locked (the error text, when asked for, says why).
    static std::unique_ptr<InstanceLock> Acquire(const std::string& folder, const std::string& fileName,
                                                 std::string* error = nullptr);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(int descriptor) : m_descriptor(descriptor) {}
    int m_descriptor = -1;
};

// True when another process holds the lock on the file (the file is not
// created when missing: then nobody holds it).
bool IsInstanceLockHeld(const std::string& path);

}  // namespace plat
