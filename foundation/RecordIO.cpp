/*
 * Moves single values between memory and a CGFile as raw bytes. Apart from strings, which use
 * their own Save and Load, the typed functions funnel into WriteField and ReadField, which make
 * one file call per value and compare the returned byte count with the size asked for. Present
 * flags and list counts are built on the int32 functions, and a count must also fit in
 * Record_BytesLeft before the caller receives it.
 */
#include "foundation/RecordIO.h"

#include <bit>

#include "foundation/CGString.h"

namespace KV3 {

// Values are copied from memory without byte swapping, so the host's byte order is the file's.
static_assert(std::endian::native == std::endian::little, "records are little-endian");
// Padding or an extra member in one of these types would change the stored bytes and the float
// array that Record_EveryFloat copies out.
static_assert(sizeof(CGVector2) == 8 && sizeof(CGVector3) == 12 && sizeof(CGColor) == 16 &&
                  sizeof(CGRect) == 20 && sizeof(CGMatrix) == 64,
              "the math types are stored as their packed floats");

namespace {

template <class T>
bool WriteField(CGFile& file, const T& value) {
    return file.Write(&value, sizeof(T)) == sizeof(T);
}

template <class T>
bool ReadField(CGFile& file, T& value) {
    // Reading into a local keeps the caller's value intact when the read is short or a float is
    // not finite. Integers skip the finite test, which is true for them.
    T read{};
    if (file.Read(&read, sizeof(T)) != sizeof(T) || !Record_IsFinite(read)) return false;
    value = read;
    return true;
}

}  // namespace

bool Record_WriteInt32(CGFile& file, int32_t value) { return WriteField(file, value); }
bool Record_WriteUInt32(CGFile& file, uint32_t value) { return WriteField(file, value); }
bool Record_WriteFloat(CGFile& file, float value) { return WriteField(file, value); }
bool Record_WriteBool(CGFile& file, bool value) { return WriteField(file, static_cast<uint8_t>(value ? 1 : 0)); }
bool Record_WriteVector2(CGFile& file, const CGVector2& value) { return WriteField(file, value); }
bool Record_WriteVector3(CGFile& file, const CGVector3& value) { return WriteField(file, value); }
bool Record_WriteColor(CGFile& file, const CGColor& value) { return WriteField(file, value); }
bool Record_WriteRect(CGFile& file, const CGRect& value) { return WriteField(file, value); }
bool Record_WriteMatrix(CGFile& file, const CGMatrix& value) { return WriteField(file, value); }
bool Record_WriteString(CGFile& file, CGString& value) { return value.Save(&file); }

bool Record_ReadInt32(CGFile& file, int32_t& value) { return ReadField(file, value); }
bool Record_ReadUInt32(CGFile& file, uint32_t& value) { return ReadField(file, value); }
bool Record_ReadFloat(CGFile& file, float& value) { return ReadField(file, value); }
bool Record_ReadVector2(CGFile& file, CGVector2& value) { return ReadField(file, value); }
bool Record_ReadVector3(CGFile& file, CGVector3& value) { return ReadField(file, value); }
bool Record_ReadColor(CGFile& file, CGColor& value) { return ReadField(file, value); }
bool Record_ReadRect(CGFile& file, CGRect& value) { return ReadField(file, value); }
bool Record_ReadMatrix(CGFile& file, CGMatrix& value) { return ReadField(file, value); }
bool Record_ReadString(CGFile& file, CGString& value) { return value.Load(&file); }

bool Record_ReadBool(CGFile& file, bool& value) {
    // The byte is tested as a number, because a bool holding a bit pattern other than 0 or 1 is
    // undefined behaviour.
    uint8_t byte = 0;
    if (!ReadField(file, byte)) return false;
    value = byte != 0;
    return true;
}

bool Record_WritePresentFlag(CGFile& file, bool present) { return Record_WriteInt32(file, present ? 1 : 0); }

bool Record_ReadPresentFlag(CGFile& file, bool& present) {
    int32_t flag = 0;
    if (!Record_ReadInt32(file, flag)) return false;
    present = flag != 0;
    return true;
}

uint32_t Record_BytesLeft(CGFile& file) {
    const uint32_t size = file.GetSize(false);
    const uint32_t position = file.Tell();
    // The subtraction is unsigned: with size 100 and position 104 it would wrap to 4294967292.
    return position < size ? size - position : 0;
}

bool Record_ReadCount(CGFile& file, int32_t& count, uint32_t minItemBytes) {
    int32_t read = 0;
    if (!Record_ReadInt32(file, read) || read < 0) return false;
    // With a minimum of 0 the product below would be 0 and any count would pass.
    const uint64_t itemBytes = minItemBytes > 0 ? minItemBytes : 1;
    // The product needs 64 bits: 1073741824 items of 4 bytes would wrap to 0 in 32. The count word
    // is already consumed here, so with 40 bytes left and 12-byte items a count of 3 passes (36)
    // and 4 fails (48).
    if (static_cast<uint64_t>(read) * itemBytes > Record_BytesLeft(file)) return false;
    count = read;
    return true;
}

int32_t Record_ReportLoadProgress(CGFile& file, LoadProgressCallback callback, int32_t userData) {
    if (!callback) return 0;
    return callback(file.GetProgress(), userData);
}

}  // namespace KV3
