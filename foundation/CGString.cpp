/*
 * Implements a growable, zero-terminated UTF-16 string on a buffer from the C heap. Edits that
 * need more room reach GrowBy, directly or through EnsureUnits, then write the units, set the
 * length and mark the cached hash as stale. Because growth frees the old buffer, Append, Prepend
 * and the text-taking assign methods first copy an argument that points into it, which Aliases
 * detects. Capacity counts units and includes room for a terminator, so the length stays below it
 * while a buffer exists. The CRC is computed only when GetHash or UpdateHash asks for it.
 */
#include "foundation/CGString.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Crc32.h"
#include "foundation/StrFunctions.h"
#include "platform/os/Random.h"
#include "platform/os/Text.h"

namespace KV3 {
namespace {

// Keeps the byte size of a text (and of its hash input) within int32.
constexpr int64_t kMaxCapacity = 0x3FFFFFFF;

constexpr size_t Bytes(int64_t units) { return static_cast<size_t>(units) * sizeof(char16_t); }

}  // namespace

CGString::CGString(const char16_t* text) { Append(text); }

// Only the grow step is set before the allocation. If that fails, the other fields keep their
// defaults, so the copy is a valid empty string.
CGString::CGString(const CGString& other) : m_nGrowStep(other.m_nGrowStep) {
    if (!other.m_pBuffer) return;
    m_pBuffer = static_cast<char16_t*>(std::malloc(Bytes(other.m_nCapacity)));
    if (!m_pBuffer) return;
    std::memcpy(m_pBuffer, other.m_pBuffer, Bytes(other.m_nCapacity));
    m_nCapacity = other.m_nCapacity;
    m_nLength = other.m_nLength;
    m_blHashValid = other.m_blHashValid;
    m_dwHash = other.m_dwHash;
}

// The source must give up its buffer pointer, or both destructors would free the same block. Its
// capacity and length go to 0 with it, since other methods take a nonzero capacity to mean that a
// buffer exists.
CGString::CGString(CGString&& other) noexcept
    : m_nGrowStep(other.m_nGrowStep),
      m_nCapacity(std::exchange(other.m_nCapacity, 0)),
      m_nLength(std::exchange(other.m_nLength, 0)),
      m_pBuffer(std::exchange(other.m_pBuffer, nullptr)),
      m_blHashValid(std::exchange(other.m_blHashValid, false)),
      m_dwHash(other.m_dwHash) {}

// Copies into a temporary and moves from it, so the old buffer is released in one place, the move
// assignment.
CGString& CGString::operator=(const CGString& other) {
    if (this != &other) *this = CGString(other);
    return *this;
}

// The self check matters: without it the buffer would be freed and then taken over from itself.
CGString& CGString::operator=(CGString&& other) noexcept {
    if (this == &other) return *this;
    std::free(m_pBuffer);
    m_nGrowStep = other.m_nGrowStep;
    m_nCapacity = std::exchange(other.m_nCapacity, 0);
    m_nLength = std::exchange(other.m_nLength, 0);
    m_pBuffer = std::exchange(other.m_pBuffer, nullptr);
    m_blHashValid = std::exchange(other.m_blHashValid, false);
    m_dwHash = other.m_dwHash;
    return *this;
}

CGString::~CGString() { std::free(m_pBuffer); }

// The string is reset before the text is looked at, so a null text returns false but still leaves
// an empty string with the default grow step.
bool CGString::InitFromText(const char16_t* text) {
    Free();
    m_nGrowStep = kDefaultGrowStep;
    m_dwHash = 0;
    return Append(text);
}

void CGString::Free() {
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
    m_nCapacity = 0;
    m_nLength = 0;
    m_blHashValid = false;
}

void CGString::Destroy(CGString* string) { delete string; }

CGString* CGString::Clone() const { return new CGString(*this); }

bool CGString::Grow(int32_t extra) { return GrowBy(extra); }

// Every growth ends here. The sum is done in 64 bits so that a huge request is refused instead of
// wrapping. Growing an empty string by 4 with the default step gives 0 + 4 + 32 + 2 = 38 units.
bool CGString::GrowBy(int64_t extra) {
    const int64_t capacity = int64_t{m_nCapacity} + extra + m_nGrowStep + 2;
    // A negative extra may shrink the buffer, but never so far that the text and its terminator no
    // longer fit.
    if (capacity <= m_nLength || capacity > kMaxCapacity) return false;
    // The zero fill supplies the terminator, because the copy below moves only the units of the
    // text itself.
    auto* buffer = static_cast<char16_t*>(std::calloc(static_cast<size_t>(capacity), sizeof(char16_t)));
    if (!buffer) return false;
    // The whole length moves, so units after an embedded 0 (raw values) survive.
    if (m_pBuffer) std::memcpy(buffer, m_pBuffer, Bytes(m_nLength));
    std::free(m_pBuffer);
    m_pBuffer = buffer;
    m_nCapacity = static_cast<int32_t>(capacity);
    return true;
}

bool CGString::Reserve(int32_t n) {
    if (m_nCapacity >= n) return false;
    // The current capacity cancels out in GrowBy, so the result is n + grow step + 3. With
    // capacity 38, n 100 and step 32, the extra is 63 and the new capacity 135.
    return GrowBy(int64_t{n} - m_nCapacity + 1);
}

bool CGString::EnsureUnits(int64_t n) {
    // Strictly below, because index n must exist for the terminator.
    if (n < m_nCapacity) return true;
    return GrowBy(n - m_nCapacity + 1);
}

void CGString::RecountLength() {
    if (!m_pBuffer) {
        m_nLength = 0;
        return;
    }
    // Stopping one unit before the end keeps the terminator write below inside the buffer, even
    // when no 0 is found.
    int32_t length = 0;
    while (length < m_nCapacity - 1 && m_pBuffer[length]) ++length;
    m_pBuffer[length] = 0;
    m_nLength = length;
}

// Tests the whole capacity, not just the text, since a growth frees all of it. std::less gives a
// total order even for pointers into unrelated blocks, which the built-in < does not promise.
bool CGString::Aliases(const void* data) const {
    const std::less<const void*> before;
    return m_pBuffer && !before(data, m_pBuffer) && before(data, m_pBuffer + m_nCapacity);
}

uint32_t CGString::GetHash() { return m_blHashValid ? m_dwHash : UpdateHash(); }

char16_t CGString::GetAt(int32_t index) const {
    if (!m_pBuffer || index < 0 || index >= m_nLength) return 0;
    return m_pBuffer[index];
}

int32_t CGString::Find(const char16_t* text) const {
    if (!text || !IsNotEmpty()) return -1;
    const char16_t* found = Str_Str(m_pBuffer, text);
    return found ? static_cast<int32_t>(found - m_pBuffer) : -1;
}

int32_t CGString::FindFirstBackslash() const {
    const char16_t* found = Str_Chr(m_pBuffer, u'\\');
    return found ? static_cast<int32_t>(found - m_pBuffer) : -1;
}

int32_t CGString::ReverseFind(char16_t unit) const {
    const char16_t* found = Str_RChr(m_pBuffer, unit);
    return found ? static_cast<int32_t>(found - m_pBuffer) : -1;
}

int32_t CGString::CompareText(const char16_t* text) const { return Str_Compare(m_pBuffer, text); }

int32_t CGString::ComparePtrs(const void* a, const void* b) {
    if (!a || !b) return 0;
    const CGString* first = *static_cast<const CGString* const*>(a);
    const CGString* second = *static_cast<const CGString* const*>(b);
    if (!first || !second) return 0;
    return Str_Compare(first->m_pBuffer, second->m_pBuffer);
}

// Hashes exactly the units counted by the length, so embedded 0 units take part and the terminator
// does not.
uint32_t CGString::UpdateHash() {
    m_dwHash = Crc32_Compute(m_pBuffer, static_cast<int32_t>(Bytes(m_nLength)));
    m_blHashValid = true;
    return m_dwHash;
}

// Keeps the buffer and its capacity, so a following append can reuse them. Use Free to give the
// memory back.
bool CGString::Clear() {
    m_nLength = 0;
    if (m_pBuffer) m_pBuffer[0] = 0;
    Changed();
    return true;
}

bool CGString::Append(const char16_t* text) {
    if (!text) return false;
    // The temporary lives until the inner call returns. Besides surviving a growth, it keeps the
    // copy below from reading units it has just overwritten.
    if (Aliases(text)) return Append(std::u16string(text).c_str());
    const int32_t n = Str_Len(text);
    // Equality also grows, as the terminator needs a unit: length 30 plus 8 units does not fit a
    // capacity of 38.
    if (int64_t{m_nLength} + n >= m_nCapacity && !GrowBy(int64_t{n} + 1)) return false;
    // One unit more than the text is copied, which brings the terminator along.
    std::memcpy(m_pBuffer + m_nLength, text, Bytes(int64_t{n} + 1));
    m_nLength += n;
    Changed();
    return true;
}

bool CGString::Assign(const char16_t* text) {
    if (Aliases(text)) return Assign(std::u16string(text).c_str());
    Clear();
    return Append(text);
}

bool CGString::Assign(const CGString& other) {
    if (&other == this) return true;
    Clear();
    // A source without a buffer counts as an empty text, not as a failure, so it is not handed to
    // Append, which returns false for null.
    return other.m_pBuffer ? Append(other.m_pBuffer) : true;
}

const char16_t* CGString::SetAndGetBuffer(const char16_t* text) {
    Assign(text);
    return m_pBuffer;
}

bool CGString::AppendChar(char16_t unit) {
    // A new string gets 0 + 8 + 32 + 2 = 42 units here, so a run of single-unit appends
    // reallocates only now and then.
    if (m_nLength + 1 >= m_nCapacity && !GrowBy(8)) return false;
    m_pBuffer[m_nLength] = unit;
    m_pBuffer[m_nLength + 1] = 0;
    ++m_nLength;
    Changed();
    return true;
}

bool CGString::AppendInt(int32_t value) {
    char16_t digits[kStrIntUnits];
    Str_FormatInt(value, digits);
    return Append(digits);
}

bool CGString::AppendFloat(float value) {
    return Append(plat::Format(u"%g", static_cast<double>(value)).c_str());
}

bool CGString::AppendAnsi(const char* text) {
    if (!text) return false;
    return Append(plat::AnsiToUtf16(text).c_str());
}

// The text must not point into this buffer, which Prepend checks beforehand. The growth has to
// leave room for the old text, the new units and the terminator; both callers pass more than the
// count they insert.
bool CGString::InsertAtStart(const char16_t* text, int32_t count, int32_t growExtra) {
    if (int64_t{m_nLength} + count >= m_nCapacity && !GrowBy(growExtra)) return false;
    // The old text moves first, terminator included, because its place is about to be overwritten.
    // The ranges overlap, hence memmove. Prepending a dot to "txt" shifts 4 units up by one.
    std::memmove(m_pBuffer + count, m_pBuffer, Bytes(int64_t{m_nLength} + 1));
    std::memcpy(m_pBuffer, text, Bytes(count));
    m_nLength += count;
    Changed();
    return true;
}

bool CGString::Prepend(const char16_t* text) {
    if (!text) return false;
    if (Aliases(text)) return Prepend(std::u16string(text).c_str());
    const int32_t n = Str_Len(text);
    return InsertAtStart(text, n, n + 1);
}

bool CGString::PrependDot() { return InsertAtStart(u".", 1, 8); }

bool CGString::AssignSubstring(int32_t first, int32_t last, const char16_t* text) {
    if (!text) return false;
    if (Aliases(text)) return AssignSubstring(first, last, std::u16string(text).c_str());
    const int32_t textLength = Str_Len(text);
    if (last == -1) last = textLength - 1;
    // Both ends are inclusive: first 2 and last 4 of "abcdef" give n = 3 and the text "cde". 64
    // bits keep extreme indexes from overflowing.
    const int64_t n = int64_t{last} - first + 1;
    if (n <= 0 || first < 0 || first >= textLength) return false;
    if (!EnsureUnits(n)) return false;
    // Clear also invalidates the hash, so no separate Changed call follows.
    Clear();
    std::memset(m_pBuffer, 0, Bytes(n + 1));
    Str_NCopy(m_pBuffer, text + first, static_cast<int32_t>(n));
    m_nLength = static_cast<int32_t>(n);
    return true;
}

bool CGString::AssignN(const char16_t* text, int32_t n) {
    if (!text || n <= 0) {
        Clear();
        return false;
    }
    if (Aliases(text)) return AssignN(std::u16string(text).c_str(), n);
    if (!EnsureUnits(n)) return false;
    Clear();
    Str_NCopy(m_pBuffer, text, n);
    m_pBuffer[n] = 0;
    m_nLength = n;
    return true;
}

bool CGString::AssignRawBytes(int32_t byteCount, const void* data) {
    if (!data || byteCount < 0) return false;
    // An odd trailing byte is dropped: 7 bytes give 3 units.
    const int32_t units = byteCount / 2;
    // The copy is made by unit count, because a string constructor would stop at the first 0 unit.
    if (Aliases(data)) {
        const std::vector<char16_t> copy(static_cast<const char16_t*>(data),
                                         static_cast<const char16_t*>(data) + units);
        return AssignRawBytes(units * 2, copy.data());
    }
    if (units >= m_nCapacity && !GrowBy(int64_t{units} + 1)) return false;
    std::memcpy(m_pBuffer, data, Bytes(units));
    m_nLength = units;
    Changed();
    return true;
}

// Sets the length without filling in text: units between the old end and n keep whatever the
// buffer holds. A length of 0 is refused; Clear does that.
bool CGString::SetLength(int32_t n) {
    if (n <= 0 || !EnsureUnits(n)) return false;
    m_nLength = n;
    m_pBuffer[n] = 0;
    Changed();
    return true;
}

bool CGString::Truncate(int32_t n) {
    if (n < 0) n = 0;
    // Once this check passes the length is above 0, so a buffer exists for the write below.
    if (n >= m_nLength) return false;
    m_nLength = n;
    m_pBuffer[n] = 0;
    Changed();
    return true;
}

bool CGString::RemoveLastChar() {
    if (!IsNotEmpty()) return false;
    m_pBuffer[--m_nLength] = 0;
    Changed();
    return true;
}

int32_t CGString::ReplaceChar(char16_t newUnit, char16_t oldUnit) {
    // 0 is refused as the unit to replace. A new unit of 0 is accepted and leaves the length as it
    // was, with a 0 inside the text.
    if (!m_pBuffer || oldUnit == 0) return 0;
    int32_t replaced = 0;
    for (int32_t i = 0; i < m_nLength; ++i) {
        if (m_pBuffer[i] != oldUnit) continue;
        m_pBuffer[i] = newUnit;
        ++replaced;
    }
    Changed();
    return replaced;
}

bool CGString::Trim(char16_t a, char16_t b, char16_t c, char16_t d) {
    if (!m_pBuffer) return false;
    auto trimmed = [&](char16_t unit) { return unit == a || unit == b || unit == c || unit == d; };
    // The end is cut first and then bounds the scan from the start, so a text made only of trimmed
    // units ends up with length 0. Trimming spaces from "  ab " gives end 4 and start 2, and 2
    // units move to the front.
    int32_t end = m_nLength;
    while (end > 0 && trimmed(m_pBuffer[end - 1])) --end;
    int32_t start = 0;
    while (start < end && trimmed(m_pBuffer[start])) ++start;
    std::memmove(m_pBuffer, m_pBuffer + start, Bytes(end - start));
    m_pBuffer[end - start] = 0;
    m_nLength = end - start;
    // Shortens the text further if a 0 unit lies inside what is left.
    RecountLength();
    Changed();
    return true;
}

bool CGString::AppendTimeStamp() {
    const int32_t randomValue = plat::Random::Next();
    return AppendTimeStampAt(randomValue, plat::SecondsSince1970());
}

bool CGString::AppendTimeStampAt(int32_t randomValue, int64_t secondsSince1970) {
    // Built aside and appended at once, so a failure leaves this string as it was.
    CGString stamp;
    // Scales the generator value in 64-bit arithmetic, rounding down: 16384 becomes 32767 and
    // 32767 becomes 65533. Once a step fails, the && chain skips the later ones.
    bool built = stamp.AppendChar(u'_') &&
                 stamp.AppendInt(static_cast<int32_t>(int64_t{randomValue} * 65535 / 32768)) && stamp.AppendChar(u'_');
    plat::LocalTime local{};
    // Without a local time this group and its closing underscore are left out, and the stamp is
    // just the random number and the seconds.
    if (built && plat::GetLocalTime(secondsSince1970, &local)) {
        for (const int field : {local.year, local.month, local.day, local.hour, local.minute, local.second}) {
            built = built && stamp.AppendInt(field);
        }
        built = built && stamp.AppendChar(u'_');
    }
    // Only the low 32 bits of the time are kept, written as a signed number.
    built = built && stamp.AppendInt(static_cast<int32_t>(static_cast<uint32_t>(secondsSince1970)));
    return built && Append(stamp.m_pBuffer);
}

int32_t CGString::ScanInt(const char16_t* format, int32_t defaultValue) const {
    int32_t value = 0;
    // The scan must report exactly one conversion, so a caller's format has to store a single
    // integer. Any other result, like an empty string, yields the default.
    if (!IsNotEmpty() || plat::ScanInt(m_pBuffer, format ? format : u"%i", &value) != 1) return defaultValue;
    return value;
}

float CGString::ScanFloat(const char16_t* format, float defaultValue) const {
    float value = 0.0f;
    if (!IsNotEmpty() || plat::ScanFloat(m_pBuffer, format ? format : u"%f", &value) != 1) return defaultValue;
    return value;
}

// Scans into a local, so the caller's value is untouched on failure. Unlike ScanInt, it lets the
// caller tell a parsed 0 from no number.
bool CGString::TryParseInt(int32_t* value) const {
    int32_t parsed = 0;
    if (!value || !IsNotEmpty() || plat::ScanInt(m_pBuffer, u"%i", &parsed) != 1) return false;
    *value = parsed;
    return true;
}

}  // namespace KV3
