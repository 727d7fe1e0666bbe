#pragma once
#include <cstdint>

#include "foundation/CGVector3.h"
#include "movie/CGMovieFrameController.h"

namespace KV3 {

// Joins three floats, each driven by a controller of its own (through
// SetProperty of "m_vValue.x", ".y", ".z"), into one vector written to
// vector parameters.
// Own record: int32 version 1 (any version reads), three floats.
class CGMovieVectorComposerController : public CGMovieFrameController {
    KV3_PROPERTY_INTERFACE(CGMovieParamController)
public:
    static constexpr int32_t kClassID = 0x214;

    CGMovieVectorComposerController();
    ~CGMovieVectorComposerController() override;

    int32_t GetClassID() override { return kClassID; }
    bool IsControllableParam(const char16_t* name) override;
    bool AcceptsType(int32_t type) override;
    // The vector back to 0, then the base reset.
    void Reset() override;

    CGVector3 m_vValue{};

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    void WriteFrameValue(float localTime) override;
};

}  // namespace KV3
