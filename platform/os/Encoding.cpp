/*
 * Converts text between Windows-1252, UTF-16 and UTF-8. The UTF-8 functions measure their input
 * and pass it to length-based loops that work in whole code points, while the ANSI pair maps one
 * byte to one unit up to the terminating zero. Bad input is not reported as an error: it becomes
 * U+FFFD, or a question mark in ANSI output. The only shared data is a constant table, which both
 * ANSI directions read.
 */
#include "platform/os/Text.h"

namespace plat {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80 to 0x9F. The five bytes the code page leaves
// undefined map to the control characters of the same value, as Windows does.
constexpr char16_t kAnsiHighBlock[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t AnsiByteToUnit(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kAnsiHighBlock[byte - 0x80];
    return byte;
}

// Inverse of AnsiByteToUnit, so every byte survives a round trip. Units 0x80 to 0x9F must go
// through the table: 0x0081 is found there, but 0x0080 is not and gives a question mark.
char UnitToAnsiByte(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
    for (int i = 0; i < 32; ++i) {
        if (kAnsiHighBlock[i] == unit) return static_cast<char>(0x80 + i);
    }
    return '?';
}

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Expects a code point up to U+10FFFF that is not a surrogate; callers replace lone surrogates
// beforehand.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
        return;
    }
    // The remaining 20 bits are split in two halves: U+1F600 leaves 0xF600, which gives 0xD83D and
    // 0xDE00.
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

std::string Utf16ToUtf8(const char16_t* text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t unit = text[i];
        // The bounds test must come before text[i + 1] is read. A high surrogate without its
        // partner consumes only itself, so the unit after it is still converted normally.
        if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
            const char32_t low = text[++i];
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

// The length of the sequence a lead byte starts and the range its second
// byte must lie in (which rules out overlong forms, encoded surrogates and
// values beyond U+10FFFF); length 0 for bytes that cannot start a sequence.
struct Utf8Lead {
    int length;
    unsigned char secondMin, secondMax;
};

Utf8Lead ClassifyLead(unsigned char byte) {
    if (byte < 0x80) return {1, 0, 0};
    if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Each invalid byte, and each truncated but so far valid sequence, becomes
// one U+FFFD; decoding resumes at the first byte that did not fit.
std::u16string Utf8ToUtf16(const unsigned char* text, size_t length) {
    std::u16string out;
    // Enough for any input: no sequence yields more units than it has bytes, four bytes giving two
    // at most.
    out.reserve(length);
    size_t i = 0;
    while (i < length) {
        const Utf8Lead lead = ClassifyLead(text[i]);
        if (lead.length == 1) {
            out += static_cast<char16_t>(text[i++]);
            continue;
        }
        if (lead.length == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        // The shift leaves just the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths
        // 2, 3 and 4. For E2 82 AC, code goes 0x2, 0x82, 0x20AC.
        char32_t code = text[i] & (0x7F >> lead.length);
        size_t next = i + 1;
        bool complete = true;
        for (int k = 1; k < lead.length; ++k, ++next) {
            // Only the second byte has a range that depends on the lead. E0 80 fails here at once,
            // because E0 needs at least A0.
            const unsigned char min = k == 1 ? lead.secondMin : 0x80;
            const unsigned char max = k == 1 ? lead.secondMax : 0xBF;
            if (next >= length || text[next] < min || text[next] > max) {
                complete = false;
                break;
            }
            code = (code << 6) | (text[next] & 0x3F);
        }
        if (complete) {
            AppendUtf16(out, code);
        } else {
            out += kReplacement;
        }
        // Always moves on by at least the lead byte, so the loop ends. E2 82 41 gives U+FFFD and
        // then A, as next stopped at 41.
        i = next;
    }
    return out;
}

size_t Length16(const char16_t* text) { return std::char_traits<char16_t>::length(text); }

}  // namespace

std::u16string AnsiToUtf16(const char* text) {
    std::u16string out;
    if (!text) return out;
    for (const char* p = text; *p; ++p) out += AnsiByteToUnit(static_cast<unsigned char>(*p));
    return out;
}

std::string Utf16ToAnsi(const char16_t* text) {
    std::string out;
    if (!text) return out;
    // Works unit by unit, so a surrogate pair turns into two question marks.
    for (const char16_t* p = text; *p; ++p) out += UnitToAnsiByte(*p);
    return out;
}

std::string Utf16ToUtf8(const char16_t* text) {
    if (!text) return {};
    return Utf16ToUtf8(text, Length16(text));
}

// Passes the stored size, so embedded zeros are kept, whereas the pointer overload stops at the
// first one.
std::string Utf16ToUtf8(const std::u16string& text) { return Utf16ToUtf8(text.data(), text.size()); }

std::u16string Utf8ToUtf16(const char* text) {
    if (!text) return {};
    return Utf8ToUtf16(reinterpret_cast<const unsigned char*>(text), std::char_traits<char>::length(text));
}

std::u16string Utf8ToUtf16(const std::string& text) {
    return Utf8ToUtf16(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

}  // namespace plat
