#pragma once
// What the scene-object kinds that keep nothing of their own in the second
// state stream share: that stream holds only their version word.
#include <cstdint>

namespace KV3 {

class CGFile;

// Writes the version word into the second stream; true without an open
// stream.
bool SecondState_Write(CGFile* second, int32_t version);
// Reads the version word back; true without an open stream.
bool SecondState_Read(CGFile* second);

}  // namespace KV3
