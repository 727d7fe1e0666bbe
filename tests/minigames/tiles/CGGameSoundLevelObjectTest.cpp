// The sound-sequence game: the sequence text, judging numbers, the error
// path with and without replay, playback step by step (with sounds mixed
// offline and with missing sounds), the skip, records and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/CGBassSound.h"
#include "minigames/tiles/CGGameSoundLevelObject.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tiles/MechanismTestSupport.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using mechtest::Held;
using mechtest::RoutedEvents;
using objtest::FakeFrame;
using Texts = std::vector<std::string>;

// A new game has 0x60000006 in m_nFlags, which shares no bit with 0xC1, so masking with this value
// tells a finished game from an unfinished one. Adding the three bits gives 0x600000C7, the game's
// available flags.
constexpr uint32_t kBits = 0xC1;

// A game in a frame with descriptors 0, 1 and 2 on the files "a.wav",
// "b.wav" and "gone.wav", whose start and stop events are "a+"/"a-" and so
// on, the error events "err", playback events "play" and "end", the
// sequence given, and the sounds of `sound` (none without).
struct SoundRig {
    // Members are destroyed in reverse order, so the frame, declared before the game, is still
    // there while the game's holder lets go.
    Held<FakeFrame> frame{new FakeFrame(u"Hall")};
    Held<CGGameSoundLevelObject> game{new CGGameSoundLevelObject()};
    int32_t frameId = 0;

    explicit SoundRig(const char16_t* sequence, CGSndManager* sound = nullptr) {
        game->SetFrame(frame.get());
        const char16_t* files[] = {u"a.wav", u"b.wav", u"gone.wav"};
        const char16_t* starts[] = {u"a+", u"b+", u"c+"};
        const char16_t* stops[] = {u"a-", u"b-", u"c-"};
        for (int32_t i = 0; i < 3; ++i) {
            auto* descriptor = new CGSndDescriptor();
            descriptor->m_strSndFilename.Assign(files[i]);
            mechtest::AddMarkers(descriptor->m_arrStartEvents, {starts[i]});
            mechtest::AddMarkers(descriptor->m_arrStopEvents, {stops[i]});
            game->m_arrSndStates.Add(descriptor);
            // The rig gives up its own reference once the descriptor is in the array. Later tests
            // still read it through m_arrSndStates, so from here on its lifetime belongs to that
            // array.
            descriptor->Release();
        }
        mechtest::AddMarkers(game->m_arrOnErrorEvents, {u"err"});
        mechtest::AddMarkers(game->m_arrOnStartAutoPlayEvents, {u"play"});
        mechtest::AddMarkers(game->m_arrOnStopAutoPlayEvents, {u"end"});
        CEditParamValue value;
        value.SetString(sequence);
        // The sequence goes in through the property, so each test that builds a rig also runs the
        // text parser. EXPECT is needed here because the ASSERT macros return from the function,
        // which a constructor does not allow.
        EXPECT_TRUE(game->SetProperty(u"m_strSndIndexes", value));
        // No sound manager is known before this call, so file names must be in the descriptors by
        // now: playback tests find loaded sounds as soon as the constructor returns. With a null
        // manager no sound loads, and each step of a playback passes without waiting.
        game->SetResourceContext(nullptr, sound);
        game->Reset();
    }
    ~SoundRig() {
        game->CleanUp();
        game->m_arrSounds.clear();
    }
    // The number goes up before the call, so the first update is frame 1 and no two updates of one
    // rig carry the same frame number.
    void Tick(float seconds) { game->Update(++frameId, seconds); }
    uint32_t Bits() const { return game->m_nFlags & kBits; }
};

TEST(CGGameSoundLevelObjectTest, ANewGameListensWithAutomaticReplay) {
    // The factory takes 20, the same number the hand-written records below begin with, while
    // GetClassID answers 0x44D (1101). The two numbers are not interchangeable.
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(20));
    auto* game = dynamic_cast<CGGameSoundLevelObject*>(made.get());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetClassID(), 0x44D);
    EXPECT_EQ(Narrow(game->GetName()), "game_snd_");
    EXPECT_EQ(game->m_nFlags, 0x60000006u);
    EXPECT_EQ(game->m_nAvailableFlags, 0x600000C7u);
    EXPECT_TRUE(game->m_blAutoReplay);
    EXPECT_EQ(game->m_nPlayState, CGGameSoundLevelObject::kListening);
    EXPECT_EQ(game->m_nPendingSound, -1);
    EXPECT_FALSE(game->CapturesMouse());
    EXPECT_FALSE(game->Render(nullptr));
}

TEST(CGGameSoundLevelObjectTest, TheSequenceReadsCommaSeparatedNumbers) {
    // The space before 0 is skipped and the empty entry between the two commas is dropped, not
    // read as 0. Three steps remain, and reading the property gives them back in the tidy form
    // "2,0,1".
    SoundRig rig(u"2, 0,,1");
    EXPECT_EQ(std::vector<int32_t>(rig.game->m_strSndIndexes.begin(), rig.game->m_strSndIndexes.end()),
              (std::vector<int32_t>{2, 0, 1}));
    CEditParamValue value;
    ASSERT_TRUE(rig.game->GetProperty(u"m_strSndIndexes", value));
    EXPECT_EQ(Narrow(value.m_strValue.GetText()), "2,0,1");
    value.SetInt(3);
    EXPECT_FALSE(rig.game->SetProperty(u"m_strSndIndexes", value)) << "only a text is taken";
    EXPECT_EQ(rig.game->SequenceLength(), 3);
}

TEST(CGGameSoundLevelObjectTest, RightNumbersAdvanceAndTheLastOneCompletesEveryTime) {
    mechtest::RoutedEvents_Scope routed;
    SoundRig rig(u"1,0");
    // Numbers name descriptors, not steps. With the sequence 1, 0 the text "1" matches step 0 and
    // moves the position to 1; "0" then matches step 1, the last, and sets the completion bits.
    EXPECT_TRUE(mechtest::SendText(*rig.game, u"1"));
    EXPECT_EQ(rig.game->m_nSequencePos, 1u);
    EXPECT_EQ(rig.Bits(), 0u);
    EXPECT_TRUE(mechtest::SendText(*rig.game, u"0"));
    EXPECT_EQ(rig.game->m_nSequencePos, 1u) << "the position stays on the last step";
    EXPECT_EQ(rig.Bits(), kBits);
    // The bits are cleared by hand, because otherwise the next check would pass on those left from
    // the first completion.
    rig.game->m_nFlags &= ~kBits;
    EXPECT_TRUE(mechtest::SendText(*rig.game, u"0"));
    EXPECT_EQ(rig.Bits(), kBits) << "entered again, it completes again";
    // Each number first stops the other descriptors' sounds.
    EXPECT_EQ(RoutedEvents(), (Texts{"a-", "c-", "b+", "b-", "c-", "a+", "b-", "c-", "a+"}));
}

TEST(CGGameSoundLevelObjectTest, AWrongNumberWithoutReplayKeepsThePosition) {
    mechtest::RoutedEvents_Scope routed;
    SoundRig rig(u"1,0");
    rig.game->m_blAutoReplay = false;
    // Step 0 expects 1, so 2 is wrong. It still sounds like a right entry: the other two
    // descriptors stop, its own start event runs, and the error event follows last. The number
    // stays in m_nPendingSound.
    EXPECT_TRUE(mechtest::SendText(*rig.game, u"2"));
    EXPECT_EQ(rig.game->m_nSequencePos, 0u);
    EXPECT_EQ(rig.game->m_nPendingSound, 2);
    EXPECT_EQ(rig.game->m_nPlayState, CGGameSoundLevelObject::kListening);
    EXPECT_EQ(RoutedEvents(), (Texts{"a-", "b-", "c+", "err"}));
    EXPECT_TRUE(mechtest::SendText(*rig.game, u"1"));
    EXPECT_EQ(rig.game->m_nSequencePos, 1u) << "the right number goes on";
    // A text without a number is the number -1, and "skip_btn" is no skip.
    EXPECT_TRUE(mechtest::SendText(*rig.game, u"skip_btn"));
    EXPECT_EQ(rig.game->m_nPendingSound, -1);
    EXPECT_EQ(rig.Bits(), 0u);
}

TEST(CGGameSoundLevelObjectTest, AWrongNumberWithADelayWaitsThenPlaysTheWholeSequenceBack) {
    mechtest::RoutedEvents_Scope routed;
    // Step 2 names descriptor 2, whose file does not load: it passes at once.
    SoundRig rig(u"0,2,1");
    rig.game->m_fDelayBeforeReplay = 1.0f;
    EXPECT_TRUE(mechtest::SendText(*rig.game, u"0"));
    // Step 1 expects 2, so 1 is the error here. With a delay set, the game goes to kWaiting and
    // does not start the playback inside this call.
    EXPECT_TRUE(mechtest::SendText(*rig.game, u"1"));
    EXPECT_EQ(rig.game->m_nPlayState, CGGameSoundLevelObject::kWaiting);
    RoutedEvents().clear();
    rig.Tick(0.5f);
    // The two updates add up to 1.1 seconds against a delay of 1.0, and the game is still waiting.
    // The playback begins in the update after the one that carried the sum past the delay, so a
    // test needs one more tick than the arithmetic suggests.
    rig.Tick(0.6f);
    EXPECT_EQ(rig.game->m_nPlayState, CGGameSoundLevelObject::kWaiting) << "a second has not passed";
    EXPECT_FALSE(mechtest::SendText(*rig.game, u"0")) << "numbers wait";
    rig.Tick(0.1f);
    EXPECT_EQ(rig.game->m_nPlayState, CGGameSoundLevelObject::kPlaying);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(mechtest::SendText(*rig.game, u"0")) << "numbers during a playback are ignored";
        rig.Tick(0.1f);
    }
    EXPECT_EQ(rig.game->m_nPlayState, CGGameSoundLevelObject::kListening);
    EXPECT_EQ(rig.game->m_nSequencePos, 0u);
    // The stop events of all three descriptors come before "play". The steps then run from
    // descriptor 0 although the player had already reached step 1: a delayed replay goes back to
    // the beginning of the sequence.
    EXPECT_EQ(RoutedEvents(), (Texts{"a-", "b-", "c-", "play", "a+", "a-", "c+", "c-", "b+", "b-", "end"}));
}

TEST(CGGameSoundLevelObjectTest, AWrongNumberWithoutADelayContinuesFromTheCurrentStep) {
    mechtest::RoutedEvents_Scope routed;
    SoundRig rig(u"0,2,1");
    EXPECT_TRUE(mechtest::SendText(*rig.game, u"0"));
    // Step 1 expects 2, so the second 0 is wrong. The delay is left at its default of 0, so the
    // game is already in kPlaying when the call returns.
    EXPECT_TRUE(mechtest::SendText(*rig.game, u"0"));
    EXPECT_EQ(rig.game->m_nPlayState, CGGameSoundLevelObject::kPlaying);
    RoutedEvents().clear();
    for (int32_t i = 0; i < 3; ++i) rig.Tick(0.1f);
    // The list opens with the stop event of descriptor 2, which is step 1, and has nothing from
    // descriptor 0. The playback took up the step being entered and did not repeat step 0.
    EXPECT_EQ(RoutedEvents(), (Texts{"c-", "b+", "b-", "end"})) << "no start-playback events";
    EXPECT_EQ(rig.game->m_nPlayState, CGGameSoundLevelObject::kListening);
}

TEST(CGGameSoundLevelObjectTest, AnEmptySequenceJudgesNothingButStillStopsAndReplays) {
    mechtest::RoutedEvents_Scope routed;
    SoundRig rig(u"");
    // With no step to compare, the number is neither right nor wrong: the other descriptors are
    // stopped, but descriptor 1 does not start, no error event runs and no pending number is kept.
    EXPECT_TRUE(mechtest::SendText(*rig.game, u"1"));
    EXPECT_EQ(RoutedEvents(), (Texts{"a-", "c-"}));
    EXPECT_EQ(rig.game->m_nPendingSound, -1);
    RoutedEvents().clear();
    EXPECT_TRUE(mechtest::SendText(*rig.game, u"replay"));
    EXPECT_EQ(rig.game->m_nPlayState, CGGameSoundLevelObject::kPlaying);
    // One update is enough to end this playback, since there is no step to run between its start
    // and stop events.
    rig.Tick(0.1f);
    EXPECT_EQ(RoutedEvents(), (Texts{"play", "end"}));
    // An empty command text replays too.
    EXPECT_TRUE(mechtest::SendText(*rig.game, u""));
    EXPECT_EQ(rig.game->m_nPlayState, CGGameSoundLevelObject::kPlaying);
}

TEST(CGGameSoundLevelObjectTest, TheSkipStopsEverySoundAndCompletesWhileThePlaybackGoesOn) {
    mechtest::RoutedEvents_Scope routed;
    SoundRig rig(u"0,1");
    EXPECT_TRUE(mechtest::SendText(*rig.game, u"replay"));
    RoutedEvents().clear();
    // Command 13 is the skip. It runs the stop events of all three descriptors, sounding or not,
    // and sets the completion bits without touching the play state, so a playback can still be
    // running in a completed game.
    EXPECT_TRUE(mechtest::SendCommand(*rig.game, 13));
    EXPECT_EQ(RoutedEvents(), (Texts{"a-", "b-", "c-"}));
    EXPECT_EQ(rig.Bits(), kBits);
    EXPECT_EQ(rig.game->m_nPlayState, CGGameSoundLevelObject::kPlaying);
    EXPECT_TRUE(mechtest::SendCommand(*rig.game, 5)) << "another command is only marked processed";
}

// Sounds mixed offline: "a.wav" and "b.wav" last 400 frames each.
class SoundGamePlayTest : public kv3test::OfflineSoundTest {
protected:
    void SetUp() override {
        OfflineSoundTest::SetUp();
        // Both files have to exist before a test builds its rig, as the rig loads its sounds on
        // construction. No "gone.wav" is written, which is what leaves descriptor 2 without a
        // sound.
        WriteSound("a.wav", {{400, 0.25f}});
        WriteSound("b.wav", {{400, 0.5f}});
    }
};

TEST_F(SoundGamePlayTest, APlaybackWaitsForEachSoundToEnd) {
    mechtest::RoutedEvents_Scope routed;
    SoundRig rig(u"0,1", m_pManager);
    ASSERT_NE(rig.game->SoundAt(0), nullptr);
    ASSERT_NE(rig.game->SoundAt(1), nullptr);
    EXPECT_EQ(rig.game->SoundAt(2), nullptr) << "its file does not load";
    EXPECT_TRUE(mechtest::SendText(*rig.game, u"replay"));
    EXPECT_TRUE(rig.game->SoundAt(0)->IsPlaying());
    // The step length hardly matters here: what ends a step is the sound reaching its end, and
    // that takes mixing, not update time. Updates alone leave the position where it is.
    rig.Tick(0.001f);
    EXPECT_EQ(rig.game->m_nSequencePos, 0u) << "step 0 still sounds";
    EXPECT_NEAR(Peak(MixAndUpdate(300)), 0.25f, 0.05f);
    rig.Tick(0.001f);
    EXPECT_EQ(rig.game->m_nSequencePos, 0u);
    // Together with the 300 frames above this makes 500, more than the 400 that "a.wav" lasts, so
    // the next update finds the sound ended and moves on to step 1.
    MixAndUpdate(200);
    rig.Tick(0.001f);
    EXPECT_EQ(rig.game->m_nSequencePos, 1u);
    EXPECT_TRUE(rig.game->SoundAt(1)->IsPlaying());
    EXPECT_NEAR(Peak(MixAndUpdate(500)), 0.5f, 0.05f);
    // The last step needs two updates after its sound has ended before the game is listening
    // again. A test that ticks once here would still find it in kPlaying.
    rig.Tick(0.001f);
    rig.Tick(0.001f);
    EXPECT_EQ(rig.game->m_nPlayState, CGGameSoundLevelObject::kListening);
    EXPECT_EQ(RoutedEvents(), (Texts{"play", "a+", "a-", "b+", "b-", "end"}));

    // The first listening update runs the played steps' stop events again.
    RoutedEvents().clear();
    rig.Tick(0.001f);
    EXPECT_EQ(RoutedEvents(), (Texts{"a-", "b-"}));
}

TEST_F(SoundGamePlayTest, AStepWhoseFileDidNotLoadPassesWithItsStartAndStopEvents) {
    mechtest::RoutedEvents_Scope routed;
    SoundRig rig(u"0,2,1", m_pManager);
    EXPECT_EQ(rig.game->SoundAt(2), nullptr) << "its file does not exist";
    EXPECT_TRUE(mechtest::SendText(*rig.game, u"replay"));
    MixAndUpdate(500);
    // This update closes step 0 and enters step 1. The missing sound still takes up a step of its
    // own, so position 1 can be seen for one update before the next moves on to 2.
    rig.Tick(0.001f);
    EXPECT_EQ(rig.game->m_nSequencePos, 1u);
    rig.Tick(0.001f);
    EXPECT_EQ(rig.game->m_nSequencePos, 2u) << "passed over at once";
    EXPECT_TRUE(rig.game->SoundAt(1)->IsPlaying());
    MixAndUpdate(500);
    rig.Tick(0.001f);
    rig.Tick(0.001f);
    EXPECT_EQ(RoutedEvents(), (Texts{"play", "a+", "a-", "c+", "c-", "b+", "b-", "end"}));
    EXPECT_EQ(rig.game->m_nPlayState, CGGameSoundLevelObject::kListening);
}

TEST_F(SoundGamePlayTest, AnEnteredSoundEndsWithItsStopEventsOnce) {
    mechtest::RoutedEvents_Scope routed;
    // The right 1 moves the position to a step that expects 1 again, which makes the 0 entered
    // further down a wrong number.
    SoundRig rig(u"1,1", m_pManager);
    EXPECT_TRUE(mechtest::SendText(*rig.game, u"1"));
    RoutedEvents().clear();
    rig.Tick(0.001f);
    EXPECT_TRUE(RoutedEvents().empty()) << "still sounding";
    MixAndUpdate(500);
    rig.Tick(0.001f);
    // The second update after the end of the sound must add nothing, which shows that the stop
    // events do not repeat while the game listens.
    rig.Tick(0.001f);
    EXPECT_EQ(RoutedEvents(), (Texts{"b-"}));

    // A wrong number without an error sound: its stop events run from both
    // the playing flag and the pending number, once the sound has ended.
    rig.game->m_blAutoReplay = false;
    EXPECT_TRUE(mechtest::SendText(*rig.game, u"0"));
    RoutedEvents().clear();
    MixAndUpdate(500);
    rig.Tick(0.001f);
    EXPECT_EQ(RoutedEvents(), (Texts{"a-", "a-"}));
    EXPECT_EQ(rig.game->m_nPendingSound, -1);
}

// A sound-game record of the version, field by field: name, no
// descriptors, the sequence 1, 0, then what the version holds; the live
// part is play state `state` at position `position`.
std::vector<uint8_t> OldGame(int32_t version, int32_t autoReplayWord, int32_t state = 0, int32_t position = 0) {
    RecordBuilder b;
    b.Int(20);
    objtest::WriteCommonFields(b, 38);
    b.Int(version).Str(u"bells").Int(0).Int(2).Int(1).Int(0);
    // Each version adds its fields after those of the one before, so the order of these lines is
    // the record's layout. A version 3 record, for example, has the delay and the replay flag but
    // ends before the wrong-sound name.
    if (version >= 2) b.Float(2.5f).Int(0);
    if (version >= 3) b.Int(autoReplayWord).Int(0).Int(0);
    if (version >= 4) b.Str(u"wrong.wav");
    if (version >= 5) b.Float(0.5f).Int(position).Int(state).Int(-1);
    return b.Bytes();
}

TEST(CGGameSoundLevelObjectTest, RecordsAtEveryVersionKeepTheLaterDefaults) {
    for (int32_t version = 1; version <= 5; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        // The replay word passed is 0, so the flag reads false from version 3 on. Versions 1 and 2
        // do not hold the word and keep the constructor's true.
        Held<CGGameSoundLevelObject> game = mechtest::ReadBack<CGGameSoundLevelObject>(OldGame(version, 0));
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->SequenceLength(), 2);
        EXPECT_FLOAT_EQ(game->m_fDelayBeforeReplay, version >= 2 ? 2.5f : 0.0f);
        EXPECT_EQ(game->m_blAutoReplay, version < 3);
        EXPECT_EQ(Narrow(game->m_strWrongSndFilename.GetText()), version >= 4 ? "wrong.wav" : "");
        EXPECT_FLOAT_EQ(game->m_fReplayTimer, version >= 5 ? 0.5f : 0.0f);
    }
    // The flag is the first byte of its four.
    const int32_t words[][2] = {{1, 1}, {0x100, 0}, {0x01000001, 1}, {0xFF, 1}};
    // The words are stored low byte first, and just that byte counts. 0x100 is stored as 00 01 00
    // 00 and reads false, 0x01000001 as 01 00 00 01 and reads true, and 0xFF shows that a nonzero
    // byte other than 1 is true as well.
    for (const auto& word : words) {
        Held<CGGameSoundLevelObject> game = mechtest::ReadBack<CGGameSoundLevelObject>(OldGame(3, word[0]));
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->m_blAutoReplay, word[1] == 1) << word[0];
    }
    EXPECT_EQ(mechtest::ReadBack<CGGameSoundLevelObject>(OldGame(6, 0)), nullptr) << "newer";
    EXPECT_EQ(mechtest::ReadBack<CGGameSoundLevelObject>(OldGame(5, 0, 3)), nullptr) << "unknown play state";
    // The sequence has two steps. Position 2, equal to the length, still loads, while 3 is
    // refused, so the bound includes the length itself.
    EXPECT_EQ(mechtest::ReadBack<CGGameSoundLevelObject>(OldGame(5, 0, 1, 3)), nullptr) << "past the sequence";
    EXPECT_NE(mechtest::ReadBack<CGGameSoundLevelObject>(OldGame(5, 0, 1, 2)), nullptr) << "just past its end";
}

TEST(CGGameSoundLevelObjectTest, DescriptorsAndEventsRoundTripAndDamageIsRefused) {
    mechtest::RoutedEvents_Scope routed;
    SoundRig rig(u"2,0,1");
    rig.game->m_blAutoReplay = false;
    rig.game->m_strWrongSndFilename.Assign(u"buzz.wav");
    // This right number moves the position to 1, so the checks below can tell a restored position
    // from the default 0.
    mechtest::SendText(*rig.game, u"2");
    mechtest::ExpectRoundTrip(*rig.game);
    const std::vector<uint8_t> bytes = objtest::SaveBytes(*rig.game);
    Held<CGGameSoundLevelObject> back = mechtest::ReadBack<CGGameSoundLevelObject>(bytes);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_arrSndStates.GetCount(), 3);
    EXPECT_EQ(Narrow(back->m_arrSndStates.GetItems()[1]->m_strSndFilename.GetText()), "b.wav");
    EXPECT_EQ(back->m_arrSndStates.GetItems()[1]->m_arrStopEvents.GetCount(), 1);
    EXPECT_EQ(back->m_nSequencePos, 1u);
    EXPECT_EQ(back->m_arrSounds.size(), 3u) << "one entry per descriptor, loaded or not";
    mechtest::ExpectCutRecordsRefused(bytes);

    const mechtest::SavedState saved = mechtest::SaveStateOf(*rig.game);
    EXPECT_EQ(saved.second, (std::vector<uint8_t>{1, 0, 0, 0}));
    Held<CGGameSoundLevelObject> restored = mechtest::StateBack<CGGameSoundLevelObject>(saved);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->m_nSequencePos, 1u);
    EXPECT_EQ(restored->m_arrOnErrorEvents.GetCount(), 1);
    mechtest::ExpectCutStatesRefused(saved.state);

    // A descriptor event of an unknown kind refuses the record.
    RecordBuilder b;
    b.Int(20);
    objtest::WriteCommonFields(b, 38);
    // The record is written out here because OldGame writes no descriptors and so has no place for
    // a descriptor event. One bad event inside a descriptor makes the whole read fail; the event
    // is not skipped.
    b.Int(1).Str(u"bells").Int(1).Int(1).Int(1).Str(u"a.wav").Int(1).Int(1).Int(31).Int(0).Int(0);
    EXPECT_EQ(mechtest::ReadBack<CGGameSoundLevelObject>(b.Bytes()), nullptr);
    // These two games belong to no rig, whose destructor would clean up, so the test has to do it
    // before their holders let go.
    for (auto* each : {back.get(), restored.get()}) each->CleanUp();
}

TEST(CGGameSoundLevelObjectTest, ADuplicateCopiesTheSettingsDescriptorsAndEvents) {
    SoundRig rig(u"1,2");
    rig.game->SetName(u"bells");
    rig.game->m_fDelayBeforeReplay = 3.0f;
    Held<CGLevelObject> made(rig.game->Duplicate());
    auto* copy = dynamic_cast<CGGameSoundLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "bells_clone");
    EXPECT_FLOAT_EQ(copy->m_fDelayBeforeReplay, 3.0f);
    EXPECT_EQ(copy->SequenceLength(), 2);
    ASSERT_EQ(copy->m_arrSndStates.GetCount(), 3);
    // Different pointers mean the copy has descriptors of its own, so a later edit of the copy's
    // file name or events does not reach the original.
    EXPECT_NE(copy->m_arrSndStates.GetItems()[0], rig.game->m_arrSndStates.GetItems()[0]);
    EXPECT_EQ(copy->m_arrSndStates.GetItems()[0]->m_arrStartEvents.GetCount(), 1);
    EXPECT_EQ(copy->m_arrOnStopAutoPlayEvents.GetCount(), 1);
    EXPECT_EQ(copy->m_arrSounds.size(), 3u);
    copy->CleanUp();
}

TEST(CGGameSoundLevelObjectTest, PropertiesOfTheGameAndItsDescriptors) {
    SoundRig rig(u"0");
    // Indexes 42 to 52 are the game's own eleven entries, framed by an opening and a closing
    // heading. A new property changes the count and moves the closing heading.
    ASSERT_EQ(rig.game->GetPropertyCount(), 53);
    EXPECT_EQ(Narrow(rig.game->GetPropertyName(42)), "GameSound Level Object");
    EXPECT_EQ(Narrow(rig.game->GetPropertyName(52)), "__GameSound Level Object");
    CEditParamValue value;
    ASSERT_TRUE(rig.game->GetProperty(u"m_strWrongSndFilename", value));
    EXPECT_EQ(value.m_nType, nEPT_FileName);
    // The return value is the index of the new element: three descriptors were there, so the
    // fourth gets 3. Arrays of events answer -1 and take their elements through
    // AddArrayElementOfKind.
    EXPECT_EQ(rig.game->AddNewArrayElement(u"m_arrSndStates"), 3);
    EXPECT_EQ(rig.game->AddNewArrayElement(u"m_arrOnErrorEvents"), -1) << "events are added by kind";
    EXPECT_TRUE(rig.game->AddArrayElementOfKind(u"m_arrOnErrorEvents", 0));
    EXPECT_EQ(rig.game->GetArrayElementKindCount(u"m_arrSndStates"), 0);
    value.SetBool(true);
    // Setting the button property acts as pressing it. It brings m_arrSounds in line with the
    // descriptors, now four, and the entries must match them because SoundAt is asked by
    // descriptor number.
    EXPECT_TRUE(rig.game->SetProperty(u"m_btnLoadSounds", value));
    EXPECT_EQ(rig.game->m_arrSounds.size(), 4u) << "the new descriptor has its entry";
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*rig.game, options);
    CGSndDescriptor* descriptor = rig.game->m_arrSndStates.GetItems()[0];
    EXPECT_EQ(descriptor->GetPropertyCount(), 3);
    EXPECT_EQ(descriptor->AddNewArrayElement(u"m_arrStartEvents"), -1);
    testing_support::ExpectEditParamsConformance(*descriptor);
}

}  // namespace
}  // namespace KV3
