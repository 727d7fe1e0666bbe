#pragma once
#include <cstdint>

#include "effects/EffectTypes.h"
#include "foundation/CEditParams.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

template <class Base, class... Args>
class TKindTable;

class CGFile;
class CRecordTransfer;
class CEditParamValue;

// A named boolean of an effect's logic (or of an event handler's local
// state). The kinds decide how the value is kept; the base holds the kind,
// the flags and the name, writes the common part of the record and answers
// the common properties.
//
// Record: int32 kind, int32 version 1, string name, int32 flags, then the
// kind's part (its own int32 version 1 first). Load reads what follows the
// kind word; a record that ends early fails the load.
class CGBasicEffectLogicVariable : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kKindBasic = -1;
    static constexpr int32_t kKindPlain = 0;
    static constexpr int32_t kKindTimered = 1;
    static constexpr int32_t kVersion = 1;

    // The value cannot be changed through SetValue.
    static constexpr int32_t kFlagConstant = 0x1;
    // Changes are reported through the host's change callback.
    static constexpr int32_t kFlagExternal = 0x2;
    // The host ticks the variable on every update.
    static constexpr int32_t kFlagWantTU = 0x20000000;

    // The kinds, filled by Effects_RegisterKinds.
    static TKindTable<CGBasicEffectLogicVariable>& Kinds();
    // A new variable of the kind (count 1), or null.
    static CGBasicEffectLogicVariable* CreateByKind(int32_t kind);
    // Reads the kind word and the record. Null, with a log line, when the
    // file is not open, the kind is unknown or the record is damaged.
    static CGBasicEffectLogicVariable* ReadFromFile(CGFile* file);
    // "GEffectLogicVariable", "GTimeredEffectLogicVariable", or null.
    static const char16_t* GetKindName(int32_t kind);

    // Sets the value; a change of an External variable is reported through
    // the callback (when given) with the name, the user pointer and the value.
    virtual void SetValue(bool value, ExtVarChangedCallback callback, void* user) = 0;
    virtual bool GetValue() = 0;
    // SetValue(not GetValue()); returns the new GetValue().
    virtual bool Toggle(ExtVarChangedCallback callback, void* user);
    // A new variable of the same kind filled by CopyFrom, count 1.
    CGBasicEffectLogicVariable* Clone() override = 0;
    // The whole record, kind first. False when the file is not open or a
    // field is not written.
    virtual bool Save(CGFile* file);
    // The record after its kind word. False when the file is not open or
    // the record ends early.
    virtual bool Load(CGFile* file);
    // SetValue(initial value).
    virtual void Reset(ExtVarChangedCallback callback, void* user) = 0;
    // Time update; nothing for variables without a clock.
    virtual void Tick(float dt);
    // One line " [var <name> = TRUE]" or the kind's own form into the log
    // file (null: the stored log file).
    virtual void DumpToLog(const char16_t* logFile) = 0;
    // Copies flags and name; the kinds add their own fields when the source
    // is of their kind.
    virtual void CopyFrom(CGBasicEffectLogicVariable* source);

    int32_t GetKind() const { return m_nKind; }
    int32_t GetFlags() const { return m_nFlags; }
    void SetFlags(int32_t flags) { m_nFlags = flags; }
    bool HasFlags(int32_t flags) const { return (m_nFlags & flags) != 0; }
    const CGString& GetName() const { return m_strName; }
    // The name's text, or null when the name has none.
    const char16_t* GetNameText() const { return m_strName.GetBuffer(); }
    void SetName(const char16_t* name) { m_strName.Assign(name); }

    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;

protected:
    CGBasicEffectLogicVariable(int32_t kind, const char16_t* name);

    // Calls the callback when the variable is External and a callback is given.
    void ReportChange(bool value, ExtVarChangedCallback callback, void* user);
    // The record after its kind word: the common part, then TransferOwn.
    bool Transfer(CRecordTransfer& t);
    // The kind's own part; the base has none.
    virtual bool TransferOwn(CRecordTransfer& t);

    int32_t m_nKind;
    int32_t m_nFlags = 0;
    CGString m_strName;

private:
    struct Rows;
};

}  // namespace KV3
