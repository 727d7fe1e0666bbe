/*
 * Sets up the vector and float spline controllers on a shared template that takes the key type as
 * its parameter. The constructors pass the kind id and set the ID prefix, and the property rows
 * expose spline type and keys to the editor. The float kind adds a command that appends a
 * ready-made set of keys. MovieSpline_IsKnownType stands apart as a check on a spline type number.
 */
#include "movie/CGMovieSplineControllers.h"

#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "scene/EventEditTables.h"

namespace KV3 {

bool MovieSpline_IsKnownType(int32_t type, int32_t kind) {
    // A type counts as known when its point count is above 0; otherwise the log gets the type and
    // the controller kind.
    if (Bezier_GetPointCount(type) > 0) return true;
    GLog_Write(nullptr, u"Movie controller of kind %d: unknown spline type %d", kind, type);
    return false;
}

CGMovieVectorSplineController::CGMovieVectorSplineController()
    : TMovieSplineController<CGMVSplineKey>(MovieCtrl_VectorSpline) {
    m_strID.Assign(u"VectorSpline_ctrl_");
}

const CPropertyRowTable& CGMovieVectorSplineController::GetPropertyRows() {
    using R = TPropertyRows<CGMovieVectorSplineController>;
    // SelectSegment is chained to the spline type field, so editing the type also runs it.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Vector Spline Controller"),
        EditRow_ShownAs(R::Field<nEPT_Int, &CGMovieVectorSplineController::m_nSplineType>(u"m_nSplineType",
                                                                                          u"Spline type")
                            .Then(R::Run<&CGMovieVectorSplineController::SelectSegment>),
                        nEPT_Enum),
        R::Plain(u"m_arrPoints", nEPT_Array, u"Key-points"),
        R::End(u"__Vector Spline Controller"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

CGMovieFloatSplineController::CGMovieFloatSplineController()
    : TMovieSplineController<CGMFSplineKey>(MovieCtrl_FloatSpline) {
    m_strID.Assign(u"FloatSpline_ctrl_");
}

const CPropertyRowTable& CGMovieFloatSplineController::GetPropertyRows() {
    using R = TPropertyRows<CGMovieFloatSplineController>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Float Spline Controller"),
        R::Command<&CGMovieFloatSplineController::AddTextTemplate>(u"Add_Text_Template", nullptr),
        EditRow_ShownAs(R::Field<nEPT_Int, &CGMovieFloatSplineController::m_nSplineType>(u"m_nSplineType",
                                                                                         u"Spline type")
                            .Then(R::Run<&CGMovieFloatSplineController::SelectSegment>),
                        nEPT_Enum),
        R::Plain(u"m_arrPoints", nEPT_Array, u"Key-points"),
        R::End(u"__Float Spline Controller"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

bool CGMovieFloatSplineController::AddTextTemplate() {
    static constexpr float kTemplate[4][2] = {{0.25f, 0.0f}, {5.5f, 1.0f}, {0.25f, 1.0f}, {0.0f, 0.0f}};
    // Each pair is key time, then value, so the values run 0, 1, 1, 0. Keys are appended, so a
    // second call adds four more.
    for (const auto& key : kTemplate) AddKey(key[0], key[1]);
    RewindSegments();
    return true;
}

}  // namespace KV3
