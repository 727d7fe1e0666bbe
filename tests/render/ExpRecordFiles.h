#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/CGString.h"

// Memory files for geometry and material record tests: files that note the
// size of every read and write call, and a builder of hand-made records.

// A read-write memory file that notes the byte count of every call.
class CallLogFile : public KV3::CGMemFile {
public:
    CallLogFile() : KV3::CGMemFile(256, KV3::GENERIC_READ | KV3::GENERIC_WRITE) {}
    uint32_t Read(void* buffer, uint32_t count) override {
        calls.push_back(count);
        return KV3::CGMemFile::Read(buffer, count);
    }
    uint32_t Write(const void* data, uint32_t count) override {
        calls.push_back(count);
        return KV3::CGMemFile::Write(data, count);
    }
    std::vector<uint32_t> calls;
};

// Writes a record into a call-logging file (after the scramble header when
// asked) and puts the file back at its start as a loader finds it: header
// checked, call log emptied. `writeCalls` receives the writer's call sizes.
template <class Write>
std::unique_ptr<CallLogFile> WriteForReadBack(bool scrambled, Write write, std::vector<uint32_t>& writeCalls) {
    auto file = std::make_unique<CallLogFile>();
    if (scrambled) {
        file->SetScrambled(true);
        EXPECT_TRUE(file->WriteHeader());
    }
    file->calls.clear();
    EXPECT_TRUE(write(static_cast<KV3::CGFile*>(file.get())));
    writeCalls = file->calls;
    file->SetScrambled(false);
    file->Seek(0, KV3::FILE_BEGIN);
    EXPECT_TRUE(file->CheckHeader());
    EXPECT_EQ(file->IsScrambled(), scrambled);
    file->calls.clear();
    return file;
}

// Little-endian record bytes made by hand, field by field.
class RecordBytes {
public:
    RecordBytes& Int(int32_t value) { return Raw(&value, 4); }
    RecordBytes& UInt(uint32_t value) { return Raw(&value, 4); }
    RecordBytes& Float(float value) { return Raw(&value, 4); }
    RecordBytes& Byte(uint8_t value) { return Raw(&value, 1); }
    RecordBytes& Floats(std::initializer_list<float> values) {
        for (float value : values) Float(value);
        return *this;
    }
    // The string's file form: int32 unit count, then the UTF-16 units.
    RecordBytes& Text(const std::u16string& text) {
        Int(static_cast<int32_t>(text.size()));
        return Raw(text.data(), text.size() * 2);
    }
    RecordBytes& Raw(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

    // A memory file holding the first `size` bytes (all by default),
    // positioned at its start.
    std::unique_ptr<KV3::CGMemFile> File(size_t size = SIZE_MAX) const {
        auto file = std::make_unique<KV3::CGMemFile>(256, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
        const size_t n = size < m_bytes.size() ? size : m_bytes.size();
        if (n > 0) {
            EXPECT_EQ(file->Write(m_bytes.data(), static_cast<uint32_t>(n)), n);
        }
        file->Seek(0, KV3::FILE_BEGIN);
        return file;
    }

private:
    std::vector<uint8_t> m_bytes;
};

// The bytes of a memory file from `start` to its end.
inline std::vector<uint8_t> FileBytes(KV3::CGMemFile& file, uint32_t start = 0) {
    const uint8_t* data = file.GetData();
    const uint32_t size = file.GetSize(false);
    if (!data || start >= size) return {};
    return std::vector<uint8_t>(data + start, data + size);
}

inline std::u16string Text(const KV3::CGString& text) { return text.GetText(); }
