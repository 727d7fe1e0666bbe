#pragma once
#include <cstdint>
#include <memory>

#include "foundation/CRefCounter.h"
#include "platform/gfx/Types.h"
#include "platform/gfx/VertexBuffer.h"

namespace KV3 {

class CGERenderer;

// A counted vertex buffer of the device with its size and the size of the
// current lock.
class CGERBaseVB : public CRefCounter {
public:
    // Locks `bytes` from the start, discarding the old contents; 0 or more
    // than the size locks the whole buffer. The data pointer, or null (and a
    // locked size of 0) without a buffer or when the lock fails.
    void* LockDiscard(uint32_t bytes);
    // Locks the whole buffer keeping its contents; null as above.
    void* LockAll();
    // Ends the lock; true when the unlock succeeded.
    bool Unlock();
    // Gives the device buffer back; size and locked size become 0. (Named
    // apart from CRefCounter::Release, which gives back a reference.)
    void ReleaseBuffer();

    uint32_t GetSize() const { return m_nSize; }
    uint32_t GetLockedSize() const { return m_nLockedSize; }
    plat::gfx::VertexBuffer* GetD3DBuffer() const { return m_pBuffer.get(); }

protected:
    CGERBaseVB() = default;
    // Makes the device buffer; false without a device or when it cannot be made.
    bool CreateBuffer(CGERenderer* renderer, uint32_t bytes, uint32_t usage, plat::gfx::Pool pool);

private:
    void* Lock(uint32_t bytes, uint32_t flags);

    uint32_t m_nSize = 0;
    uint32_t m_nLockedSize = 0;
    std::unique_ptr<plat::gfx::VertexBuffer> m_pBuffer;
};

// A dynamic buffer in the default pool, written anew by every immediate
// draw: the renderer's four of 0x20000 bytes, and the one it grows for
// batches larger than those.
class CGERDynamicVB : public CGERBaseVB {
public:
    static constexpr uint32_t kSize = 0x20000;
    // A new buffer of `bytes` (count 1), or null without a device or on failure.
    static CGERDynamicVB* Create(CGERenderer* renderer, uint32_t bytes = kSize);
};

// A write-only buffer of the caller's size and pool for geometry that lives long.
class CGERStaticVB : public CGERBaseVB {
public:
    // A new buffer (count 1), or null for a size of 0, without a device or on failure.
    static CGERStaticVB* Create(CGERenderer* renderer, uint32_t bytes, plat::gfx::Pool pool);
};

}  // namespace KV3
