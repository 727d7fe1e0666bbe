#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "foundation/CGArray.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"
#include "foundation/FoundationCallbacks.h"

namespace KV3 {

class CGString;

// Typed fields of the engine's binary records. Every field is little-endian
// and packed, and goes through the file in exactly one call (a vector, a
// colour, a rect or a matrix included), so a scrambled file reads back with
// the same call sizes it was written with. Each function answers whether the
// whole field went through; a reader leaves its output unchanged otherwise,
// so a field preset to its default keeps it when the file ends early.
// Nothing here logs: the record's owner reports failures in its own words.

bool Record_WriteInt32(CGFile& file, int32_t value);
bool Record_WriteUInt32(CGFile& file, uint32_t value);
bool Record_WriteFloat(CGFile& file, float value);
// One byte, 0 or 1.
bool Record_WriteBool(CGFile& file, bool value);
bool Record_WriteVector2(CGFile& file, const CGVector2& value);  // 8 bytes
bool Record_WriteVector3(CGFile& file, const CGVector3& value);  // 12 bytes
bool Record_WriteColor(CGFile& file, const CGColor& value);      // 16 bytes: r, g, b, a
bool Record_WriteRect(CGFile& file, const CGRect& value);        // 20 bytes: left, top, right, bottom, z
bool Record_WriteMatrix(CGFile& file, const CGMatrix& value);    // 64 bytes, row by row
// The string's own form: int32 count of UTF-16 units, then the units.
bool Record_WriteString(CGFile& file, CGString& value);

// Fields made of floats (a float, a vector, a colour, a rect, a matrix) are
// read as numbers only: a NaN or an infinity in any of their floats fails
// the field as a short read does, output unchanged, so nothing read from a
// file brings a float that is not finite into sums, scales or conversions.
bool Record_ReadInt32(CGFile& file, int32_t& value);
bool Record_ReadUInt32(CGFile& file, uint32_t& value);
bool Record_ReadFloat(CGFile& file, float& value);
// Any non-zero byte reads as true.
bool Record_ReadBool(CGFile& file, bool& value);
bool Record_ReadVector2(CGFile& file, CGVector2& value);
bool Record_ReadVector3(CGFile& file, CGVector3& value);
bool Record_ReadColor(CGFile& file, CGColor& value);
bool Record_ReadRect(CGFile& file, CGRect& value);
bool Record_ReadMatrix(CGFile& file, CGMatrix& value);
// A string whose count does not fit in the bytes left fails before anything
// is allocated. Unlike the other readers, a failure after the count word may
// leave the string emptied.
bool Record_ReadString(CGFile& file, CGString& value);

// Whether T is stored as packed floats alone.
template <class T>
constexpr bool kRecordFloatsOnly = std::is_same_v<T, float> || std::is_same_v<T, CGVector2> ||
                                   std::is_same_v<T, CGVector3> || std::is_same_v<T, CGColor> ||
                                   std::is_same_v<T, CGRect> || std::is_same_v<T, CGMatrix>;

// Whether `test` holds for every float of the value; true for values of
// other types.
template <class T, class Test>
bool Record_EveryFloat(const T& value, Test test) {
    if constexpr (!kRecordFloatsOnly<T>) {
        return true;
    } else {
        float floats[sizeof(T) / sizeof(float)];
        std::memcpy(floats, &value, sizeof(T));
        for (float f : floats) {
            if (!test(f)) return false;
        }
        return true;
    }
}

// Whether every float of the value is finite; true for values of other types.
template <class T>
bool Record_IsFinite(const T& value) {
    return Record_EveryFloat(value, [](float f) { return std::isfinite(f); });
}

// The largest magnitude of a place, a size, a margin, a speed or a
// transform entry that a reader bounding such a field takes (2^24): a few
// sums and products of such values stay far inside the float range, so what
// play lays out, moves and writes from them stays a number.
inline constexpr float kRecordReach = 16777216.0f;

// Whether every float of the value is finite and within kRecordReach either
// way; true for values of other types.
template <class T>
bool Record_IsWithinReach(const T& value) {
    return Record_EveryFloat(value, [](float f) { return f >= -kRecordReach && f <= kRecordReach; });
}

// Optional sub-objects are an int32 present flag, then the sub-record when
// the flag is set. Writers store 1 or 0; readers take any non-zero value as
// present.
bool Record_WritePresentFlag(CGFile& file, bool present);
bool Record_ReadPresentFlag(CGFile& file, bool& present);

// Writes the present flag of `object` (set when it is not null) and then,
// when present, its record through write(object, file).
template <class T, class Write>
bool Record_WriteOptional(CGFile& file, T* object, Write&& write) {
    if (!Record_WritePresentFlag(file, object != nullptr)) return false;
    if (!object) return true;
    return static_cast<bool>(std::forward<Write>(write)(object, file));
}

// Reads the present flag into `present` and, when it is set, the sub-record
// through read(file). False when the flag is missing or the sub-record fails.
template <class Read>
bool Record_ReadOptional(CGFile& file, bool& present, Read&& read) {
    if (!Record_ReadPresentFlag(file, present)) return false;
    if (!present) return true;
    return static_cast<bool>(std::forward<Read>(read)(file));
}

// Bytes from the position to the end of the file (header included in both,
// so this holds for scrambled files too); 0 at or past the end.
uint32_t Record_BytesLeft(CGFile& file);

// Reads the int32 count of a list whose items take at least `minItemBytes`
// bytes each (at least 1 is assumed). False, with `count` unchanged, when the
// count is missing or negative or when that many items cannot fit in the
// bytes left; so no caller ever allocates for a count a damaged file made up.
bool Record_ReadCount(CGFile& file, int32_t& count, uint32_t minItemBytes);

// A counted list of records: the count, checked as Record_ReadCount does,
// then read(file, index) for each item in turn; false at the first failure.
template <class ReadItem>
bool Record_ReadList(CGFile& file, uint32_t minItemBytes, ReadItem&& read) {
    int32_t count = 0;
    if (!Record_ReadCount(file, count, minItemBytes)) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!static_cast<bool>(read(file, i))) return false;
    }
    return true;
}

// A counted list of plain values (numbers or the math types), the count and
// then each value in a call of its own.
template <class T>
bool Record_WriteValueList(CGFile& file, const CGArray<T>& values) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!Record_WriteInt32(file, values.GetCount())) return false;
    for (const T& value : values) {
        if (file.Write(&value, sizeof(T)) != sizeof(T)) return false;
    }
    return true;
}

// Reads what Record_WriteValueList wrote. The array is replaced only when
// the whole list was read (every value of floats finite); on failure it is
// left as it was.
template <class T>
bool Record_ReadValueList(CGFile& file, CGArray<T>& values) {
    static_assert(std::is_trivially_copyable_v<T>);
    int32_t count = 0;
    if (!Record_ReadCount(file, count, sizeof(T))) return false;
    CGArray<T> read(values.GetGrowStep());
    if (count > 0 && !read.AddCount(count)) return false;
    for (T& value : read) {
        if (file.Read(&value, sizeof(T)) != sizeof(T) || !Record_IsFinite(value)) return false;
    }
    values = std::move(read);
    return true;
}

// The progress report between the major records of a long load: the
// callback's answer to the file's read progress (0 without a callback). The
// loader stops and fails when the answer is kLoadProgressAbort.
int32_t Record_ReportLoadProgress(CGFile& file, LoadProgressCallback callback, int32_t userData);

}  // namespace KV3
