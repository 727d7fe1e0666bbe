#pragma once
#include <cstdint>
#include <string>

#include "audio/CGSndPlayer.h"

namespace KV3 {

class CGDiskFile;
class CGFile;

// A player whose list is written as a text file (music blocks, ambient
// schedules) and saved as a binary record: the operations the two kinds
// share, in this order.
class CGSndTextPlayer : public CGSndPlayer {
public:
    static constexpr int32_t kTextBufferSize = 4096;

    // Active again, the palette emptied and the manager released; the list
    // itself stays.
    virtual void Clear();
    virtual void Update(float dt) = 0;
    virtual bool Save(CGFile* file) = 0;
    virtual bool Load(CGFile* file, CGSndManager* manager) = 0;
    virtual bool LoadText(CGFile* file, CGSndManager* manager) = 0;
    virtual bool WriteText(CGFile* file) = 0;
    // Creates the file (scrambled when asked) and writes the text into it;
    // false without a path or when the file cannot be created.
    virtual bool SaveTextFile(const char16_t* path, bool scrambled);
    // The bytes reserved for a text being written.
    virtual int32_t GetTextBufferSize();

protected:
    CGSndTextPlayer() = default;

    // Opens a data file for reading: search folders, then the plain name;
    // then the disguised name likewise. A name that is absolute or leaves
    // its folder is refused (false, logged) before anything is opened.
    static bool OpenDataFile(CGDiskFile& file, const char16_t* name);
    // The rest of the file as UTF-16 little-endian text, up to its first
    // zero unit. False when the file cannot be read.
    static bool ReadText(CGFile* file, std::u16string& text);
};

}  // namespace KV3
