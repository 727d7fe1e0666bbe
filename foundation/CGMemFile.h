#pragma once
#include <cstdint>

#include "foundation/CGFile.h"

namespace KV3 {

class CGDiskFile;

// A file over a growable block of memory, readable or writable as fixed at
// construction. Writes and seeks past the end grow the block to the new end
// plus the grow step, or to twice its capacity when that is more; the gap a
// seek opens is zero-filled.
class CGMemFile : public CGFile {
public:
    // Seeks to positions beyond this bound are refused (no block of absurd
    // size is ever reserved for a position).
    static constexpr uint32_t kMaxSeekPosition = 0x40000000u;  // 1 GiB

    CGMemFile(uint32_t growStep, uint32_t access);
    CGMemFile(const CGMemFile&) = delete;
    CGMemFile& operator=(const CGMemFile&) = delete;
    ~CGMemFile() override;

    // Frees the block and clears everything, the access included.
    void Close() override;
    // Memory files cannot be opened or created by name: these close and fail.
    bool OpenA(const char* name, uint32_t access, bool search) override;
    bool CreateA(const char* name, uint32_t access) override;
    bool Open(const char16_t* name, uint32_t access, bool search) override;
    bool Create(const char16_t* name, uint32_t access) override;
    bool WriteHeader() override;
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* data, uint32_t count) override;
    uint32_t Tell() override { return m_nPosition; }
    // Returns the new position; 0xFFFFFFFF (nothing changed) for a position
    // before the start, beyond kMaxSeekPosition or one the block cannot reach.
    uint32_t Seek(int32_t offset, int32_t origin) override;
    bool Truncate() override;
    bool ReadAll(CGByteBuffer& buffer) override;
    uint32_t GetSize(bool excludeHeader) override;
    bool CheckHeader() override;

    // Moves to the position, growing the block and zero-filling the gap when
    // it lies past the end; false (nothing changed) when it cannot.
    bool SetPosition(uint32_t position);
    // Empties the file, keeping a block of at least n bytes.
    bool Alloc(uint32_t n);
    // Makes the block hold at least n bytes, keeping the content.
    bool Reserve(uint32_t n);
    // Reads n bytes (0: the disk file's size without its header) from the
    // disk file, at the offset from its start (-1: at its position), into
    // the block, then puts the disk file's position back.
    bool LoadFromFile(uint32_t n, CGDiskFile& file, int32_t offset);

    uint8_t* GetData() { return m_pData; }
    const uint8_t* GetData() const { return m_pData; }
    uint32_t GetCapacity() const { return m_nCapacity; }
    uint32_t GetAccess() const { return m_nAccess; }

private:
    bool Readable() const { return (m_nAccess & GENERIC_READ) != 0; }
    bool Writable() const { return (m_nAccess & GENERIC_WRITE) != 0; }
    void FreeBlock();
    // Reserves twice the capacity, or `end` plus the grow step when that is
    // more or the doubled block cannot be had; false when neither can be.
    bool GrowFor(uint32_t end);

    uint32_t m_nAccess;
    uint8_t* m_pData = nullptr;
    uint32_t m_nSize = 0;
    uint32_t m_nCapacity = 0;
    uint32_t m_nPosition = 0;
    uint32_t m_nGrowStep;
};

}  // namespace KV3
