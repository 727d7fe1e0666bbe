#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGFile;
class CRecordTransfer;
struct SEditChoices;

template <class Base, class... Args>
class TKindTable;

// A named boolean fact of the rule engine: frames, namespaces and the level
// hold them, letters test them, events change them.
//
// Record: int32 kind, int32 version 1 (not looked at by the reader), the
// name, uint32 flags, then the kind's block with its own version word.
class CGBasicLogicVariable : public CEditParams {
public:
    static constexpr int32_t kPlain = 0;
    static constexpr int32_t kTimer = 1;
    static constexpr int32_t kCounter = 2;

    // Flag bits of m_nFlags.
    static constexpr uint32_t kConstant = 0x1u;
    static constexpr uint32_t kWantTU = 0x20000000u;

    // The shortest variable record: kind, version, empty name, flags and
    // the kind block's version word.
    static constexpr uint32_t kMinRecordBytes = 20;

    // The kinds, filled by Scene_RegisterKinds.
    static TKindTable<CGBasicLogicVariable>& Kinds();
    // A new variable (count 1) of kind 0, 1 or 2; null otherwise.
    static CGBasicLogicVariable* CreateByKind(int32_t kind);
    // Reads the kind and the variable's record. Null for a closed file, and
    // null with a log line for an unknown kind or a damaged record.
    static CGBasicLogicVariable* ReadFromFile(CGFile* file);

    virtual int32_t GetKind() const { return m_nKind; }
    virtual void SetValue(bool value) = 0;
    virtual bool GetValue() = 0;
    // SetValue(!GetValue()), then GetValue().
    virtual bool Not();
    virtual bool Or(bool value) = 0;
    virtual bool And(bool value) = 0;
    virtual bool Xor(bool value) = 0;
    // The whole record, kind first; false for a closed file.
    virtual bool Write(CGFile* file);
    // The record after its kind; false for a closed file or a damaged
    // record, which leaves the variable as it was.
    virtual bool Read(CGFile* file);
    // The per-frame time step; only the timer uses it.
    virtual void Update(int32_t frameId, float seconds);
    // Writes " [var <name> = TRUE]" (the kind's word) to the log file.
    virtual void LogValue(const char16_t* logFile);

    bool IsConstant() const { return (m_nFlags & kConstant) != 0; }

    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;
    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;
    static const CPropertyRowTable& GetPropertyRows();

    uint32_t m_nFlags = 0;
    CGString m_strName;

protected:
    CGBasicLogicVariable(int32_t kind, const char16_t* name);

    // The kind's block, its version word first.
    virtual bool TransferOwn(CRecordTransfer& t) = 0;
    // Run after the flags were set through the property.
    virtual void OnFlagsSet() {}
    // The class name the property "m_nCLSID" shows and the log word.
    virtual const char16_t* GetClassName() const = 0;
    virtual const char16_t* GetLogWord() const = 0;
    // A fresh variable of the same kind, for reading without touching this
    // one.
    virtual CGBasicLogicVariable* CreateBlank() const = 0;
    virtual void TakeFrom(CGBasicLogicVariable& read) = 0;

    int32_t m_nKind;

private:
    bool TransferCommon(CRecordTransfer& t);
    static bool GetClassRow(CGBasicLogicVariable& variable, CEditParamValue& value);
    static void FlagsSet(void* owner);
};

// Kind 0: a plain boolean.
// Own block: int32 version 1, int32 value.
class CGLogicVariable : public CGBasicLogicVariable {
    KV3_PROPERTY_INTERFACE(CGBasicLogicVariable)
public:
    static constexpr int32_t kClassID = 0x43D;

    CGLogicVariable() : CGBasicLogicVariable(kPlain, u"var_") {}

    int32_t GetClassID() override { return kClassID; }
    void SetValue(bool value) override;
    bool GetValue() override { return m_blValue; }
    bool Or(bool value) override;
    bool And(bool value) override;
    bool Xor(bool value) override;

    bool m_blValue = false;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const char16_t* GetClassName() const override { return u"GLogicVariable"; }
    const char16_t* GetLogWord() const override { return u"var"; }
    CGBasicLogicVariable* CreateBlank() const override { return new CGLogicVariable(); }
    void TakeFrom(CGBasicLogicVariable& read) override;
};

// Kind 1: turns true a drawn delay after it was switched on.
// Own block: int32 version 2, float delay, int32 running; from version 2
// float delay min, float delay max. The elapsed time is not stored.
class CGTimeredLogicVariable : public CGBasicLogicVariable {
    KV3_PROPERTY_INTERFACE(CGBasicLogicVariable)
public:
    static constexpr int32_t kClassID = 0x43E;
    static constexpr int32_t kVersion = 2;

    CGTimeredLogicVariable();

    int32_t GetClassID() override { return kClassID; }
    // Unless constant: runs or stops the timer; running draws a new delay
    // from the bounds and restarts the elapsed time.
    void SetValue(bool value) override;
    // True while running once the delay has passed.
    bool GetValue() override { return m_blValue && m_fDelay <= m_fElapsed; }
    bool Or(bool value) override;
    bool And(bool value) override;
    bool Xor(bool value) override;
    // Once per frame id: adds the seconds while running.
    void Update(int32_t frameId, float seconds) override;

    float GetDelay() const { return m_fDelay; }
    float GetElapsed() const { return m_fElapsed; }
    void SetDelayMin(float seconds);
    void SetDelayMax(float seconds);

    int32_t m_nLastUpdateId = -1;
    // Whether the timer runs.
    bool m_blValue = false;
    float m_fDelayMin = 1.0f;
    float m_fDelayMax = 1.0f;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    void OnFlagsSet() override { m_nFlags |= kWantTU; }
    const char16_t* GetClassName() const override { return u"GTimeredLogicVariable"; }
    const char16_t* GetLogWord() const override { return u"timevar"; }
    CGBasicLogicVariable* CreateBlank() const override { return new CGTimeredLogicVariable(); }
    void TakeFrom(CGBasicLogicVariable& read) override;

private:
    void DrawDelay();
    // SetValue unless constant; answers GetValue.
    bool Combine(bool value);

    float m_fDelay = 1.0f;
    float m_fElapsed = 0.0f;
};

// Kind 2: true while its counter lies in one of its intervals.
// Own block: int32 version 1, int32 counter, int32 interval count, then
// int32 min and int32 max of each interval.
class CGRefCounterLogicVariable : public CGBasicLogicVariable {
    KV3_PROPERTY_INTERFACE(CGBasicLogicVariable)
public:
    static constexpr int32_t kClassID = 0x43F;

    // An inclusive range of counter values.
    class CInterval : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)
    public:
        static constexpr int32_t kClassID = 0;
        CInterval() = default;
        CInterval(int32_t min, int32_t max) : m_nMin(min), m_nMax(max) {}
        int32_t GetClassID() override { return kClassID; }
        bool Contains(int32_t value) const { return m_nMin <= value && value <= m_nMax; }

        int32_t m_nMin = 0;
        int32_t m_nMax = 1;
    };

    CGRefCounterLogicVariable() : CGBasicLogicVariable(kCounter, u"refvar_") {}

    int32_t GetClassID() override { return kClassID; }
    // The counter moves only through counter events and the property.
    void SetValue(bool) override {}
    // Whether some interval holds the counter (tested in list order).
    bool GetValue() override;
    bool Or(bool) override { return GetValue(); }
    bool And(bool) override { return GetValue(); }
    bool Xor(bool) override { return GetValue(); }
    bool Not() override { return GetValue(); }
    // Appends a new interval; false when it cannot be added.
    bool AddInterval(int32_t min, int32_t max);

    // The interval list "m_arrTrueIntervals".
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;

    CGRefArray<CInterval> m_arrTrueIntervals{8};
    int32_t m_nCounter = 0;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const char16_t* GetClassName() const override { return u"GRefCounterLogicVariable"; }
    const char16_t* GetLogWord() const override { return u"refvar"; }
    CGBasicLogicVariable* CreateBlank() const override { return new CGRefCounterLogicVariable(); }
    void TakeFrom(CGBasicLogicVariable& read) override;
};

}  // namespace KV3
