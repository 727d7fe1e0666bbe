#pragma once
#include <cstdint>

#include "foundation/CGFile.h"
#include "platform/os/FileSystem.h"

namespace KV3 {

// Share mode that lets other writers append while the file is open. Kept for
// the callers that pass it; files on this platform are always shared.
constexpr uint32_t FILE_SHARE_WRITE = 2;

// A file on disk. Names are resolved against the file layer's current folder
// (SearchFolders.h) with case-insensitive matching; opens with the search
// flag try every search folder first.
class CGDiskFile : public CGFile {
public:
    explicit CGDiskFile(uint32_t shareMode = 0) : m_nShareMode(shareMode) {}
    ~CGDiskFile() override { Close(); }

    void Close() override;
    // Names in Windows-1252.
    bool OpenA(const char* name, uint32_t access, bool search) override;
    bool CreateA(const char* name, uint32_t access) override;
    bool Open(const char16_t* name, uint32_t access, bool search) override;
    // Creates or truncates; writes the scramble header at once when the
    // scrambled flag was set beforehand.
    bool Create(const char16_t* name, uint32_t access) override;
    bool WriteHeader() override;
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* data, uint32_t count) override;
    uint32_t Tell() override;
    // Returns the new position; 0xFFFFFFFF when the seek fails.
    uint32_t Seek(int32_t offset, int32_t origin) override;
    bool Truncate() override;
    bool ReadAll(CGByteBuffer& buffer) override;
    uint32_t GetSize(bool excludeHeader) override;
    bool CheckHeader() override;
    // A second handle on another open disk file, with the same access.
    bool Duplicate(const CGDiskFile& other);
    // Flushes written bytes to the disk.
    bool Sync();
    // The system's error number of the last open, create, read, write or
    // flush of this file that failed (0 while none has): the reason to log.
    int GetLastError() const { return m_file.LastError(); }

    uint32_t GetShareMode() const { return m_nShareMode; }

private:
    bool TryOpen(const char16_t* name, uint32_t access);

    uint32_t m_nShareMode;
    plat::File m_file;
};

}  // namespace KV3
