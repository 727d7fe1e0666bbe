#pragma once
// What the scene-object kinds' record tests share: the record and the saved
// state of a filled object read back through the factory, and every cut fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "scene/CGLevelObject.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace objtest {

// The object's record, read by the factory and saved again, gives the same
// bytes, and every proper prefix of it fails to load. With `cleanUp` each
// object read is cleaned up before it goes (a box and its icon hold each
// other).
inline void ExpectFactoryRecordChecks(CGLevelObject& object, bool cleanUp = false) {
    auto done = [cleanUp](CGLevelObject* read) {
        if (read && cleanUp) read->CleanUp();
    };
    testing_support::ExpectRecordRoundTrip([&](CGFile& f) { return object.Save(&f); },
                                           [&](CGFile& in, CGFile& out) {
                                               Held<CGLevelObject> o(
                                                   CGLevelObject::CreateFromFile(&in, nullptr, nullptr, false));
                                               const bool saved = o && o->Save(&out);
                                               done(o.get());
                                               return saved;
                                           });
    testing_support::ExpectEveryTruncationFails(SaveBytes(object), [&](CGFile& file) {
        Held<CGLevelObject> o(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        done(o.get());
        return o != nullptr;
    });
}

// The object's state saved into both streams, the second holding just
// `second`, and loaded by the factory into a fresh object that reads the
// whole state; every proper prefix of the state (saved alone) fails to load.
// The fresh object; null, with a failure, when none was made.
inline Held<CGLevelObject> StateThroughFactory(CGLevelObject& object, const std::vector<uint8_t>& second) {
    CGMemFile stateFile(256, eventtest::kReadWrite);
    CGMemFile secondFile(256, eventtest::kReadWrite);
    if (!object.SaveState(&stateFile, &secondFile)) {
        ADD_FAILURE() << "the state was not saved";
        return Held<CGLevelObject>();
    }
    EXPECT_EQ(testing_support::RecordKitBytes(secondFile), second);
    stateFile.Seek(0, FILE_BEGIN);
    secondFile.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&stateFile, &secondFile, nullptr, nullptr, false));
    EXPECT_EQ(stateFile.Tell(), stateFile.GetSize(false));
    testing_support::ExpectEveryTruncationFails(
        testing_support::RecordBytes([&](CGFile& f) { return object.SaveState(&f, nullptr); }), [](CGFile& file) {
            return Held<CGLevelObject>(CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false)) !=
                   nullptr;
        });
    return read;
}

}  // namespace objtest
}  // namespace KV3
