#pragma once
// Memory files for the curve-function record tests.

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/CGMemFile.h"

namespace KV3 {
namespace curve_test {


// The bytes written to a memory file so far.
inline std::vector<uint8_t> BytesOf(CGMemFile& file) {
    const uint32_t size = file.GetSize(false);
    const uint8_t* data = file.GetData();
    return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

// A memory file holding the bytes, positioned at its start.
inline void FillFrom(CGMemFile& file, const std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file.Seek(0, FILE_BEGIN);
}

inline void PutInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

inline void PutFloat(std::vector<uint8_t>& bytes, size_t offset, float value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

inline int32_t GetInt32(const std::vector<uint8_t>& bytes, size_t offset) {
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

inline float GetFloat(const std::vector<uint8_t>& bytes, size_t offset) {
    float value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

}  // namespace curve_test
}  // namespace KV3
