#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// One argument of Format. Built implicitly from the types the engine passes.
class FormatArg {
public:
    enum class Kind { None, Int, UInt, Double, Text16, Text8, Pointer };

    FormatArg() = default;
    FormatArg(int v) : m_kind(Kind::Int), m_int(v) {}
    FormatArg(long v) : m_kind(Kind::Int), m_int(v) {}
    FormatArg(long long v) : m_kind(Kind::Int), m_int(v) {}
    FormatArg(unsigned v) : m_kind(Kind::UInt), m_uint(v) {}
    FormatArg(unsigned long v) : m_kind(Kind::UInt), m_uint(v) {}
    FormatArg(unsigned long long v) : m_kind(Kind::UInt), m_uint(v) {}
    FormatArg(char16_t v) : m_kind(Kind::UInt), m_uint(v) {}
    FormatArg(float v) : m_kind(Kind::Double), m_double(v) {}
    FormatArg(double v) : m_kind(Kind::Double), m_double(v) {}
    FormatArg(const char16_t* v) : m_kind(Kind::Text16), m_text16(v) {}
    FormatArg(const std::u16string& v) : m_kind(Kind::Text16), m_text16(v.c_str()) {}
    FormatArg(const char* v) : m_kind(Kind::Text8), m_text8(v) {}
    FormatArg(const void* v) : m_kind(Kind::Pointer), m_pointer(v) {}

    Kind kind() const { return m_kind; }
    long long asInt() const;
    unsigned long long asUInt() const;
    double asDouble() const;
    const char16_t* text16() const { return m_kind == Kind::Text16 ? m_text16 : nullptr; }
    const char* text8() const { return m_kind == Kind::Text8 ? m_text8 : nullptr; }
    const void* pointer() const { return m_kind == Kind::Pointer ? m_pointer : nullptr; }

private:
    Kind m_kind = Kind::None;
    union {
        long long m_int = 0;
        unsigned long long m_uint;
        double m_double;
        const char16_t* m_text16;
        const char* m_text8;
        const void* m_pointer;
    };
};

// Formats like the wide printf of the platform the game data were written
// for, independent of the user's locale (the decimal point is always a dot):
// %s and %S take UTF-16 texts (8-bit texts are read as Windows-1252), %c a
// UTF-16 unit, %d %i %u %x %X %o integers, %f %e %g %E %G floats, %p, %%;
// flags, width and precision (also "*"), and the size prefixes h l ll I64.
// A missing or mismatched argument formats as 0 or an empty text.
std::u16string FormatList(const char16_t* format, const FormatArg* args, size_t count);

template <class... Args>
std::u16string Format(const char16_t* format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg()};
    return FormatList(format, list, sizeof...(Args));
}

// Scans one number like the wide sscanf: the format holds literal text and
// one conversion (%i accepts "0x" hexadecimal and leading-zero octal, %d
// decimal, %x hexadecimal, %u unsigned; %f %g %e floats). Leading white space
// is skipped as sscanf does. Returns the number of values converted (0 or 1),
// or -1 when the text ends before the first conversion.
int ScanInt(const char16_t* text, const char16_t* format, int32_t* value);
int ScanFloat(const char16_t* text, const char16_t* format, float* value);

// The "ANSI code page" of the game's texts is Windows-1252.
std::u16string AnsiToUtf16(const char* text);
// Units that Windows-1252 cannot hold become '?'.
std::string Utf16ToAnsi(const char16_t* text);

std::string Utf16ToUtf8(const char16_t* text);
std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Utf8ToUtf16(const char* text);
std::u16string Utf8ToUtf16(const std::string& text);

// Local calendar time in the fields of the C library's struct tm.
struct LocalTime {
    int year;    // years since 1900
    int month;   // 0 to 11
    int day;     // 1 to 31
    int hour, minute, second;
};
bool GetLocalTime(int64_t secondsSince1970, LocalTime* out);
int64_t SecondsSince1970();

}  // namespace plat
