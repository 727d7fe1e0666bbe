#pragma once
// Memory files between the fuzz targets and the engine's loaders and writers.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "foundation/CGMemFile.h"
#include "fuzz/FuzzTarget.h"

namespace KV3::fuzz {

// A memory file holding the bytes, opened for reading as a disk file is:
// at its start, with a scramble header taken off when there is one.
class FuzzInputFile {
public:
    FuzzInputFile(const uint8_t* data, size_t size);
    CGFile* operator->() { return &m_file; }
    CGFile* get() { return &m_file; }

private:
    CGMemFile m_file;
};

// The bytes a writer puts into a fresh memory file, scrambled behind the
// file header when asked.
template <class Write>
Bytes WrittenBytes(Write&& write, bool scrambled = false) {
    CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
    if (scrambled) {
        file.WriteHeader();
        file.SetScrambled(true);
    }
    std::forward<Write>(write)(static_cast<CGFile&>(file));
    const uint8_t* data = file.GetData();
    const uint32_t size = file.GetSize(false);
    return data ? Bytes(data, data + size) : Bytes();
}

// The plain and the scrambled form of what the writer writes.
template <class Write>
void AddBothForms(Seeds& seeds, Write&& write) {
    seeds.push_back(WrittenBytes(write, false));
    seeds.push_back(WrittenBytes(write, true));
}

}  // namespace KV3::fuzz
