/*
 * Reads and writes files on disk, passing the bytes through the scramble layer while the scrambled
 * flag is set. An open tries the search folders first if asked, falls back to a plain open, and
 * ends by looking for the scramble header, which settles the flag that Read and Write then obey.
 * For a new file the caller sets the flag before Create. Read, Write and GetSize on a closed
 * handle clear the open flag and return 0, which keeps IsOpen in step with the handle.
 */
#include "foundation/CGDiskFile.h"

#include <cstring>
#include <string>

#include "foundation/CGByteBuffer.h"
#include "foundation/DataFiles.h"
#include "foundation/SearchFolders.h"
#include "platform/os/Text.h"

namespace KV3 {
namespace {

// Scrambled writes XOR a copy here and leave the caller's data alone.
CGByteBuffer& WriteScratch() {
    // One buffer serves every CGDiskFile, so its bytes hold only until the next scrambled write.
    static CGByteBuffer scratch;
    return scratch;
}

// Rights map bit by bit: GENERIC_READ | GENERIC_WRITE gives kRead | kWrite, while 0 gives kRead.
unsigned PlatformAccess(uint32_t access) {
    unsigned bits = 0;
    if (access & GENERIC_READ) bits |= plat::File::kRead;
    if (access & GENERIC_WRITE) bits |= plat::File::kWrite;
    // An open without read or write rights still answers size queries.
    return bits ? bits : plat::File::kRead;
}

}  // namespace

void CGDiskFile::Close() {
    m_file.Close();
    m_blOpen = false;
    m_blScrambled = false;
}

bool CGDiskFile::OpenA(const char* name, uint32_t access, bool search) {
    if (!name) return Open(nullptr, access, search);
    return Open(plat::AnsiToUtf16(name).c_str(), access, search);
}

bool CGDiskFile::CreateA(const char* name, uint32_t access) {
    if (!name) return Create(nullptr, access);
    return Create(plat::AnsiToUtf16(name).c_str(), access);
}

bool CGDiskFile::TryOpen(const char16_t* name, uint32_t access) {
    if (!name) return false;
    return m_file.Open(Dir_ResolveName(name), PlatformAccess(access));
}

bool CGDiskFile::Open(const char16_t* name, uint32_t access, bool search) {
    if (m_file.IsOpen()) Close();
    m_blFoundInSearch = false;
    if (search) {
        const int32_t count = SearchFolders_GetCount();
        // Folder order is priority: the loop stops at the first folder in which the name opens.
        for (int32_t i = 0; i < count && !m_file.IsOpen(); ++i) {
            // A folder that cannot be entered is skipped rather than
            // searched in whatever folder happened to be current.
            if (!Dir_SetCurrent(SearchFolders_Get(i), false)) continue;
            TryOpen(name, access);
        }
        // The loop has moved the current folder, so the remembered one is made current again
        // before the plain try below resolves the name.
        const std::u16string remembered = Dir_GetRemembered();
        Dir_SetCurrent(remembered.c_str(), false);
        // Set before the plain try, so a file opened only by that fallback does not count as found
        // in a search folder.
        m_blFoundInSearch = m_file.IsOpen();
    }
    if (!m_file.IsOpen()) TryOpen(name, access);
    m_blOpen = m_file.IsOpen();
    CheckHeader();
    return m_blOpen;
}

bool CGDiskFile::Create(const char16_t* name, uint32_t access) {
    // Close also clears the scrambled flag, so a flag meant for the new file has to be set while
    // this object is closed.
    if (m_file.IsOpen()) Close();
    m_blFoundInSearch = false;
    m_blOpen = name && m_file.Create(Dir_ResolveName(name), PlatformAccess(access));
    if (m_blOpen && m_blScrambled) WriteHeader();
    return m_blOpen;
}

bool CGDiskFile::WriteHeader() { return FileScramble_WriteHeader(*this); }

bool CGDiskFile::CheckHeader() {
    if (!m_file.IsOpen()) {
        m_blOpen = false;
        return false;
    }
    m_blOpen = true;
    // Cleared first, because Read would otherwise run the header's own bytes through
    // FileScramble_Apply.
    m_blScrambled = false;
    m_blScrambled = FileScramble_ReadHeader(*this);
    return true;
}

uint32_t CGDiskFile::Read(void* buffer, uint32_t count) {
    if (!m_file.IsOpen()) {
        m_blOpen = false;
        return 0;
    }
    if (!buffer || count == 0) return 0;
    const uint32_t read = m_file.Read(buffer, count);
    // Only the bytes actually read are converted; after a short read the rest of the caller's
    // buffer stays untouched.
    if (m_blScrambled) FileScramble_Apply(buffer, read);
    return read;
}

uint32_t CGDiskFile::Write(const void* data, uint32_t count) {
    if (!m_file.IsOpen()) {
        m_blOpen = false;
        return 0;
    }
    if (!data || count == 0) return 0;
    if (!m_blScrambled) return m_file.Write(data, count);
    CGByteBuffer& scratch = WriteScratch();
    if (!scratch.Alloc(count)) return 0;
    std::memcpy(scratch.GetData(), data, count);
    FileScramble_Apply(scratch.GetData(), count);
    return m_file.Write(scratch.GetData(), count);
}

uint32_t CGDiskFile::Tell() {
    if (!m_file.IsOpen()) return 0;
    const int64_t position = m_file.Tell();
    return position < 0 ? 0 : static_cast<uint32_t>(position);
}

uint32_t CGDiskFile::Seek(int32_t offset, int32_t origin) {
    if (!m_file.IsOpen()) return 0;
    return static_cast<uint32_t>(m_file.Seek(offset, origin));
}

bool CGDiskFile::Truncate() { return m_file.IsOpen() && m_file.Truncate(); }

uint32_t CGDiskFile::GetSize(bool excludeHeader) {
    if (!m_file.IsOpen()) {
        m_blOpen = false;
        return 0;
    }
    const int64_t size = m_file.Size();
    if (size <= 0) return 0;
    const uint32_t whole = static_cast<uint32_t>(size);
    if (!m_blScrambled || !excludeHeader) return whole;
    const uint32_t header = FileScramble_GetHeaderSize();
    // A file no longer than its header counts as empty; a plain unsigned subtraction would wrap
    // round to a huge size.
    return whole > header ? whole - header : 0;
}

bool CGDiskFile::ReadAll(CGByteBuffer& buffer) {
    if (!m_file.IsOpen()) return false;
    const uint32_t n = GetSize(true);
    // The upper limit keeps n + 4 from wrapping to a tiny allocation. An empty file also ends here
    // with false.
    if (n == 0 || n > UINT32_MAX - 4) return false;
    if (!buffer.Alloc(n + 4)) return false;
    buffer.SetSize(n);
    const uint32_t read = Read(buffer.GetData(), n);
    // Bytes a short read left untouched read as zeros, and so do the four
    // bytes that end the data as a text.
    buffer.ZeroFrom(read);
    return read == n;
}

bool CGDiskFile::Duplicate(const CGDiskFile& other) {
    Close();
    m_blOpen = m_file.Duplicate(other.m_file);
    return m_blOpen;
}

bool CGDiskFile::Sync() { return m_file.IsOpen() && m_file.Sync(); }

}  // namespace KV3
