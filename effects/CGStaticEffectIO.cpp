// The static effect's own record and reflected properties.
#include "effects/CGStaticEffect.h"
#include "foundation/CEditParamValue.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

namespace {

enum EStaticRow : int32_t {
    kBegin,
    kGeometries,
    kRemoveAll,
    kSortByZ,
    kEnd,
};

constexpr SEditPropertyInfo kRows[] = {
    {u"Static Effect", nEPT_GroupBegin, nullptr},
    {u"m_arrGeom", nEPT_Array, u"Geometries"},
    {u"btn_remove_all", nEPT_Command, u"Remove All"},
    {u"btn_sort_by_z", nEPT_Command, u"Sort By Z"},
    {u"__Static Effect", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

// The kind word and version of the smallest geometry record.
constexpr uint32_t kMinGeometryBytes = 8;

bool IsGeometries(const char16_t* name) { return kBlock.Find(name) == kGeometries; }

CGExpSimpleGeometryR* GeometryOf(const CEditParamValue& value) {
    if (value.m_nType != nEPT_Object) return nullptr;
    return dynamic_cast<CGExpSimpleGeometryR*>(value.m_Object.Peek());
}

}  // namespace

bool CGStaticEffect::Save(CGFile* file) {
    if (!CGEffect::Save(file)) return false;
    CGFile& f = *file;
    if (!Record_WriteInt32(f, kOwnVersion) || !Record_WriteInt32(f, m_arrGeom.GetCount())) return false;
    for (CGExpSimpleGeometryR* geometry : m_arrGeom) {
        if (!geometry->SaveAsExpGeometry(file)) return false;
    }
    return Record_WriteBool(f, m_blAlive != 0);
}

bool CGStaticEffect::Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager,
                          IGEffectGUIServices* gui, bool drawFiltered) {
    if (!CGEffect::Load(file, renderer, soundManager, gui, drawFiltered)) return false;
    CGFile& f = *file;
    int32_t version = 0;
    bool ok = Record_ReadInt32(f, version) && LoadGeometries(f, renderer, drawFiltered);
    if (ok && version >= 2) {
        bool alive = true;
        ok = Record_ReadBool(f, alive);
        m_blAlive = alive ? 1 : 0;
    }
    if (!ok) GLog_Write(nullptr, u"CGStaticEffect::Load() ->> damaged record of \"%s\"", m_strID.GetText());
    return ok;
}

bool CGStaticEffect::LoadGeometries(CGFile& file, CGERenderer* renderer, bool createNow) {
    return Record_ReadList(file, kMinGeometryBytes, [&](CGFile& f, int32_t) {
        CGExpGeometry* record = CGExpGeometry::Read(&f);
        if (!record) return false;
        // Records of other geometry kinds are skipped.
        CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, createNow);
        record->Release();
        if (geometry) {
            m_arrGeom.Add(geometry);
            geometry->Release();
        }
        return true;
    });
}

int32_t CGStaticEffect::GetPropertyCount() { return CGEffect::GetPropertyCount() + kBlock.GetCount(); }

const char16_t* CGStaticEffect::GetPropertyName(int32_t index) {
    const int32_t base = CGEffect::GetPropertyCount();
    return index < base ? CGEffect::GetPropertyName(index) : kBlock.GetName(index - base);
}

int32_t CGStaticEffect::GetPropertyType(const char16_t* name) {
    const int32_t type = kBlock.GetType(name);
    return type != nEPT_None ? type : CGEffect::GetPropertyType(name);
}

const char16_t* CGStaticEffect::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kBlock.GetCaption(name);
    return caption ? caption : CGEffect::GetPropertyCaption(name);
}

bool CGStaticEffect::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case kRemoveAll:
            m_arrGeom.Free();
            return true;
        case kSortByZ:
            return true;
        case kBegin:
        case kGeometries:
        case kEnd:
            return false;
        default:
            return CGEffect::SetProperty(name, value);
    }
}

bool CGStaticEffect::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case kRemoveAll:
        case kSortByZ:
            value.SetBool(true);
            return true;
        case kBegin:
        case kGeometries:
        case kEnd:
            return false;
        default:
            return CGEffect::GetProperty(name, value);
    }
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
    if (index >= m_arrGeom.GetCount()) return m_arrGeom.Add(geometry);
    CGExpSimpleGeometryR*& slot = *m_arrGeom.GetItemAddress(index);
    if (slot == geometry) return true;
    geometry->AddRef();
    CGExpSimpleGeometryR* old = slot;
    slot = geometry;
    old->Release();
    return true;
}

bool CGStaticEffect::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsGeometries(name)) return CGEffect::GetArrayElement(name, index, value);
    CGExpSimpleGeometryR* geometry = PeekGeometry(index);
    if (!geometry) return false;
    value.SetObjectRef(geometry);
    return true;
}

int32_t CGStaticEffect::AddNewArrayElement(const char16_t* name) {
    if (!IsGeometries(name)) return CGEffect::AddNewArrayElement(name);
    auto* geometry = new CGExpSimpleGeometryR();
    const bool added = m_arrGeom.Add(geometry);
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
