#pragma once
#include <functional>
#include <string>

#include "game/saves/SavedGameWriter.h"

namespace KV3 {
class CGLevel;
class CGString;
class CGUIControl3;
class CGUIManager3;
}  // namespace KV3
class CUserProfile;
struct CSavedLevelEntry;

// The saved games of the current player: the played level with its
// evidence level and the border window's state, and the pet's house level.
//
// A save succeeds only when every file it makes was created and written
// whole. Each file takes a name no file of the folder had (created
// exclusively); a level's names are first stored in the profile as pending
// names (written), so files of a save cut short are found and deleted by
// the next one. Only when all files are complete does the entry take the
// new names (only those whose files were written), the profile is written
// (once for the level and the house together) and then the previous files
// are deleted. On failure the new files are removed and the
// entry keeps its last good files. A file whose name the profile holds is
// never deleted. While the profile holds the played level's progress for
// its file (CUserProfile::HoldLevelProgress), the write that takes a level
// save takes the progress the level was written with too.
class CLevelSaver {
public:
    using ProfileWriter = std::function<bool()>;

    CLevelSaver(const std::u16string& folder, ProfileWriter writeProfile)
        : m_writeProfile(std::move(writeProfile)) {
        m_writer.folder = folder;
    }

    // The entry of the level name in the list of the chapter being played
    // (names compared exactly), appended empty when there is none.
    static CSavedLevelEntry& FindSaveEntry(CUserProfile& profile, const char16_t* level);

    // What a level save writes: the level (under its level name), its
    // evidence level when there is one, and the border window's block when
    // a border control is given; the GUI manager, when given, delivers its
    // queued messages before the border is asked for its state.
    struct LevelParts {
        KV3::CGLevel* level = nullptr;
        KV3::CGLevel* evidence = nullptr;
        KV3::CGUIControl3* border = nullptr;
        KV3::CGUIManager3* gui = nullptr;
    };
    // Which of the two saves the profile took.
    struct Outcome {
        bool level = false;
        bool house = false;
    };

    // The level (when given; it stores its pending names in the profile
    // first) and the house level (when given) are written, then one profile
    // write takes every complete save at once.
    Outcome SaveGame(CUserProfile& profile, const LevelParts* level, KV3::CGLevel* house);
    bool SaveLevel(CUserProfile& profile, KV3::CGLevel& level, KV3::CGLevel* evidence, KV3::CGUIControl3* border,
                   KV3::CGUIManager3* gui) {
        const LevelParts parts{&level, evidence, border, gui};
        return SaveGame(profile, &parts, nullptr).level;
    }
    bool SaveHouse(CUserProfile& profile, KV3::CGLevel& house) { return SaveGame(profile, nullptr, &house).house; }

    SavedGameWriter& Writer() { return m_writer; }

private:
    bool WriteProfile() { return !m_writeProfile || m_writeProfile(); }
    void DeleteFile(const CUserProfile& profile, const KV3::CGString& name) const;
    bool ReservePending(CUserProfile& profile, const char16_t* level, bool evidence, bool border) const;
    void DeletePending(CUserProfile& profile) const;
    void DeleteReplaced(const CUserProfile& profile, const CSavedLevelEntry& from) const;
    // The level's files under the pending names; `made` takes their names
    // and the pending names are cleared. False when one was not written.
    bool WriteLevelFiles(CUserProfile& profile, const LevelParts& parts, CSavedLevelEntry& made);
    bool WriteHouseFile(const std::u16string& name, KV3::CGLevel& house);

    SavedGameWriter m_writer;
    ProfileWriter m_writeProfile;
};
