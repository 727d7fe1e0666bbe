/*
 * Copies the raw bytes with scrambling switched off meanwhile, then gives both files the disk
 * file's own setting, whether or not the copy succeeded.
 */
#include "game/play/LevelFileCopy.h"

#include "foundation/CGDiskFile.h"
#include "foundation/CGMemFile.h"

using namespace KV3;

bool LevelFile_CopyToMemory(CGDiskFile& file, CGMemFile& memory) {
    const bool scrambled = file.IsScrambled();
    const uint32_t start = file.Tell();
    const uint32_t size = file.GetSize(false);
    // Both are unsigned, so size - start would wrap to a huge count.
    if (start > size) return false;
    file.SetScrambled(false);
    const bool copied = memory.LoadFromFile(size - start, file, -1);
    file.SetScrambled(scrambled);
    memory.SetScrambled(scrambled);
    return copied;
}
