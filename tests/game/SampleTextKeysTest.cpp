// Every text key the sample game can put on the screen has a text in the
// sample's string table, read from the data the sample tools write: the
// captions and texts of every window file, the texts of the sample level's
// objects and its goals, the story book, the closing movie and the
// achievements the display announces. A key added to the data without its
// text shows up here by name. And every text the data shows for a fixed
// time stays as long as a slow reader needs for it, in every language; the
// sample's words agree with one another and with the goals they describe.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "foundation/CGDiskFile.h"
#include "foundation/CLangXmlParser.h"
#include "foundation/CStrLocTable.h"
#include "foundation/SearchFolders.h"
#include "game/achievements/CAchievements.h"
#include "game/play/CGameHooks.h"
#include "game/story/CGBook.h"
#include "gui/CGUIButtonBase3.h"
#include "gui/CGUIHidePanel3.h"
#include "gui/CGUICheckBox3.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIRangeCtrl3.h"
#include "gui/CGUIStaticText3.h"
#include "gui/CGUIWnd3.h"
#include "minigames/tilegrids/CGGameRottaBallsLevelObject.h"
#include "movie/CGMovie.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGTextMovieLayer.h"
#include "objects/CGTextBoxLevelObject.h"
#include "objects/CGTextStringLevelObject.h"
#include "scene/LevelObjectFlags.h"
#include "platform/os/Text.h"
#include "render/CGERenderer.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "tests/support/Counted.h"
#include "tests/support/RendererTest.h"
#include "tests/support/TempFolder.h"
#include "tools/gamedata/GameData.h"
#include "tools/sampleextras/SampleExtras.h"
#include "tools/samplehud/SampleHud.h"
#include "tools/samplelevel/SampleBonusPuzzles.h"
#include "tools/samplelevel/SampleBonusScene.h"
#include "tools/samplelevel/SampleHiddenObjectScene.h"
#include "tools/samplelevel/SampleLevel.h"
#include "tools/samplelevel/SampleLevelPlay.h"
#include "tools/samplescreens/SampleScreens.h"

namespace KV3::sampletextkeystest {
namespace {

using kv3test::Counted;

// Keys with where they were found, for the failure message.
using Keys = std::set<std::pair<std::u16string, std::string>>;

void AddKey(Keys& keys, const char16_t* key, const std::string& where) {
    if (key && *key) keys.insert({key, where});
}

void AddControlKeys(CGUIControl3& control, const std::string& where, Keys& keys) {
    const std::string here = where + "\\" + plat::Utf16ToUtf8(control.GetID());
    if (auto* text = dynamic_cast<CGUIStaticText3*>(&control)) AddKey(keys, text->m_strTextID.GetText(), here);
    CGUIStaticText3* caption = nullptr;
    if (auto* button = dynamic_cast<CGUIButtonBase3*>(&control)) caption = button->PeekStaticText();
    if (auto* box = dynamic_cast<CGUICheckBox3*>(&control)) caption = box->PeekStaticText();
    if (auto* slider = dynamic_cast<CGUIRangeCtrl3*>(&control)) caption = slider->PeekStaticText();
    if (caption) AddKey(keys, caption->m_strTextID.GetText(), here);
    for (int32_t i = 0; i < control.GetChildCount(); ++i) {
        Counted<CGUIControl3> child(control.GetChild(i));
        if (child) AddControlKeys(*child, where, keys);
    }
}

void AddObjectKeys(CGLevelObject& object, const std::string& where, Keys& keys) {
    const std::string here = where + " " + plat::Utf16ToUtf8(object.GetName());
    if (auto* line = dynamic_cast<CGTextStringLevelObject*>(&object)) AddKey(keys, line->m_strLocID.GetText(), here);
    if (auto* box = dynamic_cast<CGTextBoxLevelObject*>(&object)) AddKey(keys, box->m_strLocID.GetText(), here);
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        Counted<CGLevelObject> child(object.GetChild(i));
        if (child) AddObjectKeys(*child, where, keys);
    }
}

void AddFrameKeys(CGLevelFrame& frame, const std::string& where, Keys& keys) {
    const std::string here = where + "\\" + plat::Utf16ToUtf8(frame.GetName());
    for (int32_t i = 0; i < frame.GetChildCount(); ++i) {
        Counted<CGLevelObject> object(frame.GetChild(i));
        if (object) AddObjectKeys(*object, here, keys);
    }
    for (int32_t i = 0; i < frame.GetChildFrameCount(); ++i) {
        Counted<CGLevelFrame> child(frame.GetChildFrame(i));
        if (child) AddFrameKeys(*child, here, keys);
    }
}

class SampleTextKeys : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
        std::string error;
        ASSERT_TRUE(kv3tools::GameData_WriteTables(exe.Path(), error)) << error;
        ASSERT_TRUE(kv3tools::SampleScreens_WriteData(exe.Path(), error)) << error;
        ASSERT_TRUE(kv3tools::SampleHud_WriteData(exe.Path(), error)) << error;
        ASSERT_TRUE(kv3tools::SampleExtras_WriteData(exe.Path(), error)) << error;
        exe.MakeFolder("Common/data/levels");
        CGLevel* level = kv3tools::SampleLevel_Build(*renderer);
        ASSERT_TRUE(level->SaveToFile(exe.Sub16("Common/data/levels/sample.lvl").c_str(), nullptr, 0));
        level->CleanUp(nullptr);
        level->Release();
        ASSERT_TRUE(kv3tools::SampleLevelPlay_WriteEvidence(exe.Sub("Common/data")));
        ASSERT_TRUE(Dir_SetCurrent(exe.Sub16("Common/data").c_str(), true));
        gui->Init(nullptr, renderer.get());
        std::string stringsFile = kv3tools::kLanguageFolder;
        stringsFile.append("/strings.loc");
        ASSERT_TRUE(CStrLocTable::Load(exe.Sub16(stringsFile).c_str(), &strings, false));
    }
    void TearDown() override {
        gui->CleanUp();
        RendererTest::TearDown();
    }

    void AddWindowKeys(Keys& keys) {
        for (const auto& entry : std::filesystem::directory_iterator(exe.Sub("Common/data"))) {
            if (entry.path().extension() != ".wnd") continue;
            const std::string file = entry.path().filename().string();
            Counted<CGUIWnd3> window(gui->LoadWindow(plat::Utf8ToUtf16(file).c_str(), 0));
            ASSERT_NE(window.get(), nullptr) << file;
            AddControlKeys(*window, file, keys);
            gui->CloseWindow(window.get());
        }
    }

    void AddLevelKeys(const char* file, Keys& keys) {
        CGLevel* level = CGLevel::CreateFromPath(exe.Sub16(file).c_str(), nullptr, renderer.get(), nullptr);
        ASSERT_NE(level, nullptr) << file;
        AddFrameKeys(*level->PeekRootFrame(), file, keys);
        for (int32_t i = 0; i < level->GetTargetStringCount(); ++i) {
            Counted<CGTargetString> goal(level->GetTargetString(i));
            if (goal) AddKey(keys, goal->m_strID.GetText(), std::string(file) + " goal");
        }
        level->CleanUp(nullptr);
        level->Release();
    }

    static void AddStoryKeys(Keys& keys) {
        CGBook book;
        ASSERT_TRUE(book.Load());
        const auto title = [&keys](const CStrLocTable& attributes, const std::string& where) {
            AddKey(keys, attributes.GetString(u"title"), where);
        };
        title(book.GetAttributes(), "story.xml");
        for (int32_t c = 0; c < book.GetChapterCount(); ++c) {
            const std::string chapter = "story.xml chapter " + std::to_string(c);
            title(book.GetChapter(c).m_attributes, chapter);
            for (const auto& page : book.GetChapter(c).m_arrPages) {
                title(page->m_attributes, chapter);
                for (const auto& text : page->m_arrTexts) AddKey(keys, text->m_strText.c_str(), chapter);
            }
        }
    }

    void AddMovieKeys(const char16_t* file, Keys& keys) {
        Counted<CGMovie> movie(CGMovie::LoadFromFile(file, renderer.get(), nullptr, nullptr, nullptr, 0));
        ASSERT_NE(movie.get(), nullptr) << plat::Utf16ToUtf8(file);
        for (int32_t c = 0; c < movie->GetChunkCount(); ++c) {
            CGMovieChunk* chunk = movie->PeekChunk(c);
            for (int32_t i = 0; chunk && i < chunk->GetChildCount(); ++i) {
                Counted<CGMovieLayer> layer(chunk->GetChild(i));
                auto* text = dynamic_cast<CGTextMovieLayer*>(layer.get());
                for (int32_t k = 0; text && k < text->m_arrStrIDList.GetCount(); ++k) {
                    const CGString* key = text->m_arrStrIDList.GetAt(k);
                    if (key) AddKey(keys, key->GetText(), plat::Utf16ToUtf8(file));
                }
            }
        }
        movie->Clear();
    }

    // The keys without a text, with where each was found.
    std::string Missing(const Keys& keys) const {
        std::string missing;
        for (const auto& [key, where] : keys) {
            if (!strings.GetString(key.c_str())) missing += plat::Utf16ToUtf8(key) + " (" + where + ")\n";
        }
        return missing;
    }

    kv3test::TempFolder exe{"kv3textkeys"};
    Counted<CGUIManager3> gui{new CGUIManager3()};
    CStrLocTable strings;
};

TEST_F(SampleTextKeys, EveryKeyTheSampleShowsHasItsText) {
    Keys keys;
    AddWindowKeys(keys);
    AddLevelKeys("Common/data/levels/sample.lvl", keys);
    AddLevelKeys("Common/data/Evidences.dat", keys);
    AddStoryKeys(keys);
    for (const char16_t* movie : {u"Logo.vs", u"Intro.vs", kv3tools::kSampleEndMovie}) AddMovieKeys(movie, keys);
    // The display announces an achievement by its heading and text.
    for (int32_t i = 0; i < CAchievements::kCount; ++i) {
        const std::u16string name = CAchievements::GetNameAt(i);
        for (const char16_t* part : {u"_h", u"_f"}) AddKey(keys, (u"ach_" + name + part).c_str(), "achievement");
    }
    // The notices the game's code shows in the message box.
    AddKey(keys, CGameHooks::kSaveFailedText, "failed save");
    // The walk reaches the windows, the level and the movie at all.
    for (const char16_t* shown : {u"btn_caption_guide", u"guioptions_music", u"find_study_objects", u"letter_text",
                                  u"bonus_keys_goal", u"end_title", u"logo_text", u"intro_text", u"story_1_1"}) {
        EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [shown](const auto& k) { return k.first == shown; }))
            << plat::Utf16ToUtf8(shown);
    }
    EXPECT_EQ(Missing(keys), "");
}

// ---- Reading times ----

// The seconds a slow reader, at 150 words a minute, needs for the words of
// the text (runs of characters between spaces and line breaks).
float SlowReaderSeconds(const std::u16string& text) {
    int32_t words = 0;
    bool inWord = false;
    for (const char16_t c : text) {
        const bool gap = c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
        if (!gap && !inWord) ++words;
        inWord = !gap;
    }
    return static_cast<float>(words) * 60.0f / 150.0f;
}

// A language's strings, named by its folder.
struct LanguageStrings {
    std::string folder;
    Counted<CStrLocTable> strings{new CStrLocTable()};
};

// What shows for a fixed time and falls short, one line each.
class Shortfalls {
public:
    explicit Shortfalls(const std::vector<LanguageStrings>& languages) : m_languages(languages) {}
    // The texts of the keys are shown together for `seconds`.
    void Check(const std::string& what, const std::vector<std::u16string>& keys, float seconds) {
        ++checked;
        for (const LanguageStrings& language : m_languages) {
            std::u16string shown;
            for (const std::u16string& key : keys) {
                const char16_t* text = language.strings->GetString(key.c_str());
                shown += (text ? text : key) + u" ";
            }
            const float needed = SlowReaderSeconds(shown);
            if (seconds >= needed) continue;
            lines += what + " in " + language.folder + ": " + std::to_string(seconds) + " s, its words need " +
                     std::to_string(needed) + " s\n";
        }
    }
    std::string lines;
    int32_t checked = 0;

private:
    const std::vector<LanguageStrings>& m_languages;
};

// Every language "languages.xml" lists, with its string table.
std::vector<LanguageStrings> ReadLanguages(const kv3test::TempFolder& exe) {
    std::vector<LanguageStrings> languages;
    CGDiskFile file;
    Counted<CLangXmlParser> list(new CLangXmlParser());
    EXPECT_TRUE(file.Open(exe.Sub16("languages.xml").c_str(), GENERIC_READ, false) && list->Parse(&file));
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        Counted<CLang> language(list->GetAt(i));
        LanguageStrings& entry = languages.emplace_back();
        entry.folder = plat::Utf16ToUtf8(language->GetFolder().GetText());
        EXPECT_TRUE(CStrLocTable::Load(exe.Sub16(entry.folder + "/strings.loc").c_str(), entry.strings.get(), false))
            << entry.folder;
    }
    EXPECT_FALSE(languages.empty());
    return languages;
}

// Text messages of the level that complete on their own once their delay
// is over (AutoLogic among their flags), so its rules put them away: the
// others wait for a click.
void CheckTimedMessages(CGLevelFrame& frame, Shortfalls& shortfalls) {
    for (int32_t i = 0; i < frame.GetChildCount(); ++i) {
        Counted<CGLevelObject> object(frame.GetChild(i));
        auto* box = dynamic_cast<CGTextBoxLevelObject*>(object.get());
        if (!box || !(box->m_nAvailableFlags & EGLevObjFlags_AutoLogic)) continue;
        shortfalls.Check("the message " + plat::Utf16ToUtf8(box->GetName()), {box->m_strLocID.GetText()},
                         box->m_fDelayComplete);
    }
    for (int32_t i = 0; i < frame.GetChildFrameCount(); ++i) {
        Counted<CGLevelFrame> child(frame.GetChildFrame(i));
        if (child) CheckTimedMessages(*child, shortfalls);
    }
}

TEST_F(SampleTextKeys, EveryTextShownForAFixedTimeStaysAsLongAsASlowReaderNeeds) {
    const std::vector<LanguageStrings> languages = ReadLanguages(exe);
    Shortfalls shortfalls(languages);
    // The movies: each chunk shows its texts together all through it.
    for (const char16_t* file : {u"Logo.vs", u"Intro.vs", kv3tools::kSampleEndMovie}) {
        Counted<CGMovie> movie(CGMovie::LoadFromFile(file, renderer.get(), nullptr, nullptr, nullptr, 0));
        ASSERT_NE(movie.get(), nullptr) << plat::Utf16ToUtf8(file);
        for (int32_t c = 0; c < movie->GetChunkCount(); ++c) {
            CGMovieChunk* chunk = movie->PeekChunk(c);
            std::vector<std::u16string> keys;
            for (int32_t i = 0; chunk && i < chunk->GetChildCount(); ++i) {
                Counted<CGMovieLayer> layer(chunk->GetChild(i));
                auto* text = dynamic_cast<CGTextMovieLayer*>(layer.get());
                for (int32_t k = 0; text && k < text->m_arrStrIDList.GetCount(); ++k) {
                    keys.emplace_back(text->m_arrStrIDList.GetAt(k)->GetText());
                }
            }
            if (!keys.empty()) {
                shortfalls.Check(plat::Utf16ToUtf8(file) + " chunk " + std::to_string(c), keys,
                                 chunk->ComputeDuration());
            }
        }
        movie->Clear();
    }
    // The level's messages that go on their own.
    CGLevel* level = CGLevel::CreateFromPath(exe.Sub16("Common/data/levels/sample.lvl").c_str(), nullptr,
                                             renderer.get(), nullptr);
    ASSERT_NE(level, nullptr);
    CheckTimedMessages(*level->PeekRootFrame(), shortfalls);
    level->CleanUp(nullptr);
    level->Release();
    // The display's achievement panels, for every achievement: the pop-up's
    // caption over the heading, the big panel's heading over its text.
    Counted<CGUIWnd3> border(gui->LoadWindow(u"wnd_border.wnd", 0));
    ASSERT_NE(border.get(), nullptr);
    const auto stay = [&border](const char16_t* panel) {
        Counted<CGUIControl3> found(border->FindChild(panel));
        auto* hide = dynamic_cast<CGUIHidePanel3*>(found.get());
        EXPECT_NE(hide, nullptr) << plat::Utf16ToUtf8(panel);
        return hide ? hide->m_fShowDelay : 0.0f;
    };
    const float popup = stay(u"hidepanel_achievements");
    const float big = stay(u"hidepanel_big_achievements");
    for (int32_t i = 0; i < CAchievements::kCount; ++i) {
        const std::u16string stem = u"ach_" + std::u16string(CAchievements::GetNameAt(i));
        shortfalls.Check("the pop-up of " + plat::Utf16ToUtf8(stem), {u"ach_popup_caption", stem + u"_h"}, popup);
        shortfalls.Check("the big panel of " + plat::Utf16ToUtf8(stem), {stem + u"_h", stem + u"_f"}, big);
    }
    gui->CloseWindow(border.get());
    EXPECT_GE(shortfalls.checked, 2 * CAchievements::kCount + 4) << "the walk reaches the movies' texts";
    EXPECT_EQ(shortfalls.lines, "");
}

// ---- Agreement ----

std::u16string Lowered(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

// The keys of a table file in the order written, read line by line as the
// file holds them (the table reader keeps the last of equal keys).
std::vector<std::u16string> KeysAsWritten(const std::vector<uint8_t>& bytes) {
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
    std::vector<std::u16string> keys;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(u"\r\n", start);
        if (end == std::u16string::npos) end = text.size();
        const std::u16string line = text.substr(start, end - start);
        keys.push_back(line.substr(0, line.find(u'=')));
        start = end + 2;
    }
    return keys;
}

// The sample's words agree: a language's table gives each key one text (a
// second line would replace the first where the tools meant two texts), and
// the story book and the walkthrough name the things to find as the
// study's list does.
TEST_F(SampleTextKeys, TheSamplesWordsAgree) {
    const std::vector<LanguageStrings> languages = ReadLanguages(exe);
    Keys storyKeys;
    AddStoryKeys(storyKeys);
    const std::vector<uint8_t> guideBytes = exe.ReadBytes("Common/data/guide.xml");
    std::u16string guide;
    for (size_t i = 2; i + 1 < guideBytes.size(); i += 2) {
        guide.push_back(static_cast<char16_t>(guideBytes[i] | guideBytes[i + 1] << 8));
    }
    guide = Lowered(guide);
    for (const LanguageStrings& language : languages) {
        SCOPED_TRACE(language.folder);
        std::set<std::u16string> seen;
        std::string twice;
        for (const std::u16string& key : KeysAsWritten(exe.ReadBytes(language.folder + "/strings.loc"))) {
            if (!seen.insert(key).second) twice += plat::Utf16ToUtf8(key) + "\n";
        }
        EXPECT_EQ(twice, "") << "keys written twice";
        std::u16string story;
        for (const auto& [key, where] : storyKeys) {
            const char16_t* text = language.strings->GetString(key.c_str());
            story += Lowered(text ? text : key) + u"\n";
        }
        for (const char16_t* object : kv3tools::kSampleHiddenObjects) {
            std::u16string line(object);
            line.replace(line.rfind(u'_'), std::u16string::npos, u"_i");
            const char16_t* name = language.strings->GetString(line.c_str());
            ASSERT_NE(name, nullptr) << plat::Utf16ToUtf8(line);
            EXPECT_NE(story.find(Lowered(name)), std::u16string::npos)
                << "the story book names \"" << plat::Utf16ToUtf8(name) << "\" as the list does";
            // The walkthrough is written in the default language.
            if (language.folder == kv3tools::kLanguageFolder) {
                EXPECT_NE(guide.find(Lowered(name)), std::u16string::npos)
                    << "the walkthrough names \"" << plat::Utf16ToUtf8(name) << "\" as the list does";
            }
        }
    }
}

// The ball puzzle's goal says what its solved board is: stripes of whole
// rows, the colour of each band named from the top down (a colour's name is
// its strongest channel).
TEST_F(SampleTextKeys, TheBallPuzzlesGoalNamesItsStripesFromTheTopDown) {
    CGLevel* level = CGLevel::CreateFromPath(exe.Sub16("Common/data/levels/sample.lvl").c_str(), nullptr,
                                             renderer.get(), nullptr);
    ASSERT_NE(level, nullptr);
    std::vector<int32_t> bands;
    std::string mixed;
    {
        Counted<CGLevelFrame> bonus(level->FindFrame(kv3tools::kSampleBonusFrame));
        Counted<CGLevelObject> object(bonus ? bonus->FindChildByName(kv3tools::kSampleBonusBalls) : nullptr);
        const auto* balls = dynamic_cast<const CGGameRottaBallsLevelObject*>(object.get());
        EXPECT_NE(balls, nullptr);
        const int32_t n = balls ? balls->GetCenterRowCount() : 0;
        for (int32_t row = 0; row < n; ++row) {
            std::set<int32_t> colours;
            for (int32_t column = 0; column < n; ++column) {
                const auto& slot = balls->m_arrSlots[static_cast<size_t>(balls->PlaceIndex(row, column))];
                if (slot.m_blOnBoard) colours.insert(slot.m_nSolved);
            }
            if (colours.size() != 1) mixed += "row " + std::to_string(row) + " ";
            if (colours.size() == 1 && (bands.empty() || bands.back() != *colours.begin())) {
                bands.push_back(*colours.begin());
            }
        }
    }
    level->CleanUp(nullptr);
    level->Release();
    ASSERT_EQ(mixed, "") << "rows of more than one colour";
    ASSERT_EQ(bands.size(), 3u);
    const auto name = [](int32_t entry) -> std::u16string {
        const uint32_t colour = kv3tools::kSampleBonusBallColours[entry];
        const uint32_t red = colour >> 16 & 0xFFu, green = colour >> 8 & 0xFFu, blue = colour & 0xFFu;
        if (red > green && red > blue) return u"red";
        return green > blue ? u"green" : u"blue";
    };
    const char16_t* text = strings.GetString(u"bonus_balls_goal");
    ASSERT_NE(text, nullptr);
    const std::u16string goal = Lowered(text);
    size_t at = goal.find(u"stripes");
    EXPECT_NE(at, std::u16string::npos) << plat::Utf16ToUtf8(goal);
    for (int32_t band : bands) {
        at = goal.find(name(band), at == std::u16string::npos ? 0 : at);
        EXPECT_NE(at, std::u16string::npos) << plat::Utf16ToUtf8(name(band)) << " in its place in \""
                                            << plat::Utf16ToUtf8(goal) << "\"";
    }
}

}  // namespace
}  // namespace KV3::sampletextkeystest
