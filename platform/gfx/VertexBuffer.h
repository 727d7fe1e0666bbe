#pragma once
#include "platform/gfx/Resource.h"
#include "platform/gfx/Result.h"

#include <vector>

namespace plat::gfx {

// A vertex buffer. Its bytes live in memory; a backend copies what an
// unlock changed to the GPU.
//
// Lock(offset, size): size 0 locks from the offset to the end. A dynamic
// buffer honours kLockDiscard (the old contents may be lost; draws already
// made still see them) and kLockNoOverwrite (the contents stay; the caller
// writes only bytes no earlier draw reads). Other buffers ignore both flags.
// A buffer is locked once at a time.
class VertexBuffer : public Resource {
public:
    uint32_t Length() const { return static_cast<uint32_t>(m_bytes.size()); }
    uint32_t Usage() const { return m_usage; }
    uint32_t Fvf() const { return m_fvf; }
    bool IsDynamic() const { return (m_usage & kUsageDynamic) != 0; }

    Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    Result Unlock();
    bool IsLocked() const { return m_locked; }

    // The buffer's bytes as the device draws them.
    const uint8_t* Bytes() const { return m_bytes.data(); }

protected:
    VertexBuffer(const ResourceInit& init, uint32_t length, uint32_t usage, uint32_t fvf);
    // Told after an unlock which bytes changed and whether the lock discarded.
    virtual void Changed(uint32_t offset, uint32_t size, bool discard) = 0;

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_usage;
    uint32_t m_fvf;
    bool m_locked = false;
    uint32_t m_lockOffset = 0;
    uint32_t m_lockSize = 0;
    bool m_lockDiscard = false;
};

}  // namespace plat::gfx
