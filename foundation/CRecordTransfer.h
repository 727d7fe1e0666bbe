#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "foundation/RecordIO.h"

namespace KV3 {

// One field list serving both directions of a binary record. A transfer is
// either reading or writing one file; a kind writes its record once, as a
// series of typed calls, and the same function saves and loads it:
//
//     bool CMyKind::Transfer(CRecordTransfer& t) {
//         return t.Version() && t.Int32(m_nCount) && t.Components(m_vRange) &&
//                (!t.From(2) || t.Bool(m_blLooped));
//     }
//
// Every call is one field: the same single file call, with the same width,
// that the matching Record_Read/Record_Write function of foundation/RecordIO.h
// makes, so a layout written through a transfer is exactly the layout of the
// hand-written pair. Reading is total in the same way: a short read fails
// and leaves the field as it was, counts are checked against the bytes left
// before anything is allocated, a float that is not finite fails its field
// (foundation/RecordIO.h), and nothing logs here.
//
// The first failing call makes the transfer fail: every later call does
// nothing and answers false, so a field list may be written as one chain or
// as separate statements followed by Ok().
class CRecordTransfer {
public:
    enum EDirection : uint8_t { kRead, kWrite };

    // `version` is what Version() writes; a reader learns it from the file.
    CRecordTransfer(CGFile& file, EDirection direction, int32_t version = 0)
        : m_File(file), m_nVersion(version), m_Direction(direction) {}

    static CRecordTransfer Reader(CGFile& file) { return {file, kRead}; }
    static CRecordTransfer Writer(CGFile& file, int32_t version = 0) { return {file, kWrite, version}; }

    bool IsReading() const { return m_Direction == kRead; }
    bool IsWriting() const { return m_Direction == kWrite; }
    bool Ok() const { return m_blOk; }
    CGFile& File() { return m_File; }

    // The record's version word (int32): the writer's version is written,
    // a reader takes the file's.
    bool Version() { return Int32(m_nVersion); }
    int32_t GetVersion() const { return m_nVersion; }
    // Replaces the version the gates compare against (for records whose
    // version is read apart from the field list).
    void SetVersion(int32_t version) { m_nVersion = version; }
    // The version gate: whether fields introduced with `version` are in the
    // record. A field skipped by the gate keeps its value on reading.
    bool From(int32_t version) const { return m_nVersion >= version; }

    bool Int32(int32_t& value) { return Plain(value); }
    // An int32 the owner adds, multiplies or indexes with, bounded where it
    // is read: a reader fails the transfer on a value outside low .. high,
    // the field keeping its value. Written as it is.
    bool Int32In(int32_t& value, int32_t low, int32_t high) {
        int32_t read = value;
        if (!Int32(read)) return false;
        if (IsReading() && (read < low || read > high)) return Check(false);
        value = read;
        return true;
    }
    bool UInt32(uint32_t& value) { return Plain(value); }
    bool Float(float& value) { return Plain(value); }
    // A float the owner lays out, moves or scales with, bounded where it is
    // read: a reader fails the transfer on a value outside low .. high, the
    // field keeping its value. Written as it is.
    bool FloatIn(float& value, float low, float high) {
        float read = value;
        if (!Float(read)) return false;
        if (IsReading() && !(read >= low && read <= high)) return Check(false);
        value = read;
        return true;
    }
    // A float or a math value of floats (a vector, a colour, a rect, a
    // matrix) the owner lays out, moves or scales with, in one call: a
    // reader fails the transfer on a float beyond kRecordReach either way
    // (foundation/RecordIO.h), the field keeping its value. Written as it is.
    template <class T>
    bool Within(T& value) {
        static_assert(kRecordFloatsOnly<T>);
        T read = value;
        if (!Plain(read)) return false;
        if (IsReading() && !Record_IsWithinReach(read)) return Check(false);
        value = read;
        return true;
    }
    // A bool stored in one byte (any non-zero byte reads as true).
    bool Bool(bool& value) { return Pass(value, Record_ReadBool, Record_WriteBool); }
    // A flag kept in a byte member (1 or 0), stored as a byte-sized bool.
    bool Bool(uint8_t& value);
    // A bool stored as an int32 (1 or 0 written, any non-zero read as true).
    bool Bool32(bool& value);
    // The string's own form: int32 count of UTF-16 units, then the units.
    bool String(CGString& value) { return Pass(value, Record_ReadString, Record_WriteString); }
    // The math types in one call each (8, 12, 16, 20 and 64 bytes).
    bool Vector2(CGVector2& value) { return Plain(value); }
    bool Vector3(CGVector3& value) { return Plain(value); }
    bool Color(CGColor& value) { return Plain(value); }
    bool Rect(CGRect& value) { return Plain(value); }
    bool Matrix(CGMatrix& value) { return Plain(value); }

    // A math value written as its floats in a call each (vector2/range: x y;
    // vector3: x y z; colour: r g b a; rect: left top right bottom z), for
    // records whose scrambled form depends on those call sizes. A file that
    // ends inside the value may leave the leading floats read.
    template <class T>
    bool Components(T& value) {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(float) == 0);
        float* floats = reinterpret_cast<float*>(&value);
        for (size_t i = 0; i < sizeof(T) / sizeof(float); ++i) {
            if (!Float(floats[i])) return false;
        }
        return true;
    }

    // The int32 count of a list whose items take at least `minItemBytes`
    // bytes each. Written as given; on reading, a missing or negative count,
    // or one whose items cannot fit in the bytes left, fails with `count`
    // unchanged.
    bool Count(int32_t& count, uint32_t minItemBytes);

    // A counted list of records: the count (as Count), then item(index) for
    // each index below it. The writer sets `count` to its own item count;
    // a reader gets the file's count there before the first item call.
    template <class Item>
    bool List(int32_t& count, uint32_t minItemBytes, Item&& item) {
        if (!Count(count, minItemBytes)) return false;
        for (int32_t i = 0; i < count; ++i) {
            if (!Check(static_cast<bool>(item(i)))) return false;
        }
        return true;
    }

    // A counted list of plain values, each in a call of its own. A reader
    // replaces the array only when the whole list was read.
    template <class T>
    bool ValueList(CGArray<T>& values) {
        if (!m_blOk) return false;
        return Check(IsReading() ? Record_ReadValueList(m_File, values) : Record_WriteValueList(m_File, values));
    }

    // An optional sub-record: the int32 present flag, then sub() when set.
    // The writer sets `present` (whether its object exists); a reader gets
    // the file's flag there, any non-zero value meaning present.
    template <class Sub>
    bool Optional(bool& present, Sub&& sub) {
        if (!Bool32(present)) return false;
        return !present || Check(static_cast<bool>(sub()));
    }

    // A sub-record of a class with its own Read(CGFile*) and Write(CGFile*).
    template <class R>
    bool Object(R& record) {
        if (!m_blOk) return false;
        return Check(IsReading() ? record.Read(&m_File) : record.Write(&m_File));
    }

    // A transfer of a nested block with a version word of its own over the
    // same file and direction; `version` is what the block's writer stores.
    // Fold its result back with Check(sub.Ok()).
    CRecordTransfer Sub(int32_t version) const {
        CRecordTransfer sub(m_File, m_Direction, version);
        sub.m_blOk = m_blOk;
        return sub;
    }

    // Records the result of explicit code beside the field list (a
    // conversion, a sub-record read by its own class): false makes the
    // transfer fail as a failed field would.
    bool Check(bool passed) {
        m_blOk = m_blOk && passed;
        return m_blOk;
    }

private:
    // A little-endian packed value in one file call, as the matching
    // Record_Read and Record_Write functions pass it: a reader fills a copy
    // and stores it only when the whole value came through.
    template <class T>
    bool Plain(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!m_blOk) return false;
        if (IsWriting()) {
            m_blOk = m_File.Write(&value, sizeof(T)) == sizeof(T);
            return m_blOk;
        }
        T read{};
        m_blOk = m_File.Read(&read, sizeof(T)) == sizeof(T) && Record_IsFinite(read);
        if (m_blOk) value = read;
        return m_blOk;
    }

    template <class T, class Read, class Write>
    bool Pass(T& value, Read read, Write write) {
        if (!m_blOk) return false;
        m_blOk = IsReading() ? read(m_File, value) : write(m_File, value);
        return m_blOk;
    }

    CGFile& m_File;
    int32_t m_nVersion;
    EDirection m_Direction;
    bool m_blOk = true;
};

}  // namespace KV3
