/*
 * Drives one effect parameter from a scalar curve: Update advances the proc's clock, evaluates the
 * held curve there and passes the number to the base's field writers. The curve lives in a single
 * counted reference, which loading, copying, the property row and CreatePropertyObject can each
 * replace, so the last of them to succeed decides what Update evaluates. A proc without a curve is
 * a legal state and yields 0.
 */
#include "effects/logic/CGEffectDynParamProcScalarFunc.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGBaseScalarFunction.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// The curve kinds a proc can be given through the property interface.
constexpr int32_t kFuncKindCount = 2;

bool IsFuncName(const char16_t* name) { return name && Str_Compare(name, u"m_pFunc") == 0; }

}  // namespace

// Only the curve goes: the base Clear is not called, so result field, id and clock keep their
// values.
void CGEffectDynParamProcScalarFunc::Clear() { m_Func.Release(); }

CGEffectDynParamProcScalarFunc* CGEffectDynParamProcScalarFunc::Clone() {
    auto* clone = new CGEffectDynParamProcScalarFunc();
    clone->CopyFrom(*this);
    return clone;
}

// Its own version word, then the optional curve.
bool CGEffectDynParamProcScalarFunc::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kVersion);
    bool present = m_Func.Peek() != nullptr;
    return t.Check(own.Version() && own.Optional(present, [&] {
        if (own.IsWriting()) return m_Func->Write(&own.File());
        // The curve's record begins with its own kind, so the curve factory picks the class. Adopt
        // then takes over the new object's reference without adding another.
        CGBaseScalarFunction* func = CGBaseScalarFunction::ReadFromFile(&own.File());
        if (!func) return false;
        m_Func.Adopt(func);
        return true;
    }));
}

void CGEffectDynParamProcScalarFunc::Update(float dt, EffectParamBlock& block) {
    m_fElapsed += dt;
    IGScalarFunction* func = m_Func.Peek();
    // The clock has already moved, so the first update after Reset samples the curve at dt, not at
    // 0. A curve value of 90 reaches the angle field as about 1.5708; other fields get 90.
    float y = func ? func->Evaluate(m_fElapsed) : 0.0f;
    // Curves give the angle in degrees.
    if (m_nResultFieldID == nERF_AngleZ) y *= kRadiansPerDegree;
    // A curve gives one number, so a value of 2 on the scale vector becomes (2, 2, 2).
    if (m_nResultFieldID == nERF_PosVector || m_nResultFieldID == nERF_ScaleVector) {
        SetVectorField(CGVector3{y, y, y}, m_nResultFieldID, block);
        return;
    }
    // Field nERF_All also ends here and leaves the block unchanged, though the clock has advanced.
    SetScalarField(block, m_nResultFieldID, y);
}

void CGEffectDynParamProcScalarFunc::CopyFrom(const CGEffectDynParamProc& source) {
    CGEffectDynParamProc::CopyFrom(source);
    // The kind check is what makes the static_cast below valid. A source of another kind leaves
    // the current curve in place.
    if (source.GetKind() != kKindScalarFunc) return;
    m_Func.Assign(static_cast<const CGEffectDynParamProcScalarFunc&>(source).m_Func.Peek());
}

struct CGEffectDynParamProcScalarFunc::Rows {
    static bool GetFunc(CGEffectDynParamProcScalarFunc& p, CEditParamValue& value) {
        value.SetObjectRef(p.m_Func.Peek());
        return true;
    }
    // Null drops the curve; only a scalar curve can drive the proc.
    static bool SetFunc(CGEffectDynParamProcScalarFunc& p, const CEditParamValue& value) {
        CEditParams* object = value.m_Object.Peek();
        if (!object) {
            p.m_Func.Release();
            return true;
        }
        CEditParams* curve = object->QueryInterface(nEPIID_ScalarFunction);
        // Refusing here keeps the curve that was held before.
        if (!curve) return false;
        p.m_Func.Adopt(static_cast<IGScalarFunction*>(curve));
        return true;
    }
};

const CPropertyRowTable& CGEffectDynParamProcScalarFunc::GetPropertyRows() {
    using R = TPropertyRows<CGEffectDynParamProcScalarFunc>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"ScalarFunc properties"),
        R::Custom<nEPT_Object, Rows::GetFunc, Rows::SetFunc>(u"m_pFunc", u"Function"),
        R::End(u"__ScalarFunc properties"),
    };
    // Both tables are static because the returned reference outlives the call.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

const char16_t* CGEffectDynParamProcScalarFunc::GetEditorKind(const char16_t* name) {
    return IsFuncName(name) ? u"CEditParams_ScalarFunction" : CGEffectDynParamProc::GetEditorKind(name);
}

int32_t CGEffectDynParamProcScalarFunc::GetObjectKindCount(const char16_t* name) {
    return IsFuncName(name) ? kFuncKindCount : CGEffectDynParamProc::GetObjectKindCount(name);
}

int32_t CGEffectDynParamProcScalarFunc::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    if (!IsFuncName(name)) return CGEffectDynParamProc::GetObjectKindByIndex(name, index);
    // Index and kind coincide for the offered curves: 1 gives 1, while 2 or -1 gives kNoKind.
    return index >= 0 && index < kFuncKindCount ? index : kNoKind;
}

const char16_t* CGEffectDynParamProcScalarFunc::GetObjectKindName(const char16_t* name, int32_t kind) {
    return IsFuncName(name) ? CGBaseScalarFunction::GetKindName(kind)
                            : CGEffectDynParamProc::GetObjectKindName(name, kind);
}

bool CGEffectDynParamProcScalarFunc::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (!IsFuncName(name)) return CGEffectDynParamProc::CreatePropertyObject(name, kind);
    CGBaseScalarFunction* func = CGBaseScalarFunction::CreateByKind(kind);
    // The old curve is replaced only once a new one exists, so an unknown kind changes nothing.
    if (!func) return false;
    m_Func.Adopt(func);
    return true;
}

}  // namespace KV3
