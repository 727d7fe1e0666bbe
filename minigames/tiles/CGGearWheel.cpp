// A wheel of the gear train and its properties.
#include "minigames/tiles/CGGearWheel.h"

#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

// A gear train wheel is plain data that the board reads and changes; the code here only describes
// it to the property editor.
CGGearWheel::CGGearWheel() = default;

CGGearWheel::~CGGearWheel() = default;

int32_t CGGearWheel::GetPropertyClassID(const char16_t* name) {
    // The name must match the geometry row below, since the class id is looked up by it.
    if (name && Str_Compare(name, u"m_pGeometry") == 0) return CGExpSimpleGeometryR::kClassID;
    return CEditParams::GetPropertyClassID(name);
}

const CPropertyRowTable& CGGearWheel::GetPropertyRows() {
    using O = CGGearWheel;
    using R = TPropertyRows<O>;
    using G = TGameObjectRows<O>;
    // These rows cover the tooth count, placement, drag switch and picture; turn, chain state,
    // axis link and current position are absent because the board computes them during play.
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Int, &O::m_nTooth>(u"m_nTooth", u"Amount of Tooth"),
        R::Field<nEPT_Vector3, &O::m_vAxisPos>(u"m_vAxisPos", u"Axis Position"),
        R::Field<nEPT_Vector3, &O::m_vDefPos>(u"m_vDefPos", u"Default Position"),
        R::Field<nEPT_Bool, &O::m_blDrag>(u"m_blDrag", u"Drag"),
        G::Geometry<&O::m_pGeometry>(u"m_pGeometry", u"Geometry"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
