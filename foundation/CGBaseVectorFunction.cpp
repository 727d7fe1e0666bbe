#include "foundation/CGBaseVectorFunction.h"

#include "foundation/CEditParamValue.h"
#include "foundation/GLog.h"
#include "foundation/KindTable.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

// Offset of the direction probe.
constexpr float kDirectionStep = 0.1f;

enum EBaseProperty : int32_t {
    nBP_Begin,
    nBP_CLSID,
    nBP_Closed,
    nBP_LoopedMotion,
    nBP_Epsilon,
    nBP_Length,
    nBP_Markers,
    nBP_End,
};

constexpr SEditPropertyInfo kBaseRows[] = {
    {u"Base Vector Function", nEPT_GroupBegin, nullptr},
    {u"m_nCLSID", nEPT_String, u"Class ID"},
    {u"m_blClosed", nEPT_Bool, u"Closed"},
    {u"m_blLoopedMotion", nEPT_Bool, u"LoopedMotion"},
    {u"m_fEpsilon", nEPT_Float, u"Epsilon"},
    {u"m_fLength", nEPT_Float, u"Length[ReadOnly]"},
    {u"m_arrMarkers", nEPT_Array, u"Markers"},
    {u"__Base Vector Function", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBaseBlock(kBaseRows);

}  // namespace

TKindTable<CGBaseVectorFunction>& CGBaseVectorFunction::Kinds() {
    static TKindTable<CGBaseVectorFunction> table(u"CGBaseVectorFunction");
    return table;
}

const char16_t* CGBaseVectorFunction::GetKindName(int32_t kind) { return Kinds().GetName(kind); }

CGBaseVectorFunction* CGBaseVectorFunction::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

int32_t CGBaseVectorFunction::KindFromIndex(int32_t index) {
    return index == kKindCircle || index == kKindSpline ? index : kKindNone;
}

CGBaseVectorFunction* CGBaseVectorFunction::ReadFromFile(CGFile* file) {
    if (!file || !file->IsOpen()) {
        GLog_Write(nullptr, u"CGBaseVectorFunction::ReadFromFile: the file is not open");
        return nullptr;
    }
    int32_t kind = 0;
    if (!Record_ReadInt32(*file, kind)) {
        GLog_Write(nullptr, u"CGBaseVectorFunction::ReadFromFile: the path kind cannot be read");
        return nullptr;
    }
    CGBaseVectorFunction* function = CreateByKind(kind);
    if (!function) {
        GLog_Write(nullptr, u"CGBaseVectorFunction::ReadFromFile: unknown path kind %d", kind);
        return nullptr;
    }
    if (!function->Read(file)) {
        GLog_Write(nullptr, u"CGBaseVectorFunction::ReadFromFile: the %s path record is damaged",
                   GetKindName(kind));
        function->Release();
        return nullptr;
    }
    return function;
}

CGVector3& CGBaseVectorFunction::Evaluate(CGVector3& out, float) {
    out.Set(0.0f, 0.0f, 0.0f);
    return out;
}

CGVector3& CGBaseVectorFunction::GetDirection(CGVector3& out, float l) {
    CGVector3 here;
    CGVector3 ahead;
    Evaluate(here, l);
    Evaluate(ahead, l + kDirectionStep);
    out = ahead - here;
    out.Normalize();
    return out;
}

float CGBaseVectorFunction::GetLength() {
    if (!m_blLengthValid) RecalcLength();
    return m_fLength;
}

int32_t CGBaseVectorFunction::GetKeyCount() { return 0; }

bool CGBaseVectorFunction::GetKeyPoint(int32_t, CGVector3&, CGVector3&) { return false; }

bool CGBaseVectorFunction::SetKeyPoint(int32_t, const CGVector3&, const CGVector3&) { return false; }

// Any version reads as this one. A reader adds the markers, dropping one at
// the length of a marker already present.
bool CGBaseVectorFunction::Transfer(CRecordTransfer& t) {
    int32_t count = m_arrMarkers.GetCount();
    const bool common =
        t.Version() && t.Bool(m_blClosed) && t.Bool(m_blLoopedMotion) && t.Float(m_fEpsilon) &&
        t.List(count, CGVFMarker::kMinRecordBytes, [&](int32_t i) {
            if (t.IsWriting()) return m_arrMarkers.GetItems()[i]->Write(&t.File());
            CGVFMarker* marker = new CGVFMarker();
            const bool read = marker->Read(&t.File());
            if (read) AddMarker(marker);
            marker->Release();
            return read;
        });
    return common && TransferOwn(t);
}

bool CGBaseVectorFunction::TransferOwn(CRecordTransfer&) { return true; }

bool CGBaseVectorFunction::Write(CGFile* file) {
    if (!file || !file->IsOpen() || !Record_WriteInt32(*file, m_nCLSID)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return Transfer(t);
}

bool CGBaseVectorFunction::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t);
}

int32_t CGBaseVectorFunction::AddMarker(CGVFMarker* marker) {
    if (!marker || m_arrMarkers.FindIndex(&marker) >= 0) return -1;
    if (!m_arrMarkers.InsertUnique(marker)) return -1;
    return m_arrMarkers.FindIndex(&marker);
}

bool CGBaseVectorFunction::IsMarkersName(const char16_t* name) const {
    return kBaseBlock.Find(name) == nBP_Markers;
}

int32_t CGBaseVectorFunction::GetPropertyCount() {
    return CEditParams::GetPropertyCount() + kBaseBlock.GetCount();
}

const char16_t* CGBaseVectorFunction::GetPropertyName(int32_t index) {
    const int32_t baseCount = CEditParams::GetPropertyCount();
    if (index < baseCount) return CEditParams::GetPropertyName(index);
    return kBaseBlock.GetName(index - baseCount);
}

int32_t CGBaseVectorFunction::GetPropertyType(const char16_t* name) {
    const int32_t type = kBaseBlock.GetType(name);
    return type != nEPT_None ? type : CEditParams::GetPropertyType(name);
}

const char16_t* CGBaseVectorFunction::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kBaseBlock.GetCaption(name);
    return caption ? caption : CEditParams::GetPropertyCaption(name);
}

bool CGBaseVectorFunction::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t index = kBaseBlock.Find(name);
    if (index < 0) return CEditParams::SetProperty(name, value);
    if (value.m_nType != kBaseRows[index].type) return false;
    switch (index) {
        case nBP_Closed:
            m_blClosed = value.m_blValue;
            return true;
        case nBP_LoopedMotion:
            m_blLoopedMotion = value.m_blValue;
            return true;
        case nBP_Epsilon:
            m_fEpsilon = value.m_fValue;
            return true;
        default:  // markers, the class id, the length and the array are not set here
            return false;
    }
}

bool CGBaseVectorFunction::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBaseBlock.Find(name)) {
        case nBP_CLSID:
            value.SetString(GetKindName(m_nCLSID));
            return true;
        case nBP_Closed:
            value.SetBool(m_blClosed);
            return true;
        case nBP_LoopedMotion:
            value.SetBool(m_blLoopedMotion);
            return true;
        case nBP_Epsilon:
            value.SetFloat(m_fEpsilon);
            return true;
        case nBP_Length:
            value.SetFloat(GetLength());
            return true;
        case nBP_Begin:
        case nBP_Markers:
        case nBP_End:
            return false;
        default:
            return CEditParams::GetProperty(name, value);
    }
}

CEditParams* CGBaseVectorFunction::QueryInterface(int32_t id) {
    return AnswerInterface(id, nEPIID_VectorFunction);
}

int32_t CGBaseVectorFunction::GetArrayElementType(const char16_t* name) {
    if (IsMarkersName(name)) return nEPT_Object;
    return CEditParams::GetArrayElementType(name);
}

int32_t CGBaseVectorFunction::GetArraySize(const char16_t* name) {
    if (IsMarkersName(name)) return m_arrMarkers.GetCount();
    return CEditParams::GetArraySize(name);
}

bool CGBaseVectorFunction::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsMarkersName(name)) return CEditParams::GetArrayElement(name, index, value);
    CGVFMarker* marker = m_arrMarkers.GetAt(index);
    if (!marker) return false;
    value.SetObjectRef(marker);
    marker->Release();
    return true;
}

int32_t CGBaseVectorFunction::AddNewArrayElement(const char16_t* name) {
    if (!IsMarkersName(name)) return CEditParams::AddNewArrayElement(name);
    CGVFMarker* marker = new CGVFMarker();
    const int32_t index = AddMarker(marker);
    marker->Release();
    return index;
}

bool CGBaseVectorFunction::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsMarkersName(name)) return CEditParams::RemoveArrayElement(name, index);
    return m_arrMarkers.RemoveAt(index);
}

bool CGBaseVectorFunction::ClearArray(const char16_t* name) {
    if (!IsMarkersName(name)) return CEditParams::ClearArray(name);
    m_arrMarkers.RemoveAll();
    return true;
}

}  // namespace KV3
