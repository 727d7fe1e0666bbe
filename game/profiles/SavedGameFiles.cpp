#include "game/profiles/SavedGameFiles.h"

#include <string_view>

#include "foundation/GLog.h"
#include "game/profiles/CSavedLevelEntry.h"
#include "game/profiles/CUserProfile.h"
#include "platform/os/FileSystem.h"

using namespace KV3;

namespace {

constexpr std::u16string_view kGamePrefix = u"profile_game";
constexpr std::u16string_view kIndexPrefix = u"profile_game_index";
constexpr std::u16string_view kHousePrefix = u"profile_game_spec_house";
constexpr std::u16string_view kAsidePrefix = u"damaged_";

bool IsPlainName(std::u16string_view name) {
    if (name.find(u'/') != std::u16string_view::npos || name.find(u'\\') != std::u16string_view::npos) return false;
    if (name.find(u':') != std::u16string_view::npos) return false;
    return name != u"." && name != u"..";
}

bool HasFamilyShape(std::u16string_view name) {
    if (name.starts_with(kIndexPrefix)) return name.ends_with(u".gid");
    if (name.starts_with(kHousePrefix)) return name.ends_with(u".dat");
    return name.starts_with(kGamePrefix);
}

}  // namespace

bool SavedGameFile_IsDeletable(const char16_t* name) {
    if (!name || !*name) return false;
    const std::u16string_view view(name);
    return IsPlainName(view) && HasFamilyShape(view);
}

bool SavedGameFile_Delete(const std::u16string& userFolder, const char16_t* name) {
    if (!name || !*name) return false;
    if (userFolder.empty() || !SavedGameFile_IsDeletable(name)) {
        GLog_Write(nullptr, u"SavedGameFile_Delete: skipped \"%s\": not a saved-game file of the user folder\n", name);
        return false;
    }
    return plat::RemoveFile(plat::ResolvePath(userFolder, name));
}

void SavedGameFile_DeleteEntry(const std::u16string& userFolder, const CSavedLevelEntry& entry) {
    SavedGameFile_Delete(userFolder, entry.m_strStateFile.GetText());
    SavedGameFile_Delete(userFolder, entry.m_strBorderFile.GetText());
    SavedGameFile_Delete(userFolder, entry.m_strEvidenceFile.GetText());
}

std::u16string SavedGameFile_FoldedName(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return folded;
}

std::set<std::u16string> SavedGameFile_NamesOf(const CUserProfile& profile, bool pending) {
    std::set<std::u16string> names;
    auto add = [&names](const CGString& name) {
        if (name.IsNotEmpty()) names.insert(SavedGameFile_FoldedName(name.GetText()));
    };
    for (const auto* list : {&profile.m_arrSavesMain, &profile.m_arrSavesBonus}) {
        for (const CSavedLevelEntry& entry : *list) {
            for (const CGString* name : {&entry.m_strStateFile, &entry.m_strBorderFile, &entry.m_strEvidenceFile}) {
                add(*name);
            }
        }
    }
    add(profile.m_strHouseFile);
    if (!pending) return names;
    for (const CGString* name :
         {&profile.m_strPendingState, &profile.m_strPendingEvidence, &profile.m_strPendingBorder}) {
        add(*name);
    }
    return names;
}

bool SavedGameFile_DeleteUnheld(const std::u16string& userFolder, const CUserProfile& profile, const char16_t* name) {
    if (!name || !*name || SavedGameFile_NamesOf(profile, false).contains(SavedGameFile_FoldedName(name))) return false;
    return SavedGameFile_Delete(userFolder, name);
}

bool SavedGameFile_SetAside(const std::u16string& userFolder, const char16_t* name) {
    return SavedGameFile_IsDeletable(name) && SavedGameFile_SetAsideAny(userFolder, name, u"Saved game");
}

bool SavedGameFile_SetAsideAny(const std::u16string& userFolder, const char16_t* name, const char16_t* what) {
    if (userFolder.empty() || !name || !*name || !IsPlainName(name)) return false;
    const std::u16string aside = std::u16string(kAsidePrefix) + name;
    const bool moved =
        plat::RenameFile(plat::ResolvePath(userFolder, name), plat::ResolvePath(userFolder, aside.c_str()));
    if (moved) {
        GLog_Write(nullptr, u"%s: \"%s\" does not load; kept as \"%s\"\n", what, name, aside.c_str());
    } else {
        GLog_Write(nullptr, u"%s: \"%s\" does not load and cannot be kept aside\n", what, name);
    }
    return moved;
}

bool SavedGameFile_IsAside(std::u16string_view name) { return name.starts_with(kAsidePrefix); }
