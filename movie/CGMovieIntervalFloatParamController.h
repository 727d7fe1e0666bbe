#pragma once
#include <cstdint>

#include "movie/CGMovieParamController.h"

namespace KV3 {

// Moves a float parameter in a straight line from the start value to the
// end value over the action time, from the start delay on.
// Own record: int32 version 1 (any version reads), start value, end value.
class CGMovieIntervalFloatParamController : public CGMovieParamController {
    KV3_PROPERTY_INTERFACE(CGMovieParamController)
public:
    static constexpr int32_t kClassID = 0x203;

    CGMovieIntervalFloatParamController();

    int32_t GetClassID() override { return kClassID; }
    bool AcceptsType(int32_t type) override;
    // Passes the restart on, then writes the start value.
    void NotifyDependents() override;
    bool SetState(int32_t stamp, float dt) override;
    float GetValue() const { return m_fValue; }

    float m_fStartValue = 0.0f;
    float m_fEndValue = 0.0f;

protected:
    bool TransferOwn(CRecordTransfer& t) override;

private:
    void WriteValue(float value);

    float m_fValue = 0.0f;
};

}  // namespace KV3
