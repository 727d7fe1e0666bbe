/*
 * Tests the ambient sound player from its value lists and bracketed text format up to its timed
 * playback and its binary record. The text tests need no sound at all; the AmbientPlayer tests
 * write short sound files, mix them offline and hand the player its time in fixed steps, so each
 * change of state falls on a known update. Random choices are checked against a second copy of the
 * generator that is seeded alike and stepped in the order in which the player should draw. A
 * change in when or how often the player draws therefore shows up as wrong numbers in the later
 * checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "audio/CGAmbientSndPlayer.h"
#include "audio/CGBassSound.h"
#include "audio/CGSoundCPI.h"
#include "audio/CGSoundPalette.h"
#include "audio/SoundFlags.h"
#include "foundation/CGDiskFile.h"
#include "foundation/MathConvert.h"
#include "foundation/RecordIO.h"
#include "platform/os/Random.h"
#include "platform/os/Text.h"
#include "tests/audio/AudioTestBed.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using namespace audiotest;
using Entry = CGAmbientSndEntry;

// The engine's generator, replayed independently of plat::Random.
class Lcg {
public:
    // The seed is the state itself, with no warm-up step, which matches plat::Random: after
    // Seed(77) its State() reads 77.
    explicit Lcg(uint32_t seed) : m_nState(seed) {}
    int Next() {
        // Unsigned arithmetic wraps modulo 2^32, and the recurrence depends on that; a signed
        // state would overflow. With seed 1 the state becomes 214013 + 2531011 = 2745024, and the
        // number returned is 2745024 >> 16 = 41.
        m_nState = m_nState * 214013u + 2531011u;
        return static_cast<int>((m_nState >> 16) & 0x7FFF);
    }
    // Next() gives 0 to 32767, so the result stays below 1 and the scaling by a power of two is
    // exact. Seed 1 gives 41 / 32768, about 0.00125.
    float Unit() { return static_cast<float>(Next()) * (1.0f / 32768.0f); }

private:
    uint32_t m_nState;
};

// What DrawValue must give for the list {2, 4/6} with this generator.
float ExpectedDraw(Lcg& lcg) {
    // The first number picks the item: below 0.5 the fixed 2, otherwise the range. Since Unit()
    // never reaches 1, the index cannot become 2. A fixed item costs one number and a range two,
    // so the generators stay in step only if the player spends them the same way. Seed 1 yields
    // 41, 18467, 6334: the first draw gives 2, the second picks the range at 6334 / 32768 = 0.193
    // and gives about 4.387.
    const int index = Math_TruncToInt(lcg.Unit() * 2.0f);
    if (index == 0) return 2.0f;
    const float x = lcg.Unit();
    // The blend is written in this form because the tests compare with exact equality; another
    // arrangement of the same formula could round differently in the last bit.
    return (1.0f - x) * 4.0f + x * 6.0f;
}

// Builds a player from text held in memory. The file is a local and is gone on return, so LoadText
// must have taken all it needs by then. The check on its result does not abort, so the caller gets
// a player even when loading fails, and has to release it. Without a manager the entries are
// parsed but get no palette entries, which is enough for the text tests.
CGAmbientSndPlayer* FromText(const std::string& text, CGSndManager* manager = nullptr) {
    CGMemFile file(64, kReadWrite);
    FillFile(file, Utf16Bytes(text));
    auto* player = new CGAmbientSndPlayer();
    EXPECT_TRUE(player->LoadText(&file, manager));
    return player;
}

// Turns a value list into nested pairs that can be compared and written as literals: the range
// flag first, then both numbers. A fixed 2 becomes {0, {2, 0}} and the range 4/6 becomes {1, {4,
// 6}}. The drawn value, m_fCurrent, is left out and has to be compared separately.
std::vector<std::pair<int, std::pair<float, float>>> Values(const CGAmbientValueList& list) {
    std::vector<std::pair<int, std::pair<float, float>>> out;
    for (const SAmbientValue& v : list.m_arrValues) out.push_back({v.m_btRange, {v.m_fA, v.m_fB}});
    return out;
}

using V = std::vector<std::pair<int, std::pair<float, float>>>;

// Pins down how lists are read, odd input included. An empty text still yields one item of value
// 0, and so does the gap after a trailing comma. A slash makes a range even if one side is absent,
// so "1/" is 1 to 0 and "/2" is 0 to 2. Text that is no number reads as 0, and whatever follows a
// second slash is dropped.
TEST(AmbientValues, ListsOfFixedValuesAndRanges) {
    struct Case {
        const char16_t* text;
        V values;
    };
    const Case cases[] = {
        {u"2, 4/6", {{0, {2, 0}}, {1, {4, 6}}}},
        {u"0.5", {{0, {0.5f, 0}}}},
        {u"", {{0, {0, 0}}}},
        {u" 7 ,8/9 ,", {{0, {7, 0}}, {1, {8, 9}}, {0, {0, 0}}}},
        {u"1/", {{1, {1, 0}}}},
        {u"/2", {{1, {0, 2}}}},
        {u"x, -3", {{0, {0, 0}}, {0, {-3, 0}}}},
        {u"1/2/3", {{1, {1, 2}}}},
    };
    for (const Case& c : cases) {
        CGArray<SAmbientValue> list;
        CGAmbientSndPlayer::ParseValueList(c.text, list);
        // ParseValueList fills a bare array while Values takes the list object, so the parsed
        // items are moved into one. The constructor argument has no influence on the comparison,
        // which looks only at m_arrValues.
        CGAmbientValueList wrapped(0.0f);
        wrapped.m_arrValues = std::move(list);
        EXPECT_EQ(Values(wrapped), c.values)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
    CGAmbientValueList list(0.0f);
    CGAmbientSndPlayer::ParseValueList(u"2, 4/6", list.m_arrValues);
    // Parsing appends to the array instead of replacing it, so the second call adds a third item.
    // Formatting keeps six significant digits, which turns 0.1234567 into 0.123457.
    CGAmbientSndPlayer::ParseValueList(u"0.1234567", list.m_arrValues);
    EXPECT_EQ(CGAmbientSndPlayer::FormatValueList(list.m_arrValues), u"2, 4/6, 0.123457");
}

TEST(AmbientValues, DrawsFollowTheGeneratorInItsDocumentedOrder) {
    CGArray<SAmbientValue> list;
    CGAmbientSndPlayer::ParseValueList(u"2, 4/6", list);
    int fixed = 0;
    for (uint32_t i = 1; i <= 2000; ++i) {
        // The odd multiplier maps every i to a different seed and spreads the seeds over the full
        // 32-bit range, so the single draw taken from each seed varies enough for the count below.
        const uint32_t seed = i * 2654435761u;
        plat::Random::Seed(seed);
        Lcg lcg(seed);
        const float drawn = CGAmbientSndPlayer::DrawValue(list);
        ASSERT_EQ(drawn, ExpectedDraw(lcg)) << seed;
        if (drawn == 2.0f) {
            ++fixed;
        } else {
            ASSERT_GE(drawn, 4.0f);
            ASSERT_LE(drawn, 6.0f);
        }
    }
    // Two items with equal chance should give the fixed one about 1000 times in 2000 draws. The
    // bounds of 800 and 1200 leave wide room for chance, and since the seeds are fixed the count
    // is the same on every run.
    EXPECT_GT(fixed, 800) << "each item with equal chance";
    EXPECT_LT(fixed, 1200);
    plat::Random::Seed(77);
    CGArray<SAmbientValue> empty;
    // An empty list returns the marker kAmbientNotSet. The untouched state matters for the order
    // of draws: an entry that lacks a list must not shift the numbers that later entries receive.
    EXPECT_EQ(CGAmbientSndPlayer::DrawValue(empty), kAmbientNotSet);
    EXPECT_EQ(plat::Random::State(), 77u) << "an empty list draws nothing";
}

// Reads two sections with mixed line ends, names in any case and spaces around names and values.
// Entries get their index as ID, "0" and "1". The line names map to members as follows: delay to
// m_InitialDelay, pause to m_RepeatDelay and playtime to m_StopTime. The unknown line is passed
// over without failing the load, and values of loop and fade that are not numbers read as off and
// 0.
TEST(AmbientText, SectionsAndTheirLines) {
    CGAmbientSndPlayer* player = FromText(
        "[a.wav]\r\n VOLUME = 0.5 \r\ndelay=2, 4/6\r\npause=1\r\nloop=1\r\nfade=2.5\r\nplaytime=10\r\n"
        "pan=-0.5, 0.5\r\nunknown=7\r\n"
        "[b.wav]\nvolume=0.25\nVolume=0.75/1\nloop=abc\nfade=x\npause=3");
    ASSERT_EQ(player->GetEntryCount(), 2);
    const Entry* a = player->GetEntry(0);
    EXPECT_EQ(std::u16string(a->m_strID.GetText()), u"0");
    EXPECT_EQ(std::u16string(a->m_strFile.GetText()), u"a.wav");
    EXPECT_EQ(Values(a->m_Volume), (V{{0, {0.5f, 0}}}));
    EXPECT_EQ(Values(a->m_InitialDelay), (V{{0, {2, 0}}, {1, {4, 6}}}));
    EXPECT_EQ(Values(a->m_RepeatDelay), (V{{0, {1, 0}}}));
    EXPECT_EQ(Values(a->m_StopTime), (V{{0, {10, 0}}}));
    EXPECT_EQ(Values(a->m_Pan), (V{{0, {-0.5f, 0}}, {0, {0.5f, 0}}}));
    EXPECT_TRUE(a->m_blLoop);
    EXPECT_EQ(a->m_fFade, 2.5f);
    const Entry* b = player->GetEntry(1);
    EXPECT_EQ(std::u16string(b->m_strID.GetText()), u"1");
    EXPECT_EQ(Values(b->m_Volume), (V{{0, {0.25f, 0}}, {1, {0.75f, 1}}})) << "lines of one name append";
    EXPECT_FALSE(b->m_blLoop);
    EXPECT_EQ(b->m_fFade, 0.0f);
    EXPECT_EQ(Values(b->m_RepeatDelay), (V{{0, {3, 0}}})) << "the last line needs no line end";
    player->Release();
}

TEST(AmbientText, EntriesWithoutAFile) {
    // A section without a file stays open and takes the next section's name.
    CGAmbientSndPlayer* merged = FromText("[]\r\nvolume=1\r\n[c.wav]\r\npause=2\r\n[d.wav]");
    ASSERT_EQ(merged->GetEntryCount(), 2);
    EXPECT_EQ(std::u16string(merged->GetEntry(0)->m_strFile.GetText()), u"c.wav");
    EXPECT_EQ(std::u16string(merged->GetEntry(0)->m_strID.GetText()), u"0");
    // The volume line stood under the nameless section, so its presence here shows that the open
    // entry was kept and only given a file name later. That is also why three sections give two
    // entries, numbered without a gap.
    EXPECT_EQ(Values(merged->GetEntry(0)->m_Volume), (V{{0, {1, 0}}}));
    EXPECT_EQ(std::u16string(merged->GetEntry(1)->m_strID.GetText()), u"1");
    merged->Release();
    CGAmbientSndPlayer* none = FromText("text before [");
    EXPECT_EQ(none->GetEntryCount(), 0) << "an entry without a file is discarded";
    none->Release();
    CGMemFile empty(64, kReadWrite);
    auto* player = new CGAmbientSndPlayer();
    // A file without any bytes is a failure, unlike text that merely holds no usable section,
    // which loads as a player with no entries.
    EXPECT_FALSE(player->LoadText(&empty, nullptr));
    player->Release();
}

TEST(AmbientText, WrittenTextReadsBack) {
    CGAmbientSndPlayer* player = FromText(
        "[a.wav]\r\nvolume=0.123456789, 0.5/1\r\ndelay=2\r\nloop=1\r\nfade=1.25\r\nplaytime=100000\r\npan=-1\r\n"
        "[b.wav]\r\npause=3/4.5\r\n");
    CGMemFile file(256, kReadWrite);
    ASSERT_TRUE(player->WriteText(&file));
    // The writer ends its lines with "\n\r", in that order, and puts an empty line before each
    // section. Empty lists are left out, so a has no pause line and b no volume line, while loop
    // and fade are written even when they are 0. The value 100000 still fits into six digits and
    // so appears without an exponent.
    const std::u16string expected =
        u"\n\r[a.wav]\n\rvolume=0.123457, 0.5/1\n\rdelay=2\n\rloop=1\n\rfade=1.25\n\rplaytime=100000\n\rpan=-1\n\r"
        u"\n\r[b.wav]\n\rpause=3/4.5\n\rloop=0\n\rfade=0\n\r";
    // Two bytes for each UTF-16 unit and nothing more: no byte order mark in front and no
    // terminator behind. The units are put together below with the low byte first.
    ASSERT_EQ(file.GetSize(false), expected.size() * 2);
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto unit = static_cast<char16_t>(file.GetData()[2 * i] | file.GetData()[2 * i + 1] << 8);
        ASSERT_EQ(unit, expected[i]) << i << ": " << plat::Utf16ToUtf8(expected.substr(i));
    }
    file.Seek(0, FILE_BEGIN);
    auto* read = new CGAmbientSndPlayer();
    ASSERT_TRUE(read->LoadText(&file, nullptr));
    ASSERT_EQ(read->GetEntryCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const Entry* x = player->GetEntry(i);
        const Entry* y = read->GetEntry(i);
        EXPECT_EQ(std::u16string(y->m_strID.GetText()), std::u16string(x->m_strID.GetText()));
        EXPECT_EQ(x->m_blLoop, y->m_blLoop);
        EXPECT_EQ(x->m_fFade, y->m_fFade);
        for (const auto member : {&Entry::m_Volume, &Entry::m_Pan, &Entry::m_InitialDelay, &Entry::m_RepeatDelay,
                                  &Entry::m_StopTime}) {
            const V a = Values(x->*member);
            const V b = Values(y->*member);
            ASSERT_EQ(a.size(), b.size());
            // Rounding to six significant digits shifts a value by at most 5e-6 of its size, which
            // is the tolerance used here. For 0.123456789 the text holds 0.123457, off by 2.1e-7
            // where 6.2e-7 is allowed. For a 0 the tolerance is 0 as well, so unset bounds have to
            // match exactly.
            for (size_t k = 0; k < a.size(); ++k) {
                EXPECT_EQ(a[k].first, b[k].first);
                // Six significant digits.
                EXPECT_NEAR(a[k].second.first, b[k].second.first, 5e-6 * std::fabs(a[k].second.first));
                EXPECT_NEAR(a[k].second.second, b[k].second.second, 5e-6 * std::fabs(a[k].second.second));
            }
        }
    }
    read->Release();
    player->Release();
}

class AmbientPlayer : public AudioTestBed {
protected:
    // Loads with the fixture's manager, so that entries can get sounds, and starts the player,
    // which draws the initial delays. A test that needs known random numbers has to seed before
    // calling this. The result is owed a Finish, or a Clear and a Release.
    CGAmbientSndPlayer* Started(const std::string& text) {
        CGAmbientSndPlayer* player = FromText(text, m_pManager);
        player->Start();
        return player;
    }
    // Mixes and updates both the manager and the player.
    std::vector<float> Step(CGAmbientSndPlayer* player, size_t frames) {
        // The order matters: the device plays the frames first, the manager then takes note of
        // sounds that ended, and only after that does the player look at them. A sound of 441
        // frames thus ends and changes its entry's state within one step of 441 frames, which is
        // 0.01 s.
        std::vector<float> out = MixAndUpdate(frames);
        player->Update(static_cast<float>(frames) / kRate);
        return out;
    }
    // Release comes last because it may free the player. Clear also works after Stop, and tests
    // that stop the player themselves repeat just the last two calls.
    void Finish(CGAmbientSndPlayer* player) {
        player->Stop();
        player->Clear();
        player->Release();
    }
};

TEST_F(AmbientPlayer, AnEntryWithoutDelayOrPauseStartsAtOnceAndPlaysOnce) {
    WriteSound("a.wav", {{441, 0.5f}});
    CGAmbientSndPlayer* player = Started("[a.wav]\r\nvolume=1\r\n");
    const Entry* entry = player->GetEntry(0);
    EXPECT_EQ(entry->m_nState, Entry::nAS_InitialWait);
    // An update of zero length is enough to start an entry without a delay, and it leaves the
    // entry's clock at 0, so later steps count from the start of the sound.
    player->Update(0.0f);
    EXPECT_EQ(entry->m_nState, Entry::nAS_Playing);
    EXPECT_NEAR(Step(player, 441)[100], 0.5f, 1e-3);
    EXPECT_EQ(entry->m_nState, Entry::nAS_WaitRepeat);
    // After the sound ends the entry passes through nAS_WaitRepeat even though it has no pause
    // list. Only the next update finds that there is no pause to wait for and stops it for good,
    // so a single pass takes two updates to settle.
    player->Update(0.01f);
    EXPECT_EQ(entry->m_nState, Entry::nAS_Stopped);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Peak(Step(player, 441)), 0.0f);
    // FindByName hands out a reference that the caller has to release. The ID from the text, "0"
    // for the first entry, is also the name in the palette.
    CGSoundCPI* item = player->GetPalette()->FindByName(u"0");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetSndType(), nSndGroup_FX);
    EXPECT_TRUE(item->GetSound()->IsSample());
    item->Release();
    Finish(player);
}

TEST_F(AmbientPlayer, DelaysPausesVolumeAndPan) {
    WriteSound("a.wav", {{441, 0.5f}});
    CGAmbientSndPlayer* player = Started("[a.wav]\r\nvolume=0.5\r\npan=1\r\ndelay=0.025\r\npause=0.015\r\n");
    const Entry* entry = player->GetEntry(0);
    EXPECT_EQ(entry->m_InitialDelay.m_fCurrent, 0.025f);
    // The waiting time adds up over updates: 0.02 s is short of the delay of 0.025 s, and 0.03 s
    // is past it.
    player->Update(0.02f);
    EXPECT_EQ(entry->m_nState, Entry::nAS_InitialWait);
    player->Update(0.01f);
    EXPECT_EQ(entry->m_nState, Entry::nAS_Playing);
    // The device is mixed directly to get both channels, since Step returns one value for each
    // frame. Frame 100 lies at indexes 200 for left and 201 for right, and the right one holds 0.5
    // from the file times the volume 0.5, which is 0.25.
    std::vector<float> stereo(882);
    m_Device.Mix(stereo.data(), 441);
    EXPECT_EQ(stereo[200], 0.0f) << "fully right";
    EXPECT_NEAR(stereo[201], 0.25f, 1e-3);
    m_pManager->Update(0.01f);
    player->Update(0.01f);
    EXPECT_EQ(entry->m_nState, Entry::nAS_WaitRepeat);
    // The pause is drawn when the sound ends and its time counts from there. The first 0.01 s is
    // short of 0.015 s, and the second update reaches 0.02 s and plays again.
    EXPECT_EQ(entry->m_RepeatDelay.m_fCurrent, 0.015f);
    player->Update(0.01f);
    EXPECT_EQ(entry->m_nState, Entry::nAS_WaitRepeat);
    player->Update(0.01f);
    EXPECT_EQ(entry->m_nState, Entry::nAS_Playing) << "repeats after its pause";
    Finish(player);
}

TEST_F(AmbientPlayer, AnEntryWithoutAVolumePlaysSilent) {
    WriteSound("a.wav", {{4410, 0.5f}});
    CGAmbientSndPlayer* player = Started("[a.wav]\r\n");
    player->Update(0.0f);
    EXPECT_EQ(player->GetEntry(0)->m_nState, Entry::nAS_Playing);
    // A missing volume list leaves the marker in place, and the sound runs without being heard.
    // This differs from the pan, where a missing list falls back to the centre.
    EXPECT_EQ(player->GetEntry(0)->m_Volume.m_fCurrent, kAmbientNotSet);
    EXPECT_EQ(player->GetEntry(0)->m_Pan.m_fCurrent, 0.0f) << "an unset pan is centred";
    EXPECT_EQ(Peak(Step(player, 441)), 0.0f);
    EXPECT_TRUE(player->GetPalette()->IsPlaying(u"0"));
    Finish(player);
}

TEST_F(AmbientPlayer, ALoopWithAPlayTimeFadesOutAndWaitsToRepeat) {
    WriteSound("a.wav", {{441, 0.5f}});
    CGAmbientSndPlayer* player =
        Started("[a.wav]\r\nvolume=1\r\nloop=1\r\nfade=0.001\r\nplaytime=0.045\r\npause=100\r\n");
    const Entry* entry = player->GetEntry(0);
    player->Update(0.0f);
    ASSERT_EQ(entry->m_nState, Entry::nAS_Playing);
    EXPECT_EQ(entry->m_StopTime.m_fCurrent, 0.045f);
    CGSoundCPI* item = player->GetPalette()->FindByName(u"0");
    EXPECT_EQ(item->GetSndFlags() & (kSndCPI_PlayLooping | kSndCPI_Fades), kSndCPI_PlayLooping | kSndCPI_Fades);
    EXPECT_TRUE(item->GetSound()->IsLooped());
    EXPECT_EQ(item->GetSound()->GetFadeOutTime(), 0.001f);
    // Each step is 0.01 s, exactly one pass of the sound. Four steps make 0.04 s and stay below
    // the play time of 0.045 s; the fifth reaches 0.05 s and ends the play.
    for (int i = 0; i < 4; ++i) Step(player, 441);
    EXPECT_EQ(entry->m_nState, Entry::nAS_Playing) << "looping past its length";
    Step(player, 441);
    EXPECT_EQ(entry->m_nState, Entry::nAS_WaitRepeat) << "0.045 s of play time";
    // The update that ends the play comes after the mix of its step, so the fade has only begun
    // here. It lasts 0.001 s, about 44 frames, and is over within the next step of 441. The entry
    // counts its pause from the start of the fade, and 100 s keeps it from playing again during
    // the test.
    EXPECT_TRUE(item->GetSound()->IsFadingOut());
    Step(player, 441);
    EXPECT_FALSE(item->IsPlaying());
    EXPECT_EQ(entry->m_nState, Entry::nAS_WaitRepeat);
    item->Release();
    Finish(player);
}

TEST_F(AmbientPlayer, ALoopWithoutAPlayTimeLoopsUntilThePlayerStops) {
    WriteSound("a.wav", {{441, 0.5f}});
    CGAmbientSndPlayer* player = Started("[a.wav]\r\nvolume=1\r\nloop=1\r\n");
    player->Update(0.0f);
    for (int i = 0; i < 30; ++i) Step(player, 441);
    EXPECT_EQ(player->GetEntry(0)->m_nState, Entry::nAS_Playing);
    EXPECT_GT(Peak(Mix(441)), 0.0f);
    player->Stop();
    EXPECT_FALSE(player->IsActive());
    EXPECT_EQ(Peak(Mix(441)), 0.0f);
    // Stop silences the sounds and halts updates but does not reset the entries, so the state
    // still reads nAS_Playing with nothing to hear. The full second passed in next must leave
    // m_fSeconds at the 0.3 s of the 30 steps.
    EXPECT_EQ(player->GetEntry(0)->m_nState, Entry::nAS_Playing) << "entries keep their state";
    player->Update(1.0f);
    EXPECT_EQ(player->GetEntry(0)->m_fSeconds, 30 * 0.01f) << "no updates while stopped";
    player->Clear();
    player->Release();
}

TEST_F(AmbientPlayer, StartDrawsDelaysThenEachStartDrawsVolumePanAndPlayTime) {
    WriteSound("a.wav", {{4410, 0.5f}});
    WriteSound("b.wav", {{4410, 0.5f}});
    const std::string text =
        "[a.wav]\r\ndelay=2, 4/6\r\nvolume=2, 4/6\r\npan=2, 4/6\r\nloop=1\r\nplaytime=2, 4/6\r\n"
        "[b.wav]\r\ndelay=2, 4/6\r\nvolume=2, 4/6\r\n";
    for (const uint32_t seed : {1u, 12345u, 0xDEADBEEFu}) {
        // Both generators are seeded before Started, because starting the player already draws the
        // delays of all entries in turn. For seed 1 these are 2 for a and about 4.387 for b.
        plat::Random::Seed(seed);
        Lcg lcg(seed);
        CGAmbientSndPlayer* player = Started(text);
        EXPECT_EQ(player->GetEntry(0)->m_InitialDelay.m_fCurrent, ExpectedDraw(lcg)) << seed;
        EXPECT_EQ(player->GetEntry(1)->m_InitialDelay.m_fCurrent, ExpectedDraw(lcg)) << seed;
        // Ten seconds is past the longest possible delay of 6, so both entries start in this one
        // update: a draws volume, pan and play time, then b draws its volume. Lists that b lacks
        // take no number from the generator.
        player->Update(10.0f);
        EXPECT_EQ(player->GetEntry(0)->m_Volume.m_fCurrent, ExpectedDraw(lcg)) << seed;
        EXPECT_EQ(player->GetEntry(0)->m_Pan.m_fCurrent, ExpectedDraw(lcg)) << seed;
        EXPECT_EQ(player->GetEntry(0)->m_StopTime.m_fCurrent, ExpectedDraw(lcg)) << seed;
        EXPECT_EQ(player->GetEntry(1)->m_Volume.m_fCurrent, ExpectedDraw(lcg)) << seed;
        EXPECT_EQ(player->GetEntry(1)->m_Pan.m_fCurrent, 0.0f) << "b has no pan list";
        EXPECT_EQ(player->GetEntry(1)->m_StopTime.m_fCurrent, kAmbientNotSet) << "b does not loop";
        Finish(player);
    }
}

TEST_F(AmbientPlayer, EntriesWithoutAPaletteEntryWaitAndTryAgain) {
    CGAmbientSndPlayer* player = FromText("[a.wav]\r\nvolume=1\r\n");  // no manager: no palette entries
    player->Start();
    // Without a palette entry there is nothing to start, so the entry stays in its first wait
    // while its clock runs on, and it tries again at each update.
    player->Update(1.0f);
    EXPECT_EQ(player->GetEntry(0)->m_nState, Entry::nAS_InitialWait);
    EXPECT_EQ(player->GetEntry(0)->m_fSeconds, 1.0f);
    player->Update(1.0f);
    EXPECT_EQ(player->GetEntry(0)->m_nState, Entry::nAS_InitialWait);
    Finish(player);
    // A sound that does not load passes from playing to waiting at once.
    CGAmbientSndPlayer* missing = Started("[missing.wav]\r\npause=5\r\n");
    missing->Update(0.0f);
    EXPECT_EQ(missing->GetEntry(0)->m_nState, Entry::nAS_Playing);
    missing->Update(0.01f);
    EXPECT_EQ(missing->GetEntry(0)->m_nState, Entry::nAS_WaitRepeat);
    Finish(missing);
}

TEST_F(AmbientPlayer, TextFilesSaveScrambledAndLoadByName) {
    CGAmbientSndPlayer* player = FromText("[a.wav]\r\nvolume=0.5\r\ndelay=1/2\r\n");
    // Saving takes a path inside the test folder, while LoadFromFile below gets the bare name and
    // a manager. The loader is not told about the scrambling and has to recognise it from the
    // file. Without a manager, or without the file, it returns null instead of an empty player.
    ASSERT_TRUE(player->SaveTextFile(m_Folder.Sub16("amb.txt").c_str(), true));
    const std::vector<uint8_t> bytes = m_Folder.ReadBytes("amb.txt");
    ASSERT_GT(bytes.size(), 136u);
    EXPECT_EQ(bytes[0], 1) << "the scramble header";
    CGAmbientSndPlayer* read = CGAmbientSndPlayer::LoadFromFile(u"amb.txt", m_pManager);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetEntryCount(), 1);
    EXPECT_EQ(Values(read->GetEntry(0)->m_InitialDelay), (V{{1, {1, 2}}}));
    EXPECT_EQ(CGAmbientSndPlayer::LoadFromFile(u"missing.txt", m_pManager), nullptr);
    EXPECT_EQ(CGAmbientSndPlayer::LoadFromFile(u"amb.txt", nullptr), nullptr);
    read->Clear();
    read->Release();
    player->Release();
}

TEST_F(AmbientPlayer, RecordsKeepTheScheduleAndSurviveScrambling) {
    WriteSound("a.wav", {{4410, 0.5f}});
    WriteSound("b.wav", {{4410, 0.5f}});
    plat::Random::Seed(5);
    CGAmbientSndPlayer* player =
        Started("[a.wav]\r\nvolume=0.5/1\r\nloop=1\r\nplaytime=3\r\nfade=0.5\r\n[b.wav]\r\ndelay=9\r\npan=-1, 1\r\n");
    // Puts the entries into different states before saving: a is playing with its values drawn,
    // and b is 0.25 s into a delay of 9 s.
    player->Update(0.25f);
    for (const bool scrambled : {false, true}) {
        RecordFile record(scrambled);
        ASSERT_TRUE(player->Save(&record.File()));
        auto* loaded = new CGAmbientSndPlayer();
        ASSERT_TRUE(loaded->Load(&record.Rewind(), m_pManager));
        // The record must be read to its last byte, since anything left over would be taken for
        // the start of whatever is stored next.
        EXPECT_EQ(Record_BytesLeft(record.File()), 0u);
        ASSERT_EQ(loaded->GetEntryCount(), 2);
        EXPECT_EQ(loaded->GetPalette()->GetCount(), 2);
        for (int32_t i = 0; i < 2; ++i) {
            const Entry* x = player->GetEntry(i);
            const Entry* y = loaded->GetEntry(i);
            EXPECT_EQ(std::u16string(x->m_strID.GetText()), std::u16string(y->m_strID.GetText()));
            EXPECT_EQ(std::u16string(x->m_strFile.GetText()), std::u16string(y->m_strFile.GetText()));
            EXPECT_EQ(x->m_nState, y->m_nState);
            EXPECT_EQ(x->m_fSeconds, y->m_fSeconds);
            EXPECT_EQ(x->m_blLoop, y->m_blLoop);
            EXPECT_EQ(x->m_fFade, y->m_fFade);
            for (const auto member : {&Entry::m_Volume, &Entry::m_Pan, &Entry::m_InitialDelay, &Entry::m_RepeatDelay,
                                      &Entry::m_StopTime}) {
                // Drawn values have to come back as saved. Drawing them anew on loading would
                // change a running sound's volume and also take numbers from the generator.
                EXPECT_EQ((x->*member).m_fCurrent, (y->*member).m_fCurrent);
                EXPECT_EQ(Values(x->*member), Values(y->*member));
            }
        }
        EXPECT_EQ(loaded->GetEntry(0)->m_nState, Entry::nAS_Playing);
        EXPECT_EQ(loaded->GetEntry(1)->m_nState, Entry::nAS_InitialWait);
        loaded->Clear();
        loaded->Release();
    }
    Finish(player);
}

// A started player with its palette and two entries saves, loads and saves
// again the same bytes, and no cut of its record loads.
TEST_F(AmbientPlayer, RecordKitHolds) {
    WriteSound("a.wav", {{4410, 0.5f}});
    WriteSound("b.wav", {{4410, 0.5f}});
    plat::Random::Seed(5);
    CGAmbientSndPlayer* player = Started("[a.wav]\r\nvolume=0.5/1\r\nloop=1\r\n[b.wav]\r\ndelay=9\r\npan=-1, 1\r\n");
    // Hands back the player along with the result even when loading failed, so that drop can clear
    // and release one that was filled only in part.
    auto loadInto = [&](CGFile& in) {
        auto* loaded = new CGAmbientSndPlayer();
        const bool done = loaded->Load(&in, m_pManager);
        return std::pair<CGAmbientSndPlayer*, bool>(loaded, done);
    };
    auto drop = [](CGAmbientSndPlayer* loaded) {
        loaded->Clear();
        loaded->Release();
    };
    auto write = [&](CGFile& f) { return player->Save(&f); };
    testing_support::ExpectRecordRoundTrip(write, [&](CGFile& in, CGFile& out) {
        auto [loaded, done] = loadInto(in);
        // Saves only after a successful load; drop has to run in either case, so the result is
        // kept until after it.
        done = done && loaded->Save(&out);
        drop(loaded);
        return done;
    });
    testing_support::ExpectEveryTruncationFails(testing_support::RecordBytes(write), [&](CGFile& prefix) {
        auto [loaded, done] = loadInto(prefix);
        drop(loaded);
        return done;
    });
    Finish(player);
}

TEST_F(AmbientPlayer, VersionOneAndDamagedRecords) {
    std::vector<uint8_t> old;
    PutInt(old, 1);
    PutInt(old, 12345);  // whatever follows a version-1 record is not read
    CGMemFile oldFile(64, kReadWrite);
    FillFile(oldFile, old);
    auto* player = new CGAmbientSndPlayer();
    EXPECT_TRUE(player->Load(&oldFile, m_pManager));
    // The version number is all that is read of such a record. It loads as an empty player and
    // leaves the other 4 bytes to the caller.
    EXPECT_EQ(Record_BytesLeft(oldFile), 4u);
    EXPECT_EQ(player->GetEntryCount(), 0);
    player->Clear();
    player->Release();

    // An entry whose volume list claims more values than the file holds.
    std::vector<uint8_t> bytes;
    PutInt(bytes, 2);
    bytes.push_back(1);
    PutInt(bytes, 0);  // no palette
    PutInt(bytes, 1);  // one entry
    PutInt(bytes, 1);  // present
    PutInt(bytes, 1);  // entry version
    PutString(bytes, "0");
    PutString(bytes, "a.wav");
    PutInt(bytes, 2);
    PutFloat(bytes, 0.0f);
    bytes.push_back(0);
    PutFloat(bytes, 0.0f);
    PutFloat(bytes, 1.0f);
    // The list claims 268435456 values and no byte follows, so Load has to report failure. Clear
    // and Release must still work on the half-filled player.
    PutInt(bytes, 0x10000000);
    CGMemFile file(64, kReadWrite);
    FillFile(file, bytes);
    auto* damaged = new CGAmbientSndPlayer();
    EXPECT_FALSE(damaged->Load(&file, m_pManager));
    damaged->Clear();
    damaged->Release();

    std::vector<uint8_t> many;
    PutInt(many, 2);
    many.push_back(1);
    PutInt(many, 0);
    // The same for the number of entries: 2147483647 are claimed at the very end of the file.
    PutInt(many, 0x7FFFFFFF);
    CGMemFile manyFile(64, kReadWrite);
    FillFile(manyFile, many);
    auto* huge = new CGAmbientSndPlayer();
    EXPECT_FALSE(huge->Load(&manyFile, m_pManager));
    huge->Clear();
    huge->Release();
}

TEST(AmbientReflection, PropertiesAndTextOperations) {
    auto* player = new CGAmbientSndPlayer();
    ExpectEditParamsConformance(*player);
    EXPECT_EQ(player->GetPropertyCount(), 2);
    EXPECT_EQ(std::u16string(player->GetPropertyName(1)), u"__CGAmbientSndPlayer");
    EXPECT_EQ(player->GetTextBufferSize(), 4096);
    CGMemFile closed(16, kReadWrite);
    // Writing to a closed file has to be reported through the result by both the text and the
    // record writer.
    closed.Close();
    EXPECT_FALSE(player->WriteText(&closed));
    EXPECT_FALSE(player->Save(&closed));
    player->Release();
}

}  // namespace
}  // namespace KV3
