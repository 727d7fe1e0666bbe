#pragma once
// Record checks the tile-game tests share: a game read back from its level
// record, its saved state in two streams, the record copying through the factory byte for byte, and cut
// records or saved states making nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"
#include "scene/CGLevelObject.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace gamerecords {

// The game a level record of these bytes gives through the factory, or
// null.
template <class T>
objtest::Held<T> ReadBack(const std::vector<uint8_t>& bytes, CGERenderer* renderer = nullptr) {
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    CGLevelObject* read = CGLevelObject::CreateFromFile(&file, renderer, nullptr, false);
    T* game = dynamic_cast<T*>(read);
    if (!game && read) read->Release();
    return objtest::Held<T>(game);
}

// A saved state in its two streams.
struct SavedState {
    std::vector<uint8_t> state;
    std::vector<uint8_t> second;
};

inline SavedState SaveStateOf(CGLevelObject& object) {
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    EXPECT_TRUE(object.SaveState(&state, &second));
    return {testing_support::RecordKitBytes(state), testing_support::RecordKitBytes(second)};
}

// A record's round trip through the factory: read back, saved again, the
// same bytes.
inline void ExpectRoundTrip(CGLevelObject& object, CGERenderer* renderer = nullptr) {
    testing_support::ExpectRecordRoundTrip([&](CGFile& f) { return object.Save(&f); },
                                           [renderer](CGFile& in, CGFile& out) {
                                               objtest::Held<CGLevelObject> o(
                                                   CGLevelObject::CreateFromFile(&in, renderer, nullptr, false));
                                               return o && o->Save(&out);
                                           });
}

// Every proper prefix of a record refused by the factory.
inline void ExpectCutRecordsRefused(const std::vector<uint8_t>& bytes, CGERenderer* renderer = nullptr) {
    testing_support::ExpectEveryTruncationFails(bytes, [renderer](CGFile& file) {
        return objtest::Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, renderer, nullptr, false)) !=
               nullptr;
    });
}

// Every proper prefix of a saved state's first stream refused by the
// factory.
inline void ExpectCutStatesRefused(const std::vector<uint8_t>& bytes, CGERenderer* renderer = nullptr) {
    testing_support::ExpectEveryTruncationFails(bytes, [renderer](CGFile& file) {
        return objtest::Held<CGLevelObject>(
                   CGLevelObject::CreateFromStateFile(&file, nullptr, renderer, nullptr, false)) != nullptr;
    });
}

}  // namespace gamerecords
}  // namespace KV3
