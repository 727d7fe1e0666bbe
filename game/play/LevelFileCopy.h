#pragma once

namespace KV3 {
class CGDiskFile;
class CGMemFile;
}  // namespace KV3

// The rest of an open level file (from its position to its end) as it is on
// the disk into a growable memory file that is scrambled exactly when the
// disk file is, so the level reader sees the same bytes either way. False
// when the file cannot be read whole.
bool LevelFile_CopyToMemory(KV3::CGDiskFile& file, KV3::CGMemFile& memory);
