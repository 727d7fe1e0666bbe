#pragma once
#include "scene/CGFlightSetup.h"

namespace KV3 {

// Builds replace handlers and inventory placeholders for the logic machine's
// flight set-up; registered with the machine by Objects_RegisterKinds.
class CGReplaceHandlerMaker final : public IGFlightMaker {
public:
    static CGReplaceHandlerMaker& Instance();

    CGSysHandler* MakeHandler(const CGFlightSetup& setup) override;
    // State 2 (shrink) when the template shrinks, else 3 (the handler drops
    // at once without a flight); then the template's start events unless the
    // event replaces them.
    void StartHandler(CGLogicVM& vm, CGSysHandler* handler, CGLevelObject* templateObject, int32_t eventStartExec,
                              int32_t index, CGLevelFrame* active) override;
    CGLevelObject* MakePlaceholder(int32_t orderKey) override;
};

}  // namespace KV3
