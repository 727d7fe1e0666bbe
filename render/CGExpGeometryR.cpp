#include "render/CGExpGeometryR.h"

#include "foundation/CEditParamValue.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"

namespace KV3 {
namespace {

enum ECommonProperty : int32_t {
    nGP_Begin,
    nGP_CLSID,
    nGP_ID,
    nGP_End,
};

constexpr SEditPropertyInfo kRows[] = {
    {u"Common properties", nEPT_GroupBegin, nullptr},
    {u"m_nCLSID", nEPT_String, u"Geometry class"},
    {u"m_strID", nEPT_String, u"Geometry ID"},
    {u"__Common properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

}  // namespace

CGExpGeometryR::CGExpGeometryR(int32_t kind) : m_nKind(kind) {}

CGExpGeometryR::~CGExpGeometryR() = default;

void CGExpGeometryR::Clear() {
    m_strID.Clear();
    m_pRenderer.Release();
}

bool CGExpGeometryR::InitFromExpGeometry(CGExpGeometry* geometry, CGERenderer* renderer, bool) {
    if (!geometry || !renderer) return false;
    m_nKind = geometry->GetKind();
    m_strID.Assign(geometry->GetName());
    m_pRenderer.Assign(renderer);
    return true;
}

bool CGExpGeometryR::SetName(const char16_t* name) {
    if (!name) return m_strID.Clear();
    return m_strID.Assign(name);
}

const CEditPropertyBlock& CGExpGeometryR::PropertyBlock() const { return kBlock; }

int32_t CGExpGeometryR::GetPropertyCount() { return PropertyBlock().GetCount(); }

const char16_t* CGExpGeometryR::GetPropertyName(int32_t index) { return PropertyBlock().GetName(index); }

int32_t CGExpGeometryR::GetPropertyType(const char16_t* name) { return PropertyBlock().GetType(name); }

const char16_t* CGExpGeometryR::GetPropertyCaption(const char16_t* name) { return PropertyBlock().GetCaption(name); }

bool CGExpGeometryR::SetProperty(const char16_t* name, const CEditParamValue& value) {
    if (kBlock.Find(name) != nGP_ID || value.m_nType != nEPT_String) return false;
    return m_strID.Assign(value.m_strValue);
}

bool CGExpGeometryR::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case nGP_CLSID:
            value.SetString(m_nKind == kKindSimple ? u"GExpSimpleGeometry" : u"GExpGeometry");
            return true;
        case nGP_ID:
            value.SetString(m_strID.GetText());
            return true;
        default:
            return false;
    }
}

}  // namespace KV3
