#pragma once
#include <cstdint>
#include <string>

// The number in decimal digits, as UTF-16.
inline std::u16string Decimal(int32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}
