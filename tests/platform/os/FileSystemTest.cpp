#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/FileSystem.h"
#include "platform/os/Text.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

namespace {

class FileSystemInTempFolder : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Valid());
        m_root = m_folder.Path();
        m_root16 = plat::Utf8ToUtf16(m_root);
    }

    std::string Path(const std::string& relative) const { return m_root + "/" + relative; }
    void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(Path(relative)); }
    void MakeFile(const std::string& relative) const { std::ofstream(Path(relative)) << "x"; }
    std::string Resolve(const char16_t* name) const { return plat::ResolvePath(m_root16, name); }

    kv3test::TempFolder m_folder{"kv3fs"};
    std::string m_root;
    std::u16string m_root16;
};

class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const char* name) : m_name(name) {
        const char* value = getenv(name);
        m_had = value != nullptr;
        if (value) m_value = value;
    }
    ~ScopedEnvironment() {
        if (m_had) {
            setenv(m_name, m_value.c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_value;
};

std::string ReadAll(plat::File& file, uint32_t count) {
    std::string bytes(count, '\0');
    bytes.resize(file.Read(bytes.data(), count));
    return bytes;
}

}  // namespace

TEST_F(FileSystemInTempFolder, ResolvePathMatchesComponentsIgnoringCase) {
    MakeFolder("Data/Levels");
    MakeFolder("\xC3\x84pfel");  // "Äpfel"
    MakeFolder("\xD0\x96uk");    // "Жuk": Cyrillic does not fold
    MakeFile("Data/Levels/Level1.BIN");
    const std::string level = Path("Data/Levels/Level1.BIN");
    EXPECT_EQ(Resolve(u"data\\levels\\level1.bin"), level);
    EXPECT_EQ(Resolve(u"DATA/./Levels/../LEVELS//LEVEL1.bin"), level);
    EXPECT_EQ(Resolve(u"data\\levels\\"), Path("Data/Levels"));
    EXPECT_EQ(Resolve(u"\u00E4PFEL"), Path("\xC3\x84pfel"));
    EXPECT_EQ(Resolve(u"\u0436UK"), Path("\xD0\xB6UK"));
    // Missing components are kept as written, after the ones that matched.
    EXPECT_EQ(Resolve(u"data\\NewFolder\\File.txt"), Path("Data/NewFolder/File.txt"));
    EXPECT_EQ(Resolve(u""), m_root);
    // An absolute name does not use the base folder.
    const std::u16string absolute = m_root16 + u"\\DATA\\levels";
    EXPECT_EQ(plat::ResolvePath(u"/nowhere", absolute.c_str()), Path("Data/Levels"));
}

TEST_F(FileSystemInTempFolder, ResolvePathFindsFilesChangedAfterTheFolderWasListed) {
    MakeFolder("Data");
    MakeFile("Data/Old.txt");
    EXPECT_EQ(Resolve(u"DATA\\new.txt"), Path("Data/new.txt"));  // lists Data
    EXPECT_EQ(Resolve(u"data\\old.TXT"), Path("Data/Old.txt"));
    // Created and replaced behind the cache's back.
    MakeFile("Data/New.TXT");
    ASSERT_EQ(std::rename(Path("Data/Old.txt").c_str(), Path("Data/OLD.txt").c_str()), 0);
    EXPECT_EQ(Resolve(u"data\\NEW.txt"), Path("Data/New.TXT"));
    EXPECT_EQ(Resolve(u"data\\old.TXT"), Path("Data/OLD.txt"));
}

// Coarse time stamps, or two changes within one tick, leave the folder's
// modification time where it was when the folder was listed.
TEST_F(FileSystemInTempFolder, ResolvePathFindsAFileAddedWhileTheFolderStampStoodStill) {
    MakeFolder("Data");
    struct stat before {};
    ASSERT_EQ(stat(Path("Data").c_str(), &before), 0);
    EXPECT_EQ(Resolve(u"DATA\\new.txt"), Path("Data/new.txt"));  // lists Data
    MakeFile("Data/New.TXT");
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, Path("Data").c_str(), times, 0), 0);
    EXPECT_EQ(Resolve(u"data\\NEW.txt"), Path("Data/New.TXT"));
}

TEST(FileSystem, ConfinedRelativePaths) {
    struct Case {
        const char16_t* name;
        bool confined;
    };
    const Case cases[] = {
        {u"levels\\one.lvl", true}, {u"a/b/c", true},        {u"..name", true},     {u"a\\...\\b", true},
        {u".", true},               {u"ab:c", true},         {nullptr, false},      {u"", false},
        {u"/etc/passwd", false},    {u"\\root", false},      {u"C:\\x", false},     {u"c:", false},
        {u"..", false},             {u"..\\up", false},      {u"a/../b", false},    {u"a\\..", false},
        {u"a/..\\..", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::IsConfinedRelativePath(c.name), c.confined) << testing::PrintToString(c.name);
    }
}

TEST_F(FileSystemInTempFolder, FileWritesSeeksReadsTruncatesAndDuplicates) {
    const std::string path = Path("data.bin");
    plat::File file;
    ASSERT_TRUE(file.Create(path, plat::File::kRead | plat::File::kWrite));
    EXPECT_EQ(file.Write("hello", 5), 5u);
    EXPECT_EQ(file.Seek(10, 0), 10);
    EXPECT_EQ(file.Write("X", 1), 1u);
    EXPECT_EQ(file.Size(), 11);
    EXPECT_EQ(file.Seek(-11, 2), 0);
    EXPECT_EQ(ReadAll(file, 20), std::string("hello\0\0\0\0\0X", 11));  // the gap reads as zeros
    EXPECT_EQ(file.Seek(-1, 0), -1);
    EXPECT_EQ(file.Seek(0, 3), -1);

    plat::File twin;
    ASSERT_TRUE(twin.Duplicate(file));
    EXPECT_EQ(twin.Access(), plat::File::kRead | plat::File::kWrite);
    EXPECT_EQ(twin.Seek(3, 0), 3);
    EXPECT_EQ(file.Tell(), 3);  // both handles share one position
    EXPECT_TRUE(file.Truncate());
    EXPECT_EQ(twin.Size(), 3);
    EXPECT_EQ(file.Seek(-2, 1), 1);
    EXPECT_EQ(ReadAll(twin, 8), "el");
    EXPECT_TRUE(file.Sync());
    file.Close();
    EXPECT_EQ(ReadAll(twin, 1), "");
    EXPECT_EQ(file.Seek(0, 0), -1);

    // Creating again truncates; a read-only handle does not write.
    ASSERT_TRUE(file.Create(path, plat::File::kWrite));
    EXPECT_EQ(file.Size(), 0);
    EXPECT_EQ(ReadAll(file, 4), "");
    ASSERT_TRUE(file.Open(path, plat::File::kRead));
    EXPECT_EQ(file.Write("a", 1), 0u);
    EXPECT_FALSE(file.Truncate());
}

TEST_F(FileSystemInTempFolder, OpenAcceptsOnlyRegularFiles) {
    MakeFolder("folder");
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    plat::File file;
    EXPECT_FALSE(file.Open(Path("folder"), plat::File::kRead));
    EXPECT_FALSE(file.Create(Path("folder"), plat::File::kWrite));
    EXPECT_FALSE(file.Open(Path("pipe"), plat::File::kRead));  // and does not wait for a writer
    EXPECT_FALSE(file.Open(Path("missing"), plat::File::kRead));
    EXPECT_FALSE(file.IsOpen());
    MakeFile("file");
    EXPECT_FALSE(file.Open(Path("file"), 0));
    EXPECT_TRUE(file.Open(Path("file"), plat::File::kRead));
    EXPECT_EQ(file.Access(), plat::File::kRead);
}

// A failed open, create, write or rename keeps the system's error number,
// the reason a caller logs; opening again clears it.
TEST_F(FileSystemInTempFolder, FailuresKeepTheSystemsReason) {
    MakeFolder("folder");
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    plat::File file;
    EXPECT_EQ(file.LastError(), 0);
    EXPECT_FALSE(file.Create(Path("missing/file"), plat::File::kWrite));
    EXPECT_EQ(file.LastError(), ENOENT);
    EXPECT_FALSE(file.Open(Path("folder"), plat::File::kRead));
    EXPECT_EQ(file.LastError(), EISDIR);
    EXPECT_FALSE(file.Open(Path("pipe"), plat::File::kRead));
    EXPECT_EQ(file.LastError(), EINVAL);
    ASSERT_TRUE(file.Create(Path("big"), plat::File::kWrite));
    EXPECT_EQ(file.LastError(), 0);
    {
        kv3test::FileSizeLimit limit(4);
        EXPECT_EQ(file.Write("123456", 6), 4u);
    }
    EXPECT_EQ(file.LastError(), EFBIG);
    file.Close();
    EXPECT_EQ(file.LastError(), EFBIG) << "closing keeps the reason";

    errno = 0;
    EXPECT_FALSE(plat::RenameFile(Path("gone"), Path("other")));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(plat::ErrorText(ENOSPC), "No space left on device");
    EXPECT_EQ(plat::ErrorText(EFBIG), "File too large");
    EXPECT_EQ(plat::ErrorText(0), "no reason given");
}

TEST_F(FileSystemInTempFolder, FoldersAreCreatedAndFilesRenamedAndRemoved) {
    EXPECT_TRUE(plat::CreateFolders(Path("a/b/c")));
    EXPECT_TRUE(plat::FolderExists(Path("a/b/c")));
    EXPECT_TRUE(plat::CreateFolders(Path("a/b/c/")));
    MakeFile("a/file");
    EXPECT_FALSE(plat::CreateFolders(Path("a/file/d")));
    EXPECT_FALSE(plat::FolderExists(Path("a/file")));

    std::ofstream(Path("a/new")) << "new";
    EXPECT_TRUE(plat::RenameFile(Path("a/new"), Path("a/file")));
    std::ifstream renamed(Path("a/file"));
    std::string content;
    renamed >> content;
    EXPECT_EQ(content, "new");
    EXPECT_FALSE(plat::RenameFile(Path("a/new"), Path("a/file")));
    EXPECT_TRUE(plat::RemoveFile(Path("a/file")));
    EXPECT_FALSE(plat::RemoveFile(Path("a/file")));
    // The removal is seen by the next resolution.
    EXPECT_EQ(Resolve(u"A\\FILE"), Path("a/FILE"));
}

TEST(FileSystem, UserFoldersComeFromTheEnvironment) {
    ScopedEnvironment home("HOME");
    ScopedEnvironment dataHome("XDG_DATA_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(plat::HomeFolder(), "/home/player");
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(plat::ApplicationDataFolder(), "/data/home");
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(plat::ApplicationDataFolder(), "/home/player/.local/share");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(plat::ApplicationDataFolder(), "/home/player/.local/share");
}

TEST_F(FileSystemInTempFolder, WorkingFolderIsTheProcesssOwn) {
    const std::string before = plat::WorkingFolder();
    ASSERT_EQ(before, std::filesystem::current_path().string());
    MakeFolder("work/here");
    ASSERT_EQ(chdir(Path("work/here").c_str()), 0);
    const std::string inside = plat::WorkingFolder();
    ASSERT_EQ(chdir(before.c_str()), 0);
    EXPECT_EQ(inside, std::filesystem::canonical(Path("work/here")).string());
    EXPECT_EQ(plat::WorkingFolder(), before);
}

TEST(FileSystem, ExecutableFolderHoldsTheRunningProgram) {
    const std::string folder = plat::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder[0], '/');
    EXPECT_TRUE(plat::FolderExists(folder));
    EXPECT_EQ(access((folder + "/kv3_plat_os_tests").c_str(), X_OK), 0);
}
