/*
 * Supplies a video's bytes either straight from an open disk file or from a memory copy filled
 * during construction. Both constructors go through OpenFile, which settles the name and falls
 * back from the low-quality form to the plain one. A constructor cannot report a failed open, so
 * the object then simply stays closed and its methods give their closed results. Callers need to
 * ask IsOpen before relying on the data.
 */
#include "movie/CGVideo2DataSource.h"

#include "foundation/CGDiskFile.h"
#include "foundation/CGMemFile.h"
#include "foundation/DataFileOpen.h"
#include "movie/VideoQuality.h"

namespace KV3 {
namespace {

constexpr const char16_t* kLoader = u"CGVideo2DataSource";

}  // namespace

bool CGVideo2DataSource::OpenFile(CGDiskFile& file, const char16_t* name) {
    m_strName.Assign(name);
    if (name == nullptr || *name == 0) return false;
    if (Video_IsLowQuality()) {
        // The suffix goes after the whole name, extension included: "intro.ogv" is tried as
        // "intro.ogv_low.ogv".
        CGString low(name);
        low.Append(u"_low.ogv");
        DataFileOpenOptions options;
        if (DataFile_Open(file, kLoader, low.GetText(), options)) {
            m_strName.Assign(low);
            return true;
        }
    }
    DataFileOpenOptions options;
    // Asked for explicitly on this last attempt; a low-quality form that is absent is an ordinary
    // case and just falls through to here.
    options.logFailure = true;
    return DataFile_Open(file, kLoader, name, options);
}

CGVideo2DiskFileDataSource::CGVideo2DiskFileDataSource(const char16_t* name)
    : m_pFile(std::make_unique<CGDiskFile>()) {
    OpenFile(*m_pFile, name);
}

// Defaulted here rather than in the header, because unique_ptr needs the complete CGDiskFile type
// to delete it.
CGVideo2DiskFileDataSource::~CGVideo2DiskFileDataSource() = default;

uint32_t CGVideo2DiskFileDataSource::Read(void* buffer, uint32_t count) {
    return m_pFile->IsOpen() ? m_pFile->Read(buffer, count) : 0;
}

void CGVideo2DiskFileDataSource::Seek(uint32_t position) {
    if (m_pFile->IsOpen()) m_pFile->Seek(static_cast<int32_t>(position), FILE_BEGIN);
}

int64_t CGVideo2DiskFileDataSource::GetSize() { return m_pFile->IsOpen() ? int64_t{m_pFile->GetSize(true)} : -1; }

int64_t CGVideo2DiskFileDataSource::Tell() { return m_pFile->IsOpen() ? int64_t{m_pFile->Tell()} : -1; }

bool CGVideo2DiskFileDataSource::IsOpen() const { return m_pFile->IsOpen(); }

CGVideo2MemoryFileDataSource::CGVideo2MemoryFileDataSource(const char16_t* name)
    : m_pFile(std::make_unique<CGMemFile>(4096, GENERIC_READ)) {
    CGDiskFile file;
    if (!OpenFile(file, name)) return;
    // A failed load leaves the flag false, so the object counts as closed even though the disk
    // file did open.
    m_blLoaded = m_pFile->LoadFromFile(0, file, -1);
    file.Close();
}

CGVideo2MemoryFileDataSource::~CGVideo2MemoryFileDataSource() = default;

uint32_t CGVideo2MemoryFileDataSource::Read(void* buffer, uint32_t count) {
    return m_blLoaded ? m_pFile->Read(buffer, count) : 0;
}

void CGVideo2MemoryFileDataSource::Seek(uint32_t position) {
    if (m_blLoaded) m_pFile->Seek(static_cast<int32_t>(position), FILE_BEGIN);
}

int64_t CGVideo2MemoryFileDataSource::GetSize() { return m_blLoaded ? int64_t{m_pFile->GetSize(true)} : -1; }

int64_t CGVideo2MemoryFileDataSource::Tell() { return m_blLoaded ? int64_t{m_pFile->Tell()} : -1; }

bool CGVideo2MemoryFileDataSource::IsOpen() const { return m_blLoaded; }

}  // namespace KV3
