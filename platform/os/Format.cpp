#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "platform/os/Text.h"

namespace plat {

// Integers of either signedness and pointers read as each other's bits, as
// they would through a C argument list; texts and floating-point values do
// not mix with integers and read as 0.
long long FormatArg::asInt() const {
    switch (m_kind) {
        case Kind::Int: return m_int;
        case Kind::UInt: return static_cast<long long>(m_uint);
        case Kind::Pointer: return static_cast<long long>(reinterpret_cast<uintptr_t>(m_pointer));
        default: return 0;
    }
}

unsigned long long FormatArg::asUInt() const { return static_cast<unsigned long long>(asInt()); }

double FormatArg::asDouble() const { return m_kind == Kind::Double ? m_double : 0.0; }

namespace {

// Widths and precisions beyond this are clamped so that a format read from
// data cannot ask for gigabytes of padding.
constexpr int kMaxWidth = 1 << 16;

enum class Size { Default, Short, Char, Long64 };

struct Conversion {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = 0;
    int precision = -1;
    Size size = Size::Default;
    char16_t conversion = 0;
};

class ArgList {
public:
    ArgList(const FormatArg* args, size_t count) : m_args(args), m_count(count) {}
    // The next argument, or null once they are used up.
    const FormatArg* Next() { return m_next < m_count ? &m_args[m_next++] : nullptr; }
    long long NextInt() {
        const FormatArg* arg = Next();
        return arg ? arg->asInt() : 0;
    }

private:
    const FormatArg* m_args;
    size_t m_count;
    size_t m_next = 0;
};

int ClampWidth(long long value) { return value > kMaxWidth ? kMaxWidth : static_cast<int>(value); }

// Reads digits or '*' (taking an int argument) at `p` into `value`; false
// when neither is there.
bool ReadCount(const char16_t*& p, ArgList& args, long long& value) {
    if (*p == u'*') {
        ++p;
        value = static_cast<int32_t>(args.NextInt());
        return true;
    }
    if (*p < u'0' || *p > u'9') return false;
    value = 0;
    while (*p >= u'0' && *p <= u'9') {
        if (value <= kMaxWidth) value = value * 10 + (*p - u'0');
        ++p;
    }
    return true;
}

void ReadFlags(const char16_t*& p, Conversion& conv) {
    for (;; ++p) {
        switch (*p) {
            case u'-': conv.left = true; break;
            case u'+': conv.plus = true; break;
            case u' ': conv.space = true; break;
            case u'#': conv.alt = true; break;
            case u'0': conv.zero = true; break;
            default: return;
        }
    }
}

void ReadWidthAndPrecision(const char16_t*& p, Conversion& conv, ArgList& args) {
    long long width = 0;
    if (ReadCount(p, args, width)) {
        // A negative '*' width means left alignment.
        if (width < 0) conv.left = true;
        conv.width = ClampWidth(width < 0 ? -width : width);
    }
    if (*p != u'.') return;
    ++p;
    // "." alone means precision 0; a negative '*' precision means none.
    long long precision = 0;
    ReadCount(p, args, precision);
    conv.precision = precision < 0 ? -1 : ClampWidth(precision);
}

bool Skip(const char16_t*& p, const char16_t* text) {
    size_t i = 0;
    for (; text[i]; ++i) {
        if (p[i] != text[i]) return false;
    }
    p += i;
    return true;
}

void ReadSize(const char16_t*& p, Conversion& conv) {
    for (;;) {
        switch (*p) {
            case u'h':
                ++p;
                conv.size = Skip(p, u"h") ? Size::Char : Size::Short;
                break;
            case u'l':
                ++p;
                conv.size = Skip(p, u"l") ? Size::Long64 : Size::Default;
                break;
            case u'I':
                ++p;
                if (Skip(p, u"64")) {
                    conv.size = Size::Long64;
                } else if (Skip(p, u"32")) {
                    conv.size = Size::Default;
                } else {
                    conv.size = Size::Long64;  // pointer-sized
                }
                break;
            case u'j':
            case u'z':
            case u't':
                ++p;
                conv.size = Size::Long64;
                break;
            case u'L':
            case u'w':
                ++p;
                break;
            default: return;
        }
    }
}

long long SignedBySize(long long value, Size size) {
    switch (size) {
        case Size::Char: return static_cast<signed char>(value);
        case Size::Short: return static_cast<int16_t>(value);
        case Size::Default: return static_cast<int32_t>(value);
        case Size::Long64: return value;
    }
    return value;
}

unsigned long long UnsignedBySize(unsigned long long value, Size size) {
    switch (size) {
        case Size::Char: return static_cast<uint8_t>(value);
        case Size::Short: return static_cast<uint16_t>(value);
        case Size::Default: return static_cast<uint32_t>(value);
        case Size::Long64: return value;
    }
    return value;
}

// printf into a string of the length it needs.
std::string NarrowPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (length > 0) {
        out.resize(static_cast<size_t>(length));
        vsnprintf(out.data(), out.size() + 1, format, again);
    }
    va_end(again);
    return out;
}

// The C conversion with our flags and '*' for width and precision, followed
// by `lengthModifier` and `conversion`.
std::string CConversion(const Conversion& conv, const char* lengthModifier, char conversion) {
    std::string out = "%";
    if (conv.left) out += '-';
    if (conv.plus) out += '+';
    if (conv.space) out += ' ';
    if (conv.alt) out += '#';
    if (conv.zero) out += '0';
    out += conv.precision >= 0 ? "*.*" : "*";
    out += lengthModifier;
    out += conversion;
    return out;
}

template <class T>
std::string PrintNumber(const Conversion& conv, const char* lengthModifier, char conversion, T value) {
    const std::string format = CConversion(conv, lengthModifier, conversion);
    if (conv.precision >= 0) return NarrowPrintf(format.c_str(), conv.width, conv.precision, value);
    return NarrowPrintf(format.c_str(), conv.width, value);
}

// The C library prints the decimal point of the current locale; ours is
// always a dot.
void UseDotDecimalPoint(std::string& number) {
    const char* point = localeconv()->decimal_point;
    if (!point || (point[0] == '.' && point[1] == 0)) return;
    const std::string localPoint = point;
    const size_t at = number.find(localPoint);
    if (at != std::string::npos) number.erase(at, localPoint.size()).insert(at, 1, '.');
}

void AppendAscii(std::u16string& out, const std::string& text) {
    for (char c : text) out += static_cast<char16_t>(static_cast<unsigned char>(c));
}

// Text fields pad with blanks, or with zeros under the '0' flag when right
// aligned (the C library leaves the '0' flag of text undefined).
void AppendPadded(std::u16string& out, const char16_t* text, size_t length, const Conversion& conv) {
    const size_t width = static_cast<size_t>(conv.width);
    const size_t padding = width > length ? width - length : 0;
    if (!conv.left) out.append(padding, conv.zero ? u'0' : u' ');
    out.append(text, length);
    if (conv.left) out.append(padding, u' ');
}

void FormatText(std::u16string& out, const Conversion& conv, const FormatArg* arg) {
    std::u16string converted;
    const char16_t* text = u"";
    if (arg && arg->kind() == FormatArg::Kind::Text16) {
        text = arg->text16() ? arg->text16() : u"(null)";
    } else if (arg && arg->kind() == FormatArg::Kind::Text8) {
        converted = arg->text8() ? AnsiToUtf16(arg->text8()) : u"(null)";
        text = converted.c_str();
    }
    size_t length = 0;
    const size_t limit = conv.precision >= 0 ? static_cast<size_t>(conv.precision) : SIZE_MAX;
    while (length < limit && text[length]) ++length;
    AppendPadded(out, text, length, conv);
}

void FormatChar(std::u16string& out, const Conversion& conv, const FormatArg* arg) {
    const unsigned long long value = arg ? arg->asUInt() : 0;
    char16_t unit = static_cast<char16_t>(value);
    if (conv.size == Size::Short || conv.size == Size::Char) {
        const char byte[2] = {static_cast<char>(value), 0};
        const std::u16string wide = AnsiToUtf16(byte);
        unit = wide.empty() ? 0 : wide[0];
    }
    // A NUL unit would end the text for every caller; only its padding shows.
    AppendPadded(out, &unit, unit ? 1 : 0, conv);
}

void FormatSigned(std::u16string& out, const Conversion& conv, const FormatArg* arg) {
    const long long value = SignedBySize(arg ? arg->asInt() : 0, conv.size);
    AppendAscii(out, PrintNumber(conv, "ll", 'd', value));
}

void FormatUnsigned(std::u16string& out, Conversion conv, const FormatArg* arg, char conversion) {
    const unsigned long long value = UnsignedBySize(arg ? arg->asUInt() : 0, conv.size);
    conv.plus = conv.space = false;
    AppendAscii(out, PrintNumber(conv, "ll", conversion, value));
}

// Pointers print as all their hexadecimal digits in capitals.
void FormatPointer(std::u16string& out, Conversion conv, const FormatArg* arg) {
    conv.size = Size::Long64;
    conv.precision = static_cast<int>(2 * sizeof(void*));
    FormatUnsigned(out, conv, arg, 'X');
}

void FormatFloat(std::u16string& out, const Conversion& conv, const FormatArg* arg, char conversion) {
    std::string number = PrintNumber(conv, "", conversion, arg ? arg->asDouble() : 0.0);
    UseDotDecimalPoint(number);
    AppendAscii(out, number);
}

// Formats the conversion at `p` (just after the '%') and moves past it.
void FormatConversion(std::u16string& out, const char16_t*& p, ArgList& args) {
    Conversion conv;
    ReadFlags(p, conv);
    ReadWidthAndPrecision(p, conv, args);
    ReadSize(p, conv);
    const char16_t conversion = *p;
    if (!conversion) return;
    ++p;
    switch (conversion) {
        case u'%': out += u'%'; return;
        case u's':
        case u'S':
        case u'Z': FormatText(out, conv, args.Next()); return;
        case u'c':
        case u'C': FormatChar(out, conv, args.Next()); return;
        case u'd':
        case u'i': FormatSigned(out, conv, args.Next()); return;
        case u'u':
        case u'o':
        case u'x':
        case u'X': FormatUnsigned(out, conv, args.Next(), static_cast<char>(conversion)); return;
        case u'p': FormatPointer(out, conv, args.Next()); return;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A': FormatFloat(out, conv, args.Next(), static_cast<char>(conversion)); return;
        case u'n': args.Next(); return;  // takes its argument, writes nothing
        default: out += conversion; return;  // an unknown conversion prints its letter
    }
}

}  // namespace

std::u16string FormatList(const char16_t* format, const FormatArg* args, size_t count) {
    std::u16string out;
    if (!format) return out;
    ArgList list(args, count);
    const char16_t* p = format;
    while (*p) {
        if (*p != u'%') {
            out += *p++;
            continue;
        }
        ++p;
        FormatConversion(out, p, list);
    }
    return out;
}

}  // namespace plat
