/*
 * Stores control state as typed records and brings it back. Write puts the type number first;
 * ReadNew consumes that number, makes the matching block from the kind table and hands over to the
 * block's virtual Read, which therefore expects the stream to stand just after the type. Failures
 * in ReadNew are logged and end in null.
 */
#include "gui/CGUIControlDataBlock.h"

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/RecordIO.h"
#include "gui/GUIReadScope.h"

namespace KV3 {
namespace {

// Blocks being read, nested in container blocks.
using SUIControlDataBlockReadScope = TGUIReadScope<CGUIControlDataBlock>;

}  // namespace

TKindTable<CGUIControlDataBlock>& CGUIControlDataBlock::Kinds() {
    static TKindTable<CGUIControlDataBlock> table(u"CGUIControlDataBlock");
    return table;
}

CGUIControlDataBlock* CGUIControlDataBlock::Create(int32_t type) { return Kinds().Create(type); }

CGUIControlDataBlock* CGUIControlDataBlock::ReadNew(CGFile* file) {
    if (!file || !file->IsOpen()) return nullptr;
    // Lives until this call returns, so a block whose Read calls ReadNew for its children adds to
    // the depth.
    SUIControlDataBlockReadScope scope;
    if (scope.Deeper(kMaxNesting)) {
        SUIControlDataBlockReadScope::Refuse(u"CGUIControlDataBlock::ReadNew: blocks nested deeper than %d",
                                             kMaxNesting);
        return nullptr;
    }
    int32_t type = -1;
    Record_ReadInt32(*file, type);
    CGUIControlDataBlock* block = Create(type);
    if (!block) {
        SUIControlDataBlockReadScope::Refuse(u"CGUIControlDataBlock::ReadNew: no data block type %d", type);
        return nullptr;
    }
    if (block->Read(file)) return block;
    SUIControlDataBlockReadScope::Refuse(u"CGUIControlDataBlock::ReadNew: damaged data block of type %d", type);
    // Nobody else has seen the block yet, so a failed one is deleted here.
    delete block;
    return nullptr;
}

bool CGUIControlDataBlock::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return t.Int32(m_nType) && t.Version() && t.UInt32(m_nGUIFlags) && t.String(m_strCtrlID);
}

bool CGUIControlDataBlock::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Locals take the values first, so a short record leaves the block's flags and ID unchanged.
    uint32_t flags = 0;
    CGString id;
    if (!(t.Version() && t.UInt32(flags) && t.String(id))) return false;
    m_nGUIFlags = flags;
    m_strCtrlID = static_cast<CGString&&>(id);
    return true;
}

}  // namespace KV3
