/*
 * Lets libsndfile read and write bytes in memory through callbacks that share one MemoryFile,
 * passed as `user`: its position is the file cursor, and its sink decides between the fixed span
 * and the growing vector.
 */
#include "platform/sound/MemoryFile.h"

#include <cstdio>
#include <cstring>

namespace plat::sound {
namespace {

sf_count_t Length(const MemoryFile& file) {
    return file.sink ? static_cast<sf_count_t>(file.sink->size()) : file.size;
}

const uint8_t* Bytes(const MemoryFile& file) { return file.sink ? file.sink->data() : file.data; }

sf_count_t GetLength(void* user) { return Length(*static_cast<MemoryFile*>(user)); }

// Any `whence` but SEEK_CUR and SEEK_END counts from 0. With length 100 and position 40, SEEK_CUR
// by 60 lands on 100, the end, while 61 gives -1 and leaves the position alone.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto& file = *static_cast<MemoryFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = file.position;
    if (whence == SEEK_END) base = Length(file);
    if (offset > 0 && base > INT64_MAX - offset) return -1;
    const sf_count_t target = base + offset;
    if (target < 0 || target > Length(file)) return -1;
    file.position = target;
    return target;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto& file = *static_cast<MemoryFile*>(user);
    const sf_count_t left = Length(file) - file.position;
    if (count <= 0 || left <= 0) return 0;
    const sf_count_t n = count < left ? count : left;
    std::memcpy(out, Bytes(file) + file.position, static_cast<size_t>(n));
    file.position += n;
    return n;
}

sf_count_t Write(const void* in, sf_count_t count, void* user) {
    auto& file = *static_cast<MemoryFile*>(user);
    if (!file.sink || count <= 0) return 0;
    const auto end = static_cast<size_t>(file.position + count);
    // Grows only past the end: with 100 bytes, 20 written at 90 make 110, while 44 written at 0
    // overwrite in place.
    if (file.sink->size() < end) file.sink->resize(end);
    std::memcpy(file.sink->data() + file.position, in, static_cast<size_t>(count));
    file.position += count;
    return count;
}

sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

}  // namespace

SF_VIRTUAL_IO& MemoryFileIo() {
    static SF_VIRTUAL_IO io{GetLength, Seek, Read, Write, Tell};
    return io;
}

}  // namespace plat::sound
