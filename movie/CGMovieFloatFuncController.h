#pragma once
#include <cstdint>

#include "movie/CGMovieFrameController.h"

namespace KV3 {

// Writes A·Fn(B·x) into float parameters, Fn one of eight functions; A, B
// and x may be driven by other controllers (through SetProperty). The
// controller's own time only decides when it writes.
// Own record: int32 version 1 (any version reads), int32 function, floats
// A, B, x.
class CGMovieFloatFuncController : public CGMovieFrameController {
    KV3_PROPERTY_INTERFACE(CGMovieParamController)
public:
    static constexpr int32_t kClassID = 0x213;
    enum EFunction : int32_t {
        Func_Sin = 0,
        Func_Cos = 1,
        Func_Tan = 2,
        Func_Product = 3,
        Func_Quotient = 4,
        Func_Sum = 5,
        Func_Difference = 6,
        Func_Root = 7,
    };
    // A quotient whose divisor is smaller than this in magnitude.
    static constexpr float kMinDivisor = 0.00001f;
    static constexpr float kHuge = 1e38f;

    CGMovieFloatFuncController();
    ~CGMovieFloatFuncController() override;

    int32_t GetClassID() override { return kClassID; }
    bool IsControllableParam(const char16_t* name) override;
    bool AcceptsType(int32_t type) override;
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;
    // Function 0, A, B and x 1, then the base reset.
    void Reset() override;

    // The value for the current function and inputs; A for an unknown
    // function, 1e38 for a quotient by almost nothing, 0 for the root of a
    // negative number.
    float Evaluate() const;

    int32_t m_nFuncID = Func_Sin;
    float m_fA = 1.0f;
    float m_fB = 1.0f;
    float m_fX = 1.0f;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    void WriteFrameValue(float localTime) override;
};

}  // namespace KV3
