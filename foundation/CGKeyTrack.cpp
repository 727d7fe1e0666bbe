/*
 * Keeps colour keys sorted by time, blends between them and stores them in files. Every key enters
 * through Insert, whose comparison treats close times as equal, so copying and reading obey the
 * same spacing rule as single inserts. Read first loads and checks a whole record in a temporary
 * array and only then merges its keys into the track. Evaluate relies on the sorted order for its
 * binary search and on the spacing for a divisor that is not zero.
 */
#include "foundation/CGKeyTrack.h"

#include <algorithm>
#include <cmath>

#include "foundation/CGFile.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"

namespace KV3 {
namespace {

// The bytes one key takes in a record: 4 for the time and 16 for the colour, 20 in all.
constexpr uint32_t kKeyBytes = sizeof(float) + sizeof(CGColor);

bool IsFiniteKey(const CGKeyTrackKey& key) {
    return std::isfinite(key.time) && std::isfinite(key.value.r) && std::isfinite(key.value.g) &&
           std::isfinite(key.value.b) && std::isfinite(key.value.a);
}

// Bytes from the position to the end of the file.
uint64_t BytesLeft(CGFile& file) {
    const uint32_t size = file.GetSize(false);
    const uint32_t position = file.Tell();
    // A position at or past the end gives 0 instead of wrapping round.
    return position < size ? size - position : 0;
}

bool ReadKey(CGFile& file, CGKeyTrackKey& key) {
    if (file.Read(&key.time, sizeof key.time) != sizeof key.time) return false;
    return file.Read(&key.value, sizeof key.value) == sizeof key.value;
}

// Reads the count and all keys, checking them before anything is kept.
bool ReadKeys(CGFile& file, CGArray<CGKeyTrackKey>& keys) {
    int32_t count = 0;
    if (file.Read(&count, sizeof count) != sizeof count) {
        GLog_Write(nullptr, u"CGKeyTrack::Read: the key count is missing");
        return false;
    }
    const uint64_t left = BytesLeft(file);
    // The product is taken in 64 bits: 214748365 keys need 4294967300 bytes, which 32 bits would
    // wrap to 4 and let through. Checking before AddCount also keeps a damaged count from causing
    // a huge allocation.
    if (count < 0 || uint64_t(count) * kKeyBytes > left) {
        GLog_Write(nullptr, u"CGKeyTrack::Read: %d keys do not fit the %u bytes left", count,
                   static_cast<uint32_t>(left));
        return false;
    }
    if (!keys.AddCount(count)) {
        GLog_Write(nullptr, u"CGKeyTrack::Read: no room for %d keys", count);
        return false;
    }
    for (CGKeyTrackKey& key : keys) {
        if (!ReadKey(file, key)) {
            GLog_Write(nullptr, u"CGKeyTrack::Read: the record ends inside a key");
            return false;
        }
        if (!IsFiniteKey(key)) {
            GLog_Write(nullptr, u"CGKeyTrack::Read: a key holds a number that is not finite");
            return false;
        }
    }
    return true;
}

}  // namespace

CGKeyTrack::CGKeyTrack() : m_arrKeys(&CompareKeys, kGrowStep) {}

CGKeyTrack::CGKeyTrack(const CGKeyTrack& other) : CGKeyTrack() {
    for (const Key& key : other.m_arrKeys) Insert(key);
}

CGKeyTrack& CGKeyTrack::operator=(const CGKeyTrack& other) {
    Assign(other);
    return *this;
}

void CGKeyTrack::Assign(const CGKeyTrack& other) {
    // Without this test, assigning a track to itself would drop the keys before they could be
    // copied.
    if (&other == this) return;
    m_arrKeys.Reset();
    for (const Key& key : other.m_arrKeys) Insert(key);
}

int32_t CGKeyTrack::Insert(const Key& key) { return m_arrKeys.Insert(key); }

int32_t CGKeyTrack::CompareKeys(const void* key, const void* element) {
    const float a = static_cast<const Key*>(key)->time;
    const float b = static_cast<const Key*>(element)->time;
    // Truncation makes close times equal: 1.0 against 1.0625 gives -0.625, hence 0, while 1.0
    // against 1.25 gives -2.5, hence -2, which sorts the key earlier.
    return Math_TruncToInt((a - b) * 10.0f);
}

bool CGKeyTrack::Write(CGFile* file) const {
    if (!file || !file->IsOpen()) return false;
    const int32_t count = m_arrKeys.GetCount();
    file->Write(&count, sizeof count);
    for (const Key& key : m_arrKeys) {
        file->Write(&key.time, sizeof key.time);
        file->Write(&key.value, sizeof key.value);
    }
    return true;
}

bool CGKeyTrack::Read(CGFile* file) {
    if (!file || !file->IsOpen()) {
        GLog_Write(nullptr, u"CGKeyTrack::Read: the file is not open");
        return false;
    }
    // Keys gather here first, so a short record or a number that is not finite is found before the
    // track changes.
    CGArray<Key> keys(kGrowStep);
    if (!ReadKeys(*file, keys)) return false;
    for (const Key& key : keys) {
        if (Insert(key) < 0) {
            GLog_Write(nullptr, u"CGKeyTrack::Read: no room for a key");
            return false;
        }
    }
    return true;
}

CGColor& CGKeyTrack::Evaluate(CGColor& out, float time) const {
    const int32_t count = m_arrKeys.GetCount();
    if (count == 0) {
        out = CGColor{};
        return out;
    }
    const Key* keys = m_arrKeys.GetItems();
    // The first key after the time; the one before it is the last key at or
    // before the time.
    const Key* after = std::upper_bound(keys, keys + count, time,
                                        [](float t, const Key& key) { return t < key.time; });
    const int32_t next = static_cast<int32_t>(after - keys);
    // At or past the last key there is nothing to blend towards, and a single key has no second
    // one to form a line with.
    if (next == count || count == 1) {
        out = next == count ? keys[count - 1].value : keys[0].value;
        return out;
    }
    // Before the first key the first two keys are used and t turns negative: with keys at 1 and 3,
    // time 0 gives -0.5, while time 2 gives 0.5.
    const Key& a = next == 0 ? keys[0] : keys[next - 1];
    const Key& b = next == 0 ? keys[1] : keys[next];
    // Neighbouring keys lie at least 0.1 apart: the insert's search compares
    // a new key with both of its future neighbours.
    const float t = (time - a.time) / (b.time - a.time);
    return CGColor::Lerp(out, a.value, b.value, t);
}

}  // namespace KV3
