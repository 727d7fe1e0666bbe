#pragma once
#include <cstdint>

namespace KV3 {

// Functions on NUL-terminated UTF-16 texts, used throughout the engine in
// place of the C library's. All of them accept null texts.

// -1, 0 or 1 by the first differing unit (unsigned); 0 when equal or either is null.
int32_t Str_Compare(const char16_t* a, const char16_t* b);
// Whether a present name equals the wanted one (property rows ask by name).
inline bool Str_IsName(const char16_t* name, const char16_t* wanted) { return name && Str_Compare(name, wanted) == 0; }
// Difference (a's minus b's) of the first differing units after folding the
// ASCII capitals A-Z to lower case; no other unit is folded. 0 when equal or
// either is null.
int32_t Str_ICompare(const char16_t* a, const char16_t* b);
// As Str_ICompare over at most n units; 0 for n < 1.
int32_t Str_NICompare(const char16_t* a, const char16_t* b, int32_t n);
int32_t Str_Len(const char16_t* text);
// Copies the text with its terminator; the destination, or null (nothing
// copied) when either pointer is null.
char16_t* Str_Copy(const char16_t* source, char16_t* destination);
// Copies at most n units, zero-filling the rest of the n units after the
// terminator; adds no terminator when the source has n units or more.
char16_t* Str_NCopy(char16_t* destination, const char16_t* source, int32_t n);
// First / last occurrence of a unit (0 finds the terminator), or null.
const char16_t* Str_Chr(const char16_t* text, char16_t unit);
char16_t* Str_Chr(char16_t* text, char16_t unit);
const char16_t* Str_RChr(const char16_t* text, char16_t unit);
char16_t* Str_RChr(char16_t* text, char16_t unit);
// First occurrence of the pattern (an empty pattern matches at the start), or null.
const char16_t* Str_Str(const char16_t* text, const char16_t* pattern);
char16_t* Str_Str(char16_t* text, const char16_t* pattern);
// Room for any int32 in decimal with its sign and terminator.
constexpr int32_t kStrIntUnits = 12;
// Writes the value in decimal digits, "-" first when negative, and a
// terminator; returns the number of units before the terminator.
int32_t Str_FormatInt(int32_t value, char16_t (&out)[kStrIntUnits]);
// A copy on the C heap (length x 2 + 8 bytes); null for null. Freed with Str_Free.
char16_t* Str_Duplicate(const char16_t* text);
void Str_Free(char16_t* text);

}  // namespace KV3
