#pragma once
#include <cstdint>

#include "effects/EffectTypes.h"
#include "foundation/CEditParams.h"
#include "foundation/CGArray.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGBasicEffectLogicVariable;
class CGEffect;
class CGEffectEventArray;
class CGEffectLogicProc;
class CGFile;
class CRecordTransfer;

// What an effect runs when it fires a named event whose name equals the
// handler's ID: by its field mask it switches variables of its effect or of
// the parent, sends its events, fires the parent's handler and runs its own
// predicates over its own local variables.
//
// Record: int32 kind 0, int32 version 1, int32 field mask, handler id,
// variable name, parent variable name, parent handler id, int32 events
// present and the event array record, int32 execution type, then counted
// lists of local variable and predicate records.
class CGEffectEventHandler : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x100D;
    static constexpr int32_t kRecordVersion = 1;

    // Field mask bits.
    static constexpr int32_t kMaskSendEvents = 0x1;
    static constexpr int32_t kMaskSetParentVar = 0x2;
    static constexpr int32_t kMaskSetVar = 0x4;
    static constexpr int32_t kMaskExecProc = 0x8;
    static constexpr int32_t kMaskExecParentProc = 0x10;

    // Execution types of the predicates.
    static constexpr int32_t kExecOnlyFirst = 0;
    static constexpr int32_t kExecAll = 1;

    CGEffectEventHandler();
    ~CGEffectEventHandler() override;

    // Frees the texts, zeroes the mask, drops the event array (the handler
    // then has none), the local variables and the predicates.
    virtual void Clear();
    // A deep copy (count 1): events, local variables and predicates cloned.
    CGEffectEventHandler* Clone() override;
    virtual const char16_t* GetHandlerID();
    virtual void SetHandlerID(const char16_t* id);
    virtual bool Save(CGFile* file);
    // Reads the whole record, kind word included; false when the file is not
    // open or the record is damaged (logged). Elements are appended.
    virtual bool Load(CGFile* file);
    // Runs the steps of the field mask in their fixed order; false only for
    // a null effect.
    virtual bool Execute(CGEffect* effect, const EffectEventContext* context, ExtVarChangedCallback callback,
                         void* user);

    int32_t GetFieldMask() const { return m_nFieldMask; }
    void SetFieldMask(int32_t mask) { m_nFieldMask = mask; }
    const char16_t* GetVarName() const { return m_strVarName.GetText(); }
    void SetVarName(const char16_t* name) { m_strVarName.Assign(name ? name : u""); }
    const char16_t* GetToParentVarName() const { return m_strToParentVarName.GetText(); }
    void SetToParentVarName(const char16_t* name) { m_strToParentVarName.Assign(name ? name : u""); }
    const char16_t* GetParentProcName() const { return m_strParentProcName.GetText(); }
    void SetParentProcName(const char16_t* name) { m_strParentProcName.Assign(name ? name : u""); }
    int32_t GetExecType() const { return m_nExecType; }
    void SetExecType(int32_t type) { m_nExecType = type; }
    // The event array without a reference of its own, or null after Clear.
    CGEffectEventArray* PeekEvents() const { return m_pArrEvents.Peek(); }
    CGRefArray<CGBasicEffectLogicVariable>& GetLocalVariables() { return m_arrLocalVars; }
    // Owned outright: AddPredicate takes the object over.
    int32_t GetPredicateCount() const { return m_arrPredicates.GetCount(); }
    CGEffectLogicProc* PeekPredicate(int32_t index) const { return m_arrPredicates.GetAt(index); }
    bool AddPredicate(CGEffectLogicProc* predicate);

    int32_t GetClassID() override { return kClassID; }
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;
    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;

private:
    void DeletePredicates();
    struct Rows;
    // The record in four parts: a reader appends the events, variables and
    // predicates to what the handler holds.
    bool TransferHeader(CRecordTransfer& t);
    bool TransferEvents(CRecordTransfer& t);
    bool TransferLocalVariables(CRecordTransfer& t);
    bool TransferPredicates(CRecordTransfer& t);
    void RunPredicates(CGEffect* effect, const EffectEventContext* context, ExtVarChangedCallback callback,
                       void* user);

    int32_t m_nKind = 0;
    CGString m_strHandlerID;
    int32_t m_nFieldMask = 0;
    CGCountedRef<CGEffectEventArray> m_pArrEvents;
    CGString m_strVarName;
    CGString m_strToParentVarName;
    CGString m_strParentProcName;
    int32_t m_nExecType = kExecOnlyFirst;
    CGRefArray<CGBasicEffectLogicVariable> m_arrLocalVars{8};
    CGArray<CGEffectLogicProc*> m_arrPredicates{8};
};

}  // namespace KV3
