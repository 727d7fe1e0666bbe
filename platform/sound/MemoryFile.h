#pragma once
// Private to the sound layer: libsndfile's virtual I/O over bytes in memory.
#include <sndfile.h>

#include <cstdint>
#include <vector>

namespace plat::sound {

// Either reads a fixed span of bytes (`sink` null) or writes into a growing
// vector (`sink` set). Reads past the end return fewer bytes; seeks outside
// 0..length fail.
struct MemoryFile {
    const uint8_t* data = nullptr;
    sf_count_t size = 0;
    std::vector<uint8_t>* sink = nullptr;
    sf_count_t position = 0;
};

SF_VIRTUAL_IO& MemoryFileIo();

}  // namespace plat::sound
