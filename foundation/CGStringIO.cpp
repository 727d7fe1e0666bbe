// The file and byte-buffer forms of CGString.
#include <bit>

#include "foundation/CGByteBuffer.h"
#include "foundation/CGFile.h"
#include "foundation/CGString.h"

namespace KV3 {

// Counts and units go to files and buffers as raw memory without byte swapping, so the format
// depends on the host's byte order.
static_assert(std::endian::native == std::endian::little, "string records are little-endian");

CGByteBuffer& GetProfileSaveBuffer() {
    static CGByteBuffer buffer;
    return buffer;
}

// Expects the count word to be consumed and the string cleared already. A count of 5 needs 10
// bytes; with 8 left it fails before allocating, and the string stays empty.
template <class ReadBytes>
bool CGString::LoadUnits(int32_t count, uint64_t bytesLeft, ReadBytes read) {
    // Negative counts are treated like 0 and succeed as an empty string.
    if (count <= 0) {
        RecountLength();
        return true;
    }
    // A count that cannot fit in what is left is damage, not a reason to allocate.
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(char16_t);
    if (bytes > bytesLeft || !EnsureUnits(count)) return false;
    // A short read may have overwritten part of the buffer, so the remains are discarded.
    if (read(m_pBuffer, static_cast<uint32_t>(bytes)) != bytes) {
        Clear();
        return false;
    }
    m_pBuffer[count] = 0;
    m_nLength = count;
    // Cuts the text at the first 0 unit. A record of 4 units with a 0 in third place is consumed
    // whole but gives length 2.
    RecountLength();
    Changed();
    return true;
}

bool CGString::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    if (m_pBuffer) {
        // Saving ends the text at its first 0 unit, in memory too, so the count and the units
        // written agree.
        RecountLength();
        Changed();
    }
    const int32_t count = m_nLength;
    if (file->Write(&count, sizeof count) != sizeof count) return false;
    if (count <= 0) return true;
    const uint32_t bytes = static_cast<uint32_t>(count) * sizeof(char16_t);
    return file->Write(m_pBuffer, bytes) == bytes;
}

bool CGString::Load(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    int32_t count = 0;
    if (file->Read(&count, sizeof count) != sizeof count) return false;
    // Only now is the old text dropped, so a failed read of the count leaves it in place.
    Clear();
    const uint32_t size = file->GetSize(false);
    const uint32_t position = file->Tell();
    // The comparison keeps the unsigned subtraction from wrapping when the position lies past the
    // end.
    const uint64_t left = size > position ? size - position : 0;
    return LoadUnits(count, left, [file](void* destination, uint32_t n) { return file->Read(destination, n); });
}

bool CGString::LoadFromBuffer(CGByteBuffer& buffer) {
    int32_t count = 0;
    if (buffer.Read(sizeof count, &count) != sizeof count) return false;
    Clear();
    const uint32_t size = buffer.GetSize();
    const uint32_t position = buffer.GetReadPosition();
    const uint64_t left = size > position ? size - position : 0;
    return LoadUnits(count, left,
                     [&buffer](void* destination, uint32_t n) { return buffer.Read(n, destination); });
}

bool CGString::WriteToSaveBuffer() {
    CGByteBuffer& out = GetProfileSaveBuffer();
    // Unlike Save, this writes the stored length without a recount, so embedded 0 units are kept.
    const int32_t count = m_pBuffer ? m_nLength : 0;
    if (out.Append(sizeof count, &count) != sizeof count) return false;
    if (count < 1) return true;
    const uint32_t bytes = static_cast<uint32_t>(count) * sizeof(char16_t);
    return out.Append(bytes, m_pBuffer) == bytes;
}

bool CGString::ReadLine(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    Clear();
    for (;;) {
        char16_t unit = 0;
        // The end of the file, even after half a unit, also returns true, so the result does not
        // tell an empty line from the end.
        if (file->Read(&unit, sizeof unit) < sizeof unit) return true;
        // The ending unit is consumed. After CR LF, the next call therefore stops at the LF and
        // gives an empty line.
        if (unit == 0 || unit == u'\n' || unit == u'\r') return true;
        if (unit == 0xFEFF) continue;
        if (!AppendChar(unit)) return false;
    }
}

}  // namespace KV3
