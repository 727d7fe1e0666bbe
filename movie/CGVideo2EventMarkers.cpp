/*
 * Keeps a list of marker times beside a working list of those not yet reached, with one event
 * array for the whole set. The player refills the working list with ResetPending and calls
 * TakePassed as time moves on; the count it returns says how often to run the events. Read and the
 * array edits refill the working list from 0, so saved progress has to be put back with
 * TransferPending after them, not before.
 */
#include "movie/CGVideo2EventMarkers.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "scene/CGEventArray.h"

namespace KV3 {

CGVideo2EventMarkers::CGVideo2EventMarkers() : m_pEvents(new CGEventArray()) {}

CGVideo2EventMarkers::~CGVideo2EventMarkers() {
    // Gives up the reference that came with new in the constructor; the array is counted, so it is
    // released and not deleted.
    if (m_pEvents) m_pEvents->Release();
}

void CGVideo2EventMarkers::Clear() {
    if (m_pEvents) m_pEvents->RemoveAll();
    m_arrTimeMarkers.Reset();
    m_arrPending.Reset();
    m_strName.Assign(u"");
}

CGVideo2EventMarkers* CGVideo2EventMarkers::Clone() {
    auto* copy = new CGVideo2EventMarkers();
    for (int32_t i = 0; i < m_arrTimeMarkers.GetCount(); ++i)
        copy->m_arrTimeMarkers.AppendValue(m_arrTimeMarkers.GetAt(i));
    copy->m_pEvents->CopyFrom(m_pEvents);
    copy->m_strName.Assign(m_strName.GetText());
    // The source's progress is not carried over: if it holds times 1 and 5 and has already passed
    // 1, the copy still has both pending.
    copy->ResetPending(0.0f);
    return copy;
}

void CGVideo2EventMarkers::ResetPending(float time) {
    m_arrPending.Reset();
    for (int32_t i = 0; i < m_arrTimeMarkers.GetCount(); ++i) {
        const float marker = m_arrTimeMarkers.GetAt(i);
        // A time equal to the limit stays pending: of 1, 2.5 and 4, a reset at 2.5 keeps 2.5 and
        // 4, and TakePassed(2.5) then takes the first at once. Negative times drop out of a reset
        // at 0 and so do not run.
        if (marker >= time) m_arrPending.AppendValue(marker);
    }
}

int32_t CGVideo2EventMarkers::TakePassed(float time) {
    int32_t passed = 0;
    // The index moves on only past an entry that is kept, because a removal brings the next entry
    // to the same place. The list need not be sorted: with 1, 3, 2 pending and time 2, entries 1
    // and 2 go, 3 stays and the result is 2.
    for (int32_t i = 0; i < m_arrPending.GetCount();) {
        if (m_arrPending.GetAt(i) <= time) {
            m_arrPending.RemoveAt(i);
            ++passed;
        } else {
            ++i;
        }
    }
    return passed;
}

bool CGVideo2EventMarkers::TransferPending(CRecordTransfer& t) { return t.ValueList(m_arrPending); }

bool CGVideo2EventMarkers::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    // The order of these calls is the record's layout, and Read has to follow it step by step; the
    // event array writes its own part straight to the same file in between.
    return t.Version() && t.Check(m_pEvents->Write(file)) && t.ValueList(m_arrTimeMarkers) && t.String(m_strName);
}

bool CGVideo2EventMarkers::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!(t.Version() && t.Check(m_pEvents->Read(file)) && t.ValueList(m_arrTimeMarkers))) return false;
    // A version 1 record ends before the name, so the set keeps the name it had, which is "Marker"
    // for a new one.
    if (t.From(2) && !t.String(m_strName)) return false;
    ResetPending(0.0f);
    return true;
}

namespace {
bool IsTimes(const char16_t* name) { return name && Str_Compare(name, u"m_arrTimeMarkers") == 0; }
}  // namespace

int32_t CGVideo2EventMarkers::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_arrEvents") == 0) return CGEventArray::kClassID;
    return CEditParams::GetPropertyClassID(name);
}

int32_t CGVideo2EventMarkers::GetArrayElementType(const char16_t* name) {
    return IsTimes(name) ? nEPT_Float : CEditParams::GetArrayElementType(name);
}

int32_t CGVideo2EventMarkers::GetArraySize(const char16_t* name) {
    return IsTimes(name) ? m_arrTimeMarkers.GetCount() : CEditParams::GetArraySize(name);
}

bool CGVideo2EventMarkers::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    if (!IsTimes(name)) return CEditParams::SetArrayElement(name, index, value);
    if (value.m_nType != nEPT_Float || index < 0 || index >= m_arrTimeMarkers.GetCount()) return false;
    m_arrTimeMarkers.GetItems()[index] = value.m_fValue;
    // Times already passed in the running cycle become pending again: at time 5, changing one
    // marker brings back those at 1 and 2, and the next TakePassed(5) counts them once more.
    ResetPending(0.0f);
    return true;
}

bool CGVideo2EventMarkers::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsTimes(name)) return CEditParams::GetArrayElement(name, index, value);
    if (index < 0 || index >= m_arrTimeMarkers.GetCount()) return false;
    value.SetFloat(m_arrTimeMarkers.GetAt(index));
    return true;
}

int32_t CGVideo2EventMarkers::AddArrayValue(const char16_t* name, const CEditParamValue& value) {
    if (!IsTimes(name)) return CEditParams::AddArrayValue(name, value);
    // A value of another type or a failed append gives -1 and leaves the pending list as it was.
    if (value.m_nType != nEPT_Float || !m_arrTimeMarkers.AppendValue(value.m_fValue)) return -1;
    ResetPending(0.0f);
    return m_arrTimeMarkers.GetCount() - 1;
}

int32_t CGVideo2EventMarkers::AddNewArrayElement(const char16_t* name) {
    if (!IsTimes(name)) return CEditParams::AddNewArrayElement(name);
    CEditParamValue start;
    start.SetFloat(0.0f);
    // Going through AddArrayValue gives the new marker the same pending refill and the same index
    // or -1 as any other added value.
    return AddArrayValue(name, start);
}

bool CGVideo2EventMarkers::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsTimes(name)) return CEditParams::RemoveArrayElement(name, index);
    if (!m_arrTimeMarkers.RemoveAt(index)) return false;
    ResetPending(0.0f);
    return true;
}

bool CGVideo2EventMarkers::ClearArray(const char16_t* name) {
    if (!IsTimes(name)) return CEditParams::ClearArray(name);
    m_arrTimeMarkers.Reset();
    m_arrPending.Reset();
    return true;
}

bool CGVideo2EventMarkers::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsTimes(name)) return CEditParams::SwapArrayElements(name, i, j);
    if (!m_arrTimeMarkers.Swap(i, j)) return false;
    ResetPending(0.0f);
    return true;
}

// Nested in the class so that the row functions can reach the private event array.
struct CGVideo2EventMarkers::Rows {
    static bool Events(CGVideo2EventMarkers& o, CEditParamValue& value) {
        value.SetObjectRef(o.m_pEvents);
        return true;
    }
};

const CPropertyRowTable& CGVideo2EventMarkers::GetPropertyRows() {
    using R = TPropertyRows<CGVideo2EventMarkers>;
    // The events row has a getter and no setter: the array can be edited in place but not
    // exchanged for another.
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_String, &CGVideo2EventMarkers::m_strName>(u"m_strName", u"Name"),
        R::Custom<nEPT_Object, Rows::Events>(u"m_arrEvents", u"Events Array"),
        R::Plain(u"m_arrTimeMarkers", nEPT_Array, u"Time Markers Array"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
