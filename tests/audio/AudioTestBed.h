#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "tests/support/OfflineSoundTest.h"
#include "tests/support/MemFileKit.h"

// The audio tests' record helpers beside the kit's offline-sound fixture.
namespace KV3::audiotest {

using testing_support::kReadWrite;

using kv3test::EncodeSound;
using kv3test::kRate;
using kv3test::Samples;
using kv3test::Segment;
using kv3test::U16;
using kv3test::Utf16Bytes;
using AudioTestBed = kv3test::OfflineSoundTest;

// A memory file for writing a record and reading it back, scrambled when
// asked: the header first, then every field through the key.
class RecordFile {
public:
    explicit RecordFile(bool scrambled) : m_blScrambled(scrambled) {
        if (scrambled) {
            m_File.SetScrambled(true);
            m_File.WriteHeader();
        }
    }
    CGMemFile& File() { return m_File; }
    // Back to the start of the record, ready for reading.
    CGMemFile& Rewind() {
        m_File.Seek(0, FILE_BEGIN);
        m_File.CheckHeader();
        EXPECT_EQ(m_File.IsScrambled(), m_blScrambled);
        return m_File;
    }

private:
    CGMemFile m_File{256, kReadWrite};
    bool m_blScrambled;
};

// A memory file holding the given bytes, positioned at its start.
inline void FillFile(CGMemFile& file, const std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file.Seek(0, FILE_BEGIN);
}

// Little-endian segments of hand-made records.
inline void PutInt(std::vector<uint8_t>& out, int32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}
inline void PutFloat(std::vector<uint8_t>& out, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    PutInt(out, static_cast<int32_t>(bits));
}
inline void PutString(std::vector<uint8_t>& out, const std::string& text) {
    PutInt(out, static_cast<int32_t>(text.size()));
    for (const char c : text) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(0);
    }
}

}  // namespace KV3::audiotest
