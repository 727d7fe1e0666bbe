/*
 * Drives a result field of the parameter block with a scalar curve over time. Update adds the time
 * step, evaluates the curve and stores the value through the base class. The curve is a counted
 * reference and can come from a record, another proc, a property value or CreatePropertyObject.
 * The record and the property rows of this class follow those of the base, so each override deals
 * with its own part and leaves the rest to the base.
 */
#include "effects/CGEffectDynParamProcScalarFunc.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGBaseScalarFunction.h"
#include "foundation/CGFile.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

// Row indices into kScalarFuncRows, to be kept in the same order as the rows.
enum EScalarFuncProperty : int32_t {
    nSP_Begin,
    nSP_Func,
    nSP_End,
};

constexpr SEditPropertyInfo kScalarFuncRows[] = {
    {u"ScalarFunc properties", nEPT_GroupBegin, nullptr},
    {u"m_pFunc", nEPT_Object, u"Function"},
    {u"__ScalarFunc properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kScalarFuncBlock(kScalarFuncRows);

// The curve kinds a proc can be given through the property interface.
constexpr int32_t kFuncKindCount = 2;

bool IsFuncName(const char16_t* name) { return kScalarFuncBlock.Find(name) == nSP_Func; }

}  // namespace

void CGEffectDynParamProcScalarFunc::Clear() { m_Func.Release(); }

CGEffectDynParamProcScalarFunc* CGEffectDynParamProcScalarFunc::Clone() {
    auto* clone = new CGEffectDynParamProcScalarFunc();
    // The clone shares the curve with this proc, since CopyFrom takes the reference and not a
    // copy. A change made to the curve itself shows in both.
    clone->CopyFrom(*this);
    return clone;
}

bool CGEffectDynParamProcScalarFunc::Save(CGFile* file) {
    if (!CGEffectDynParamProc::Save(file) || !Record_WriteInt32(*file, kVersion)) return false;
    // A marker for whether there is a curve comes before the curve's own record, so a proc without
    // one can be saved too.
    return Record_WriteOptional(*file, m_Func.Peek(), [](IGScalarFunction* func, CGFile& f) { return func->Write(&f); });
}

bool CGEffectDynParamProcScalarFunc::Load(CGFile* file) {
    if (!CGEffectDynParamProc::Load(file)) return false;
    int32_t version = 0;
    if (!Record_ReadInt32(*file, version)) return false;
    bool present = false;
    return Record_ReadOptional(*file, present, [this](CGFile& f) {
        CGBaseScalarFunction* func = CGBaseScalarFunction::ReadFromFile(&f);
        if (!func) return false;
        // Adopt takes over the count that came with the new curve, so no Release follows. A curve
        // that can't be read makes the whole Load fail.
        m_Func.Adopt(func);
        return true;
    });
}

void CGEffectDynParamProcScalarFunc::Update(float dt, EffectParamBlock& block) {
    m_fElapsed += dt;
    IGScalarFunction* func = m_Func.Peek();
    // Without a curve the value is 0, and it is still written, replacing what the field held.
    float y = func ? func->Evaluate(m_fElapsed) : 0.0f;
    // Curves give the angle in degrees.
    if (m_nResultFieldID == nERF_AngleZ) y *= kRadiansPerDegree;
    if (m_nResultFieldID == nERF_PosVector || m_nResultFieldID == nERF_ScaleVector) {
        // One curve value fills the three components, so 2 on the scale vector gives 2, 2, 2, an
        // even scale.
        SetVectorField(CGVector3{y, y, y}, m_nResultFieldID, block);
        return;
    }
    // A field that is neither a vector nor a known scalar leaves the block unchanged.
    SetScalarField(block, m_nResultFieldID, y);
}

void CGEffectDynParamProcScalarFunc::CopyFrom(const CGEffectDynParamProc& source) {
    CGEffectDynParamProc::CopyFrom(source);
    // The kind check makes the cast below valid. A proc of another kind passes on its result field
    // and ID, and the curve held here stays.
    if (source.GetKind() != kKindScalarFunc) return;
    // Assign adds a count for this proc, where Adopt would take over one that belongs to the
    // source.
    m_Func.Assign(static_cast<const CGEffectDynParamProcScalarFunc&>(source).m_Func.Peek());
}

int32_t CGEffectDynParamProcScalarFunc::GetPropertyCount() {
    return CGEffectDynParamProc::GetPropertyCount() + kScalarFuncBlock.GetCount();
}

const char16_t* CGEffectDynParamProcScalarFunc::GetPropertyName(int32_t index) {
    const int32_t baseCount = CGEffectDynParamProc::GetPropertyCount();
    if (index < baseCount) return CGEffectDynParamProc::GetPropertyName(index);
    // Indices past the base's count are rows of this block: with seven base properties, index 8
    // would be row 1, "m_pFunc".
    return kScalarFuncBlock.GetName(index - baseCount);
}

int32_t CGEffectDynParamProcScalarFunc::GetPropertyType(const char16_t* name) {
    const int32_t type = kScalarFuncBlock.GetType(name);
    return type != nEPT_None ? type : CGEffectDynParamProc::GetPropertyType(name);
}

const char16_t* CGEffectDynParamProcScalarFunc::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kScalarFuncBlock.GetCaption(name);
    return caption ? caption : CGEffectDynParamProc::GetPropertyCaption(name);
}

bool CGEffectDynParamProcScalarFunc::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t index = kScalarFuncBlock.Find(name);
    if (index < 0) return CGEffectDynParamProc::SetProperty(name, value);
    // The group marks belong to this block but can't be set, so they fail here and don't reach the
    // base class.
    if (index != nSP_Func || value.m_nType != nEPT_Object) return false;
    CEditParams* object = value.m_Object.Peek();
    if (!object) {
        // A null object is a valid value and takes the curve away; Update then writes 0.
        m_Func.Release();
        return true;
    }
    // Only a scalar curve can drive the proc.
    CEditParams* curve = object->QueryInterface(nEPIID_ScalarFunction);
    // An object without this interface is refused, and the present curve stays.
    if (!curve) return false;
    // Adopt adds no count of its own; it takes over the one QueryInterface gave. The cast fits
    // because that very interface was asked for.
    m_Func.Adopt(static_cast<IGScalarFunction*>(curve));
    return true;
}

bool CGEffectDynParamProcScalarFunc::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kScalarFuncBlock.Find(name)) {
        case nSP_Func:
            // Without a curve the value holds a null reference, which SetProperty accepts back.
            value.SetObjectRef(m_Func.Peek());
            return true;
        case nSP_Begin:
        case nSP_End:
            return false;
        default:
            return CGEffectDynParamProc::GetProperty(name, value);
    }
}

const char16_t* CGEffectDynParamProcScalarFunc::GetEditorKind(const char16_t* name) {
    return IsFuncName(name) ? u"CEditParams_ScalarFunction" : CGEffectDynParamProc::GetEditorKind(name);
}

int32_t CGEffectDynParamProcScalarFunc::GetObjectKindCount(const char16_t* name) {
    return IsFuncName(name) ? kFuncKindCount : CGEffectDynParamProc::GetObjectKindCount(name);
}

int32_t CGEffectDynParamProcScalarFunc::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    if (!IsFuncName(name)) return CGEffectDynParamProc::GetObjectKindByIndex(name, index);
    // The index is itself the kind: 0 and 1 are offered, while 2 or a negative index gives
    // kNoKind.
    return index >= 0 && index < kFuncKindCount ? index : kNoKind;
}

const char16_t* CGEffectDynParamProcScalarFunc::GetObjectKindName(const char16_t* name, int32_t kind) {
    return IsFuncName(name) ? CGBaseScalarFunction::GetKindName(kind)
                            : CGEffectDynParamProc::GetObjectKindName(name, kind);
}

bool CGEffectDynParamProcScalarFunc::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (!IsFuncName(name)) return CGEffectDynParamProc::CreatePropertyObject(name, kind);
    CGBaseScalarFunction* func = CGBaseScalarFunction::CreateByKind(kind);
    // The new curve is made before the old one is let go, so an unknown kind leaves the proc as it
    // was.
    if (!func) return false;
    m_Func.Adopt(func);
    return true;
}

}  // namespace KV3
