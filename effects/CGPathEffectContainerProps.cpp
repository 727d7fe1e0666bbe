// The reflected properties of the path container and of its records.
#include <iterator>

#include "effects/CGEffectContainer.h"
#include "effects/CGPathEffectContainer.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGBaseScalarFunction.h"
#include "foundation/CGBaseVectorFunction.h"

namespace KV3 {
namespace {

enum EPathRow : int32_t {
    kBegin,
    kDeathMethod,
    kUseDirection,
    kCorrectVelocity,
    kVelocityFactor,
    kVelocity,
    kPath,
    kEffects,
    kInit,
    kEnd,
};

constexpr SEditPropertyInfo kRows[] = {
    {u"PathContainer properties", nEPT_GroupBegin, nullptr},
    {u"m_nDeathMethod", nEPT_Enum, u"DeathMethod"},
    {u"m_blUseDirection", nEPT_Bool, u"Use Direction"},
    {u"m_blCorrectVelocityByPath", nEPT_Bool, u"CorrectVelocityByPath"},
    {u"m_fVelocityFactor", nEPT_Float, u"VelocityFactor"},
    {u"m_pVelocity", nEPT_Object, u"Velocity"},
    {u"m_pPath", nEPT_Object, u"Path Function"},
    {u"m_arrEffects", nEPT_Array, u"Controlled Effects"},
    {u"cmd_init", nEPT_Command, u"Init"},
    {u"__PathContainer properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

// The two group rows of a record report no type.
enum ERecordRow : int32_t {
    kRecordBegin,
    kStartLength,
    kDelay,
    kTimeFactor,
    kEffect,
    kRecordEnd,
};

constexpr SEditPropertyInfo kRecordRows[] = {
    {u"Controller", nEPT_None, nullptr},
    {u"m_fStartLength", nEPT_Float, u"StartLength"},
    {u"m_fDelay", nEPT_Float, u"Delay"},
    {u"m_fTimeFactor", nEPT_Float, u"TimeFactor"},
    {u"m_pEffect", nEPT_Object, u"Effect"},
    {u"__Controller", nEPT_None, nullptr},
};
constexpr CEditPropertyBlock kRecordBlock(kRecordRows);

// The scalar curve kinds a velocity can be made as.
constexpr int32_t kScalarKindCount = 2;
// The path kinds a path can be made as.
constexpr int32_t kPathKindCount = 2;

bool Is(const char16_t* name, EPathRow row) { return kBlock.Find(name) == row; }

}  // namespace

int32_t CGPathEffectContainer::Record::GetPropertyCount() { return kRecordBlock.GetCount(); }

const char16_t* CGPathEffectContainer::Record::GetPropertyName(int32_t index) {
    return kRecordBlock.GetName(index);
}

int32_t CGPathEffectContainer::Record::GetPropertyType(const char16_t* name) { return kRecordBlock.GetType(name); }

const char16_t* CGPathEffectContainer::Record::GetPropertyCaption(const char16_t* name) {
    return kRecordBlock.GetCaption(name);
}

bool CGPathEffectContainer::Record::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t row = kRecordBlock.Find(name);
    if (value.m_nType != nEPT_Float) return false;
    switch (row) {
        case kStartLength: m_fStartLength = value.m_fValue; return true;
        case kDelay: m_fDelay = value.m_fValue; return true;
        case kTimeFactor: m_fTimeFactor = value.m_fValue; return true;
        default: return false;
    }
}

bool CGPathEffectContainer::Record::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kRecordBlock.Find(name)) {
        case kStartLength: value.SetFloat(m_fStartLength); return true;
        case kDelay: value.SetFloat(m_fDelay); return true;
        case kTimeFactor: value.SetFloat(m_fTimeFactor); return true;
        case kEffect: value.SetObjectRef(m_pEffect.Peek()); return true;
        default: return false;
    }
}

int32_t CGPathEffectContainer::GetPropertyCount() { return CGEffect::GetPropertyCount() + kBlock.GetCount(); }

const char16_t* CGPathEffectContainer::GetPropertyName(int32_t index) {
    const int32_t base = CGEffect::GetPropertyCount();
    return index < base ? CGEffect::GetPropertyName(index) : kBlock.GetName(index - base);
}

int32_t CGPathEffectContainer::GetPropertyType(const char16_t* name) {
    const int32_t type = kBlock.GetType(name);
    return type != nEPT_None ? type : CGEffect::GetPropertyType(name);
}

const char16_t* CGPathEffectContainer::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kBlock.GetCaption(name);
    return caption ? caption : CGEffect::GetPropertyCaption(name);
}

bool CGPathEffectContainer::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t row = kBlock.Find(name);
    const bool changed = row < 0 ? CGEffect::SetProperty(name, value) : SetOwnProperty(row, value);
    // Every change through the property interface places the effects anew.
    if (changed) Init();
    return changed;
}

bool CGPathEffectContainer::SetOwnProperty(int32_t row, const CEditParamValue& value) {
    if (row == kInit) return true;
    const int32_t wanted = row == kDeathMethod ? nEPT_Int : kRows[row].type;
    if (value.m_nType != wanted) return false;
    switch (row) {
        case kDeathMethod: m_nDeathMethod = value.m_nValue; return true;
        case kUseDirection: m_blUseDirection = value.m_blValue ? 1 : 0; return true;
        case kCorrectVelocity: m_blCorrectVelocityByPath = value.m_blValue ? 1 : 0; return true;
        case kVelocityFactor: m_fVelocityFactor = value.m_fValue; return true;
        case kVelocity: {
            auto* velocity = dynamic_cast<IGScalarFunction*>(value.m_Object.Peek());
            if (value.m_Object && !velocity) return false;
            SetVelocity(velocity);
            return true;
        }
        case kPath: {
            auto* path = dynamic_cast<IGVectorFunction*>(value.m_Object.Peek());
            if (value.m_Object && !path) return false;
            SetPath(path);
            return true;
        }
        default: return false;
    }
}

bool CGPathEffectContainer::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case kDeathMethod: value.SetInt(m_nDeathMethod); return true;
        case kUseDirection: value.SetBool(m_blUseDirection != 0); return true;
        case kCorrectVelocity: value.SetBool(m_blCorrectVelocityByPath != 0); return true;
        case kVelocityFactor: value.SetFloat(m_fVelocityFactor); return true;
        case kVelocity: value.SetObjectRef(m_pVelocity.Peek()); return true;
        case kPath: value.SetObjectRef(m_pPath.Peek()); return true;
        case kInit: value.SetBool(true); return true;
        case kBegin:
        case kEffects:
        case kEnd: return false;
        default: return CGEffect::GetProperty(name, value);
    }
}

const char16_t* CGPathEffectContainer::GetEditorKind(const char16_t* name) {
    if (Is(name, kVelocity)) return u"CEditParams_ScalarFunction";
    if (Is(name, kPath)) return u"CEditParams_TimeFunction";
    return CGEffect::GetEditorKind(name);
}

int32_t CGPathEffectContainer::GetEnumCount(const char16_t* name) {
    return Is(name, kDeathMethod) ? static_cast<int32_t>(std::size(CGEffectContainer::kDeathMethodValues))
                                  : CGEffect::GetEnumCount(name);
}

int32_t CGPathEffectContainer::GetEnumValueType(const char16_t* name) {
    return Is(name, kDeathMethod) ? nEPT_Int : CGEffect::GetEnumValueType(name);
}

const char16_t* const* CGPathEffectContainer::GetEnumNames(const char16_t* name) {
    return Is(name, kDeathMethod) ? CGEffectContainer::kDeathMethodNames : CGEffect::GetEnumNames(name);
}

const int32_t* CGPathEffectContainer::GetEnumValues(const char16_t* name) {
    return Is(name, kDeathMethod) ? CGEffectContainer::kDeathMethodValues : CGEffect::GetEnumValues(name);
}

int32_t CGPathEffectContainer::GetObjectKindCount(const char16_t* name) {
    if (Is(name, kVelocity)) return kScalarKindCount;
    if (Is(name, kPath)) return kPathKindCount;
    return CGEffect::GetObjectKindCount(name);
}

int32_t CGPathEffectContainer::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    // Both curve families offer their two kinds in order and, for any other
    // index, a kind that no factory makes.
    if (Is(name, kVelocity) || Is(name, kPath)) return CGBaseVectorFunction::KindFromIndex(index);
    return CGEffect::GetObjectKindByIndex(name, index);
}

const char16_t* CGPathEffectContainer::GetObjectKindName(const char16_t* name, int32_t kind) {
    if (Is(name, kVelocity)) return CGBaseScalarFunction::GetKindName(kind);
    if (Is(name, kPath)) return CGBaseVectorFunction::GetKindName(kind);
    return CGEffect::GetObjectKindName(name, kind);
}

bool CGPathEffectContainer::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (Is(name, kVelocity)) {
        CGBaseScalarFunction* velocity = CGBaseScalarFunction::CreateByKind(kind);
        if (!velocity) return false;
        SetVelocity(velocity);
        velocity->Release();
        Init();
        return true;
    }
    if (Is(name, kPath)) {
        CGBaseVectorFunction* path = CGBaseVectorFunction::CreateByKind(kind);
        if (!path) return false;
        SetPath(path);
        path->Release();
        Init();
        return true;
    }
    return CGEffect::CreatePropertyObject(name, kind);
}

int32_t CGPathEffectContainer::GetArrayElementType(const char16_t* name) {
    return Is(name, kEffects) ? nEPT_Object : CGEffect::GetArrayElementType(name);
}

int32_t CGPathEffectContainer::GetArraySize(const char16_t* name) {
    return Is(name, kEffects) ? m_arrEffects.GetCount() : CGEffect::GetArraySize(name);
}

bool CGPathEffectContainer::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!Is(name, kEffects)) return CGEffect::GetArrayElement(name, index, value);
    Record* record = PeekRecord(index);
    if (!record) return false;
    value.SetObjectRef(record);
    return true;
}

}  // namespace KV3
