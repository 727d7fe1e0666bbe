#include "foundation/CGMemFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/CGByteBuffer.h"
#include "foundation/CGDiskFile.h"
#include "foundation/DataFiles.h"

namespace KV3 {
namespace {

// a + b + c when it fits in 32 bits, else 0 (never a valid block size here).
uint32_t CheckedSum(uint32_t a, uint32_t b, uint32_t c) {
    const uint64_t sum = uint64_t{a} + b + c;
    return sum > UINT32_MAX ? 0 : static_cast<uint32_t>(sum);
}

}  // namespace

CGMemFile::CGMemFile(uint32_t growStep, uint32_t access)
    : m_nAccess(access), m_nGrowStep(growStep) {
    m_blOpen = true;
}

CGMemFile::~CGMemFile() { FreeBlock(); }

void CGMemFile::FreeBlock() {
    std::free(m_pData);
    m_pData = nullptr;
    m_nSize = m_nCapacity = m_nPosition = 0;
}

void CGMemFile::Close() {
    FreeBlock();
    m_nAccess = 0;
    m_blOpen = false;
    m_blScrambled = false;
}

bool CGMemFile::OpenA(const char*, uint32_t, bool) {
    Close();
    return false;
}

bool CGMemFile::CreateA(const char*, uint32_t) {
    Close();
    return false;
}

bool CGMemFile::Open(const char16_t*, uint32_t, bool) {
    Close();
    return false;
}

bool CGMemFile::Create(const char16_t*, uint32_t) {
    Close();
    return false;
}

bool CGMemFile::WriteHeader() {
    if (!Writable()) return false;
    return FileScramble_WriteHeader(*this);
}

uint32_t CGMemFile::Read(void* buffer, uint32_t count) {
    if (!buffer || !m_pData || !Readable() || m_nPosition >= m_nSize) return 0;
    const uint32_t n = std::min(count, m_nSize - m_nPosition);
    std::memcpy(buffer, m_pData + m_nPosition, n);
    m_nPosition += n;
    if (m_blScrambled) FileScramble_Apply(buffer, n);
    return n;
}

uint32_t CGMemFile::Write(const void* data, uint32_t count) {
    if (!data || count == 0 || !Writable()) return 0;
    if (count > UINT32_MAX - m_nPosition) return 0;
    const uint32_t end = m_nPosition + count;
    if (!m_pData || end > m_nCapacity) {
        if (!GrowFor(end)) return 0;
    }
    uint8_t* target = m_pData + m_nPosition;
    std::memmove(target, data, count);
    if (m_blScrambled) FileScramble_Apply(target, count);
    m_nPosition = end;
    m_nSize = std::max(m_nSize, end);
    return count;
}

uint32_t CGMemFile::Seek(int32_t offset, int32_t origin) {
    int64_t base = 0;
    switch (origin) {
        case FILE_BEGIN: base = 0; break;
        case FILE_CURRENT: base = m_nPosition; break;
        case FILE_END: base = m_nSize; break;
        default: return UINT32_MAX;
    }
    const int64_t target = base + offset;
    if (target < 0 || target > kMaxSeekPosition) return UINT32_MAX;
    if (!SetPosition(static_cast<uint32_t>(target))) return UINT32_MAX;
    return m_nPosition;
}

bool CGMemFile::SetPosition(uint32_t position) {
    if (position > kMaxSeekPosition) return false;
    if (position > m_nCapacity) {
        if (!GrowFor(position)) return false;
    }
    if (position > m_nSize) {
        std::memset(m_pData + m_nSize, 0, position - m_nSize);
        m_nSize = position;
    }
    m_nPosition = position;
    return true;
}

bool CGMemFile::Truncate() {
    if (!m_pData || m_nPosition > m_nCapacity) return false;
    m_nSize = m_nPosition;
    return true;
}

uint32_t CGMemFile::GetSize(bool excludeHeader) {
    if (!m_pData) {
        m_blOpen = false;
        return 0;
    }
    if (!m_blScrambled || !excludeHeader) return m_nSize;
    const uint32_t header = FileScramble_GetHeaderSize();
    return m_nSize > header ? m_nSize - header : 0;
}

bool CGMemFile::ReadAll(CGByteBuffer& buffer) {
    if (!m_blOpen) return false;
    const uint32_t n = GetSize(true);
    if (n == 0 || n > UINT32_MAX - 4) return false;
    if (!buffer.Alloc(n + 4)) return false;
    buffer.SetSize(n);
    const uint32_t read = Read(buffer.GetData(), n);
    buffer.ZeroFrom(read);
    return read == n;
}

bool CGMemFile::CheckHeader() {
    if (!m_pData || m_nCapacity == 0 || !Readable()) {
        m_blOpen = false;
        return false;
    }
    m_blOpen = true;
    m_blScrambled = false;
    m_blScrambled = FileScramble_ReadHeader(*this);
    return true;
}

bool CGMemFile::Alloc(uint32_t n) {
    if (m_pData && m_nCapacity >= n) {
        // Writing starts again at the front, so no earlier content can
        // reappear in the gap between the new size and an old position.
        m_nSize = 0;
        m_nPosition = 0;
        return true;
    }
    if (n == 0) return false;
    auto* block = static_cast<uint8_t*>(std::malloc(n));
    if (!block) return false;
    FreeBlock();
    m_pData = block;
    m_nCapacity = n;
    m_blOpen = true;
    return true;
}

bool CGMemFile::GrowFor(uint32_t end) {
    const uint32_t stepped = CheckedSum(end, m_nGrowStep, 0);
    if (stepped == 0) return false;
    // A block at least doubles, so a long run of small writes copies the
    // content a few times in all rather than once per grow step; where the
    // doubled block cannot be had, the end plus one step is enough.
    const uint32_t doubled = CheckedSum(m_nCapacity, m_nCapacity, 0);
    if (doubled > stepped && Reserve(doubled)) return true;
    return Reserve(stepped);
}

bool CGMemFile::Reserve(uint32_t n) {
    if (m_pData && n < m_nCapacity) return true;
    if (n == 0) return false;
    // n is at least the capacity here, so the whole content fits; a large
    // block grows in place where the allocator can (no copy), and a failed
    // growth leaves the block as it was.
    auto* block = static_cast<uint8_t*>(std::realloc(m_pData, n));
    if (!block) return false;
    m_pData = block;
    m_nCapacity = n;
    return true;
}

bool CGMemFile::LoadFromFile(uint32_t n, CGDiskFile& file, int32_t offset) {
    if (!file.IsOpen() || !Readable()) return false;
    if (n == 0) n = file.GetSize(true);
    if (n > UINT32_MAX - 4) return false;
    // Refuse before allocating when the disk file cannot hold n bytes there.
    const uint32_t start = offset == -1 ? file.Tell() : static_cast<uint32_t>(offset);
    const uint32_t whole = file.GetSize(false);
    if (offset < -1 || start > whole || n > whole - start) return false;
    if (!Alloc(n + 4)) return false;
    std::memset(m_pData, 0, m_nCapacity);
    const uint32_t remembered = file.Tell();
    if (offset != -1) file.Seek(offset, FILE_BEGIN);
    const uint32_t read = n ? file.Read(m_pData, n) : 0;
    m_nSize = read;
    m_nPosition = 0;
    file.Seek(static_cast<int32_t>(remembered), FILE_BEGIN);
    m_blOpen = true;
    return read == n;
}

}  // namespace KV3
