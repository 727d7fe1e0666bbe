/*
 * Wraps a device vertex buffer and tracks its size and how much of it is locked. The Create
 * functions build the counted object first and then its device buffer, and give back the object if
 * that fails. Both public locks go through one private Lock, and Unlock or ReleaseBuffer sets the
 * locked size back to 0.
 */
#include "render/CGERBaseVB.h"

#include "foundation/GLog.h"
#include "platform/gfx/Device.h"
#include "render/CGERenderer.h"

namespace KV3 {

void* CGERBaseVB::Lock(uint32_t bytes, uint32_t flags) {
    // Cleared first, so that each failing return below leaves it at 0.
    m_nLockedSize = 0;
    if (!m_pBuffer) return nullptr;
    // With a size of 0x20000, a request for 0x100 locks 0x100 bytes, while 0 or 0x30000 locks
    // 0x20000.
    const uint32_t size = (bytes == 0 || bytes > m_nSize) ? m_nSize : bytes;
    void* data = nullptr;
    const plat::gfx::Result result = m_pBuffer->Lock(0, size, &data, flags);
    if (plat::gfx::Failed(result) || data == nullptr) {
        GLog_Write(nullptr, u"CGERBaseVB::Lock() ->> failed: %d bytes, hr = %s", size,
                   plat::gfx::ResultName(result));
        return nullptr;
    }
    m_nLockedSize = size;
    return data;
}

void* CGERBaseVB::LockDiscard(uint32_t bytes) { return Lock(bytes, plat::gfx::kLockDiscard); }

// No flags means no discard, which is why the old contents stay.
void* CGERBaseVB::LockAll() { return Lock(0, 0); }

bool CGERBaseVB::Unlock() {
    m_nLockedSize = 0;
    if (!m_pBuffer) return false;
    return plat::gfx::Succeeded(m_pBuffer->Unlock());
}

void CGERBaseVB::ReleaseBuffer() {
    m_pBuffer.reset();
    m_nSize = 0;
    m_nLockedSize = 0;
}

bool CGERBaseVB::CreateBuffer(CGERenderer* renderer, uint32_t bytes, uint32_t usage, plat::gfx::Pool pool) {
    plat::gfx::Device* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    if (device == nullptr || bytes == 0) return false;
    const plat::gfx::Result result = device->CreateVertexBuffer(bytes, usage, 0, pool, &m_pBuffer);
    if (plat::gfx::Failed(result) || !m_pBuffer) {
        GLog_Write(nullptr, u"CGERBaseVB::CreateBuffer() ->> failed: %d bytes, hr = %s", bytes,
                   plat::gfx::ResultName(result));
        m_pBuffer.reset();
        return false;
    }
    // The length the buffer reports is preferred, and the size asked for is used if it reports 0.
    m_nSize = m_pBuffer->Length() != 0 ? m_pBuffer->Length() : bytes;
    return true;
}

CGERDynamicVB* CGERDynamicVB::Create(CGERenderer* renderer, uint32_t bytes) {
    CGERDynamicVB* buffer = new CGERDynamicVB();
    if (!buffer->CreateBuffer(renderer, bytes, plat::gfx::kUsageDynamic | plat::gfx::kUsageWriteOnly,
                              plat::gfx::Pool::Default)) {
        // Gives back the one reference held here, as the caller gets null.
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

CGERStaticVB* CGERStaticVB::Create(CGERenderer* renderer, uint32_t bytes, plat::gfx::Pool pool) {
    CGERStaticVB* buffer = new CGERStaticVB();
    if (!buffer->CreateBuffer(renderer, bytes, plat::gfx::kUsageWriteOnly, pool)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

}  // namespace KV3
