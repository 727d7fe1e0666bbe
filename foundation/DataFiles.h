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

void DataFiles_Shutdown();

}  // namespace KV3
