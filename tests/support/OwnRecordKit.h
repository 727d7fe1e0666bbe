#pragma once
// Where a kind's own record starts inside its level record, and its version
// word, for tests that patch or check the own part: the own record is found
// as the version word before the first string that holds the object's name.
// An earlier version's record is made from a later one by patching that
// word and cutting the fields the later version appends.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kv3test {

// The offset of the own record's version word (the int32 before the first
// string holding `name`); 0 with a test failure when there is none.
inline size_t OwnRecordStart(const std::vector<uint8_t>& bytes, const char16_t* name) {
    const std::u16string text(name);
    std::vector<uint8_t> needle(4 + text.size() * 2);
    const auto length = static_cast<int32_t>(text.size());
    std::memcpy(needle.data(), &length, 4);
    std::memcpy(needle.data() + 4, text.data(), text.size() * 2);
    for (size_t i = 4; i + needle.size() <= bytes.size(); ++i) {
        if (std::memcmp(bytes.data() + i, needle.data(), needle.size()) == 0) return i - 4;
    }
    ADD_FAILURE() << "the record holds no such name";
    return 0;
}

// The own record's version word.
inline int32_t OwnRecordVersion(const std::vector<uint8_t>& bytes, const char16_t* name) {
    const size_t own = OwnRecordStart(bytes, name);
    int32_t version = 0;
    if (own + 4 <= bytes.size()) std::memcpy(&version, bytes.data() + own, 4);
    return version;
}

// The record as an earlier version wrote it: the own version word set to
// `version` and the `added` bytes the later version appends cut off.
inline std::vector<uint8_t> OlderOwnRecord(std::vector<uint8_t> bytes, const char16_t* name, int32_t version,
                                           size_t added) {
    const size_t own = OwnRecordStart(bytes, name);
    EXPECT_GE(bytes.size(), own + 4 + added);
    if (bytes.size() < own + 4 + added) return bytes;
    std::memcpy(bytes.data() + own, &version, 4);
    bytes.resize(bytes.size() - added);
    return bytes;
}

}  // namespace kv3test
