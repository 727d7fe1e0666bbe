#pragma once
#include <cstdint>
#include <string>

namespace KV3 {

// The program-wide list of search folders that disk opens try in order of
// addition, and the file layer's own current folder. The process's working
// directory is never changed: relative names resolve against the current
// folder kept here (an absolute path). Both the current folder and the
// remembered one start as the process's working directory at first use.

void SearchFolders_Clear();
// Appends a copy of the path; false for null.
bool SearchFolders_Add(const char16_t* path);
int32_t SearchFolders_GetCount();
// The folder's text, null when the index is out of range. The text stays
// valid until the folder is removed.
const char16_t* SearchFolders_Get(int32_t index);

// Makes the folder (absolute, or relative to the current folder) current;
// false for null or empty paths and folders that do not exist. With the
// remember flag the resulting full path also becomes the remembered folder.
bool Dir_SetCurrent(const char16_t* path, bool remember);
const char16_t* Dir_GetCurrent();
const char16_t* Dir_GetRemembered();
// The native path of a name resolved against the current folder, with the
// case-insensitive fallback of the platform layer.
std::string Dir_ResolveName(const char16_t* name);

}  // namespace KV3
