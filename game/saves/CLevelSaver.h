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
// exclusively), first stored in the profile as a pending name (written), so
// files of a save cut short are found and deleted by the next one. Only
// when all files are complete does the entry take the new names (only
// those whose files were written), the profile is written and then the
// previous files are deleted. On failure the new files are removed and the
// entry keeps its last good files. A file whose name the profile holds is
// never deleted.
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

    // The level (under its level name), its evidence level when there is
    // one, and the border window's block when a border control is given;
    // the GUI manager, when given, delivers its queued messages before the
    // border is asked for its state.
    bool SaveLevel(CUserProfile& profile, KV3::CGLevel& level, KV3::CGLevel* evidence, KV3::CGUIControl3* border,
                   KV3::CGUIManager3* gui);
    bool SaveHouse(CUserProfile& profile, KV3::CGLevel& house);

    SavedGameWriter& Writer() { return m_writer; }

private:
    bool WriteProfile() { return !m_writeProfile || m_writeProfile(); }
    void DeleteFile(const CUserProfile& profile, const KV3::CGString& name) const;
    bool ReservePending(CUserProfile& profile, const char16_t* level, bool evidence, bool border) const;
    void DeletePending(CUserProfile& profile) const;
    void DeleteReplaced(const CUserProfile& profile, const CSavedLevelEntry& from) const;

    SavedGameWriter m_writer;
    ProfileWriter m_writeProfile;
};
