/*
 * Writes and reads a saved game's four names in one shared order; the first string that fails ends
 * the call, so a failed Read leaves later names unchanged.
 */
#include "game/profiles/CSavedLevelEntry.h"

#include "foundation/RecordIO.h"

using namespace KV3;

bool CSavedLevelEntry::Write(CGFile& file) {
    return Record_WriteString(file, m_strLevel) && Record_WriteString(file, m_strStateFile) &&
           Record_WriteString(file, m_strBorderFile) && Record_WriteString(file, m_strEvidenceFile);
}

bool CSavedLevelEntry::Read(CGFile& file) {
    return Record_ReadString(file, m_strLevel) && Record_ReadString(file, m_strStateFile) &&
           Record_ReadString(file, m_strBorderFile) && Record_ReadString(file, m_strEvidenceFile);
}
