/*
 * Compares, measures, copies, searches and formats UTF-16 texts one 16-bit unit at a time, so a
 * surrogate pair counts as two units. Both case-insensitive comparisons share FoldedCompare and
 * differ only in the limit they pass. The writable search overloads call the read-only ones.
 * Str_Duplicate allocates and Str_Free releases; the other functions work in memory the caller
 * provides.
 */
#include "foundation/StrFunctions.h"

#include <cstdlib>
#include <cstring>

namespace KV3 {
namespace {

// The result is a signed 32-bit number so that two folded units can be subtracted without
// wrapping.
int32_t FoldAscii(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') ? unit + 0x20 : unit;
}

// Folded comparison over at most `limit` units.
int32_t FoldedCompare(const char16_t* a, const char16_t* b, int64_t limit) {
    for (int64_t i = 0; i < limit; ++i) {
        const int32_t x = FoldAscii(a[i]);
        const int32_t y = FoldAscii(b[i]);
        // Folding to lower case also decides the order against punctuation: 'Z' against '_' gives
        // 122 - 95 = 27, though the unfolded 'Z' (90) is the smaller.
        if (x != y) return x - y;
        // Both units are equal here, so one zero means both texts ended; going on would read past
        // the terminators.
        if (x == 0) return 0;
    }
    return 0;
}

}  // namespace

int32_t Str_Compare(const char16_t* a, const char16_t* b) {
    // A null text compares as equal to everything, so a caller looking for a match must test for
    // null first, as Str_IsName does.
    if (!a || !b) return 0;
    for (;; ++a, ++b) {
        if (*a != *b) return *a < *b ? -1 : 1;
        if (*a == 0) return 0;
    }
}

int32_t Str_ICompare(const char16_t* a, const char16_t* b) {
    if (!a || !b) return 0;
    return FoldedCompare(a, b, INT64_MAX);
}

int32_t Str_NICompare(const char16_t* a, const char16_t* b, int32_t n) {
    if (!a || !b || n < 1) return 0;
    return FoldedCompare(a, b, n);
}

int32_t Str_Len(const char16_t* text) {
    if (!text) return 0;
    const char16_t* end = text;
    while (*end) ++end;
    return static_cast<int32_t>(end - text);
}

char16_t* Str_Copy(const char16_t* source, char16_t* destination) {
    if (!source || !destination) return nullptr;
    // The regions may overlap, as when a text is shifted within its own buffer; the added 1
    // carries the terminator along.
    std::memmove(destination, source, (static_cast<size_t>(Str_Len(source)) + 1) * sizeof(char16_t));
    return destination;
}

char16_t* Str_NCopy(char16_t* destination, const char16_t* source, int32_t n) {
    if (!destination || !source) return nullptr;
    int32_t i = 0;
    for (; i < n && source[i]; ++i) destination[i] = source[i];
    for (; i < n; ++i) destination[i] = 0;
    return destination;
}

const char16_t* Str_Chr(const char16_t* text, char16_t unit) {
    if (!text) return nullptr;
    for (;; ++text) {
        // The unit is tested before the end of the text, which lets a search for 0 find the
        // terminator.
        if (*text == unit) return text;
        if (*text == 0) return nullptr;
    }
}

char16_t* Str_Chr(char16_t* text, char16_t unit) {
    return const_cast<char16_t*>(Str_Chr(static_cast<const char16_t*>(text), unit));
}

const char16_t* Str_RChr(const char16_t* text, char16_t unit) {
    if (!text) return nullptr;
    const char16_t* last = nullptr;
    for (;; ++text) {
        if (*text == unit) last = text;
        if (*text == 0) return last;
    }
}

char16_t* Str_RChr(char16_t* text, char16_t unit) {
    return const_cast<char16_t*>(Str_RChr(static_cast<const char16_t*>(text), unit));
}

const char16_t* Str_Str(const char16_t* text, const char16_t* pattern) {
    if (!text || !pattern) return nullptr;
    const int32_t patternLength = Str_Len(pattern);
    for (;; ++text) {
        // The comparison cannot run past the end of the text: its terminator differs from every
        // unit counted in patternLength.
        int32_t i = 0;
        while (i < patternLength && text[i] == pattern[i]) ++i;
        // Tested before the end check, so an empty pattern matches even an empty text.
        if (i == patternLength) return text;
        if (*text == 0) return nullptr;
    }
}

char16_t* Str_Str(char16_t* text, const char16_t* pattern) {
    return const_cast<char16_t*>(Str_Str(static_cast<const char16_t*>(text), pattern));
}

int32_t Str_FormatInt(int32_t value, char16_t (&out)[kStrIntUnits]) {
    // The magnitude as unsigned, so the most negative value has one too.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // Ten digits are enough, as the largest magnitude is 2147483648.
    char16_t reversed[10];
    int32_t digits = 0;
    // The body runs at least once, so 0 gives the digit "0". Digits come out lowest first: -305 is
    // stored as 5, 0, 3, then written backwards after the sign, and the result is 4.
    do {
        reversed[digits++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    int32_t length = 0;
    if (value < 0) out[length++] = u'-';
    while (digits > 0) out[length++] = reversed[--digits];
    out[length] = 0;
    return length;
}

char16_t* Str_Duplicate(const char16_t* text) {
    if (!text) return nullptr;
    const size_t length = static_cast<size_t>(Str_Len(text));
    // The zeroed block supplies the terminator, since only the units are copied. For "abc" 14
    // bytes are allocated, 6 are filled and the last 8 stay zero.
    auto* copy = static_cast<char16_t*>(std::calloc(1, length * sizeof(char16_t) + 8));
    if (!copy) return nullptr;
    std::memcpy(copy, text, length * sizeof(char16_t));
    return copy;
}

void Str_Free(char16_t* text) { std::free(text); }

}  // namespace KV3
