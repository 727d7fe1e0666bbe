// The static effect's own record and reflected properties.
#include "effects/CGStaticEffect.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

namespace {

// The kind word and version of the smallest geometry record.
constexpr uint32_t kMinGeometryBytes = 8;

bool IsGeometries(const char16_t* name) { return name && Str_Compare(name, u"m_arrGeom") == 0; }

// Gives null both for a value that is not an object and for an object of another class, so callers
// need a single null test. The pointer is borrowed from the value.
CGExpSimpleGeometryR* GeometryOf(const CEditParamValue& value) {
    if (value.m_nType != nEPT_Object) return nullptr;
    return dynamic_cast<CGExpSimpleGeometryR*>(value.m_Object.Peek());
}

}  // namespace

// One routine serves both directions, which keeps the written and read layouts in step. Writing
// needs neither renderer nor createNow, so Save passes null and false.
bool CGStaticEffect::Transfer(CRecordTransfer& t, CGERenderer* renderer, bool createNow) {
    int32_t count = m_arrGeom.GetCount();
    const bool listed = t.Version() && t.List(count, kMinGeometryBytes, [&](int32_t i) {
        if (t.IsWriting()) return m_arrGeom.GetItems()[i]->SaveAsExpGeometry(&t.File());
        CGExpGeometry* record = CGExpGeometry::Read(&t.File());
        // An unreadable record fails the whole list, unlike the undrawable geometry below, since
        // the position of the next record is then unknown.
        if (!record) return false;
        CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, createNow);
        // The record is needed only to build the geometry. It is released before the null test so
        // that both outcomes give it back.
        record->Release();
        // A skipped geometry still counts as success. With five records of which two cannot be
        // drawn, the list gains three entries and reading goes on.
        if (geometry) {
            m_arrGeom.Add(geometry);
            // The list holds its own reference after Add, so the one from creation is dropped
            // here; keeping it would leak the geometry.
            geometry->Release();
        }
        return true;
    });
    // A version 1 record ends after the geometries. From(2) is then false, the byte is not read
    // and the alive flag keeps its current value.
    return listed && (!t.From(2) || t.Bool(m_blAlive));
}

bool CGStaticEffect::Save(CGFile* file) {
    // The base record has to come first, because Load reads it before this one.
    if (!CGEffect::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t, nullptr, false);
}

bool CGStaticEffect::Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager,
                          IGEffectGUIServices* gui, bool drawFiltered) {
    if (!CGEffect::Load(file, renderer, soundManager, gui, drawFiltered)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // On failure the geometries added before the damaged part stay in the list; the caller learns
    // of the damage from the false result.
    if (Transfer(t, renderer, drawFiltered)) return true;
    GLog_Write(nullptr, u"CGStaticEffect::Load() ->> damaged record of \"%s\"", m_strID.GetText());
    return false;
}

struct CGStaticEffect::Rows {
    static bool RemoveAll(CGStaticEffect& e) {
        e.m_arrGeom.Free();
        return true;
    }
    static bool SortByZ(CGStaticEffect&) { return true; }
};

const KV3::CPropertyRowTable& CGStaticEffect::GetPropertyRows() {
    using R = TPropertyRows<CGStaticEffect>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Static Effect"),
        R::Plain(u"m_arrGeom", nEPT_Array, u"Geometries"),
        R::Command<Rows::RemoveAll>(u"btn_remove_all", u"Remove All"),
        R::Command<Rows::SortByZ>(u"btn_sort_by_z", u"Sort By Z"),
        R::End(u"__Static Effect"),
    };
    // The table is built over kRows, so both are static and the returned reference stays valid
    // after the call.
    static constexpr KV3::CPropertyRowTable kTable(kRows);
    return kTable;
}

const char16_t* CGStaticEffect::GetEditorKind(const char16_t* name) {
    return IsGeometries(name) ? u"Array_Geometries" : CGEffect::GetEditorKind(name);
}

int32_t CGStaticEffect::GetArrayElementType(const char16_t* name) {
    return IsGeometries(name) ? nEPT_Object : CGEffect::GetArrayElementType(name);
}

int32_t CGStaticEffect::GetArraySize(const char16_t* name) {
    return IsGeometries(name) ? m_arrGeom.GetCount() : CGEffect::GetArraySize(name);
}

bool CGStaticEffect::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    if (!IsGeometries(name)) return CGEffect::SetArrayElement(name, index, value);
    CGExpSimpleGeometryR* geometry = GeometryOf(value);
    if (!geometry || index < 0) return false;
    // An index at or past the end appends instead of failing. With three geometries, index 7
    // stores the new one at index 3.
    if (index >= m_arrGeom.GetCount()) return m_arrGeom.Add(geometry);
    return m_arrGeom.ReplaceAt(index, geometry);
}

bool CGStaticEffect::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsGeometries(name)) return CGEffect::GetArrayElement(name, index, value);
    CGExpSimpleGeometryR* geometry = PeekGeometry(index);
    if (!geometry) return false;
    value.SetObjectRef(geometry);
    return true;
}

// Adds a default-constructed geometry and returns its index, or -1 if the list refuses it. With
// three entries present the result is 3.
int32_t CGStaticEffect::AddNewArrayElement(const char16_t* name) {
    if (!IsGeometries(name)) return CGEffect::AddNewArrayElement(name);
    auto* geometry = new CGExpSimpleGeometryR();
    const bool added = m_arrGeom.Add(geometry);
    // Balances the reference from new. If Add failed, this is the last reference and the geometry
    // goes away.
    geometry->Release();
    return added ? m_arrGeom.GetCount() - 1 : -1;
}

bool CGStaticEffect::RemoveArrayElement(const char16_t* name, int32_t index) {
    return IsGeometries(name) ? m_arrGeom.RemoveAt(index) : CGEffect::RemoveArrayElement(name, index);
}

bool CGStaticEffect::ClearArray(const char16_t* name) {
    if (!IsGeometries(name)) return CGEffect::ClearArray(name);
    m_arrGeom.Free();
    return true;
}

bool CGStaticEffect::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    return IsGeometries(name) ? m_arrGeom.Swap(i, j) : CGEffect::SwapArrayElements(name, i, j);
}

}  // namespace KV3
