#pragma once
#include <cstdint>

#include "effects/EffectTypes.h"
#include "foundation/CEditParams.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

template <class Base, class... Args>
class TKindTable;

class CGFile;
class CRecordTransfer;
class CEditParamValue;

// Fields of the effect's parameter block a proc can write.
enum EEffectResultField : int32_t {
    nERF_All = 0,           // writes nothing
    nERF_PosVector = 1,     // position x, y, z (scalar-function procs only)
    nERF_PosX = 2,
    nERF_PosY = 3,
    nERF_PosZ = 4,
    nERF_ScaleVector = 5,   // scale x, y, z (scalar-function procs only)
    nERF_ScaleX = 6,
    nERF_ScaleY = 7,
    nERF_ScaleZ = 8,
    nERF_AngleZ = 9,
    nERF_ForcedAlpha = 10,
    nERF_Count = 11,
};

// Animates one parameter of its effect: every update advances the proc's own
// clock and writes a value computed from it into the effect's parameter
// block. An effect runs its procs in list order, so a later proc overrides
// what an earlier one wrote into the same field.
//
// Record: int32 kind, int32 version 1, int32 result field, string id, then
// the kind's part. Load reads what follows the kind word.
class CGEffectDynParamProc : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kKindBasic = -1;
    static constexpr int32_t kKindTimeFunc = 0;
    static constexpr int32_t kKindScalarFunc = 1;
    // What a failed kind read or an index past the kinds stands for.
    static constexpr int32_t kNoKind = 3;
    static constexpr int32_t kKindCount = 2;
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kClassID = 0;
    // Degrees to radians, as the procs convert.
    static constexpr float kRadiansPerDegree = 0.017453292f;

    // "Basic class", "Time Function", "Scalar Function", or null.
    static const char16_t* GetKindName(int32_t kind);
    // Indices 0 and 1 stand for themselves, any other gives kNoKind.
    static int32_t KindFromIndex(int32_t index);
    // The kinds, filled by Effects_RegisterKinds.
    static TKindTable<CGEffectDynParamProc>& Kinds();
    // A new proc of the kind (count 1), or null.
    static CGEffectDynParamProc* CreateByKind(int32_t kind);
    // Reads the kind word and the record. Null, with a log line, when the
    // file is not open, the kind is unknown or the record is damaged.
    static CGEffectDynParamProc* ReadFromFile(CGFile* file);
    // Writes the value into the block field of a scalar result field (2-4,
    // 6-10); false and no change for any other id.
    static bool SetScalarField(EffectParamBlock& block, int32_t field, float value);
    // Writes x, y, z into position (field 1) or scale (field 5); false and
    // no change for any other id.
    static bool SetVectorField(const CGVector3& vector, int32_t field, EffectParamBlock& block);

    // Back to the kind's defaults (the base: result field 9, clock 0; the id
    // stays).
    virtual void Clear();
    // A new proc of the same kind filled by CopyFrom, count 1, clock at 0.
    CGEffectDynParamProc* Clone() override = 0;
    // The whole record, kind first; false when the file is not open or a
    // field is not written.
    virtual bool Save(CGFile* file);
    // The record after its kind word; false when the file is not open or the
    // record is damaged.
    virtual bool Load(CGFile* file);
    virtual const char16_t* GetID() const { return m_strID.GetText(); }
    virtual void SetID(const char16_t* id) { m_strID.Assign(id); }
    // Restarts the clock.
    virtual void Reset() { m_fElapsed = 0.0f; }
    // Advances the clock by dt and writes the proc's value into the block.
    virtual void Update(float dt, EffectParamBlock& block) = 0;
    // Copies the result field and the id; the kinds add their own parts
    // when the source is of their kind. The clock is not copied.
    virtual void CopyFrom(const CGEffectDynParamProc& source);

    int32_t GetKind() const { return m_nKind; }
    int32_t GetResultField() const { return m_nResultFieldID; }
    void SetResultField(int32_t field) { m_nResultFieldID = field; }
    float GetElapsed() const { return m_fElapsed; }

    int32_t GetClassID() override { return kClassID; }
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;

protected:
    explicit CGEffectDynParamProc(int32_t kind) : m_nKind(kind) {}
    // The kind's part of the record; the base has none.
    virtual bool TransferOwn(CRecordTransfer& t);

    int32_t m_nKind;
    CGString m_strID;
    float m_fElapsed = 0.0f;
    int32_t m_nResultFieldID = nERF_AngleZ;

private:
    struct Rows;
    // The record after its kind word.
    bool Transfer(CRecordTransfer& t);
};

}  // namespace KV3
