/*
 * Lock hands out a pointer into the in-memory bytes, and Unlock reports that same range to the
 * backend through Changed.
 */
#include "platform/gfx/VertexBuffer.h"

namespace plat::gfx {

VertexBuffer::VertexBuffer(const ResourceInit& init, uint32_t length, uint32_t usage, uint32_t fvf)
    : Resource(init), m_bytes(length), m_usage(usage), m_fvf(fvf) {}

Result VertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    if (data == nullptr) return Result::InvalidCall;
    *data = nullptr;
    if (m_locked || offset > Length()) return Result::InvalidCall;
    if (size == 0) size = Length() - offset;
    // Compared by subtraction because offset + size could wrap; with length 100 and offset 60, a
    // size of 50 exceeds the 40 left and is refused.
    if (size > Length() - offset) return Result::InvalidCall;
    m_locked = true;
    m_lockOffset = offset;
    m_lockSize = size;
    m_lockDiscard = IsDynamic() && (flags & kLockDiscard) != 0;
    *data = m_bytes.data() + offset;
    return Result::Ok;
}

Result VertexBuffer::Unlock() {
    if (!m_locked) return Result::InvalidCall;
    m_locked = false;
    Changed(m_lockOffset, m_lockSize, m_lockDiscard);
    return Result::Ok;
}

}  // namespace plat::gfx
