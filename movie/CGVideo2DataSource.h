#pragma once
#include <cstdint>
#include <memory>

#include "foundation/CGString.h"

namespace KV3 {

class CGDiskFile;
class CGMemFile;

// The bytes of a video file. Both forms open their file the same way: with
// the low-quality switch on, the name followed by "_low.ogv" first (search
// folders, then its disguised name), else or then the name itself. The name
// comes from data and must stay inside its folder; an empty or refused name
// opens nothing.
class CGVideo2DataSource {
public:
    virtual ~CGVideo2DataSource() = default;

    // Bytes read; 0 when closed.
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    // The name the file was found under (or the given name when none opened).
    virtual const char16_t* GetName() const { return m_strName.GetText(); }
    // To an absolute position.
    virtual void Seek(uint32_t position) = 0;
    // The content's size without a scramble header; -1 when closed.
    virtual int64_t GetSize() = 0;
    // -1 when closed.
    virtual int64_t Tell() = 0;
    virtual bool IsOpen() const { return false; }

protected:
    // Opens the file as above into `file`, setting the name; false when no
    // form of the name opens.
    bool OpenFile(CGDiskFile& file, const char16_t* name);

    CGString m_strName;
};

// Reads the disk file directly.
class CGVideo2DiskFileDataSource : public CGVideo2DataSource {
public:
    explicit CGVideo2DiskFileDataSource(const char16_t* name);
    ~CGVideo2DiskFileDataSource() override;

    uint32_t Read(void* buffer, uint32_t count) override;
    void Seek(uint32_t position) override;
    int64_t GetSize() override;
    int64_t Tell() override;
    bool IsOpen() const override;

private:
    std::unique_ptr<CGDiskFile> m_pFile;
};

// Holds the whole content in memory, read once at construction.
class CGVideo2MemoryFileDataSource : public CGVideo2DataSource {
public:
    explicit CGVideo2MemoryFileDataSource(const char16_t* name);
    ~CGVideo2MemoryFileDataSource() override;

    uint32_t Read(void* buffer, uint32_t count) override;
    void Seek(uint32_t position) override;
    int64_t GetSize() override;
    int64_t Tell() override;
    bool IsOpen() const override;

private:
    std::unique_ptr<CGMemFile> m_pFile;
    bool m_blLoaded = false;
};

}  // namespace KV3
