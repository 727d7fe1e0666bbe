#include "foundation/CRecordTransfer.h"

namespace KV3 {

bool CRecordTransfer::Bool32(bool& value) {
    if (!m_blOk) return false;
    m_blOk = IsReading() ? Record_ReadPresentFlag(m_File, value) : Record_WritePresentFlag(m_File, value);
    return m_blOk;
}

bool CRecordTransfer::Count(int32_t& count, uint32_t minItemBytes) {
    if (!m_blOk) return false;
    m_blOk = IsReading() ? Record_ReadCount(m_File, count, minItemBytes) : Record_WriteInt32(m_File, count);
    return m_blOk;
}

}  // namespace KV3
