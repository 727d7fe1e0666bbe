#include "game/profiles/SavedGameFiles.h"

#include <string_view>

#include "foundation/GLog.h"
#include "game/profiles/CSavedLevelEntry.h"
#include "platform/os/FileSystem.h"

using namespace KV3;

namespace {

constexpr std::u16string_view kGamePrefix = u"profile_game";
constexpr std::u16string_view kIndexPrefix = u"profile_game_index";
constexpr std::u16string_view kHousePrefix = u"profile_game_spec_house";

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
