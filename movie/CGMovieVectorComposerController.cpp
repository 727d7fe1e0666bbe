/*
 * Gathers three separately driven floats into a vector and passes it on. Controllers write the
 * components by row name, and WriteFrameValue gives whatever m_vValue then holds to the base's
 * WriteVector, so a component nobody has written since the last Reset goes out as 0.
 */
#include "movie/CGMovieVectorComposerController.h"

#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"

namespace KV3 {

CGMovieVectorComposerController::CGMovieVectorComposerController()
    : CGMovieFrameController(MovieCtrl_VectorComposer) {
    m_strID.Assign(u"VectorComposer_ctrl_");
}

// A virtual call in a destructor resolves to this class's own Reset, which then runs the base one.
CGMovieVectorComposerController::~CGMovieVectorComposerController() { Reset(); }

const CPropertyRowTable& CGMovieVectorComposerController::GetPropertyRows() {
    using R = TPropertyRows<CGMovieVectorComposerController>;
    using V = CGMovieVectorComposerController;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Vector Composer Controller"),
        R::Field<nEPT_Float, &V::m_vValue, &CGVector3::x>(u"m_vValue.x", u"v.x"),
        R::Field<nEPT_Float, &V::m_vValue, &CGVector3::y>(u"m_vValue.y", u"v.y"),
        R::Field<nEPT_Float, &V::m_vValue, &CGVector3::z>(u"m_vValue.z", u"v.z"),
        R::End(u"__Vector Composer Controller"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The row table decides, so a float row added there becomes controllable without a change here.
bool CGMovieVectorComposerController::IsControllableParam(const char16_t* name) {
    return GetPropertyRows().GetType(name) == nEPT_Float;
}

bool CGMovieVectorComposerController::AcceptsType(int32_t type) { return type == nEPT_Vector3; }

void CGMovieVectorComposerController::Reset() {
    m_vValue = CGVector3{};
    CGMovieFrameController::Reset();
}

bool CGMovieVectorComposerController::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(1);
    return t.Check(own.Version() && own.Vector3(m_vValue));
}

// The time is ignored because the value comes from the property setters, not from a track.
void CGMovieVectorComposerController::WriteFrameValue(float) { WriteVector(m_vValue); }

}  // namespace KV3
