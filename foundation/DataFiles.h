#pragma once
#include <cstdint>

namespace KV3 {

class CGFile;

// The two layers under the file classes: the disguise of data-file names by
// a fixed table of extensions, and the scramble header with its XOR layer.
// Start-up calls FileScramble_SetVersion, FileScramble_InitKey,
// FileScramble_InitSignature and FileNameMap_Init before anything is loaded;
// DataFiles_Shutdown frees everything last.

void FileScramble_SetVersion();
// Copies the fixed key block into the key buffer; true when all of it was copied.
bool FileScramble_InitKey();
// The same for the signature block.
bool FileScramble_InitSignature();
// The header size: the version word plus the signature.
uint32_t FileScramble_GetHeaderSize();
// Checks for the scramble header at the file's position: true leaves the
// position after the header; false puts it back where it was.
bool FileScramble_ReadHeader(CGFile& file);
// Writes the version and the signature, each in one unscrambled call; true
// when the signature was written whole.
bool FileScramble_WriteHeader(CGFile& file);
// 0 when the block equals the signature (also when either is missing or
// empty); otherwise -1 or 1 by length or by the first differing byte.
int32_t FileScramble_CompareSignature(uint32_t length, const void* block);
// XORs the buffer in place with the key, starting at the key's first byte.
void FileScramble_Apply(void* buffer, uint32_t length);

// Makes the extension map (or empties it) and adds the fixed table's pairs
// in table order.
bool FileNameMap_Init();
// Maps the real extension to the disguised one (both without the dot),
// making the map on first use; false for null texts.
bool FileNameMap_Add(const char16_t* disguised, const char16_t* real);
// The disguised form of an extension, null when it has none; the extension
// itself while there is no map.
const char16_t* FileNameMap_Lookup(const char16_t* extension);
// The name with the text after its last dot replaced by its disguised form.
// Returns a shared text that the next call overwrites, or the name itself
// (the same pointer) when it has no dot or its extension is not mapped.
const char16_t* FileNameMap_GetDisguisedName(const char16_t* name);

// Frees the key and signature and releases the extension map.
void DataFiles_Shutdown();

}  // namespace KV3
