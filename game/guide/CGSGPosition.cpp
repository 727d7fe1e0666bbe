/*
 * Stores a guide position as three int32 values and reads them back in the same order, through a
 * temporary so that a failed read cannot leave half a position.
 */
#include "game/guide/CGSGPosition.h"

#include "foundation/RecordIO.h"

using namespace KV3;

bool CGSGPosition::WriteToSaveBuffer(CGFile& file) const {
    return Record_WriteInt32(file, kVersion) && Record_WriteInt32(file, m_nChapter) &&
           Record_WriteInt32(file, m_nPage);
}

bool CGSGPosition::ReadFromSaveBuffer(CGFile& file) {
    int32_t version = 0;
    CGSGPosition read;
    if (!Record_ReadInt32(file, version) || !Record_ReadInt32(file, read.m_nChapter) ||
        !Record_ReadInt32(file, read.m_nPage)) {
        return false;
    }
    *this = read;
    return true;
}
