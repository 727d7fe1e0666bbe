#pragma once
// Counts every allocation of a benchmark program, so a loop can tell how
// many it made: the program's operator new and delete, replaced. Include it
// in one source file of a program only (the replacements are that
// program's own definitions).
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
size_t g_allocations = 0;

// Kept out of line so the compiler does not pair a visible malloc with the
// deletes below.
[[gnu::noinline]] void FreeBlock(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { FreeBlock(p); }
void operator delete[](void* p) noexcept { FreeBlock(p); }
void operator delete(void* p, size_t) noexcept { FreeBlock(p); }
void operator delete[](void* p, size_t) noexcept { FreeBlock(p); }
