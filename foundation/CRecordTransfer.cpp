/*
 * Carries flags and counts in the transfer's direction, each call storing its result in m_blOk so
 * that one failure stops the later fields.
 */
#include "foundation/CRecordTransfer.h"

namespace KV3 {

bool CRecordTransfer::Bool32(bool& value) {
    if (!m_blOk) return false;
    m_blOk = IsReading() ? Record_ReadPresentFlag(m_File, value) : Record_WritePresentFlag(m_File, value);
    return m_blOk;
}

bool CRecordTransfer::Bool(uint8_t& value) {
    if (!m_blOk) return false;
    if (IsWriting()) {
        m_blOk = Record_WriteBool(m_File, value != 0);
        return m_blOk;
    }
    // Read into a local so that a failure leaves value alone; a stored byte of 7 arrives as 1.
    bool read = false;
    m_blOk = Record_ReadBool(m_File, read);
    if (m_blOk) value = read ? 1 : 0;
    return m_blOk;
}

bool CRecordTransfer::Count(int32_t& count, uint32_t minItemBytes) {
    if (!m_blOk) return false;
    m_blOk = IsReading() ? Record_ReadCount(m_File, count, minItemBytes) : Record_WriteInt32(m_File, count);
    return m_blOk;
}

}  // namespace KV3
