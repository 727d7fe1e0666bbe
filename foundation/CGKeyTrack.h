#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/CGColor.h"
#include "foundation/CGSortedArray.h"

namespace KV3 {

class CGFile;

// One key of a track: a time and a colour value; 20 bytes in files.
struct CGKeyTrackKey {
    float time = 0.0f;
    CGColor value;
};
static_assert(sizeof(CGKeyTrackKey) == 20, "a key is a time and four floats");

// A time-sorted list of colour keys, evaluated by linear interpolation
// between neighbouring keys. Keys whose times are closer than 0.1 count as
// one: inserting such a key changes nothing.
//
// Record form (no version): int32 key count, then per key the float time
// and the four floats of the value.
class CGKeyTrack {
public:
    using Key = CGKeyTrackKey;
    static constexpr int32_t kGrowStep = 8;

    CGKeyTrack();
    // An empty track into which each of the other's keys is inserted in turn.
    CGKeyTrack(const CGKeyTrack& other);
    CGKeyTrack& operator=(const CGKeyTrack& other);
    ~CGKeyTrack() = default;

    // Drops the keys, then inserts each of the other's keys in turn; the
    // storage stays, so copying a track of no more keys allocates nothing.
    void Assign(const CGKeyTrack& other);

    // Inserts the key at its place in time and returns its index. When a key
    // within 0.1 of its time exists, nothing is inserted and that key's index
    // is returned. -1 when there is no storage.
    int32_t Insert(const Key& key);
    int32_t Insert(float time, const CGColor& value) { return Insert(Key{time, value}); }

    // False when the file is not open.
    bool Write(CGFile* file) const;
    // Reads a record and inserts each key read, so keys merge into those
    // present (a read key within 0.1 of a present one is dropped). False,
    // with a log line, when the file is not open, the record is cut short,
    // its count does not fit the bytes left or a number is not finite; the
    // track is then left as it was.
    bool Read(CGFile* file);

    // The value at the time: nothing gives zeros; at or past the last key its
    // value; otherwise the interpolation between the last key at or before
    // the time and the key after it (before the first key, the first two keys'
    // line extended; a single key gives its own value).
    CGColor& Evaluate(CGColor& out, float time) const;

    int32_t GetCount() const { return m_arrKeys.GetCount(); }
    // The key at the index, or null when out of range.
    const Key* GetKey(int32_t index) const { return m_arrKeys.GetItemAddress(index); }

    // (key time - element time) * 10, truncated toward zero.
    static int32_t CompareKeys(const void* key, const void* element);

private:
    CGSortedArray<CGArray<Key>> m_arrKeys;
};

}  // namespace KV3
