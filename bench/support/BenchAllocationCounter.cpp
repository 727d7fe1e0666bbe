// The allocation counter of the benchmark programs (see the header). The
// program defines the C allocator's entry points itself, so every library
// it loads calls these; each counts and hands the work to glibc's own
// allocator through its __libc_ names. Under AddressSanitizer, whose
// runtime owns the allocator, the runtime's allocation hook counts instead.
#include "bench/support/BenchAllocationCounter.h"

#include <malloc.h>
#include <stdlib.h>

#include <cerrno>

namespace {

// Plain thread-local words in the program itself: reading them calls no
// allocator, which they are read from.
thread_local bool t_counting = false;
thread_local size_t t_allocations = 0;

void Count() {
    if (t_counting) ++t_allocations;
}

}  // namespace

size_t BenchAllocationCount() { return t_allocations; }

void BenchSetAllocationCounting(bool on) { t_counting = on; }

#if defined(__SANITIZE_ADDRESS__)

extern "C" void __sanitizer_malloc_hook(const volatile void*, size_t) { Count(); }

#else

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);

void* malloc(size_t size) noexcept {
    Count();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
    Count();
    return __libc_calloc(count, size);
}

// A resize to nothing frees the block.
void* realloc(void* block, size_t size) noexcept {
    if (block == nullptr || size != 0) Count();
    return __libc_realloc(block, size);
}

void* reallocarray(void* block, size_t count, size_t size) noexcept {
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, bytes);
}

void free(void* block) noexcept { __libc_free(block); }

void* memalign(size_t alignment, size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept { return memalign(alignment, size); }

int posix_memalign(void** block, size_t alignment, size_t size) noexcept {
    const bool powerOfTwo = alignment != 0 && (alignment & (alignment - 1)) == 0;
    if (!powerOfTwo || alignment % sizeof(void*) != 0) return EINVAL;
    void* made = memalign(alignment, size);
    if (made == nullptr) return ENOMEM;
    *block = made;
    return 0;
}

void* valloc(size_t size) noexcept {
    Count();
    return __libc_valloc(size);
}

void* pvalloc(size_t size) noexcept {
    Count();
    return __libc_pvalloc(size);
}
}

#endif
