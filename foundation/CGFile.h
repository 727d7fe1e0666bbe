#pragma once
#include <cstdint>

namespace KV3 {

class CGByteBuffer;

// Access rights of files, as the engine's callers pass them.
constexpr uint32_t GENERIC_READ = 0x80000000u;
constexpr uint32_t GENERIC_WRITE = 0x40000000u;

// Seek origins.
constexpr int32_t FILE_BEGIN = 0;
constexpr int32_t FILE_CURRENT = 1;
constexpr int32_t FILE_END = 2;

// The abstract file every reader and writer goes through; CGDiskFile and
// CGMemFile are its two forms. Reads and writes pass through the scramble
// layer while the scrambled flag is set.
class CGFile {
public:
    virtual ~CGFile() = default;

    virtual void Close() = 0;
    virtual bool OpenA(const char* name, uint32_t access, bool search) = 0;
    virtual bool CreateA(const char* name, uint32_t access) = 0;
    virtual bool Open(const char16_t* name, uint32_t access, bool search) = 0;
    virtual bool Create(const char16_t* name, uint32_t access) = 0;
    virtual bool WriteHeader() = 0;
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    // Write of the buffer's data and size.
    virtual uint32_t WriteBuffer(const CGByteBuffer& buffer);
    virtual uint32_t Write(const void* data, uint32_t count) = 0;
    // Write of the text's units (no terminator), then of CR LF when asked;
    // returns the total bytes written.
    virtual uint32_t WriteText(const char16_t* text, bool newline);
    // Position divided by the whole size (header included); 0 when empty.
    virtual float GetProgress();
    virtual uint32_t Tell() = 0;
    virtual uint32_t Seek(int32_t offset, int32_t origin) = 0;
    virtual bool Truncate() = 0;
    virtual bool ReadAll(CGByteBuffer& buffer) = 0;
    virtual uint32_t GetSize(bool excludeHeader) = 0;
    virtual bool IsScrambled() const { return m_blScrambled; }
    virtual void SetScrambled(bool scrambled) { m_blScrambled = scrambled; }
    virtual bool CheckHeader() = 0;

    bool IsOpen() const { return m_blOpen; }
    bool IsFoundInSearchFolder() const { return m_blFoundInSearch; }

protected:
    bool m_blOpen = false;
    bool m_blScrambled = false;
    bool m_blFoundInSearch = false;
};

// Whether an optional file is there and open.
inline bool IsOpen(const CGFile* file) { return file && file->IsOpen(); }

}  // namespace KV3
