/*
 * Lists a folder's regular files and creates new empty ones, after which the shared PathCache
 * drops its listing of that folder.
 */
#include "platform/os/FolderEntries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/os/PathCache.h"

namespace plat {

std::vector<std::string> ListRegularFiles(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat info {};
        // stat follows links, so a link to a regular file is listed too, while an entry that
        // vanished since readdir is left out.
        if (stat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool CreateNewFile(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    close(fd);
    PathCache::Instance().ForgetFolderOf(path);
    return true;
}

}  // namespace plat
