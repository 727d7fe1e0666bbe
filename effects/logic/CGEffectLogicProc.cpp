/*
 * Creates effect logic rules by kind number and moves their common fields to and from a file. A
 * record opens with the kind word, from which ReadFromFile picks the class to create. Save writes
 * that word itself, while Load expects it to have been consumed already. Both then run the same
 * Transfer, so the field order cannot differ between writing and reading.
 */
#include "effects/logic/CGEffectLogicProc.h"

#include "effects/KindTaggedRecord.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/RecordIO.h"

namespace KV3 {

TKindTable<CGEffectLogicProc>& CGEffectLogicProc::Kinds() {
    static TKindTable<CGEffectLogicProc> table(u"CGEffectLogicProc");
    return table;
}

CGEffectLogicProc* CGEffectLogicProc::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

CGEffectLogicProc* CGEffectLogicProc::ReadFromFile(CGFile* file) {
    static constexpr SKindTaggedTexts kTexts = {
        u"CGEffectLogicProc::ReadFromFile: the file is not open",
        u"CGEffectLogicProc::ReadFromFile: unknown proc kind %d",
        u"CGEffectLogicProc::ReadFromFile: the proc record of kind %d is damaged"};
    return Record_ReadKindTagged(
        file, Kinds(), kNoKind, kTexts, [](CGEffectLogicProc* proc) { delete proc; },
        [](int32_t kind) { return kind; });
}

void CGEffectLogicProc::Clear() { m_strName.Free(); }

bool CGEffectLogicProc::Transfer(CRecordTransfer& t) {
    // The chain stops at the first field that fails, and the kind's own part comes last, so
    // TransferOwn runs only after the common fields went through.
    return t.Version() && t.Int32(m_nInitFlags) && t.Int32(m_nFlags) && t.String(m_strName) && TransferOwn(t);
}

bool CGEffectLogicProc::TransferOwn(CRecordTransfer&) { return true; }

bool CGEffectLogicProc::Save(CGFile* file) {
    if (!file || !file->IsOpen() || !Record_WriteInt32(*file, m_nKind)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return Transfer(t);
}

bool CGEffectLogicProc::Load(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t);
}

// The kind is left alone: it is fixed by the constructor and decides how the record is read back.
void CGEffectLogicProc::CopyFrom(const CGEffectLogicProc& source) {
    m_nFlags = source.m_nFlags;
    m_nInitFlags = source.m_nInitFlags;
    m_strName.Assign(source.m_strName);
}

}  // namespace KV3
