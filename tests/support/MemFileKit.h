#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGFile.h"
#include "foundation/CGMemFile.h"

namespace KV3::testing_support {

// The open mode of memory files that a test writes and reads back.
constexpr uint32_t kReadWrite = GENERIC_READ | GENERIC_WRITE;

// The bytes written to a memory file.
inline std::vector<uint8_t> Bytes(CGMemFile& file) {
    const uint8_t* data = file.GetData();
    return data ? std::vector<uint8_t>(data, data + file.GetSize(false)) : std::vector<uint8_t>{};
}

}  // namespace KV3::testing_support
