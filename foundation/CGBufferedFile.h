#pragma once
#include <cstdint>
#include <memory>

#include "foundation/CGFile.h"

namespace KV3 {

// A front that gathers the writes meant for another file in a fixed block
// and hands them on a block at a time, so a writer that puts a record
// field by field makes few calls on the file and no memory grows with the
// content. The block is allocated once and kept from one file to the next.
//
// Everything but a write (reads, seeks, sizes, truncation, the header)
// first hands the gathered bytes on and then asks the file itself, so
// positions and bytes are those the file would have had written directly.
// A scrambled file takes each write as it comes: its scramble layer starts
// the key anew with every write, so gathering writes would change the bytes.
//
// A hand-on that the file takes short fails the front: it then writes
// nothing more until it is attached again, and `Flush` answers false.
class CGBufferedFile : public CGFile {
public:
    explicit CGBufferedFile(uint32_t blockSize);
    CGBufferedFile(const CGBufferedFile&) = delete;
    CGBufferedFile& operator=(const CGBufferedFile&) = delete;
    ~CGBufferedFile() override;

    // Hands on what the file before gathered, then stands in front of
    // `target` (null: of none; the front is then closed). The front never
    // closes its file: the file's owner does.
    void Attach(CGFile* target);
    // Hands the gathered bytes on; false when the front has failed or
    // stands in front of no file.
    bool Flush();
    bool Failed() const { return m_blFailed; }

    // Hands the gathered bytes on and lets go of the file.
    void Close() override;
    // A front is not opened or created by name: these close and fail.
    bool OpenA(const char*, uint32_t, bool) override { return CloseAndFail(); }
    bool CreateA(const char*, uint32_t) override { return CloseAndFail(); }
    bool Open(const char16_t*, uint32_t, bool) override { return CloseAndFail(); }
    bool Create(const char16_t*, uint32_t) override { return CloseAndFail(); }
    bool WriteHeader() override;
    uint32_t Read(void* buffer, uint32_t count) override;
    // The count when the bytes were gathered or handed on whole, else what
    // the file took (0 once the front has failed).
    uint32_t Write(const void* data, uint32_t count) override;
    uint32_t Tell() override;
    // 0xFFFFFFFF when the gathered bytes cannot be handed on.
    uint32_t Seek(int32_t offset, int32_t origin) override;
    bool Truncate() override;
    bool ReadAll(CGByteBuffer& buffer) override;
    uint32_t GetSize(bool excludeHeader) override;
    bool IsScrambled() const override;
    void SetScrambled(bool scrambled) override;
    bool CheckHeader() override;

private:
    bool CloseAndFail() {
        Close();
        return false;
    }
    // Writes the data straight to the file and returns what it took; a
    // short write fails the front.
    uint32_t HandOn(const void* data, uint32_t count);
    bool Usable() const { return m_pTarget && !m_blFailed; }

    std::unique_ptr<uint8_t[]> m_pBlock;
    uint32_t m_nBlockSize;
    uint32_t m_nUsed = 0;
    CGFile* m_pTarget = nullptr;
    bool m_blFailed = false;
};

}  // namespace KV3
