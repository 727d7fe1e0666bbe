// The foundation's kinds: which number makes which curve class.
#include "foundation/FoundationKinds.h"

#include "foundation/CGCircleVectorFinction.h"
#include "foundation/CGLinearScalarFinction.h"
#include "foundation/CGSplineScalarFinction.h"
#include "foundation/CGSplineVectorFunction.h"
#include "foundation/KindTable.h"

namespace KV3 {

// The flag is set before the tables are filled, so a later call returns at once and each kind is
// added a single time. Scalar functions and paths have separate tables, so the name "spline" can
// stand for a different class in each.
void Foundation_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    registered = true;

    auto& scalar = CGBaseScalarFunction::Kinds();
    scalar.Add<CGSplineScalarFinction>(CGBaseScalarFunction::kKindSpline, u"spline");
    scalar.Add<CGLinearScalarFinction>(CGBaseScalarFunction::kKindLinear, u"linear");

    auto& path = CGBaseVectorFunction::Kinds();
    path.Add<CGCircleVectorFinction>(CGBaseVectorFunction::kKindCircle, u"circle");
    path.Add<CGSplineVectorFunction>(CGBaseVectorFunction::kKindSpline, u"spline");
}

}  // namespace KV3
