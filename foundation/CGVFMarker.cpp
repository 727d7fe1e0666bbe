/*
 * Stores, compares and describes a text id paired with a length. Write and Read differ only in the
 * CRecordTransfer they create; both run Transfer, so a single field list defines the record in
 * either direction. The property table exposes the same two fields.
 */
#include "foundation/CGVFMarker.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"

namespace KV3 {
CGVFMarker::CGVFMarker(const char16_t* id, float length) : m_fLength(length) {
    m_strMarkerID.Assign(id);
}

// The order of the calls is the layout of the record, and && stops at the first failure. A read
// that fails late can leave the id already replaced.
bool CGVFMarker::Transfer(CRecordTransfer& t) { return t.Version() && t.String(m_strMarkerID) && t.Float(m_fLength); }

bool CGVFMarker::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return Transfer(t);
}

bool CGVFMarker::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t);
}

// Equal lengths give 0, so ids do not break ties.
int32_t CGVFMarker::CompareByLength(const void* key, const void* element) {
    const CGVFMarker* a = *static_cast<CGVFMarker* const*>(key);
    const CGVFMarker* b = *static_cast<CGVFMarker* const*>(element);
    if (a->m_fLength < b->m_fLength) return -1;
    if (a->m_fLength > b->m_fLength) return 1;
    return 0;
}

const CPropertyRowTable& CGVFMarker::GetPropertyRows() {
    using R = TPropertyRows<CGVFMarker>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_String, &CGVFMarker::m_strMarkerID>(u"m_strMarkerID", u"MarkerID"),
        R::Field<nEPT_Float, &CGVFMarker::m_fLength>(u"m_fLength", u"Length"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
