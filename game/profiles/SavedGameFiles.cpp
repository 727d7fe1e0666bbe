/*
 * Deletes, renames and dates the files a profile names, judging each by its name alone and not by
 * its content. Every removal ends in SavedGameFile_Delete, which checks the name's shape before
 * joining it to the folder; SavedGameFile_DeleteUnheld first looks the name up in the folded set
 * built by SavedGameFile_NamesOf. Setting a file aside renames it under a prefix outside the save
 * families, so the deleting functions then refuse it. Nothing is remembered between calls.
 */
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
// Longest first, so a family's own prefix wins over "profile_game".
constexpr std::u16string_view kStampedPrefixes[] = {kHousePrefix, kIndexPrefix, u"profile_game_evid", kGamePrefix,
                                                    u"Profile"};
// The stamp's fields: the random part, the local time, the seconds.
constexpr size_t kStampFields = 3;
// More digits than any field of a stamp has.
constexpr size_t kMaxFieldDigits = 18;

// The colon is refused because a drive-qualified name such as "C:x" has no separator yet leaves
// the folder. An empty name passes, so callers test for that first.
bool IsPlainName(std::u16string_view name) {
    if (name.find(u'/') != std::u16string_view::npos || name.find(u'\\') != std::u16string_view::npos) return false;
    if (name.find(u':') != std::u16string_view::npos) return false;
    return name != u"." && name != u"..";
}

// Both longer prefixes also begin with "profile_game", so they must be tested first:
// "profile_game_index_1.dat" is refused by its own rule and never reaches the general one. Case
// counts here.
bool HasFamilyShape(std::u16string_view name) {
    if (name.starts_with(kIndexPrefix)) return name.ends_with(u".gid");
    if (name.starts_with(kHousePrefix)) return name.ends_with(u".dat");
    return name.starts_with(kGamePrefix);
}

// The "_"-led number at `at` (digits, the last field may be negative) that
// ends at "_", "." or the name's end; the index after it, or npos.
size_t ReadStampField(std::u16string_view name, size_t at, int64_t& value) {
    // The returned index is where the next field's "_" must stand, so it can be passed straight
    // back in: "_12_5" read at 0 gives 12 and returns 3.
    if (at >= name.size() || name[at] != u'_') return std::u16string_view::npos;
    size_t end = at + 1;
    const bool negative = end < name.size() && name[end] == u'-';
    if (negative) ++end;
    const size_t digits = end;
    value = 0;
    // Eighteen digits always fit an int64_t, so the sum cannot overflow. A nineteenth digit stops
    // the loop and is then refused below as a wrong terminator.
    while (end < name.size() && name[end] >= u'0' && name[end] <= u'9' && end - digits < kMaxFieldDigits) {
        value = value * 10 + (name[end] - u'0');
        ++end;
    }
    if (end == digits || (end < name.size() && name[end] != u'_' && name[end] != u'.')) {
        return std::u16string_view::npos;
    }
    if (negative) value = -value;
    return end;
}

}  // namespace

bool SavedGameFile_IsDeletable(const char16_t* name) {
    if (!name || !*name) return false;
    const std::u16string_view view(name);
    return IsPlainName(view) && HasFamilyShape(view);
}

bool SavedGameFile_Delete(const std::u16string& userFolder, const char16_t* name) {
    if (!name || !*name) return false;
    // An empty folder is refused too, so a name is never resolved without its base.
    if (userFolder.empty() || !SavedGameFile_IsDeletable(name)) {
        GLog_Write(nullptr, u"SavedGameFile_Delete: skipped \"%s\": not a saved-game file of the user folder\n", name);
        return false;
    }
    return plat::RemoveFile(plat::ResolvePath(userFolder, name));
}

// Results are ignored so that one file failing to go does not keep the others; the entry itself
// still holds its names.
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
    // Pending names are left out of the set because CLevelSaver deletes those files while the
    // profile still lists them. The set is built anew on each call, so entries must hold their
    // final names beforehand.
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

std::u16string_view SavedGameFile_NameBeforeAside(std::u16string_view name) {
    // The result points into the caller's characters and lives no longer than they do. One prefix
    // is removed, even if the name carries two.
    return SavedGameFile_IsAside(name) ? name.substr(kAsidePrefix.size()) : std::u16string_view();
}

bool SavedGameFile_StampSeconds(std::u16string_view name, int64_t& seconds) {
    size_t at = std::u16string_view::npos;
    // The first match decides where the stamp starts: "profile_game_evid_3_4_5" must be cut after
    // "evid", since "_evid" is no number. Without a match no field is read.
    for (const std::u16string_view prefix : kStampedPrefixes) {
        if (!name.starts_with(prefix)) continue;
        at = prefix.size();
        break;
    }
    int64_t fields[kStampFields] = {};
    size_t count = 0;
    while (at != std::u16string_view::npos && count < kStampFields) {
        at = ReadStampField(name, at, fields[count]);
        if (at != std::u16string_view::npos) ++count;
    }
    // A stamp without its local time (the clock could not be read) is not
    // taken: the name then tells nothing sure about when it was made.
    if (count < kStampFields) return false;
    const int64_t written = fields[kStampFields - 1];
    // The range test must precede the narrowing below. A written -1 becomes 4294967295, while
    // 3000000000 is refused because the stamp would hold it as -1294967296.
    if (written < INT32_MIN || written > INT32_MAX || fields[0] < 0 || fields[1] < 0) return false;
    // The stamp writes the seconds' 32 bits as a signed number.
    seconds = static_cast<uint32_t>(static_cast<int32_t>(written));
    return true;
}
