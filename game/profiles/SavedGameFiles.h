#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

struct CSavedLevelEntry;
class CUserProfile;

// Deleting the files a profile names (saved-game state, border, evidence and
// index files, the saved pet house). Those names come from a file the player
// can edit, so only plain names of the save families are deleted, and only
// inside the per-user folder: no separator, no "..", not absolute, and a
// prefix "profile_game" ("profile_game_evid" and the rest), where
// "profile_game_index" names end in ".gid" and "profile_game_spec_house"
// names in ".dat". Any other name is skipped with a log line.

bool SavedGameFile_IsDeletable(const char16_t* name);
// True when the file was removed. Null and empty names: false, no log line.
bool SavedGameFile_Delete(const std::u16string& userFolder, const char16_t* name);
// The state, border and evidence files of one entry.
void SavedGameFile_DeleteEntry(const std::u16string& userFolder, const CSavedLevelEntry& entry);

// Names compared the way the per-user folder resolves them: A-Z ignoring
// case.
std::u16string SavedGameFile_FoldedName(std::u16string_view name);
// The folded names of the files a profile holds: every entry of both
// chapters and the house file; with `pending`, the pending names as well.
std::set<std::u16string> SavedGameFile_NamesOf(const CUserProfile& profile, bool pending);
// Deletes a saved-game file unless the profile still holds its name
// (pending names aside); true when the file was removed.
bool SavedGameFile_DeleteUnheld(const std::u16string& userFolder, const CUserProfile& profile,
                                const char16_t* name);
// A saved-game file that does not load is kept aside as "damaged_" + its
// name (an older copy of that name is replaced) and logged; false when the
// name is not one of the save families or it cannot be moved.
bool SavedGameFile_SetAside(const std::u16string& userFolder, const char16_t* name);
// The same for any plain file name of the folder, the log line starting
// with `what` ("Profile", "Saved game"); false when it cannot be moved.
bool SavedGameFile_SetAsideAny(const std::u16string& userFolder, const char16_t* name, const char16_t* what);
// Whether a name is one a file was kept aside under.
bool SavedGameFile_IsAside(std::u16string_view name);
// The name a file kept aside had before (empty for any other name).
std::u16string_view SavedGameFile_NameBeforeAside(std::u16string_view name);
// The seconds since 1970 of the file time stamp in a saved-game name or a
// profile name: the family's prefix (or "Profile"), then "_" random "_"
// local time "_" seconds, then "_", "." or the end. False when the name
// carries no such stamp (or one without its local time).
bool SavedGameFile_StampSeconds(std::u16string_view name, int64_t& seconds);
