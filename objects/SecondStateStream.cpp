// The version word a kind writes alone into the second state stream.
#include "objects/SecondStateStream.h"

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"

namespace KV3 {

bool SecondState_Write(CGFile* second, int32_t version) {
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Writer(*second, version);
    return s.Version();
}

bool SecondState_Read(CGFile* second) {
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Reader(*second);
    return s.Version();
}

}  // namespace KV3
