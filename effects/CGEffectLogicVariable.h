/*
 * Declares a boolean logic variable that keeps its current value apart from the value a reset
 * restores. Code that wants changes reported and constants respected goes through SetValue or
 * Reset, both of which take the callback to tell.
 */
#pragma once
#include <cstdint>

#include "effects/CGBasicEffectLogicVariable.h"

namespace KV3 {

// The plain boolean logic variable of effects, named "var" when new.
// Kind part of its record: int32 version 1, int32 initial value, int32 value.
class CGEffectLogicVariable : public CGBasicEffectLogicVariable {
public:
    static constexpr int32_t kClassID = 0x1000;

    CGEffectLogicVariable();

    void SetValue(bool value, ExtVarChangedCallback callback, void* user) override;
    // Reads the current value, which can differ from the initial one until the next reset.
    bool GetValue() override { return m_blValue; }
    CGEffectLogicVariable* Clone() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file) override;
    void Reset(ExtVarChangedCallback callback, void* user) override;
    void DumpToLog(const char16_t* logFile) override;
    void CopyFrom(CGBasicEffectLogicVariable* source) override;

    bool GetInitValue() const { return m_blInitValue; }
    // Leaves the current value alone; the new setting shows only after Reset, and then not on a
    // constant variable.
    void SetInitValue(bool value) { m_blInitValue = value; }

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;

private:
    bool m_blInitValue = false;
    bool m_blValue = false;
};

}  // namespace KV3
