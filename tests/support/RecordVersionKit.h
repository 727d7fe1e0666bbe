#pragma once
// The own version word of a game's level record, and the record as an older
// version of the game's own part wrote it: the checks of records that take
// a newer version while play is under way and keep the older one at the
// game's start.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/MiniGameDriver.h"
#include "tests/support/RecordKit.h"

namespace kv3test {

// Where the game's own part starts in its record: after the common record.
inline size_t OwnRecordStart(MiniGameDriver& play) {
    return KV3::testing_support::RecordBytes([&](KV3::CGFile& file) { return play->KV3::CGLevelObject::Save(&file); })
        .size();
}

// The version word the game's own part is written with now.
inline int32_t OwnRecordVersion(MiniGameDriver& play) {
    const std::vector<uint8_t> record = play.Record();
    const size_t start = OwnRecordStart(play);
    int32_t version = 0;
    EXPECT_GE(record.size(), start + 4);
    if (record.size() >= start + 4) std::memcpy(&version, record.data() + start, 4);
    return version;
}

// The record `record` of the game as an older version of its own part wrote
// it: the own version word set to `version`, and the last `added` bytes,
// which later versions append, left out.
inline std::vector<uint8_t> OlderRecord(MiniGameDriver& play, std::vector<uint8_t> record, int32_t version,
                                        size_t added) {
    const size_t start = OwnRecordStart(play);
    EXPECT_GE(record.size(), start + 4 + added);
    if (record.size() < start + 4 + added) return record;
    std::memcpy(record.data() + start, &version, 4);
    record.resize(record.size() - added);
    return record;
}

}  // namespace kv3test
