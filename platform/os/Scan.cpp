#include <locale.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/os/Text.h"

namespace plat {
namespace {

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The input of one conversion: the text from the current position, limited
// to the field width.
class Field {
public:
    Field(const char16_t* text, size_t width) : m_text(text), m_left(width ? width : SIZE_MAX) {}
    char16_t Peek(size_t ahead = 0) const {
        for (size_t i = 0; i <= ahead; ++i) {
            if (i >= m_left || !m_text[i]) return 0;
        }
        return m_text[ahead];
    }
    char16_t Take() {
        const char16_t c = Peek();
        ++m_text;
        --m_left;
        return c;
    }
    // Takes `word` when the field starts with it, ignoring case.
    bool TakeWord(const char16_t* word) {
        size_t i = 0;
        for (; word[i]; ++i) {
            if (Lower(Peek(i)) != word[i]) return false;
        }
        for (size_t k = 0; k < i; ++k) Take();
        return true;
    }
    const char16_t* Position() const { return m_text; }

private:
    const char16_t* m_text;
    size_t m_left;
};

int DigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return 99;
}

// Reads an integer in the form `conversion` accepts. Values beyond 32 bits
// are taken modulo 2^32 (the result is always a 32-bit integer, whatever size
// prefix the format gives); a '-' negates modulo 2^32 as well.
bool ReadInteger(Field& field, char16_t conversion, int32_t* value) {
    bool negative = false;
    if (field.Peek() == u'+' || field.Peek() == u'-') negative = field.Take() == u'-';
    int base = 10;
    if (conversion == u'o') base = 8;
    if (conversion == u'x' || conversion == u'X') base = 16;
    if (conversion == u'i') base = 0;
    bool anyDigit = false;
    if ((base == 0 || base == 16) && field.Peek() == u'0') {
        field.Take();
        anyDigit = true;
        if (Lower(field.Peek()) == u'x') {
            field.Take();
            base = 16;
        } else if (base == 0) {
            base = 8;
        }
    }
    if (base == 0) base = 10;
    uint32_t result = 0;
    while (DigitValue(field.Peek()) < base) {
        result = result * static_cast<uint32_t>(base) + static_cast<uint32_t>(DigitValue(field.Take()));
        anyDigit = true;
    }
    if (!anyDigit) return false;
    if (negative) result = 0u - result;
    *value = static_cast<int32_t>(result);
    return true;
}

void TakeDigits(Field& field, std::string& out) {
    while (field.Peek() >= u'0' && field.Peek() <= u'9') out += static_cast<char>(field.Take());
}

// "inf", "infinity", "nan" and "nan(chars)", any case; false when the field
// holds none of them.
bool TakeSpecialFloat(Field& field, std::string& out) {
    if (field.TakeWord(u"inf")) {
        out += "inf";
        field.TakeWord(u"inity");
        return true;
    }
    if (!field.TakeWord(u"nan")) return false;
    out += "nan";
    if (field.Peek() != u'(') return true;
    size_t length = 1;
    while (true) {
        const char16_t c = field.Peek(length);
        const bool word = (c >= u'0' && c <= u'9') || (Lower(c) >= u'a' && Lower(c) <= u'z') || c == u'_';
        if (!word) break;
        ++length;
    }
    if (field.Peek(length) != u')') return true;
    for (size_t i = 0; i <= length; ++i) field.Take();
    return true;
}

locale_t ClassicLocale() {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}

// Reads a decimal floating-point number (digits with an optional point and
// exponent), or an infinity or NaN, with an optional sign.
bool ReadFloat(Field& field, float* value) {
    std::string number;
    if (field.Peek() == u'+' || field.Peek() == u'-') number += static_cast<char>(field.Take());
    if (!TakeSpecialFloat(field, number)) {
        const size_t signLength = number.size();
        TakeDigits(field, number);
        if (field.Peek() == u'.') {
            number += static_cast<char>(field.Take());
            TakeDigits(field, number);
        }
        const bool anyDigit = number.find_first_of("0123456789", signLength) != std::string::npos;
        if (!anyDigit) return false;
        const size_t signAt = field.Peek(1) == u'+' || field.Peek(1) == u'-' ? 2 : 1;
        const char16_t next = field.Peek(signAt);
        if (Lower(field.Peek()) == u'e' && next >= u'0' && next <= u'9') {
            for (size_t i = 0; i < signAt; ++i) number += static_cast<char>(field.Take());
            TakeDigits(field, number);
        }
    }
    *value = strtof_l(number.c_str(), nullptr, ClassicLocale());
    return true;
}

enum class Kind { Integer, Float };

bool IsConversionOf(Kind kind, char16_t c) {
    if (kind == Kind::Integer) return c == u'd' || c == u'i' || c == u'u' || c == u'x' || c == u'X' || c == u'o';
    return c == u'f' || c == u'g' || c == u'e' || c == u'E' || c == u'G' || c == u'a' || c == u'A' || c == u'F';
}

void SkipSizePrefix(const char16_t*& f) {
    while (*f == u'h' || *f == u'l' || *f == u'L' || *f == u'w' || *f == u'I') {
        const bool wide = *f == u'I';
        ++f;
        if (wide && ((f[0] == u'6' && f[1] == u'4') || (f[0] == u'3' && f[1] == u'2'))) f += 2;
    }
}

// Matches `format` against `text` the way sscanf does, with one conversion of
// the given kind that `read` performs. A conversion of another kind (or a
// second one) ends the scan, as does the first conversion that stores a value.
template <class Read>
int Scan(const char16_t* text, const char16_t* format, Kind kind, Read read) {
    if (!text || !format) return -1;
    // The scan returns at the first stored value, so the text running out
    // always happens before it: -1, also after a suppressed conversion.
    constexpr int kInputEnded = -1;
    const char16_t* in = text;
    const char16_t* f = format;
    while (*f) {
        if (IsSpace(*f)) {
            while (IsSpace(*f)) ++f;
            while (IsSpace(*in)) ++in;
            continue;
        }
        if (*f != u'%' || f[1] == u'%') {
            if (*f == u'%') {
                ++f;
                while (IsSpace(*in)) ++in;
            }
            if (!*in) return kInputEnded;
            if (*in != *f) return 0;
            ++in;
            ++f;
            continue;
        }
        ++f;
        const bool suppress = *f == u'*';
        if (suppress) ++f;
        size_t width = 0;
        while (*f >= u'0' && *f <= u'9') width = width * 10 + static_cast<size_t>(*f++ - u'0');
        SkipSizePrefix(f);
        const char16_t conversion = *f++;
        if (!IsConversionOf(kind, conversion)) return 0;
        while (IsSpace(*in)) ++in;
        if (!*in) return kInputEnded;
        Field field(in, width);
        if (!read(field, conversion, suppress)) return 0;
        in = field.Position();
        if (!suppress) return 1;
    }
    return 0;
}

}  // namespace

int ScanInt(const char16_t* text, const char16_t* format, int32_t* value) {
    return Scan(text, format, Kind::Integer, [value](Field& field, char16_t conversion, bool suppress) {
        int32_t result = 0;
        if (!ReadInteger(field, conversion, &result)) return false;
        if (!suppress && value) *value = result;
        return true;
    });
}

int ScanFloat(const char16_t* text, const char16_t* format, float* value) {
    return Scan(text, format, Kind::Float, [value](Field& field, char16_t, bool suppress) {
        float result = 0;
        if (!ReadFloat(field, &result)) return false;
        if (!suppress && value) *value = result;
        return true;
    });
}

}  // namespace plat
