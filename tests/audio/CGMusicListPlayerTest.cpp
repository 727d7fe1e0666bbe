/*
 * Tests the music block player: how its tagged text is read into items, how it steps through
 * tracks, delays and jumps, and how it is saved and loaded. The text tests need no sound, while
 * the MusicBlock tests mix short files offline and count frames, so the moment of each step is
 * known. Most of them own a player that the manager does not know, and must update it themselves
 * after each mix. Where a block is started through PlayMusicList, the manager updates it as part
 * of its own update. Later tests cover the manager's switching between blocks, where the old block
 * fades out beside the new one.
 */
#include <gtest/gtest.h>

#include "audio/CGBassSound.h"
#include "audio/CGMusicListPlayer.h"
#include "audio/CGSoundCPI.h"
#include "audio/CGSoundPalette.h"
#include "audio/SoundFlags.h"
#include "foundation/CStrLocTable.h"
#include "foundation/RecordIO.h"
#include "tests/audio/AudioTestBed.h"
#include "tests/foundation/EditParamsConformance.h"

namespace KV3 {
namespace {

using namespace audiotest;

// A player read from a block text held in memory.
CGMusicListPlayer* MusicListPlayerFromText(const std::string& text, CGSndManager* manager = nullptr) {
    // The file lives only for this call, so LoadText has to copy what it needs. The caller gets a
    // player even if the load check fails, and has to release it.
    CGMemFile file(64, kReadWrite);
    FillFile(file, Utf16Bytes(text));
    auto* player = new CGMusicListPlayer();
    EXPECT_TRUE(player->LoadText(&file, manager));
    return player;
}

// The closing marker has no line end after it, so text that a test appends follows it directly.
std::string Block(const std::string& items) { return "<MUSIC_BLOCK name=\"test\">\r\n" + items + "</MUSIC_BLOCK>"; }

// Compared as strings, because two character pointers would be compared by address.
std::u16string Str(const CGString& s) { return s.GetText(); }

// The result counts the characters read, including the closing bracket. In the first case a space
// and five characters for each attribute make 12, the bracket makes 13, and "rest" is left alone.
// Only a bracket outside quotes ends the reading, even straight after an equals sign. A repeated
// name keeps its last value, a value whose quote never closes is dropped, and a quote inside a
// name belongs to the name.
TEST(MusicBlockText, AttributesAreReadUpToTheClosingBracket) {
    struct Case {
        std::string text;
        std::vector<std::pair<std::u16string, std::u16string>> attributes;
        int32_t consumed;  // -1: the whole text
    };
    const std::vector<Case> cases = {
        {R"( a="1" b="2">rest)", {{u"a", u"1"}, {u"b", u"2"}}, 13},
        {" x = \"y\" >", {{u"x", u"y"}}, 10},
        {R"(a="1" a="2"/)", {{u"a", u"2"}}, -1},
        {R"(a=">" b="c">)", {{u"a", u">"}, {u"b", u"c"}}, -1},
        {R"(flag a="1">)", {{u"flag", u"1"}}, -1},  // letters after a name and a space are passed over
        {R"(a="unterminated)", {}, -1},
        {R"(=a="1">)", {{u"a", u"1"}}, -1},
        {R"(a"b="c">)", {{u"a\"b", u"c"}}, -1},
        {"name>", {}, 5},
        {"\t\r\n>", {}, 4},
        {R"(a=>b="2">)", {}, 3},
        {R"(e="">)", {{u"e", u""}}, -1},
    };
    for (const Case& c : cases) {
        const std::u16string text = U16(c.text);
        auto* table = new CStrLocTable();
        const int32_t consumed = MusicBlock_ParseAttributes(text.c_str(), static_cast<int32_t>(text.size()), *table);
        EXPECT_EQ(consumed, c.consumed < 0 ? static_cast<int32_t>(text.size()) : c.consumed) << c.text;
        // The count catches attributes that should not have been stored, which the lookups by name
        // below would miss.
        EXPECT_EQ(table->GetCount(), static_cast<int32_t>(c.attributes.size())) << c.text;
        for (const auto& [name, value] : c.attributes) {
            const char16_t* read = table->GetString(name.c_str());
            // A name that was not stored gives null, whereas an attribute with empty quotes gives
            // an empty string, so the two can be told apart.
            ASSERT_NE(read, nullptr) << c.text;
            EXPECT_EQ(std::u16string(read), value) << c.text;
        }
        table->Release();
    }
    auto* table = new CStrLocTable();
    // Three characters end right after the opening quote, so the value counts as open and is
    // dropped although its end follows in memory.
    EXPECT_EQ(MusicBlock_ParseAttributes(u"a=\"1\">", 3, *table), 3) << "the length bounds the text";
    EXPECT_EQ(table->GetCount(), 0);
    table->Release();
}

// Eight items go in and six come out. Commands are matched without regard to case, and an item
// takes only the attributes that its command uses, so the delay ignores its file. One command
// gives two kinds: LOOP with a track id jumps to that track, and LOOP without one jumps to the
// first item.
TEST(MusicBlockText, ItemsAndTheirCommands) {
    CGMusicListPlayer* player = MusicListPlayerFromText(Block(
        R"(<ITEM cmd="track" track_id="a" file="a.wav" fade="1.5" pan="-0.5" volume="0.75" loop="3"/>
           <ITEM cmd="Track" file="b.wav"/>
           <ITEM cmd="DELAY" track_id="d" pause="2.25" file="ignored.wav"/>
           <ITEM cmd="loop" track_id="a"/>
           <ITEM cmd="LOOP"/>
           <ITEM cmd="PLAY" file="c.wav"/>
           <ITEM file="c.wav"/>
           <ITEM cmd="TRACK" file="e.wav" loop="0x10" volume="nan"/>)"));
    ASSERT_EQ(player->GetItemCount(), 6) << "unknown and missing commands are skipped";
    const CGMusicItem* a = player->GetItem(0);
    EXPECT_EQ(a->m_nKind, CGMusicItem::nMI_Track);
    EXPECT_EQ(Str(a->m_strTrackID), u"a");
    EXPECT_EQ(Str(a->m_strFile), u"a.wav");
    EXPECT_EQ(a->m_fFade, 1.5f);
    EXPECT_EQ(a->m_fPan, -0.5f);
    EXPECT_EQ(a->m_fVolume, 0.75f);
    EXPECT_EQ(a->m_nLoop, 3);
    const CGMusicItem* b = player->GetItem(1);
    EXPECT_EQ(b->m_nKind, CGMusicItem::nMI_Track);
    EXPECT_EQ(b->m_fVolume, 0.0f) << "a track without a volume plays at volume 0";
    EXPECT_EQ(b->m_nLoop, 0);
    const CGMusicItem* d = player->GetItem(2);
    EXPECT_EQ(d->m_nKind, CGMusicItem::nMI_Delay);
    EXPECT_EQ(d->m_fPause, 2.25f);
    EXPECT_EQ(Str(d->m_strFile), u"");
    EXPECT_EQ(player->GetItem(3)->m_nKind, CGMusicItem::nMI_JumpToTrack);
    EXPECT_EQ(player->GetItem(4)->m_nKind, CGMusicItem::nMI_JumpToFirst);
    // The "0x10" reads as hexadecimal, giving 16, because the base follows from the prefix. By the
    // same rule a leading zero would mean octal.
    EXPECT_EQ(player->GetItem(5)->m_nLoop, 16) << "integers read as \"%i\"";
    EXPECT_EQ(player->GetItem(5)->m_fVolume, 0.0f) << "a volume that is not a number reads as none";
    player->Release();
}

// Covers text with no markers, with only the opening one, with both in the wrong order, and with
// nothing at all. The first three load successfully with no items, so a caller cannot tell a wrong
// text from an empty block by the result alone; only the empty file fails.
TEST(MusicBlockText, BlocksWithoutBothMarkersHaveNoItems) {
    for (const std::string& text : {std::string(R"(<ITEM cmd="TRACK" file="a.wav"/>)"),
                                   std::string(R"(<MUSIC_BLOCK><ITEM cmd="TRACK" file="a.wav"/>)"),
                                   std::string(R"(</MUSIC_BLOCK><MUSIC_BLOCK><ITEM cmd="TRACK" file="a.wav"/>)"),
                                   std::string("")}) {
        CGMemFile file(64, kReadWrite);
        FillFile(file, Utf16Bytes(text));
        auto* player = new CGMusicListPlayer();
        EXPECT_EQ(player->LoadText(&file, nullptr), !text.empty()) << "an empty file cannot be read";
        EXPECT_EQ(player->GetItemCount(), 0) << text;
        player->Release();
    }
}

TEST(MusicBlockText, AnItemEndsAtTheNextShortCloseAnywhereElseAtItsEndTag) {
    // No "/>" anywhere: the item ends at "</ITEM>", so the open quote ends there.
    CGMusicListPlayer* closed = MusicListPlayerFromText(Block(R"(<ITEM cmd="DELAY" pause="2" track_id="x</ITEM>)"));
    ASSERT_EQ(closed->GetItemCount(), 1);
    // The open track id is dropped, but the pause read before it stays, so the item is kept with
    // what was complete.
    EXPECT_EQ(Str(closed->GetItem(0)->m_strTrackID), u"");
    EXPECT_EQ(closed->GetItem(0)->m_fPause, 2.0f);
    closed->Release();
    // A later "/>" ends the item instead: the open value runs on through the
    // next item, which is lost.
    CGMusicListPlayer* open =
        MusicListPlayerFromText(Block(R"(<ITEM cmd="DELAY" pause="2" track_id="x</ITEM><ITEM cmd="LOOP"/>)"));
    ASSERT_EQ(open->GetItemCount(), 1);
    // The value ends at the next quote, which is the one that opens LOOP in the second item. That
    // item is thereby swallowed and the block has one item instead of two.
    EXPECT_EQ(Str(open->GetItem(0)->m_strTrackID), u"x</ITEM><ITEM cmd=");
    open->Release();
    // Items closed by their end tag are read one after the other.
    CGMusicListPlayer* tagged =
        MusicListPlayerFromText(Block(R"(<ITEM cmd="DELAY" pause="1"></ITEM><ITEM cmd="LOOP"></ITEM>)"));
    ASSERT_EQ(tagged->GetItemCount(), 2);
    EXPECT_EQ(tagged->GetItem(1)->m_nKind, CGMusicItem::nMI_JumpToFirst);
    tagged->Release();
}

TEST(MusicBlockText, LongBlocksReadEveryItem) {
    std::string items;
    // Even numbers become jumps and odd ones delays, which makes about 88500 characters, far more
    // than the 64 bytes the memory file starts with. The different kinds let the checks below see
    // that the order is kept.
    for (int i = 0; i < 3000; ++i) {
        items += i % 2 ? R"(<ITEM cmd="DELAY" pause="1"></ITEM>)" : R"(<ITEM cmd="LOOP"></ITEM>)";
    }
    CGMusicListPlayer* player = MusicListPlayerFromText(Block(items) + R"(<ITEM cmd="DELAY"/>)");
    // Number 2999 is odd and so a delay of 1 s; the extra item from behind the block then sits at
    // index 3000.
    ASSERT_EQ(player->GetItemCount(), 3001) << "one item after the block is read before the end is noticed";
    EXPECT_EQ(player->GetItem(0)->m_nKind, CGMusicItem::nMI_JumpToFirst);
    EXPECT_EQ(player->GetItem(2999)->m_fPause, 1.0f);
    player->Release();
}

class MusicBlock : public AudioTestBed {
protected:
    // Loads with the fixture's manager, so tracks can get palette entries, and starts the block.
    // Start already enters the first item that takes time, so a track in front is playing on
    // return. The caller clears and releases the player.
    CGMusicListPlayer* Started(const std::string& items) {
        CGMusicListPlayer* player = MusicListPlayerFromText(Block(items), m_pManager);
        player->Start();
        return player;
    }
};

TEST_F(MusicBlock, PaletteIdsNumberTheItems) {
    WriteSound("a.wav", {{1000, 0.5f}});
    CGMusicListPlayer* player = Started(R"(<ITEM cmd="TRACK" track_id="x" file="a.wav" volume="1"/>
        <ITEM cmd="DELAY" track_id="y" pause="1"/>
        <ITEM cmd="TRACK" track_id="z" file="missing.wav"/>
        <ITEM cmd="TRACK" file="a.wav"/>
        <ITEM cmd="LOOP"/>)");
    ASSERT_EQ(player->GetItemCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        // The number in the ID is the item's place counted from 1, and delays and jumps count too.
        // Tracks at places 1, 3 and 4 therefore own the palette entries 1_id, 3_id and 4_id, with
        // gaps between them.
        EXPECT_EQ(Str(player->GetItem(i)->m_strPaletteID), U16(std::to_string(i + 1) + "_id")) << i;
    }
    CGSoundPalette* palette = player->GetPalette();
    // The entry depends on a file name being given, not on the file being there: missing.wav gets
    // one as well.
    ASSERT_EQ(palette->GetCount(), 3) << "only tracks with a file get an entry";
    for (const char16_t* id : {u"1_id", u"3_id", u"4_id"}) {
        CGSoundCPI* entry = palette->FindByName(id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetSndType(), nSndGroup_Music);
        EXPECT_FALSE(entry->GetSound()->IsSample()) << "music plays as streams";
        entry->Release();
    }
    EXPECT_TRUE(palette->IsPlaying(u"1_id"));
    player->Stop();
    player->Clear();
    player->Release();
}

TEST_F(MusicBlock, TimelineOfTwoPassesADelayAndALoop) {
    // The sound lasts 2205 / 44100 = 0.05 s, which is five chunks, so the two passes fill chunks 0
    // to 9. The update after chunk 9 ends the track and enters the delay, and the fade-out is then
    // heard in chunk 10. The updates after chunks 10 to 14 add up to 0.05 s and pass the delay of
    // 0.045 s. The jump takes no time of its own, so the track sounds again from chunk 15.
    WriteSound("a.wav", {{2205, 0.5f}});  // 0.05 s a pass
    WriteText("block.xml", Block(R"(<ITEM cmd="TRACK" track_id="a" file="a.wav" loop="2" fade="0.05" volume="1"/>
        <ITEM cmd="DELAY" pause="0.045"/>
        <ITEM cmd="LOOP"/>)"));
    ASSERT_TRUE(m_pManager->PlayMusicList(u"block.xml"));
    // Chunks of 441 frames (0.01 s), each followed by the update.
    std::vector<float> peaks;
    std::vector<float> fadeOut;
    for (int chunk = 0; chunk < 26; ++chunk) {
        // The manager updates the block it plays, so no separate update of the player is needed
        // here.
        const std::vector<float> out = MixAndUpdate(441);
        peaks.push_back(Peak(out));
        if (chunk == 10) fadeOut = out;
    }
    // Two passes with a fade-in over the first: chunks 0-9.
    for (int chunk = 0; chunk < 10; ++chunk) EXPECT_GT(peaks[chunk], 0.0f) << chunk;
    // One chunk is a fifth of the fade-in of 0.05 s, so the level climbs to about 0.2 * 0.5 = 0.1
    // by its end.
    EXPECT_LT(peaks[0], 0.15f) << "fading in";
    EXPECT_NEAR(peaks[9], 0.5f, 1e-3);
    // The fade-out over a tenth of the fade time: 5 ms, 221 frames.
    EXPECT_NEAR(fadeOut[0], 0.5f, 1e-2);
    // Halfway through the fade: 0.5 * (1 - 110 / 221) is about 0.251. The 5 ms are 220.5 frames,
    // counted as 221, so frame 221 is the first silent one.
    EXPECT_NEAR(fadeOut[110], 0.5f * (1.0f - 110 / 221.0f), 1e-2);
    EXPECT_EQ(fadeOut[221], 0.0f);
    EXPECT_EQ(Peak(std::vector<float>(fadeOut.begin() + 221, fadeOut.end())), 0.0f);
    // 0.045 s of delay: silent chunks 11-14.
    for (int chunk = 11; chunk < 15; ++chunk) EXPECT_EQ(peaks[chunk], 0.0f) << chunk;
    // The loop plays the track again, and the block repeats.
    for (int chunk = 15; chunk < 25; ++chunk) EXPECT_GT(peaks[chunk], 0.0f) << chunk;
    // The second round ends with chunk 24, and the update after it moves on to the delay at index
    // 1, where the last chunk still finds the block.
    EXPECT_EQ(m_pManager->GetMusicPlayer()->GetCurrentIndex(), 1) << "the second round's delay";
}

TEST_F(MusicBlock, ATrackOfLoopZeroOrOnePlaysOnceANegativeLoopLoopsOn) {
    WriteSound("a.wav", {{441, 0.5f}});
    WriteSound("b.wav", {{441, 0.5f}});
    CGMusicListPlayer* player = Started(R"(<ITEM cmd="TRACK" file="a.wav" loop="1" volume="1"/>
        <ITEM cmd="TRACK" file="b.wav" loop="-1" volume="1"/>)");
    EXPECT_EQ(player->GetCurrentIndex(), 0);
    // One mix plays all 441 frames of the first track. The player is not the manager's own, so it
    // learns of the end only through its own update.
    MixAndUpdate(441);
    player->Update(0.01f);
    EXPECT_EQ(player->GetCurrentIndex(), 1);
    // Twenty steps are twenty passes of the second sound. The index stays at 1 because a negative
    // loop count has no last pass to wait for.
    for (int i = 0; i < 20; ++i) {
        MixAndUpdate(441);
        player->Update(0.01f);
    }
    EXPECT_EQ(player->GetCurrentIndex(), 1);
    EXPECT_TRUE(player->GetPalette()->IsPlaying(u"2_id"));
    player->Stop();
    player->Clear();
    player->Release();
}

TEST_F(MusicBlock, JumpsFindTheFirstItemOfTheirTrack) {
    WriteSound("a.wav", {{441, 0.5f}});
    WriteSound("b.wav", {{441, 0.5f}});
    CGMusicListPlayer* player = Started(R"(<ITEM cmd="DELAY" pause="0.001"/>
        <ITEM cmd="TRACK" track_id="t" file="a.wav" volume="1"/>
        <ITEM cmd="TRACK" track_id="t" file="b.wav" volume="1"/>
        <ITEM cmd="LOOP" track_id="t"/>)");
    // The delay of 0.001 s ends within this update, and the first track starts in the same call.
    player->Update(0.01f);
    EXPECT_EQ(player->GetCurrentIndex(), 1);
    MixAndUpdate(441);
    player->Update(0.01f);
    EXPECT_EQ(player->GetCurrentIndex(), 2);
    MixAndUpdate(441);
    // Two moves happen in one update: the track at index 2 has ended, and the jump at index 3 is
    // followed at once instead of taking an update of its own.
    player->Update(0.01f);
    EXPECT_EQ(player->GetCurrentIndex(), 1) << "the jump goes to the earlier of the two";
    player->Stop();
    player->Clear();
    player->Release();
}

TEST_F(MusicBlock, JumpsThatLeadOnlyToJumpsStopTheBlock) {
    const std::vector<std::string> blocks = {
        R"(<ITEM cmd="LOOP"/>)",
        R"(<ITEM cmd="LOOP" track_id="self"/>)",
        R"(<ITEM cmd="LOOP" track_id="b"/><ITEM cmd="LOOP" track_id="a"/>)",
        R"(<ITEM cmd="LOOP" track_id="a" /><ITEM cmd="LOOP" track_id="a"/><ITEM cmd="LOOP"/>)",
    };
    for (const std::string& items : blocks) {
        // Jumps are followed inside Start, so a block made only of jumps would never return from
        // here if the player did not give up. Having given up, it still counts as active and its
        // index still names one of its items.
        CGMusicListPlayer* player = Started(items);  // returns: no endless jumping
        EXPECT_TRUE(player->IsActive());
        player->Update(1.0f);
        EXPECT_LT(player->GetCurrentIndex(), player->GetItemCount()) << items;
        player->Clear();
        player->Release();
    }
    // The log gathers the messages of all four blocks, so this asks only that the text was
    // reported at least once.
    EXPECT_NE(m_Log.Text().find("lead to no track"), std::string::npos);

    // A jump to a track id that no item has stops the block on the jump.
    WriteSound("a.wav", {{441, 0.5f}});
    CGMusicListPlayer* player = Started(R"(<ITEM cmd="TRACK" file="a.wav" volume="1"/>
        <ITEM cmd="LOOP" track_id="nobody"/>)");
    MixAndUpdate(441);
    player->Update(0.01f);
    EXPECT_EQ(player->GetCurrentIndex(), 1);
    // The block stays on the jump for good, however much time passes. It neither skips the jump
    // nor goes back to the start.
    for (int i = 0; i < 5; ++i) player->Update(1.0f);
    EXPECT_EQ(player->GetCurrentIndex(), 1);
    player->Clear();
    player->Release();
}

TEST_F(MusicBlock, MissingSoundsStepOnAndTracksWithoutAFileWait) {
    CGMusicListPlayer* player = Started(R"(<ITEM cmd="TRACK" file="missing.wav"/>
        <ITEM cmd="TRACK" file=""/>
        <ITEM cmd="DELAY" pause="0"/>)");
    // Start leaves the block on the missing track; it is the next update that finds the sound not
    // playing and steps on.
    EXPECT_EQ(player->GetCurrentIndex(), 0);
    player->Update(0.01f);
    EXPECT_EQ(player->GetCurrentIndex(), 1) << "a sound that does not load never plays";
    for (int i = 0; i < 5; ++i) player->Update(0.01f);
    // The two cases differ by their palette entry. With an entry that does not play, the track
    // counts as ended; with an empty file name there is no entry to ask, so the block never gets
    // to the delay behind it.
    EXPECT_EQ(player->GetCurrentIndex(), 1) << "no entry: the block waits there";
    player->Clear();
    player->Release();
}

TEST_F(MusicBlock, PauseAndResumeKeepThePlace) {
    // One second of sound, so the short mixes before and after the pause cannot reach its end.
    WriteSound("a.wav", {{44100, 0.5f}});
    CGMusicListPlayer* player = Started(R"(<ITEM cmd="TRACK" file="a.wav" volume="1"/>)");
    MixAndUpdate(441);
    player->Pause();
    EXPECT_FALSE(player->IsActive());
    EXPECT_EQ(Peak(Mix(441)), 0.0f);
    // Were it not ignored, this update would add its ten seconds to the item's time.
    player->Update(10.0f);
    EXPECT_EQ(player->GetItemTime(), 0.0f) << "no updates while paused";
    player->Resume();
    // Sound is back at its full level right away, since the track has no fade time.
    EXPECT_NEAR(Mix(441)[100], 0.5f, 1e-3);
    player->Stop();
    player->Clear();
    player->Release();
}

TEST_F(MusicBlock, RecordsRoundTripThroughPlainAndScrambledFiles) {
    WriteSound("a.wav", {{441, 0.5f}});
    CGMusicListPlayer* player = Started(R"(<ITEM cmd="TRACK" track_id="a" file="a.wav" fade="0.5" volume="0.5"
        pan="0.25" loop="3"/><ITEM cmd="DELAY" pause="1.5"/><ITEM cmd="LOOP" track_id="a"/>)");
    // Saved in the stopped state, which is why the loaded player is expected to be inactive below.
    player->Stop();
    for (const bool scrambled : {false, true}) {
        RecordFile record(scrambled);
        ASSERT_TRUE(player->Save(&record.File()));
        auto* loaded = new CGMusicListPlayer();
        ASSERT_TRUE(loaded->Load(&record.Rewind(), m_pManager));
        EXPECT_EQ(Record_BytesLeft(record.File()), 0u);
        EXPECT_FALSE(loaded->IsActive());
        // The manager is no part of the record; it is handed to Load, and the loaded player keeps
        // that same one.
        EXPECT_EQ(loaded->GetManager(), m_pManager);
        ASSERT_EQ(loaded->GetItemCount(), 3);
        for (int32_t i = 0; i < 3; ++i) {
            const CGMusicItem* x = player->GetItem(i);
            const CGMusicItem* y = loaded->GetItem(i);
            EXPECT_EQ(x->m_nKind, y->m_nKind);
            EXPECT_EQ(Str(x->m_strTrackID), Str(y->m_strTrackID));
            EXPECT_EQ(Str(x->m_strPaletteID), Str(y->m_strPaletteID));
            EXPECT_EQ(Str(x->m_strFile), Str(y->m_strFile));
            EXPECT_EQ(x->m_nLoop, y->m_nLoop);
            EXPECT_EQ(x->m_fFade, y->m_fFade);
            EXPECT_EQ(x->m_fVolume, y->m_fVolume);
            EXPECT_EQ(x->m_fPan, y->m_fPan);
            EXPECT_EQ(x->m_fPause, y->m_fPause);
        }
        EXPECT_EQ(loaded->GetPalette()->GetCount(), 1);
        loaded->Clear();
        loaded->Release();
    }
    // Damaged records: a cut anywhere or a made-up item count fails.
    RecordFile record(false);
    ASSERT_TRUE(player->Save(&record.File()));
    const std::vector<uint8_t> bytes(record.File().GetData(), record.File().GetData() + record.File().GetSize(false));
    // Tries every third length from 0 up, which lands inside fields as well as between them and
    // keeps the number of loads down. Each failed player is still cleared and released.
    for (size_t cut = 0; cut < bytes.size(); cut += 3) {
        CGMemFile file(64, kReadWrite);
        FillFile(file, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        auto* loaded = new CGMusicListPlayer();
        EXPECT_FALSE(loaded->Load(&file, m_pManager)) << cut;
        loaded->Clear();
        loaded->Release();
    }
    std::vector<uint8_t> huge;
    PutInt(huge, 1);
    PutString(huge, "x");
    huge.push_back(1);
    PutInt(huge, 0);           // no palette
    // Claims 2147483647 items with just four bytes behind the count, so loading has to fail for
    // want of data.
    PutInt(huge, 0x7FFFFFFF);  // items
    PutInt(huge, 1);
    CGMemFile file(64, kReadWrite);
    FillFile(file, huge);
    auto* loaded = new CGMusicListPlayer();
    EXPECT_FALSE(loaded->Load(&file, m_pManager));
    loaded->Clear();
    loaded->Release();
    player->Clear();
    player->Release();
}

TEST_F(MusicBlock, TheManagerSwitchesBlocksAndTheOldOneFadesOut) {
    // The two levels tell where playback stands: the first 4000 frames are at 0.25 and the rest at
    // 0.75. After 5000 frames a restart would give 0.25 again, while going on gives 0.75.
    WriteSound("a.wav", {{4000, 0.25f}, {4000, 0.75f}});
    WriteSound("b.wav", {{20000, 0.5f}});
    WriteText("a.xml", Block(R"(<ITEM cmd="TRACK" file="a.wav" loop="-1" volume="1"/>)"));
    WriteText("b.xml", Block(R"(<ITEM cmd="TRACK" file="b.wav" fade="1" volume="1"/>)"));
    ASSERT_TRUE(m_pManager->PlayMusicList(u"a.xml"));
    EXPECT_TRUE(m_pManager->IsMusicPlaying());
    EXPECT_EQ(std::u16string(m_pManager->GetMusicListName()), u"a.xml");
    MixAndUpdate(5000);
    // The name is compared without regard to case. False here means that nothing new was started,
    // not that the music failed or stopped.
    EXPECT_FALSE(m_pManager->PlayMusicList(u"A.XML")) << "the same list";
    EXPECT_NEAR(Mix(10)[0], 0.75f, 1e-3) << "and not restarted";

    // Held without a reference and used only while the manager still keeps the player, first as
    // the current one and then as the previous one. Entries from FindByName, in contrast, have to
    // be released.
    CGMusicListPlayer* first = m_pManager->GetMusicPlayer();
    ASSERT_TRUE(m_pManager->PlayMusicList(u"b.xml"));
    EXPECT_EQ(m_pManager->GetPreviousMusicPlayer(), first);
    EXPECT_FALSE(first->IsActive());
    EXPECT_EQ(std::u16string(m_pManager->GetMusicListName()), u"b.xml");
    // 4410 frames are a tenth of the fade-in, so the new track is still rising when the music is
    // stopped.
    MixAndUpdate(4410);  // the new track fades in over 1 s

    m_pManager->StopMusic();
    // Stopping drops the previous block at once, while the current player stays with the manager
    // so that its track can fade out.
    EXPECT_EQ(m_pManager->GetPreviousMusicPlayer(), nullptr);
    EXPECT_FALSE(m_pManager->IsMusicPlaying());
    CGSoundCPI* track = m_pManager->GetMusicPlayer()->GetPalette()->FindByName(u"1_id");
    EXPECT_TRUE(track->GetSound()->IsFadingOut()) << "the block's track fades out";
    track->Release();
    // The name still matches, so the result is false as before, yet the block is started again. A
    // caller has to ask IsMusicPlaying to learn whether there is music.
    EXPECT_FALSE(m_pManager->PlayMusicList(u"b.xml"));
    EXPECT_TRUE(m_pManager->IsMusicPlaying()) << "a stopped block of the same list starts again";

    // A list that cannot be loaded still ends the current one: the b block becomes the previous
    // player, and no player or name takes its place.
    EXPECT_FALSE(m_pManager->PlayMusicList(u"missing.xml"));
    EXPECT_EQ(m_pManager->GetMusicPlayer(), nullptr);
    EXPECT_EQ(m_pManager->GetMusicListName(), nullptr);
    EXPECT_FALSE(m_pManager->IsMusicPlaying());
    EXPECT_NE(m_pManager->GetPreviousMusicPlayer(), nullptr);
    m_pManager->PausePlayers();
    EXPECT_EQ(m_pManager->GetPreviousMusicPlayer(), nullptr) << "pausing drops the fading block";
    EXPECT_FALSE(m_pManager->PlayMusicList(nullptr));
}

TEST(MusicBlockReflection, PropertiesAndTextOperations) {
    auto* player = new CGMusicListPlayer();
    ExpectEditParamsConformance(*player);
    EXPECT_EQ(player->GetPropertyCount(), 2);
    EXPECT_EQ(std::u16string(player->GetPropertyName(0)), u"CGMusicListPlayer");
    EXPECT_EQ(std::u16string(player->GetPropertyCaption(u"__CGMusicListPlayer")), u"__CGMusicListPlayer");
    EXPECT_EQ(player->GetTextBufferSize(), 4096);
    CGMemFile file(64, kReadWrite);
    // Succeeds while writing nothing, so a true result does not mean that there is text to read
    // back. An empty file would in turn be refused by LoadText.
    EXPECT_TRUE(player->WriteText(&file));
    EXPECT_EQ(file.GetSize(false), 0u) << "music blocks write no text";
    EXPECT_FALSE(player->SaveTextFile(nullptr, false));
    EXPECT_FALSE(player->IsSameList(u"x")) << "a list without a file name is no list";
    EXPECT_EQ(CGMusicListPlayer::LoadMusicList(nullptr, nullptr), nullptr);
    player->Release();
}

}  // namespace
}  // namespace KV3
