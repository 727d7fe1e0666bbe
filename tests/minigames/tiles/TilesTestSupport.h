#pragma once
// Shared pieces of the tile-game tests: games made through the factory,
// records and saved states read back through it, and the events that drive
// the games.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLogicEvent.h"
#include "tests/minigames/tiles/GameRecordChecks.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace tilestest {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using objtest::Held;

// A new game of the factory id, as the level's factory makes it.
template <class T>
Held<T> Make(int32_t kind) {
    CGLevelObject* made = CGLevelObject::CreateByClassID(kind);
    T* game = dynamic_cast<T*>(made);
    EXPECT_NE(game, nullptr) << "kind " << kind;
    if (!game && made) made->Release();
    return Held<T>(game);
}

using gamerecords::ReadBack;

// The saved state of a game in its two streams.
using SState = gamerecords::SavedState;
using gamerecords::SaveStateOf;

// The game a saved state gives (the second stream left out when empty).
template <class T>
Held<T> FromState(const SState& state, CGERenderer* renderer = nullptr) {
    CGMemFile first(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(first, state.state, state.state.size());
    testing_support::RecordKitFill(second, state.second, state.second.size());
    CGLevelObject* read = CGLevelObject::CreateFromStateFile(&first, state.second.empty() ? nullptr : &second,
                                                            renderer, nullptr, false);
    T* game = dynamic_cast<T*>(read);
    if (!game && read) read->Release();
    return Held<T>(game);
}

// The level record's bytes after the common record: `own` writes the kind's
// block into the builder.
template <class Own>
std::vector<uint8_t> LevelRecord(int32_t kind, Own&& own) {
    RecordBuilder b;
    b.Int(kind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    own(b);
    return b.Bytes();
}

// The game's level record copies through the factory byte for byte, and
// every proper prefix of it makes no object.
inline void ExpectRecordCopiesAndCutsFail(CGLevelObject& game, CGERenderer* renderer = nullptr) {
    gamerecords::ExpectRoundTrip(game, renderer);
    gamerecords::ExpectCutRecordsRefused(objtest::SaveBytes(game), renderer);
}

// Every proper prefix of a saved state's first stream makes no object.
inline void ExpectStateCutsFail(const SState& state, CGERenderer* renderer = nullptr) {
    gamerecords::ExpectCutStatesRefused(state.state, renderer);
}

// The game read back from its level record and from its saved state is the
// same game (`expectSame(read, game)`); the record copies byte for byte and
// every cut record or state fails.
template <class T, class Same>
void ExpectRecordAndStateKeepTheGame(T& game, Same&& expectSame) {
    Held<T> back = ReadBack<T>(objtest::SaveBytes(game));
    ASSERT_NE(back, nullptr);
    expectSame(*back, game);
    ExpectRecordCopiesAndCutsFail(game);
    const SState state = SaveStateOf(game);
    Held<T> restored = FromState<T>(state);
    ASSERT_NE(restored, nullptr);
    expectSame(*restored, game);
    ExpectStateCutsFail(state);
}

inline Held<CGCmdEvent> Command(int32_t id) {
    Held<CGCmdEvent> event(new CGCmdEvent());
    event->m_nCmdID = id;
    return event;
}

inline Held<CGCmdStringEvent> CommandText(const char16_t* text) {
    Held<CGCmdStringEvent> event(new CGCmdStringEvent());
    event->m_strCmdID.Assign(text);
    return event;
}

}  // namespace tilestest
}  // namespace KV3
