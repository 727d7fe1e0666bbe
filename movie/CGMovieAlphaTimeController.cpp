/*
 * Drives linked float parameters along a straight line through zero, m_fAlpha times the local
 * time, on top of the links and timing that the base controller handles.
 */
#include "movie/CGMovieAlphaTimeController.h"

#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"

namespace KV3 {

CGMovieAlphaTimeController::CGMovieAlphaTimeController() : CGMovieFrameController(MovieCtrl_AlphaTime) {
    m_strID.Assign(u"FloatAlphaTime_ctrl_");
}

CGMovieAlphaTimeController::~CGMovieAlphaTimeController() { Reset(); }

const CPropertyRowTable& CGMovieAlphaTimeController::GetPropertyRows() {
    using R = TPropertyRows<CGMovieAlphaTimeController>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Alpha time Controller alpha*time"),
        R::Field<nEPT_Float, &CGMovieAlphaTimeController::m_fAlpha>(u"m_fAlpha", u"Alpha"),
        R::End(u"__Alpha time Controller alpha*time"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

bool CGMovieAlphaTimeController::IsControllableParam(const char16_t* name) {
    return name && Str_Compare(name, u"m_fAlpha") == 0;
}

bool CGMovieAlphaTimeController::AcceptsType(int32_t type) { return type == nEPT_Float; }

void CGMovieAlphaTimeController::Reset() {
    m_fAlpha = 1.0f;
    CGMovieFrameController::Reset();
}

bool CGMovieAlphaTimeController::TransferOwn(CRecordTransfer& t) {
    // The version has to pass before the factor, and && leaves m_fAlpha untouched when the version
    // fails.
    CRecordTransfer own = t.Sub(1);
    return t.Check(own.Version() && own.Float(m_fAlpha));
}

// With a factor of 2, a local time of 1.5 writes 3; at local time 0 the value written is 0.
void CGMovieAlphaTimeController::WriteFrameValue(float localTime) { WriteFloat(m_fAlpha * localTime); }

}  // namespace KV3
