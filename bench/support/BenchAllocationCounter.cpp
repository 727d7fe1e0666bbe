// The allocation counter of the benchmark programs (see the header). The
// program defines the C allocator's entry points itself, so every library
// it loads calls these; each counts and hands the work to glibc's own
// allocator through its __libc_ names. Under AddressSanitizer, whose
// runtime owns the allocator, the runtime's allocation hook counts every
// allocation of a counting thread instead.
#include "bench/support/BenchAllocationCounter.h"

#include <link.h>
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace {

// Plain thread-local words in the program itself: reading them calls no
// allocator, which they are read from.
thread_local bool t_counting = false;
thread_local size_t t_allocations = 0;

}  // namespace

size_t BenchAllocationCount() { return t_allocations; }

void BenchSetAllocationCounting(bool on) { t_counting = on; }

#if defined(__SANITIZE_ADDRESS__)

extern "C" void __sanitizer_malloc_hook(const volatile void*, size_t) {
    if (t_counting) ++t_allocations;
}

#else

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
}

namespace {

// The code of the objects loaded with the program, before main: the
// program, the C and C++ runtimes and the libraries it is linked with.
// Objects loaded later (the graphics driver that EGL opens, with its shader
// compiler) are not the program's, and their own allocations do not count.
struct CodeRange {
    uintptr_t begin, end;
};
constexpr size_t kMaxRanges = 256;
CodeRange g_startRanges[kMaxRanges];
size_t g_startRangeCount = 0;
// More objects than places: every caller counts.
bool g_rangesOverflowed = false;

int NoteObject(dl_phdr_info* info, size_t, void*) {
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        if (g_startRangeCount == kMaxRanges) {
            g_rangesOverflowed = true;
            return 1;
        }
        const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        g_startRanges[g_startRangeCount++] = {begin, begin + segment.p_memsz};
    }
    return 0;
}

[[gnu::constructor]] void NoteStartObjects() { dl_iterate_phdr(NoteObject, nullptr); }

bool FromStartObject(const void* caller) {
    const auto at = reinterpret_cast<uintptr_t>(caller);
    return g_rangesOverflowed ||
           std::any_of(g_startRanges, g_startRanges + g_startRangeCount,
                       [at](const CodeRange& range) { return at >= range.begin && at < range.end; });
}

void Count(const void* caller) {
    if (t_counting && FromStartObject(caller)) ++t_allocations;
}

void* Aligned(size_t alignment, size_t size, const void* caller) {
    Count(caller);
    return __libc_memalign(alignment, size);
}

void* Resized(void* block, size_t size, const void* caller) {
    // A resize to nothing frees the block.
    if (block == nullptr || size != 0) Count(caller);
    return __libc_realloc(block, size);
}

}  // namespace

extern "C" {

void* malloc(size_t size) noexcept {
    Count(__builtin_return_address(0));
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
    Count(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) noexcept { return Resized(block, size, __builtin_return_address(0)); }

void* reallocarray(void* block, size_t count, size_t size) noexcept {
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return Resized(block, bytes, __builtin_return_address(0));
}

void free(void* block) noexcept { __libc_free(block); }

void* memalign(size_t alignment, size_t size) noexcept {
    return Aligned(alignment, size, __builtin_return_address(0));
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
    return Aligned(alignment, size, __builtin_return_address(0));
}

int posix_memalign(void** block, size_t alignment, size_t size) noexcept {
    const bool powerOfTwo = alignment != 0 && (alignment & (alignment - 1)) == 0;
    if (!powerOfTwo || alignment % sizeof(void*) != 0) return EINVAL;
    void* made = Aligned(alignment, size, __builtin_return_address(0));
    if (made == nullptr) return ENOMEM;
    *block = made;
    return 0;
}

void* valloc(size_t size) noexcept {
    Count(__builtin_return_address(0));
    return __libc_valloc(size);
}

void* pvalloc(size_t size) noexcept {
    Count(__builtin_return_address(0));
    return __libc_pvalloc(size);
}
}

#endif
