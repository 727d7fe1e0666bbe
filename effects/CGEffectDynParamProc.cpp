/*
 * Gives effect parameter procs their common part: a result field that says where in the parameter
 * block a value goes, an ID, the elapsed time, the record and the property rows. Derived procs
 * work out a value and store it through SetScalarField or SetVectorField. ReadFromFile creates a
 * proc through the kind table and has it load itself. Save writes the kind word first, but Load
 * starts at the version, because the kind has been read by then to choose the class.
 */
#include "effects/CGEffectDynParamProc.h"

#include "effects/KindTaggedRecord.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

// These are row indices into kBaseRows, as Find returns them. A row added or moved there needs the
// same change here, or the switches below act on the wrong property.
enum EBaseProperty : int32_t {
    nBP_Begin,
    nBP_ClassID,
    nBP_ID,
    nBP_ResultField,
    nBP_End,
};

constexpr SEditPropertyInfo kBaseRows[] = {
    {u"Common properties", nEPT_GroupBegin, nullptr},
    {u"m_nClassID", nEPT_String, u"ClassID"},
    {u"m_strID", nEPT_String, u"ID"},
    {u"m_nResultFieldID", nEPT_Enum, u"Result Field ID"},
    {u"__Common properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBaseBlock(kBaseRows);

// Entry i names the value in entry i of kResultFieldValues: "[VECTOR] vScale" is entry 5 and
// stands for 5. Both arrays are sized by nERF_Count, so a forgotten entry would compile and become
// null or 0.
constexpr const char16_t* kResultFieldNames[nERF_Count] = {
    u"All)",           u"[VECTOR] vPos", u"vPos.x",   u"vPos.y",  u"vPos.z",       u"[VECTOR] vScale",
    u"vScale.x",       u"vScale.y",      u"vScale.z", u"fAngleZ", u"fForcedAlpha",
};
constexpr int32_t kResultFieldValues[nERF_Count] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// The block index a scalar result field writes, or -1.
int32_t ScalarFieldIndex(int32_t field) {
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
        // The two vector fields end up here too, as they have no single index; they go through
        // SetVectorField.
        default:
            return -1;
    }
}

bool IsResultFieldName(const char16_t* name) { return kBaseBlock.Find(name) == nBP_ResultField; }

}  // namespace

TKindTable<CGEffectDynParamProc>& CGEffectDynParamProc::Kinds() {
    // A local static is built on the first call, so the table is ready even when it is first used
    // while other static objects are being set up.
    static TKindTable<CGEffectDynParamProc> table(u"CGEffectDynParamProc");
    return table;
}

// The bare base has a name too, though no kind makes it.
const char16_t* CGEffectDynParamProc::GetKindName(int32_t kind) {
    if (kind == kKindBasic) return u"Basic class";
    return Kinds().GetName(kind);
}

int32_t CGEffectDynParamProc::KindFromIndex(int32_t index) {
    // Index and kind are the same number for the two kinds that can be chosen; any other index
    // gives kNoKind.
    return index == kKindTimeFunc || index == kKindScalarFunc ? index : kNoKind;
}

CGEffectDynParamProc* CGEffectDynParamProc::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

CGEffectDynParamProc* CGEffectDynParamProc::ReadFromFile(CGFile* file) {
    static constexpr SKindTaggedTexts kTexts = {
        u"CGEffectDynParamProc::ReadFromFile: the file is not open",
        u"CGEffectDynParamProc::ReadFromFile: unknown proc kind %d",
        u"CGEffectDynParamProc::ReadFromFile: the %s proc record is damaged"};
    // The kind word is read here and picks the class from the table. The lambda tells the helper
    // how to give up a proc, and GetKindName supplies the name for the damage message.
    return Record_ReadKindTagged(
        file, Kinds(), kNoKind, kTexts, [](CGEffectDynParamProc* proc) { proc->Release(); }, &GetKindName);
}

bool CGEffectDynParamProc::SetScalarField(EffectParamBlock& block, int32_t field, float value) {
    const int32_t index = ScalarFieldIndex(field);
    // Nothing is written for a field that isn't scalar, and the caller learns it from the result.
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
    // Relies on x, y and z of a vector lying next to each other in the block, in that order, so
    // only the index of x is looked up.
    block.values[first] = vector.x;
    block.values[first + 1] = vector.y;
    block.values[first + 2] = vector.z;
    return true;
}

void CGEffectDynParamProc::Clear() {
    m_nResultFieldID = nERF_AngleZ;
    // With the time back at zero, a derived proc that adds to it starts its course from the
    // beginning. The ID is kept.
    m_fElapsed = 0.0f;
}

bool CGEffectDynParamProc::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    // Load reads these fields in the same order after the kind, so a change here must be made
    // there too. The chain stops at the first failed write.
    return Record_WriteInt32(*file, m_nKind) && Record_WriteInt32(*file, kVersion) &&
           Record_WriteInt32(*file, m_nResultFieldID) && Record_WriteString(*file, m_strID);
}

bool CGEffectDynParamProc::Load(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    int32_t version = 0;
    // The version is read to move past it; nothing here depends on its value. If the string fails
    // to read, the result field has already been replaced.
    return Record_ReadInt32(*file, version) && Record_ReadInt32(*file, m_nResultFieldID) &&
           Record_ReadString(*file, m_strID);
}

// The elapsed time isn't copied, so the target keeps its own position in time.
void CGEffectDynParamProc::CopyFrom(const CGEffectDynParamProc& source) {
    m_nResultFieldID = source.m_nResultFieldID;
    m_strID.Assign(source.m_strID);
}

int32_t CGEffectDynParamProc::GetPropertyCount() {
    return CEditParams::GetPropertyCount() + kBaseBlock.GetCount();
}

const char16_t* CGEffectDynParamProc::GetPropertyName(int32_t index) {
    const int32_t baseCount = CEditParams::GetPropertyCount();
    if (index < baseCount) return CEditParams::GetPropertyName(index);
    // The inherited properties come first, then this block. If there were two inherited ones,
    // index 3 would become row 1, "m_nClassID".
    return kBaseBlock.GetName(index - baseCount);
}

int32_t CGEffectDynParamProc::GetPropertyType(const char16_t* name) {
    // The own block is asked first; nEPT_None means the name isn't in it, and the parent class
    // answers.
    const int32_t type = kBaseBlock.GetType(name);
    return type != nEPT_None ? type : CEditParams::GetPropertyType(name);
}

const char16_t* CGEffectDynParamProc::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kBaseBlock.GetCaption(name);
    return caption ? caption : CEditParams::GetPropertyCaption(name);
}

bool CGEffectDynParamProc::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kBaseBlock.Find(name)) {
        case nBP_ID:
            if (value.m_nType != nEPT_String) return false;
            SetID(value.m_strValue.GetText());
            return true;
        case nBP_ResultField:
            // The row is listed as an enum, but its value travels as an int, in line with
            // GetEnumValueType.
            if (value.m_nType != nEPT_Int) return false;
            m_nResultFieldID = value.m_nValue;
            return true;
        // The group marks and the class ID are known names that can't be set. They are refused
        // here and not passed on to the parent class.
        case nBP_Begin:
        case nBP_ClassID:
        case nBP_End:
            return false;
        default:
            return CEditParams::SetProperty(name, value);
    }
}

bool CGEffectDynParamProc::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBaseBlock.Find(name)) {
        case nBP_ClassID:
            // The kind is shown by its name, which is why this row is a string.
            value.SetString(GetKindName(m_nKind));
            return true;
        case nBP_ID:
            value.SetString(GetID());
            return true;
        case nBP_ResultField:
            value.SetInt(m_nResultFieldID);
            return true;
        case nBP_Begin:
        case nBP_End:
            return false;
        default:
            return CEditParams::GetProperty(name, value);
    }
}

int32_t CGEffectDynParamProc::GetEnumCount(const char16_t* name) {
    // One count covers both the name and the value array.
    return IsResultFieldName(name) ? nERF_Count : CEditParams::GetEnumCount(name);
}

int32_t CGEffectDynParamProc::GetEnumValueType(const char16_t* name) {
    return IsResultFieldName(name) ? static_cast<int32_t>(nEPT_Int) : CEditParams::GetEnumValueType(name);
}

const char16_t* const* CGEffectDynParamProc::GetEnumNames(const char16_t* name) {
    return IsResultFieldName(name) ? kResultFieldNames : CEditParams::GetEnumNames(name);
}

const int32_t* CGEffectDynParamProc::GetEnumValues(const char16_t* name) {
    return IsResultFieldName(name) ? kResultFieldValues : CEditParams::GetEnumValues(name);
}

}  // namespace KV3
