#pragma once
#include <cstdint>

#include "movie/CGMovieFrameController.h"

namespace KV3 {

// A ramp: writes its factor times the time since its start delay into float
// parameters.
// Own record: int32 version 1 (any version reads), float factor.
class CGMovieAlphaTimeController : public CGMovieFrameController {
    KV3_PROPERTY_INTERFACE(CGMovieParamController)
public:
    static constexpr int32_t kClassID = 0x212;

    CGMovieAlphaTimeController();
    ~CGMovieAlphaTimeController() override;

    int32_t GetClassID() override { return kClassID; }
    bool IsControllableParam(const char16_t* name) override;
    bool AcceptsType(int32_t type) override;
    // The factor back to 1, then the base reset.
    void Reset() override;

    float m_fAlpha = 1.0f;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    void WriteFrameValue(float localTime) override;
};

}  // namespace KV3
