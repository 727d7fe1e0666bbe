#pragma once
// A scope in which the processor reads floats below the smallest normal
// float (about 1.2e-38) as 0 and writes 0 for results that would fall below
// it. Such floats take the processor's slow path, tens of times the cost of
// an ordinary operation, so a loop that may meet them (values read from a
// file, a life near the float maximum that makes every life fraction tiny)
// runs in this scope and costs what ordinary values cost. Results differ
// from those outside the scope only where an input or a result (a product
// or difference of two normal values too) falls below the smallest normal
// float: it is 0 here, so a particle waiting 1e-38 s is born an update
// earlier.
//
//   CSubnormalsFlushed flushed;           // until the end of the scope
//   flushed.AsCaller([&] { callback(); });  // the caller's own mode
//
// Scopes nest; each puts back the whole mode word it found, and AsCaller
// puts back the scope's mode after the call, so a callback's own change of
// the float rounding mode is gone when it returns. On x86-64 that word also
// holds the float exception flags: those raised in the scope are gone when
// it ends. On a processor without these modes the scope changes nothing.
#include <cstdint>

#if defined(__SSE2__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace KV3 {

class CSubnormalsFlushed {
public:
    CSubnormalsFlushed() : m_nCallerMode(ReadMode()) { WriteMode(m_nCallerMode | kFlushBits); }
    ~CSubnormalsFlushed() { WriteMode(m_nCallerMode); }
    CSubnormalsFlushed(const CSubnormalsFlushed&) = delete;
    CSubnormalsFlushed& operator=(const CSubnormalsFlushed&) = delete;

    // Runs `call` in the mode the scope was opened in: code of the caller's
    // (a host's callback) keeps the caller's arithmetic.
    template <class Call>
    void AsCaller(Call&& call) const {
        const uint64_t inScope = ReadMode();
        WriteMode(m_nCallerMode);
        call();
        WriteMode(inScope);
    }

    // Whether the processor now flushes subnormal floats to zero.
    static bool IsOn() { return kFlushBits != 0 && (ReadMode() & kFlushBits) == kFlushBits; }

private:
#if defined(__SSE2__) || defined(__x86_64__)
    // MXCSR: flush-to-zero (bit 15) and denormals-are-zero (bit 6).
    static constexpr uint64_t kFlushBits = 0x8040;
    static uint64_t ReadMode() { return _mm_getcsr(); }
    static void WriteMode(uint64_t mode) { _mm_setcsr(static_cast<unsigned int>(mode)); }
#elif defined(__aarch64__)
    // FPCR: flush-to-zero (bit 24), which covers inputs and results alike.
    static constexpr uint64_t kFlushBits = uint64_t{1} << 24;
    static uint64_t ReadMode() {
        uint64_t mode = 0;
        __asm__ __volatile__("mrs %0, fpcr" : "=r"(mode));
        return mode;
    }
    static void WriteMode(uint64_t mode) { __asm__ __volatile__("msr fpcr, %0" : : "r"(mode)); }
#else
    static constexpr uint64_t kFlushBits = 0;
    static uint64_t ReadMode() { return 0; }
    static void WriteMode(uint64_t) {}
#endif

    uint64_t m_nCallerMode;
};

}  // namespace KV3
