#pragma once
#include <cstdint>

namespace KV3 {

class CGByteBuffer;
class CGFile;

// The engine's growable UTF-16 string: {grow step, capacity, length, buffer,
// hash-valid flag, CRC-32 hash}. The buffer comes from the C heap and is
// zero-filled whenever it is (re)allocated; while it exists, the unit at
// `length` is 0 (AssignRawBytes excepted). Every change of the text clears
// the hash-valid flag. Operations that fail leave the old text and buffer
// unchanged; null texts are ignored.
//
// Copies are deep: the copy gets a buffer of its own with the same capacity,
// text and hash state.
class CGString {
public:
    static constexpr int32_t kDefaultGrowStep = 32;

    CGString() = default;
    explicit CGString(const char16_t* text);
    CGString(const CGString& other);
    CGString(CGString&& other) noexcept;
    CGString& operator=(const CGString& other);
    CGString& operator=(CGString&& other) noexcept;
    ~CGString();

    // Back to the state of a new string, then appends the text.
    bool InitFromText(const char16_t* text);
    // Frees the buffer; the string stays usable and empty (grow step kept).
    void Free();
    // Frees a heap string and deletes it (the element destructor of string lists).
    static void Destroy(CGString* string);
    // A new heap string with the same grow step and text.
    CGString* Clone() const;
    // A new zero-filled buffer of capacity + extra + grow step + 2 units that
    // receives the current text. False (nothing changed) when refused or failed.
    bool Grow(int32_t extra);
    // Grows by n - capacity + 1 when the capacity is below n; returns whether
    // it had to grow.
    bool Reserve(int32_t n);

    // Reading.
    const char16_t* GetBuffer() const { return m_pBuffer; }
    // The text, or an empty text when there is no buffer.
    const char16_t* GetText() const { return m_pBuffer ? m_pBuffer : u""; }
    int32_t GetLength() const { return m_nLength; }
    int32_t GetCapacity() const { return m_nCapacity; }
    int32_t GetGrowStep() const { return m_nGrowStep; }
    bool IsHashValid() const { return m_blHashValid; }
    // The stored hash when valid, else UpdateHash().
    uint32_t GetHash();
    bool IsNotEmpty() const { return m_nLength > 0 && m_pBuffer; }
    char16_t GetAt(int32_t index) const;
    // Index of the first occurrence of the text; -1 when absent, when the text
    // is null or the string is empty.
    int32_t Find(const char16_t* text) const;
    int32_t FindFirstBackslash() const;
    int32_t ReverseFind(char16_t unit) const;
    // Str_Compare of the text against `text`; 0 when either is null.
    int32_t CompareText(const char16_t* text) const;
    // Compare callback of sorted arrays of strings: both arguments point to
    // pointers to strings; 0 when anything along the way is null.
    static int32_t ComparePtrs(const void* a, const void* b);
    // Hash := CRC-32 of the text's bytes, marked valid; returns it.
    uint32_t UpdateHash();

    // Changing the text; each returns true on success.
    bool Clear();
    bool Append(const char16_t* text);
    bool Assign(const char16_t* text);
    bool Assign(const CGString& other);
    const char16_t* SetAndGetBuffer(const char16_t* text);
    bool AppendChar(char16_t unit);
    bool AppendInt(int32_t value);
    // The value formatted as "%g".
    bool AppendFloat(float value);
    // An 8-bit text in the system's ANSI code page (Windows-1252).
    bool AppendAnsi(const char* text);
    bool Prepend(const char16_t* text);
    bool PrependDot();
    // Units first..last (last -1: the text's last unit) of `text`.
    bool AssignSubstring(int32_t first, int32_t last, const char16_t* text);
    // Exactly n units of `text` (zeros after its terminator).
    bool AssignN(const char16_t* text, int32_t n);
    // Raw units that may contain 0 units; the data carry their own terminator.
    bool AssignRawBytes(int32_t byteCount, const void* data);
    bool SetLength(int32_t n);
    bool Truncate(int32_t n);
    bool RemoveLastChar();
    // Replaces every `oldUnit` within the text by `newUnit`; returns the count.
    int32_t ReplaceChar(char16_t newUnit, char16_t oldUnit);
    // Removes the given units from the end, then from the start.
    bool Trim(char16_t a, char16_t b, char16_t c, char16_t d);
    // Appends "_", a random number 0-65533, "_", the local time fields run
    // together and "_" (when the local time can be had), and the seconds since
    // 1970: the time stamp of profile and saved-game file names.
    bool AppendTimeStamp();
    // The same for a given generator value (0-32767) and time.
    bool AppendTimeStampAt(int32_t randomValue, int64_t secondsSince1970);

    // Parsing numbers; the text is unchanged. A null format means "%i"
    // (integers: "0x" hexadecimal and leading-zero octal accepted) or "%f".
    int32_t ScanInt(const char16_t* format, int32_t defaultValue) const;
    float ScanFloat(const char16_t* format, float defaultValue) const;
    bool TryParseInt(int32_t* value) const;

    // The file form: int32 count of UTF-16 units, then the units without a
    // terminator; an empty string is the count 0 alone.
    bool Save(CGFile* file);
    bool Load(CGFile* file);
    bool LoadFromBuffer(CGByteBuffer& buffer);
    // Appends the file form to the profile save buffer.
    bool WriteToSaveBuffer();
    // Reads one line of UTF-16 units, up to a 0, LF or CR unit or the end of
    // the file, skipping byte-order marks. True whenever the file is open.
    bool ReadLine(CGFile* file);

private:
    // Grow with the new capacity checked against the largest string allowed.
    bool GrowBy(int64_t extra);
    // Grows so that n units and a terminator fit.
    bool EnsureUnits(int64_t n);
    // The length of the terminated text, never looking past the buffer.
    void RecountLength();
    // Whether `data` points into this string's buffer (a growth would free it).
    bool Aliases(const void* data) const;
    void Changed() { m_blHashValid = false; }
    // Inserts `count` units before the text, growing by `growExtra` when full.
    bool InsertAtStart(const char16_t* text, int32_t count, int32_t growExtra);
    // Reads `count` units after the count word through `read`; shared by the
    // file and byte-buffer forms.
    template <class ReadBytes>
    bool LoadUnits(int32_t count, uint64_t bytesLeft, ReadBytes read);

    int32_t m_nGrowStep = kDefaultGrowStep;
    int32_t m_nCapacity = 0;
    int32_t m_nLength = 0;
    char16_t* m_pBuffer = nullptr;
    bool m_blHashValid = false;
    uint32_t m_dwHash = 0;
};

// The shared byte buffer into which the user-profile writer collects its file;
// CGString::WriteToSaveBuffer appends to it.
CGByteBuffer& GetProfileSaveBuffer();

}  // namespace KV3
