/*
 * Owns one malloc block and tracks a size, a capacity and a read position in it. Alloc or Reserve
 * must supply a block first, since Assign and Append take nothing without one. Appends past the
 * capacity go through GrowAndAppend, while Read consumes from the read position up to the size.
 * The size never exceeds the capacity.
 */
#include "foundation/CGByteBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace KV3 {

CGByteBuffer::CGByteBuffer(CGByteBuffer&& other) noexcept
    : m_pData(std::exchange(other.m_pData, nullptr)),
      m_nSize(std::exchange(other.m_nSize, 0)),
      m_nCapacity(std::exchange(other.m_nCapacity, 0)),
      m_nReadPos(std::exchange(other.m_nReadPos, 0)) {}

CGByteBuffer& CGByteBuffer::operator=(CGByteBuffer&& other) noexcept {
    // Without this test Free would release the very content being moved.
    if (this == &other) return *this;
    Free();
    m_pData = std::exchange(other.m_pData, nullptr);
    m_nSize = std::exchange(other.m_nSize, 0);
    m_nCapacity = std::exchange(other.m_nCapacity, 0);
    m_nReadPos = std::exchange(other.m_nReadPos, 0);
    return *this;
}

bool CGByteBuffer::Alloc(uint32_t n) {
    if (m_pData && m_nCapacity >= n) {
        // A kept block leaves the read position as it is; a replaced one resets it to 0 through
        // Free.
        m_nSize = n;
        return true;
    }
    if (n == 0) return false;
    auto* block = static_cast<uint8_t*>(std::malloc(n));
    if (!block) return false;
    Free();
    m_pData = block;
    m_nSize = m_nCapacity = n;
    return true;
}

bool CGByteBuffer::Reserve(uint32_t n) {
    if (m_pData && n < m_nCapacity) {
        m_nSize = n;
        return true;
    }
    if (n == 0) return false;
    auto* block = static_cast<uint8_t*>(std::malloc(n));
    if (!block) return false;
    const uint32_t keep = std::min(m_nSize, n);
    if (m_pData && keep) std::memcpy(block, m_pData, keep);
    std::free(m_pData);
    m_pData = block;
    m_nSize = keep;
    m_nCapacity = n;
    return true;
}

void CGByteBuffer::Free() {
    std::free(m_pData);
    m_pData = nullptr;
    m_nSize = m_nCapacity = m_nReadPos = 0;
}

uint32_t CGByteBuffer::Assign(uint32_t n, const void* data) {
    if (!data || !m_pData || n == 0) return 0;
    const uint32_t count = std::min(n, m_nCapacity);
    std::memmove(m_pData, data, count);
    m_nSize = count;
    return count;
}

uint32_t CGByteBuffer::Append(uint32_t n, const void* data) {
    if (!data || n == 0 || !m_pData) return 0;
    // Stops the sum from wrapping: size 0xFFFFFFF0 plus 0x20 would come out as 0x10 and seem to
    // fit.
    if (n > UINT32_MAX - m_nSize) return 0;
    const uint32_t needed = m_nSize + n;
    if (needed > m_nCapacity) return GrowAndAppend(n, data);
    std::memmove(m_pData + m_nSize, data, n);
    m_nSize = needed;
    return n;
}

uint32_t CGByteBuffer::GrowAndAppend(uint32_t n, const void* data) {
    // Append has already ruled out a wrap of this sum. Growth is exact: size 10 plus 5 gives
    // capacity 15, so one more byte allocates again.
    const uint32_t needed = m_nSize + n;
    auto* block = static_cast<uint8_t*>(std::malloc(needed));
    if (!block) return 0;
    std::memcpy(block, m_pData, m_nSize);
    // The old block is freed only after the copy: the source may lie in it.
    std::memcpy(block + m_nSize, data, n);
    std::free(m_pData);
    m_pData = block;
    m_nSize = m_nCapacity = needed;
    return n;
}

uint32_t CGByteBuffer::Read(uint32_t n, void* destination) {
    // SetSize can leave the size below the read position; this test then keeps the subtraction
    // below from wrapping.
    if (!destination || !m_pData || m_nReadPos >= m_nSize) return 0;
    const uint32_t count = std::min(n, m_nSize - m_nReadPos);
    std::memcpy(destination, m_pData + m_nReadPos, count);
    m_nReadPos += count;
    return count;
}

void CGByteBuffer::ZeroFrom(uint32_t offset) {
    if (!m_pData || offset >= m_nCapacity) return;
    std::memset(m_pData + offset, 0, m_nCapacity - offset);
}

void CGByteBuffer::RewindToBody() {
    if (m_nSize > 4) m_nReadPos = 4;
}

bool CGByteBuffer::SetSize(uint32_t n) {
    if (n > m_nCapacity) return false;
    // Bytes gained by raising the size are not cleared.
    m_nSize = n;
    return true;
}

}  // namespace KV3
