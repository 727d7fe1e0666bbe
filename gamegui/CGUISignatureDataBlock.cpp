/*
 * Stores a control's content signature behind the common block's part and finds it again in a
 * block of the expected type. Read must follow Write's order: common part, version, signature.
 */
#include "gamegui/CGUISignatureDataBlock.h"

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"

namespace KV3 {

bool CGUISignatureDataBlock::Write(CGFile* file) {
    if (!CGUIControlDataBlock::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return t.Version() && t.Int32(m_nSignature);
}

bool CGUISignatureDataBlock::Read(CGFile* file) {
    if (!CGUIControlDataBlock::Read(file)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Read into a local first, so a failed read leaves m_nSignature unchanged.
    int32_t signature = 0;
    if (!(t.Version() && t.Int32(signature))) return false;
    m_nSignature = signature;
    return true;
}

CGUISignatureDataBlock* GUISignatureBlock_Of(CGUIControlDataBlock* block, int32_t type) {
    // The type is compared before the cast, because every control family's signature block would
    // pass the cast alone.
    if (!block || block->GetType() != type) return nullptr;
    return dynamic_cast<CGUISignatureDataBlock*>(block);
}

}  // namespace KV3
