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

bool SameName(const CGString& a, const CGString& b) {
    return std::u16string_view(a.GetText()) == std::u16string_view(b.GetText());
}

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

void CLevelSaver::DeleteFile(const CGString& name) const { SavedGameFile_Delete(m_writer.folder, name.GetText()); }

bool CLevelSaver::SaveLevel(CUserProfile& profile, CGLevel& level, CGLevel* evidence, CGUIControl3* border,
                            CGUIManager3* gui) {
    CSavedLevelEntry& entry = FindSaveEntry(profile, level.GetLevelName());
    for (CGString* pending : {&profile.m_strPendingState, &profile.m_strPendingEvidence, &profile.m_strPendingBorder}) {
        DeleteFile(*pending);
        pending->Assign(u"");
    }
    const char16_t* name = level.GetLevelName();
    profile.m_strPendingState.Assign(SavedGame_NewName(u"profile_game", name, u"").c_str());
    profile.m_strPendingEvidence.Assign(SavedGame_NewName(u"profile_game_evid", name, u"").c_str());
    profile.m_strPendingBorder.Assign(SavedGame_NewName(u"profile_game_index", name, u".gid").c_str());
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
            DeleteReplaced(previous, made);
            return true;
        }
        entry = previous;
    }
    // The new files go; the entry and the disk keep the last good save.
    DeleteReplaced(made, previous);
    WriteProfile();
    return false;
}

// The files of `from` that `to` does not name.
void CLevelSaver::DeleteReplaced(const CSavedLevelEntry& from, const CSavedLevelEntry& to) const {
    for (const auto field : {&CSavedLevelEntry::m_strStateFile, &CSavedLevelEntry::m_strEvidenceFile,
                             &CSavedLevelEntry::m_strBorderFile}) {
        if (!SameName(from.*field, to.*field)) DeleteFile(from.*field);
    }
}

bool CLevelSaver::SaveHouse(CUserProfile& profile, CGLevel& house) {
    const std::u16string name = SavedGame_NewName(u"profile_game_spec_house", u"", u".dat");
    Stopwatch houseTime;
    const bool written = m_writer.WriteLevel(name.c_str(), house);
    GLog_Write(nullptr, u"\n Save level spec house time = %f\n\n", houseTime.Seconds());
    if (!written) return false;
    const CGString previous = profile.m_strHouseFile;
    profile.m_strHouseFile.Assign(name.c_str());
    if (WriteProfile()) {
        DeleteFile(previous);
        return true;
    }
    profile.m_strHouseFile = previous;
    SavedGameFile_Delete(m_writer.folder, name.c_str());
    return false;
}
