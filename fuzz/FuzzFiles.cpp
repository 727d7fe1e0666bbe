#include "fuzz/FuzzFiles.h"

namespace KV3::fuzz {

FuzzInputFile::FuzzInputFile(const uint8_t* data, size_t size) : m_file(256, GENERIC_READ | GENERIC_WRITE) {
    // Inputs beyond 4 GiB do not fit a file's 32-bit size; libFuzzer never
    // makes one, so the rest is dropped.
    if (size > 0) m_file.Write(data, static_cast<uint32_t>(size));
    m_file.Seek(0, FILE_BEGIN);
    m_file.CheckHeader();
}

}  // namespace KV3::fuzz
