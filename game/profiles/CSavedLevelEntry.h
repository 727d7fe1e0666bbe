#pragma once
#include "foundation/CGString.h"

namespace KV3 {
class CGFile;
}

// One saved game of a profile: the level's name and the names of its state,
// border and evidence files in the per-user folder. Stored as four strings.
struct CSavedLevelEntry {
    KV3::CGString m_strLevel;
    KV3::CGString m_strStateFile;
    KV3::CGString m_strBorderFile;
    KV3::CGString m_strEvidenceFile;

    bool Write(KV3::CGFile& file);
    bool Read(KV3::CGFile& file);
};
