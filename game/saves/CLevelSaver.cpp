#include "game/saves/CLevelSaver.h"

#include <chrono>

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

bool CLevelSaver::SaveLevel(CUserProfile& profile, CGLevel& level, CGLevel* evidence, CGUIControl3* border,
                            CGUIManager3* gui) {
    CSavedLevelEntry& entry = FindSaveEntry(profile, level.GetLevelName());
    DeletePending(profile);
    if (!ReservePending(profile, level.GetLevelName(), evidence != nullptr, border != nullptr)) return false;
    WriteProfile();

    Stopwatch sceneTime;
    bool saved = m_writer.WriteLevel(profile.m_strPendingState.GetText(), level);
    GLog_Write(nullptr, u"\n Save level time = %f\n\n", sceneTime.Seconds());
    if (evidence) {
        Stopwatch evidenceTime;
        saved = m_writer.WriteLevel(profile.m_strPendingEvidence.GetText(), *evidence) && saved;
        GLog_Write(nullptr, u"\n Save level evidences time = %f\n\n", evidenceTime.Seconds());
    }
    if (gui) gui->FlushMessageQueues();
    if (border) saved = m_writer.WriteControlBlock(profile.m_strPendingBorder.GetText(), *border) && saved;

    CSavedLevelEntry made;
    made.m_strStateFile = profile.m_strPendingState;
    made.m_strEvidenceFile = evidence ? profile.m_strPendingEvidence : entry.m_strEvidenceFile;
    made.m_strBorderFile = border ? profile.m_strPendingBorder : entry.m_strBorderFile;
    for (CGString* pending : {&profile.m_strPendingState, &profile.m_strPendingEvidence, &profile.m_strPendingBorder}) {
        pending->Assign(u"");
    }
    const CSavedLevelEntry previous = entry;
    if (saved) {
        entry.m_strStateFile = made.m_strStateFile;
        entry.m_strEvidenceFile = made.m_strEvidenceFile;
        entry.m_strBorderFile = made.m_strBorderFile;
        if (WriteProfile()) {
            DeleteReplaced(profile, previous);
            return true;
        }
        entry = previous;
    }
    // The new files go; the entry and the disk keep the last good save.
    DeleteReplaced(profile, made);
    WriteProfile();
    return false;
}

// The files of `from` that the profile no longer holds.
void CLevelSaver::DeleteReplaced(const CUserProfile& profile, const CSavedLevelEntry& from) const {
    for (const CGString* name : {&from.m_strStateFile, &from.m_strEvidenceFile, &from.m_strBorderFile}) {
        DeleteFile(profile, *name);
    }
}

// The house file is replaced only once the profile names the new one; the
// file the profile names is never deleted.
bool CLevelSaver::SaveHouse(CUserProfile& profile, CGLevel& house) {
    const std::u16string name = m_writer.ReserveName(u"profile_game_spec_house", u"", u".dat");
    if (name.empty()) return false;
    Stopwatch houseTime;
    const bool written = m_writer.WriteLevel(name.c_str(), house);
    GLog_Write(nullptr, u"\n Save level spec house time = %f\n\n", houseTime.Seconds());
    CGString made(name.c_str());
    const CGString previous = profile.m_strHouseFile;
    if (written) {
        profile.m_strHouseFile = made;
        if (WriteProfile()) {
            DeleteFile(profile, previous);
            return true;
        }
        profile.m_strHouseFile = previous;
    }
    DeleteFile(profile, made);
    return false;
}
