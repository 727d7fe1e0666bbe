/*
 * Holds what paths through space share: creation from a record's kind word, a direction probe, the
 * cached length, the marker list and its editor access. The base path stays at the origin and has
 * no key points, so a kind gives it shape by overriding Evaluate and the key methods. Markers
 * enter through AddMarker alone, whether they come from a record or from the editor, and that
 * keeps them sorted by length without equals. Code that creates a marker releases its own
 * reference after the insertion, leaving the array's reference to keep it alive.
 */
#include "foundation/CGBaseVectorFunction.h"

#include "foundation/CEditParamValue.h"
#include "foundation/GLog.h"
#include "foundation/KindTable.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/RecordIO.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// Offset of the direction probe.
constexpr float kVectorDirectionStep = 0.1f;

}  // namespace

TKindTable<CGBaseVectorFunction>& CGBaseVectorFunction::Kinds() {
    static TKindTable<CGBaseVectorFunction> table(u"CGBaseVectorFunction");
    return table;
}

const char16_t* CGBaseVectorFunction::GetKindName(int32_t kind) { return Kinds().GetName(kind); }

CGBaseVectorFunction* CGBaseVectorFunction::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

int32_t CGBaseVectorFunction::KindFromIndex(int32_t index) {
    // Index and kind share the same numbers, but 2 is no kind, so it gives kKindNone like any
    // other stranger.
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
    // The kind word is already consumed, so Read begins at the version. On failure the half-read
    // path is released here and the caller gets null.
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
    // Two separate points are needed because Evaluate writes into its argument. The direction is
    // the chord to the point 0.1 further along; a straight path along x gives (0.1, 0, 0) and,
    // normalized, (1, 0, 0).
    CGVector3 here;
    CGVector3 ahead;
    Evaluate(here, l);
    Evaluate(ahead, l + kVectorDirectionStep);
    out = ahead - here;
    out.Normalize();
    return out;
}

float CGBaseVectorFunction::GetLength() {
    // The length is worked out on demand: while the flag is down, RecalcLength has to fill
    // m_fLength before it is returned.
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
            // Items are used in place here, without a reference to give back. GetAt hands one out,
            // so swapping it in would call for a matching Release.
            if (t.IsWriting()) return m_arrMarkers.GetItems()[i]->Write(&t.File());
            CGVFMarker* marker = new CGVFMarker();
            const bool read = marker->Read(&t.File());
            // The result is ignored on purpose of the rule above: a duplicate length does not fail
            // the record. Reading lengths 1, 1, 2 into an empty path succeeds with two markers,
            // and reading into a path that has markers merges the two sets, the present marker
            // winning.
            if (read) AddMarker(marker);
            // Gives up the creator's reference on each outcome. An inserted marker lives on
            // through the array; one that was refused or could not be read ends here.
            marker->Release();
            return read;
        });
    // The kind's part is tried only after the common part succeeded, since otherwise the file
    // position would not be at its start.
    return common && TransferOwn(t);
}

bool CGBaseVectorFunction::TransferOwn(CRecordTransfer&) { return true; }

bool CGBaseVectorFunction::Write(CGFile* file) {
    // The kind goes first and outside Transfer, because ReadFromFile needs it before there is an
    // object to read the rest.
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
    // The index is looked up after the insertion because the length decides the place. Adding
    // length 3 between markers at 1 and 5 returns 1 and moves the marker at 5 from index 1 to 2,
    // so indexes held from before may be stale.
    return m_arrMarkers.FindIndex(&marker);
}

bool CGBaseVectorFunction::IsMarkersName(const char16_t* name) const {
    // A null name counts as no match, so the array methods below pass it on to CEditParams like an
    // unknown name.
    return name && Str_Compare(name, u"m_arrMarkers") == 0;
}

struct CGBaseVectorFunction::Rows {
    static bool GetKind(CGBaseVectorFunction& f, CEditParamValue& value) {
        value.SetString(GetKindName(f.m_nCLSID));
        return true;
    }
    static bool GetLength(CGBaseVectorFunction& f, CEditParamValue& value) {
        // Goes through the accessor and not the field, so showing the row can trigger a
        // recalculation.
        value.SetFloat(f.GetLength());
        return true;
    }
};

// The markers are edited through the array operations only.
const CPropertyRowTable& CGBaseVectorFunction::GetPropertyRows() {
    using R = TPropertyRows<CGBaseVectorFunction>;
    using F = CGBaseVectorFunction;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Base Vector Function"),
        R::Custom<nEPT_String, Rows::GetKind>(u"m_nCLSID", u"Class ID"),
        R::Field<nEPT_Bool, &F::m_blClosed>(u"m_blClosed", u"Closed"),
        R::Field<nEPT_Bool, &F::m_blLoopedMotion>(u"m_blLoopedMotion", u"LoopedMotion"),
        R::Field<nEPT_Float, &F::m_fEpsilon>(u"m_fEpsilon", u"Epsilon"),
        R::Custom<nEPT_Float, Rows::GetLength>(u"m_fLength", u"Length[ReadOnly]"),
        R::Plain(u"m_arrMarkers", nEPT_Array, u"Markers"),
        R::End(u"__Base Vector Function"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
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
    // GetAt handed out a reference, which is returned once the value has been set; without this
    // each query would leak one count.
    marker->Release();
    return true;
}

int32_t CGBaseVectorFunction::AddNewArrayElement(const char16_t* name) {
    if (!IsMarkersName(name)) return CEditParams::AddNewArrayElement(name);
    CGVFMarker* marker = new CGVFMarker();
    // A fresh marker sits at length 0, so a second one can be added only after the first has left
    // that length; until then the answer is -1 and the Release below discards the new marker.
    const int32_t index = AddMarker(marker);
    marker->Release();
    return index;
}

bool CGBaseVectorFunction::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsMarkersName(name)) return CEditParams::RemoveArrayElement(name, index);
    // Markers behind the removed one move down by one index, so a caller removing several by index
    // should go from the highest to the lowest.
    return m_arrMarkers.RemoveAt(index);
}

bool CGBaseVectorFunction::ClearArray(const char16_t* name) {
    if (!IsMarkersName(name)) return CEditParams::ClearArray(name);
    m_arrMarkers.RemoveAll();
    // Clearing a list that is already empty also counts as success.
    return true;
}

}  // namespace KV3
