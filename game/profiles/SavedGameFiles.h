#pragma once
#include <string>

struct CSavedLevelEntry;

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
