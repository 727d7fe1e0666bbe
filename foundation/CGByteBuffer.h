#pragma once
#include <cstdint>

namespace KV3 {

// A growable block of bytes on the C heap with a read position. Receives whole
// files (CGFile::ReadAll) and collects data to be written in one call.
// A failed allocation leaves the buffer as it was.
class CGByteBuffer {
public:
    CGByteBuffer() = default;
    CGByteBuffer(const CGByteBuffer&) = delete;
    CGByteBuffer& operator=(const CGByteBuffer&) = delete;
    CGByteBuffer(CGByteBuffer&& other) noexcept;
    CGByteBuffer& operator=(CGByteBuffer&& other) noexcept;
    ~CGByteBuffer() { Free(); }

    // Makes the size n: keeps the block when it holds n bytes, else replaces it
    // (the content is not kept). A buffer without a block cannot hold 0 bytes.
    bool Alloc(uint32_t n);
    // With a block and n below the capacity: size := n. Otherwise a block of
    // exactly n bytes takes the first size bytes of the old one.
    bool Reserve(uint32_t n);
    void Free();
    // Copies min(n, capacity) bytes to the start; size := that count.
    uint32_t Assign(uint32_t n, const void* data);
    // Appends n bytes, growing the block to exactly size + n when needed.
    // The bytes may come from the buffer itself.
    uint32_t Append(uint32_t n, const void* data);
    // Copies up to n bytes from the read position and advances it.
    uint32_t Read(uint32_t n, void* destination);
    // Zeroes the bytes from the offset to the end of the block.
    void ZeroFrom(uint32_t offset);
    // Read position := 4 (past a leading CRC-32 word) when size > 4.
    void RewindToBody();

    // Sets the size within the block; false when n exceeds the capacity.
    bool SetSize(uint32_t n);

    uint8_t* GetData() { return m_pData; }
    const uint8_t* GetData() const { return m_pData; }
    uint32_t GetSize() const { return m_nSize; }
    uint32_t GetCapacity() const { return m_nCapacity; }
    uint32_t GetReadPosition() const { return m_nReadPos; }

private:
    // Append into a new block of exactly size + n bytes.
    uint32_t GrowAndAppend(uint32_t n, const void* data);

    uint8_t* m_pData = nullptr;
    uint32_t m_nSize = 0;
    uint32_t m_nCapacity = 0;
    uint32_t m_nReadPos = 0;
};

}  // namespace KV3
