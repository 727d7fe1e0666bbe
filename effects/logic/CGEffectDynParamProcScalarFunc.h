#pragma once
#include <cstdint>

#include "effects/logic/CGEffectDynParamProc.h"
#include "foundation/CRefCounter.h"
#include "foundation/IGScalarFunction.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

// Writes the value of a scalar curve at the proc's clock into its result
// field (0 without a curve). On the angle field the curve gives degrees; on
// the vector fields the value goes to x, y and z alike. Copies share the
// curve.
//
// Kind part of its record: int32 version 1, int32 function present, then
// the curve's own record when present.
class CGEffectDynParamProcScalarFunc : public CGEffectDynParamProc {
    KV3_PROPERTY_INTERFACE(CGEffectDynParamProc)

public:
    CGEffectDynParamProcScalarFunc() : CGEffectDynParamProc(kKindScalarFunc) {}

    // Releases the curve.
    void Clear() override;
    CGEffectDynParamProcScalarFunc* Clone() override;
    void Update(float dt, EffectParamBlock& block) override;
    void CopyFrom(const CGEffectDynParamProc& source) override;

    // The curve without touching its count, or null.
    IGScalarFunction* PeekFunction() const { return m_Func.Peek(); }
    // Holds the curve (null clears) with a reference of its own.
    void SetFunction(IGScalarFunction* function) { m_Func.Assign(function); }

    const char16_t* GetEditorKind(const char16_t* name) override;
    int32_t GetObjectKindCount(const char16_t* name) override;
    int32_t GetObjectKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetObjectKindName(const char16_t* name, int32_t kind) override;
    // Holds a new curve of the kind in place of the old one.
    bool CreatePropertyObject(const char16_t* name, int32_t kind) override;

private:
    struct Rows;
    bool TransferOwn(CRecordTransfer& t) override;

    CGCountedRef<IGScalarFunction> m_Func;
};

}  // namespace KV3
