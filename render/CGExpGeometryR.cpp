/*
 * Holds the state shared by drawable geometries: identity copied from a loaded record, a counted
 * renderer, and the rows that show both kind and name to a property editor. A derived class
 * supplies the drawing and resource handling.
 */
#include "render/CGExpGeometryR.h"

#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"

namespace KV3 {
namespace {


}  // namespace

CGExpGeometryR::CGExpGeometryR(int32_t kind) : m_nKind(kind) {}

CGExpGeometryR::~CGExpGeometryR() = default;

// The kind stays as it was; only the name and the renderer go.
void CGExpGeometryR::Clear() {
    m_strID.Clear();
    m_pRenderer.Release();
}

bool CGExpGeometryR::InitFromExpGeometry(CGExpGeometry* geometry, CGERenderer* renderer, bool) {
    // Both arguments are checked before anything changes, so a refused call leaves the geometry as
    // it was.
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

bool CGExpGeometryR::GetKindRow(CGExpGeometryR& g, CEditParamValue& value) {
    value.SetString(g.m_nKind == kKindSimple ? u"GExpSimpleGeometry" : u"GExpGeometry");
    return true;
}

const CPropertyRowTable& CGExpGeometryR::GetPropertyRows() {
    using R = TPropertyRows<CGExpGeometryR>;
    // The table is static and constant, so all instances share one.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Common properties"),
        R::Custom<nEPT_String, GetKindRow>(u"m_nCLSID", u"Geometry class"),
        R::Field<nEPT_String, &CGExpGeometryR::m_strID>(u"m_strID", u"Geometry ID"),
        R::End(u"__Common properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
