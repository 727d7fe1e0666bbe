// The game's own records: the player's profile (its fields after the CRC
// word), the story-book progress block and the story book's document. The
// first byte chooses the reader.
#include <string>

#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"
#include "game/profiles/CUserProfile.h"
#include "game/story/CGBook.h"
#include "game/story/CGBookProgress.h"

namespace KV3::fuzz {
namespace {

// The last entry is the count handed to TakeChoice, so a new kind goes before it and needs its own
// branch in ReadGameRecords, where whatever is neither story nor profile is read as book progress.
enum GameRecordKind : uint8_t { kProfile, kBookProgress, kStory, kGameRecordKinds };

bool ReadStory(const uint8_t* data, size_t size) {
    // Two bytes make one UTF-16 unit, low byte first: 41 00 becomes u'A'. An odd last byte is
    // dropped, so five bytes give two units.
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    CGBook book;
    book.Parse(text);
    // Turning every page walks what the scan built.
    CGBookProgress progress;
    // The chapter count comes from the parse, so the progress can only be sized after it.
    progress.ResetUnlocked(book.GetChapterCount());
    book.ApplyProgress(progress);
    // The cap bounds the run however many pages the input declares.
    for (int i = 0; i < 256 && book.CanGoForward(); ++i) book.NextPage();
    return book.GetChapterCount() > 0;
}

bool ReadGameRecords(const uint8_t* data, size_t size) {
    const uint32_t choice = TakeChoice(data, size, kGameRecordKinds);
    // The story is decoded from the raw bytes, so it branches off before the input is wrapped as a
    // file.
    if (choice == kStory) return ReadStory(data, size);
    FuzzInputFile file(data, size);
    if (choice == kProfile) {
        CUserProfile profile;
        return profile.ReadFields(*file.get());
    }
    CGBookProgress progress;
    return progress.Read(*file.get());
}

void WriteGameRecordSeeds(Seeds& seeds) {
    CUserProfile profile;
    profile.m_strName.Assign(u"Ann");
    // The bytes are taken here, so the fields filled in below reach only the second profile seed.
    seeds.push_back(WithChoice(kProfile, WrittenBytes([&profile](CGFile& file) { profile.WriteFields(file); })));
    profile.m_arrAchievementQueue.push_back({4, 1.5f});
    profile.m_arrSavesMain.emplace_back();
    profile.m_arrSavesMain.back().m_strStateFile.Assign(u"profile_game_1_lvl");
    profile.m_strHouseFile.Assign(u"profile_game_spec_house_1_.dat");
    profile.m_bSearchRunning = true;
    profile.m_strSearchScene.Assign(u"Root\\Study\\");
    profile.m_arrSearchesLeft.push_back({CGString(u"Root\\Attic\\"), true, 3, 12.5f});
    profile.m_arrSearchesSolved.push_back(CGString(u"Root\\Hall\\"));
    profile.m_strGameScene.Assign(u"Root\\Desk\\");
    profile.m_fGameTime = 30.0f;
    profile.m_arrGamesLeft.push_back({CGString(u"Root\\Safe\\"), true, 8.0f});
    seeds.push_back(WithChoice(kProfile, WrittenBytes([&profile](CGFile& file) { profile.WriteFields(file); })));
    CGBookProgress progress;
    progress.m_arrUnlocked = {3, 1};
    seeds.push_back(WithChoice(kBookProgress, WrittenBytes([&progress](CGFile& file) { progress.Write(file); })));
    // The quoted attribute holds a '>', which must not be taken for the end of the PAGE tag.
    const std::u16string story =
        u"<STORY a=\"1\"><CHAPTER><PAGE p=\"x>y\"><TEXT ctrl_id=\"t\">one</TEXT></PAGE></CHAPTER></STORY>";
    seeds.push_back(WithChoice(kStory, WrittenBytes([&story](CGFile& file) { file.WriteText(story.c_str(), false); })));
}

}  // namespace

FuzzTarget GameRecordsTarget() { return {"game_records", ReadGameRecords, WriteGameRecordSeeds}; }

}  // namespace KV3::fuzz
