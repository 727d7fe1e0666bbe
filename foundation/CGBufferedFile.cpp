/*
 * Collects small writes in one block and passes them to the target in order. Write either copies
 * into the block or goes through Flush and then HandOn, and the other operations on the target
 * flush first, except Tell and IsScrambled. A short hand-on sets the failed flag, which Usable
 * tests and Attach clears.
 */
#include "foundation/CGBufferedFile.h"

#include <cstring>

namespace KV3 {

CGBufferedFile::CGBufferedFile(uint32_t blockSize)
    : m_pBlock(std::make_unique_for_overwrite<uint8_t[]>(blockSize)), m_nBlockSize(blockSize) {}

CGBufferedFile::~CGBufferedFile() { Close(); }

void CGBufferedFile::Attach(CGFile* target) {
    // The target must still exist here if bytes are gathered, because Flush writes them to it.
    if (m_nUsed != 0) Flush();
    m_pTarget = target;
    m_nUsed = 0;
    m_blFailed = false;
    m_blOpen = target && target->IsOpen();
}

uint32_t CGBufferedFile::HandOn(const void* data, uint32_t count) {
    const uint32_t taken = m_pTarget->Write(data, count);
    if (taken != count) m_blFailed = true;
    return taken;
}

bool CGBufferedFile::Flush() {
    if (!Usable()) return false;
    const uint32_t used = m_nUsed;
    // Cleared before the hand-on, so bytes from a failed flush are dropped rather than sent twice.
    m_nUsed = 0;
    return used == 0 || HandOn(m_pBlock.get(), used) == used;
}

void CGBufferedFile::Close() { Attach(nullptr); }

bool CGBufferedFile::WriteHeader() { return Flush() && m_pTarget->WriteHeader(); }

uint32_t CGBufferedFile::Read(void* buffer, uint32_t count) { return Flush() ? m_pTarget->Read(buffer, count) : 0; }

uint32_t CGBufferedFile::Write(const void* data, uint32_t count) {
    if (!data || count == 0 || !Usable()) return 0;
    const bool gathered = count < m_nBlockSize && !m_pTarget->IsScrambled();
    // With a block of 16 holding 10 bytes, a write of 8 exceeds the 6 free, so the 10 go out
    // first.
    if (gathered && count > m_nBlockSize - m_nUsed && !Flush()) return 0;
    if (gathered) {
        std::memcpy(m_pBlock.get() + m_nUsed, data, count);
        m_nUsed += count;
        return count;
    }
    return Flush() ? HandOn(data, count) : 0;
}

uint32_t CGBufferedFile::Tell() { return m_pTarget ? m_pTarget->Tell() + m_nUsed : 0; }

uint32_t CGBufferedFile::Seek(int32_t offset, int32_t origin) {
    return Flush() ? m_pTarget->Seek(offset, origin) : UINT32_MAX;
}

bool CGBufferedFile::Truncate() { return Flush() && m_pTarget->Truncate(); }

bool CGBufferedFile::ReadAll(CGByteBuffer& buffer) { return Flush() && m_pTarget->ReadAll(buffer); }

uint32_t CGBufferedFile::GetSize(bool excludeHeader) { return Flush() ? m_pTarget->GetSize(excludeHeader) : 0; }

bool CGBufferedFile::IsScrambled() const { return m_pTarget && m_pTarget->IsScrambled(); }

void CGBufferedFile::SetScrambled(bool scrambled) {
    if (Flush()) m_pTarget->SetScrambled(scrambled);
}

bool CGBufferedFile::CheckHeader() { return Flush() && m_pTarget->CheckHeader(); }

}  // namespace KV3
