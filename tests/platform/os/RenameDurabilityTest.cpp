// A rename is durable only once the folder holding the new name is synced.
// This program's fsync notes the path of every descriptor it syncs and then
// calls the C library's, so the test sees which folder RenameFile synced.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/FileSystem.h"

namespace {

std::mutex g_syncedMutex;
std::vector<std::string> g_synced;

std::vector<std::string> TakeSynced() {
    std::lock_guard<std::mutex> lock(g_syncedMutex);
    return std::exchange(g_synced, {});
}

}  // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    std::string path(4096, '\0');
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path.data(), path.size());
    path.resize(length > 0 ? static_cast<size_t>(length) : 0);
    {
        std::lock_guard<std::mutex> lock(g_syncedMutex);
        g_synced.push_back(path);
    }
    return real(fd);
}

TEST(RenameDurability, RenameFileSyncsTheFolderOfTheNewName) {
    std::string pattern = testing::TempDir() + "kv3syncXXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path root = std::filesystem::canonical(pattern);
    std::filesystem::create_directories(root / "saves");
    std::ofstream((root / "saves/settings.tmp").string()) << "new";
    TakeSynced();

    ASSERT_TRUE(plat::RenameFile((root / "saves/settings.tmp").string(), (root / "saves/settings").string()));
    EXPECT_EQ(TakeSynced(), std::vector<std::string>{(root / "saves").string()});

    // A file written and synced through File is synced as itself.
    plat::File file;
    ASSERT_TRUE(file.Create((root / "saves/other").string(), plat::File::kWrite));
    ASSERT_TRUE(file.Sync());
    EXPECT_EQ(TakeSynced(), std::vector<std::string>{(root / "saves/other").string()});
    std::filesystem::remove_all(root);
}
