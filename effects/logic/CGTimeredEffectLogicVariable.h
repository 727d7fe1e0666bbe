#pragma once
#include <cstdint>

#include "effects/logic/CGBasicEffectLogicVariable.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

// A logic variable that reads true only once its raw value has been true for
// a delay drawn at random in [delay min, delay max). Named "timevar" and
// flagged WantTU when new, so its host ticks it.
//
// Kind part of its record: int32 version 1, float elapsed, float current
// delay, float delay min, float delay max, int32 initial value, int32 value.
class CGTimeredEffectLogicVariable : public CGBasicEffectLogicVariable {
public:
    static constexpr int32_t kClassID = 0x1001;

    CGTimeredEffectLogicVariable();

    // Setting true (again) redraws the delay and restarts the wait. The
    // report carries GetValue(), so a timer just switched on reports false
    // unless its delay is 0.
    void SetValue(bool value, ExtVarChangedCallback callback, void* user) override;
    // Raw value true and the delay elapsed.
    bool GetValue() override;
    CGTimeredEffectLogicVariable* Clone() override;
    void Reset(ExtVarChangedCallback callback, void* user) override;
    // Counts time while the raw value is true.
    void Tick(float dt) override;
    void DumpToLog(const char16_t* logFile) override;
    void CopyFrom(CGBasicEffectLogicVariable* source) override;

    bool GetRawValue() const { return m_blValue; }
    bool GetInitValue() const { return m_blInitValue; }
    void SetInitValue(bool value) { m_blInitValue = value; }
    float GetDelayMin() const { return m_fDelayMin; }
    float GetDelayMax() const { return m_fDelayMax; }
    float GetCurrentDelay() const { return m_fCurrentDelay; }
    float GetElapsed() const { return m_fElapsed; }

    int32_t GetClassID() override { return kClassID; }
    // The timer block after the common one; every write to the common rows
    // keeps the time-update flag set.
    static const CPropertyRowTable& GetPropertyRows();
    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;

private:
    bool TransferOwn(CRecordTransfer& t) override;
    // current delay := min + (max - min) x one uniform draw in [0, 1).
    void RedrawDelay();

    bool m_blInitValue = false;
    bool m_blValue = false;
    float m_fDelayMin = 1.0f;
    float m_fDelayMax = 1.0f;
    float m_fCurrentDelay = 1.0f;
    float m_fElapsed = 0.0f;
};

}  // namespace KV3
