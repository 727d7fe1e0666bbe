#pragma once
// The saved-state checks of a mini-game held by the driver: the state goes
// to two streams (the state proper and its resources), kind first, and a
// fresh game of the same kind reads it back.
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/MiniGameDriver.h"
#include "tests/support/StateKit.h"

namespace KV3 {
class CGERenderer;
}

namespace kv3test {

// Reads the kind the state starts with, then loads the rest into `copy`.
inline bool LoadGameState(MiniGameDriver& copy, KV3::CGFile& state, KV3::CGFile& second, KV3::CGERenderer* renderer) {
    int32_t kind = 0;
    state.Read(&kind, 4);
    return copy->LoadState(&state, &second, renderer, nullptr, false);
}

// The game's state must reload into a fresh game of `kind` and save the
// same bytes again, and every cut of either stream must be refused. Returns
// the saved bytes of both streams.
inline KV3::testing_support::StateBytes ExpectGameStateChecks(MiniGameDriver& play, int32_t kind,
                                                              KV3::CGERenderer* renderer) {
    namespace kit = KV3::testing_support;
    auto save = [&](KV3::CGFile& state, KV3::CGFile& second) { return play->SaveState(&state, &second); };
    kit::ExpectStateRoundTrip(
        save, [&](KV3::CGFile& stateIn, KV3::CGFile& secondIn, KV3::CGFile& stateOut, KV3::CGFile& secondOut) {
            MiniGameDriver copy(kind);
            return LoadGameState(copy, stateIn, secondIn, renderer) && copy->SaveState(&stateOut, &secondOut);
        });
    const kit::StateBytes saved = kit::StateRecordBytes(save);
    kit::ExpectEveryStateCutFails(saved.first, saved.second, [&](KV3::CGFile& state, KV3::CGFile& second) {
        MiniGameDriver copy(kind);
        return LoadGameState(copy, state, second, renderer);
    });
    return saved;
}

// A fresh game of `kind` loaded from saved state bytes; none when the load fails.
inline MiniGameDriver GameFromState(const KV3::testing_support::StateBytes& saved, int32_t kind,
                                    KV3::CGERenderer* renderer) {
    namespace kit = KV3::testing_support;
    KV3::CGMemFile state(256, kit::kRecordKitAccess);
    KV3::CGMemFile second(256, kit::kRecordKitAccess);
    kit::RecordKitFill(state, saved.first, saved.first.size());
    kit::RecordKitFill(second, saved.second, saved.second.size());
    MiniGameDriver copy(kind);
    if (!LoadGameState(copy, state, second, renderer)) return MiniGameDriver(static_cast<KV3::CGLevelObject*>(nullptr));
    return copy;
}

// The state stream `state` of the game as an older version of its own part
// wrote it: the own version word, right after the common state, set to
// `version`, and the last `added` bytes, which later versions append, left
// out.
inline std::vector<uint8_t> OlderState(MiniGameDriver& play, std::vector<uint8_t> state, int32_t version,
                                       size_t added) {
    namespace kit = KV3::testing_support;
    const kit::StateBytes common = kit::StateRecordBytes(
        [&](KV3::CGFile& a, KV3::CGFile& b) { return play->KV3::CGLevelObject::SaveState(&a, &b); });
    EXPECT_GE(state.size(), common.first.size() + 4 + added);
    if (state.size() < common.first.size() + 4 + added) return state;
    std::memcpy(state.data() + common.first.size(), &version, 4);
    state.resize(state.size() - added);
    return state;
}

}  // namespace kv3test
