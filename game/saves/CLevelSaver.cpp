#include "game/saves/CLevelSaver.h"

#include <chrono>
#include <memory>

#include "foundation/GLog.h"
#include "game/profiles/CUserProfile.h"
#include "game/profiles/SavedGameFiles.h"
#include "gui/CGUIManager3.h"
#include "scene/CGLevel.h"

using namespace KV3;

namespace {

class Stopwatch {
public:
    double Seconds() const {
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - m_start;
        return took.count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

}  // namespace

CSavedLevelEntry& CLevelSaver::FindSaveEntry(CUserProfile& profile, const char16_t* level) {
    std::vector<CSavedLevelEntry>& list = profile.m_bBonusChapter ? profile.m_arrSavesBonus : profile.m_arrSavesMain;
    const std::u16string_view name(level ? level : u"");
    for (CSavedLevelEntry& entry : list) {
        if (std::u16string_view(entry.m_strLevel.GetText()) == name) return entry;
    }
    CSavedLevelEntry& added = list.emplace_back();
    added.m_strLevel.Assign(level ? level : u"");
    return added;
}

void CLevelSaver::DeleteFile(const CUserProfile& profile, const CGString& name) const {
    SavedGameFile_DeleteUnheld(m_writer.folder, profile, name.GetText());
}

// New pending names for the files this save writes, each file created
// empty; false when one cannot be made (the others are gone again).
bool CLevelSaver::ReservePending(CUserProfile& profile, const char16_t* level, bool evidence, bool border) const {
    const struct {
        CGString* pending;
        bool wanted;
        const char16_t* prefix;
        const char16_t* suffix;
    } files[] = {{&profile.m_strPendingState, true, u"profile_game", u""},
                 {&profile.m_strPendingEvidence, evidence, u"profile_game_evid", u""},
                 {&profile.m_strPendingBorder, border, u"profile_game_index", u".gid"}};
    for (const auto& file : files) {
        if (!file.wanted) continue;
        const std::u16string name = m_writer.ReserveName(file.prefix, level, file.suffix);
        if (name.empty()) {
            DeletePending(profile);
            return false;
        }
        file.pending->Assign(name.c_str());
    }
    return true;
}

// The files of the pending names go (names the profile still holds stay)
// and the names are cleared.
void CLevelSaver::DeletePending(CUserProfile& profile) const {
    for (CGString* pending : {&profile.m_strPendingState, &profile.m_strPendingEvidence, &profile.m_strPendingBorder}) {
        DeleteFile(profile, *pending);
        pending->Assign(u"");
    }
}

bool CLevelSaver::WriteLevelFiles(CUserProfile& profile, const LevelParts& parts, CSavedLevelEntry& made) {
    Stopwatch sceneTime;
    bool saved = m_writer.WriteLevel(profile.m_strPendingState.GetText(), *parts.level);
    GLog_Write(nullptr, u"\n Save level time = %f\n\n", sceneTime.Seconds());
    if (parts.evidence) {
        Stopwatch evidenceTime;
        saved = m_writer.WriteLevel(profile.m_strPendingEvidence.GetText(), *parts.evidence) && saved;
        GLog_Write(nullptr, u"\n Save level evidences time = %f\n\n", evidenceTime.Seconds());
    }
    if (parts.gui) parts.gui->FlushMessageQueues();
    if (parts.border) saved = m_writer.WriteControlBlock(profile.m_strPendingBorder.GetText(), *parts.border) && saved;

    made.m_strStateFile = profile.m_strPendingState;
    if (parts.evidence) made.m_strEvidenceFile = profile.m_strPendingEvidence;
    if (parts.border) made.m_strBorderFile = profile.m_strPendingBorder;
    for (CGString* pending : {&profile.m_strPendingState, &profile.m_strPendingEvidence, &profile.m_strPendingBorder}) {
        pending->Assign(u"");
    }
    return saved;
}

bool CLevelSaver::WriteHouseFile(const std::u16string& name, CGLevel& house) {
    Stopwatch houseTime;
    const bool written = m_writer.WriteLevel(name.c_str(), house);
    GLog_Write(nullptr, u"\n Save level spec house time = %f\n\n", houseTime.Seconds());
    return written;
}

// One profile write takes both saves; when it fails neither is taken. The
// new files of a save not taken go, the entry and the disk keep the last
// good save; the previous files of a save taken go after the write.
CLevelSaver::Outcome CLevelSaver::SaveGame(CUserProfile& profile, const LevelParts* level, CGLevel* house) {
    CSavedLevelEntry* entry = nullptr;
    if (level) {
        const char16_t* name = level->level->GetLevelName();
        entry = &FindSaveEntry(profile, name);
        DeletePending(profile);
        if (!ReservePending(profile, name, level->evidence != nullptr, level->border != nullptr)) entry = nullptr;
    }
    CSavedLevelEntry made = entry ? *entry : CSavedLevelEntry{};
    bool levelWritten = false;
    // The level's progress as the level is written, for the profile to
    // record with the save.
    const std::shared_ptr<const CUserProfile> heldProgress = profile.GetHeldLevelProgress();
    std::shared_ptr<const CUserProfile> progress;
    if (entry) {
        WriteProfile();
        if (heldProgress) progress = profile.CopyLevelProgress();
        levelWritten = WriteLevelFiles(profile, *level, made);
    }
    const std::u16string houseName =
        house ? m_writer.ReserveName(u"profile_game_spec_house", u"", u".dat") : std::u16string();
    const bool houseWritten = !houseName.empty() && WriteHouseFile(houseName, *house);

    const CSavedLevelEntry previous = entry ? *entry : CSavedLevelEntry{};
    const CGString previousHouse = profile.m_strHouseFile;
    if (levelWritten) {
        *entry = made;
        if (progress) profile.HoldLevelProgress(progress);
    }
    if (houseWritten) profile.m_strHouseFile.Assign(houseName.c_str());
    const bool committed = (levelWritten || houseWritten) && WriteProfile();
    if (!committed) {
        if (entry) *entry = previous;
        profile.m_strHouseFile = previousHouse;
        profile.HoldLevelProgress(heldProgress);
    }
    const Outcome taken{committed && levelWritten, committed && houseWritten};
    if (entry) DeleteReplaced(profile, taken.level ? previous : made);
    if (!houseName.empty()) DeleteFile(profile, taken.house ? previousHouse : CGString(houseName.c_str()));
    // The pending names leave the disk with the commit, else with this write.
    if (entry && !committed) WriteProfile();
    return taken;
}

// The files of `from` that the profile no longer holds.
void CLevelSaver::DeleteReplaced(const CUserProfile& profile, const CSavedLevelEntry& from) const {
    for (const CGString* name : {&from.m_strStateFile, &from.m_strEvidenceFile, &from.m_strBorderFile}) {
        DeleteFile(profile, *name);
    }
}
