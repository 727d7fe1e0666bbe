/*
 * Holds the common part of the procs that put values into an effect's parameter block: creation by
 * kind, the shared record, the common property rows and the mapping from a result field to block
 * slots. Single components go through SetScalarField and whole positions or scales through
 * SetVectorField, and each refuses the fields of the other. Save writes the kind word and then
 * runs Transfer; ReadFromFile uses that word to choose the object, and Load expects to start after
 * it.
 */
#include "effects/logic/CGEffectDynParamProc.h"

#include "effects/EffectRecordParts.h"
#include "effects/KindTaggedRecord.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/RecordIO.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// Matched by position with kResultFieldValues: "fAngleZ" stands at index 9 and carries the value
// 9. A new field needs an entry at the same place in both arrays.
constexpr const char16_t* kResultFieldNames[nERF_Count] = {
    u"All)",           u"[VECTOR] vPos", u"vPos.x",   u"vPos.y",  u"vPos.z",       u"[VECTOR] vScale",
    u"vScale.x",       u"vScale.y",      u"vScale.z", u"fAngleZ", u"fForcedAlpha",
};
constexpr int32_t kResultFieldValues[nERF_Count] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// The block index a scalar result field writes, or -1.
int32_t ScalarFieldIndex(int32_t field) {
    // Spelling the mapping out keeps the field numbers, which are saved in records, independent of
    // the layout of the block. Vector fields and unknown numbers end in the default.
    switch (field) {
        case nERF_PosX:
            return EffectParamBlock::kPosX;
        case nERF_PosY:
            return EffectParamBlock::kPosY;
        case nERF_PosZ:
            return EffectParamBlock::kPosZ;
        case nERF_ScaleX:
            return EffectParamBlock::kScaleX;
        case nERF_ScaleY:
            return EffectParamBlock::kScaleY;
        case nERF_ScaleZ:
            return EffectParamBlock::kScaleZ;
        case nERF_AngleZ:
            return EffectParamBlock::kAngleZ;
        case nERF_ForcedAlpha:
            return EffectParamBlock::kAlpha;
        default:
            return -1;
    }
}

bool IsResultFieldName(const char16_t* name) { return name && Str_Compare(name, u"m_nResultFieldID") == 0; }

}  // namespace

TKindTable<CGEffectDynParamProc>& CGEffectDynParamProc::Kinds() {
    static TKindTable<CGEffectDynParamProc> table(u"CGEffectDynParamProc");
    return table;
}

// The bare base has a name too, though no kind makes it.
const char16_t* CGEffectDynParamProc::GetKindName(int32_t kind) {
    if (kind == kKindBasic) return u"Basic class";
    return Kinds().GetName(kind);
}

int32_t CGEffectDynParamProc::KindFromIndex(int32_t index) {
    // Accepts an index only when it equals one of the two kind numbers; anything else becomes
    // kNoKind.
    return index == kKindTimeFunc || index == kKindScalarFunc ? index : kNoKind;
}

CGEffectDynParamProc* CGEffectDynParamProc::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

CGEffectDynParamProc* CGEffectDynParamProc::ReadFromFile(CGFile* file) {
    static constexpr SKindTaggedTexts kTexts = {
        u"CGEffectDynParamProc::ReadFromFile: the file is not open",
        u"CGEffectDynParamProc::ReadFromFile: unknown proc kind %d",
        u"CGEffectDynParamProc::ReadFromFile: the %s proc record is damaged"};
    // The shared reader is given Release as the way to drop a proc, since these objects are
    // reference counted.
    return Record_ReadKindTagged(
        file, Kinds(), kNoKind, kTexts, [](CGEffectDynParamProc* proc) { proc->Release(); }, &GetKindName);
}

bool CGEffectDynParamProc::SetScalarField(EffectParamBlock& block, int32_t field, float value) {
    const int32_t index = ScalarFieldIndex(field);
    // A refused field leaves the block unchanged, and this also covers the two vector fields.
    if (index < 0) return false;
    block.values[index] = value;
    return true;
}

bool CGEffectDynParamProc::SetVectorField(const CGVector3& vector, int32_t field, EffectParamBlock& block) {
    int32_t first = 0;
    if (field == nERF_PosVector) {
        first = EffectParamBlock::kPosX;
    } else if (field == nERF_ScaleVector) {
        first = EffectParamBlock::kScaleX;
    } else {
        return false;
    }
    // Relies on the x, y and z slots being neighbours in the block. For nERF_ScaleVector and a
    // vector of (2, 3, 1), the 2 goes to kScaleX, the 3 to the slot after it and the 1 to the one
    // after that.
    block.values[first] = vector.x;
    block.values[first + 1] = vector.y;
    block.values[first + 2] = vector.z;
    return true;
}

void CGEffectDynParamProc::Clear() {
    // Back to the default target, the angle, with the clock at zero. The id is not cleared.
    m_nResultFieldID = nERF_AngleZ;
    m_fElapsed = 0.0f;
}

bool CGEffectDynParamProc::Transfer(CRecordTransfer& t) {
    // The field number comes before the id string, and this order is the file layout for both
    // directions. The elapsed time is not part of it, so a load leaves the clock alone. A field
    // number is taken as read; one that matches no field is refused later by the Set functions.
    return t.Version() && t.Int32(m_nResultFieldID) && t.String(m_strID) && TransferOwn(t);
}

// Has to answer true, or the chain in Transfer would fail for a kind that adds nothing of its own.
bool CGEffectDynParamProc::TransferOwn(CRecordTransfer&) { return true; }

bool CGEffectDynParamProc::Save(CGFile* file) {
    // The kind word goes out ahead of the transfer because ReadFromFile needs it before there is
    // an object to load into.
    if (!file || !file->IsOpen() || !Record_WriteInt32(*file, m_nKind)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return Transfer(t);
}

bool CGEffectDynParamProc::Load(CGFile* file) {
    // On an early return nothing has been read, so the proc keeps its old fields; a failure inside
    // Transfer can leave some of them replaced.
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t);
}

// Takes over the settings but neither the kind nor the elapsed time, so the target keeps its own
// clock.
void CGEffectDynParamProc::CopyFrom(const CGEffectDynParamProc& source) {
    m_nResultFieldID = source.m_nResultFieldID;
    m_strID.Assign(source.m_strID);
}

struct CGEffectDynParamProc::Rows {
    static bool GetKind(CGEffectDynParamProc& p, CEditParamValue& value) {
        value.SetString(GetKindName(p.m_nKind));
        return true;
    }
    // The id goes through the kind's GetID and SetID.
    static bool GetID(CGEffectDynParamProc& p, CEditParamValue& value) {
        value.SetString(p.GetID());
        return true;
    }
    static bool SetID(CGEffectDynParamProc& p, const CEditParamValue& value) {
        // Goes through SetID instead of assigning m_strID, so that a kind can act on the change.
        p.SetID(value.m_strValue.GetText());
        return true;
    }
};

const CPropertyRowTable& CGEffectDynParamProc::GetPropertyRows() {
    using R = TPropertyRows<CGEffectDynParamProc>;
    // The result field is stored as an int but listed as nEPT_Enum, and the GetEnum methods below
    // supply its choices.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Common properties"),
        R::Custom<nEPT_String, Rows::GetKind>(u"m_nClassID", u"ClassID"),
        R::Custom<nEPT_String, Rows::GetID, Rows::SetID>(u"m_strID", u"ID"),
        PropertyRow_ListedAs(R::Field<nEPT_Int, &CGEffectDynParamProc::m_nResultFieldID>(u"m_nResultFieldID",
                                                                                         u"Result Field ID"),
                             nEPT_Enum),
        R::End(u"__Common properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The four GetEnum methods use the same name test, so count, type, names and values agree for one
// row. A null name fails the test and goes to the base class.
int32_t CGEffectDynParamProc::GetEnumCount(const char16_t* name) {
    return IsResultFieldName(name) ? nERF_Count : CEditParams::GetEnumCount(name);
}

int32_t CGEffectDynParamProc::GetEnumValueType(const char16_t* name) {
    // Gives the type the field is stored with, not the nEPT_Enum it is listed under.
    return IsResultFieldName(name) ? static_cast<int32_t>(nEPT_Int) : CEditParams::GetEnumValueType(name);
}

const char16_t* const* CGEffectDynParamProc::GetEnumNames(const char16_t* name) {
    return IsResultFieldName(name) ? kResultFieldNames : CEditParams::GetEnumNames(name);
}

const int32_t* CGEffectDynParamProc::GetEnumValues(const char16_t* name) {
    return IsResultFieldName(name) ? kResultFieldValues : CEditParams::GetEnumValues(name);
}

}  // namespace KV3
