#pragma once
#include <cstdint>

#include "effects/logic/CGBasicEffectLogicVariable.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

// The plain boolean logic variable of effects, named "var" when new.
// Kind part of its record: int32 version 1, int32 initial value, int32 value.
class CGEffectLogicVariable : public CGBasicEffectLogicVariable {
    KV3_PROPERTY_INTERFACE(CGBasicEffectLogicVariable)

public:
    static constexpr int32_t kClassID = 0x1000;

    CGEffectLogicVariable();

    void SetValue(bool value, ExtVarChangedCallback callback, void* user) override;
    bool GetValue() override { return m_blValue; }
    CGEffectLogicVariable* Clone() override;
    void Reset(ExtVarChangedCallback callback, void* user) override;
    void DumpToLog(const char16_t* logFile) override;
    void CopyFrom(CGBasicEffectLogicVariable* source) override;

    bool GetInitValue() const { return m_blInitValue; }
    void SetInitValue(bool value) { m_blInitValue = value; }

    int32_t GetClassID() override { return kClassID; }

private:
    bool TransferOwn(CRecordTransfer& t) override;

    bool m_blInitValue = false;
    bool m_blValue = false;
};

}  // namespace KV3
