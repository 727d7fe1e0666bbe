#pragma once
// Checks of the saved-game state records that go to two streams (the
// state proper and the resources that belong to it).
//
// ExpectStateRoundTrip(save, reload): save(state, second) writes the object
// under test into both streams; reload(stateIn, secondIn, stateOut,
// secondOut) loads them into a fresh object and saves that one. Both must
// succeed, the reload must read every byte of both streams, and the second
// save must give the same bytes in each stream.
//
// ExpectEveryStateCutFails(state, second, load): every proper prefix of one
// stream, with the other whole, is handed to load(stateIn, secondIn), which
// must answer false. An empty `second` is left out of the cuts and handed
// as an empty stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/RecordKit.h"

namespace KV3 {
namespace testing_support {

using StateBytes = std::pair<std::vector<uint8_t>, std::vector<uint8_t>>;

// The bytes save(state, second) writes into each stream; both empty when
// the save fails.
template <class Save>
StateBytes StateRecordBytes(Save&& save) {
    CGMemFile state(256, kRecordKitAccess);
    CGMemFile second(256, kRecordKitAccess);
    if (!save(static_cast<CGFile&>(state), static_cast<CGFile&>(second))) return {};
    return {RecordKitBytes(state), RecordKitBytes(second)};
}

template <class Save, class Reload>
void ExpectStateRoundTrip(Save&& save, Reload&& reload) {
    const StateBytes first = StateRecordBytes(save);
    ASSERT_FALSE(first.first.empty()) << "the first save failed or wrote no state";
    CGMemFile stateIn(256, kRecordKitAccess);
    CGMemFile secondIn(256, kRecordKitAccess);
    RecordKitFill(stateIn, first.first, first.first.size());
    RecordKitFill(secondIn, first.second, first.second.size());
    CGMemFile stateOut(256, kRecordKitAccess);
    CGMemFile secondOut(256, kRecordKitAccess);
    ASSERT_TRUE(reload(static_cast<CGFile&>(stateIn), static_cast<CGFile&>(secondIn),
                       static_cast<CGFile&>(stateOut), static_cast<CGFile&>(secondOut)))
        << "the reload failed";
    EXPECT_EQ(stateIn.Tell(), first.first.size()) << "the reload left state bytes unread";
    EXPECT_EQ(secondIn.Tell(), first.second.size()) << "the reload left resource bytes unread";
    EXPECT_EQ(RecordKitBytes(stateOut), first.first) << "the second save's state differs";
    EXPECT_EQ(RecordKitBytes(secondOut), first.second) << "the second save's resources differ";
}

template <class Load>
void ExpectEveryStateCutFails(const std::vector<uint8_t>& state, const std::vector<uint8_t>& second, Load&& load) {
    ASSERT_FALSE(state.empty());
    auto attempt = [&](size_t stateSize, size_t secondSize) {
        CGMemFile stateIn(256, kRecordKitAccess);
        CGMemFile secondIn(256, kRecordKitAccess);
        RecordKitFill(stateIn, state, stateSize);
        RecordKitFill(secondIn, second, secondSize);
        return load(static_cast<CGFile&>(stateIn), static_cast<CGFile&>(secondIn));
    };
    for (size_t size = 0; size < state.size(); ++size) {
        EXPECT_FALSE(attempt(size, second.size())) << "a state prefix of " << size << " of " << state.size()
                                                   << " bytes was accepted";
    }
    for (size_t size = 0; size < second.size(); ++size) {
        EXPECT_FALSE(attempt(state.size(), size)) << "a resource prefix of " << size << " of " << second.size()
                                                  << " bytes was accepted";
    }
}

}  // namespace testing_support
}  // namespace KV3
